/**
 * Values a reader must be able to trust: dates, measures, references and
 * numbers. A value never spans a line end.
 */

import { languagePack } from './language/index.ts';
import { escapeRegExp, pattern } from './regex.ts';
import type { ValueKind, ValueSpan } from './types.ts';

const UNITS = [
  'ng/mL',
  'mg/mL',
  'µg/mL',
  'mEq/L',
  'mg/dL',
  'mg/L',
  'g/dL',
  'g/L',
  'µg/L',
  'ug/L',
  'mmol/L',
  'µmol/L',
  'umol/L',
  'pmol/L',
  'nmol/L',
  'mUI/L',
  'UI/L',
  'mIU/L',
  'IU/L',
  'U/L',
  'mmHg',
  'bpm',
  '/min',
  'mL',
  'ml',
  'dL',
  'L',
  'mm',
  'cm',
  'kg',
  'mg',
  'cL',
  '°C',
  '°F',
  '%',
  'g',
  'h',
];

const UNIT_ALT = [...UNITS]
  .sort((a, b) => b.length - a.length)
  .map(escapeRegExp)
  .join('|');

/** Digit groups separated by a blank, no-break or narrow no-break space, or plain digits. */
export const NUMBER_SOURCE = '(?:\\d{1,3}(?:[ \\u00a0\\u202f]\\d{3})+|\\d+)(?:[.,]\\d+)?';
const SIGN = '(?:(?<=^|[\\s(])[-+\u2212])?';
const FREE_LEFT = '(?<![\\p{L}\\p{N}_])';
const FREE_RIGHT = '(?![\\p{L}\\p{N}_])';
// Dates must be as free of neighbouring letters and digits as the guard requires.
const DATE_LEFT = '(?<![\\p{L}\\p{N}])';
const DATE_RIGHT = '(?![\\p{L}\\p{N}])';

interface ValuePattern {
  readonly kind: ValueKind;
  readonly regex: RegExp;
}

const KIND_ORDER: Readonly<Record<ValueKind, number>> = { date: 0, ref: 1, measure: 2, number: 3 };

const compiled = new Map<string, readonly ValuePattern[]>();

function patternsFor(language: string): readonly ValuePattern[] {
  const pack = languagePack(language);
  const known = compiled.get(pack.code);
  if (known) return known;
  const months = [...pack.months]
    .sort((a, b) => b.length - a.length)
    .map(escapeRegExp)
    .join('|');
  const list: ValuePattern[] = [
    {
      kind: 'date',
      regex: pattern(`${DATE_LEFT}\\d{4}([/.-])\\d{1,2}\\1\\d{1,2}${DATE_RIGHT}`, 'g'),
    },
    {
      kind: 'date',
      regex: pattern(`${DATE_LEFT}\\d{1,2}([/.-])\\d{1,2}\\1\\d{2,4}${DATE_RIGHT}`, 'g'),
    },
    {
      kind: 'date',
      regex: pattern(
        `${DATE_LEFT}\\d{1,2}(?:er|st|nd|rd|th)?[ \\t]+(?:${months})[ \\t]+\\d{4}${DATE_RIGHT}`,
        'gi',
      ),
    },
    {
      kind: 'date',
      regex: pattern(`${DATE_LEFT}(?:${months})[ \\t]+\\d{1,2},?[ \\t]+\\d{4}${DATE_RIGHT}`, 'gi'),
    },
    { kind: 'date', regex: pattern(`${FREE_LEFT}\\d{1,2}[hH:]\\d{2}${FREE_RIGHT}`, 'g') },
    { kind: 'ref', regex: pattern('\\b[A-Z]{1,4}-\\d{2,8}\\b', 'g') },
    {
      kind: 'measure',
      regex: pattern(
        `${FREE_LEFT}${SIGN}${NUMBER_SOURCE}[ \\t]?(?:${UNIT_ALT})[²³]?(?![\\p{L}\\p{N}_/])`,
        'g',
      ),
    },
    { kind: 'number', regex: pattern(`${FREE_LEFT}${SIGN}${NUMBER_SOURCE}${FREE_RIGHT}`, 'g') },
  ];
  compiled.set(pack.code, list);
  return list;
}

const ANY_DIGIT = /\d/;

/** Every value of a text, most specific first where two would overlap. */
export function findValueSpans(text: string, language = 'fr'): ValueSpan[] {
  // Every value holds a digit: most lines of a letter hold none, and skip the patterns.
  if (!ANY_DIGIT.test(text)) return [];
  const found: ValueSpan[] = [];
  // `exec` on the shared pattern: `matchAll` would copy the pattern at every call.
  for (const { kind, regex } of patternsFor(language)) {
    regex.lastIndex = 0;
    for (let m = regex.exec(text); m !== null; m = regex.exec(text)) {
      // No pattern matches an empty text, but a step forward keeps the loop finite if one did.
      if (m[0] === '') regex.lastIndex++;
      found.push({ start: m.index, end: m.index + m[0].length, kind, text: m[0] });
    }
  }
  found.sort(
    (a, b) => a.start - b.start || KIND_ORDER[a.kind] - KIND_ORDER[b.kind] || b.end - a.end,
  );
  const kept: ValueSpan[] = [];
  let keptEnd = -1;
  for (const v of found) {
    if (v.start < keptEnd) continue;
    kept.push(v);
    keptEnd = v.end;
  }
  return kept;
}

export function canonicalizeValue(value: string): string {
  return value.replace(/\s+/g, ' ').trim();
}
