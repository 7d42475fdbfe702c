// The iCalendar codec the agent and the pages share: reading and writing calendar
// items, time zones and recurrence. Pure functions; the only state is the cache of resolved zones.
export {
  componentText,
  escapeText,
  foldLine,
  InvalidICalendarError,
  MAX_COMPONENT_DEPTH,
  joinLines,
  parseContentLine,
  parseICalendar,
  unescapeText,
  unfoldLines,
  type Component,
  type ContentLine,
} from './content.ts';
export {
  dateLine,
  formatDateTime,
  formatUtcStamp,
  parseDateTime,
  parseDateValue,
  parseDuration,
  type CalDateTime,
} from './values.ts';
export { resolveTimeZone, toInstant } from './zones.ts';
export {
  isPlainAddress,
  normaliseUrl,
  newestVersions,
  readEvents,
  readNotes,
  readReminderTimes,
  readReminders,
  readTasks,
  reminderLines,
  type CalendarEvent,
  type CalendarJournal,
  type CalendarTask,
  type Participant,
  type ReadOptions,
} from './records.ts';
export { buildEvent, InvalidCalendarEventError, type EventFields } from './builder.ts';
export {
  expandOccurrences,
  nextOccurrence,
  parseRrule,
  type Occurrence,
  type Window,
} from './recurrence.ts';
export { expandAll } from './series.ts';
