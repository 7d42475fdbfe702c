// List rows: one per message, or one per conversation, with every mark the
// list shows, filters and sorts on. Rows are cached so a refresh rebuilds
// only what changed.

import { messageTags, type CustomTag } from '@voldrane/contract/tag-keywords';
import {
  applySenderCategory,
  isVip,
  screenerPlace,
  type Classification,
  type ScreenerDecision,
  type SenderCategory,
} from '../mail/sorting-lists.ts';
import {
  addressesOf,
  NO_ENTRIES,
  recipientText,
  referenceList,
  sameSummary,
  senderAddress,
  type FlagRequest,
  type MessageSummary,
} from './summary.ts';
import { mapSliced, runAtOnce, SLICE_ITEMS, type Sliced } from './slices.ts';
import { buildThreadsSliced } from './threading.ts';

export interface MessageListItem {
  id: string;
  kind: 'message' | 'thread';
  subject: string;
  date: string;
  from: string;
  snippet?: string;
  accountId?: string;
  accountColor?: string;
  accountName?: string;
  folder?: string;
  recipients?: string;
  to: string;
  unread: boolean;
  flagged: boolean;
  flagComplete: boolean;
  flagCompleteDate?: string;
  flagDue?: string;
  flagStart?: string;
  priority?: 'high' | 'low';
  size?: number;
  tags: string[];
  answered: boolean;
  forwarded: boolean;
  inboxFocus?: 'focused' | 'other';
  expiry?: string;
  flagRequest?: FlagRequest;
  hasAttachments: boolean;
  muted: boolean;
  vip: boolean;
  toMe: boolean;
  onlyMe: boolean;
  ccMe: boolean;
  fromMe: boolean;
  awaitingReply: boolean;
  fromContact: boolean;
  pinned: boolean;
  junkSuspected: boolean;
  screened?: 'pending' | 'blocked';
  category?: SenderCategory;
  important: boolean;
  signals: string[];
  count: number;
  messageIds: string[];
  healthDocuments?: readonly unknown[];
}

/** What rows depend on besides the messages; a new object means rows are rebuilt. */
export interface RowContext {
  groupThreads: boolean;
  customTags: readonly CustomTag[];
  mutedIds: ReadonlySet<string>;
  vip: readonly string[];
  pinnedIds: ReadonlySet<string>;
  /** Own addresses of the shown account(s), trimmed and lower-cased. */
  ownAddresses: ReadonlySet<string>;
  /** Address-book addresses; null when the address book cannot be read. */
  contactAddresses: ReadonlySet<string> | null;
  /** The message lies in its account's Sent or Drafts folder. */
  isOutgoing: (m: MessageSummary) => boolean;
  /** The adaptive junk model's verdict; absent when the model does not apply. */
  junkSuspected?: (m: MessageSummary) => boolean;
  /** Screener decisions, only when the screener applies to the shown list. */
  screenerDecisions: Readonly<Record<string, ScreenerDecision>> | null;
  senderCategories: Readonly<Record<string, SenderCategory>>;
  /** The automatic classification of a message, when a classifier is present. */
  classify?: (m: MessageSummary) => Classification | null;
}

function threadMarks(m: MessageSummary, ctx: RowContext): boolean {
  if (m.messageId && ctx.mutedIds.has(m.messageId)) return true;
  if (m.inReplyTo && ctx.mutedIds.has(m.inReplyTo)) return true;
  return referenceList(m.references).some((r) => ctx.mutedIds.has(r));
}

function classification(m: MessageSummary, ctx: RowContext): Classification | null {
  const automatic = ctx.classify?.(m) ?? null;
  const sender = m.from ?? '';
  if (automatic) return applySenderCategory(automatic, sender, ctx.senderCategories as never);
  const chosen = applySenderCategory(
    { category: 'primary', confidence: 0, signals: [], important: false },
    sender,
    ctx.senderCategories as never,
  );
  return chosen.confidence > 0 ? chosen : null;
}

function dueWithStart(m: MessageSummary): { flagDue?: string; flagStart?: string } {
  if (!m.flagDue) return {};
  return m.flagStart && m.flagStart < m.flagDue
    ? { flagDue: m.flagDue, flagStart: m.flagStart }
    : { flagDue: m.flagDue };
}

/** The row of one message. `awaitingReply` is set later, from the whole listing. */
export function messageRow(m: MessageSummary, ctx: RowContext): MessageListItem {
  const own = ctx.ownAddresses;
  const to = addressesOf(m.to);
  const cc = addressesOf(m.cc);
  const sender = senderAddress(m);
  const outgoing = ctx.isOutgoing(m);
  const cls = classification(m, ctx);
  const place = ctx.screenerDecisions ? screenerPlace(m.from ?? '', ctx.screenerDecisions) : null;
  const flagged = m.flagged === true;
  const item: MessageListItem = {
    id: m.id,
    kind: 'message',
    subject: m.subject ?? '',
    date: m.date ?? '',
    from: m.from ?? '',
    to: recipientText(m.to),
    unread: m.seen !== true,
    flagged,
    flagComplete: m.flagComplete === true && !flagged,
    tags: m.tags?.length ? messageTags(m.tags, ctx.customTags) : (NO_ENTRIES as never),
    answered: m.answered === true,
    forwarded: m.forwarded === true,
    hasAttachments: m.hasAttachments === true,
    muted: threadMarks(m, ctx),
    vip: sender !== '' && isVip(ctx.vip, sender),
    toMe: to.some((a) => own.has(a)),
    onlyMe: to.length === 1 && own.has(to[0]!) && cc.length === 0,
    ccMe: cc.some((a) => own.has(a)),
    fromMe: own.has(sender),
    awaitingReply: false,
    fromContact: ctx.contactAddresses?.has(sender) ?? false,
    pinned: !!m.messageId && ctx.pinnedIds.has(m.messageId),
    junkSuspected: ctx.junkSuspected?.(m) ?? false,
    important: cls?.important ?? false,
    signals: cls?.signals ?? (NO_ENTRIES as never),
    count: 1,
    messageIds: [m.id],
  };
  if (m.snippet !== undefined) item.snippet = m.snippet;
  if (m.accountId !== undefined) item.accountId = m.accountId;
  if (m.accountColor !== undefined) item.accountColor = m.accountColor;
  if (m.accountDisplayName !== undefined) item.accountName = m.accountDisplayName;
  if (m.folder !== undefined) item.folder = m.folder;
  if (outgoing) item.recipients = recipientText(m.to);
  if (item.flagComplete && m.flagCompleteDate) item.flagCompleteDate = m.flagCompleteDate;
  if (flagged) Object.assign(item, dueWithStart(m));
  if (m.priority === 'high' || m.priority === 'low') item.priority = m.priority;
  if (typeof m.size === 'number') item.size = m.size;
  if (m.inboxFocus) item.inboxFocus = m.inboxFocus;
  if (m.expiry) item.expiry = m.expiry;
  if (m.flagRequest) item.flagRequest = m.flagRequest;
  if (place === 'screener') item.screened = 'pending';
  else if (place === 'blocked') item.screened = 'blocked';
  if (cls) item.category = cls.category;
  if (m.healthDocuments?.length) item.healthDocuments = m.healthDocuments;
  return item;
}

/** The row of a conversation, from its members oldest first (each with its own row). */
export function threadRow(
  threadId: string,
  subject: string,
  members: readonly MessageSummary[],
  rows: readonly MessageListItem[],
): MessageListItem {
  const newest = rows[rows.length - 1]!;
  const newestSummary = members[members.length - 1]!;
  const flaggedRows = rows.filter((r) => r.flagged);
  const item: MessageListItem = {
    ...newest,
    id: threadId,
    kind: 'thread',
    subject,
    date: newestSummary.date ?? '',
    unread: rows.some((r) => r.unread),
    flagged: flaggedRows.length > 0,
    flagComplete: false,
    tags: [],
    hasAttachments: rows.some((r) => r.hasAttachments),
    muted: rows.some((r) => r.muted),
    vip: rows.some((r) => r.vip),
    toMe: rows.some((r) => r.toMe),
    onlyMe: rows.some((r) => r.onlyMe),
    ccMe: rows.some((r) => r.ccMe),
    fromMe: rows.some((r) => r.fromMe),
    fromContact: rows.some((r) => r.fromContact),
    pinned: rows.some((r) => r.pinned),
    junkSuspected: rows.some((r) => r.junkSuspected),
    count: rows.length,
    messageIds: rows.map((r) => r.id),
  };
  delete item.flagDue;
  delete item.flagStart;
  delete item.flagCompleteDate;
  delete item.size;
  delete item.healthDocuments;
  delete item.inboxFocus;
  if (flaggedRows.length === 0) {
    const done = members.filter((m) => m.flagComplete === true);
    if (done.length) {
      item.flagComplete = true;
      const dates = done
        .map((m) => m.flagCompleteDate ?? '')
        .filter(Boolean)
        .sort();
      if (dates.length) item.flagCompleteDate = dates[dates.length - 1]!;
    }
  } else {
    const due = flaggedRows
      .filter((r) => r.flagDue)
      .sort((a, b) => (a.flagDue! < b.flagDue! ? -1 : a.flagDue! > b.flagDue! ? 1 : 0))[0];
    if (due) {
      item.flagDue = due.flagDue!;
      if (due.flagStart) item.flagStart = due.flagStart;
    }
  }
  if (rows.some((r) => r.priority === 'high')) item.priority = 'high';
  const sizes = members.filter((m) => typeof m.size === 'number');
  if (sizes.length) item.size = sizes.reduce((s, m) => s + m.size!, 0);
  const tags: string[] = [];
  for (const r of rows) for (const t of r.tags) if (!tags.includes(t)) tags.push(t);
  item.tags = tags;
  if (rows.some((r) => r.inboxFocus === 'focused')) item.inboxFocus = 'focused';
  else if (rows.some((r) => r.inboxFocus === 'other')) item.inboxFocus = 'other';
  for (let i = rows.length - 1; i >= 0; i -= 1) {
    if (rows[i]!.healthDocuments) {
      item.healthDocuments = rows[i]!.healthDocuments!;
      break;
    }
  }
  return item;
}

export const ROW_CACHE_LIMIT = 100_000;

interface CachedMessage {
  summary: MessageSummary;
  ctx: RowContext;
  row: MessageListItem;
}
interface CachedThread {
  members: MessageSummary[];
  ctx: RowContext;
  row: MessageListItem;
}

/** Row records per message and per thread, each emptied when full and a new key arrives. */
export class RowCache {
  readonly messages = new Map<string, CachedMessage>();
  readonly threads = new Map<string, CachedThread>();
  readonly limit: number;
  built = 0;

  constructor(limit = ROW_CACHE_LIMIT) {
    this.limit = limit;
  }

  message(m: MessageSummary, ctx: RowContext): MessageListItem {
    const hit = this.messages.get(m.id);
    if (hit && hit.ctx === ctx && sameSummary(hit.summary, m)) {
      hit.summary = m;
      return hit.row;
    }
    if (!hit && this.messages.size >= this.limit) this.messages.clear();
    this.built += 1;
    const row = messageRow(m, ctx);
    this.messages.set(m.id, { summary: m, ctx, row });
    return row;
  }

  thread(id: string, subject: string, members: MessageSummary[], ctx: RowContext): MessageListItem {
    const rows = members.map((m) => this.message(m, ctx));
    const hit = this.threads.get(id);
    if (
      hit &&
      hit.ctx === ctx &&
      hit.row.subject === subject &&
      hit.members.length === members.length &&
      hit.members.every((m, i) => m === members[i] || sameSummary(m, members[i]!))
    ) {
      hit.members = members;
      return hit.row;
    }
    if (!hit && this.threads.size >= this.limit) this.threads.clear();
    const row = threadRow(id, subject, members, rows);
    this.threads.set(id, { members, ctx, row });
    return row;
  }
}

/**
 * The rows of a listing (messages newest first). `awaitingReply` is worked out
 * here because it depends on every other message of the listing.
 */
export function buildRows(
  messages: readonly MessageSummary[],
  ctx: RowContext,
  cache: RowCache = new RowCache(),
): MessageListItem[] {
  return runAtOnce(buildRowsSliced(messages, ctx, cache));
}

/** `buildRows` in steps (see slices.ts). */
export function* buildRowsSliced(
  messages: readonly MessageSummary[],
  ctx: RowContext,
  cache: RowCache = new RowCache(),
): Sliced<MessageListItem[]> {
  const referenced = new Set<string>();
  for (let i = 0; i < messages.length; i += 1) {
    const m = messages[i]!;
    if (m.inReplyTo) referenced.add(m.inReplyTo);
    if (m.references !== undefined) for (const r of referenceList(m.references)) referenced.add(r);
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  const awaiting = (m: MessageSummary, row: MessageListItem) =>
    row.fromMe && !!m.messageId && !referenced.has(m.messageId);
  const withAwaiting = (row: MessageListItem, value: boolean) =>
    row.awaitingReply === value ? row : { ...row, awaitingReply: value };
  if (!ctx.groupThreads) {
    return yield* mapSliced(messages, (m) => {
      const row = cache.message(m, ctx);
      return withAwaiting(row, awaiting(m, row));
    });
  }
  // Every message's own row first, so that a long conversation is not made
  // in one step.
  const byId = new Map<string, MessageSummary>();
  for (let i = 0; i < messages.length; i += 1) {
    byId.set(messages[i]!.id, messages[i]!);
    cache.message(messages[i]!, ctx);
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  const threads = yield* buildThreadsSliced(messages);
  return yield* mapSliced(threads, (t) => {
    const members = t.messageIds.map((id) => byId.get(id)!);
    if (members.length === 1) {
      const row = cache.message(members[0]!, ctx);
      return withAwaiting(row, awaiting(members[0]!, row));
    }
    const row = cache.thread(t.id, t.subject, members, ctx);
    return withAwaiting(row, rowFromMe(cache, members[members.length - 1]!, ctx));
  });
}

function rowFromMe(cache: RowCache, m: MessageSummary, ctx: RowContext): boolean {
  return cache.message(m, ctx).fromMe;
}
