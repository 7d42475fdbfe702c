/**
 * Every pattern of the engine must cost time proportional to its input, even
 * on long hostile lines. Each probe runs on a line of size n repeated 8 times
 * and on one line of size 8n: linear work takes about as long either way,
 * quadratic work takes about 8 times longer on the long line.
 */

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  classifyMessage,
  detectLanguage,
  en,
  findNames,
  findValueSpans,
  fr,
  groundSummary,
  isLinkLine,
  lineShape,
  MESSAGE_KINDS,
  normalizeMessage,
  normalizeText,
  patientMention,
  resolveEntity,
  withDomains,
  type LanguagePack,
} from './index.ts';

type Probe = readonly [name: string, run: (text: string) => unknown];

function packProbes(base: LanguagePack): Probe[] {
  const pack = withDomains(base, ['sante']);
  const code = pack.code;
  const probes: Probe[] = [
    [`${code} quote header`, (t) => pack.quoteHeader.test(lineShape(t))],
    [`${code} closing`, (t) => pack.closingLine?.test(lineShape(t))],
    [`${code} conclusion`, (t) => pack.conclusionHeading?.test(lineShape(t))],
    [`${code} terms`, (t) => [pack.isUncertain(t), pack.isSalient(t), pack.isNoise(t + 'x')]],
    [`${code} kinds`, (t) => MESSAGE_KINDS.map((k) => pack.matchKind(k, t + 'x'))],
    [`${code} values`, (t) => findValueSpans(t, code)],
  ];
  // Line patterns always see the line's shape (blank runs read as one blank).
  (pack.boilerplate ?? []).forEach((re, i) =>
    probes.push([`${code} boilerplate ${i + 1}`, (t) => re.test(lineShape(t))]),
  );
  (pack.contactLine ?? []).forEach((re, i) =>
    probes.push([`${code} contact ${i + 1}`, (t) => re.test(lineShape(t))]),
  );
  return probes;
}

const message = (text: string, ocr = false) =>
  normalizeMessage(
    {
      id: 'h',
      channel: 'mail',
      from: { address: 'a@b.fr', kind: 'email' },
      to: [],
      date: '2026-01-01T00:00:00Z',
      bodyText: text,
      attachments: ocr
        ? [
            {
              filename: 'x.xml',
              contentType: 'text/xml',
              text: `<ClinicalDocument><recordTarget>${text}`,
            },
          ]
        : [],
    },
    { language: 'fr' },
  );

const PROBES: Probe[] = [
  ...packProbes(fr),
  ...packProbes(en),
  ['names', (t) => findNames(t)],
  ['entities', (t) => resolveEntity(message(t))],
  ['kind', (t) => classifyMessage(message(t))],
  ['links', (t) => isLinkLine(t)],
  ['body text', (t) => normalizeText(t, 'fr', { body: true })],
  ['document text', (t) => normalizeText(t, 'fr', { document: true })],
  ['language', (t) => detectLanguage(t)],
  ['patient', (t) => patientMention(message(t, true))],
  [
    'summary check',
    (t) => {
      const m = message(t);
      const lines = [{ i: 0, text: m.text, span: { start: 0, end: m.text.length } }];
      return groundSummary(m, lines, [{ text: 'RAS : normal', importance: 1, cites: [0] }]);
    },
  ],
];

/** Hostile lines: a prefix, a unit repeated to the size, and a suffix that spoils the match. */
const HOSTILE: readonly (readonly [string, string, string])[] = [
  ['', 'a', '!'],
  ['', 'A', '!'],
  ['', 'AA ', 'a'],
  ['', 'AA-', '1'],
  ['', 'É', '!'],
  ['', '1', 'x'],
  ['', '1 ', 'x'],
  ['', '12 ', '!'],
  ['', '1.', 'x'],
  ['', '1/', 'x'],
  ['', '1-', 'x'],
  ['1 a', ' ', '!'],
  ['Le ', ' ', '!'],
  ['', ' \t', 'x'],
  ['', 'a ', '!'],
  ['', '-', '!'],
  ['', 'a.', '!'],
  ['', 'www.a', '!'],
  ['', 'a@', '!'],
  ['', '&#1', '!'],
  ['Le ', 'x a écrit ', '!'],
  ['', '1 rue ', '!'],
  ['', 'AA 1 ', '!'],
  ['', 'né le ', '!'],
  ['date de naissance', ' ', '!'],
  ['cordialement', ' ', 'x'],
  ['veuillez agréer', ' ', '.x'],
  ['', 'http://a', ' !'],
  ['', 'desinscri', '!'],
  ['', 'emails ', '!'],
  ['', 'R.C.S. ', 'a'],
  ['', '1 Aa ', '!'],
  ['', 'conclusion ', '!'],
  ['', 'au capital de ', '!'],
  ['', "d'", '!'],
  ['Paris', ' le 1', '!'],
  ['', '<patient ', '!'],
  ['', 'Patient : ', '\u0000'],
];

const SMALL = 1000;

function line([prefix, unit, suffix]: readonly [string, string, string], size: number): string {
  return prefix + unit.repeat(Math.ceil(size / unit.length)) + suffix;
}

function elapsed(run: () => void): number {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start);
}

/** Best of three: time of one long line over time of eight short ones. */
function growth(run: (t: string) => unknown, hostile: readonly [string, string, string]): number {
  // Two short lines in turn: the engine keeps the last lines it folded, and a short
  // line read again from that store would make the short runs look cheaper than they are.
  const smalls = [line(hostile, SMALL), line(hostile, SMALL + hostile[1].length)];
  const big = line(hostile, SMALL * 8);
  for (const small of smalls) run(small);
  run(big);
  let best = Infinity;
  for (let attempt = 0; attempt < 3; attempt++) {
    const s = elapsed(() => {
      for (let i = 0; i < 8; i++) run(smalls[i % 2]!);
    });
    const b = elapsed(() => run(big));
    best = Math.min(best, b / Math.max(s, 1));
    if (best < 2.5) break;
  }
  return best;
}

test('every pattern costs linear time on long hostile lines', () => {
  const slow: string[] = [];
  for (const [name, run] of PROBES) {
    for (const hostile of HOSTILE) {
      const ratio = growth(run, hostile);
      // Linear work gives about 1; quadratic about 8. Small inputs are noisy,
      // so a suspect pair is measured once more before it counts.
      if (ratio > 4 && growth(run, hostile) > 4) {
        slow.push(
          `${name} on ${JSON.stringify(hostile[0] + hostile[1] + '…')}: ×${ratio.toFixed(1)}`,
        );
      }
    }
  }
  assert.deepEqual(slow, []);
});
