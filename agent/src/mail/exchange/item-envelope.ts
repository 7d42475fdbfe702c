import { BUILT_IN_TAGS, type CustomTag } from '@voldrane/contract/tag-keywords';
import type { Envelope } from '../mailbox-records.ts';
import { followUpKeywords } from '../keywords.ts';
import { readHeaders } from '../mime.ts';
import {
  expiryFromHeaders,
  flagRequestFromHeaders,
  headerSignals,
  priorityFromHeaders,
} from '../message-headers.ts';
import type { ItemMessage, ItemState } from './item-client.ts';

/*
 * An Exchange item read as an IMAP-like envelope: its state as keywords
 * (read, flag, follow-up, last verb, focus), its categories as tags, and the
 * fields its internet headers give.
 */

/** The tag keywords a list of categories gives: standard labels by English name, then custom tags. */
export function categoryTags(
  categories: readonly string[],
  custom: readonly CustomTag[],
): string[] {
  const names = new Set(categories.map((c) => c.trim().toLowerCase()));
  const out = BUILT_IN_TAGS.filter((t) => names.has(t.name.toLowerCase())).map((t) => t.keyword);
  for (const tag of custom) {
    const name = tag.name.trim().toLowerCase();
    if (
      names.has(name) &&
      !BUILT_IN_TAGS.some((t) => t.name.toLowerCase() === name) &&
      !out.includes(tag.keyword)
    )
      out.push(tag.keyword);
  }
  return out;
}

/** The keywords an item's state gives; `partial` leaves out reminders and the last verb. */
export function itemKeywords(
  state: ItemState & { inferenceClassification?: 'focused' | 'other' },
  custom: readonly CustomTag[],
  partial = false,
): string[] {
  const out: string[] = [];
  if (state.read) out.push('\\Seen');
  const flag = state.flag;
  if (flag.status === 'flagged') {
    out.push('\\Flagged');
    const follow: Parameters<typeof followUpKeywords>[0] = { flagged: true };
    if (flag.due) follow.flagDue = flag.due.slice(0, 10);
    if (flag.start) follow.flagStart = flag.start.slice(0, 10);
    if (!partial && flag.reminder) follow.flagReminder = flag.reminder;
    if (!partial && flag.originalReminder) follow.flagReminderTime = flag.originalReminder;
    out.push(...followUpKeywords(follow));
  } else if (flag.status === 'complete') {
    out.push(
      ...followUpKeywords({
        flagComplete: true,
        ...(flag.completed ? { flagCompleteDate: flag.completed } : {}),
      }),
    );
  }
  if (state.draft) out.push('\\Draft');
  if (!partial && state.lastVerb === 'reply') out.push('\\Answered');
  if (!partial && state.lastVerb === 'forward') out.push('$Forwarded');
  if (state.inferenceClassification === 'focused') out.push('$OutlookFocused');
  if (state.inferenceClassification === 'other') out.push('$OutlookOther');
  out.push(...categoryTags(state.categories, custom));
  return out;
}

/** An item as an envelope; `knownReceivedAt` is the received time the folder's listing gave. */
export function itemEnvelope(
  uid: number,
  m: ItemMessage,
  custom: CustomTag[],
  knownReceivedAt: string | undefined,
): Envelope {
  const headers = readHeaders(m.headers ? `${m.headers.replace(/\r?\n$/, '')}\r\n\r\n` : '');
  const header = (name: string) => headers.get(name)?.trim() || null;
  const receipt = header('disposition-notification-to');
  const receivedAt = m.receivedAt ?? knownReceivedAt ?? new Date(0).toISOString();
  return {
    uid,
    messageId: header('message-id') ?? m.messageId,
    inReplyTo: header('in-reply-to') ?? m.inReplyTo,
    references: header('references')?.match(/<[^<>\s]+>/g) ?? m.references,
    subject: m.subject,
    from: m.from,
    to: m.to,
    cc: m.cc,
    bcc: m.bcc,
    date: m.sentAt ?? receivedAt,
    receivedAt,
    flags: itemKeywords(m, custom),
    size: m.size ?? 0,
    hasAttachments: m.hasAttachments,
    attachments: [],
    dispositionNotificationTo: receipt ? (/<([^>]+)>/.exec(receipt)?.[1] ?? receipt) : null,
    priority:
      m.importance === 'high' || m.importance === 'low'
        ? m.importance
        : priorityFromHeaders(headers),
    headerSignals: headerSignals(headers),
    expiry: expiryFromHeaders(headers),
    flagRequest: flagRequestFromHeaders(headers),
    preview: m.preview,
    voting: m.voting ?? null,
    votingReply: m.votingReply ?? null,
  };
}
