// Reminders of flagged messages on Exchange accounts: the reminder time is
// set on the message itself; the watcher lists the flagged messages, hands
// the reached reminders to the panel, and announces each new one once (at
// start, at most an hour late). It reads them again at the next reminder's
// time on the wall clock and when the mail changes, never on a tick. IMAP accounts have no such
// reminders and are skipped.

import { dueReminders, overdueReminders, reminderTime } from '../mail/reminders.ts';
import { createDueTimer, systemClock, type Clock } from '../host/wall-timer.ts';
import { createChain, RETRY_MS } from './tasks.ts';

export interface FlagReminder {
  accountId: string;
  messageId: string;
  subject: string;
  /** When the reminder is due (the reminder time). */
  dueAt: string;
  reminder: string;
  flagDue?: string;
}

/** What the watcher reads of a flagged message (the agent's summary fields). */
export interface FlaggedMessage {
  id: string;
  subject?: unknown;
  flagged?: unknown;
  flagDue?: unknown;
  flagReminder?: unknown;
}

export interface FlagReminderOptions {
  /** The open Exchange accounts. */
  exchangeAccounts(): string[];
  listFlaggedMessages(accountId: string): Promise<FlaggedMessage[]>;
  getNotifiedUntil(accountId: string): string | null;
  setNotifiedUntil(accountId: string, iso: string): Promise<void>;
  onDue?(reminders: FlagReminder[]): void;
  onPending?(reminders: FlagReminder[]): void;
  /** Calls `changed` whenever the mail changes (a flag set elsewhere); answers the stop function. */
  watchMail?(changed: () => void): () => void;
  clock?: Clock;
}

function readReminders(accountId: string, messages: FlaggedMessage[]) {
  return messages
    .filter((m) => m.flagged === true && typeof m.flagReminder === 'string')
    .map((m) => ({
      accountId,
      messageId: m.id,
      subject: typeof m.subject === 'string' ? m.subject : '',
      dueAt: m.flagReminder as string,
      reminder: m.flagReminder as string,
      ...(typeof m.flagDue === 'string' ? { flagDue: m.flagDue } : {}),
      flagged: true,
      reminderTime: m.flagReminder as string,
    }));
}

const plain = ({
  flagged: _f,
  reminderTime: _r,
  ...rest
}: ReturnType<typeof readReminders>[number]) => rest as FlagReminder;

export function createFlagReminderWatcher(options: FlagReminderOptions) {
  const clock = options.clock ?? systemClock;
  const chain = createChain();
  let lastPending = '';
  // Accounts read since the watcher started: from then on a reminder missed
  // (a clock moved forward, a resume) is announced however late it is; at
  // start, an older one is no news.
  const read = new Set<string>();
  const timer = createDueTimer(clock, () => void runDue());
  let started = false;

  function runDue(): Promise<void> {
    return chain(async () => {
      const now = new Date(clock.now());
      const pending: FlagReminder[] = [];
      const due: FlagReminder[] = [];
      const later: number[] = [];
      for (const accountId of options.exchangeAccounts()) {
        let entries;
        try {
          entries = readReminders(accountId, await options.listFlaggedMessages(accountId));
        } catch {
          later.push(now.getTime() + RETRY_MS);
          continue;
        }
        for (const entry of entries) {
          const at = Date.parse(entry.reminderTime);
          if (at > now.getTime()) later.push(at);
        }
        pending.push(...overdueReminders(entries, now).map(plain));
        const stored = options.getNotifiedUntil(accountId);
        const since = stored && Date.parse(stored) < now.getTime() ? new Date(stored) : now;
        const maxLate = read.has(accountId) ? Number.POSITIVE_INFINITY : undefined;
        due.push(...dueReminders(entries, since, now, maxLate).map(plain));
        read.add(accountId);
        await options.setNotifiedUntil(accountId, now.toISOString());
      }
      const key = JSON.stringify(pending);
      if (key !== lastPending) {
        lastPending = key;
        options.onPending?.(pending);
      }
      if (started) timer.arm(later);
      if (due.length) options.onDue?.(due);
    });
  }

  return {
    runDue,
    /** Reads the reminders now, then at the next one and on mail changes; returns the stop function. */
    start(): () => void {
      started = true;
      const unwatch = options.watchMail?.(() => void runDue()) ?? (() => undefined);
      void runDue();
      return () => {
        started = false;
        unwatch();
        timer.stop();
      };
    },
  };
}

/** The flag changes of the reminder actions: dismiss clears it, snooze sets a later one. */
export function dismissReminderFlags(reminder: FlagReminder) {
  return { flagDue: reminder.flagDue ?? null, flagReminder: null };
}

export function snoozeReminderFlags(reminder: FlagReminder, minutes: number, now: Date) {
  const at = reminderTime(now, minutes);
  if (!at) return null;
  return { flagDue: reminder.flagDue ?? null, flagReminder: at, flagReminderSnooze: true };
}
