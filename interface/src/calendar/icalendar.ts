// The page's iCalendar codec: one entry point for the agenda, tasks, notes,
// invitations and .ics files. Reading, writing, zones and recurrence are the
// contract package's codec, bundled here so both sides read calendars alike;
// the page's own calendar operations follow.
export * from '@voldrane/contract/ical/icalendar';
export {
  cancelOccurrence,
  createEvent,
  detachOccurrence,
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
