/**
 * Language packs: everything in the engine that depends on the language of a
 * message (markers, kind vocabulary, cut patterns, months, stop words) and on
 * the display language (labels).
 */

import { deaccent } from './deaccent.ts';
import { escapeRegExp, pattern } from '../regex.ts';
import type { ChannelId, DigestMode, GroupKind } from '../types.ts';

export const MESSAGE_KINDS = [
  'code',
  'relance',
  'facture',
  'paiement',
  'livraison',
  'rendez-vous',
  'resultat',
  'ordonnance',
  'administratif',
  'publicite',
  'notification',
] as const;

export type KnownMessageKind = (typeof MESSAGE_KINDS)[number];
export type MessageKind = KnownMessageKind | 'inconnu';

/** Kinds whose vocabulary is reliable enough to be sure of. */
export const SURE_KINDS: readonly MessageKind[] = [
  'code',
  'relance',
  'facture',
  'livraison',
  'paiement',
  'ordonnance',
];

export type KindTerms = Partial<Record<KnownMessageKind, readonly string[]>>;

export interface DomainTerms {
  readonly uncertainTerms?: readonly string[];
  readonly salientTerms?: readonly string[];
  readonly kindTerms?: KindTerms;
}

export interface PackLabels {
  readonly synthesis: string;
  readonly toVerify: string;
  readonly sources: string;
  readonly noFacts: string;
  readonly omitted: (n: number) => string;
  readonly messageCount: (n: number) => string;
  readonly ocrMark: string;
  readonly ocrNotice: readonly string[];
  readonly footer: readonly string[];
  readonly groupKind: Readonly<Record<GroupKind, string>>;
  readonly channel: Readonly<Record<ChannelId, string>>;
  readonly mode: Readonly<Record<DigestMode, string>>;
  readonly modeNotice: {
    readonly extractive: string;
    readonly assistedLocal: string;
    readonly assistedSelfHosted: string;
    readonly assistedRemote: string;
  };
  readonly quarnel: {
    readonly checked: (evaluated: number, total: number) => string;
    readonly checkedAll: (total: number) => string;
    readonly gapUnavailable: (code: string, reason: string) => string;
    readonly staleReferentiel: (name: string, date: string) => string;
  };
}

/** The data a pack is made from. */
export interface LanguagePackInput {
  readonly code: string;
  readonly name: string;
  readonly uncertainTerms: readonly string[];
  readonly salientTerms: readonly string[];
  readonly domains: Readonly<Record<string, DomainTerms>>;
  readonly kindTerms: KindTerms;
  readonly noisePrefixes: readonly string[];
  readonly quoteHeader: RegExp;
  readonly closingLine?: RegExp;
  readonly boilerplate?: readonly RegExp[];
  readonly contactLine?: readonly RegExp[];
  readonly conclusionHeading?: RegExp;
  readonly months: readonly string[];
  readonly stopwords: readonly string[];
  readonly labels: PackLabels;
}

export interface TermMatch {
  readonly text: string;
  readonly start: number;
}

export interface LanguagePack extends LanguagePackInput {
  isUncertain(text: string): boolean;
  isSalient(text: string): boolean;
  isNoise(text: string): boolean;
  matchKind(kind: MessageKind, text: string): TermMatch | undefined;
  /**
   * False when no kind's terms are in the text, in one pass: `matchKind` then
   * finds nothing for any kind. Absent, every kind is to be tried.
   */
  mayMatchKind?(text: string): boolean;
}

const NOT_WORD_BEFORE = '(?<![\\p{L}\\p{N}])';
const NOT_WORD_AFTER = '(?![\\p{L}\\p{N}])';

function alternatives(terms: readonly string[]): string {
  const folded = [...new Set(terms.map((t) => deaccent(t)))];
  folded.sort((a, b) => b.length - a.length);
  return folded.map(escapeRegExp).join('|');
}

/** A whole-word, case- and accent-insensitive matcher; an empty list matches nothing. */
function termMatcher(terms: readonly string[], anchored = false): RegExp | undefined {
  if (terms.length === 0) return undefined;
  const head = anchored ? '^' : NOT_WORD_BEFORE;
  return new RegExp(`${head}(?:${alternatives(terms)})${NOT_WORD_AFTER}`, 'iu');
}

// One line is tested against many term lists in a row: fold it once. Two are
// kept, since a message's subject and text are tested in turn for each kind.
const folds: [string, string][] = [
  ['', ''],
  ['', ''],
];
function fold(text: string): string {
  if (folds[0]![0] === text) return folds[0]![1];
  if (folds[1]![0] === text) return folds[1]![1];
  const folded = deaccent(text);
  folds[1] = folds[0]!;
  folds[0] = [text, folded];
  return folded;
}

export function createLanguagePack(input: LanguagePackInput): LanguagePack {
  const uncertain = termMatcher(input.uncertainTerms);
  const salient = termMatcher(input.salientTerms);
  const noise = termMatcher(input.noisePrefixes, true);
  const kinds = new Map<string, RegExp | undefined>();
  for (const kind of MESSAGE_KINDS) kinds.set(kind, termMatcher(input.kindTerms[kind] ?? []));
  // Every kind's terms in one list: it matches where any kind's matcher does.
  const anyKind = termMatcher(MESSAGE_KINDS.flatMap((kind) => input.kindTerms[kind] ?? []));
  return {
    ...input,
    isUncertain: (text) => uncertain?.test(fold(text)) ?? false,
    isSalient: (text) => salient?.test(fold(text)) ?? false,
    isNoise: (text) => noise?.test(fold(text)) ?? false,
    matchKind(kind, text) {
      const matcher = kinds.get(kind);
      if (!matcher) return undefined;
      const m = matcher.exec(fold(text));
      if (!m) return undefined;
      // Same offsets in both texts: give back the original spelling.
      return { text: text.slice(m.index, m.index + m[0].length), start: m.index };
    },
    mayMatchKind: (text) => anyKind?.test(fold(text)) ?? false,
  };
}

const registry = new Map<string, LanguagePack>();
const domainCache = new Map<string, LanguagePack>();
/** The registered codes in order; every message's language is told by going through them. */
let codes: readonly string[] | undefined;

export function registerLanguage(pack: LanguagePack): void {
  registry.set(pack.code, pack);
  codes = undefined;
  lastAsked.clear();
  for (const key of [...domainCache.keys()]) {
    if (key.startsWith(pack.code + '|')) domainCache.delete(key);
  }
}

function languageCodes(): readonly string[] {
  codes ??= [...registry.keys()].sort();
  return codes;
}

export function availableLanguages(): string[] {
  return [...languageCodes()];
}

export function hasLanguage(code: string): boolean {
  return registry.has(code);
}

/** The registered pack, else the fallback's; never a nearby language. */
export function languagePack(code: string, fallback = 'fr'): LanguagePack {
  const pack = registry.get(code) ?? registry.get(fallback);
  if (!pack) throw new Error(`aucun pack de langue disponible (demandé : ${code})`);
  return pack;
}

/**
 * The pack's own line patterns. V8 makes a pattern fast only after its first
 * runs, which cost milliseconds each for the long ones: a caller may run them
 * ahead, one at a time, rather than all within its first message.
 */
export function packPatterns(pack: LanguagePackInput): RegExp[] {
  return [
    pack.quoteHeader,
    pack.closingLine,
    pack.conclusionHeading,
    ...(pack.boilerplate ?? []),
    ...(pack.contactLine ?? []),
  ].filter((p) => p !== undefined);
}

export function availableDomains(pack: LanguagePack): string[] {
  return Object.keys(pack.domains).sort();
}

/**
 * Each registered pack's last extension, with the list it was asked with:
 * every message of a review asks again with the same list, and working out
 * the cache key each time cost more than the rest of classifying.
 */
const lastAsked = new Map<
  LanguagePack,
  { readonly domains: readonly string[]; readonly extended: LanguagePack }
>();

function sameList(a: readonly string[], b: readonly string[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** The pack extended with the known domains among those given. */
export function withDomains(pack: LanguagePack, domains: readonly string[] = []): LanguagePack {
  if (domains.length === 0) return pack;
  const last = lastAsked.get(pack);
  if (last && sameList(last.domains, domains)) return last.extended;
  const extended = extendedPack(pack, domains);
  // Only a registered pack's extensions are kept, as in the cache by key.
  if (registry.get(pack.code) === pack) lastAsked.set(pack, { domains: [...domains], extended });
  return extended;
}

function extendedPack(pack: LanguagePack, domains: readonly string[]): LanguagePack {
  const known = [...new Set(domains)].filter((d) => Object.hasOwn(pack.domains, d)).sort();
  if (known.length === 0) return pack;
  const cacheKey = `${pack.code}|${known.join(',')}`;
  const cached = domainCache.get(cacheKey);
  if (cached && registry.get(pack.code) === pack) return cached;
  const extra = known.map((d) => pack.domains[d]!);
  const kindTerms: Partial<Record<KnownMessageKind, string[]>> = {};
  for (const kind of MESSAGE_KINDS) {
    kindTerms[kind] = [
      ...(pack.kindTerms[kind] ?? []),
      ...extra.flatMap((d) => d.kindTerms?.[kind] ?? []),
    ];
  }
  const extended = createLanguagePack({
    ...pack,
    uncertainTerms: [...pack.uncertainTerms, ...extra.flatMap((d) => d.uncertainTerms ?? [])],
    salientTerms: [...pack.salientTerms, ...extra.flatMap((d) => d.salientTerms ?? [])],
    kindTerms,
  });
  if (registry.get(pack.code) === pack) domainCache.set(cacheKey, extended);
  return extended;
}

const LETTER_RUN = /\p{L}+/gu;

/** Chooses the heuristics for a text; it never transforms the text. */
export function detectLanguage(text: string, fallback = 'fr'): string {
  const words = text.toLowerCase().match(LETTER_RUN) ?? [];
  if (words.length < 12) return fallback;
  let best: string | undefined;
  let bestScore = 0;
  let tie = false;
  for (const code of languageCodes()) {
    const stop = stopwordSet(registry.get(code)!);
    let score = 0;
    for (const w of words) if (stop.has(w)) score++;
    if (score > bestScore) {
      best = code;
      bestScore = score;
      tie = false;
    } else if (score === bestScore && score > 0) {
      tie = true;
    }
  }
  if (!best || tie || bestScore < 3) return fallback;
  return best;
}

const stopwordSets = new WeakMap<LanguagePack, Set<string>>();
function stopwordSet(pack: LanguagePack): Set<string> {
  let set = stopwordSets.get(pack);
  if (!set) {
    set = new Set(pack.stopwords.map((w) => w.toLowerCase()));
    stopwordSets.set(pack, set);
  }
  return set;
}

/**
 * The line as the pack's line patterns see it: runs of blanks read as one
 * blank. Several patterns put two blank runs side by side (`\\s*[,.!]?\\s*$`),
 * which would cost time quadratic in the run's length on a hostile line.
 */
export function lineShape(line: string): string {
  return line.includes('  ') || line.includes('\t') ? line.replace(/[ \t]{2,}|\t/g, ' ') : line;
}

/** Removes trailing blanks and tabs without a backtracking pattern. */
export function trimEndBlanks(line: string): string {
  let end = line.length;
  while (end > 0 && (line[end - 1] === ' ' || line[end - 1] === '\t')) end--;
  return end === line.length ? line : line.slice(0, end);
}

/** Compiles a pack pattern (Unicode word boundaries). */
export function packPattern(source: string, flags = ''): RegExp {
  return pattern(source, flags);
}
