/**
 * Written summaries of one message: the numbered lines an engine may cite,
 * the prompt and answer schema, and the line-by-line check of its sentences.
 */

import { conclusionSections } from './digest.ts';
import { verifyDigest } from './guard.ts';
import { languagePack } from './language/index.ts';
import { provenanceAt, worstProvenance } from './normalize.ts';
import { pattern } from './regex.ts';
import type {
  Assistance,
  Citation,
  Digest,
  DigestPoint,
  NormalizedMessage,
  Provenance,
  Span,
} from './types.ts';

/** A stored summary made with another prompt version is redone. */
export const SUMMARY_PROMPT_VERSION = 3;
export const MAX_SUMMARY_CHARS = 12000;

export interface SummaryLine {
  readonly i: number;
  readonly text: string;
  readonly span: Span;
}

export interface SummarySentence {
  readonly text: string;
  readonly importance: 1 | 2 | 3;
  readonly cites: readonly number[];
}

export interface SummaryEngine extends Assistance {
  summarize(lines: readonly SummaryLine[]): Promise<readonly SummarySentence[] | undefined>;
}

export interface PatientMention {
  readonly text: string;
  readonly provenance: Provenance;
  readonly citation: Citation;
}

/** Lines to send, conclusion lines first in priority, within a character budget. */
export function summaryLines(
  message: NormalizedMessage,
  maxChars = MAX_SUMMARY_CHARS,
): SummaryLine[] {
  const all: { text: string; span: Span; index: number }[] = [];
  const trimmedLines: string[] = [];
  let offset = 0;
  message.text.split('\n').forEach((raw, index) => {
    const text = raw.trim();
    trimmedLines.push(text);
    if (text !== '' && !text.startsWith('[JEU DE DONNEES')) {
      const start = offset + (raw.length - raw.trimStart().length);
      all.push({ text, span: { start, end: start + text.length }, index });
    }
    offset += raw.length + 1;
  });
  const sections = conclusionSections(
    trimmedLines,
    languagePack(message.language).conclusionHeading,
  );
  const priority = (l: { index: number }) =>
    sections.lines.has(l.index) || sections.headingOnly.has(l.index);
  const kept = new Set<number>();
  let used = 0;
  for (const pass of [true, false]) {
    for (const line of all) {
      if (priority(line) !== pass || used + line.text.length > maxChars) continue;
      kept.add(line.index);
      used += line.text.length;
    }
  }
  return all.filter((l) => kept.has(l.index)).map((l, i) => ({ i, text: l.text, span: l.span }));
}

const PROMPT =
  'Résume ce message en 3 phrases AU PLUS, dans la langue des lignes. Pour chaque phrase, donne son importance (3 = décisif, 2 = utile, 1 = accessoire) et la liste des indices de lignes citées. N’écris AUCUNE information absente des lignes. Recopie chaque date, nombre, mesure et référence EXACTEMENT comme écrit dans les lignes, au caractère près (même format, mêmes unités). Si les lignes ne signalent RIEN d’anormal ni rien à faire, rends UNE seule phrase commençant par « RAS : » qui reprend la conclusion du document, en citant la ligne de cette conclusion. Lignes :';

/** The only data sent: the numbered lines. */
export function summaryPrompt(lines: readonly SummaryLine[]): string {
  return `${PROMPT}\n${JSON.stringify(lines.map((l) => ({ i: l.i, text: l.text })))}`;
}

export const SUMMARY_SCHEMA = {
  type: 'object',
  additionalProperties: false,
  required: ['sentences'],
  properties: {
    sentences: {
      type: 'array',
      maxItems: 5,
      items: {
        type: 'object',
        additionalProperties: false,
        required: ['text', 'importance', 'cites'],
        properties: {
          text: { type: 'string' },
          importance: { type: 'integer', enum: [1, 2, 3] },
          cites: { type: 'array', items: { type: 'integer' } },
        },
      },
    },
  },
} as const;

/** Anything off-schema gives nothing: the caller keeps the extractive digest. */
export function parseSummaryResponse(value: unknown): SummarySentence[] | undefined {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return undefined;
  const sentences = (value as { sentences?: unknown }).sentences;
  if (!Array.isArray(sentences) || sentences.length > 5) return undefined;
  const out: SummarySentence[] = [];
  for (const entry of sentences) {
    if (typeof entry !== 'object' || entry === null) return undefined;
    const { text, importance, cites } = entry as Record<string, unknown>;
    if (typeof text !== 'string' || text.trim() === '') return undefined;
    if (importance !== 1 && importance !== 2 && importance !== 3) return undefined;
    if (!Array.isArray(cites) || !cites.every((c) => Number.isInteger(c))) return undefined;
    out.push({ text: text.trim(), importance, cites: [...new Set(cites as number[])] });
  }
  return out;
}

const RAS_START = /^RAS(?![\p{L}\p{N}_])/iu;
const NORMAL = pattern(
  "(?:pas d['’]anomalie|aucune anomalie|\\bnormale?s?\\b|sans particularit[ée]|rien à signaler|\\bRAS\\b|dans les normes|\\bnégati(?:f|ve)s?\\b)",
  'i',
);
const ABNORMAL = pattern(
  '(?:\\banormale?s?\\b|\\bpathologiques?\\b|\\bélevée?s?\\b|\\babaissée?s?\\b|hors norme|\\bpositi(?:f|ve)s?\\b|à surveiller|à recontrôler|\\bsuspecte?s?\\b|\\burgente?\\b)',
  'i',
);
const SCORE_OF_IMPORTANCE = { 1: 1, 2: 2, 3: 5 } as const;

export interface GroundedSummary {
  readonly points: readonly DigestPoint[];
  readonly rejected: number;
}

/** Each sentence is kept only when its cited lines carry it; never corrected. */
export function groundSummary(
  message: NormalizedMessage,
  lines: readonly SummaryLine[],
  sentences: readonly SummarySentence[],
): GroundedSummary {
  const byIndex = new Map(lines.map((l) => [l.i, l]));
  const messageLines = message.text.split('\n');
  const points: DigestPoint[] = [];
  let rejected = 0;
  for (const sentence of sentences) {
    const cited = sentence.cites.map((i) => byIndex.get(i));
    if (cited.length === 0 || cited.some((l) => l === undefined)) {
      rejected++;
      continue;
    }
    const used = cited as SummaryLine[];
    // The engine never decides that all is well: it repeats what the document says.
    if (
      RAS_START.test(sentence.text) &&
      (!used.every((l) => NORMAL.test(l.text)) || messageLines.some((l) => ABNORMAL.test(l)))
    ) {
      rejected++;
      continue;
    }
    const provenance = worstProvenance(used.map((l) => provenanceAt(message, l.span)));
    const point: DigestPoint = {
      kind: provenance === 'attachment-ocr' ? 'to-verify' : 'fact',
      text: sentence.text,
      date: message.date,
      score: SCORE_OF_IMPORTANCE[sentence.importance],
      provenance,
      citations: used.map((l) => ({ messageId: message.id, quote: l.text, span: l.span })),
    };
    const probe: Digest = {
      kind: 'thread',
      key: message.id,
      label: '',
      period: { from: message.date, to: message.date },
      messageCount: 1,
      channels: [message.channel],
      languages: [message.language],
      mode: 'llm-grounded',
      points: [point],
      omittedPoints: 0,
      sources: [],
    };
    if (verifyDigest(probe, [message]).length > 0) {
      rejected++;
      continue;
    }
    points.push(point);
  }
  return { points, rejected };
}

const MENTION = pattern(
  "^(?:(?:patient|patiente|patient\\(e\\)|nom du patient|nom de la patiente|identité du patient|patient name)\\s*:\\s*\\S|concerne\\s*:\\s*(?:M\\.|Mr\\.?|Mme|Mlle|Monsieur|Madame|Mademoiselle|l['’]enfant)\\s)",
  'i',
);

function unescapeXml(text: string): string {
  return text.replace(
    /&(?:#(\d+)|#x([0-9a-fA-F]+)|(lt|gt|amp|quot|apos));/g,
    (whole, dec, hex, name) => {
      if (dec !== undefined || hex !== undefined) {
        const code = dec !== undefined ? Number.parseInt(dec, 10) : Number.parseInt(hex, 16);
        return code >= 1 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
      }
      return { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" }[name as 'lt'];
    },
  );
}

const XML_PREFIX = '(?:[A-Za-z_][\\w.-]*:)?';
const RECORD_TARGET = new RegExp(`<${XML_PREFIX}recordTarget\\b`);
// `[^<>]` keeps each search linear: a tag never holds a raw "<".
const PATIENT_OPEN = new RegExp(`<${XML_PREFIX}patient\\b[^<>]*>`);
const PATIENT_CLOSE = new RegExp(`</${XML_PREFIX}patient\\s*>`);

/** The first element of that name: its opening tag, then the first closing tag after it. */
function element(
  xml: string,
  name: string,
): { start: number; text: string; inner: string } | undefined {
  const open = new RegExp(`<${XML_PREFIX}${name}\\b[^<>]*>`).exec(xml);
  if (!open) return undefined;
  const innerStart = open.index + open[0].length;
  const close = new RegExp(`</${XML_PREFIX}${name}\\s*>`).exec(xml.slice(innerStart));
  if (!close) return undefined;
  return {
    start: open.index,
    text: xml.slice(open.index, innerStart + close.index + close[0].length),
    inner: xml.slice(innerStart, innerStart + close.index),
  };
}

function elementText(xml: string, name: string): string | undefined {
  const found = element(xml, name);
  return found && !found.inner.includes('<') ? unescapeXml(found.inner).trim() : undefined;
}

function cdaPatient(
  message: NormalizedMessage,
  start: number,
  end: number,
): PatientMention | undefined {
  const segment = message.text.slice(start, end);
  if (!segment.includes('<ClinicalDocument')) return undefined;
  const target = RECORD_TARGET.exec(segment);
  if (!target) return undefined;
  const afterTarget = segment.slice(target.index);
  const open = PATIENT_OPEN.exec(afterTarget);
  if (!open) return undefined;
  const close = PATIENT_CLOSE.exec(afterTarget.slice(open.index));
  if (!close) return undefined;
  const patientXml = afterTarget.slice(open.index, open.index + close.index + close[0].length);
  const name = element(patientXml, 'name');
  const family = name ? (elementText(name.inner, 'family') ?? '') : '';
  const given = name ? (elementText(name.inner, 'given') ?? '') : '';
  const fullName = `${family} ${given}`.trim();
  if (fullName === '') return undefined;
  let text = `Patient : ${fullName}`;
  const birth = /<(?:[A-Za-z_][\w.-]*:)?birthTime\b[^<>]*?\bvalue\s*=\s*["'](\d{8})/.exec(
    patientXml,
  );
  if (birth) {
    const d = birth[1]!;
    text += `, né(e) le ${d.slice(6, 8)}/${d.slice(4, 6)}/${d.slice(0, 4)}`;
  }
  const spanStart = start + target.index + open.index;
  const span = { start: spanStart, end: spanStart + patientXml.length };
  return {
    text,
    provenance: provenanceAt(message, span),
    citation: { messageId: message.id, quote: patientXml, span },
  };
}

/** What an HPRIM reader gives for the patient record of a laboratory report. */
export interface HprimPatientReading {
  readonly usedName?: string;
  readonly firstName?: string;
  /** ISO date. */
  readonly birthDate?: string;
  readonly birthDateImpossible?: boolean;
  readonly raw: string;
  /** Offsets inside the text given to the reader. */
  readonly span: Span;
}

export interface PatientMentionOptions {
  /** The clinical chain's HPRIM reader; without it HPRIM reports are not read. */
  readonly readHprimPatient?: (text: string) => HprimPatientReading | undefined;
}

/** The patient as the message writes it; a name is never written by a model. */
export function patientMention(
  message: NormalizedMessage,
  options: PatientMentionOptions = {},
): PatientMention | undefined {
  let offset = 0;
  for (const raw of message.text.split('\n')) {
    const text = raw.trim();
    if (text !== '' && MENTION.test(text)) {
      const start = offset + (raw.length - raw.trimStart().length);
      const span = { start, end: start + text.length };
      return {
        text,
        provenance: provenanceAt(message, span),
        citation: { messageId: message.id, quote: text, span },
      };
    }
    offset += raw.length + 1;
  }
  for (const segment of message.segments) {
    if (segment.provenance === 'body') continue;
    const cda = cdaPatient(message, segment.start, segment.end);
    if (cda) return cda;
    if (segment.label === undefined || !options.readHprimPatient) continue;
    const hprim = options.readHprimPatient(message.text.slice(segment.start, segment.end));
    const name = `${hprim?.usedName ?? ''} ${hprim?.firstName ?? ''}`.trim();
    if (!hprim || name === '') continue;
    let text = `Patient : ${name}`;
    const date = /^(\d{4})-(\d{2})-(\d{2})/.exec(hprim.birthDate ?? '');
    if (date) text += `, né(e) le ${date[3]}/${date[2]}/${date[1]}`;
    if (hprim.birthDateImpossible) text += ' (date impossible au calendrier : à vérifier)';
    const span = { start: segment.start + hprim.span.start, end: segment.start + hprim.span.end };
    return {
      text,
      provenance: provenanceAt(message, span),
      citation: { messageId: message.id, quote: message.text.slice(span.start, span.end), span },
    };
  }
  return undefined;
}
