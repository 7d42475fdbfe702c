// Snooze: a message moved out of sight into the root folder "Reportés" and
// moved back, unread, to its folder when the chosen time comes.

import { PageRefusal } from '../host/page-refusal.ts';
import { agentErrorText } from '../host/agent-caller.ts';
import { createDueTimer, systemClock, type Clock } from '../host/wall-timer.ts';
import {
  createChain,
  RETRY_MS,
  taskId,
  type ProductivityTask,
  type SnoozeTaskPayload,
  type TaskStore,
} from './tasks.ts';

export type SnoozeTask = ProductivityTask<SnoozeTaskPayload>;

/** The snooze folder's name: French whatever the interface language, so every window finds the same folder. */
export const SNOOZE_FOLDER_NAME = 'Reportés';

export const SNOOZE_NO_MESSAGE_ID = 'Message sans en-tête Message-ID : report impossible.';
export const SNOOZE_ALREADY = 'Message déjà reporté.';

export class SnoozeRefusedError extends PageRefusal {
  override name = 'SnoozeRefusedError';
}

/** What snoozing needs of an account's mailbox. */
export interface SnoozeMailbox {
  listFolders(accountId: string): Promise<{ path: string; parentPath?: string | null }[]>;
  createFolder(accountId: string, name: string): Promise<{ path: string }>;
  moveMessage(accountId: string, id: string, destFolder: string): Promise<void>;
  /** The agent's ids of the messages of a folder with this Message-ID (after a check of it). */
  findByMessageId(accountId: string, folder: string, messageIdHeader: string): Promise<string[]>;
  markUnread(accountId: string, id: string): Promise<void>;
}

export interface SnoozedMessage {
  accountId: string;
  /** The agent's id of the message. */
  id: string;
  /** Its Message-ID header. */
  messageId: string | null;
  folder: string;
  subject: string;
  from: string;
}

const isSnooze = (t: ProductivityTask): t is SnoozeTask => t.payload.kind === 'snooze';

export function createSnoozeRunner(options: {
  store: TaskStore;
  mailbox: SnoozeMailbox;
  clock?: Clock;
  /** The catalogue, for a failure kept beside its task; absent, a text shows as its key. */
  t?: (key: string) => string;
}) {
  const { store, mailbox } = options;
  const clock = options.clock ?? systemClock;
  const chain = createChain();
  const errors = new Map<string, string>();
  const listeners = new Set<() => void>();
  const notify = (): void => {
    for (const l of listeners) l();
  };

  const snoozeFolder = async (accountId: string): Promise<string> => {
    const folders = await mailbox.listFolders(accountId);
    const found = folders.find((f) => f.path === SNOOZE_FOLDER_NAME && !f.parentPath);
    if (found) return found.path;
    return (await mailbox.createFolder(accountId, SNOOZE_FOLDER_NAME)).path;
  };

  const wake = async (task: SnoozeTask): Promise<void> => {
    const p = task.payload;
    const ids = await mailbox.findByMessageId(p.accountId, p.snoozeFolder, p.messageId);
    for (const id of ids) {
      await mailbox.markUnread(p.accountId, id);
      await mailbox.moveMessage(p.accountId, id, p.wakeFolder);
    }
    await store.cancel(task.id);
    errors.delete(task.id);
  };

  const all = async (): Promise<SnoozeTask[]> => (await store.list()).filter(isSnooze);
  const timer = createDueTimer(clock, () => void runDue());
  let started = false;

  function runDue(): Promise<void> {
    return chain(async () => {
      const now = clock.now();
      let changed = false;
      const later: number[] = [];
      for (const task of await all()) {
        const due = Date.parse(task.dueAt);
        if (due > now) {
          later.push(due);
          continue;
        }
        try {
          await wake(task);
        } catch (error) {
          errors.set(task.id, agentErrorText(error, options.t));
          later.push(now + RETRY_MS);
        }
        changed = true;
      }
      if (started) timer.arm(later);
      if (changed) notify();
    });
  }

  return {
    folderName: SNOOZE_FOLDER_NAME,
    snooze(message: SnoozedMessage, date: Date): Promise<SnoozeTask> {
      return chain(async () => {
        if (!message.messageId)
          throw new SnoozeRefusedError('snoozeNoMessageId', SNOOZE_NO_MESSAGE_ID);
        const folder = await snoozeFolder(message.accountId);
        if (message.folder === folder)
          throw new SnoozeRefusedError('snoozeAlready', SNOOZE_ALREADY);
        const task: SnoozeTask = {
          id: taskId('snooze'),
          createdAt: new Date(clock.now()).toISOString(),
          dueAt: date.toISOString(),
          payload: {
            kind: 'snooze',
            accountId: message.accountId,
            messageId: message.messageId,
            snoozeFolder: folder,
            wakeFolder: message.folder,
            subject: message.subject,
            from: message.from,
          },
        };
        await store.schedule(task);
        try {
          await mailbox.moveMessage(message.accountId, message.id, folder);
        } catch (error) {
          await store.cancel(task.id);
          throw error;
        }
        notify();
        // Queued behind this job: the timer then counts the new due time.
        if (started) void runDue();
        return task;
      });
    },
    /** Brings the message back now; a failure is raised (and kept beside the task). */
    wakeNow(id: string): Promise<void> {
      return chain(async () => {
        const task = await store.get(id);
        if (!task || !isSnooze(task)) return;
        try {
          await wake(task);
        } catch (error) {
          errors.set(id, agentErrorText(error, options.t));
          throw error;
        } finally {
          notify();
        }
      });
    },
    async list(): Promise<{ task: SnoozeTask; error?: string }[]> {
      return (await all()).map((task) => {
        const error = errors.get(task.id);
        return error === undefined ? { task } : { task, error };
      });
    },
    runDue,
    now: () => new Date(clock.now()),
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    /** Runs what is due, then wakes at the next snooze's end; returns the stop function. */
    start(): () => void {
      started = true;
      void runDue();
      return () => {
        started = false;
        timer.stop();
      };
    },
  };
}

export type SnoozeRunner = ReturnType<typeof createSnoozeRunner>;
