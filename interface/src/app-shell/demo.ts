// The demonstration mailbox shown when the page runs without the shell (a
// plain browser): a few French messages kept in memory, answered the way the
// local agent answers, so the real list and its operations run over it;
// nothing is saved.

import type { AgentCall } from '../host/agent-caller.ts';
import type { FolderEntry } from './app-shell.ts';
import { scriptedAgent } from '../message-list/scripted-agent.ts';
import type { MessageSummary } from '../message-list/summary.ts';

export const DEMO_ACCOUNT_ID = 'demo';

export const DEMO_FOLDERS: readonly FolderEntry[] = [
  { path: 'INBOX', name: 'INBOX', specialUse: 'inbox' },
  { path: 'Drafts', name: 'Drafts', specialUse: 'drafts' },
  { path: 'Sent', name: 'Sent', specialUse: 'sent' },
  { path: 'Archive', name: 'Archive', specialUse: 'archive' },
  { path: 'Junk', name: 'Junk', specialUse: 'junk' },
  { path: 'Trash', name: 'Trash', specialUse: 'trash' },
];

const day = (offset: number, hour: number, minute: number): string => {
  const date = new Date();
  date.setDate(date.getDate() - offset);
  date.setHours(hour, minute, 0, 0);
  return date.toISOString();
};

interface DemoMessage extends MessageSummary {
  id: string;
  folder: string;
  text: string;
}

function demoMessages(): DemoMessage[] {
  return [
    {
      id: 'demo-1',
      messageId: '<demo-1@voldrane.example>',
      folder: 'INBOX',
      from: 'Dr Claire Morvan',
      subject: 'Compte rendu de consultation — M. Durand',
      date: day(0, 9, 12),
      seen: false,
      snippet: 'Bonjour, veuillez trouver ci-joint le compte rendu de la consultation de ce matin…',
      text: 'Bonjour,\n\nVeuillez trouver ci-joint le compte rendu de la consultation de ce matin pour M. Durand. Le bilan biologique est à contrôler dans trois semaines.\n\nBien confraternellement,\nDr Claire Morvan',
      hasAttachments: true,
    },
    {
      id: 'demo-2',
      messageId: '<demo-2@voldrane.example>',
      folder: 'INBOX',
      from: 'Laboratoire Saint-Roch',
      subject: 'Résultats disponibles',
      date: day(0, 7, 45),
      seen: false,
      snippet: 'Les résultats de la prise de sang du 12 sont disponibles sur votre espace…',
      text: 'Madame, Monsieur,\n\nLes résultats de la prise de sang du 12 sont disponibles. Ils vous sont transmis par messagerie sécurisée.\n\nLe laboratoire',
      hasAttachments: false,
    },
    {
      id: 'demo-3',
      messageId: '<demo-3@voldrane.example>',
      folder: 'INBOX',
      from: 'Secrétariat du service de cardiologie',
      subject: 'Rendez-vous de suivi confirmé',
      date: day(1, 16, 30),
      seen: true,
      snippet: 'Le rendez-vous de suivi de Mme Lefèvre est confirmé pour mardi à 14 h 30.',
      text: 'Bonjour,\n\nLe rendez-vous de suivi de Mme Lefèvre est confirmé pour mardi à 14 h 30, salle 3.\n\nCordialement,\nLe secrétariat',
      hasAttachments: false,
    },
    {
      id: 'demo-4',
      messageId: '<demo-4@voldrane.example>',
      folder: 'INBOX',
      from: 'Ordre départemental',
      subject: 'Réunion d’information sur la messagerie sécurisée',
      date: day(3, 11, 0),
      seen: true,
      snippet: 'Une réunion d’information aura lieu le mois prochain à la maison de santé…',
      text: 'Chère consœur, cher confrère,\n\nUne réunion d’information sur la messagerie sécurisée de santé aura lieu le mois prochain à la maison de santé.\n\nBien à vous.',
      hasAttachments: false,
    },
    {
      id: 'demo-5',
      messageId: '<demo-5@voldrane.example>',
      folder: 'Sent',
      from: 'Moi',
      subject: 'Re: Adressage patient',
      date: day(2, 18, 5),
      seen: true,
      snippet: 'Merci pour l’adressage, je reçois la patiente jeudi.',
      text: 'Merci pour l’adressage, je reçois la patiente jeudi.',
      hasAttachments: false,
    },
  ];
}

/** The demonstration mailbox as an agent: folders and messages in memory. */
export function createDemoAgent(): AgentCall {
  const messages = demoMessages();
  // Moves give a message a new id; its text follows its Message-ID.
  const texts = new Map(messages.map((m) => [m.messageId, m.text]));
  const byFolder: Record<string, MessageSummary[]> = {};
  for (const folder of DEMO_FOLDERS) byFolder[folder.path] = [];
  for (const { text: _text, ...summary } of messages) byFolder[summary.folder]!.push(summary);
  const agent = scriptedAgent({ [DEMO_ACCOUNT_ID]: byFolder });
  const find = (id: string): MessageSummary | undefined => {
    for (const list of agent.folders.values()) {
      const found = list.find((m) => m.id === id);
      if (found) return found;
    }
    return undefined;
  };
  // Folders created, renamed and deleted in the demonstration live as long as the page.
  let tree: FolderEntry[] = DEMO_FOLDERS.map((f) => ({ ...f, delimiter: '/' }));
  const folderKey = (path: string) => `${DEMO_ACCOUNT_ID}\u0000${path}`;
  const manageFolder = (method: string, p: Record<string, unknown>): { path: string } | null => {
    const parentPath = typeof p.parentPath === 'string' ? p.parentPath : null;
    const pathOf = (name: string) => (parentPath ? `${parentPath}/${name}` : name);
    if (method === 'createFolder') {
      const path = pathOf(String(p.name));
      if (tree.some((f) => f.path === path)) throw new Error('Ce nom de dossier est déjà pris.');
      tree.push({ path, name: String(p.name), specialUse: null, parentPath, delimiter: '/' });
      agent.folders.set(folderKey(path), []);
      return { path };
    }
    const from = String(p.path);
    const moved = (path: string) => path === from || path.startsWith(`${from}/`);
    if (method === 'deleteFolder') {
      const trash = agent.folders.get(folderKey('Trash'))!;
      for (const f of tree.filter((f) => moved(f.path))) {
        trash.push(...(agent.folders.get(folderKey(f.path)) ?? []));
        agent.folders.delete(folderKey(f.path));
      }
      tree = tree.filter((f) => !moved(f.path));
      return null;
    }
    const to = pathOf(String(p.name));
    tree = tree.map((f) => {
      if (!moved(f.path)) return f;
      const path = to + f.path.slice(from.length);
      agent.folders.set(folderKey(path), agent.folders.get(folderKey(f.path)) ?? []);
      agent.folders.delete(folderKey(f.path));
      return f.path === from
        ? { ...f, path, name: String(p.name), parentPath }
        : { ...f, path, parentPath: to + (f.parentPath ?? '').slice(from.length) };
    });
    return { path: to };
  };
  return async (method, params = {}) => {
    const p = params as Record<string, unknown>;
    if (method === 'listFolders') return tree.map((f) => ({ ...f }));
    if (method === 'createFolder' || method === 'renameFolder' || method === 'deleteFolder')
      return manageFolder(method, p) ?? undefined;
    if (method === 'getMessage') {
      const message = find(String(p.messageId));
      if (!message) throw new Error('Message introuvable.');
      return { ...message, text: texts.get(message.messageId) ?? '' };
    }
    const answer = await agent.call(method, params);
    // Nothing reads the record of calls here; it must not grow for the page's life.
    agent.calls.length = 0;
    return answer;
  };
}
