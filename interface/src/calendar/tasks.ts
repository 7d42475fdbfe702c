// Tasks (VTODO) and notes (VJOURNAL): creation, edits, completion and order.
import { PRODID } from '@voldrane/contract/ical/builder';
import { categoriesLine, escapeText, joinLines, textValue } from '@voldrane/contract/ical/content';
import {
  readNotes,
  readTasks,
  reminderLines,
  understoodReminder,
  type CalendarJournal,
  type CalendarTask,
  type TaskStatus,
} from '@voldrane/contract/ical/records';
import { nextOccurrence } from '@voldrane/contract/ical/recurrence';
import { dateLine, formatUtcStamp, type CalDateTime } from '@voldrane/contract/ical/values';
import { toInstant } from '@voldrane/contract/ical/zones';
import { findItem, replaceProperties, spliceItem } from './edits.ts';

export class InvalidCalendarTaskError extends Error {
  override name = 'InvalidCalendarTaskError';
}

export class InvalidCalendarJournalError extends Error {
  override name = 'InvalidCalendarJournalError';
}

const TASK_MESSAGES = {
  uid: 'Identifiant (UID) requis pour une tâche.',
  summary: 'Intitulé requis pour une tâche.',
  due: "L'échéance d'une tâche ne peut précéder son début.",
  noUid: "L'objet iCalendar de cette tâche ne porte pas son propre UID — modification refusée.",
  unreadable: "L'objet iCalendar modifié est illisible — la tâche n'a pas été touchée.",
} as const;

const NOTE_MESSAGES = {
  uid: 'Identifiant (UID) requis pour une note.',
  emptyNew: 'Une note vide (ni titre ni corps) ne peut être créée.',
  emptyUpdate: 'Une note ne peut avoir ni titre ni corps.',
  noUid: "L'objet iCalendar de cette note ne porte pas son propre UID — modification refusée.",
  unreadable: "L'objet iCalendar modifié est illisible — la note n'a pas été touchée.",
} as const;

export type TaskFields = {
  calendarId: string;
  uid: string;
  summary: string;
  description?: string | null;
  start?: CalDateTime | null;
  due?: CalDateTime | null;
  status?: TaskStatus;
  percentComplete?: number;
  priority?: number;
  flagged?: boolean;
  categories?: readonly string[];
  parentUid?: string | null;
  rrule?: string | null;
  reminders?: readonly number[];
};

const ms = (value: CalDateTime) => toInstant(value).instant.getTime();

function checkDue(start: CalDateTime | null | undefined, due: CalDateTime | null | undefined) {
  if (start && due && ms(due) < ms(start)) throw new InvalidCalendarTaskError(TASK_MESSAGES.due);
}

const whole = (n: number | undefined, min: number, max: number) =>
  Math.min(max, Math.max(min, Math.trunc(Number.isFinite(n) ? (n as number) : 0)));

function header(kind: string): string[] {
  return [
    'BEGIN:VCALENDAR',
    `PRODID:${PRODID}`,
    'VERSION:2.0',
    'CALSCALE:GREGORIAN',
    `BEGIN:${kind}`,
  ];
}

/** A new task; alarms count back from the due time, so a task without one gets none. */
export function createTask(fields: TaskFields, now: Date): CalendarTask {
  const uid = fields.uid.trim();
  if (uid === '') throw new InvalidCalendarTaskError(TASK_MESSAGES.uid);
  if (fields.summary.trim() === '') throw new InvalidCalendarTaskError(TASK_MESSAGES.summary);
  checkDue(fields.start, fields.due);
  const stamp = formatUtcStamp(now);
  const status = fields.status ?? 'NEEDS-ACTION';
  const completed = status === 'COMPLETED';
  const lines = [
    ...header('VTODO'),
    `UID:${escapeText(uid)}`,
    `DTSTAMP:${stamp}`,
    `CREATED:${stamp}`,
  ];
  if (fields.start) lines.push(dateLine('DTSTART', fields.start));
  if (fields.due) lines.push(dateLine('DUE', fields.due));
  lines.push(`SUMMARY:${escapeText(fields.summary)}`);
  const description = (fields.description ?? '').trim();
  if (description !== '') lines.push(`DESCRIPTION:${escapeText(description)}`);
  lines.push(`STATUS:${status}`);
  const percent = completed ? 100 : whole(fields.percentComplete, 0, 100);
  if (percent > 0) lines.push(`PERCENT-COMPLETE:${percent}`);
  if (completed) lines.push(`COMPLETED:${stamp}`);
  const priority = whole(fields.priority, 0, 9);
  if (priority > 0) lines.push(`PRIORITY:${priority}`);
  if (fields.flagged) lines.push('X-VOLDRANE-FLAGGED:TRUE');
  const categories = categoriesLine(fields.categories ?? []);
  if (categories) lines.push(categories);
  const parent = (fields.parentUid ?? '').trim();
  if (parent !== '') lines.push(`RELATED-TO;RELTYPE=PARENT:${parent}`);
  const rrule = (fields.rrule ?? '').trim().replace(/^RRULE:/i, '');
  if (rrule !== '') lines.push(`RRULE:${rrule}`);
  lines.push(`LAST-MODIFIED:${stamp}`);
  if (fields.due) lines.push(...reminderLines(fields.reminders ?? [], fields.summary, true));
  lines.push('END:VTODO', 'END:VCALENDAR');
  const [task] = readTasks(joinLines(lines), { calendarId: fields.calendarId });
  if (!task) throw new InvalidCalendarTaskError(TASK_MESSAGES.unreadable);
  return task;
}

export type TaskChanges = Partial<Omit<TaskFields, 'calendarId' | 'uid'>>;

/** Applies changes to a task's text, keeping every property it does not touch. */
export function updateTask(task: CalendarTask, changes: TaskChanges, now: Date): CalendarTask {
  const span = findItem(task.icalendar, 'VTODO', (i) => textValue(i, 'UID') === task.uid);
  if (!span) throw new InvalidCalendarTaskError(TASK_MESSAGES.noUid);
  const map = new Map<string, string[]>();
  const stamp = formatUtcStamp(now);
  if (changes.summary !== undefined) {
    if (changes.summary.trim() === '') throw new InvalidCalendarTaskError(TASK_MESSAGES.summary);
    map.set('SUMMARY', [`SUMMARY:${escapeText(changes.summary)}`]);
  }
  const start = changes.start !== undefined ? changes.start : task.start;
  const due = changes.due !== undefined ? changes.due : task.due;
  checkDue(start, due);
  if (changes.start !== undefined) map.set('DTSTART', start ? [dateLine('DTSTART', start)] : []);
  if (changes.due !== undefined) {
    map.set('DUE', due ? [dateLine('DUE', due)] : []);
    map.set('DURATION', []);
  }
  if (changes.description !== undefined) {
    const d = (changes.description ?? '').trim();
    map.set('DESCRIPTION', d === '' ? [] : [`DESCRIPTION:${escapeText(d)}`]);
  }
  if (changes.status !== undefined) {
    map.set('STATUS', [`STATUS:${changes.status}`]);
    if (changes.status === 'COMPLETED') {
      map.set('PERCENT-COMPLETE', ['PERCENT-COMPLETE:100']);
      map.set('COMPLETED', [`COMPLETED:${stamp}`]);
    } else {
      map.set('COMPLETED', []);
      if (changes.status === 'NEEDS-ACTION' && changes.percentComplete === undefined) {
        map.set('PERCENT-COMPLETE', []);
      }
    }
  }
  if (changes.percentComplete !== undefined && changes.status !== 'COMPLETED') {
    const p = whole(changes.percentComplete, 0, 100);
    map.set('PERCENT-COMPLETE', p > 0 ? [`PERCENT-COMPLETE:${p}`] : []);
  }
  if (changes.priority !== undefined) {
    const p = whole(changes.priority, 0, 9);
    map.set('PRIORITY', p > 0 ? [`PRIORITY:${p}`] : []);
  }
  if (changes.flagged !== undefined) {
    map.set('X-VOLDRANE-FLAGGED', changes.flagged ? ['X-VOLDRANE-FLAGGED:TRUE'] : []);
  }
  if (changes.categories) {
    const line = categoriesLine(changes.categories);
    map.set('CATEGORIES', line ? [line] : []);
  }
  if (changes.parentUid !== undefined) {
    const parent = (changes.parentUid ?? '').trim();
    map.set('RELATED-TO', parent === '' ? [] : [`RELATED-TO;RELTYPE=PARENT:${parent}`]);
  }
  if (changes.rrule !== undefined) {
    const rrule = (changes.rrule ?? '').trim().replace(/^RRULE:/i, '');
    map.set('RRULE', rrule === '' ? [] : [`RRULE:${rrule}`]);
  }
  map.set('DTSTAMP', [`DTSTAMP:${stamp}`]);
  map.set('LAST-MODIFIED', [`LAST-MODIFIED:${stamp}`]);
  // Without a due time there is nothing for an end-related alarm to count from.
  const editAlarms = changes.reminders !== undefined || (changes.due === null && task.due !== null);
  const lines = replaceProperties(
    span.lines.slice(span.begin, span.end + 1),
    map,
    editAlarms ? (c) => c.name !== 'VALARM' || understoodReminder(c, true) === null : undefined,
    editAlarms && due
      ? reminderLines(changes.reminders ?? task.reminders, changes.summary ?? task.summary, true)
      : [],
  );
  const [updated] = readTasks(spliceItem(span, lines), {
    calendarId: task.calendarId,
    caldavHref: task.caldavHref,
    caldavEtag: task.caldavEtag,
  });
  if (!updated) throw new InvalidCalendarTaskError(TASK_MESSAGES.unreadable);
  return updated;
}

function wallMs(v: CalDateTime): number {
  return Date.UTC(v.year, v.month - 1, v.day, v.hour, v.minute, v.second);
}

function shift(value: CalDateTime | null, seconds: number): CalDateTime | null {
  if (!value) return null;
  const d = new Date(wallMs(value) + seconds * 1000);
  return {
    ...value,
    year: d.getUTCFullYear(),
    month: d.getUTCMonth() + 1,
    day: d.getUTCDate(),
    hour: value.dateOnly ? 0 : d.getUTCHours(),
    minute: value.dateOnly ? 0 : d.getUTCMinutes(),
    second: value.dateOnly ? 0 : d.getUTCSeconds(),
  };
}

/**
 * Marks a task done or open again. A recurring task with a date moves to its
 * next occurrence instead of being completed, its COUNT lowered by one.
 */
export function setTaskCompleted(task: CalendarTask, done: boolean, now: Date): CalendarTask {
  if (!done) return updateTask(task, { status: 'NEEDS-ACTION', percentComplete: 0 }, now);
  const anchor = task.start ?? task.due;
  if (task.rrule && anchor) {
    const count = /(?:^|;)COUNT=(\d+)/i.exec(task.rrule);
    // The current instance is always the rule's first one, so COUNT does not stop it.
    const next = nextOccurrence(anchor, task.rrule.replace(/(^|;)COUNT=\d+/i, ''));
    if (next) {
      const seconds = (wallMs(next) - wallMs(anchor)) / 1000;
      const rrule = count
        ? task.rrule.replace(/(^|;)COUNT=\d+/i, `$1COUNT=${Math.max(1, Number(count[1]) - 1)}`)
        : task.rrule;
      return updateTask(
        task,
        {
          start: shift(task.start, seconds),
          due: shift(task.due, seconds),
          status: 'NEEDS-ACTION',
          percentComplete: 0,
          rrule,
        },
        now,
      );
    }
  }
  return updateTask(task, { status: 'COMPLETED' }, now);
}

export function isOpenTask(task: CalendarTask): boolean {
  return task.status !== 'COMPLETED' && task.status !== 'CANCELLED';
}

/** The due instant; a date is due at the end of that local day. */
function dueMs(task: CalendarTask): number | null {
  if (!task.due) return null;
  if (task.due.dateOnly) {
    return new Date(task.due.year, task.due.month - 1, task.due.day, 23, 59, 59, 999).getTime();
  }
  return ms(task.due);
}

export function isOverdueTask(task: CalendarTask, now: Date): boolean {
  const due = dueMs(task);
  return isOpenTask(task) && due !== null && due <= now.getTime();
}

/** Open tasks first, then by due time (none last), priority (0 last), summary. */
export function compareTasks(a: CalendarTask, b: CalendarTask): number {
  const open = Number(isOpenTask(b)) - Number(isOpenTask(a));
  if (open !== 0) return open;
  const da = dueMs(a) ?? Infinity;
  const db = dueMs(b) ?? Infinity;
  if (da !== db) return da < db ? -1 : 1;
  const pa = a.priority === 0 ? 10 : a.priority;
  const pb = b.priority === 0 ? 10 : b.priority;
  if (pa !== pb) return pa - pb;
  return a.summary.localeCompare(b.summary);
}

export type NoteFields = {
  calendarId: string;
  uid: string;
  summary?: string;
  description?: string | null;
  start?: CalDateTime | null;
  categories?: readonly string[];
};

export function createNote(fields: NoteFields, now: Date): CalendarJournal {
  const uid = fields.uid.trim();
  if (uid === '') throw new InvalidCalendarJournalError(NOTE_MESSAGES.uid);
  const summary = (fields.summary ?? '').trim();
  const description = (fields.description ?? '').trim();
  if (summary === '' && description === '') {
    throw new InvalidCalendarJournalError(NOTE_MESSAGES.emptyNew);
  }
  const stamp = formatUtcStamp(now);
  const lines = [
    ...header('VJOURNAL'),
    `UID:${escapeText(uid)}`,
    `DTSTAMP:${stamp}`,
    `CREATED:${stamp}`,
  ];
  if (fields.start) lines.push(dateLine('DTSTART', fields.start));
  lines.push(`SUMMARY:${escapeText(summary)}`);
  if (description !== '') lines.push(`DESCRIPTION:${escapeText(description)}`);
  const categories = categoriesLine(fields.categories ?? []);
  if (categories) lines.push(categories);
  lines.push(`LAST-MODIFIED:${stamp}`, 'END:VJOURNAL', 'END:VCALENDAR');
  const [note] = readNotes(joinLines(lines), { calendarId: fields.calendarId });
  if (!note) throw new InvalidCalendarJournalError(NOTE_MESSAGES.unreadable);
  return note;
}

export type NoteChanges = Partial<Omit<NoteFields, 'calendarId' | 'uid'>>;

export function updateNote(
  note: CalendarJournal,
  changes: NoteChanges,
  now: Date,
): CalendarJournal {
  const summary = (changes.summary !== undefined ? changes.summary : note.summary).trim();
  const description = (
    changes.description !== undefined ? (changes.description ?? '') : (note.description ?? '')
  ).trim();
  if (summary === '' && description === '') {
    throw new InvalidCalendarJournalError(NOTE_MESSAGES.emptyUpdate);
  }
  const span = findItem(note.icalendar, 'VJOURNAL', (i) => textValue(i, 'UID') === note.uid);
  if (!span) throw new InvalidCalendarJournalError(NOTE_MESSAGES.noUid);
  const stamp = formatUtcStamp(now);
  const map = new Map<string, string[]>([
    ['DTSTAMP', [`DTSTAMP:${stamp}`]],
    ['LAST-MODIFIED', [`LAST-MODIFIED:${stamp}`]],
  ]);
  if (changes.summary !== undefined) map.set('SUMMARY', [`SUMMARY:${escapeText(summary)}`]);
  if (changes.description !== undefined) {
    map.set('DESCRIPTION', description === '' ? [] : [`DESCRIPTION:${escapeText(description)}`]);
  }
  if (changes.start !== undefined) {
    map.set('DTSTART', changes.start ? [dateLine('DTSTART', changes.start)] : []);
  }
  if (changes.categories) {
    const line = categoriesLine(changes.categories);
    map.set('CATEGORIES', line ? [line] : []);
  }
  const lines = replaceProperties(span.lines.slice(span.begin, span.end + 1), map);
  const [updated] = readNotes(spliceItem(span, lines), {
    calendarId: note.calendarId,
    caldavHref: note.caldavHref,
    caldavEtag: note.caldavEtag,
  });
  if (!updated) throw new InvalidCalendarJournalError(NOTE_MESSAGES.unreadable);
  return updated;
}
