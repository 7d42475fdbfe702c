// The demonstration mailbox shown when the page runs without the shell (a
// plain browser): a few French messages kept in memory; nothing is saved.

import type { FolderEntry, MailSource, MessageEntry, OpenedMessage } from './mail-source.ts';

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

interface DemoMessage extends OpenedMessage {
  folder: string;
}

function demoMessages(): DemoMessage[] {
  return [
    {
      id: 'demo-1',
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

/** The demonstration mailbox: folders and messages in memory. */
export function createDemoMailSource(): MailSource {
  const messages = demoMessages();
  return {
    async listFolders() {
      return [...DEMO_FOLDERS];
    },
    async listMessages(_accountId, folder) {
      return messages
        .filter((m) => m.folder === folder)
        .sort((a, b) => b.date.localeCompare(a.date))
        .map(({ text: _text, ...summary }): MessageEntry => summary);
    },
    async getMessage(_accountId, messageId) {
      const message = messages.find((m) => m.id === messageId);
      if (!message) throw new Error('Message introuvable.');
      message.seen = true;
      return message;
    },
  };
}
