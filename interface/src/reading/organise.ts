// How the open message is organised beyond its folder: pinned and muted
// conversations, VIP senders, the screener's decision and the sender's
// category (all settings lists), follow-up dates of Exchange flags, and the
// messages a sweep or a conversation clean-up would take. Pure rules; the
// controller reads and writes.

import { PageRefusal } from '../host/page-refusal.ts';
import {
  isValidMessageId,
  MAX_MUTED_IDS,
  MAX_PINNED_IDS,
} from '@voldrane/contract/search-criteria';
import {
  normalizeSender,
  setScreenerDecision,
  setSenderCategory,
  type ScreenerDecision,
  type SenderCategory,
} from '../mail/sorting-lists.ts';
import { referenceList, type MessageSummary } from '../message-list/summary.ts';
import type { MessagePlace } from './hooks.ts';

/** A listed message, with where the agent finds it. */
export interface ListedMessage {
  place: MessagePlace;
  summary: MessageSummary;
}

export const PINNED_FULL = `Liste des messages épinglés pleine (${MAX_PINNED_IDS}).`;
export const NO_CONVERSATION_ID = 'Message sans Message-ID : la conversation ne peut être suivie.';

/** The Message-IDs of a conversation; muting also follows the messages it answers. */
export function conversationIds(
  messages: readonly MessageSummary[],
  withParents: boolean,
): string[] {
  const ids: string[] = [];
  const add = (id: string | undefined | null) => {
    if (id && isValidMessageId(id) && !ids.includes(id)) ids.push(id);
  };
  for (const m of messages) {
    add(m.messageId);
    if (withParents) {
      add(m.inReplyTo);
      for (const r of referenceList(m.references)) add(r);
    }
  }
  return ids;
}

/** Pins the conversation, or unpins it when every id is pinned already. */
export function togglePinned(
  pinned: readonly string[],
  ids: readonly string[],
): { list: string[]; on: boolean } {
  if (!ids.length) throw new PageRefusal('noConversationId', NO_CONVERSATION_ID);
  const on = !ids.every((id) => pinned.includes(id));
  const rest = pinned.filter((p) => !ids.includes(p));
  if (!on) return { list: rest, on };
  if (rest.length + ids.length > MAX_PINNED_IDS)
    throw new PageRefusal('pinnedFull', PINNED_FULL, { max: String(MAX_PINNED_IDS) });
  return { list: [...rest, ...ids], on };
}

/** Mutes the conversation, or unmutes it; the newest ids are kept when the list is full. */
export function toggleMuted(
  muted: readonly string[],
  ids: readonly string[],
): { list: string[]; on: boolean } {
  if (!ids.length) throw new PageRefusal('noConversationId', NO_CONVERSATION_ID);
  const on = !ids.every((id) => muted.includes(id));
  const rest = muted.filter((p) => !ids.includes(p));
  return { list: on ? [...rest, ...ids].slice(-MAX_MUTED_IDS) : rest, on };
}

export const idList = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter(isValidMessageId) : [];

/** The screener's decision, and the category a decision implies ("feed", "paperTrail"). */
export function screenerDecide(
  decisions: Record<string, ScreenerDecision>,
  categories: Record<string, SenderCategory>,
  sender: string,
  decision: string,
): {
  decisions: Record<string, ScreenerDecision>;
  categories: Record<string, SenderCategory> | null;
} {
  const next = setScreenerDecision(decisions, sender, decision);
  const implied: SenderCategory | null =
    decision === 'feed' ? 'newsletters' : decision === 'paperTrail' ? 'transactions' : null;
  return {
    decisions: next,
    categories: implied ? setSenderCategory(categories, sender, implied) : null,
  };
}

export type FlagDuePreset = 'today' | 'tomorrow' | 'thisWeek' | 'nextWeek';
export const FLAG_DUE_PRESETS: readonly FlagDuePreset[] = [
  'today',
  'tomorrow',
  'thisWeek',
  'nextWeek',
];

const pad = (n: number) => String(n).padStart(2, '0');
/** A local day as YYYY-MM-DD. */
export const localDay = (d: Date): string =>
  `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

const addDays = (d: Date, n: number): Date =>
  new Date(d.getFullYear(), d.getMonth(), d.getDate() + n);

/**
 * The due day of a preset: "thisWeek" is the last work day of the current
 * week (today once it is past), "nextWeek" that day a week later.
 */
export function flagDueDay(
  preset: FlagDuePreset,
  now: Date,
  calendar: { workDays?: unknown; weekStart?: unknown } = {},
): string {
  if (preset === 'today') return localDay(now);
  if (preset === 'tomorrow') return localDay(addDays(now, 1));
  const workDays =
    Array.isArray(calendar.workDays) &&
    calendar.workDays.some((d) => Number.isInteger(d) && d >= 0 && d <= 6)
      ? (calendar.workDays as number[]).filter((d) => Number.isInteger(d) && d >= 0 && d <= 6)
      : [1, 2, 3, 4, 5];
  const weekStart =
    Number.isInteger(calendar.weekStart) &&
    (calendar.weekStart as number) >= 0 &&
    (calendar.weekStart as number) <= 6
      ? (calendar.weekStart as number)
      : 1;
  const offset = (now.getDay() - weekStart + 7) % 7;
  const first = addDays(now, -offset);
  let last = first;
  for (let i = 0; i < 7; i += 1) {
    const day = addDays(first, i);
    if (workDays.includes(day.getDay())) last = day;
  }
  const thisWeek = localDay(last) < localDay(now) ? new Date(now) : last;
  return localDay(preset === 'thisWeek' ? thisWeek : addDays(thisWeek, 7));
}

/** The reminder of a due day: that day at the configured minutes after midnight, if still ahead. */
export function flagReminderAt(day: string, minutes: unknown, now: Date): string | null {
  if (typeof minutes !== 'number' || !Number.isInteger(minutes) || minutes < 0 || minutes >= 1440)
    return null;
  const [y, m, d] = day.split('-').map(Number);
  const at = new Date(y!, m! - 1, d!, Math.floor(minutes / 60), minutes % 60);
  return at.getTime() > now.getTime() ? at.toISOString() : null;
}

const DAY = /^\d{4}-\d{2}-\d{2}$/;

/**
 * A date typed in the custom form: the due day, an optional start (a start
 * after the due day moves the due day to it) and an optional reminder time.
 */
export function customFlagDates(
  fields: { due: string; start: string; reminder: string },
  now: Date,
): { flagDue: string; flagStart?: string; flagReminder?: string } | null {
  if (!DAY.test(fields.due)) return null;
  let flagDue = fields.due;
  const start = DAY.test(fields.start) ? fields.start : null;
  if (start && start > flagDue) flagDue = start;
  const out: { flagDue: string; flagStart?: string; flagReminder?: string } = { flagDue };
  if (start) out.flagStart = start;
  const time = /^(\d{2}):(\d{2})$/.exec(fields.reminder);
  if (time) {
    const at = flagReminderAt(flagDue, Number(time[1]) * 60 + Number(time[2]), now);
    if (at) out.flagReminder = at;
  }
  return out;
}

/** The sender's other listed messages in the same folder of the same account (the open one included). */
export function sweepTargets(
  listed: readonly ListedMessage[],
  open: { place: MessagePlace; folder: string; from: string },
): ListedMessage[] {
  const sender = normalizeSender(open.from);
  if (!sender.includes('@')) return [];
  return listed.filter(
    (m) =>
      m.place.accountId === open.place.accountId &&
      (m.summary.folder ?? open.folder) === open.folder &&
      normalizeSender(m.summary.from ?? '') === sender,
  );
}
