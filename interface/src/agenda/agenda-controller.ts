// The agenda panel's controller: calendars and their events from the agent's
// stores, the period each view shows, the event editor with occurrences and
// series, invitations, availability, CalDAV accounts, published calendars and
// .ics files. The page draws its model; clicks and forms reach `run`/`submit`.
import {
  buildInvitation,
  cancelOccurrence,
  createEvent,
  detachOccurrence,
  expandAll,
  exportCalendar,
  importCalendar,
  applyInvitationReply as mergeReply,
  readInvitation,
  seriesWithOverrides,
  subscriptionUrl,
  updateEvent,
  InvalidCalendarEventError,
  InvalidIcsSubscriptionError,
} from '../calendar/icalendar.ts';
import type { CalendarEvent, Participant } from '@voldrane/contract/ical/records';
import { normaliseUrl, plainAddress } from '@voldrane/contract/ical/records';
import { formatDateValue } from '@voldrane/contract/ical/values';
import { toInstant } from '@voldrane/contract/ical/zones';
import type { IcsRefreshCounts } from '../host/agent-client.ts';
import { availabilitySlots, type Participation, type Slot } from './availability.ts';
import {
  checkServerUrl,
  collectionFor,
  credentialsSecret,
  forgetAccount,
  readAccounts,
  syncAccounts,
  type CalDavAccount,
} from '../calendar/caldav-accounts.ts';
import {
  LOCAL_IDS,
  listWithLocal,
  renamed,
  type Collection,
  type CollectionPort,
  type SecretsPort,
} from '../calendar/collections.ts';
import {
  addDays,
  addMonths,
  dayOf,
  daysBetween,
  isDay,
  minutesInto,
  parts,
  readTime,
  startOfDay,
  utcDayOf,
} from '../calendar/days.ts';
import {
  changesFromForm,
  EventFormError,
  eventTimes,
  fieldsFromForm,
  formFromEvent,
  newEventValues,
  readAttendees,
  readEventForm,
  shiftedValues,
  slotTimes,
  wallIn,
  type EventFormValues,
} from './event-form.ts';
import { newUid, systemTimeZone } from '../calendar/editor-choices.ts';
import type { Notice } from '../calendar/panel-notice.ts';
import {
  isView,
  readWeekStart,
  readWorkDays,
  readWorkHours,
  shiftAnchor,
  viewPeriod,
  type AgendaView,
  type Period,
  type WorkHours,
} from './periods.ts';
import { searchOccurrences } from './search.ts';
import { birthdaysBetween } from '../contacts/birthdays.ts';

export type BirthdayContact = { id: string; displayName: string; birthday?: string | null };

type Json = Record<string, unknown>;
type Fields = Record<string, string | boolean | null>;

export const MAX_ICS_BYTES = 10 * 1024 * 1024;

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
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

const PREFIX = 'voldrane';

export function createAgendaController(deps: AgendaDeps) {
  const now = deps.now ?? (() => new Date());
  const zone = deps.timeZone ?? systemTimeZone;
  const today0 = dayOf(now());
  let events: CalendarEvent[] = [];
  let settingsRecord: Json = {};
  let model: AgendaModel = {
    loaded: false,
    view: 'week',
    anchor: today0,
    today: today0,
    miniMonth: addMonths(today0, 0),
    weekStart: 1,
    workDays: [1, 2, 3, 4, 5],
    workHours: { start: 480, end: 1140 },
    showBirthdays: false,
    secondaryTimeZone: null,
    defaultCalendarId: null,
    calendars: [],
    period: viewPeriod('week', today0, 1, [1, 2, 3, 4, 5]),
    occurrences: [],
    birthdays: [],
    busyDays: {},
    todayCount: 0,
    search: null,
    editor: null,
    calendarEditor: null,
    ics: null,
    caldav: null,
    subscriptions: [],
    accounts: [],
    notice: null,
    working: false,
  };
  const listeners = new Set<(m: AgendaModel) => void>();
  const emit = () => {
    for (const l of [...listeners]) l(model);
  };
  const set = (patch: Partial<AgendaModel>) => {
    model = { ...model, ...patch };
    emit();
  };
  let birthdayContacts: BirthdayContact[] = [];
  const readContacts = async () => {
    if (model.showBirthdays && deps.contacts)
      birthdayContacts = await deps.contacts().catch(() => birthdayContacts);
  };

  // ---- reading ----------------------------------------------------------

  const entries = (collections: Collection[]): CalendarEntry[] =>
    collections.map((c) => {
      const subscription = model.subscriptions.find((s) => s.calendarId === c.id)?.url ?? null;
      const caldav = model.accounts.find((a) => a.calendarId === c.id) ?? null;
      const blocked: Blocked | null =
        c.readOnly || subscription ? 'readOnly' : c.caldavUrl && !caldav ? 'remote' : null;
      return { ...c, writable: blocked === null, blocked, subscription, caldav };
    });

  const calendarOf = (id: string) => model.calendars.find((c) => c.id === id) ?? null;

  const writableCalendar = (): CalendarEntry | null => {
    const preferred = model.defaultCalendarId ? calendarOf(model.defaultCalendarId) : null;
    return preferred?.writable ? preferred : (model.calendars.find((c) => c.writable) ?? null);
  };

  const readSettings = (calendar: Json) => {
    settingsRecord = calendar;
    const subs = Array.isArray(calendar.subscriptions) ? calendar.subscriptions : [];
    const secondary = calendar.secondaryTimeZone;
    set({
      weekStart: readWeekStart(calendar.weekStart),
      workDays: readWorkDays(calendar.workDays),
      workHours: readWorkHours(calendar.workHours),
      showBirthdays: calendar.showBirthdays === true,
      secondaryTimeZone: typeof secondary === 'string' && secondary !== '' ? secondary : null,
      defaultCalendarId:
        typeof calendar.defaultCalendarId === 'string' ? calendar.defaultCalendarId : null,
      accounts: readAccounts(calendar.caldav),
      subscriptions: subs.flatMap((s: unknown) => {
        const r = (s ?? {}) as Json;
        return typeof r.url === 'string' && typeof r.calendarId === 'string'
          ? [{ url: r.url, calendarId: r.calendarId }]
          : [];
      }),
    });
  };

  const readEvents = async () => {
    const collections = await listWithLocal(deps.events, LOCAL_IDS.events);
    set({ calendars: entries(collections) });
    const lists = await Promise.all(
      collections.filter((c) => c.visible).map((c) => deps.events.items(c.id)),
    );
    events = lists.flat();
  };

  const toShown = (o: ReturnType<typeof expandAll>[number]): ShownOccurrence => {
    const e = o.event;
    const firstDay = e.allDay ? utcDayOf(o.start) : dayOf(o.start);
    const lastDay = e.allDay
      ? utcDayOf(new Date(Math.max(o.start.getTime(), o.end.getTime() - 86_400_000)))
      : dayOf(new Date(Math.max(o.start.getTime(), o.end.getTime() - 1)));
    const recurring = e.recurrenceId !== null || e.rrule !== null || e.rdates.length > 0;
    const occurrence = o.recurrenceId ? formatDateValue(o.recurrenceId) : '';
    return {
      key: `${e.calendarId}\u0000${e.id}\u0000${o.start.getTime()}`,
      eventId: e.id,
      calendarId: e.calendarId,
      summary: e.summary,
      location: e.location,
      start: o.start,
      end: o.end,
      allDay: e.allDay,
      firstDay,
      lastDay: lastDay < firstDay ? firstDay : lastDay,
      occurrence,
      recurring,
      private: e.classification !== 'PUBLIC',
      exact: o.exact,
    };
  };

  const windowOf = (from: string, to: string) => ({
    // Dates are read at UTC midnight: widen by a day on each side, then keep what touches the days.
    from: new Date(startOfDay(from).getTime() - 86_400_000),
    to: new Date(startOfDay(to).getTime() + 86_400_000),
  });

  const occurrencesIn = (from: string, to: string): ShownOccurrence[] =>
    expandAll(
      events.filter((e) => e.status !== 'CANCELLED'),
      windowOf(from, to),
    )
      .map(toShown)
      .filter((o) => o.lastDay >= from && o.firstDay < to);

  const birthdaysIn = (period: Period): Birthday[] => {
    if (!model.showBirthdays || birthdayContacts.length === 0) return [];
    const born = new Map(birthdayContacts.map((c) => [c.id, c.birthday ?? '']));
    return birthdaysBetween(birthdayContacts, period.from, addDays(period.to, -1)).map((b) => {
      const year = /^\d{4}-/.test(born.get(b.contactId) ?? '')
        ? Number(born.get(b.contactId)!.slice(0, 4))
        : null;
      return {
        day: b.day,
        name: b.displayName,
        age: year === null ? null : parts(b.day)[0] - year,
      };
    });
  };

  const recompute = () => {
    const period = viewPeriod(model.view, model.anchor, model.weekStart, model.workDays);
    const today = dayOf(now());
    const occurrences = occurrencesIn(period.from, period.to);
    const monthStart = `${model.miniMonth.slice(0, 7)}-01`;
    const grid = viewPeriod('month', monthStart, model.weekStart, model.workDays);
    const busyDays: Record<string, number> = {};
    for (const o of occurrencesIn(grid.from, grid.to)) {
      for (
        let d = o.firstDay < grid.from ? grid.from : o.firstDay;
        d <= o.lastDay && d < grid.to;
        d = addDays(d, 1)
      )
        busyDays[d] = (busyDays[d] ?? 0) + 1;
    }
    const todayCount = occurrencesIn(today, addDays(today, 1)).length;
    set({ period, today, occurrences, busyDays, todayCount, birthdays: birthdaysIn(period) });
  };

  const fail = (key = 'agenda.notice.error') => set({ notice: { key, tone: 'error' } });

  const load = async () => {
    try {
      readSettings(await deps.settings.read());
      await readEvents();
      await readContacts();
      set({ loaded: true });
      recompute();
    } catch {
      set({ loaded: true });
      fail();
    }
  };

  const reload = async () => {
    await readEvents();
    recompute();
    if (model.search) runSearch(model.search.query);
  };

  const writeSettings = async (patch: Json) => {
    const next = { ...settingsRecord, ...patch };
    try {
      await deps.settings.write(patch);
      readSettings(next);
      recompute();
    } catch {
      fail();
    }
  };

  // ---- search -------------------------------------------------------------

  const runSearch = (query: string) => {
    const q = query.trim();
    if (q === '') return set({ search: null });
    const today = dayOf(now());
    const from = addDays(today, -365);
    const to = addDays(today, 366);
    const found = searchOccurrences(occurrencesIn(from, to), events, q, now());
    set({ search: { query: q, results: found.results, total: found.total } });
  };

  // ---- editing ------------------------------------------------------------

  const byId = (calendarId: string, id: string) =>
    events.find((e) => e.calendarId === calendarId && e.id === id) ?? null;
  const seriesOf = (e: CalendarEvent) =>
    events.filter((x) => x.calendarId === e.calendarId && x.uid === e.uid);
  const masterOf = (e: CalendarEvent) => seriesOf(e).find((x) => x.recurrenceId === null) ?? null;

  const identityEmail = () => plainAddress(deps.identity()?.email ?? '') ?? null;
  const organisedByMe = (e: CalendarEvent | null) => {
    const me = identityEmail();
    if (!me) return false;
    return !e || !e.organizer || e.organizer.email === me;
  };

  const openEditor = (editor: EventEditor) =>
    set({ editor, notice: null, calendarEditor: null, ics: null, caldav: null });

  const startEvent = (values: Partial<EventFormValues> = {}) => {
    const calendar = writableCalendar();
    const day = values.startDay && isDay(values.startDay) ? values.startDay : model.anchor;
    const base = newEventValues(day, { calendarId: calendar?.id ?? '', timeZone: zone() });
    openEditor({
      mode: 'new',
      values: { ...base, ...values },
      eventId: null,
      uid: null,
      occurrence: null,
      scope: 'single',
      blocked: calendar ? null : 'readOnly',
      error: null,
      confirmDelete: false,
      availability: null,
      organizer: organisedByMe(null),
    });
  };

  const editEvent = (calendarId: string, eventId: string, occurrence: string) => {
    const event = byId(calendarId, eventId);
    if (!event) return;
    const calendar = calendarOf(calendarId);
    const blocked = calendar ? calendar.blocked : 'readOnly';
    let record = event;
    let scope: EventEditor['scope'] = 'single';
    const series = event.rrule !== null || event.rdates.length > 0;
    if (occurrence === '' && series && !event.recurrenceId) scope = 'series';
    else if (occurrence !== '' && (series || event.recurrenceId)) {
      scope = 'occurrence';
      if (!event.recurrenceId) {
        const occ = seriesOf(event).find(
          (x) => x.recurrenceId && formatDateValue(x.recurrenceId) === occurrence,
        );
        if (occ) record = occ;
        else {
          const rid = recurrenceValue(event, occurrence);
          if (rid) record = detachOccurrence(event, rid);
        }
      }
    }
    openEditor({
      mode: 'edit',
      values: formFromEvent(record, zone()),
      eventId: record.id,
      uid: record.uid,
      occurrence: scope === 'occurrence' ? occurrence : null,
      scope,
      blocked,
      error: null,
      confirmDelete: false,
      availability: null,
      organizer: organisedByMe(record),
    });
    editing = record;
  };
  // The record the open editor works on (a detached override is not stored yet).
  let editing: CalendarEvent | null = null;

  const recurrenceValue = (event: CalendarEvent, text: string) => {
    // The occurrence's value keeps the master's form (zone, date or time).
    const m = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})(Z?))?$/.exec(text);
    if (!m) return null;
    return {
      year: Number(m[1]),
      month: Number(m[2]),
      day: Number(m[3]),
      hour: Number(m[4] ?? 0),
      minute: Number(m[5] ?? 0),
      second: Number(m[6] ?? 0),
      dateOnly: m[4] === undefined,
      utc: m[7] === 'Z',
      tzid: m[7] === 'Z' || m[4] === undefined ? null : event.start.tzid,
    };
  };

  const setScope = (scope: 'occurrence' | 'series') => {
    const editor = model.editor;
    if (!editor || editor.mode !== 'edit' || editor.scope === 'single' || !editing) return;
    const master = masterOf(editing);
    if (!master) return;
    if (scope === 'series') {
      set({ editor: { ...editor, scope, values: formFromEvent(master, zone()) } });
    } else if (editor.occurrence) {
      const occ =
        seriesOf(master).find(
          (x) => x.recurrenceId && formatDateValue(x.recurrenceId) === editor.occurrence,
        ) ?? editing;
      set({ editor: { ...editor, scope, values: formFromEvent(occ, zone()) } });
    }
  };

  /** Writes one calendar object: to the server for a known CalDAV calendar, else locally. */
  const write = async (
    calendar: CalendarEntry,
    text: string,
    href: string | null,
    etag: string | null,
  ) => {
    if (calendar.caldav) {
      await deps.events.put({
        calendarUrl: calendar.caldav.calendarUrl,
        calendarId: calendar.id,
        icalendar: text,
        href,
        etag,
        credentialsSecretRef: calendar.caldav.credentialsSecretRef,
      });
    } else await deps.events.saveItem(calendar.id, text);
  };

  const removeAll = async (calendar: CalendarEntry, records: CalendarEvent[]) => {
    const href = records.find((r) => r.caldavHref)?.caldavHref ?? null;
    if (calendar.caldav && href) {
      await deps.events.del({
        calendarUrl: calendar.caldav.calendarUrl,
        calendarId: calendar.id,
        href,
        credentialsSecretRef: calendar.caldav.credentialsSecretRef,
      });
    } else {
      if (href && calendar.caldavUrl) throw new EventFormError('remote');
      for (const r of records) await deps.events.deleteItem(calendar.id, r.id);
    }
  };

  const mailInvitation = async (
    method: 'REQUEST' | 'CANCEL',
    kind: 'request' | 'update' | 'cancel',
    text: string,
    recipients: string[],
    event: CalendarEvent,
  ): Promise<boolean> => {
    const who = deps.identity();
    if (!who || recipients.length === 0) return true;
    try {
      const when = deps.formatWhen(toInstant(event.start).instant, event.allDay);
      const words = deps.invitationText(kind, event.summary, when);
      const token = `${Date.now().toString(36)}${Math.random().toString(36).slice(2)}`;
      const message = buildInvitation({
        from: who.email,
        to: recipients,
        icalendar: text,
        method,
        subject: words.subject,
        humanReadableText: words.body,
        messageId: `${token}@voldrane`,
        boundaryToken: token,
        now: now(),
      });
      await deps.sendRaw(who.accountId, message);
      return true;
    } catch {
      return false;
    }
  };

  const saveEvent = async (fields: Fields) => {
    const editor = model.editor;
    if (!editor || model.working) return;
    const values = readEventForm(fields, editor.values);
    const keepValues = (error: string | null, notice: Notice | null = null) =>
      set({ editor: { ...editor, values, error }, notice, working: false });
    // An occurrence stays in its series' calendar.
    if (editor.scope === 'occurrence' && editing) values.calendarId = editing.calendarId;
    const calendar = calendarOf(values.calendarId);
    const blocked = !calendar ? 'readOnly' : calendar.blocked;
    if (blocked) return keepValues(blocked);
    if (values.url.trim() !== '' && normaliseUrl(values.url).status !== 'ok')
      return keepValues('urlInvalid');
    set({ working: true });
    const now0 = now();
    try {
      const me = deps.identity();
      const organizerMe: Participant | null = me
        ? { email: plainAddress(me.email) ?? me.email, name: me.name ?? null, partstat: null }
        : null;
      const previous = editor.mode === 'edit' ? editing : null;
      const organiser = organizerMe !== null && organisedByMe(previous);
      const attendees = organiser
        ? readAttendees(values.attendees, organizerMe.email, previous?.attendees ?? [])
        : null;
      let text: string;
      let saved: CalendarEvent;
      let href: string | null = null;
      let etag: string | null = null;
      let oldCalendar: CalendarEntry | null = null;
      let oldRecords: CalendarEvent[] = [];
      if (!previous) {
        saved = createEvent(
          fieldsFromForm(values, newUid('event'), organizerMe, attendees ?? []),
          now0,
        );
        text = saved.icalendar;
      } else {
        const scope = editor.scope;
        const master = masterOf(previous);
        const target = scope === 'series' && master ? master : previous;
        const changes = changesFromForm(
          target,
          values,
          scope,
          attendees && organizerMe ? { organizer: organizerMe, list: attendees } : null,
        );
        saved = updateEvent(target, changes, now0);
        const series = seriesOf(previous);
        const overrides = series.filter((x) => x.recurrenceId !== null);
        if (scope === 'occurrence' && master) {
          text = seriesWithOverrides(master, [
            ...overrides.filter((o) => o.id !== saved.id),
            saved,
          ]);
        } else if (saved.recurrenceId === null) {
          // A master always travels with its overrides.
          text = seriesWithOverrides(saved, overrides);
        } else text = saved.icalendar;
        const stored = master ?? previous;
        href = stored.caldavHref;
        etag = stored.caldavEtag;
        if (previous.calendarId !== calendar!.id) {
          oldCalendar = calendarOf(previous.calendarId);
          oldRecords = series;
          href = null;
          etag = null;
        }
      }
      try {
        await write(calendar!, text, href, etag);
      } catch {
        return keepValues(null, { key: 'agenda.notice.eventFailed', tone: 'error' });
      }
      let notice: Notice = { key: 'agenda.notice.eventSaved', tone: 'ok' };
      if (oldCalendar && oldRecords.length) {
        try {
          await removeAll(oldCalendar, oldRecords);
        } catch {
          notice = { key: 'agenda.notice.eventMoveLeftCopy', tone: 'error' };
        }
      }
      // Invitations: everyone now invited gets the request; those removed a cancellation.
      if (attendees && organizerMe) {
        const before = previous?.attendees.map((a) => a.email) ?? [];
        const now1 = attendees.map((a) => a.email);
        const removed = before.filter((a) => !now1.includes(a));
        let sent = await mailInvitation(
          'REQUEST',
          before.length ? 'update' : 'request',
          text,
          now1,
          saved,
        );
        if (removed.length) {
          const cancelled = updateEvent(saved, { status: 'CANCELLED', keepSequence: true }, now0);
          sent =
            (await mailInvitation('CANCEL', 'cancel', cancelled.icalendar, removed, saved)) && sent;
        }
        if (!sent) notice = { key: 'agenda.notice.invitationFailed', tone: 'error' };
      }
      set({ editor: null, notice, working: false });
      editing = null;
      await reload();
    } catch (error) {
      if (error instanceof EventFormError) return keepValues(error.code);
      if (error instanceof InvalidCalendarEventError) return keepValues('invalid');
      return keepValues(null, { key: 'agenda.notice.eventFailed', tone: 'error' });
    }
  };

  const deleteEvent = async () => {
    const editor = model.editor;
    if (!editor || !editing || model.working) return;
    const calendar = calendarOf(editing.calendarId);
    if (!calendar || calendar.blocked)
      return set({ editor: { ...editor, error: calendar?.blocked ?? 'readOnly' } });
    set({ working: true });
    const now0 = now();
    const master = masterOf(editing);
    let notice: Notice = { key: 'agenda.notice.eventDeleted', tone: 'ok' };
    try {
      if (editor.scope === 'occurrence' && master && editor.occurrence) {
        const rid = editing.recurrenceId ?? recurrenceValue(master, editor.occurrence);
        if (!rid) throw new Error('occurrence');
        const cancelled = cancelOccurrence(master, rid, now0);
        const overrides = seriesOf(master).filter(
          (x) => x.recurrenceId && formatDateValue(x.recurrenceId) !== editor.occurrence,
        );
        const stored = seriesOf(master).find(
          (x) => x.recurrenceId && formatDateValue(x.recurrenceId) === editor.occurrence,
        );
        // The override leaves first: a server write refuses to drop records sharing its resource.
        if (stored) await deps.events.deleteItem(calendar.id, stored.id);
        try {
          await write(
            calendar,
            seriesWithOverrides(cancelled, overrides),
            master.caldavHref,
            master.caldavEtag,
          );
        } catch (error) {
          if (stored)
            await deps.events.saveItem(calendar.id, stored.icalendar).catch(() => undefined);
          throw error;
        }
        if (organisedByMe(master) && master.attendees.length) {
          const one = detachOccurrence(cancelled, rid);
          const gone = updateEvent(one, { status: 'CANCELLED', keepSequence: true }, now0);
          const ok = await mailInvitation(
            'CANCEL',
            'cancel',
            gone.icalendar,
            master.attendees.map((a) => a.email),
            gone,
          );
          if (!ok) notice = { key: 'agenda.notice.invitationFailed', tone: 'error' };
        }
      } else {
        const records = seriesOf(editing);
        const main = master ?? editing;
        await removeAll(calendar, records.length ? records : [editing]);
        if (organisedByMe(main) && main.attendees.length && identityEmail()) {
          const gone = updateEvent(main, { status: 'CANCELLED' }, now0);
          const ok = await mailInvitation(
            'CANCEL',
            'cancel',
            gone.icalendar,
            main.attendees.map((a) => a.email),
            gone,
          );
          if (!ok) notice = { key: 'agenda.notice.invitationFailed', tone: 'error' };
        }
      }
      editing = null;
      set({ editor: null, notice, working: false });
      await reload();
    } catch (error) {
      const code = error instanceof EventFormError ? error.code : null;
      set({
        editor: { ...editor, confirmDelete: false, error: code },
        notice: { key: 'agenda.notice.eventFailed', tone: 'error' },
        working: false,
      });
    }
  };

  const dropEvent = async (
    calendarId: string,
    eventId: string,
    occurrence: string,
    fromDay: string,
    day: string,
    copy: boolean,
  ) => {
    if (!isDay(fromDay) || !isDay(day) || fromDay === day) return;
    editEvent(calendarId, eventId, occurrence);
    const editor = model.editor;
    if (!editor) return;
    const values = shiftedValues(editor.values, daysBetween(fromDay, day));
    if (copy) {
      const calendar = writableCalendar();
      startEvent({
        ...values,
        calendarId: calendar?.id ?? values.calendarId,
        repeat: values.repeat === 'keep' ? 'none' : values.repeat,
        reminder: values.reminder === 'keep' ? 'none' : values.reminder,
      });
      return;
    }
    set({ editor: { ...editor, values } });
    await saveEvent(values as unknown as Fields);
  };

  // ---- availability ---------------------------------------------------------

  const availability = async (fields: Fields) => {
    const editor = model.editor;
    if (!editor) return;
    const values = readEventForm(fields, editor.values);
    const me = identityEmail();
    let attendees: Participant[];
    try {
      attendees = me ? readAttendees(values.attendees, me, []) : [];
    } catch {
      return set({ editor: { ...editor, values, error: 'attendeesInvalid' } });
    }
    let start: Date;
    let end: Date;
    try {
      const t = eventTimes(values);
      start = toInstant(t.start).instant;
      end = toInstant(t.end).instant;
    } catch {
      return set({ editor: { ...editor, values, error: 'dateInvalid' } });
    }
    const day = values.startDay;
    const dayStart = startOfDay(day).getTime();
    const dayEnd = startOfDay(addDays(day, 1)).getTime();
    const mine: Participation = {
      email: me ?? '',
      status: 'ok',
      busy: occurrencesIn(day, addDays(day, 1))
        .filter((o) => o.eventId !== editor.eventId && !o.allDay)
        .filter((o) => events.find((e) => e.id === o.eventId)?.transparency !== 'TRANSPARENT')
        .map((o) => ({ start: o.start.getTime(), end: o.end.getTime() })),
    };
    let others: Participation[] = attendees.map((a) => ({
      email: a.email,
      status: 'unknown',
      busy: [],
    }));
    let source: Availability['source'] = 'local';
    const account = model.accounts[0];
    if (account && deps.freeBusy && me && attendees.length) {
      try {
        others = await deps.freeBusy({
          serverUrl: account.serverUrl || account.calendarUrl,
          credentialsSecretRef: account.credentialsSecretRef,
          organizer: me,
          attendees: attendees.map((a) => a.email),
          from: dayStart,
          to: dayEnd,
        });
        source = 'server';
      } catch {
        source = 'local';
      }
    }
    const duration = Math.round((end.getTime() - start.getTime()) / 60_000);
    const slots = availabilitySlots([dayStart], model.workHours, duration, [mine, ...others]);
    set({ editor: { ...editor, values, availability: { source, slots } } });
  };

  const chooseSlot = (start: number, end: number) => {
    const editor = model.editor;
    if (!editor || !Number.isFinite(start) || !Number.isFinite(end)) return;
    const a = wallIn(editor.values.timeZone, new Date(start));
    const b = wallIn(editor.values.timeZone, new Date(end));
    const hm = (m: number) =>
      `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
    set({
      editor: {
        ...editor,
        availability: null,
        values: {
          ...editor.values,
          allDay: false,
          startDay: a.day,
          startTime: hm(a.minutes),
          endDay: b.day,
          endTime: hm(b.minutes),
        },
      },
    });
  };

  // ---- calendars ------------------------------------------------------------

  const collections = (): Collection[] =>
    model.calendars.map(({ id, displayName, color, caldavUrl, readOnly, visible }) => ({
      id,
      displayName,
      color,
      caldavUrl,
      readOnly,
      visible,
    }));

  const toggleCalendar = async (id: string) => {
    const c = collections().find((x) => x.id === id);
    if (!c) return;
    try {
      await deps.events.save({ ...c, visible: !c.visible });
      await reload();
    } catch {
      fail();
    }
  };

  const saveCalendar = async (fields: Fields) => {
    const editor = model.calendarEditor;
    if (!editor) return;
    const c = collections().find((x) => x.id === editor.id);
    if (!c) return set({ calendarEditor: null });
    const name = String(fields.name ?? '');
    const color = String(fields.color ?? '');
    const next = renamed(c, name, color);
    if (!next) return set({ calendarEditor: { ...editor, name, color, error: 'nameEmpty' } });
    try {
      await deps.events.save(next);
      set({ calendarEditor: null });
      await reload();
    } catch {
      set({
        calendarEditor: { ...editor, name, color },
        notice: { key: 'agenda.notice.error', tone: 'error' },
      });
    }
  };

  // ---- published calendars -------------------------------------------------------

  let exclusive = false;
  const exclusively = async (work: () => Promise<void>) => {
    if (exclusive) return;
    exclusive = true;
    set({ working: true });
    try {
      await work();
    } finally {
      exclusive = false;
      set({ working: false });
    }
  };

  const refreshSubscription = async (
    url: string,
    calendarId: string,
  ): Promise<IcsRefreshCounts> => {
    const counts = await deps.refreshIcs(url, calendarId);
    const c = (await deps.events.list()).find((x) => x.id === calendarId);
    if (c && (counts.displayName || counts.color)) {
      await deps.events.save({
        ...c,
        displayName: (counts.displayName ?? '').trim().slice(0, 120) || c.displayName,
        color: counts.color ?? c.color,
        readOnly: true,
      });
    }
    return counts;
  };

  const subscribe = (fields: Fields) =>
    exclusively(async () => {
      const typed = String(fields.url ?? '');
      let url: string;
      try {
        url = subscriptionUrl(typed);
      } catch (error) {
        set({
          ics:
            error instanceof InvalidIcsSubscriptionError
              ? { url: typed, error: error.message, errorKey: `agenda.ics.error.${error.problem}` }
              : { url: typed, error: errorText(error) },
        });
        return;
      }
      const known = model.subscriptions.find((s) => s.url === url);
      const calendarId = known?.calendarId ?? `${PREFIX}.ics.${Date.now().toString(36)}`;
      try {
        if (!known) {
          await deps.events.save({
            id: calendarId,
            displayName: new URL(url).hostname,
            color: null,
            caldavUrl: null,
            readOnly: true,
            visible: true,
          });
          await writeSettings({ subscriptions: [...model.subscriptions, { url, calendarId }] });
        }
        const counts = await refreshSubscription(url, calendarId);
        set({
          ics: null,
          notice: {
            key: 'agenda.notice.icsRefreshed',
            params: { ...counts, displayName: counts.displayName ?? '', color: counts.color ?? '' },
            tone: 'ok',
          },
        });
      } catch (error) {
        set({ ics: { url: typed, error: errorText(error) } });
      }
      await reload();
    });

  const refreshAll = (only?: string) =>
    exclusively(async () => {
      let failed = 0;
      const totals = { created: 0, updated: 0, deleted: 0, unchanged: 0 };
      for (const s of model.subscriptions) {
        if (only && s.calendarId !== only) continue;
        try {
          const c = await refreshSubscription(s.url, s.calendarId);
          totals.created += c.created;
          totals.updated += c.updated;
          totals.deleted += c.deleted;
          totals.unchanged += c.unchanged;
        } catch {
          failed++;
        }
      }
      set({
        notice: failed
          ? { key: 'agenda.notice.icsFailed', tone: 'error' }
          : { key: 'agenda.notice.icsRefreshed', params: totals, tone: 'ok' },
      });
      await reload();
    });

  const removeSubscription = (calendarId: string) =>
    exclusively(async () => {
      try {
        await deps.events.remove(calendarId);
        await writeSettings({
          subscriptions: model.subscriptions.filter((s) => s.calendarId !== calendarId),
        });
      } catch {
        fail();
      }
      await reload();
    });

  // ---- .ics files ------------------------------------------------------------

  const importFiles = () =>
    exclusively(async () => {
      const files = await deps.pickFiles().catch(() => null);
      // A file that could not be read: said, and the import stays usable.
      if (!files) return fail();
      if (files.length === 0) return;
      const calendar = writableCalendar();
      if (!calendar) return fail('agenda.notice.noWritableCalendar');
      let imported = 0;
      let skipped = 0;
      let readable = 0;
      const uids = new Set(events.filter((e) => e.calendarId === calendar.id).map((e) => e.uid));
      const all = await deps.events.items(calendar.id).catch(() => []);
      for (const e of all) uids.add(e.uid);
      for (const file of files) {
        if (file.data.byteLength > MAX_ICS_BYTES) {
          skipped++;
          continue;
        }
        let result;
        try {
          result = importCalendar(new TextDecoder().decode(file.data), {
            calendarId: calendar.id,
            existingUids: uids,
          });
        } catch {
          continue;
        }
        readable++;
        skipped += result.skipped;
        for (const r of result.resources) {
          try {
            await write(calendar, r.icalendar, null, null);
            uids.add(r.uid);
          } catch {
            skipped++;
          }
        }
        imported += result.imported;
      }
      set({
        notice:
          readable === 0
            ? { key: 'agenda.notice.notCalendar', tone: 'error' }
            : { key: 'agenda.notice.imported', params: { imported, skipped }, tone: 'ok' },
      });
      await reload();
    });

  const exportFile = async (calendarId: string) => {
    const c = calendarOf(calendarId);
    if (!c) return;
    try {
      const all = await deps.events.items(c.id);
      const text = exportCalendar(all, { name: c.displayName });
      await deps.saveFile(
        `${exportName(c.displayName)}.ics`,
        'text/calendar',
        new TextEncoder().encode(text),
      );
    } catch {
      fail();
    }
  };

  // ---- CalDAV ------------------------------------------------------------------

  const caldavConnect = (fields: Fields) =>
    exclusively(async () => {
      const serverUrl = String(fields.serverUrl ?? '');
      const username = String(fields.username ?? '');
      const password = String(fields.password ?? '');
      const base = { stage: 'server' as const, serverUrl, username, found: [], ref: null };
      const checked = checkServerUrl(serverUrl);
      if ('error' in checked) return set({ caldav: { ...base, error: checked.error } });
      if (username.trim() === '' || password === '')
        return set({ caldav: { ...base, error: 'credentialsMissing' } });
      let ref: string | null = null;
      try {
        ref = await deps.secrets.set(credentialsSecret(username.trim(), password));
        const found = await deps.events.discover(checked.url, ref);
        set({
          caldav: {
            stage: 'choose',
            serverUrl: checked.url,
            username,
            error: null,
            ref,
            found: found.map((f) => ({
              url: f.url,
              displayName: (f.displayName ?? '').trim() || f.url,
              readOnly: f.readOnly === true,
            })),
          },
        });
      } catch (error) {
        // A connection that failed keeps no secret behind.
        if (ref) await deps.secrets.remove(ref).catch(() => undefined);
        set({
          caldav: { ...base, error: 'connectFailed', found: [] },
          notice: {
            key: 'agenda.notice.caldavFailed',
            params: { reason: errorText(error) },
            tone: 'error',
          },
        });
      }
    });

  const caldavChoose = (urls: string[]) =>
    exclusively(async () => {
      const state = model.caldav;
      if (!state || state.stage !== 'choose' || !state.ref) return;
      const chosen = state.found.filter((f) => urls.includes(f.url));
      if (chosen.length === 0) return;
      await addAccounts(state.serverUrl, state.ref, chosen);
      set({ caldav: null });
    });

  const addAccounts = async (
    serverUrl: string,
    ref: string,
    chosen: { url: string; displayName: string; readOnly: boolean }[],
  ) => {
    const accounts = [...model.accounts];
    for (const f of chosen) {
      if (accounts.some((a) => a.calendarUrl === f.url)) continue;
      const c = collectionFor(PREFIX, f);
      await deps.events.save(c);
      accounts.push({
        serverUrl,
        calendarUrl: f.url,
        calendarId: c.id,
        displayName: c.displayName,
        credentialsSecretRef: ref,
        lastSyncAt: null,
      });
    }
    await writeSettings({ caldav: accounts });
    await syncNow(undefined, false);
  };

  const syncNow = async (only: string | undefined, silent: boolean) => {
    if (model.accounts.length === 0) return;
    const { accounts, totals } = await syncAccounts(
      deps.events,
      model.accounts,
      collections(),
      now,
      only,
    );
    await writeSettings({ caldav: accounts });
    if (!silent || totals.failedAccounts || totals.failed) {
      set({
        notice:
          totals.failedAccounts || totals.failed
            ? { key: 'agenda.notice.sync', tone: 'error' }
            : {
                key: 'agenda.notice.synced',
                params: {
                  created: totals.createdLocally,
                  updated: totals.updatedLocally,
                  deleted: totals.deletedLocally,
                  pushed: totals.pushedToServer,
                },
                tone: 'ok',
              },
      });
    }
    await reload();
  };

  const caldavForget = (calendarUrl: string) =>
    exclusively(async () => {
      const gone = model.accounts.find((a) => a.calendarUrl === calendarUrl);
      if (!gone) return;
      const accounts = await forgetAccount(
        deps.secrets,
        model.accounts,
        calendarUrl,
        (await deps.sharedSecretRefs?.()) ?? [],
      );
      await writeSettings({ caldav: accounts });
      await deps.events.remove(gone.calendarId).catch(() => undefined);
      await reload();
    });

  /** Connects a server with credentials already kept (a mail account's, say). */
  const connectServer = async (
    serverUrl: string,
    credentialsSecretRef: string,
  ): Promise<'none' | 'already' | 'connected' | 'failed'> => {
    const checked = checkServerUrl(serverUrl);
    if ('error' in checked) return 'failed';
    if (model.accounts.some((a) => a.serverUrl === checked.url)) return 'already';
    try {
      const found = await deps.events.discover(checked.url, credentialsSecretRef);
      if (found.length === 0) return 'none';
      await addAccounts(
        checked.url,
        credentialsSecretRef,
        found.map((f) => ({
          url: f.url,
          displayName: (f.displayName ?? '').trim() || f.url,
          readOnly: f.readOnly === true,
        })),
      );
      return 'connected';
    } catch {
      return 'failed';
    }
  };

  // ---- invitations from mail ---------------------------------------------------------

  const saveInvitation = async (icalendar: string): Promise<boolean> => {
    const calendar = writableCalendar();
    if (!calendar) {
      fail('agenda.notice.noWritableCalendar');
      return false;
    }
    try {
      await write(calendar, icalendar, null, null);
      set({ notice: { key: 'agenda.notice.invitationSaved', tone: 'ok' } });
      await reload();
      return true;
    } catch {
      fail('agenda.notice.eventFailed');
      return false;
    }
  };

  type Outcome =
    | 'applied'
    | 'not-a-reply'
    | 'sender-mismatch'
    | 'no-response'
    | 'already-applied'
    | 'unknown-event';
  const applyInvitationReply = async (
    invitationText: string,
    senderEmail: string,
  ): Promise<Outcome> => {
    const invitation = readInvitation(invitationText);
    if (!invitation || invitation.method !== 'REPLY') return 'not-a-reply';
    const writable = model.calendars.filter((c) => c.writable);
    const all = (await Promise.all(writable.map((c) => deps.events.items(c.id)))).flat();
    const same = all.filter((e) => e.uid === invitation.uid);
    const calendarId = same[0]?.calendarId;
    const outcome = mergeReply({
      invitation,
      senderEmail,
      // The sender address is all a reply carries here; it only changes that attendee's answer.
      senderVerdict: null,
      events: same,
      now: now(),
    });
    if (!outcome.applied) {
      const r = outcome.reason;
      if (
        r === 'not-a-reply' ||
        r === 'sender-mismatch' ||
        r === 'no-response' ||
        r === 'already-applied'
      )
        return r;
      return r === 'unknown-attendee' || r === 'unverified-sender'
        ? 'sender-mismatch'
        : 'unknown-event';
    }
    const calendar = calendarOf(calendarId!);
    if (!calendar) return 'unknown-event';
    const master = outcome.master ?? (outcome.event.recurrenceId ? null : outcome.event);
    const main = master === outcome.event ? outcome.event : (master ?? outcome.event);
    const overrides = same.filter((x) => x.recurrenceId !== null && x.id !== outcome.event.id);
    const text =
      main === outcome.event
        ? seriesWithOverrides(outcome.event, overrides)
        : seriesWithOverrides(main, [...overrides, outcome.event]);
    try {
      await write(calendar, text, main.caldavHref, main.caldavEtag);
    } catch {
      return 'unknown-event';
    }
    await reload();
    return 'applied';
  };

  // ---- periods -----------------------------------------------------------------

  const go = (patch: Partial<AgendaModel>) => {
    model = { ...model, ...patch };
    recompute();
  };

  const refreshToday = () => {
    const today = dayOf(now());
    if (today !== model.today) go({ today });
    else recompute();
  };

  const backgroundSync = async () => {
    if (exclusive) return;
    exclusive = true;
    try {
      // An open editor is not redrawn with the sync's answer: the model keeps it as it is.
      await syncNow(undefined, true);
    } catch {
      // A silent sync says nothing; the next one tries again.
    } finally {
      exclusive = false;
    }
  };

  const print = () => {
    if (deps.printDocument) deps.print(deps.printDocument(model));
  };

  const openUrl = async (url: string | null) => {
    if (!url) return;
    const check = normaliseUrl(url);
    if (check.status !== 'ok' || !/^https?:/i.test(check.url)) return;
    await deps.openLink(check.url).catch(() => undefined);
  };

  // ---- actions -----------------------------------------------------------------

  type Data = (name: string) => string | null;
  const actions: Record<string, (data: Data) => void | Promise<unknown>> = {
    'agenda.view': (d) => {
      const view = d('data-view');
      if (isView(view)) go({ view });
    },
    'agenda.previous': () => go({ anchor: shiftAnchor(model.view, model.anchor, -1) }),
    'agenda.next': () => go({ anchor: shiftAnchor(model.view, model.anchor, 1) }),
    'agenda.today': () => go({ anchor: dayOf(now()), miniMonth: dayOf(now()) }),
    'agenda.openPeriod': (d) => {
      const view = d('data-view');
      const day = d('data-day');
      if (isDay(day) && (view === 'day' || view === 'week' || view === 'month'))
        go({ view, anchor: day, miniMonth: day });
    },
    'agenda.miniMonth.shift': (d) =>
      go({ miniMonth: addMonths(model.miniMonth, Number(d('data-step')) < 0 ? -1 : 1) }),
    'agenda.miniMonth.day': (d) => {
      const day = d('data-day');
      if (isDay(day)) go({ anchor: day });
    },
    'agenda.print': print,
    'agenda.search.clear': () => set({ search: null }),
    'agenda.search.open': (d) => {
      const day = d('data-day');
      if (isDay(day)) go({ view: 'day', anchor: day, search: null });
      const id = d('data-event-id');
      const cal = d('data-calendar-id');
      if (id && cal) editEvent(cal, id, d('data-occurrence') ?? '');
    },
    'agenda.toggleCalendar': (d) => toggleCalendar(d('data-calendar-id') ?? ''),
    'agenda.toggleWorkDay': (d) => {
      const day = Number(d('data-day-of-week'));
      if (!Number.isInteger(day) || day < 0 || day > 6) return;
      const next = model.workDays.includes(day)
        ? model.workDays.filter((x) => x !== day)
        : [...model.workDays, day].sort();
      return writeSettings({ workDays: next });
    },
    'agenda.toggleBirthdays': async () => {
      await writeSettings({ showBirthdays: !model.showBirthdays });
      await readContacts();
      recompute();
    },
    'agenda.newEvent': (d) => {
      const day = d('data-day');
      const time = readTime(d('data-time'));
      const calendar = writableCalendar();
      if (!calendar || model.working) return;
      const slot = time === null ? null : slotTimes(time);
      startEvent(
        newEventValues(isDay(day) ? day : model.anchor, {
          calendarId: calendar.id,
          timeZone: zone(),
          time: slot?.start ?? null,
          end: slot?.end ?? null,
        }),
      );
    },
    'agenda.editEvent': (d) =>
      editEvent(d('data-calendar-id') ?? '', d('data-event-id') ?? '', d('data-occurrence') ?? ''),
    'agenda.dropEvent': (d) =>
      dropEvent(
        d('data-calendar-id') ?? '',
        d('data-event-id') ?? '',
        d('data-occurrence') ?? '',
        d('data-from-day') ?? '',
        d('data-day') ?? '',
        d('data-copy') === 'true',
      ),
    'agenda.scope': (d) => {
      const scope = d('data-scope');
      if (scope === 'occurrence' || scope === 'series') setScope(scope);
    },
    'agenda.duplicateEvent': () => {
      const editor = model.editor;
      if (!editor) return;
      const v = editor.values;
      startEvent({
        ...v,
        repeat: v.repeat === 'keep' ? 'none' : v.repeat,
        reminder: v.reminder === 'keep' ? 'none' : v.reminder,
      });
    },
    'agenda.openUrl': (d) => openUrl(d('data-url')),
    'agenda.openEventUrl': () => openUrl(model.editor?.values.url ?? null),
    'agenda.editCalendar': (d) => {
      const c = calendarOf(d('data-calendar-id') ?? '');
      if (c)
        set({
          calendarEditor: {
            id: c.id,
            name: c.displayName,
            color: c.color ?? '#a8823f',
            error: null,
          },
        });
    },
    'agenda.cancelCalendar': () => set({ calendarEditor: null }),
    'agenda.cancelEvent': () => {
      editing = null;
      set({ editor: null });
    },
    'agenda.toggleAllDay': () => {
      const e = model.editor;
      if (e) set({ editor: { ...e, values: { ...e.values, allDay: !e.values.allDay } } });
    },
    'agenda.chooseSlot': (d) => chooseSlot(Number(d('data-start')), Number(d('data-end'))),
    'agenda.deleteEvent': () => {
      const e = model.editor;
      if (e && e.mode === 'edit') set({ editor: { ...e, confirmDelete: true } });
    },
    'agenda.cancelDeleteEvent': () => {
      const e = model.editor;
      if (e) set({ editor: { ...e, confirmDelete: false } });
    },
    'agenda.confirmDeleteEvent': deleteEvent,
    'agenda.ics.subscribe': () =>
      set({ ics: { url: '', error: null }, editor: null, caldav: null }),
    'agenda.ics.cancel': () => set({ ics: null }),
    'agenda.ics.refresh': (d) => refreshAll(d('data-calendar-id') ?? undefined),
    'agenda.ics.remove': (d) => removeSubscription(d('data-calendar-id') ?? ''),
    'agenda.file.import': importFiles,
    'agenda.file.export': (d) => exportFile(d('data-calendar-id') ?? d('calendarId') ?? ''),
    'agenda.caldav.connect': () =>
      set({
        caldav: { stage: 'server', serverUrl: '', username: '', error: null, found: [], ref: null },
        editor: null,
        ics: null,
      }),
    'agenda.caldav.cancel': async () => {
      const state = model.caldav;
      // Credentials kept for a server the user then left are not kept.
      if (state?.ref && !model.accounts.some((a) => a.credentialsSecretRef === state.ref))
        await deps.secrets.remove(state.ref).catch(() => undefined);
      set({ caldav: null });
    },
    'agenda.caldav.choose': (d) => caldavChoose([d('data-caldav-url') ?? '']),
    'agenda.caldav.sync': (d) =>
      exclusively(() => syncNow(d('data-caldav-url') ?? undefined, false)),
    'agenda.caldav.forget': (d) => caldavForget(d('data-caldav-url') ?? ''),
    'agenda.notice.close': () => set({ notice: null }),
  };

  const forms: Record<string, (fields: Fields) => void | Promise<unknown>> = {
    agendaGoToDate: (f) => {
      const day = String(f.date ?? '');
      if (isDay(day)) go({ anchor: day, miniMonth: day });
    },
    agendaSearch: (f) => runSearch(String(f.query ?? '')),
    agendaDefaultCalendar: (f) =>
      writeSettings({ defaultCalendarId: String(f.calendarId ?? '') || null }),
    agendaWeekStart: (f) => writeSettings({ weekStart: readWeekStart(Number(f.weekStart)) }),
    agendaSecondaryTimeZone: (f) => {
      const tz = String(f.timeZone ?? '').trim();
      if (tz !== '') {
        try {
          new Intl.DateTimeFormat('en', { timeZone: tz });
        } catch {
          return set({ notice: { key: 'agenda.notice.timeZoneInvalid', tone: 'error' } });
        }
      }
      return writeSettings({ secondaryTimeZone: tz === '' ? null : tz });
    },
    agendaWorkHours: (f) => {
      const start = readTime(f.workStart);
      const end = readTime(f.workEnd) ?? (f.workEnd === '24:00' ? 1440 : null);
      if (start === null || end === null || end <= start)
        return set({ notice: { key: 'agenda.notice.workHoursInvalid', tone: 'error' } });
      return writeSettings({ workHours: { start, end } });
    },
    agendaCalendar: saveCalendar,
    agendaEvent: saveEvent,
    icsSubscription: subscribe,
    caldavServer: caldavConnect,
    caldavChoice: (f) => caldavChoose(Object.keys(f).filter((k) => f[k] === true || f[k] === 'on')),
    agendaAvailability: availability,
  };

  return {
    load,
    getModel: () => model,
    subscribe(listener: (m: AgendaModel) => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    refreshToday,
    backgroundSync,
    connectServer,
    startEvent,
    saveInvitation,
    applyInvitationReply,
    /** Every event loaded (visible calendars). */
    events: () => events,
    has: (action: string) => action in actions,
    run: async (action: string, data: Data) => {
      await actions[action]?.(data);
    },
    hasForm: (name: string) => name in forms,
    submit: async (name: string, fields: Fields) => {
      await forms[name]?.(fields);
    },
    /** Keeps what is typed in the event editor across redraws. */
    keepEventFields: (fields: Fields) => {
      const e = model.editor;
      if (e) model = { ...model, editor: { ...e, values: readEventForm(fields, e.values) } };
    },
    /** Plain operations the shell's menus and commands call. */
    openEvent: (calendarId: string, eventId: string, occurrence = '') =>
      editEvent(calendarId, eventId, occurrence),
    deleteEvent: async (calendarId: string, eventId: string, occurrence = '') => {
      editEvent(calendarId, eventId, occurrence);
      await deleteEvent();
    },
    print,
    minutesInto,
  };
}

export type AgendaController = ReturnType<typeof createAgendaController>;

/** A file name from a calendar's name: no accents, other characters "-", ≤60, lower case. */
export function exportName(name: string): string {
  const plain = name
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 60)
    .replace(/-+$/g, '');
  return plain === '' ? 'agenda' : plain;
}
