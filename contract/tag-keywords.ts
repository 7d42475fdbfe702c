// Tags as IMAP keywords: the colours, the five built-in labels, which keywords
// may be tags, the user's custom tags and how a message's keywords read as tags.

export const TAG_COLORS = [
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
] as const;
export type TagColor = (typeof TAG_COLORS)[number];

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
const NEVER_TAGS = new Set(['junk', 'nonjunk', 'notjunk']);

export function isBuiltInTag(keyword: string): boolean {
  return BUILT_IN_TAGS.some((t) => t.keyword === keyword.toLowerCase());
}

/** A keyword that may be used as a tag, in its stored form; null when it may not. */
export function tagKeyword(keyword: unknown): string | null {
  if (typeof keyword !== 'string' || keyword.length === 0 || keyword.length > 200) return null;
  if (!/^[!-~]+$/.test(keyword) || /[(){%*"\\\]]/.test(keyword)) return null;
  const lower = keyword.toLowerCase();
  if (NEVER_TAGS.has(lower)) return null;
  if (keyword.startsWith('$')) return isBuiltInTag(lower) ? lower : null;
  return keyword;
}

export function isValidKeyword(keyword: unknown): keyword is string {
  return tagKeyword(keyword) !== null;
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

/** keyword → true/false, keeping only valid keywords (in their stored form) with boolean values. */
export function normaliseTagChanges(changes: unknown): Record<string, boolean> {
  const out: Record<string, boolean> = {};
  if (typeof changes !== 'object' || changes === null) return out;
  for (const [keyword, value] of Object.entries(changes)) {
    const valid = tagKeyword(keyword);
    if (valid && typeof value === 'boolean') out[valid] = value;
  }
  return out;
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
