// Send later and undo send: a send task stored with the agent, sent when
// due, copy by copy, the count of copies that went stored after each one so
// a restart does not send them again.

import { agentErrorText } from '../host/agent-caller.ts';
import { fieldAddresses, type ComposeDraft } from './draft.ts';
import { individualCopies } from './sending.ts';
import { createDueTimer, systemClock, type Clock } from '../host/wall-timer.ts';
import {
  createChain,
  draftFromStored,
  storedFields,
  taskId,
  type ProductivityTask,
  type SendTaskPayload,
  type TaskStore,
} from './tasks.ts';
import type { WireAttachment } from './sending.ts';

export type SendTask = ProductivityTask<SendTaskPayload>;

export interface ScheduledSendOptions {
  store: TaskStore;
  /** Throws the registry's unknown-account error when the account is gone. */
  requireAccount(accountId: string): void;
  /** Sends one copy of the task through the account's transport. */
  sendCopy(accountId: string, copy: ComposeDraft, taskId: string): Promise<void>;
  /** Encodes the attachments for storage. */
  encode(draft: ComposeDraft): Promise<WireAttachment[]>;
  /** Every copy went: archive the answered message, remove a server draft … */
  onSent?(task: SendTask): Promise<void> | void;
  clock?: Clock;
  /** The catalogue, for a failed send kept beside its task; absent, a text shows as its key. */
  t?: (key: string, params?: Record<string, string>) => string;
}

const isSend = (t: ProductivityTask): t is SendTask => t.payload.kind === 'send';

/**
 * When a task goes, on the wall clock. An undo-send made after what the
 * clock now says (it was set back since) has only its short delay to wait,
 * already begun: it goes now, not when the clock comes round again.
 */
function dueTime(task: SendTask, now: number): number {
  const due = Date.parse(task.dueAt);
  return task.payload.mode === 'undo-send' && Date.parse(task.createdAt) > now ? now : due;
}

export function createScheduledSendRunner(options: ScheduledSendOptions) {
  const { store } = options;
  const clock = options.clock ?? systemClock;
  const chain = createChain();
  const errors = new Map<string, string>();
  // Sent but perhaps not yet dropped by the store: never handed back by a cancel.
  const done = new Set<string>();
  // The due times of the tasks waiting to go (not those waiting for a retry).
  const waiting = new Map<string, number>();
  const timer = createDueTimer(clock, () => void runDue());
  const listeners = new Set<() => void>();
  const notify = (): void => {
    for (const l of listeners) l();
  };

  const copiesOf = (task: SendTask) => individualCopies(draftFromStored(task.payload.message));

  /**
   * One wait for the earliest waiting task, on the wall clock: each goes at
   * its time, after a change of the clock or a resume too, and nothing ticks
   * in between; a failed one waits for its retry.
   */
  const arm = (tasks: SendTask[]): void => {
    const now = clock.now();
    for (const task of tasks) {
      const due = dueTime(task, now);
      if (errors.has(task.id) || done.has(task.id) || !Number.isFinite(due))
        waiting.delete(task.id);
      else waiting.set(task.id, due);
    }
    timer.arm([...waiting.values()]);
  };

  const sendTask = async (task: SendTask): Promise<void> => {
    const copies = copiesOf(task);
    try {
      for (let i = task.payload.sentCopies; i < copies.length; i++) {
        await options.sendCopy(task.payload.accountId, copies[i]!, task.id);
        task.payload.sentCopies = i + 1;
        await store.schedule(task);
      }
      done.add(task.id);
      await store.cancel(task.id);
      errors.delete(task.id);
      await options.onSent?.(task);
    } catch (error) {
      if (!done.has(task.id)) errors.set(task.id, agentErrorText(error, options.t));
    }
  };

  const pending = async (): Promise<SendTask[]> =>
    (await store.list()).filter(isSend).filter((t) => !done.has(t.id));

  function runDue(): Promise<void> {
    return chain(async () => {
      const tasks = await pending();
      const now = clock.now();
      let changed = false;
      for (const task of tasks)
        if (dueTime(task, now) <= now && !errors.has(task.id)) {
          await sendTask(task);
          changed = true;
        }
      waiting.clear();
      arm(tasks);
      if (changed) notify();
    });
  }

  return {
    async schedule(
      draft: ComposeDraft,
      date: Date,
      mode: SendTaskPayload['mode'],
      extra: Pick<SendTaskPayload, 'archive'> = {},
    ): Promise<SendTask> {
      options.requireAccount(draft.accountId);
      const task: SendTask = {
        id: taskId('send'),
        createdAt: new Date(clock.now()).toISOString(),
        dueAt: date.toISOString(),
        payload: {
          kind: 'send',
          mode,
          accountId: draft.accountId,
          message: storedFields(draft, await options.encode(draft)),
          sentCopies: 0,
          ...extra,
        },
      };
      await chain(() => store.schedule(task));
      arm([task]);
      notify();
      return task;
    },

    /** The message back for the editor, or null when it is gone or already went. */
    cancel(id: string): Promise<ComposeDraft | null> {
      return chain(async () => {
        if (done.has(id)) return null;
        const task = await store.get(id);
        if (!task || !isSend(task)) return null;
        const copies = copiesOf(task);
        if (task.payload.sentCopies >= copies.length) return null;
        await store.cancel(id);
        errors.delete(id);
        waiting.delete(id);
        timer.arm([...waiting.values()]);
        const draft = draftFromStored(task.payload.message);
        notify();
        if (task.payload.sentCopies === 0) return draft;
        // Only the recipients not served yet, in To; no Cc or Bcc.
        const left = copies.slice(task.payload.sentCopies).flatMap((c) => fieldAddresses(c.to));
        return { ...draft, to: left.join(', '), cc: '', bcc: '' };
      });
    },

    retry(id: string): Promise<void> {
      errors.delete(id);
      notify();
      return runDue();
    },

    async list(): Promise<{ task: SendTask; error?: string }[]> {
      return (await pending()).map((task) => {
        const error = errors.get(task.id);
        return error === undefined ? { task } : { task, error };
      });
    },

    runDue,

    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    /** Runs what is due, then each task at its time; returns the stop function. */
    start(): () => void {
      void runDue();
      return () => timer.stop();
    },
  };
}

export type ScheduledSendRunner = ReturnType<typeof createScheduledSendRunner>;

/** Undo-send delay in seconds: 0, 5, 10, 20 or 30; anything else counts as 10. */
export function undoSendSeconds(value: unknown): number {
  return typeof value === 'number' && [0, 5, 10, 20, 30].includes(value) ? value : 10;
}
