/**
 * What a migration campaign keeps between passes: the journal of each facet
 * (mail, calendars, contacts) and the record of its last passes. Everything
 * read back is checked member by member; what does not fit reads as empty.
 */

export const HISTORY_KEPT = 100;

export type Volet = 'mail' | 'calendar' | 'contacts';
export type VoletStatus = 'ok' | 'partial' | 'error' | 'skipped';

export interface VoletRecord {
  volet: Volet;
  status: VoletStatus;
  copied: number;
  updated: number;
  failed: number;
  notCopied: number;
  errorName?: string;
}

export interface PassRecord {
  startedAt: string;
  finishedAt: string;
  volets: VoletRecord[];
}

/** Source calendar id → event id → hash (of the event's text, or per property key). */
export interface CalendarCopyJournal {
  version: 1;
  calendars: Record<string, Record<string, string>>;
  properties: Record<string, Record<string, Record<string, string>>>;
}

export interface ContactCopyJournal {
  version: 1;
  /** Source id → the source's version (etag) when it was copied. */
  contacts: Record<string, string>;
  /** Source id → field name → hash of the field's value. */
  fields: Record<string, Record<string, string>>;
}

export interface CampaignState {
  version: 1;
  mailJournal: unknown;
  contactJournal: ContactCopyJournal;
  calendarJournal: CalendarCopyJournal;
  history: PassRecord[];
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** A map of texts: members that are not texts are dropped. */
function texts(value: unknown): Record<string, string> {
  const out: Record<string, string> = {};
  if (!isRecord(value)) return out;
  for (const [key, v] of Object.entries(value)) if (typeof v === 'string') out[key] = v;
  return out;
}

function nested<T>(value: unknown, read: (v: unknown) => T): Record<string, T> {
  const out: Record<string, T> = {};
  if (!isRecord(value)) return out;
  for (const [key, v] of Object.entries(value)) out[key] = read(v);
  return out;
}

export function emptyCalendarJournal(): CalendarCopyJournal {
  return { version: 1, calendars: {}, properties: {} };
}

export function emptyContactJournal(): ContactCopyJournal {
  return { version: 1, contacts: {}, fields: {} };
}

export function readCalendarJournal(value: unknown): CalendarCopyJournal {
  if (!isRecord(value) || value.version !== 1) return emptyCalendarJournal();
  return {
    version: 1,
    calendars: nested(value.calendars, texts),
    properties: nested(value.properties, (v) => nested(v, texts)),
  };
}

export function readContactJournal(value: unknown): ContactCopyJournal {
  if (!isRecord(value) || value.version !== 1) return emptyContactJournal();
  return { version: 1, contacts: texts(value.contacts), fields: nested(value.fields, texts) };
}

const VOLETS: readonly string[] = ['mail', 'calendar', 'contacts'];
const STATUSES: readonly string[] = ['ok', 'partial', 'error', 'skipped'];
const count = (v: unknown): number =>
  typeof v === 'number' && Number.isFinite(v) && v >= 0 ? Math.floor(v) : 0;

function readVolet(value: unknown): VoletRecord | null {
  if (!isRecord(value) || !VOLETS.includes(value.volet as string)) return null;
  const record: VoletRecord = {
    volet: value.volet as Volet,
    status: STATUSES.includes(value.status as string) ? (value.status as VoletStatus) : 'error',
    copied: count(value.copied),
    updated: count(value.updated),
    failed: count(value.failed),
    notCopied: count(value.notCopied),
  };
  if (typeof value.errorName === 'string') record.errorName = value.errorName;
  return record;
}

function readPass(value: unknown): PassRecord | null {
  if (!isRecord(value) || typeof value.startedAt !== 'string') return null;
  if (typeof value.finishedAt !== 'string' || !Array.isArray(value.volets)) return null;
  return {
    startedAt: value.startedAt,
    finishedAt: value.finishedAt,
    volets: value.volets.flatMap((v) => readVolet(v) ?? []),
  };
}

export function emptyCampaignState(): CampaignState {
  return {
    version: 1,
    mailJournal: null,
    contactJournal: emptyContactJournal(),
    calendarJournal: emptyCalendarJournal(),
    history: [],
  };
}

/**
 * The stored state; `unreadable` is true when something was stored but is not
 * a state this agent reads (it then starts empty, and the copies fall back to
 * filling only what the target lacks).
 */
export function readCampaignState(value: unknown): { state: CampaignState; unreadable: boolean } {
  if (value === null || value === undefined)
    return { state: emptyCampaignState(), unreadable: false };
  if (!isRecord(value) || value.version !== 1)
    return { state: emptyCampaignState(), unreadable: true };
  return {
    state: {
      version: 1,
      mailJournal: value.mailJournal ?? null,
      contactJournal: readContactJournal(value.contactJournal),
      calendarJournal: readCalendarJournal(value.calendarJournal),
      history: (Array.isArray(value.history) ? value.history : [])
        .flatMap((p) => readPass(p) ?? [])
        .slice(-HISTORY_KEPT),
    },
    unreadable: false,
  };
}

/**
 * The name a record or a status shows for a failure: the error's name, then
 * its HTTP status, then its code when it is a short plain word. Never the
 * message, which may quote a server's answer or the user's data.
 */
export function errorName(error: unknown): string {
  if (!(error instanceof Error)) return 'Error';
  const e = error as Error & { status?: unknown; code?: unknown };
  let name = e.name || 'Error';
  if (typeof e.status === 'number' && Number.isInteger(e.status)) name += ` ${e.status}`;
  if (typeof e.code === 'string' && /^[A-Za-z0-9._-]{1,64}$/.test(e.code)) name += ` ${e.code}`;
  return name;
}
