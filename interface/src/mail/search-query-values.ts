// The values a search query names: folders by name or special use, tags by
// name or keyword, dates and date ranges, sizes and size ranges.

import { isCalendarDate } from '@voldrane/contract/search-criteria';
import { BUILT_IN_TAGS, isValidKeyword, type CustomTag } from '@voldrane/contract/tag-keywords';

export interface QueryFolder {
  id: string;
  name: string;
  specialUse?: string | null;
  snoozed?: boolean;
}

export interface QueryContext {
  tags?: readonly CustomTag[];
  folders?: readonly QueryFolder[];
  /** The own addresses that "me" stands for; with `keepMe` the word "me" itself is kept. */
  ownAddresses?: readonly string[];
  keepMe?: boolean;
}

function fold(text: string): string {
  return text
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .replace(/[\s_-]+/g, ' ')
    .trim()
    .toLowerCase();
}

const SPECIAL_FOLDERS: Record<string, string> = {
  inbox: 'inbox',
  sent: 'sent',
  drafts: 'drafts',
  draft: 'drafts',
  trash: 'trash',
  bin: 'trash',
  deleted: 'trash',
  junk: 'junk',
  spam: 'junk',
  archive: 'archive',
  archives: 'archive',
};

export function resolveFolder(value: string, folders: readonly QueryFolder[]): string | null {
  const lower = value.toLowerCase();
  const special = SPECIAL_FOLDERS[lower];
  if (special)
    return (
      folders.find((f) => f.specialUse?.replace(/^\\/, '').toLowerCase() === special)?.id ?? null
    );
  if (lower === 'snoozed') return folders.find((f) => f.snoozed)?.id ?? null;
  const folded = fold(value);
  const byName = folders.find((f) => fold(f.name) === folded);
  if (byName) return byName.id;
  return folders.find((f) => f.id.toLowerCase() === lower)?.id ?? null;
}

export function resolveTag(value: string, tags: readonly CustomTag[]): string | null {
  const all = [...BUILT_IN_TAGS, ...tags];
  const folded = fold(value);
  const byName = all.find((t) => fold(t.name) === folded);
  if (byName) return byName.keyword;
  const byKeyword = all.find((t) => t.keyword.toLowerCase() === value.toLowerCase());
  if (byKeyword) return byKeyword.keyword;
  const lower = value.toLowerCase();
  return lower.startsWith('$') && isValidKeyword(lower) ? lower : null;
}

export function readDate(value: string): string | null {
  const m = /^(\d{4})[-/](\d{2})[-/](\d{2})$/.exec(value);
  if (!m) return null;
  const date = `${m[1]}-${m[2]}-${m[3]}`;
  return isCalendarDate(date) ? date : null;
}

export function nextDay(date: string): string {
  const [y, m, d] = date.split('-').map(Number) as [number, number, number];
  return new Date(Date.UTC(y, m - 1, d + 1)).toISOString().slice(0, 10);
}

export function previousDay(date: string): string {
  const [y, m, d] = date.split('-').map(Number) as [number, number, number];
  return new Date(Date.UTC(y, m - 1, d - 1)).toISOString().slice(0, 10);
}

/** A date or a date range: {from, to} with `to` exclusive. */
export function readDateRange(value: string): { from?: string; to?: string } | null {
  const range = /^(.+)\.\.(.+)$/.exec(value);
  if (range) {
    const a = readDate(range[1]!);
    const b = readDate(range[2]!);
    if (!a || !b || a > b) return null;
    return { from: a, to: nextDay(b) };
  }
  const m = /^(>=|<=|>|<)?(.+)$/.exec(value)!;
  const d = readDate(m[2]!);
  if (!d) return null;
  switch (m[1]) {
    case '>=':
      return { from: d };
    case '>':
      return { from: nextDay(d) };
    case '<':
      return { to: d };
    case '<=':
      return { to: nextDay(d) };
    default:
      return { from: d, to: nextDay(d) };
  }
}

export function readSize(value: string): number | null {
  const m = /^(\d+(?:[.,]\d+)?)([kmg])?[bo]?$/i.exec(value);
  if (!m) return null;
  const unit = (m[2] ?? '').toLowerCase();
  const factor = unit === 'k' ? 1024 : unit === 'm' ? 1024 ** 2 : unit === 'g' ? 1024 ** 3 : 1;
  const n = Math.round(Number(m[1]!.replace(',', '.')) * factor);
  return Number.isSafeInteger(n) ? n : null;
}

export function readSizeRange(value: string): { larger?: number; smaller?: number } | null {
  const range = /^(.+)\.\.(.+)$/.exec(value);
  if (range) {
    const a = readSize(range[1]!);
    const b = readSize(range[2]!);
    if (a === null || b === null || a > b) return null;
    return { ...(a > 0 ? { larger: a - 1 } : {}), smaller: b + 1 };
  }
  const m = /^(>=|<=|>|<)?(.+)$/.exec(value)!;
  const n = readSize(m[2]!);
  if (n === null) return null;
  switch (m[1]) {
    case '>=':
      return n > 0 ? { larger: n - 1 } : {};
    case '<':
      return { smaller: n };
    case '<=':
      return { smaller: n + 1 };
    default:
      return { larger: n };
  }
}

export function printSize(bytes: number): string {
  for (const [unit, factor] of [
    ['G', 1024 ** 3],
    ['M', 1024 ** 2],
    ['K', 1024],
  ] as const) {
    if (bytes > 0 && bytes % factor === 0) return `${bytes / factor}${unit}`;
  }
  return String(bytes);
}
