// What the application shell reads of a mailbox, over the agent's mail
// transport or the demonstration mailbox.

import type { AgentMailTransport } from './agent-mail-transport.ts';

export interface FolderEntry {
  path: string;
  name: string;
  specialUse: string | null;
}

export interface MessageEntry {
  id: string;
  from: string;
  subject: string;
  date: string;
  seen: boolean;
  snippet: string;
  hasAttachments: boolean;
}

export interface OpenedMessage extends MessageEntry {
  text: string;
}

export interface MailSource {
  listFolders(accountId: string): Promise<FolderEntry[]>;
  listMessages(accountId: string, folder: string): Promise<MessageEntry[]>;
  getMessage(accountId: string, messageId: string): Promise<OpenedMessage>;
}

type Json = Record<string, unknown>;
const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function readFolder(value: unknown): FolderEntry | null {
  const f = (value ?? {}) as Json;
  if (typeof f.path !== 'string') return null;
  return {
    path: f.path,
    name: text(f.name) || f.path,
    specialUse: typeof f.specialUse === 'string' ? f.specialUse : null,
  };
}

function readMessage(value: unknown): MessageEntry | null {
  const m = (value ?? {}) as Json;
  if (typeof m.id !== 'string') return null;
  return {
    id: m.id,
    from: text(m.from),
    subject: text(m.subject),
    date: text(m.date),
    seen: m.seen === true,
    snippet: text(m.snippet),
    hasAttachments: m.hasAttachments === true,
  };
}

const listOf = (answer: unknown, key: string): unknown[] =>
  Array.isArray(answer)
    ? answer
    : Array.isArray((answer as Json | null)?.[key])
      ? ((answer as Json)[key] as unknown[])
      : [];

export function agentMailSource(transport: AgentMailTransport): MailSource {
  return {
    async listFolders(accountId) {
      return listOf(await transport.listFolders(accountId), 'folders')
        .map(readFolder)
        .filter((f): f is FolderEntry => f !== null);
    },
    async listMessages(accountId, folder) {
      return listOf(await transport.listMessages(accountId, folder, { limit: 200 }), 'messages')
        .map(readMessage)
        .filter((m): m is MessageEntry => m !== null);
    },
    async getMessage(accountId, messageId) {
      const answer = (await transport.getMessage(accountId, messageId)) as Json;
      const summary = readMessage(answer);
      if (!summary) throw new Error('Message introuvable.');
      return { ...summary, text: text(answer.text) };
    },
  };
}
