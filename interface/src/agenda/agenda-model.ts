// The agenda panel's model as the page draws it, and what the controller
// needs from the page and the agent to build it.
import type { CalendarEvent } from '@voldrane/contract/ical/records';
import type { IcsRefreshCounts } from '../host/agent-client.ts';
import type { CalDavAccount } from '../calendar/caldav-accounts.ts';
import type { Collection, CollectionPort, SecretsPort } from '../calendar/collections.ts';
import type { Notice } from '../calendar/panel-notice.ts';
import type { Participation, Slot } from './availability.ts';
import type { EventFormValues } from './event-form.ts';
import type { AgendaView, Period, WorkHours } from './periods.ts';

export type BirthdayContact = { id: string; displayName: string; birthday?: string | null };

export type Json = Record<string, unknown>;
export type Fields = Record<string, string | boolean | null>;

export type Blocked = 'readOnly' | 'remote';

export type CalendarEntry = Collection & {
  writable: boolean;
  blocked: Blocked | null;
  subscription: string | null;
  caldav: CalDavAccount | null;
};

export type ShownOccurrence = {
  key: string;
  eventId: string;
  calendarId: string;
  summary: string;
  location: string | null;
  start: Date;
  end: Date;
  allDay: boolean;
  /** First and last local day it covers. */
  firstDay: string;
  lastDay: string;
  /** The recurrence id of an occurrence of a series ("" for a single event). */
  occurrence: string;
  recurring: boolean;
  private: boolean;
  exact: boolean;
};

export type Birthday = { day: string; name: string; age: number | null };

export type Availability = {
  source: 'local' | 'server';
  slots: Slot[];
};

export type EventEditor = {
  mode: 'new' | 'edit';
  values: EventFormValues;
  /** The record edited (master or override); null for a new event. */
  eventId: string | null;
  uid: string | null;
  /** The occurrence being edited, as its RECURRENCE-ID value. */
  occurrence: string | null;
  scope: 'single' | 'occurrence' | 'series';
  blocked: Blocked | null;
  error: string | null;
  confirmDelete: boolean;
  availability: Availability | null;
  organizer: boolean;
};

export type AgendaModel = {
  loaded: boolean;
  view: AgendaView;
  anchor: string;
  today: string;
  miniMonth: string;
  weekStart: number;
  workDays: number[];
  workHours: WorkHours;
  showBirthdays: boolean;
  secondaryTimeZone: string | null;
  defaultCalendarId: string | null;
  calendars: CalendarEntry[];
  period: Period;
  occurrences: ShownOccurrence[];
  birthdays: Birthday[];
  busyDays: Record<string, number>;
  todayCount: number;
  search: { query: string; results: ShownOccurrence[]; total: number } | null;
  editor: EventEditor | null;
  calendarEditor: { id: string; name: string; color: string; error: string | null } | null;
  /** errorKey, when set, words the error in the interface language. */
  ics: { url: string; error: string | null; errorKey?: string } | null;
  caldav: {
    stage: 'server' | 'choose';
    serverUrl: string;
    username: string;
    error: string | null;
    found: { url: string; displayName: string; readOnly: boolean }[];
    ref: string | null;
  } | null;
  subscriptions: { url: string; calendarId: string }[];
  accounts: CalDavAccount[];
  notice: Notice | null;
  working: boolean;
};

export type MailIdentity = { accountId: string; email: string; name?: string | null };

export interface AgendaDeps {
  events: CollectionPort<CalendarEvent>;
  secrets: SecretsPort;
  /** The `calendar` section of the settings, and a partial write of it. */
  settings: { read(): Promise<Json>; write(calendar: Json): Promise<void> };
  refreshIcs(url: string, calendarId: string): Promise<IcsRefreshCounts>;
  freeBusy?(params: {
    serverUrl: string;
    credentialsSecretRef: string;
    organizer: string;
    attendees: string[];
    from: number;
    to: number;
  }): Promise<Participation[]>;
  /** The user's sending identity, when a mail account exists. */
  identity(): MailIdentity | null;
  sendRaw(
    accountId: string,
    message: { to: string[]; messageId: string; raw: string },
  ): Promise<void>;
  /** The contacts whose birthdays the agenda shows (none before the contacts panel provides them). */
  contacts?(): Promise<BirthdayContact[]>;
  pickFiles(): Promise<{ filename: string; data: Uint8Array }[]>;
  saveFile(filename: string, mimeType: string, data: Uint8Array): Promise<void>;
  print(html: string): void;
  printDocument?(model: AgendaModel): string;
  openLink(url: string): Promise<void>;
  /** The invitation's texts (subject and body), in the interface language. */
  invitationText(
    kind: 'request' | 'update' | 'cancel',
    summary: string,
    when: string,
  ): { subject: string; body: string };
  formatWhen(start: Date, allDay: boolean): string;
  /** Secrets other accounts use (the other panel's, the mail accounts'): never deleted on forgetting. */
  sharedSecretRefs?: () => Promise<string[]>;
  now?: () => Date;
  timeZone?: () => string;
  /** The catalogue, for the agent's failures the agenda tells; absent, a text shows as its key. */
  t?: (key: string) => string;
}
