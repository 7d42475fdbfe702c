import { tagKeyword } from '../mail/keywords.ts';

export type ReceivedWithin =
  | 'today'
  | 'yesterday'
  | 'this week'
  | 'last week'
  | 'this month'
  | 'last month'
  | 'this year'
  | 'last year';
export type CriteriaPriority = 'high' | 'normal' | 'low';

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
  priority?: CriteriaPriority;
  excludePriority?: CriteriaPriority[];
  newerThan?: string;
  olderThan?: string;
  mutedMessageIds?: string[];
  pinnedMessageIds?: string[];
  anyOf?: SearchCriteria[][];
}

const TEXT_KEYS = [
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
const SWITCH_KEYS = [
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
const EXCLUSION_KEYS = [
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
const PERIODS: readonly string[] = [
  'today',
  'yesterday',
  'this week',
  'last week',
  'this month',
  'last month',
  'this year',
  'last year',
];
const PRIORITIES: readonly string[] = ['high', 'normal', 'low'];
const AGE = /^([1-9]\d{0,4})([dwmy])$/;
const MESSAGE_ID = /^<[^\s<>\u0000-\u001f\u007f]+>$/;

const MAX_LIST = 20;
const MAX_MUTED = 5_000;
const MAX_PINNED = 200;
const MAX_GROUPS = 10;
const MAX_ALTERNATIVES = 20;

/** A valid message id: angle brackets around characters other than blanks, brackets and controls. */
export function isValidMessageId(value: unknown): value is string {
  return typeof value === 'string' && MESSAGE_ID.test(value);
}

function distinct<T>(values: T[], limit: number): T[] {
  const out: T[] = [];
  for (const v of values) {
    if (out.length >= limit) break;
    if (!out.includes(v)) out.push(v);
  }
  return out;
}

function asList(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  return value === undefined ? [] : [value];
}

function normaliseOne(input: Record<string, unknown>, nested: boolean): SearchCriteria {
  const out: Record<string, unknown> = {};
  for (const key of TEXT_KEYS) if (typeof input[key] === 'string') out[key] = input[key];
  if (typeof input.receivedWithin === 'string' && PERIODS.includes(input.receivedWithin))
    out.receivedWithin = input.receivedWithin;
  for (const key of SWITCH_KEYS) if (typeof input[key] === 'boolean') out[key] = input[key];
  for (const key of ['largerThan', 'smallerThan'] as const) {
    const v = input[key];
    if (typeof v === 'number' && Number.isInteger(v) && v >= 0) out[key] = v;
  }
  for (const key of EXCLUSION_KEYS) {
    const list = distinct(
      asList(input[key]).filter((v): v is string => typeof v === 'string' && v.trim() !== ''),
      MAX_LIST,
    );
    if (list.length) out[key] = list;
  }
  const folders = asList(input.excludeFolderIds)
    .filter((v): v is string => typeof v === 'string')
    .slice(0, MAX_LIST);
  if (folders.length) out.excludeFolderIds = folders;
  const tag = tagKeyword(input.tag);
  if (tag) out.tag = tag;
  const tags = distinct(
    asList(input.excludeTag)
      .map(tagKeyword)
      .filter((t): t is string => t !== null),
    MAX_LIST,
  );
  if (tags.length) out.excludeTag = tags;
  if (typeof input.priority === 'string' && PRIORITIES.includes(input.priority))
    out.priority = input.priority;
  const priorities = distinct(
    asList(input.excludePriority).filter(
      (p): p is string => typeof p === 'string' && PRIORITIES.includes(p),
    ),
    MAX_LIST,
  );
  if (priorities.length) out.excludePriority = priorities;
  for (const key of ['newerThan', 'olderThan'] as const) {
    const v = input[key];
    if (typeof v === 'string' && AGE.test(v)) out[key] = v;
  }
  if (!nested) {
    const muted = distinct(asList(input.mutedMessageIds).filter(isValidMessageId), MAX_MUTED);
    if (muted.length) out.mutedMessageIds = muted;
    const pinned = distinct(asList(input.pinnedMessageIds).filter(isValidMessageId), MAX_PINNED);
    if (pinned.length) out.pinnedMessageIds = pinned;
    if (Array.isArray(input.anyOf)) {
      const groups: SearchCriteria[][] = [];
      for (const group of input.anyOf.slice(0, MAX_GROUPS)) {
        if (!Array.isArray(group)) continue;
        const alternatives = group
          .slice(0, MAX_ALTERNATIVES)
          .filter((c): c is Record<string, unknown> => typeof c === 'object' && c !== null)
          .map((c) => normaliseOne(c, true))
          .filter((c) => !criteriaEmpty(c));
        if (alternatives.length) groups.push(alternatives);
      }
      if (groups.length) out.anyOf = groups;
    }
  }
  return out as SearchCriteria;
}

/** The interface's criteria object with everything unknown or out of range dropped. */
export function normaliseCriteria(input: unknown): SearchCriteria {
  if (typeof input !== 'object' || input === null || Array.isArray(input)) return {};
  return normaliseOne(input as Record<string, unknown>, false);
}

/** Empty: nothing set but, at most, the thread lists. */
export function criteriaEmpty(criteria: SearchCriteria): boolean {
  return Object.keys(criteria).every((k) => k === 'mutedMessageIds' || k === 'pinnedMessageIds');
}
