// The search criteria record: what the search form, the query language,
// saved searches and search folders produce, and what the agent's
// `searchMessages` and `searchFolderUnreadCounts` accept.

import { isValidKeyword } from './tag-keywords.ts';

export type ReceivedWithin =
  | 'today'
  | 'yesterday'
  | 'this week'
  | 'last week'
  | 'this month'
  | 'last month'
  | 'this year'
  | 'last year';
export type Priority = 'high' | 'normal' | 'low';

export interface SearchCriteria {
  text?: string;
  from?: string;
  to?: string;
  cc?: string;
  bcc?: string;
  subject?: string;
  body?: string;
  folderId?: string;
  dateFrom?: string;
  dateTo?: string;
  list?: string;
  deliveredTo?: string;
  messageId?: string;
  filename?: string;
  receivedWithin?: ReceivedWithin;
  hasAttachments?: boolean;
  flagged?: boolean;
  unseenOnly?: boolean;
  seenOnly?: boolean;
  answered?: boolean;
  forwarded?: boolean;
  muted?: boolean;
  pinned?: boolean;
  tagged?: boolean;
  largerThan?: number;
  smallerThan?: number;
  excludeText?: string[];
  excludeFrom?: string[];
  excludeTo?: string[];
  excludeCc?: string[];
  excludeBcc?: string[];
  excludeSubject?: string[];
  excludeBody?: string[];
  excludeList?: string[];
  excludeDeliveredTo?: string[];
  excludeFilename?: string[];
  excludeFolderIds?: string[];
  tag?: string;
  excludeTag?: string[];
  priority?: Priority;
  excludePriority?: Priority[];
  newerThan?: string;
  olderThan?: string;
  mutedMessageIds?: string[];
  pinnedMessageIds?: string[];
  anyOf?: SearchCriteria[][];
}

export const RECEIVED_WITHIN: readonly ReceivedWithin[] = [
  'today',
  'yesterday',
  'this week',
  'last week',
  'this month',
  'last month',
  'this year',
  'last year',
];
export const PRIORITIES: readonly Priority[] = ['high', 'normal', 'low'];

export const TEXT_KEYS = [
  'text',
  'from',
  'to',
  'cc',
  'bcc',
  'subject',
  'body',
  'folderId',
  'dateFrom',
  'dateTo',
  'list',
  'deliveredTo',
  'messageId',
  'filename',
] as const;
export const SWITCH_KEYS = [
  'hasAttachments',
  'flagged',
  'unseenOnly',
  'seenOnly',
  'answered',
  'forwarded',
  'muted',
  'pinned',
  'tagged',
] as const;
export const EXCLUSION_KEYS = [
  'excludeText',
  'excludeFrom',
  'excludeTo',
  'excludeCc',
  'excludeBcc',
  'excludeSubject',
  'excludeBody',
  'excludeList',
  'excludeDeliveredTo',
  'excludeFilename',
] as const;

export const MAX_EXCLUSIONS = 20;
export const MAX_GROUPS = 10;
export const MAX_ALTERNATIVES = 20;
export const MAX_MUTED_IDS = 5000;
export const MAX_PINNED_IDS = 200;

const AGE = /^[1-9][0-9]{0,4}[dwmy]$/;
const MESSAGE_ID = /^<[^\s<>\u0000-\u001f\u007f]+>$/;

export function isValidMessageId(value: unknown): value is string {
  return typeof value === 'string' && MESSAGE_ID.test(value);
}

/** A real calendar date written "YYYY-MM-DD". */
export function isCalendarDate(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
  if (!m) return false;
  const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
  return (
    d.getUTCFullYear() === Number(m[1]) &&
    d.getUTCMonth() === Number(m[2]) - 1 &&
    d.getUTCDate() === Number(m[3])
  );
}

function textList(
  value: unknown,
  limit: number,
  accept: (v: string) => boolean = (v) => v.trim() !== '',
): string[] {
  const list = typeof value === 'string' ? [value] : Array.isArray(value) ? value : [];
  const out: string[] = [];
  for (const v of list) {
    if (typeof v !== 'string' || !accept(v) || out.includes(v)) continue;
    out.push(v);
    if (out.length >= limit) break;
  }
  return out;
}

function normalizeFlat(input: Record<string, unknown>): SearchCriteria {
  const out: SearchCriteria = {};
  const record = out as Record<string, unknown>;
  for (const key of TEXT_KEYS) {
    const v = input[key];
    if (typeof v !== 'string' || v.trim() === '') continue;
    if ((key === 'dateFrom' || key === 'dateTo') && !isCalendarDate(v)) continue;
    record[key] = v;
  }
  if (RECEIVED_WITHIN.includes(input['receivedWithin'] as ReceivedWithin))
    out.receivedWithin = input['receivedWithin'] as ReceivedWithin;
  for (const key of SWITCH_KEYS) if (typeof input[key] === 'boolean') record[key] = input[key];
  for (const key of ['largerThan', 'smallerThan'] as const) {
    const v = input[key];
    if (typeof v === 'number' && Number.isSafeInteger(v) && v >= 0) out[key] = v;
  }
  for (const key of EXCLUSION_KEYS) {
    const list = textList(input[key], MAX_EXCLUSIONS);
    if (list.length) record[key] = list;
  }
  const folders = textList(input['excludeFolderIds'], MAX_EXCLUSIONS);
  if (folders.length) out.excludeFolderIds = folders;
  if (isValidKeyword(input['tag'])) out.tag = input['tag'];
  const tags = textList(input['excludeTag'], MAX_EXCLUSIONS, isValidKeyword);
  if (tags.length) out.excludeTag = tags;
  if (PRIORITIES.includes(input['priority'] as Priority))
    out.priority = input['priority'] as Priority;
  const priorities = textList(input['excludePriority'], MAX_EXCLUSIONS, (v) =>
    PRIORITIES.includes(v as Priority),
  );
  if (priorities.length) out.excludePriority = priorities as Priority[];
  for (const key of ['newerThan', 'olderThan'] as const) {
    const v = input[key];
    if (typeof v === 'string' && AGE.test(v)) out[key] = v;
  }
  return out;
}

/** Whether every condition is absent (the thread lists are not conditions). */
export function isEmptyCriteria(criteria: SearchCriteria | null | undefined): boolean {
  if (!criteria) return true;
  return Object.keys(criteria).every((k) => k === 'mutedMessageIds' || k === 'pinnedMessageIds');
}

/**
 * Keeps only members of the right type and form, removes duplicates, cuts
 * lists to their limits and drops empty alternatives and groups.
 */
export function normalizeCriteria(input: unknown): SearchCriteria {
  if (!input || typeof input !== 'object' || Array.isArray(input)) return {};
  const source = input as Record<string, unknown>;
  const out = normalizeFlat(source);
  const muted = textList(source['mutedMessageIds'], MAX_MUTED_IDS, isValidMessageId);
  if (muted.length) out.mutedMessageIds = muted;
  const pinned = textList(source['pinnedMessageIds'], MAX_PINNED_IDS, isValidMessageId);
  if (pinned.length) out.pinnedMessageIds = pinned;
  if (Array.isArray(source['anyOf'])) {
    const groups: SearchCriteria[][] = [];
    for (const group of source['anyOf'] as unknown[]) {
      if (groups.length >= MAX_GROUPS) break;
      if (!Array.isArray(group)) continue;
      const alternatives: SearchCriteria[] = [];
      for (const alternative of group as unknown[]) {
        if (alternatives.length >= MAX_ALTERNATIVES) break;
        if (!alternative || typeof alternative !== 'object' || Array.isArray(alternative)) continue;
        const flat = normalizeFlat(alternative as Record<string, unknown>);
        if (!isEmptyCriteria(flat)) alternatives.push(flat);
      }
      if (alternatives.length) groups.push(alternatives);
    }
    if (groups.length) out.anyOf = groups;
  }
  return out;
}

function mentions(criteria: SearchCriteria, key: 'muted' | 'pinned'): boolean {
  return (
    criteria[key] !== undefined ||
    (criteria.anyOf ?? []).some((g) => g.some((a) => a[key] !== undefined))
  );
}

/** Attaches the muted and pinned thread ids only when the criteria test them. */
export function withThreadLists(
  criteria: SearchCriteria,
  mutedIds: readonly string[],
  pinnedIds: readonly string[],
): SearchCriteria {
  const { mutedMessageIds: _m, pinnedMessageIds: _p, ...rest } = criteria;
  const out: SearchCriteria = { ...rest };
  if (mentions(criteria, 'muted')) {
    const list = textList([...mutedIds], MAX_MUTED_IDS, isValidMessageId);
    if (list.length) out.mutedMessageIds = list;
  }
  if (mentions(criteria, 'pinned')) {
    const list = textList([...pinnedIds], MAX_PINNED_IDS, isValidMessageId);
    if (list.length) out.pinnedMessageIds = list;
  }
  return out;
}
