/**
 * The reference text of a message: what every citation points into. The text
 * is only cut and cleaned, never reworded.
 */

import { detectLanguage, languagePack, lineShape, trimEndBlanks } from './language/index.ts';
import type { NormalizedMessage, Provenance, RawMessage, Span, TextSegment } from './types.ts';

/** Body lines shorter than this are never re-joined (they are deliberate line ends). */
export const BODY_WRAP_MIN = 60;

const NAMED_ENTITIES: Readonly<Record<string, string>> = {
  nbsp: '\u00a0',
  amp: '&',
  lt: '<',
  gt: '>',
  quot: '"',
  apos: "'",
  rsquo: '\u2019',
  lsquo: '\u2018',
  ldquo: '\u201c',
  rdquo: '\u201d',
  hellip: '\u2026',
  eacute: 'é',
  egrave: 'è',
  agrave: 'à',
  ccedil: 'ç',
};

const ENTITY = /&(?:#(\d{1,6})|#[xX]([0-9a-fA-F]{1,6})|([A-Za-z]+));/g;

/** Decodes the HTML entities that mail bodies carry literally in text parts. */
export function decodeEntities(line: string): string {
  if (!line.includes('&')) return line;
  return line
    .replace(/(?<![ \t])[ \t]*&nbsp;[ \t]*/gi, ' ')
    .replace(
      ENTITY,
      (whole, dec: string | undefined, hex: string | undefined, name: string | undefined) => {
        if (dec !== undefined || hex !== undefined) {
          const code = dec !== undefined ? Number.parseInt(dec, 10) : Number.parseInt(hex!, 16);
          return code >= 1 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
        }
        return NAMED_ENTITIES[name!.toLowerCase()] ?? whole;
      },
    );
}

const SIGNATURE = /^-- ?$/;
const QUOTED = /^[ \t]*>/;
const LINK_WORDS = new Set([
  'au',
  'aux',
  'du',
  'de',
  'des',
  'le',
  'la',
  'les',
  'et',
  'ou',
  'à',
  'en',
  'sur',
  'par',
  'pour',
  'dès',
  'vers',
  'of',
  'to',
  'the',
  'and',
  'on',
  'at',
  'by',
  'from',
  'until',
]);

function endsWithLinkWord(line: string): boolean {
  const m = /\s(\p{L}+)$/u.exec(line);
  return m !== null && LINK_WORDS.has(m[1]!.toLowerCase());
}

/** Re-joins lines that layout cut in the middle of a sentence. */
export function unwrapLines(lines: readonly string[], minLength = 0): string[] {
  const out: string[] = [];
  for (const line of lines) {
    const prev = out.length > 0 ? out[out.length - 1]! : undefined;
    const next = line.replace(/^[ \t]+/, '');
    if (prev !== undefined) {
      const prevTrimmed = prev.trim();
      const prevEnd = trimEndBlanks(prev);
      const joins =
        prevTrimmed.length > 0 &&
        prevTrimmed.length > minLength - 1 &&
        !/[.!?:;»]$/.test(prevEnd) &&
        (/^\p{Ll}/u.test(next) || (/^\d/.test(next) && endsWithLinkWord(prevEnd)));
      if (joins) {
        out[out.length - 1] = /\p{L}-$/u.test(prevEnd)
          ? prevEnd.slice(0, -1) + next
          : prevEnd + ' ' + next;
        continue;
      }
    }
    out.push(line);
  }
  return out;
}

export interface NormalizeTextOptions {
  /** A mail body: closing formula and boilerplate are cut, only long lines re-joined. */
  readonly body?: boolean;
  /** An attachment's text: every layout cut is re-joined. */
  readonly document?: boolean;
}

function dropBoilerplate(lines: string[], patterns: readonly RegExp[]): string[] {
  if (patterns.length === 0) return lines;
  const out: string[] = [];
  let paragraph: string[] = [];
  const flush = () => {
    const cut = paragraph.some((l) => {
      const shaped = lineShape(l);
      return patterns.some((p) => p.test(shaped));
    });
    if (!cut) out.push(...paragraph);
    paragraph = [];
  };
  for (const line of lines) {
    if (line.trim() === '') {
      flush();
      out.push(line);
    } else {
      paragraph.push(line);
    }
  }
  flush();
  return out;
}

export function normalizeText(
  raw: string,
  language = 'fr',
  options: NormalizeTextOptions = {},
): string {
  const pack = languagePack(language);
  const source = (raw.includes('\r') ? raw.replace(/\r\n?/g, '\n') : raw).split('\n');
  let lines: string[] = [];
  for (const line of source) {
    if (SIGNATURE.test(line) || pack.quoteHeader.test(lineShape(line))) break;
    if (QUOTED.test(line)) continue;
    lines.push(trimEndBlanks(decodeEntities(line)));
  }
  if (options.body) {
    const first = lines.findIndex((l) => l.trim() !== '');
    if (pack.closingLine) {
      for (let i = lines.length - 1; i > first && first >= 0; i--) {
        if (pack.closingLine.test(lineShape(lines[i]!))) {
          lines = lines.slice(0, i);
          break;
        }
      }
    }
    lines = dropBoilerplate(lines, pack.boilerplate ?? []);
  }
  if (options.document) lines = unwrapLines(lines, 0);
  else if (options.body) lines = unwrapLines(lines, BODY_WRAP_MIN);
  return lines
    .join('\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

export interface NormalizeMessageOptions {
  readonly language?: string;
  readonly fallbackLanguage?: string;
}

export function normalizeMessage(
  raw: RawMessage,
  options: NormalizeMessageOptions = {},
): NormalizedMessage {
  const fallback = options.fallbackLanguage ?? 'fr';
  const language =
    options.language ?? detectLanguage(`${raw.subject ?? ''}\n${raw.bodyText}`, fallback);
  const parts: { text: string; provenance: Provenance; label?: string }[] = [];
  const body = normalizeText(raw.bodyText, language, { body: true });
  if (body !== '') parts.push({ text: body, provenance: 'body' });
  for (const attachment of raw.attachments) {
    if (attachment.text === undefined || attachment.text.trim() === '') continue;
    const text = normalizeText(attachment.text, language, { document: true });
    parts.push({
      text: `[${attachment.filename}]\n${text}`,
      provenance: attachment.textSource === 'ocr' ? 'attachment-ocr' : 'attachment-text',
      label: attachment.filename,
    });
  }
  let text = '';
  const segments: TextSegment[] = [];
  for (const part of parts) {
    if (text !== '') text += '\n\n';
    const start = text.length;
    text += part.text;
    segments.push({
      start,
      end: text.length,
      provenance: part.provenance,
      ...(part.label !== undefined ? { label: part.label } : {}),
    });
  }
  return {
    id: raw.id,
    channel: raw.channel,
    ...(raw.accountId !== undefined ? { accountId: raw.accountId } : {}),
    from: raw.from,
    to: raw.to,
    date: raw.date,
    ...(raw.subject !== undefined ? { subject: raw.subject } : {}),
    ...(raw.threadId !== undefined ? { threadId: raw.threadId } : {}),
    text,
    language,
    segments,
    attachments: raw.attachments,
  };
}

/** The key by which an account recognises its own address; the shown address never changes. */
export function normalizeEmailAddress(address: string): string {
  const value = address.trim().toLowerCase();
  const at = value.lastIndexOf('@');
  if (at < 0) return value;
  const plus = value.indexOf('+');
  if (plus > 0 && plus < at) return value.slice(0, plus) + value.slice(at);
  return value;
}

const RANK: Readonly<Record<Provenance, number>> = {
  body: 0,
  'attachment-text': 1,
  'attachment-ocr': 2,
};

/** The least reliable provenance of a list (`body` for an empty list). */
export function worstProvenance(list: readonly Provenance[]): Provenance {
  let worst: Provenance = 'body';
  for (const p of list) if (RANK[p] > RANK[worst]) worst = p;
  return worst;
}

export function provenanceAt(message: Pick<NormalizedMessage, 'segments'>, span: Span): Provenance {
  const found: Provenance[] = [];
  for (const s of message.segments) {
    if (s.start < span.end && span.start < s.end) found.push(s.provenance);
  }
  return worstProvenance(found);
}
