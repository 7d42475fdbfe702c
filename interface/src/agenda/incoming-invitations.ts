// Invitations and replies that arrive by mail: an invitation kept in the
// default calendar, an attendee's answer merged into the event it answers.
import {
  readInvitation,
  seriesWithOverrides,
  applyInvitationReply as mergeReply,
} from '../calendar/icalendar.ts';
import type { AgendaState } from './agenda-state.ts';

export function createIncomingInvitations(state: AgendaState) {
  const { deps, now, set, fail, calendarOf, writableCalendar, reload, write } = state;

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
    const writable = state.model.calendars.filter((c) => c.writable);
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

  return { saveInvitation, applyInvitationReply };
}
