// The calendar records' shapes: what is read from an item's iCalendar text
// and what its recurrence expands.

import type { CalDateTime, DatePeriod } from './values.ts';

export type Participant = { email: string; name: string | null; partstat: string | null };

export type CalendarEvent = {
  id: string;
  calendarId: string;
  uid: string;
  summary: string;
  description: string | null;
  location: string | null;
  url: string | null;
  start: CalDateTime;
  end: CalDateTime | null;
  allDay: boolean;
  status: 'CONFIRMED' | 'TENTATIVE' | 'CANCELLED';
  transparency: 'TRANSPARENT' | 'OPAQUE';
  classification: 'PUBLIC' | 'CONFIDENTIAL' | 'PRIVATE';
  categories: string[];
  organizer: Participant | null;
  attendees: Participant[];
  rrule: string | null;
  /** Further RRULE lines, when the item has several: the series is their union. */
  extraRrules?: string[];
  exdates: CalDateTime[];
  rdates: CalDateTime[];
  /** The RDATEs written as periods, each with its own end. */
  rdatePeriods?: DatePeriod[];
  reminders: number[];
  reminderTimes: Date[];
  recurrenceId: CalDateTime | null;
  /** An override that also changes every later occurrence (RANGE=THISANDFUTURE). */
  recurrenceRange?: 'THISANDFUTURE';
  sequence: number;
  icalendar: string;
  caldavHref: string | null;
  caldavEtag: string | null;
};

export type TaskStatus = 'NEEDS-ACTION' | 'COMPLETED' | 'CANCELLED' | 'IN-PROCESS';

export type CalendarTask = {
  id: string;
  calendarId: string;
  uid: string;
  summary: string;
  description: string | null;
  start: CalDateTime | null;
  due: CalDateTime | null;
  allDay: boolean;
  status: TaskStatus;
  percentComplete: number;
  priority: number;
  flagged: boolean;
  completed: CalDateTime | null;
  categories: string[];
  parentUid: string | null;
  rrule: string | null;
  reminders: number[];
  reminderTimes: Date[];
  sequence: number;
  icalendar: string;
  caldavHref: string | null;
  caldavEtag: string | null;
};

export type CalendarJournal = {
  id: string;
  calendarId: string;
  uid: string;
  summary: string;
  description: string | null;
  start: CalDateTime | null;
  allDay: boolean;
  categories: string[];
  sequence: number;
  icalendar: string;
  caldavHref: string | null;
  caldavEtag: string | null;
};
