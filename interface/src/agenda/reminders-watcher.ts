// The reminder watcher: the alarms of events and tasks that fell due since
// the last check become notifications. It waits for the next alarm (looked
// for an hour ahead) on the wall clock, so a clock moved forward or a resume
// is seen within a minute, and wakes when the agenda or the tasks change.
// An alarm that was missed meanwhile is shown, marked late, never dropped.
import { dueEventReminders, dueTaskReminders } from '../calendar/icalendar.ts';
import { createDueTimer } from '../host/wall-timer.ts';
import type { CalendarEvent, CalendarTask } from '@voldrane/contract/ical/records';

/** How far ahead the next alarm is looked for. */
export const LOOK_AHEAD_MS = 60 * 60_000;
/**
 * At start the watcher looks back to the last announcement, kept in the
 * settings, but no further than this: the alarms of a day the workstation
 * was closed are no news.
 */
export const LOOK_BACK_AT_START_MS = 60 * 60_000;
/** An alarm announced later than this after its time is marked late. */
export const LATE_AFTER_MS = 2 * 60_000;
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
  let timer: ReturnType<typeof createDueTimer> | null = null;
  // The alarms announced lately, by item and time: a clock set back brings
  // their window round again, and they are not shown twice.
  const announced = new Map<string, number>();

  /** The next alarm within the look-ahead, or the look-ahead's end; nothing without alarms. */
  const arm = (): void => {
    if (!timer) return;
    const alarms = (item: { reminders: readonly unknown[]; reminderTimes: readonly unknown[] }) =>
      item.reminders.length > 0 || item.reminderTimes.length > 0;
    if (!events.some(alarms) && !tasks.some(alarms)) return timer.stop();
    const from = now().getTime();
    const ahead = {
      now: new Date(from + LOOK_AHEAD_MS),
      after: new Date(from),
      maxLateMs: LOOK_AHEAD_MS,
    };
    const due = [...dueEventReminders(events, ahead), ...dueTaskReminders(tasks, ahead)];
    timer.arm([due.length ? Math.min(...due.map((r) => r.dueAt.getTime())) : from + LOOK_AHEAD_MS]);
  };

  /** Keeps the alarms not announced yet, and remembers them as announced. */
  const fresh = <R extends { id: string; dueAt: Date }>(kind: string, due: R[]) =>
    due.filter((r) => {
      const key = `${kind}|${r.id}|${r.dueAt.getTime()}`;
      if (announced.has(key)) return false;
      announced.set(key, r.dueAt.getTime());
      return true;
    });
  const forget = (moment: number): void => {
    for (const [key, at] of announced) if (at < moment - 24 * LOOK_AHEAD_MS) announced.delete(key);
  };

  const check = async () => {
    if (running) return;
    running = true;
    try {
      const moment = now();
      // Since the last check, however long ago: a clock moved forward or a
      // resume makes alarms late, not gone. At start, from the last
      // announcement, within the look-back.
      let window: { now: Date; after: Date; maxLateMs: number };
      if (last === null) {
        const stored = Date.parse((await deps.notifiedUntil()) ?? '');
        // Never later than now: a clock set back does not silence what comes.
        const after = Number.isFinite(stored)
          ? new Date(Math.min(stored, moment.getTime()))
          : moment;
        window = { now: moment, after, maxLateMs: LOOK_BACK_AT_START_MS };
      } else window = { now: moment, after: last, maxLateMs: Number.POSITIVE_INFINITY };
      const seen = await deps.revisions();
      // A store that cannot tell its revision is read every time.
      if (!revisions || seen.events !== revisions.events || seen.events === null)
        events = await deps.loadEvents();
      if (!revisions || seen.tasks !== revisions.tasks || seen.tasks === null)
        tasks = await deps.loadTasks();
      revisions = seen;
      const at = moment.getTime();
      forget(at);
      const dueEvents = fresh('event', dueEventReminders(events, window));
      const dueTasks = fresh('task', dueTaskReminders(tasks, window));
      last = moment;
      // The moment is kept in memory at every check; the settings hear of it only
      // when something was announced (a save of the whole record every 30 s is
      // wasteful, and nothing is lost: a later start looks back from the last announcement).
      if (dueEvents.length + dueTasks.length > 0)
        await deps.storeNotifiedUntil(moment.toISOString()).catch(() => undefined);
      const settings = await deps.notificationSettings().catch(() => ({}) as Record<string, never>);
      const paused =
        typeof settings.pausedUntil === 'string' && Date.parse(settings.pausedUntil) > at;
      if (settings.enabled === false || paused) return;
      const preview = settings.showPreview !== false;
      const silent = settings.playSound === false;
      const late = (due: readonly { dueAt: Date }[]) =>
        due.some((r) => at - r.dueAt.getTime() > LATE_AFTER_MS);
      const title = (kind: 'agenda' | 'tasks', due: readonly { dueAt: Date }[]) =>
        deps.t(`${kind}.reminder.notification.${late(due) ? 'lateTitle' : 'title'}`);
      if (dueEvents.length === 1) {
        const r = dueEvents[0]!;
        const summary = r.private || !preview ? deps.t('agenda.event.private') : r.summary;
        deps.notify({
          title: title('agenda', dueEvents),
          body: deps.t('agenda.reminder.notification.body', {
            summary,
            time: deps.formatTime(r.start, r.allDay),
          }),
          tag: EVENT_TAG,
          silent,
        });
      } else if (dueEvents.length > 1) {
        deps.notify({
          title: title('agenda', dueEvents),
          body: deps.t('agenda.reminder.notification.count', { count: dueEvents.length }),
          tag: EVENT_TAG,
          silent,
        });
      }
      if (dueTasks.length === 1) {
        const r = dueTasks[0]!;
        deps.notify({
          title: title('tasks', dueTasks),
          body: deps.t('tasks.reminder.notification.body', {
            summary: preview ? r.summary : deps.t('agenda.event.private'),
            time: deps.formatTime(r.due, r.allDay),
          }),
          tag: TASK_TAG,
          silent,
        });
      } else if (dueTasks.length > 1) {
        deps.notify({
          title: title('tasks', dueTasks),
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
      const own = createDueTimer(
        {
          now: () => now().getTime(),
          setTimeout: given.setTimeout,
          clearTimeout: given.clearTimeout,
        },
        () => void checkAndArm(),
      );
      timer = own;
      void checkAndArm();
      return () => {
        own.stop();
        if (timer === own) timer = null;
      };
    },
    /** The agenda or the tasks changed: an alarm may have come nearer. */
    changed(): void {
      if (timer) void checkAndArm();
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
