// An in-memory agent for the list's tests: folders of summaries answered the
// way the local agent answers them, with every call recorded and refusals
// that a test can script.

import type { AgentCall } from '../host/agent-caller.ts';
import { createAgentClient, type AgentClient } from '../host/agent-client.ts';
import type { RowContext } from './rows.ts';
import { newestFirst, type MessageSummary } from './summary.ts';

export interface ScriptedAgent {
  call: AgentCall;
  /** The typed client over call, as the screens take it. */
  client: AgentClient;
  calls: { method: string; params: Record<string, unknown> }[];
  folders: Map<string, MessageSummary[]>;
  /** Ids the next grouped or single operations refuse. */
  refuse: Set<string>;
  /** Methods that throw, with their error text. */
  failing: Map<string, string>;
  /** Runs before each answer (to change the mailbox between pages). */
  before?: (method: string, params: Record<string, unknown>) => void;
}

const key = (accountId: string, folder: string) => `${accountId}\u0000${folder}`;

export function scriptedAgent(
  content: Record<string, Record<string, MessageSummary[]>> = {},
): ScriptedAgent {
  const folders = new Map<string, MessageSummary[]>();
  for (const [accountId, byFolder] of Object.entries(content))
    for (const [folder, list] of Object.entries(byFolder))
      folders.set(
        key(accountId, folder),
        list.map((m) => ({ ...m, folder })),
      );
  let nextId = 1;
  const agent: ScriptedAgent = {
    calls: [],
    folders,
    refuse: new Set(),
    failing: new Map(),
    client: createAgentClient((method, params) => agent.call(method, params)),
    call: async (method, raw) => {
      const params = (raw ?? {}) as Record<string, unknown>;
      agent.calls.push({ method, params });
      agent.before?.(method, params);
      const failure = agent.failing.get(method);
      if (failure !== undefined) throw new Error(failure);
      const accountId = String(params.accountId ?? '');
      const list = (folder: string) => {
        const found = folders.get(key(accountId, folder));
        if (!found) throw new Error(`Dossier inconnu : "${folder}".`);
        return found;
      };
      const locate = (id: string) => {
        for (const [k, messages] of folders) {
          if (!k.startsWith(accountId + '\u0000')) continue;
          const at = messages.findIndex((m) => m.id === id);
          if (at >= 0) return { messages, at };
        }
        throw new Error(`Message introuvable dans le cache local : "${id}".`);
      };
      const move = (id: string, dest: string) => {
        const target = list(dest);
        const { messages, at } = locate(id);
        const [m] = messages.splice(at, 1);
        target.push({ ...m!, id: `moved-${nextId++}`, folder: dest });
      };
      const setFlags = (id: string, flags: Record<string, unknown>) => {
        const { messages, at } = locate(id);
        const m = { ...messages[at]! };
        if (typeof flags.seen === 'boolean') m.seen = flags.seen;
        if (typeof flags.flagged === 'boolean') m.flagged = flags.flagged;
        if (flags.tags && typeof flags.tags === 'object') {
          const tags = new Set(m.tags ?? []);
          for (const [t, on] of Object.entries(flags.tags)) on ? tags.add(t) : tags.delete(t);
          m.tags = [...tags];
        }
        messages[at] = m;
      };
      switch (method) {
        case 'listMessages': {
          const options = (params.options ?? {}) as Record<string, unknown>;
          const folder = list(String(params.folder));
          // Large test folders are built in order: sort only when needed.
          const sorted = folder.every((m, i) => i === 0 || newestFirst(folder[i - 1]!, m) <= 0);
          let out = sorted ? folder : [...folder].sort(newestFirst);
          if (typeof options.messageId === 'string')
            out = out.filter((m) => m.messageId === options.messageId);
          if (typeof options.cursor === 'string') {
            const at = out.findIndex((m) => m.id === options.cursor);
            out = at < 0 ? [] : out.slice(at + 1);
          }
          if (typeof options.limit === 'number') out = out.slice(0, options.limit);
          return out.map((m) => ({ ...m }));
        }
        case 'moveMessage':
          if (agent.refuse.has(String(params.messageId))) throw new Error('refusé');
          move(String(params.messageId), String(params.destFolder));
          return null;
        case 'moveMessages': {
          const failed: string[] = [];
          for (const id of params.messageIds as string[]) {
            if (agent.refuse.has(id)) failed.push(id);
            else move(id, String(params.destFolder));
          }
          return { failed };
        }
        case 'copyMessage': {
          const { messages, at } = locate(String(params.messageId));
          list(String(params.destFolder)).push({
            ...messages[at]!,
            id: `copy-${nextId++}`,
            folder: String(params.destFolder),
          });
          return null;
        }
        case 'deleteMessage': {
          const { messages, at } = locate(String(params.messageId));
          messages.splice(at, 1);
          return null;
        }
        case 'setMessageFlags':
          if (agent.refuse.has(String(params.messageId))) throw new Error('refusé');
          setFlags(String(params.messageId), params.flags as Record<string, unknown>);
          return null;
        case 'setMessagesFlags': {
          const failed: string[] = [];
          for (const id of params.messageIds as string[]) {
            if (agent.refuse.has(id)) failed.push(id);
            else setFlags(id, params.flags as Record<string, unknown>);
          }
          return { failed };
        }
        case 'markFolderRead': {
          let marked = 0;
          for (const m of list(String(params.folder)))
            if (!m.seen) {
              m.seen = true;
              marked += 1;
            }
          return { marked };
        }
        case 'createFolder': {
          const parent = params.parentPath ? `${params.parentPath}/` : '';
          folders.set(key(accountId, parent + String(params.name)), []);
          return { path: parent + String(params.name) };
        }
        case 'prefetchBodies':
          return (params.messageIds as string[]).slice(0, 5).length;
        case 'searchMessages': {
          // Plain words are looked for in the subject, the sender and the snippet.
          const text = String((params.criteria as { text?: unknown } | null)?.text ?? '')
            .trim()
            .toLowerCase();
          const matches = (m: MessageSummary) =>
            !text ||
            [m.subject, m.from, m.snippet].some((v) =>
              String(v ?? '')
                .toLowerCase()
                .includes(text),
            );
          return [...folders.entries()]
            .filter(([k]) => k.startsWith(accountId + '\u0000'))
            .flatMap(([, messages]) => messages)
            .filter(matches)
            .sort(newestFirst)
            .slice(0, Number(params.limit ?? Infinity));
        }
        case 'folderUnreadCounts': {
          const out: Record<string, number> = {};
          for (const [k, messages] of folders) {
            if (!k.startsWith(accountId + '\u0000')) continue;
            const unread = messages.filter((m) => !m.seen).length;
            if (unread) out[k.slice(accountId.length + 1)] = unread;
          }
          return out;
        }
        case 'checkMail':
        case 'syncOpenedFolder':
          return { online: true };
        default:
          return null;
      }
    },
  };
  return agent;
}

/** Summaries numbered from the newest: m1 is the newest, one minute apart. */
export function numbered(count: number, start = Date.UTC(2026, 5, 1, 12)): MessageSummary[] {
  return Array.from({ length: count }, (_, i) => ({
    id: `m${i + 1}`,
    messageId: `<m${i + 1}@test>`,
    from: `Sender ${i + 1} <s${i + 1}@example.org>`,
    subject: `Subject ${i + 1}`,
    date: new Date(start - i * 60_000).toISOString(),
    seen: true,
  }));
}

/** A row context with a few lists filled, for tests. */
export function rowContext(extra: Partial<RowContext> = {}): RowContext {
  return {
    groupThreads: false,
    customTags: [{ keyword: 'urgent', name: 'Urgent', color: 'red' }],
    mutedIds: new Set(['<muted@x>']),
    vip: ['chef@hopital.fr'],
    pinnedIds: new Set(['<pin@x>']),
    ownAddresses: new Set(['moi@cabinet.fr', 'alias@cabinet.fr']),
    contactAddresses: new Set(['ami@x.fr']),
    isOutgoing: (m) => m.folder === 'Sent',
    screenerDecisions: null,
    senderCategories: {},
    ...extra,
  };
}
