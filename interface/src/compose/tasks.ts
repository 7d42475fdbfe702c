// The scheduled tasks of the mail screen (send later and undo send, snooze,
// follow-up), kept by the agent, and the drafts as the agent stores them.

import { base64ToBytes } from '@voldrane/contract/base64';
import type { AgentClient } from '../host/agent-client.ts';
import { emptyDraft, type ComposeDraft } from './draft.ts';
import type { WireAttachment } from './sending.ts';

/** A draft as it travels and is kept: the attachments' bytes in Base64. */
export type StoredDraftFields = Omit<ComposeDraft, 'attachments'> & {
  attachments: WireAttachment[];
};

export interface SendTaskPayload {
  kind: 'send';
  mode: 'send-later' | 'undo-send';
  accountId: string;
  message: StoredDraftFields;
  sentCopies: number;
  /** Moved to the archive once every copy went ("send and archive"). */
  archive?: { messageId: string };
}
export interface SnoozeTaskPayload {
  kind: 'snooze';
  accountId: string;
  messageId: string;
  snoozeFolder: string;
  wakeFolder: string;
  subject: string;
  from: string;
}
export interface FollowUpTaskPayload {
  kind: 'follow-up';
  accountId: string;
  messageId: string;
  subject: string;
  to: string[];
  unlessReplied?: { messageIdHeader: string; folders: string[] };
}
export type TaskPayload = SendTaskPayload | SnoozeTaskPayload | FollowUpTaskPayload;

export interface ProductivityTask<P extends TaskPayload = TaskPayload> {
  id: string;
  createdAt: string;
  dueAt: string;
  payload: P;
}

export interface TaskStore {
  schedule(task: ProductivityTask): Promise<void>;
  list(): Promise<ProductivityTask[]>;
  get(id: string): Promise<ProductivityTask | null>;
  cancel(id: string): Promise<void>;
}

type TaskAgent = Pick<
  AgentClient,
  'productivitySchedule' | 'productivityList' | 'productivityGet' | 'productivityCancel'
>;

const isTask = (v: unknown): v is ProductivityTask =>
  typeof v === 'object' &&
  v !== null &&
  typeof (v as ProductivityTask).id === 'string' &&
  typeof (v as ProductivityTask).dueAt === 'string' &&
  typeof (v as ProductivityTask).payload === 'object' &&
  (v as ProductivityTask).payload !== null;

/** The agent's task store, read defensively: an unreadable entry is left out. */
export function agentTaskStore(agent: TaskAgent): TaskStore {
  return {
    schedule: (task) => agent.productivitySchedule({ task }),
    list: async () => {
      const all = await agent.productivityList({});
      return Array.isArray(all) ? all.filter(isTask) : [];
    },
    get: async (id) => {
      const task = await agent.productivityGet({ id });
      return isTask(task) ? task : null;
    },
    cancel: (id) => agent.productivityCancel({ id }),
  };
}

/** A task id: its kind followed by a unique suffix. */
export function taskId(kind: 'send' | 'snooze' | 'follow-up'): string {
  return `${kind}_${crypto.randomUUID()}`;
}

export function storedFields(
  draft: ComposeDraft,
  attachments: WireAttachment[],
): StoredDraftFields {
  return { ...draft, attachments };
}

/** A stored draft back into the editor's draft: unknown or missing fields take their defaults. */
export function draftFromStored(fields: unknown, fallbackAccountId = ''): ComposeDraft {
  const f = (typeof fields === 'object' && fields !== null ? fields : {}) as Record<
    string,
    unknown
  >;
  const base = emptyDraft(typeof f.accountId === 'string' ? f.accountId : fallbackAccountId);
  const out: Record<string, unknown> = { ...base };
  for (const [key, value] of Object.entries(base)) {
    const stored = f[key];
    if (key === 'attachments') continue;
    if (Array.isArray(value) ? Array.isArray(stored) : typeof stored === typeof value)
      out[key] = stored;
  }
  const draft = out as unknown as ComposeDraft;
  draft.attachments = (Array.isArray(f.attachments) ? f.attachments : [])
    .filter((a): a is WireAttachment => typeof a === 'object' && a !== null)
    .map((a) => ({
      filename: typeof a.filename === 'string' ? a.filename : 'piece-jointe',
      mimeType: typeof a.mimeType === 'string' ? a.mimeType : 'application/octet-stream',
      data: typeof a.dataBase64 === 'string' ? base64ToBytes(a.dataBase64) : new Uint8Array(),
    }));
  return draft;
}

export interface StoredDraft {
  id: string;
  updatedAt: string;
  fields: StoredDraftFields;
}

/** The agent's drafts, newest first, read defensively. */
export function draftsService(agent: Pick<AgentClient, 'draftList' | 'draftSave' | 'draftRemove'>) {
  return {
    async list(): Promise<StoredDraft[]> {
      const all = await agent.draftList({});
      return (Array.isArray(all) ? all : []).filter(
        (d): d is StoredDraft =>
          typeof d === 'object' &&
          d !== null &&
          typeof (d as StoredDraft).id === 'string' &&
          typeof (d as StoredDraft).updatedAt === 'string' &&
          typeof (d as StoredDraft).fields === 'object',
      );
    },
    save: (draft: StoredDraft) => agent.draftSave({ draft }),
    remove: (id: string) => agent.draftRemove({ id }),
  };
}
export type DraftsService = ReturnType<typeof draftsService>;

/** Runs jobs one after another; a failed job does not stop the next one. */
export function createChain() {
  let tail: Promise<unknown> = Promise.resolve();
  return <T>(job: () => Promise<T>): Promise<T> => {
    const run = tail.then(job, job);
    tail = run.catch(() => undefined);
    return run;
  };
}

/** A due task whose work failed is tried again after this. */
export const RETRY_MS = 60_000;
