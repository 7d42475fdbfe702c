// The page's iCalendar codec: one entry point for the agenda, tasks, notes,
// invitations and .ics files. Reading, writing, zones and recurrence are the
// contract package's codec, bundled here so both sides read calendars alike.
export {
  escapeText,
  foldLine,
  parseContentLine,
  parseICalendar,
  unescapeText,
  unfoldLines,
  type Component,
  type ContentLine,
} from '@voldrane/contract/ical/content';
export {
  formatDateTime,
  formatUtcStamp,
  parseDateTime,
  parseDuration,
  type CalDateTime,
} from '@voldrane/contract/ical/values';
export { resolveTimeZone, toInstant } from '@voldrane/contract/ical/zones';
export {
  readEvents,
  readNotes,
  readTasks,
  type CalendarEvent,
  type CalendarJournal,
  type CalendarTask,
  type Participant,
} from '@voldrane/contract/ical/records';
export {
  expandOccurrences,
  nextOccurrence,
  type Occurrence,
  type Window,
} from '@voldrane/contract/ical/recurrence';
export {
  cancelOccurrence,
  createEvent,
  detachOccurrence,
  expandAll,
  InvalidCalendarEventError,
  seriesWithOverrides,
  updateEvent,
  type EventChanges,
  type EventFields,
} from './events.ts';
export {
  compareTasks,
  createNote,
  createTask,
  InvalidCalendarJournalError,
  InvalidCalendarTaskError,
  isOpenTask,
  isOverdueTask,
  setTaskCompleted,
  updateNote,
  updateTask,
} from './tasks.ts';
export { dueEventReminders, dueTaskReminders } from './reminders.ts';
export {
  applyInvitationReply,
  buildInvitation,
  buildInvitationReply,
  canRespond,
  myResponse,
  readInvitation,
  type Invitation,
  type SenderVerdict,
} from './invitations.ts';
export {
  exportCalendar,
  importCalendar,
  InvalidIcsFileError,
  InvalidIcsSubscriptionError,
  subscriptionUrl,
} from './ics-files.ts';
