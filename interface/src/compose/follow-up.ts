// Follow-up reminders: a message to come back to at a chosen time, dropped
// silently when someone replied to it meanwhile.

import { snoozeUntil } from '../mail/reminders.ts';
import { createDueTimer, systemClock, type Clock } from '../host/wall-timer.ts';
import {
  createChain,
  taskId,
  type FollowUpTaskPayload,
  type ProductivityTask,
  type TaskStore,
} from './tasks.ts';

export type FollowUpTask = ProductivityTask<FollowUpTaskPayload>;
export type FollowUpPreset = 'laterToday' | 'tomorrow' | 'twoDays' | 'oneWeek';
export const FOLLOW_UP_PRESETS: readonly FollowUpPreset[] = [
  'laterToday',
  'tomorrow',
  'twoDays',
  'oneWeek',
];

/** When a follow-up preset falls, in local time. */
export function followUpAt(preset: FollowUpPreset, now: Date): Date {
  switch (preset) {
    case 'laterToday':
    case 'tomorrow':
      return snoozeUntil(preset, now);
    case 'twoDays':
      return new Date(now.getTime() + 48 * 3_600_000);
    case 'oneWeek':
      return new Date(now.getTime() + 7 * 24 * 3_600_000);
  }
}

/** The fields of a listed message the reply check reads. */
export interface ListedMessage {
  inReplyTo?: unknown;
  references?: unknown;
}

export interface FollowUpOptions {
  store: TaskStore;
  /** The newest messages of a folder (the agent's listMessages with a limit of 200). */
  listMessages(accountId: string, folder: string): Promise<ListedMessage[]>;
  /** Announces the tasks that fell due (once each). */
  onDue?(tasks: FollowUpTask[]): void;
  clock?: Clock;
}

const isFollowUp = (t: ProductivityTask): t is FollowUpTask => t.payload.kind === 'follow-up';

export function createFollowUpReminders(options: FollowUpOptions) {
  const { store } = options;
  const clock = options.clock ?? systemClock;
  const chain = createChain();
  const announced = new Set<string>();
  const listeners = new Set<() => void>();
  const notify = (): void => {
    for (const l of listeners) l();
  };

  const replied = async (task: FollowUpTask): Promise<boolean> => {
    const check = task.payload.unlessReplied;
    if (!check) return false;
    try {
      for (const folder of check.folders) {
        const messages = await options.listMessages(task.payload.accountId, folder);
        for (const m of messages) {
          const refs = [m.inReplyTo, ...(Array.isArray(m.references) ? m.references : [])];
          if (refs.includes(check.messageIdHeader)) return true;
        }
      }
    } catch {
      // A failed check counts as no reply: the reminder is shown.
    }
    return false;
  };

  const all = async (): Promise<FollowUpTask[]> => (await store.list()).filter(isFollowUp);

  const timer = createDueTimer(clock, () => void runDue());
  let started = false;

  function runDue(): Promise<void> {
    return chain(async () => {
      const now = clock.now();
      const due: FollowUpTask[] = [];
      const later: number[] = [];
      let changed = false;
      for (const task of await all()) {
        if (announced.has(task.id)) continue;
        const at = Date.parse(task.dueAt);
        if (at > now) {
          later.push(at);
          continue;
        }
        if (await replied(task)) {
          await store.cancel(task.id);
          changed = true;
          continue;
        }
        announced.add(task.id);
        due.push(task);
      }
      if (started) timer.arm(later);
      if (due.length) options.onDue?.(due);
      if (due.length || changed) notify();
    });
  }

  return {
    /** Replaces any follow-up of the same message. */
    schedule(input: Omit<FollowUpTaskPayload, 'kind'>, date: Date): Promise<FollowUpTask> {
      return chain(async () => {
        for (const t of await all())
          if (t.payload.accountId === input.accountId && t.payload.messageId === input.messageId)
            await store.cancel(t.id);
        const task: FollowUpTask = {
          id: taskId('follow-up'),
          createdAt: new Date(clock.now()).toISOString(),
          dueAt: date.toISOString(),
          payload: { kind: 'follow-up', ...input },
        };
        await store.schedule(task);
        notify();
        // Queued behind this job: the timer then counts the new due time.
        if (started) void runDue();
        return task;
      });
    },
    dismiss(id: string): Promise<void> {
      return chain(async () => {
        await store.cancel(id);
        announced.delete(id);
        notify();
      });
    },
    list: all,
    runDue,
    now: () => new Date(clock.now()),
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    /** Runs what is due, then wakes at the next follow-up; returns the stop function. */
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

export type FollowUpReminders = ReturnType<typeof createFollowUpReminders>;
