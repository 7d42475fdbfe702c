// The agenda panel's controller: the period each view shows and the tables
// that route clicks and forms to its parts: the shared state
// (agenda-state.ts), the event editor (event-editor.ts), where calendars come
// from (calendar-sources.ts) and invitations that arrive by mail
// (incoming-invitations.ts). The page draws its model; clicks and forms reach
// `run`/`submit`.
import { normaliseUrl } from '@voldrane/contract/ical/records';
import { addMonths, dayOf, isDay, minutesInto, readTime } from '../calendar/days.ts';
import type { AgendaDeps, AgendaModel, Fields } from './agenda-model.ts';
import { createAgendaState } from './agenda-state.ts';
import { createCalendarSources } from './calendar-sources.ts';
import { createEventEditor } from './event-editor.ts';
import { followStart, newEventValues, readEventForm, slotTimes } from './event-form.ts';
import { createIncomingInvitations } from './incoming-invitations.ts';
import { isView, readWeekStart, shiftAnchor } from './periods.ts';

export function createAgendaController(deps: AgendaDeps) {
  const state = createAgendaState(deps);
  const { load, now, zone, set, go, recompute, readContacts, writeSettings, runSearch } = state;
  const { writableCalendar, calendarOf, exclusively } = state;
  const eventEditor = createEventEditor(state);
  const sources = createCalendarSources(state);
  const invitations = createIncomingInvitations(state);

  const refreshToday = () => {
    const today = dayOf(now());
    if (today !== state.model.today) go({ today });
    else recompute();
  };

  const print = () => {
    if (deps.printDocument) deps.print(deps.printDocument(state.model));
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
    'agenda.previous': () => go({ anchor: shiftAnchor(state.model.view, state.model.anchor, -1) }),
    'agenda.next': () => go({ anchor: shiftAnchor(state.model.view, state.model.anchor, 1) }),
    'agenda.today': () => go({ anchor: dayOf(now()), miniMonth: dayOf(now()) }),
    'agenda.openPeriod': (d) => {
      const view = d('data-view');
      const day = d('data-day');
      if (isDay(day) && (view === 'day' || view === 'week' || view === 'month'))
        go({ view, anchor: day, miniMonth: day });
    },
    'agenda.miniMonth.shift': (d) =>
      go({ miniMonth: addMonths(state.model.miniMonth, Number(d('data-step')) < 0 ? -1 : 1) }),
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
      if (id && cal) eventEditor.editEvent(cal, id, d('data-occurrence') ?? '');
    },
    'agenda.toggleCalendar': (d) => sources.toggleCalendar(d('data-calendar-id') ?? ''),
    'agenda.toggleWorkDay': (d) => {
      const day = Number(d('data-day-of-week'));
      if (!Number.isInteger(day) || day < 0 || day > 6) return;
      const next = state.model.workDays.includes(day)
        ? state.model.workDays.filter((x) => x !== day)
        : [...state.model.workDays, day].sort();
      return writeSettings({ workDays: next });
    },
    'agenda.toggleBirthdays': async () => {
      await writeSettings({ showBirthdays: !state.model.showBirthdays });
      await readContacts();
      recompute();
    },
    'agenda.newEvent': (d) => {
      const day = d('data-day');
      const time = readTime(d('data-time'));
      const calendar = writableCalendar();
      if (!calendar || state.model.working) return;
      const slot = time === null ? null : slotTimes(time);
      eventEditor.startEvent(
        newEventValues(isDay(day) ? day : state.model.anchor, {
          calendarId: calendar.id,
          timeZone: zone(),
          time: slot?.start ?? null,
          end: slot?.end ?? null,
        }),
      );
    },
    'agenda.editEvent': (d) =>
      eventEditor.editEvent(
        d('data-calendar-id') ?? '',
        d('data-event-id') ?? '',
        d('data-occurrence') ?? '',
      ),
    'agenda.dropEvent': (d) =>
      eventEditor.dropEvent(
        d('data-calendar-id') ?? '',
        d('data-event-id') ?? '',
        d('data-occurrence') ?? '',
        d('data-from-day') ?? '',
        d('data-day') ?? '',
        d('data-copy') === 'true',
      ),
    'agenda.scope': (d) => {
      const scope = d('data-scope');
      if (scope === 'occurrence' || scope === 'series') eventEditor.setScope(scope);
    },
    'agenda.duplicateEvent': () => {
      const editor = state.model.editor;
      if (!editor) return;
      const v = editor.values;
      eventEditor.startEvent({
        ...v,
        repeat: v.repeat === 'keep' ? 'none' : v.repeat,
        reminder: v.reminder === 'keep' ? 'none' : v.reminder,
      });
    },
    'agenda.openUrl': (d) => openUrl(d('data-url')),
    'agenda.openEventUrl': () => openUrl(state.model.editor?.values.url ?? null),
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
    'agenda.cancelEvent': eventEditor.cancelEvent,
    'agenda.toggleAllDay': () => {
      const e = state.model.editor;
      if (e) set({ editor: { ...e, values: { ...e.values, allDay: !e.values.allDay } } });
    },
    'agenda.chooseSlot': (d) =>
      eventEditor.chooseSlot(Number(d('data-start')), Number(d('data-end'))),
    'agenda.deleteEvent': () => {
      const e = state.model.editor;
      if (e && e.mode === 'edit') set({ editor: { ...e, confirmDelete: true } });
    },
    'agenda.cancelDeleteEvent': () => {
      const e = state.model.editor;
      if (e) set({ editor: { ...e, confirmDelete: false } });
    },
    'agenda.confirmDeleteEvent': eventEditor.deleteEvent,
    'agenda.ics.subscribe': () =>
      set({ ics: { url: '', error: null }, editor: null, caldav: null }),
    'agenda.ics.cancel': () => set({ ics: null }),
    'agenda.ics.refresh': (d) => sources.refreshAll(d('data-calendar-id') ?? undefined),
    'agenda.ics.remove': (d) => sources.removeSubscription(d('data-calendar-id') ?? ''),
    'agenda.file.import': sources.importFiles,
    'agenda.file.export': (d) => sources.exportFile(d('data-calendar-id') ?? d('calendarId') ?? ''),
    'agenda.caldav.connect': () =>
      set({
        caldav: { stage: 'server', serverUrl: '', username: '', error: null, found: [], ref: null },
        editor: null,
        ics: null,
      }),
    'agenda.caldav.cancel': async () => {
      const caldav = state.model.caldav;
      // Credentials kept for a server the user then left are not kept.
      if (caldav?.ref && !state.model.accounts.some((a) => a.credentialsSecretRef === caldav.ref))
        await deps.secrets.remove(caldav.ref).catch(() => undefined);
      set({ caldav: null });
    },
    'agenda.caldav.choose': (d) => sources.caldavChoose([d('data-caldav-url') ?? '']),
    'agenda.caldav.sync': (d) =>
      exclusively(() => sources.syncNow(d('data-caldav-url') ?? undefined, false)),
    'agenda.caldav.forget': (d) => sources.caldavForget(d('data-caldav-url') ?? ''),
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
    agendaCalendar: sources.saveCalendar,
    agendaEvent: eventEditor.saveEvent,
    icsSubscription: sources.subscribe,
    caldavServer: sources.caldavConnect,
    caldavChoice: (f) =>
      sources.caldavChoose(Object.keys(f).filter((k) => f[k] === true || f[k] === 'on')),
    agendaAvailability: eventEditor.availability,
  };

  return {
    load,
    getModel: () => state.model,
    subscribe(listener: (m: AgendaModel) => void) {
      state.listeners.add(listener);
      return () => state.listeners.delete(listener);
    },
    refreshToday,
    backgroundSync: sources.backgroundSync,
    connectServer: sources.connectServer,
    startEvent: eventEditor.startEvent,
    saveInvitation: invitations.saveInvitation,
    applyInvitationReply: invitations.applyInvitationReply,
    /** Every event loaded (visible calendars). */
    events: () => state.events,
    has: (action: string) => action in actions,
    run: async (action: string, data: Data) => {
      await actions[action]?.(data);
    },
    hasForm: (name: string) => name in forms,
    submit: async (name: string, fields: Fields) => {
      await forms[name]?.(fields);
    },
    /** Keeps what is typed in the event editor across redraws. */
    /** Keeps what the form holds; answers the end when it moved with a changed start. */
    keepEventFields: (fields: Fields): { endDay: string; endTime: string } | null => {
      const e = state.model.editor;
      if (!e) return null;
      const read = readEventForm(fields, e.values);
      const values = followStart(e.values, read);
      state.model = { ...state.model, editor: { ...e, values } };
      return values.endDay !== read.endDay || values.endTime !== read.endTime
        ? { endDay: values.endDay, endTime: values.endTime }
        : null;
    },
    /** Plain operations the shell's menus and commands call. */
    openEvent: (calendarId: string, eventId: string, occurrence = '') =>
      eventEditor.editEvent(calendarId, eventId, occurrence),
    deleteEvent: async (calendarId: string, eventId: string, occurrence = '') => {
      eventEditor.editEvent(calendarId, eventId, occurrence);
      await eventEditor.deleteEvent();
    },
    print,
    minutesInto,
  };
}

export type AgendaController = ReturnType<typeof createAgendaController>;
