// One message as the agent lists it, and the small readings of it the list
// makes everywhere: recipients text, references, sender address, unified ids.

import { normalizeSender } from '../mail/sorting-lists.ts';

export interface FlagRequest {
  action: string;
  replyBy?: string | null;
}

export interface MessageSummary {
  id: string;
  folder?: string;
  uid?: number;
  from?: string;
  to?: string | readonly string[];
  cc?: string | readonly string[];
  subject?: string;
  date?: string;
  hasAttachments?: boolean;
  size?: number;
  seen?: boolean;
  flagged?: boolean;
  answered?: boolean;
  forwarded?: boolean;
  inboxFocus?: 'focused' | 'other';
  flagDue?: string;
  flagStart?: string;
  flagReminder?: string;
  flagReminderTime?: string;
  flagComplete?: boolean;
  flagCompleteDate?: string;
  messageId?: string;
  inReplyTo?: string;
  references?: string | readonly string[];
  priority?: 'high' | 'normal' | 'low';
  tags?: readonly string[];
  headerSignals?: readonly string[];
  expiry?: string;
  flagRequest?: FlagRequest;
  snippet?: string;
  healthDocuments?: readonly unknown[];
  // Unified view only.
  accountId?: string;
  accountColor?: string;
  accountDisplayName?: string;
}

export const UNIFIED_ACCOUNT = '*unified*';

export class UnifiedIdError extends Error {
  override name = 'UnifiedIdError';
}

export function makeUnifiedId(accountId: string, messageId: string): string {
  return `${encodeURIComponent(accountId)}|${messageId}`;
}

/** The account and the agent's id inside a unified id. */
export function parseUnifiedId(id: string): { accountId: string; messageId: string } {
  const at = id.indexOf('|');
  if (at < 1) throw new UnifiedIdError(`Identifiant de message unifié invalide : "${id}".`);
  let accountId: string;
  try {
    accountId = decodeURIComponent(id.slice(0, at));
  } catch {
    throw new UnifiedIdError(`Identifiant de message unifié invalide : "${id}".`);
  }
  return { accountId, messageId: id.slice(at + 1) };
}

export function recipientText(value: string | readonly string[] | undefined): string {
  if (value === undefined) return '';
  if (typeof value === 'string') return value;
  // One recipient is the common case: its own text, not a copy per row.
  return value.length === 1 ? value[0]! : value.join(', ');
}

/** The empty list every summary and row without entries shares (frozen: nobody may fill it). */
export const NO_ENTRIES: readonly never[] = Object.freeze([]);

const SHARED_TEXT_MAX = 200;

/**
 * Texts and lists that repeat from one summary to the next (the folder, the
 * senders, the recipients, empty lists), kept once: a listing of 100,000
 * messages otherwise holds 100,000 copies of each, parsed from its pages.
 * Emptied when it holds `limit` entries, so that it never grows past that.
 */
export class SharedTexts {
  readonly #texts = new Map<string, string>();
  readonly #lists = new Map<string, readonly string[]>();
  readonly #limit: number;

  constructor(limit = 10_000) {
    this.#limit = limit;
  }

  text(value: string): string {
    if (value.length > SHARED_TEXT_MAX) return value;
    const known = this.#texts.get(value);
    if (known !== undefined) return known;
    if (this.#texts.size >= this.#limit) this.#texts.clear();
    this.#texts.set(value, value);
    return value;
  }

  list(value: readonly unknown[]): readonly unknown[] {
    if (value.length === 0) return NO_ENTRIES;
    if (!value.every((v) => typeof v === 'string')) return value;
    const key = (value as string[]).join('\u0000');
    if (key.length > SHARED_TEXT_MAX) return value;
    const known = this.#lists.get(key);
    if (known !== undefined) return known;
    if (this.#lists.size >= this.#limit) this.#lists.clear();
    const shared = Object.freeze((value as string[]).map((v) => this.text(v)));
    this.#lists.set(key, shared);
    return shared;
  }
}

const SHARED_TEXTS = ['folder', 'from', 'priority', 'inboxFocus', 'accountId'] as const;
const SHARED_LISTS = ['to', 'cc', 'tags', 'headerSignals'] as const;
/** Lists that differ from one message to the next: only an empty one is shared. */
const OWN_LISTS = ['references', 'healthDocuments'] as const;

/**
 * The summary as the list keeps it: repeated texts and lists replaced by the
 * shared ones (in place; the values are equal, the summary reads the same).
 */
export function sharedSummary(m: MessageSummary, shared: SharedTexts): MessageSummary {
  const fields = m as unknown as Record<string, unknown>;
  for (const key of SHARED_TEXTS) {
    const value = fields[key];
    if (typeof value === 'string') fields[key] = shared.text(value);
  }
  for (const key of SHARED_LISTS) {
    const value = fields[key];
    if (Array.isArray(value)) fields[key] = shared.list(value);
  }
  for (const key of OWN_LISTS) {
    const value = fields[key];
    if (Array.isArray(value) && value.length === 0) fields[key] = NO_ENTRIES;
  }
  return m;
}

/** Each address of a recipients text, lower-cased (the part in angle brackets when there is one). */
export function addressesOf(value: string | readonly string[] | undefined): string[] {
  const parts = typeof value === 'string' ? splitRecipients(value) : [...(value ?? [])];
  return parts.map((p) => normalizeSender(p)).filter((a) => a.includes('@'));
}

function splitRecipients(text: string): string[] {
  const out: string[] = [];
  let quoted = false;
  let angle = false;
  let start = 0;
  for (let i = 0; i < text.length; i += 1) {
    const c = text[i];
    if (c === '"') quoted = !quoted;
    else if (c === '<') angle = true;
    else if (c === '>') angle = false;
    else if ((c === ',' || c === ';') && !quoted && !angle) {
      out.push(text.slice(start, i));
      start = i + 1;
    }
  }
  out.push(text.slice(start));
  return out.map((p) => p.trim()).filter(Boolean);
}

export function referenceList(value: string | readonly string[] | undefined): string[] {
  if (value === undefined) return [];
  const list = typeof value === 'string' ? value.split(/\s+/) : [...value];
  return list.map((r) => r.trim()).filter(Boolean);
}

export function senderAddress(summary: MessageSummary): string {
  return normalizeSender(summary.from ?? '');
}

export function timeOf(date: string | undefined): number {
  const t = date ? Date.parse(date) : NaN;
  return Number.isNaN(t) ? NaN : t;
}

/** Newest first; equal dates by id descending, as the agent orders a folder. */
export function newestFirst(a: MessageSummary, b: MessageSummary): number {
  const ta = timeOf(a.date);
  const tb = timeOf(b.date);
  const da = Number.isNaN(ta) ? -Infinity : ta;
  const db = Number.isNaN(tb) ? -Infinity : tb;
  if (da !== db) return db - da;
  return a.id < b.id ? 1 : a.id > b.id ? -1 : 0;
}

/** Field-by-field equality; arrays element-wise, objects by their JSON text. */
export function sameSummary(a: MessageSummary, b: MessageSummary): boolean {
  if (a === b) return true;
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const key of keys) {
    const x = (a as unknown as Record<string, unknown>)[key];
    const y = (b as unknown as Record<string, unknown>)[key];
    if (x === y) continue;
    if (Array.isArray(x) && Array.isArray(y)) {
      if (x.length !== y.length) return false;
      for (let i = 0; i < x.length; i += 1) {
        if (x[i] === y[i]) continue;
        if (typeof x[i] !== 'object' || JSON.stringify(x[i]) !== JSON.stringify(y[i])) return false;
      }
      continue;
    }
    if (typeof x === 'object' && typeof y === 'object' && x !== null && y !== null) {
      if (JSON.stringify(x) !== JSON.stringify(y)) return false;
      continue;
    }
    return false;
  }
  return true;
}
