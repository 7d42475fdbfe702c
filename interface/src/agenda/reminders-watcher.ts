// The reminder watcher: the alarms of events and tasks that fell due since
// the last announced moment become notifications. It wakes at the next
// alarm (looked for an hour ahead, so at least hourly: a timer does not
// count the time the machine slept) and when the agenda or the tasks change.
import { dueEventReminders, dueTaskReminders } from '../calendar/icalendar.ts';
import type { CalendarEvent, CalendarTask } from '@voldrane/contract/ical/records';

/** How far ahead the next alarm is looked for; the longest the watcher sleeps. */
export const LOOK_AHEAD_MS = 60 * 60_000;
export const EVENT_TAG = 'voldrane-agenda-reminder';
export const TASK_TAG = 'voldrane-task-reminder';

export type ReminderNotice = { title: string; body: string; tag: string; silent: boolean };

export interface ReminderDeps {
  revisions(): Promise<{ events: string | null; tasks: string | null }>;
  loadEvents(): Promise<CalendarEvent[]>;
  loadTasks(): Promise<CalendarTask[]>;
  /** The last announced moment (ISO), as stored in the settings. */
  notifiedUntil(): Promise<string | null>;
  storeNotifiedUntil(iso: string): Promise<void>;
  /** Notification settings: enabled, paused until, preview, sound. */
  notificationSettings(): Promise<{
    enabled?: boolean;
    pausedUntil?: string;
    showPreview?: boolean;
    playSound?: boolean;
  }>;
  notify(notice: ReminderNotice): void;
  t(key: string, params?: Record<string, string | number>): string;
  formatTime(instant: Date, allDay: boolean): string;
  now?: () => Date;
}

export interface WatcherTimers {
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export function createReminderWatcher(deps: ReminderDeps) {
  const now = deps.now ?? (() => new Date());
  let last: Date | null = null;
  let revisions: { events: string | null; tasks: string | null } | null = null;
  let events: CalendarEvent[] = [];
  let tasks: CalendarTask[] = [];
  let running = false;
  let timers: WatcherTimers | null = null;
  let timer: unknown = null;

  /** The next alarm within the look-ahead, or the look-ahead's end; nothing without alarms. */
  const arm = (): void => {
    if (!timers) return;
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
    const alarms = (item: { reminders: readonly unknown[]; reminderTimes: readonly unknown[] }) =>
      item.reminders.length > 0 || item.reminderTimes.length > 0;
    if (!events.some(alarms) && !tasks.some(alarms)) return;
    const from = now().getTime();
    const ahead = {
      now: new Date(from + LOOK_AHEAD_MS),
      after: new Date(from),
      maxLateMs: LOOK_AHEAD_MS,
    };
    const due = [...dueEventReminders(events, ahead), ...dueTaskReminders(tasks, ahead)];
    const at = due.length ? Math.min(...due.map((r) => r.dueAt.getTime())) : from + LOOK_AHEAD_MS;
    timer = timers.setTimeout(
      () => {
        timer = null;
        void checkAndArm();
      },
      Math.max(0, at - from),
    );
  };

  const check = async () => {
    if (running) return;
    running = true;
    try {
      const moment = now();
      if (last === null) {
        const stored = Date.parse((await deps.notifiedUntil()) ?? '');
        // Never later than now: a clock set back does not silence what comes.
        last = Number.isFinite(stored) ? new Date(Math.min(stored, moment.getTime())) : moment;
      }
      const seen = await deps.revisions();
      // A store that cannot tell its revision is read every time.
      if (!revisions || seen.events !== revisions.events || seen.events === null)
        events = await deps.loadEvents();
      if (!revisions || seen.tasks !== revisions.tasks || seen.tasks === null)
        tasks = await deps.loadTasks();
      revisions = seen;
      const window = { now: moment, after: last };
      const dueEvents = dueEventReminders(events, window);
      const dueTasks = dueTaskReminders(tasks, window);
      last = moment;
      // The moment is kept in memory at every check; the settings hear of it only
      // when something was announced (a save of the whole record every 30 s is
      // wasteful, and nothing is lost: a later start looks back from the last announcement).
      if (dueEvents.length + dueTasks.length > 0)
        await deps.storeNotifiedUntil(moment.toISOString()).catch(() => undefined);
      const settings = await deps.notificationSettings().catch(() => ({}) as Record<string, never>);
      const paused =
        typeof settings.pausedUntil === 'string' &&
        Date.parse(settings.pausedUntil) > moment.getTime();
      if (settings.enabled === false || paused) return;
      const preview = settings.showPreview !== false;
      const silent = settings.playSound === false;
      if (dueEvents.length === 1) {
        const r = dueEvents[0]!;
        const summary = r.private || !preview ? deps.t('agenda.event.private') : r.summary;
        deps.notify({
          title: deps.t('agenda.reminder.notification.title'),
          body: deps.t('agenda.reminder.notification.body', {
            summary,
            time: deps.formatTime(r.start, r.allDay),
          }),
          tag: EVENT_TAG,
          silent,
        });
      } else if (dueEvents.length > 1) {
        deps.notify({
          title: deps.t('agenda.reminder.notification.title'),
          body: deps.t('agenda.reminder.notification.count', { count: dueEvents.length }),
          tag: EVENT_TAG,
          silent,
        });
      }
      if (dueTasks.length === 1) {
        const r = dueTasks[0]!;
        deps.notify({
          title: deps.t('tasks.reminder.notification.title'),
          body: deps.t('tasks.reminder.notification.body', {
            summary: preview ? r.summary : deps.t('agenda.event.private'),
            time: deps.formatTime(r.due, r.allDay),
          }),
          tag: TASK_TAG,
          silent,
        });
      } else if (dueTasks.length > 1) {
        deps.notify({
          title: deps.t('tasks.reminder.notification.title'),
          body: deps.t('tasks.reminder.notification.count', { count: dueTasks.length }),
          tag: TASK_TAG,
          silent,
        });
      }
    } finally {
      running = false;
    }
  };

  const checkAndArm = async (): Promise<void> => {
    try {
      await check();
    } catch {
      // Looked at again at the next wake.
    }
    arm();
  };

  return {
    check,
    /** Checks now, then at each alarm; returns the stop function. */
    start(given: WatcherTimers): () => void {
      timers = given;
      void checkAndArm();
      return () => {
        if (timer !== null) given.clearTimeout(timer);
        timers = null;
        timer = null;
      };
    },
    /** The agenda or the tasks changed: an alarm may have come nearer. */
    changed(): void {
      if (timers) void checkAndArm();
    },
  };
}

/** Shows a notice as the web view's desktop notification (nothing where they are refused). */
export function desktopNotifier(win: Window, log: (line: string) => void) {
  return (notice: ReminderNotice): void => {
    const Notify = (win as Window & { Notification?: typeof Notification }).Notification;
    if (!Notify || Notify.permission === 'denied') return;
    try {
      new Notify(notice.title, { body: notice.body, tag: notice.tag, silent: notice.silent });
    } catch (error) {
      log(`rappel non affiché (${String(error)})`);
    }
  };
}
