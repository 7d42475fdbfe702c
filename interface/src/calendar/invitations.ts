// Meeting invitations (iTIP, RFC 5546): reading a received invitation,
// answering it, sending REQUEST or CANCEL, and merging attendees' replies.
import { textToBase64 } from '@voldrane/contract/base64';
import { InvalidCalendarEventError, PRODID } from '@voldrane/contract/ical/builder';
import {
  escapeText,
  joinLines,
  parseContentLine,
  parseICalendar,
  prop,
  param,
  props,
  textValue,
  unfoldLines,
  type Component,
} from '@voldrane/contract/ical/content';
import {
  plainAddress,
  readEvent,
  type CalendarEvent,
  type Participant,
} from '@voldrane/contract/ical/records';
import { parseDateTime, formatUtcStamp, type CalDateTime } from '@voldrane/contract/ical/values';
import { toInstant } from '@voldrane/contract/ical/zones';
import { detachOccurrence, setAttendeeStatus } from './events.ts';

export type InvitationResponse = 'ACCEPTED' | 'TENTATIVE' | 'DECLINED';
const RESPONSES: readonly string[] = ['ACCEPTED', 'TENTATIVE', 'DECLINED'];

export type Invitation = {
  method: string | null;
  uid: string;
  sequence: number;
  summary: string;
  location: string | null;
  start: CalDateTime | null;
  end: CalDateTime | null;
  recurring: boolean;
  status: CalendarEvent['status'];
  organizer: Participant | null;
  attendees: Participant[];
  recurrenceId: CalDateTime | null;
  replyContext: {
    organizerLine: string | null;
    recurrenceIdLine: string | null;
    timezones: Record<string, string[]>;
  };
};

/**
 * The sender-authentication verdict of the message that carried a reply: null
 * when nothing contradicts its From address, else the check that failed.
 */
export type SenderVerdict = { server: string; method: 'dmarc' | 'spf' } | null;

/** The item's own line of a property, as received (unfolded), or null. */
function ownLine(item: Component, name: string): string | null {
  let depth = 0;
  for (const line of item.rawLines) {
    const parsed = parseContentLine(line);
    if (!parsed) continue;
    if (parsed.name === 'BEGIN') depth++;
    else if (parsed.name === 'END') depth--;
    else if (depth === 1 && parsed.name === name) return line;
  }
  return null;
}

/** The invitation in a text/calendar part, or null when it holds no usable event. */
export function readInvitation(text: string): Invitation | null {
  const calendar = parseICalendar(text).find((c) => c.name === 'VCALENDAR');
  if (!calendar) return null;
  const events = calendar.components.filter((c) => c.name === 'VEVENT');
  const main = events.find((e) => !prop(e, 'RECURRENCE-ID')) ?? events[0];
  if (!main) return null;
  const uid = textValue(main, 'UID');
  if (!uid) return null;
  // Reading through the event reader keeps one meaning for every field.
  const withStart = readEvent(calendar, main, { calendarId: '' });
  const startLine = prop(main, 'DTSTART');
  const recurrenceLine = prop(main, 'RECURRENCE-ID');
  const timezones: Record<string, string[]> = {};
  for (const tz of calendar.components) {
    const tzid = tz.name === 'VTIMEZONE' ? textValue(tz, 'TZID') : null;
    if (tzid && !(tzid in timezones)) timezones[tzid] = tz.rawLines;
  }
  const method = (prop(calendar, 'METHOD')?.value ?? '').trim().toUpperCase();
  const sequence = Number((prop(main, 'SEQUENCE')?.value ?? '').trim());
  const status = (prop(main, 'STATUS')?.value ?? '').trim().toUpperCase();
  return {
    method: method === '' ? null : method,
    uid,
    sequence: Number.isInteger(sequence) && sequence > 0 ? sequence : 0,
    summary: textValue(main, 'SUMMARY') ?? '',
    location: textValue(main, 'LOCATION'),
    start: withStart?.start ?? (startLine ? parseDateTime(startLine) : null),
    end: withStart?.end ?? null,
    recurring: props(main, 'RRULE').length > 0 || props(main, 'RDATE').length > 0,
    status: status === 'TENTATIVE' || status === 'CANCELLED' ? status : 'CONFIRMED',
    organizer: withStart?.organizer ?? organizerOf(main),
    // A reply need not repeat DTSTART; its answers are read from its own lines then.
    attendees: withStart?.attendees ?? attendeesOf(main),
    recurrenceId: recurrenceLine ? parseDateTime(recurrenceLine) : null,
    replyContext: {
      organizerLine: ownLine(main, 'ORGANIZER'),
      recurrenceIdLine: ownLine(main, 'RECURRENCE-ID'),
      timezones,
    },
  };
}

function attendeesOf(item: Component): Participant[] {
  return props(item, 'ATTENDEE').flatMap((line) => {
    const email = plainAddress(line.value);
    if (!email) return [];
    const partstat = param(line, 'PARTSTAT');
    return [{ email, name: param(line, 'CN'), partstat: partstat ? partstat.toUpperCase() : null }];
  });
}

function organizerOf(item: Component): Participant | null {
  const line = prop(item, 'ORGANIZER');
  const email = line ? plainAddress(line.value) : null;
  return email ? { email, name: null, partstat: null } : null;
}

/** The user's own answer recorded in the invitation, or null. */
export function myResponse(invitation: Invitation, address: string): string | null {
  const me = plainAddress(address);
  return invitation.attendees.find((a) => a.email === me)?.partstat ?? null;
}

const isAscii = (text: string) => /^[\x20-\x7e]*$/.test(text);

/** A REQUEST from an organiser other than the user, both with ASCII addresses. */
export function canRespond(invitation: Invitation, myAddress: string): boolean {
  const me = plainAddress(myAddress);
  const organizer = invitation.organizer?.email ?? null;
  return (
    invitation.method === 'REQUEST' &&
    organizer !== null &&
    me !== null &&
    organizer !== me &&
    isAscii(organizer) &&
    isAscii(me)
  );
}

const INVITATION_MESSAGES = {
  cannotRespond:
    'Cette invitation ne permet pas de réponse (méthode, organisateur absent ou invalide).',
  badSender: 'Adresse d’expéditeur invalide pour la réponse à l’invitation.',
  notAscii:
    ' n’est pas représentable en ASCII (adresse internationalisée, SMTPUTF8/RFC 6531 non pris en charge).',
  badOrganizer: 'Adresse d’organisateur invalide pour l’invitation.',
  noParticipant: 'Aucun participant valide : aucune invitation n’a été envoyée.',
  unreadable: 'L’objet iCalendar du rendez-vous est illisible : aucune invitation n’a été envoyée.',
} as const;

function requireAscii(what: string, value: string) {
  if (!isAscii(value)) throw new InvalidCalendarEventError(what + INVITATION_MESSAGES.notAscii);
}

/** RFC 2047 encoded word for a header text that is not plain ASCII. */
function headerText(text: string): string {
  const clean = text.replace(/[\r\n]+/g, ' ');
  return isAscii(clean) ? clean : `=?UTF-8?B?${textToBase64(clean)}?=`;
}

/** Base64 body lines of at most 76 characters. */
function base64Body(text: string): string[] {
  return textToBase64(text).match(/.{1,76}/g) ?? [''];
}

function mailbox(address: string, name: string | null | undefined): string {
  const display = (name ?? '').replace(/["\r\n\\]/g, '').trim();
  if (display === '') return address;
  return isAscii(display) ? `"${display}" <${address}>` : `${headerText(display)} <${address}>`;
}

/** A message identifier in angle brackets; nothing outside printable ASCII gets into a header. */
function angle(messageId: string): string {
  return `<${messageId.replace(/[^\x21-\x7e]/g, '').replace(/^<|>$/g, '')}>`;
}

/** RFC 5322 date in UTC, e.g. "Wed, 15 Jan 2025 08:30:00 +0000". */
function mailDate(now: Date): string {
  return now.toUTCString().replace('GMT', '+0000');
}

type MimeMessage = {
  from: string;
  to: string[];
  subject: string;
  messageId: string;
  inReplyTo?: string | null;
  now: Date;
  boundary: string;
  text: string;
  calendar: string;
  method: string;
};

function mimeMessage(m: MimeMessage): string {
  const boundary = `=_${m.boundary.replace(/[^A-Za-z0-9'()+_,./:=?-]/g, '')}`;
  const lines = [
    `From: ${m.from}`,
    `To: ${m.to.join(', ')}`,
    `Subject: ${headerText(m.subject)}`,
    `Date: ${mailDate(m.now)}`,
    `Message-ID: ${angle(m.messageId)}`,
  ];
  if (m.inReplyTo) lines.push(`In-Reply-To: ${angle(m.inReplyTo)}`);
  lines.push(
    'MIME-Version: 1.0',
    `Content-Type: multipart/alternative; boundary="${boundary}"`,
    '',
    `--${boundary}`,
    'Content-Type: text/plain; charset=utf-8',
    'Content-Transfer-Encoding: base64',
    '',
    ...base64Body(m.text),
    `--${boundary}`,
    `Content-Type: text/calendar; charset=utf-8; method=${m.method}`,
    'Content-Transfer-Encoding: base64',
    '',
    ...base64Body(m.calendar),
    `--${boundary}--`,
    '',
  );
  return lines.join('\r\n');
}

export type InvitationReplyRequest = {
  invitation: Invitation;
  from: string;
  fromName?: string | null;
  response: InvitationResponse;
  subject: string;
  humanReadableText: string;
  messageId: string;
  boundaryToken: string;
  inReplyTo?: string | null;
  now: Date;
};

export type OutgoingMessage = { to: string[]; messageId: string; raw: string };

/** The REPLY message answering an invitation for the user. */
export function buildInvitationReply(r: InvitationReplyRequest): OutgoingMessage {
  const inv = r.invitation;
  const organizer = inv.organizer?.email ?? null;
  if (inv.method !== 'REQUEST' || organizer === null) {
    throw new InvalidCalendarEventError(INVITATION_MESSAGES.cannotRespond);
  }
  const from = plainAddress(r.from);
  if (!from) throw new InvalidCalendarEventError(INVITATION_MESSAGES.badSender);
  requireAscii('L’adresse d’expéditeur', from);
  requireAscii('L’adresse de l’organisateur', organizer);
  requireAscii('L’identifiant de message', r.messageId);
  if (!canRespond(inv, from))
    throw new InvalidCalendarEventError(INVITATION_MESSAGES.cannotRespond);
  const lines = [
    'BEGIN:VCALENDAR',
    `PRODID:${PRODID}`,
    'VERSION:2.0',
    'CALSCALE:GREGORIAN',
    'METHOD:REPLY',
  ];
  const recurrenceTzid = inv.recurrenceId?.tzid ?? null;
  const zone = recurrenceTzid ? inv.replyContext.timezones[recurrenceTzid] : undefined;
  if (zone) lines.push(...zone);
  lines.push('BEGIN:VEVENT', `UID:${escapeText(inv.uid)}`);
  if (inv.sequence > 0) lines.push(`SEQUENCE:${inv.sequence}`);
  lines.push(`DTSTAMP:${formatUtcStamp(r.now)}`);
  if (inv.replyContext.recurrenceIdLine) lines.push(inv.replyContext.recurrenceIdLine);
  lines.push(inv.replyContext.organizerLine ?? `ORGANIZER:mailto:${organizer}`);
  const name = (r.fromName ?? '').replace(/["\r\n]/g, '').trim();
  lines.push(`ATTENDEE;PARTSTAT=${r.response}${name === '' ? '' : `;CN="${name}"`}:mailto:${from}`);
  lines.push(`SUMMARY:${escapeText(inv.summary)}`);
  lines.push('END:VEVENT', 'END:VCALENDAR');
  return {
    to: [organizer],
    messageId: angle(r.messageId),
    raw: mimeMessage({
      from: mailbox(from, r.fromName),
      to: [organizer],
      subject: r.subject,
      messageId: r.messageId,
      inReplyTo: r.inReplyTo ?? null,
      now: r.now,
      boundary: r.boundaryToken,
      text: r.humanReadableText,
      calendar: joinLines(lines),
      method: 'REPLY',
    }),
  };
}

export type InvitationRequest = {
  from: string;
  to: readonly string[];
  icalendar: string;
  method: 'REQUEST' | 'CANCEL';
  subject: string;
  humanReadableText: string;
  messageId: string;
  boundaryToken: string;
  now: Date;
};

/** The REQUEST or CANCEL message the organiser sends to the participants. */
export function buildInvitation(r: InvitationRequest): OutgoingMessage {
  const organizer = plainAddress(r.from);
  if (!organizer || !isAscii(organizer)) {
    throw new InvalidCalendarEventError(INVITATION_MESSAGES.badOrganizer);
  }
  requireAscii('L’identifiant de message', r.messageId);
  const participants: string[] = [];
  for (const address of r.to) {
    const a = plainAddress(address);
    if (a && isAscii(a) && a !== organizer && !participants.includes(a)) participants.push(a);
  }
  if (participants.length === 0)
    throw new InvalidCalendarEventError(INVITATION_MESSAGES.noParticipant);
  const lines = unfoldLines(r.icalendar).filter((l) => parseContentLine(l)?.name !== 'METHOD');
  const begin = lines.findIndex((l) => /^BEGIN:VCALENDAR\s*$/i.test(l));
  if (begin < 0) throw new InvalidCalendarEventError(INVITATION_MESSAGES.unreadable);
  lines.splice(begin + 1, 0, `METHOD:${r.method}`);
  while (lines.length > 0 && (lines[lines.length - 1] as string).trim() === '') lines.pop();
  return {
    to: participants,
    messageId: angle(r.messageId),
    raw: mimeMessage({
      from: organizer,
      to: participants,
      subject: r.subject,
      messageId: r.messageId,
      now: r.now,
      boundary: r.boundaryToken,
      text: r.humanReadableText,
      calendar: joinLines(lines),
      method: r.method,
    }),
  };
}

export type ReplyOutcome =
  | {
      applied: false;
      reason:
        | 'not-a-reply'
        | 'unverified-sender'
        | 'sender-mismatch'
        | 'no-response'
        | 'unknown-event'
        | 'outdated'
        | 'unknown-attendee'
        | 'already-applied';
    }
  | {
      applied: true;
      event: CalendarEvent;
      attendee: Participant;
      response: InvitationResponse;
      // The series the answered occurrence belongs to, when it is one.
      master: CalendarEvent | null;
    };

export type ReplyMerge = {
  invitation: Invitation;
  senderEmail: string;
  // What authentication said of the reply's From address (see SenderVerdict).
  senderVerdict: SenderVerdict;
  events: readonly CalendarEvent[];
  now: Date;
};

const instantOf = (v: CalDateTime) => toInstant(v).instant.getTime();

/**
 * Records an attendee's answer on the stored event. A reply whose From address
 * authentication contradicts is refused: anyone could otherwise change another
 * participant's answer by writing their address in From.
 */
export function applyInvitationReply(m: ReplyMerge): ReplyOutcome {
  const inv = m.invitation;
  if (inv.method !== 'REPLY') return { applied: false, reason: 'not-a-reply' };
  if (m.senderVerdict !== null) return { applied: false, reason: 'unverified-sender' };
  const sender = plainAddress(m.senderEmail);
  const answer = inv.attendees.find((a) => a.email === sender);
  if (!sender || !answer) return { applied: false, reason: 'sender-mismatch' };
  const response = answer.partstat ?? '';
  if (!RESPONSES.includes(response)) return { applied: false, reason: 'no-response' };
  const same = m.events.filter((e) => e.uid === inv.uid);
  const master = same.find((e) => e.recurrenceId === null) ?? null;
  let target: CalendarEvent | null;
  if (inv.recurrenceId) {
    const rid = instantOf(inv.recurrenceId);
    target = same.find((e) => e.recurrenceId && instantOf(e.recurrenceId) === rid) ?? null;
    if (!target && master && (master.rrule || master.rdates.length > 0)) {
      target = detachOccurrence(master, inv.recurrenceId);
    }
  } else target = master;
  if (!target) return { applied: false, reason: 'unknown-event' };
  if (inv.sequence < target.sequence) return { applied: false, reason: 'outdated' };
  const stored = target.attendees.find((a) => a.email === sender);
  if (!stored) return { applied: false, reason: 'unknown-attendee' };
  if (stored.partstat === response) return { applied: false, reason: 'already-applied' };
  const attendee: Participant = {
    email: sender,
    name: stored.name ?? answer.name,
    partstat: response,
  };
  const event = setAttendeeStatus(target, attendee, m.now);
  return {
    applied: true,
    event,
    attendee,
    response: response as InvitationResponse,
    master: target.recurrenceId || inv.recurrenceId ? master : null,
  };
}
