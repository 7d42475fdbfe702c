// The agenda controller's shared state: the model and the events loaded,
// reading the stores and settings into the model, the search, and the writes
// every part of the controller makes (settings, calendar objects, one
// exclusive task at a time).
import { expandAll } from '../calendar/icalendar.ts';
import type { CalendarEvent } from '@voldrane/contract/ical/records';
import { formatDateValue } from '@voldrane/contract/ical/values';
import { readAccounts, writeItem } from '../calendar/caldav-accounts.ts';
import { LOCAL_IDS, listWithLocal, type Collection } from '../calendar/collections.ts';
import { addDays, addMonths, dayOf, parts, startOfDay, utcDayOf } from '../calendar/days.ts';
import { systemTimeZone } from '../calendar/editor-choices.ts';
import { birthdaysBetween } from '../contacts/birthdays.ts';
import type {
  AgendaDeps,
  AgendaModel,
  Birthday,
  BirthdayContact,
  Blocked,
  CalendarEntry,
  Json,
  ShownOccurrence,
} from './agenda-model.ts';
import { EventFormError } from './event-form.ts';
import { readWeekStart, readWorkDays, readWorkHours, viewPeriod, type Period } from './periods.ts';
import { searchOccurrences } from './search.ts';

export function createAgendaState(deps: AgendaDeps) {
  const now = deps.now ?? (() => new Date());
  const zone = deps.timeZone ?? systemTimeZone;
  const today0 = dayOf(now());
  let settingsRecord: Json = {};
  const initial: AgendaModel = {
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
    for (const l of [...listeners]) l(state.model);
  };
  const set = (patch: Partial<AgendaModel>) => {
    state.model = { ...state.model, ...patch };
    emit();
  };
  let birthdayContacts: BirthdayContact[] = [];
  const readContacts = async () => {
    if (state.model.showBirthdays && deps.contacts)
      birthdayContacts = await deps.contacts().catch(() => birthdayContacts);
  };

  // ---- reading ----------------------------------------------------------

  const entries = (collections: Collection[]): CalendarEntry[] =>
    collections.map((c) => {
      const subscription =
        state.model.subscriptions.find((s) => s.calendarId === c.id)?.url ?? null;
      const caldav = state.model.accounts.find((a) => a.calendarId === c.id) ?? null;
      const blocked: Blocked | null =
        c.readOnly || subscription ? 'readOnly' : c.caldavUrl && !caldav ? 'remote' : null;
      return { ...c, writable: blocked === null, blocked, subscription, caldav };
    });

  const calendarOf = (id: string) => state.model.calendars.find((c) => c.id === id) ?? null;

  const writableCalendar = (): CalendarEntry | null => {
    const preferred = state.model.defaultCalendarId
      ? calendarOf(state.model.defaultCalendarId)
      : null;
    return preferred?.writable
      ? preferred
      : (state.model.calendars.find((c) => c.writable) ?? null);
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
    state.events = lists.flat();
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
      state.events.filter((e) => e.status !== 'CANCELLED'),
      windowOf(from, to),
    )
      .map(toShown)
      .filter((o) => o.lastDay >= from && o.firstDay < to);

  const birthdaysIn = (period: Period): Birthday[] => {
    if (!state.model.showBirthdays || birthdayContacts.length === 0) return [];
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
    const period = viewPeriod(
      state.model.view,
      state.model.anchor,
      state.model.weekStart,
      state.model.workDays,
    );
    const today = dayOf(now());
    const occurrences = occurrencesIn(period.from, period.to);
    const monthStart = `${state.model.miniMonth.slice(0, 7)}-01`;
    const grid = viewPeriod('month', monthStart, state.model.weekStart, state.model.workDays);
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
    if (state.model.search) runSearch(state.model.search.query);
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
    const found = searchOccurrences(occurrencesIn(from, to), state.events, q, now());
    set({ search: { query: q, results: found.results, total: found.total } });
  };

  // ---- writes -------------------------------------------------------------

  const write = (calendar: CalendarEntry, text: string, href: string | null, etag: string | null) =>
    writeItem(deps.events, calendar, text, href, etag);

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

  const collections = (): Collection[] =>
    state.model.calendars.map(({ id, displayName, color, caldavUrl, readOnly, visible }) => ({
      id,
      displayName,
      color,
      caldavUrl,
      readOnly,
      visible,
    }));

  /** One user task at a time (a subscription, an import, a CalDAV step), shown as working. */
  const exclusively = async (work: () => Promise<void>) => {
    if (state.exclusive) return;
    state.exclusive = true;
    set({ working: true });
    try {
      await work();
    } finally {
      state.exclusive = false;
      set({ working: false });
    }
  };

  /** Moves the shown period (view, anchor, today) and recomputes what it shows. */
  const go = (patch: Partial<AgendaModel>) => {
    state.model = { ...state.model, ...patch };
    recompute();
  };

  const state = {
    deps,
    now,
    zone,
    /** What the page draws; replaced, never changed in place. */
    model: initial,
    /** Every event of the visible calendars. */
    events: [] as CalendarEvent[],
    /** Set while a user task (subscription, import, CalDAV) or a silent sync runs. */
    exclusive: false,
    listeners,
    set,
    fail,
    readContacts,
    calendarOf,
    writableCalendar,
    occurrencesIn,
    recompute,
    load,
    reload,
    writeSettings,
    runSearch,
    write,
    removeAll,
    collections,
    exclusively,
    go,
  };
  return state;
}

export type AgendaState = ReturnType<typeof createAgendaState>;
