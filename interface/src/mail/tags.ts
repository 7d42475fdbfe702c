// Tags: IMAP keywords on messages, the five built-in labels and the user's
// custom tags, with the keyword rules shared with the agent.

export type TagColor =
  'red' | 'orange' | 'yellow' | 'green' | 'teal' | 'blue' | 'purple' | 'pink' | 'brown' | 'gray';
export const TAG_COLORS: readonly TagColor[] = [
  'red',
  'orange',
  'yellow',
  'green',
  'teal',
  'blue',
  'purple',
  'pink',
  'brown',
  'gray',
];

export interface CustomTag {
  keyword: string;
  name: string;
  color: TagColor;
}

export const BUILT_IN_TAGS: readonly CustomTag[] = [
  { keyword: '$label1', name: 'Important', color: 'red' },
  { keyword: '$label2', name: 'Work', color: 'orange' },
  { keyword: '$label3', name: 'Personal', color: 'green' },
  { keyword: '$label4', name: 'To Do', color: 'blue' },
  { keyword: '$label5', name: 'Later', color: 'purple' },
];

export const MAX_CUSTOM_TAGS = 50;
const EXCLUDED = new Set(['junk', 'nonjunk', 'notjunk']);

export function isBuiltInTag(keyword: string): boolean {
  return BUILT_IN_TAGS.some((t) => t.keyword === keyword.toLowerCase());
}

export function isValidKeyword(keyword: unknown): keyword is string {
  if (typeof keyword !== 'string') return false;
  if (keyword.length < 1 || keyword.length > 200) return false;
  if (!/^[\x21-\x7e]+$/.test(keyword) || /[(){%*\\\]"]/.test(keyword)) return false;
  if (EXCLUDED.has(keyword.toLowerCase())) return false;
  if (keyword.startsWith('$')) return isBuiltInTag(keyword);
  return true;
}

/** The stored custom tags, invalid and duplicate entries dropped, at most 50. */
export function normalizeCustomTags(stored: unknown): CustomTag[] {
  if (!Array.isArray(stored)) return [];
  const out: CustomTag[] = [];
  for (const entry of stored as unknown[]) {
    if (out.length >= MAX_CUSTOM_TAGS) break;
    if (!entry || typeof entry !== 'object') continue;
    const { keyword, name, color } = entry as Record<string, unknown>;
    if (!isValidKeyword(keyword) || keyword.startsWith('$')) continue;
    if (out.some((t) => t.keyword.toLowerCase() === keyword.toLowerCase())) continue;
    if (typeof name !== 'string' || !name.trim() || name.trim().length > 32) continue;
    if (!TAG_COLORS.includes(color as TagColor)) continue;
    out.push({ keyword, name: name.trim(), color: color as TagColor });
  }
  return out;
}

/** A message's tags: its keywords that are known tags, built-in first, each once. */
export function messageTags(keywords: readonly string[], custom: readonly CustomTag[]): string[] {
  const lower = new Set(keywords.map((k) => k.toLowerCase()));
  return [
    ...BUILT_IN_TAGS.filter((t) => lower.has(t.keyword)).map((t) => t.keyword),
    ...custom.filter((t) => lower.has(t.keyword.toLowerCase())).map((t) => t.keyword),
  ];
}

/** Applies keyword → on/off changes: off and invalid keywords go, on keywords are added when missing. */
export function applyTagChanges(
  keywords: readonly string[],
  changes: Record<string, boolean>,
): string[] {
  const off = new Set(
    Object.entries(changes)
      .filter(([k, on]) => !on || !isValidKeyword(k))
      .map(([k]) => k.toLowerCase()),
  );
  const out = keywords.filter((k) => !off.has(k.toLowerCase()));
  for (const [k, on] of Object.entries(changes)) {
    if (on && isValidKeyword(k) && !out.some((e) => e.toLowerCase() === k.toLowerCase())) {
      out.push(isBuiltInTag(k) ? k.toLowerCase() : k);
    }
  }
  return out;
}

/** IMAP modified UTF-7 (RFC 3501): "&" as "&-", other than printable ASCII as "&" base64 of UTF-16 "-". */
export function encodeModifiedUtf7(text: string): string {
  let out = '';
  let pending: number[] = [];
  const flush = () => {
    if (!pending.length) return;
    const bytes: number[] = [];
    for (const unit of pending) bytes.push(unit >> 8, unit & 0xff);
    out +=
      '&' +
      btoa(String.fromCharCode(...bytes))
        .replace(/=+$/, '')
        .replace(/\//g, ',') +
      '-';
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
