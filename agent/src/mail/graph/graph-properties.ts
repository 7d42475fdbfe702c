// The MAPI properties Microsoft Graph exposes as single-value extended
// properties, and the reading of a Graph message into the item shape the
// Exchange mailbox adapter works with.
import type { ItemFlag, ItemMessage, ItemState } from '../exchange/item-client.ts';
import { readVerbStream } from '../voting.ts';
import { displayAddress } from '../addresses.ts';

const COMMON = '{00062008-0000-0000-C000-000000000046}';

export const PROP = {
  lastVerb: 'Integer 0x1081',
  verbIcon: 'Integer 0x1080',
  verbTime: 'SystemTime 0x1082',
  size: 'Integer 0x0E08',
  inReplyTo: 'String 0x1042',
  references: 'String 0x1039',
  receiptRequested: 'Boolean 0x0C06',
  reminderSet: `Boolean ${COMMON} Id 0x8503`,
  reminderTime: `SystemTime ${COMMON} Id 0x8502`,
  nextReminder: `SystemTime ${COMMON} Id 0x8560`,
  verbStream: `Binary ${COMMON} Id 0x8520`,
  votingAnswer: `String ${COMMON} Id 0x8524`,
} as const;

export const REMINDER_PROPS = [PROP.reminderSet, PROP.reminderTime, PROP.nextReminder];
export const MESSAGE_PROPS = Object.values(PROP).filter(
  (p) => p !== PROP.verbIcon && p !== PROP.verbTime,
);

export const MESSAGE_FIELDS = [
  'id',
  'internetMessageHeaders',
  'internetMessageId',
  'subject',
  'from',
  'sender',
  'toRecipients',
  'ccRecipients',
  'bccRecipients',
  'sentDateTime',
  'receivedDateTime',
  'isRead',
  'isDraft',
  'isReadReceiptRequested',
  'flag',
  'categories',
  'hasAttachments',
  'bodyPreview',
  'importance',
  'inferenceClassification',
].join(',');

/** The `$expand` that brings these extended properties along. */
export function expandProperties(ids: readonly string[]): string {
  const filter = ids.map((id) => `id eq '${id}'`).join(' or ');
  return `singleValueExtendedProperties($filter=${filter})`;
}

/** Property ids compare by type, tag and set, without case. */
const propertyKey = (id: string) => id.trim().replace(/\s+/g, ' ').toLowerCase();

export type GraphMessage = Record<string, unknown> & {
  singleValueExtendedProperties?: { id?: unknown; value?: unknown }[];
};

export function propertyOf(message: GraphMessage, id: string): string | null {
  const key = propertyKey(id);
  // A member of the wrong type (an object, a number) reads as no property.
  const listed = message.singleValueExtendedProperties;
  for (const p of Array.isArray(listed) ? listed : [])
    if (typeof p?.id === 'string' && propertyKey(p.id) === key && typeof p.value === 'string')
      return p.value;
  return null;
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');
const minute = (iso: string) => `${new Date(iso).toISOString().slice(0, 16)}Z`;
const validTime = (t: string | null): t is string => !!t && !Number.isNaN(Date.parse(t));

/** A Graph date-time with its zone ({dateTime, timeZone}) as its day. */
const dayOf = (v: unknown) => {
  const t = text((v as { dateTime?: unknown } | null)?.dateTime);
  return /^\d{4}-\d{2}-\d{2}/.test(t) ? t.slice(0, 10) : '';
};

/** The light state, only when read, draft, flag status and categories are all present. */
export function graphState(m: GraphMessage): ItemState | null {
  const flagValue = m.flag as Record<string, unknown> | null | undefined;
  const status = flagValue?.flagStatus;
  if (
    typeof m.isRead !== 'boolean' ||
    typeof m.isDraft !== 'boolean' ||
    (status !== 'notFlagged' && status !== 'flagged' && status !== 'complete') ||
    !Array.isArray(m.categories)
  )
    return null;
  const flag: ItemFlag = { status };
  if (status === 'flagged') {
    const due = dayOf(flagValue!.dueDateTime);
    const start = dayOf(flagValue!.startDateTime);
    if (due) {
      flag.due = due;
      if (start) flag.start = start;
    }
  }
  if (status === 'complete') {
    const done = dayOf(flagValue!.completedDateTime);
    if (done) flag.completed = done;
  }
  const state: ItemState = {
    read: m.isRead,
    draft: m.isDraft,
    flag,
    categories: m.categories.filter((c): c is string => typeof c === 'string' && c.trim() !== ''),
  };
  const verb = Number(propertyOf(m, PROP.lastVerb));
  if (verb === 102 || verb === 103) state.lastVerb = 'reply';
  if (verb === 104) state.lastVerb = 'forward';
  return state;
}

/** Fills the reminder of a flagged state from the reminder properties, as the adapter reads them. */
export function applyReminder(state: ItemState, m: GraphMessage): void {
  const set = propertyOf(m, PROP.reminderSet)?.toLowerCase() === 'true';
  const at = propertyOf(m, PROP.reminderTime);
  const next = propertyOf(m, PROP.nextReminder);
  if (state.flag.status === 'flagged' && set) {
    const times = [at, next].filter(validTime);
    if (times.length) {
      const later = times.reduce((a, b) => (Date.parse(a) >= Date.parse(b) ? a : b));
      state.flag.reminder = minute(later);
      if (validTime(at) && Date.parse(at) < Date.parse(later))
        state.flag.originalReminder = minute(at);
    }
  }
  state.reminderRead = state.flag.reminder !== undefined || !set;
}

export function recipientText(v: unknown): string {
  const e = (v as { emailAddress?: { name?: unknown; address?: unknown } } | null)?.emailAddress;
  const name = text(e?.name);
  const address = text(e?.address);
  return name && address && name !== address ? displayAddress(name, address) : address || name;
}

const recipients = (v: unknown) => (Array.isArray(v) ? v.map(recipientText).filter(Boolean) : []);

/** A message read with MESSAGE_FIELDS and MESSAGE_PROPS. */
export function graphMessage(m: GraphMessage): ItemMessage {
  const state = graphState(m) ?? {
    read: false,
    draft: false,
    flag: { status: 'notFlagged' as const },
    categories: [],
  };
  applyReminder(state, m);
  const headers = Array.isArray(m.internetMessageHeaders)
    ? (m.internetMessageHeaders as { name?: unknown; value?: unknown }[])
        .filter((h) => typeof h?.name === 'string' && h.name)
        .map((h) => `${text(h.name)}: ${text(h.value)}`)
        .join('\r\n')
    : '';
  const importance = text(m.importance).toLowerCase();
  const size = Number(propertyOf(m, PROP.size));
  const stream = propertyOf(m, PROP.verbStream);
  const focus = text(m.inferenceClassification);
  const out: ItemMessage = {
    ...state,
    id: text(m.id),
    subject: text(m.subject),
    from: recipientText(m.from ?? m.sender),
    to: recipients(m.toRecipients),
    cc: recipients(m.ccRecipients),
    bcc: recipients(m.bccRecipients),
    sentAt: text(m.sentDateTime) || null,
    receivedAt: text(m.receivedDateTime) || null,
    size: Number.isInteger(size) && size > 0 ? size : null,
    hasAttachments: m.hasAttachments === true,
    preview: text(m.bodyPreview) || null,
    importance:
      importance === 'high' || importance === 'low' || importance === 'normal' ? importance : null,
    headers: headers || null,
    messageId: text(m.internetMessageId) || null,
    inReplyTo: propertyOf(m, PROP.inReplyTo) || null,
    references: propertyOf(m, PROP.references)?.match(/<[^<>\s]+>/g) ?? [],
    voting: stream ? readVerbStream(Buffer.from(stream, 'base64')) : null,
    votingReply: propertyOf(m, PROP.votingAnswer) || null,
  };
  if (focus === 'focused' || focus === 'other') out.inferenceClassification = focus;
  return out;
}
