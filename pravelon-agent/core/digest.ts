/**
 * The cited digest of a group: points taken verbatim, line by line, from the
 * reference texts of its messages.
 */

import { languagePack, lineShape, withDomains, type LanguagePack } from './language/index.ts';
import { provenanceAt } from './normalize.ts';
import { runSteps, type Steps } from './steps.ts';
import { findValueSpans } from './values.ts';
import type {
  ChannelId,
  Digest,
  DigestPoint,
  DigestSource,
  Group,
  NormalizedMessage,
  Provenance,
  Span,
} from './types.ts';

/** A body of at most this many substantive lines is short: all of it is kept. */
export const SHORT_BODY_LINES = 8;
/** Bonus of a line inside a conclusion section. */
export const SALIENCE_BONUS = 3;
/** A conclusion section holds at most this many non-blank lines. */
export const CONCLUSION_LINES = 12;
/** Points scoring at least this are never cut. */
export const PROTECTED_SCORE = 3;

export interface ConclusionSections {
  /** Indices of the lines inside a conclusion section. */
  readonly lines: ReadonlySet<number>;
  /** Indices of heading lines that carry nothing but the heading. */
  readonly headingOnly: ReadonlySet<number>;
}

const HEADING_REST = /^[\s:.,–-]*$/;
const NUMBERED_HEADING = /^(?:[IVX]+|\d+)[.)-]\s+\S/;
const ATTACHMENT_HEADER = /^\[.*\]$/;

function isSectionBoundary(line: string): boolean {
  if (ATTACHMENT_HEADER.test(line) || NUMBERED_HEADING.test(line)) return true;
  return line.length <= 60 && /\p{Lu}/u.test(line) && line === line.toUpperCase();
}

/** Finds the conclusion sections among trimmed lines. */
export function conclusionSections(
  lines: readonly string[],
  heading: RegExp | undefined,
): ConclusionSections {
  const inSection = new Set<number>();
  const headingOnly = new Set<number>();
  if (!heading) return { lines: inSection, headingOnly };
  let open = false;
  let count = 0;
  lines.forEach((line, i) => {
    const shaped = lineShape(line);
    const m = heading.exec(shaped);
    if (m) {
      open = true;
      if (HEADING_REST.test(shaped.slice(m.index + m[0].length))) {
        headingOnly.add(i);
        count = 0;
      } else {
        inSection.add(i);
        count = 1;
      }
      return;
    }
    if (!open || line === '') return;
    if (isSectionBoundary(line)) {
      open = false;
      return;
    }
    inSection.add(i);
    count += 1;
    if (count >= CONCLUSION_LINES) open = false;
  });
  return { lines: inSection, headingOnly };
}

const TLDS = 'fr|com|eu|org|net|io|de|be|ch|lu|pro|co|uk|info|biz';
const UTM_LINK = /^<?https?:\/\/\S*[?&]utm_/i;
const WEB_LINK = /^(?:https?:\/\/|www\.)\S+$/i;
const MAIL_LINK = /^[\w.+-]+@[\w-]+(?:\.[\w-]+)+$/;
const DOMAIN_LINK = new RegExp(`^(?:[\\w-]+\\.)+(?:${TLDS})(?:[/:?#]\\S*)?$`, 'i');
const EDGE_PUNCTUATION = /^[(<[{"'«]+|[)>\]}"'».,;:!?]+$/g;

/** A line made of links and a few words around them carries nothing worth citing. */
export function isLinkLine(text: string): boolean {
  const line = text.trim();
  if (UTM_LINK.test(line)) return true;
  let links = 0;
  const rest: string[] = [];
  for (const token of line.split(/\s+/)) {
    // Every link holds a dot or a slash: most words are told apart without a pattern.
    if (!token.includes('.') && !token.includes('/')) {
      rest.push(token);
      continue;
    }
    const bare = token.replace(EDGE_PUNCTUATION, '');
    if (WEB_LINK.test(bare) || MAIL_LINK.test(bare) || DOMAIN_LINK.test(bare)) links++;
    else rest.push(token);
  }
  if (links === 0) return false;
  const remainder = rest.join(' ');
  if (/\d/.test(remainder)) return false;
  const words = remainder.match(/[\p{L}\p{N}]+/gu)?.length ?? 0;
  return words <= 5 * links;
}

export interface BuildDigestOptions {
  readonly maxPoints?: number;
  readonly domains?: readonly string[];
  /** Turned off when a group can mix several people. */
  readonly dedupe?: boolean;
}

interface Candidate {
  point: DigestPoint;
  messageId: string;
  time: number;
}

function timeOf(date: string): number {
  const t = Date.parse(date);
  return Number.isNaN(t) ? 0 : t;
}

function wordCount(text: string): number {
  return text.match(/[\p{L}\p{N}]+/gu)?.length ?? 0;
}

function isContactLine(pack: LanguagePack, trimmed: string): boolean {
  const patterns = pack.contactLine ?? [];
  if (patterns.length === 0) return false;
  const line = lineShape(trimmed);
  const stripped = line.replace(/^[^\p{L}\p{N}]+/u, '');
  return patterns.some((p) => p.test(line) || (stripped !== line && p.test(stripped)));
}

interface Line {
  readonly index: number;
  readonly start: number;
  readonly raw: string;
  readonly trimmed: string;
}

function linesOf(text: string): Line[] {
  const out: Line[] = [];
  let start = 0;
  text.split('\n').forEach((raw, index) => {
    out.push({ index, start, raw, trimmed: raw.trim() });
    start += raw.length + 1;
  });
  return out;
}

/** What a line weighs wherever it stands. */
interface LineWeight {
  readonly measures: number;
  readonly dated: boolean;
  readonly hasValue: boolean;
  readonly uncertain: boolean;
  readonly salient: boolean;
  /** Uncertain, with no value and not salient, in at most one word. */
  readonly bareUncertainWord: boolean;
}

interface LineFacts {
  readonly noise: boolean;
  /** Undefined until asked; null for a line never cited (contact, link, no letter). */
  weight?: LineWeight | null;
}

/**
 * The facts of each line, by language then by trimmed text, kept for one
 * digest: a sender's messages repeat the same greetings, headings and
 * signatures, and each is weighed once.
 */
type LineMemo = Map<string, Map<string, LineFacts>>;

/** A memo holds at most this many lines per language; past it, it starts afresh. */
const LINE_MEMO_LIMIT = 50_000;

function factsOf(memo: LineMemo, pack: LanguagePack, language: string, line: string): LineFacts {
  let byLine = memo.get(language);
  if (!byLine) memo.set(language, (byLine = new Map()));
  let facts = byLine.get(line);
  if (!facts) {
    if (byLine.size >= LINE_MEMO_LIMIT) byLine.clear();
    facts = { noise: pack.isNoise(line) };
    byLine.set(line, facts);
  }
  return facts;
}

function weighLine(pack: LanguagePack, language: string, line: string): LineWeight | null {
  if (isContactLine(pack, line)) return null;
  if (!/\p{L}/u.test(line) || isLinkLine(line)) return null;
  const values = findValueSpans(line, language);
  const hasValue = values.length > 0;
  const uncertain = pack.isUncertain(line);
  const salient = pack.isSalient(line);
  return {
    measures: values.filter((v) => v.kind === 'measure').length,
    dated: values.some((v) => v.kind === 'date' || v.kind === 'ref'),
    hasValue,
    uncertain,
    salient,
    bareUncertainWord: uncertain && !hasValue && !salient && wordCount(line) <= 1,
  };
}

const NO_HEADERS: ReadonlySet<string> = new Set();

function pointsOf(
  message: NormalizedMessage,
  domains: readonly string[],
  time: number,
  memo: LineMemo,
): Candidate[] {
  const pack = withDomains(languagePack(message.language), domains);
  const facts = (line: string) => factsOf(memo, pack, message.language, line);
  const lines = linesOf(message.text);
  const sections = conclusionSections(
    lines.map((l) => l.trimmed),
    pack.conclusionHeading,
  );
  // Most mail has no attachment's header among its lines: no set to build for it.
  const headers = message.segments.some((s) => s.label !== undefined)
    ? new Set(
        message.segments.filter((s) => s.label !== undefined).map((s) => `${s.start}:[${s.label}]`),
      )
    : NO_HEADERS;
  const spanOf = (l: Line) => {
    const start = l.start + (l.raw.length - l.raw.trimStart().length);
    return { start, end: start + l.trimmed.length };
  };
  // A message of body text only (most mail): every line's provenance is the body.
  const bodyOnly = message.segments.every((s) => s.provenance === 'body');
  const provenanceOf = (span: Span): Provenance =>
    bodyOnly ? 'body' : provenanceAt(message, span);
  const substantive = lines.filter(
    (l) =>
      l.trimmed !== '' &&
      !facts(l.trimmed).noise &&
      (bodyOnly || provenanceAt(message, spanOf(l)) === 'body'),
  ).length;
  const short = substantive >= 1 && substantive <= SHORT_BODY_LINES;
  const out: Candidate[] = [];
  for (const line of lines) {
    const t = line.trimmed;
    if (t === '' || t.startsWith('[JEU DE DONNEES')) continue;
    if (headers.size > 0 && headers.has(`${line.start}:${t}`)) continue;
    if (sections.headingOnly.has(line.index)) continue;
    const lineFacts = facts(t);
    if (lineFacts.weight === undefined) lineFacts.weight = weighLine(pack, message.language, t);
    const weight = lineFacts.weight;
    if (weight === null) continue;
    const { measures, dated, hasValue, uncertain, salient } = weight;
    const span = spanOf(line);
    const inConclusion = sections.lines.has(line.index);
    const provenance: Provenance = provenanceOf(span);
    const shortKept = short && provenance === 'body' && !lineFacts.noise;
    if (!(hasValue || uncertain || salient || inConclusion || shortKept)) continue;
    if (weight.bareUncertainWord && !inConclusion) continue;
    const score =
      Math.min(2 * measures, 6) +
      (salient ? 3 : 0) +
      (uncertain ? 2 : 0) +
      (dated ? 1 : 0) +
      (inConclusion ? SALIENCE_BONUS : 0);
    const kind =
      uncertain || provenance === 'attachment-ocr' ? 'to-verify' : hasValue ? 'fact' : 'context';
    out.push({
      point: {
        kind,
        text: t,
        date: message.date,
        score,
        provenance,
        citations: [{ messageId: message.id, quote: t, span }],
      },
      messageId: message.id,
      time,
    });
  }
  return out;
}

/** Score descending, then the most recent first. */
function byRelevance(a: Candidate, b: Candidate): number {
  return b.point.score - a.point.score || b.time - a.time;
}

function dedupe(candidates: readonly Candidate[]): Candidate[] {
  const byText = new Map<string, Candidate>();
  for (const c of candidates) {
    const key = c.point.text.replace(/\s+/g, ' ').toLowerCase();
    const seen = byText.get(key);
    if (!seen || (c.messageId !== seen.messageId && c.time >= seen.time)) byText.set(key, c);
  }
  return [...byText.values()];
}

export function buildDigest(group: Group, options: BuildDigestOptions = {}): Digest {
  return runSteps(buildDigestInSteps(group, options, Infinity));
}

/**
 * How many messages a digest reads between two points where it may hand
 * back: a few hundred lines, well under one frame's time on a loaded machine.
 */
export const DIGEST_STEP = 25;

/**
 * As `buildDigest`, handing back (`yield`) after each `step` messages read:
 * a sender of a few hundred messages no longer holds the caller's thread
 * for the whole of its digest.
 */
export function* buildDigestInSteps(
  group: Group,
  options: BuildDigestOptions = {},
  step = DIGEST_STEP,
): Steps<Digest> {
  const maxPoints = options.maxPoints ?? 10;
  const domains = options.domains ?? [];
  let candidates: Candidate[] = [];
  const memo: LineMemo = new Map();
  // Each date is parsed once, for the points and for the period.
  const times: { date: string; time: number }[] = [];
  let read = 0;
  for (const m of group.messages) {
    const time = timeOf(m.date);
    times.push({ date: m.date, time });
    for (const c of pointsOf(m, domains, time, memo)) candidates.push(c);
    if (++read >= step) {
      read = 0;
      yield;
    }
  }
  if (options.dedupe ?? true) candidates = dedupe(candidates);
  const toVerify = candidates.filter((c) => c.point.kind === 'to-verify').sort(byRelevance);
  const others = candidates.filter((c) => c.point.kind !== 'to-verify').sort(byRelevance);
  const protectedPoints = others.filter((c) => c.point.score >= PROTECTED_SCORE);
  const ordinary = others.filter((c) => c.point.score < PROTECTED_SCORE);
  const room = Math.max(0, maxPoints - toVerify.length - protectedPoints.length);
  const kept = [...protectedPoints, ...ordinary.slice(0, room)].sort(byRelevance);
  const omitted = Math.max(0, ordinary.length - room);

  const first = times.reduce(
    (a, b) => (b.time < a.time ? b : a),
    times[0] ?? { date: '', time: 0 },
  );
  const last = times.reduce((a, b) => (b.time > a.time ? b : a), times[0] ?? { date: '', time: 0 });
  const channels: ChannelId[] = [];
  for (const m of group.messages) if (!channels.includes(m.channel)) channels.push(m.channel);
  const languages = [...new Set(group.messages.map((m) => m.language))].sort();
  const sources: DigestSource[] = group.messages.map((m) => ({
    messageId: m.id,
    channel: m.channel,
    ...(m.subject !== undefined ? { subject: m.subject } : {}),
    date: m.date,
    from: m.from,
    language: m.language,
    ...(m.accountId !== undefined ? { accountId: m.accountId } : {}),
  }));
  return {
    kind: group.kind,
    key: group.key,
    label: group.label,
    period: { from: first.date, to: last.date },
    messageCount: group.messages.length,
    channels,
    languages,
    mode: 'extractive',
    points: [...kept, ...toVerify].map((c) => c.point),
    omittedPoints: omitted,
    sources,
  };
}
