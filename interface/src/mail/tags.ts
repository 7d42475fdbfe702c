// The page's side of tags: keywords for new tags, colours of imported
// Exchange categories and the header signals; the keyword rules themselves
// are the contract package's.

import {
  BUILT_IN_TAGS,
  isValidKeyword,
  MAX_CUSTOM_TAGS,
  type CustomTag,
  type TagColor,
} from '@voldrane/contract/tag-keywords';

/** IMAP modified UTF-7 (RFC 3501): "&" as "&-", other than printable ASCII as "&" base64 of UTF-16 "-". */
export function encodeModifiedUtf7(text: string): string {
  let out = '';
  let pending: number[] = [];
  const flush = () => {
    if (!pending.length) return;
    const bytes: number[] = [];
    for (const unit of pending) bytes.push(unit >> 8, unit & 0xff);
    let binary = '';
    for (const b of bytes) binary += String.fromCharCode(b);
    out += '&' + btoa(binary).replace(/=+$/, '').replace(/\//g, ',') + '-';
    pending = [];
  };
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c >= 0x20 && c <= 0x7e) {
      flush();
      out += c === 0x26 ? '&-' : text[i];
    } else pending.push(c);
  }
  flush();
  return out;
}

/** The keyword of a new custom tag, or null when no free valid keyword exists. */
export function keywordForNewTag(name: string, taken: readonly string[]): string | null {
  const base = encodeModifiedUtf7(
    name
      .trim()
      .replace(/[A-Z]/g, (c) => c.toLowerCase())
      .replace(/[\s\u0000-\u001f\u007f(){}/%*<>\\\]"]/g, '_')
      .replace(/^\$/, '_'),
  );
  const used = new Set(
    [...taken, ...BUILT_IN_TAGS.map((t) => t.keyword)].map((k) => k.toLowerCase()),
  );
  for (let n = 1; n <= 51; n++) {
    const candidate = n === 1 ? base : `${base}_${n}`;
    if (
      isValidKeyword(candidate) &&
      !candidate.startsWith('$') &&
      !used.has(candidate.toLowerCase())
    )
      return candidate;
  }
  return null;
}

const PRESET_COLORS: readonly TagColor[] = [
  'red',
  'orange',
  'brown',
  'yellow',
  'green',
  'teal',
  'green',
  'blue',
  'purple',
  'pink',
  'gray',
  'gray',
  'gray',
  'gray',
  'gray',
];

export function presetColor(preset: string | null | undefined): TagColor {
  const m = /^preset(\d+)$/i.exec(preset ?? '');
  if (!m) return 'gray';
  const n = Number(m[1]);
  if (n <= 14) return PRESET_COLORS[n]!;
  if (n <= 24) return PRESET_COLORS[n - 15]!;
  return 'gray';
}

export interface CategoryImport {
  tags: CustomTag[];
  added: string[];
  present: string[];
  skipped: { name: string; reason: 'conflict' | 'tooLong' | 'limit' | 'invalid' }[];
}

/**
 * Imports Exchange master categories as tags. `otherNames` are names used by
 * other kinds of entries (a category with such a name is a conflict).
 */
export function importCategories(
  categories: readonly { name: string; color?: string | null }[],
  tags: readonly CustomTag[],
  otherNames: readonly string[] = [],
): CategoryImport {
  const result: CategoryImport = { tags: [...tags], added: [], present: [], skipped: [] };
  const seen = new Set<string>();
  for (const category of categories.slice(0, 500)) {
    const name = category.name.trim();
    const key = name.toLowerCase();
    if (!name || seen.has(key)) continue;
    seen.add(key);
    const known = [...BUILT_IN_TAGS, ...result.tags].some((t) => t.name.toLowerCase() === key);
    if (known) {
      result.present.push(name);
      continue;
    }
    if (otherNames.some((n) => n.trim().toLowerCase() === key))
      result.skipped.push({ name, reason: 'conflict' });
    else if (name.length > 32) result.skipped.push({ name, reason: 'tooLong' });
    else if (result.tags.length >= MAX_CUSTOM_TAGS) result.skipped.push({ name, reason: 'limit' });
    else {
      const keyword = keywordForNewTag(
        name,
        result.tags.map((t) => t.keyword),
      );
      if (!keyword) {
        result.skipped.push({ name, reason: 'invalid' });
        continue;
      }
      result.tags.push({ keyword, name, color: presetColor(category.color) });
      result.added.push(name);
    }
  }
  return result;
}

export const HEADER_SIGNALS = ['list', 'unsubscribe', 'bulk', 'auto'] as const;
