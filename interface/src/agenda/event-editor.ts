// The agenda's event editor: a new event or one opened from the grid (a
// single event, one occurrence or its series), saving with the invitations
// it sends, deleting, drags to another day, and the attendees' availability.
import {
  cancelOccurrence,
  createEvent,
  detachOccurrence,
  seriesWithOverrides,
  updateEvent,
  InvalidCalendarEventError,
  buildInvitation,
} from '../calendar/icalendar.ts';
import type { CalendarEvent, Participant } from '@voldrane/contract/ical/records';
import { normaliseUrl, plainAddress } from '@voldrane/contract/ical/records';
import { formatDateValue } from '@voldrane/contract/ical/values';
import { toInstant } from '@voldrane/contract/ical/zones';
import { addDays, daysBetween, isDay, startOfDay } from '../calendar/days.ts';
import { newUid } from '../calendar/editor-choices.ts';
import type { Notice } from '../calendar/panel-notice.ts';
import type { Availability, CalendarEntry, EventEditor, Fields } from './agenda-model.ts';
import type { AgendaState } from './agenda-state.ts';
import { availabilitySlots, type Participation } from './availability.ts';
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
  wallIn,
  type EventFormValues,
} from './event-form.ts';

export function createEventEditor(state: AgendaState) {
  const {
    deps,
    now,
    zone,
    set,
    calendarOf,
    writableCalendar,
    occurrencesIn,
    reload,
    write,
    removeAll,
  } = state;

  const byId = (calendarId: string, id: string) =>
    state.events.find((e) => e.calendarId === calendarId && e.id === id) ?? null;
  const seriesOf = (e: CalendarEvent) =>
    state.events.filter((x) => x.calendarId === e.calendarId && x.uid === e.uid);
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
    const day = values.startDay && isDay(values.startDay) ? values.startDay : state.model.anchor;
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
    const editor = state.model.editor;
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
    const editor = state.model.editor;
    if (!editor || state.model.working) return;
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
    const editor = state.model.editor;
    if (!editor || !editing || state.model.working) return;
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
    const editor = state.model.editor;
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
    const editor = state.model.editor;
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
        .filter((o) => state.events.find((e) => e.id === o.eventId)?.transparency !== 'TRANSPARENT')
        .map((o) => ({ start: o.start.getTime(), end: o.end.getTime() })),
    };
    let others: Participation[] = attendees.map((a) => ({
      email: a.email,
      status: 'unknown',
      busy: [],
    }));
    let source: Availability['source'] = 'local';
    const account = state.model.accounts[0];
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
    const slots = availabilitySlots([dayStart], state.model.workHours, duration, [mine, ...others]);
    set({ editor: { ...editor, values, availability: { source, slots } } });
  };

  const chooseSlot = (start: number, end: number) => {
    const editor = state.model.editor;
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

  /** Closes the editor without saving. */
  const cancelEvent = () => {
    editing = null;
    set({ editor: null });
  };

  return {
    startEvent,
    editEvent,
    setScope,
    saveEvent,
    deleteEvent,
    cancelEvent,
    dropEvent,
    availability,
    chooseSlot,
  };
}
