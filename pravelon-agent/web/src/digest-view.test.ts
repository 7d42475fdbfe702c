import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  cutLongRuns,
  entryTitle,
  mergePoints,
  mergeReview,
  reviewRows,
  senderDigestRow,
  orderedReasons,
  patientNames,
  splitTitle,
  topToVerify,
  type Digest,
  type DigestPoint,
  type ReviewEntry,
} from './digest-view.ts';

function digest(over: Partial<Digest> = {}): Digest {
  return {
    kind: 'sender',
    key: 'k',
    label: 'Laboratoire <labo@bio.test>',
    period: { from: '2026-01-01T00:00:00Z', to: '2026-01-02T00:00:00Z' },
    messageCount: 1,
    mode: 'extractive',
    points: [],
    omittedPoints: 0,
    sources: [],
    ...over,
  };
}

function entry(score: number, to: string, over: Partial<ReviewEntry> = {}): ReviewEntry {
  return {
    digest: digest({ period: { from: to, to } }),
    attention: { score, reasons: [] },
    settled: false,
    newMessageIds: [],
    ...over,
  };
}

const source = (messageId: string, date: string, name: string | undefined, address: string) => ({
  messageId,
  date,
  from: { ...(name ? { name } : {}), address },
});

test('an entity digest is titled by its two latest distinct senders, others by their label', () => {
  const sources = [
    source('a', '2026-01-01T00:00:00Z', 'Dr Bernard', 'b@x.test'),
    source('b', '2026-01-03T00:00:00Z', undefined, 'c@x.test'),
    source('c', '2026-01-02T00:00:00Z', 'Labo', 'l@x.test'),
    source('d', '2026-01-04T00:00:00Z', undefined, 'c@x.test'),
  ];
  assert.equal(
    entryTitle(digest({ kind: 'entity', label: 'Dossier DUPONT', sources })),
    'c@x.test, Labo… · Dossier DUPONT',
  );
  assert.equal(
    entryTitle(digest({ kind: 'entity', label: 'Dossier', sources: sources.slice(0, 1) })),
    'Dr Bernard · Dossier',
  );
  assert.equal(entryTitle(digest({ sources })), 'Laboratoire <labo@bio.test>');
  assert.deepEqual(splitTitle('Laboratoire <labo@bio.test>'), {
    name: 'Laboratoire',
    address: 'labo@bio.test',
  });
  assert.deepEqual(splitTitle('Sans adresse'), { name: 'Sans adresse', address: null });
});

test('a review from several mailboxes is ordered by score, then latest period end, then arrival', () => {
  const rows = [
    { account: 'a', entry: entry(4, '2026-01-01T00:00:00Z'), order: 0 },
    { account: 'b', entry: entry(12, '2026-01-01T00:00:00Z'), order: 1 },
    { account: 'a', entry: entry(4, '2026-01-05T00:00:00Z'), order: 2 },
    { account: 'b', entry: entry(4, '2026-01-05T00:00:00Z'), order: 3 },
  ];
  assert.deepEqual(
    mergeReview(rows, 2).map((r) => r.order),
    [1, 2, 3, 0],
  );
  // One mailbox keeps the agent's own order.
  assert.deepEqual(
    mergeReview(rows, 1).map((r) => r.order),
    [0, 1, 2, 3],
  );
});

test('a review loaded a page at a time shows only what the whole lists would put first', () => {
  const a = [
    entry(12, '2026-01-03T00:00:00Z'),
    entry(8, '2026-01-02T00:00:00Z'),
    entry(2, '2026-01-09T00:00:00Z'),
  ];
  const b = [
    entry(10, '2026-01-01T00:00:00Z'),
    entry(9, '2026-01-01T00:00:00Z'),
    entry(1, '2026-01-01T00:00:00Z'),
  ];
  const scores = (rows: { entry: ReviewEntry }[]) => rows.map((r) => r.entry.attention.score);
  const whole = reviewRows([
    { account: 'a', items: a, total: 3 },
    { account: 'b', items: b, total: 3 },
  ]);
  assert.deepEqual(scores(whole), [12, 10, 9, 8, 2, 1]);
  // One entry of each so far: b's next may still come before a's first, so only a's first shows.
  assert.deepEqual(
    scores(
      reviewRows([
        { account: 'a', items: a.slice(0, 1), total: 3 },
        { account: 'b', items: b.slice(0, 1), total: 3 },
      ]),
    ),
    [12],
  );
  // Each page adds rows below those shown, in the whole list's order; a's 8 waits for b's next.
  const second = reviewRows([
    { account: 'a', items: a.slice(0, 2), total: 3 },
    { account: 'b', items: b.slice(0, 2), total: 3 },
  ]);
  assert.deepEqual(scores(second), [12, 10, 9]);
  assert.deepEqual(second, whole.slice(0, 3));
  // A mailbox read to its end holds nothing back.
  assert.deepEqual(scores(reviewRows([{ account: 'a', items: a.slice(0, 1), total: 1 }])), [12]);
});

test('patients are the names after the first colon, without duplicates, three at most', () => {
  const mentions = [
    'Patient : DUPONT Jean, né le 1/2/1950',
    'Patiente: MARTIN Anne',
    'Patient : DUPONT Jean',
    'X : B',
    'Y : C',
  ];
  const e = entry(0, '2026-01-01T00:00:00Z', {
    patients: Object.fromEntries(mentions.map((text, i) => [`m${i}`, { text }])),
  });
  assert.deepEqual(patientNames(e), { names: ['DUPONT Jean', 'MARTIN Anne', 'B'], more: 1 });
});

test('attention reasons go most severe first', () => {
  const reasons = orderedReasons([
    { code: 'volume', n: 3 },
    { code: 'to-verify', n: 1 },
    { code: 'fresh', n: 2 },
  ]);
  assert.deepEqual(
    reasons.map((r) => r.code),
    ['to-verify', 'fresh', 'volume'],
  );
});

test('identical points merge their citations and keep the newest date; sources are numbered newest first', () => {
  const point = (
    text: string,
    date: string,
    messageId: string,
    kind: DigestPoint['kind'] = 'fact',
  ): DigestPoint => ({
    kind,
    text,
    date,
    score: 1,
    provenance: 'body',
    citations: [{ messageId, quote: text }],
  });
  const d = digest({
    sources: [
      source('old', '2026-01-01T00:00:00Z', 'A', 'a@x.test'),
      source('new', '2026-01-03T00:00:00Z', 'A', 'a@x.test'),
    ],
    points: [
      point('Glycémie  1,32 g/l', '2026-01-01T00:00:00Z', 'old'),
      point('Glycémie 1,32 g/l', '2026-01-03T00:00:00Z', 'new'),
      point('Rappel', '2026-01-02T00:00:00Z', 'old'),
    ],
  });
  const shown = mergePoints(d);
  assert.equal(shown.length, 2);
  assert.equal(shown[0]!.point.date, '2026-01-03T00:00:00Z');
  assert.deepEqual(shown[0]!.sources, [2, 1]);
  assert.deepEqual(shown[1]!.sources, [2]);
});

test('six points to verify show, the highest first with ties in arrival order; the rest fold', () => {
  const points = [3, 5, 5, 1, 2, 4, 0, 9].map((score, i): DigestPoint => ({
    kind: 'to-verify',
    text: `p${i}`,
    date: '',
    score,
    provenance: 'body',
    citations: [],
  }));
  const { shown, folded } = topToVerify(points);
  assert.deepEqual(
    shown.map((p) => p.text),
    ['p7', 'p1', 'p2', 'p5', 'p0', 'p4'],
  );
  assert.deepEqual(
    folded.map((p) => p.text),
    ['p3', 'p6'],
  );
});

test('unbroken runs longer than 60 characters are cut to 59 and an ellipsis', () => {
  const long = 'x'.repeat(80);
  assert.equal(cutLongRuns(`a ${long} b`), `a ${'x'.repeat(59)}… b`);
  assert.equal(cutLongRuns('x'.repeat(60)), 'x'.repeat(60));
});

test("a sender's digest is that sender's own, found whatever the case; none is none", () => {
  const row = (key: string, kind: Digest['kind'], to: string, ...addresses: string[]) => ({
    account: 'acc',
    order: 0,
    entry: {
      ...entry(1, to),
      digest: digest({
        key,
        kind,
        period: { from: to, to },
        sources: addresses.map((a, i) => source(`<${key}-${i}@t>`, to, undefined, a)),
      }),
    },
  });
  const rows = [
    // A day that cites the laboratory among others comes first in the review.
    row('day', 'entity', '2026-01-05T00:00:00Z', 'cardio@clinique.test', 'labo@bio.test'),
    row('cardio', 'sender', '2026-01-04T00:00:00Z', 'cardio@clinique.test'),
    row('labo-old', 'sender', '2026-01-01T00:00:00Z', 'labo@bio.test'),
    row('labo', 'sender', '2026-01-03T00:00:00Z', 'labo@bio.test'),
  ];
  const cases: [string, string | null][] = [
    ['labo@bio.test', 'labo'],
    ['Labo@Bio.TEST', 'labo'],
    ['cardio@clinique.test', 'cardio'],
    ['inconnu@ailleurs.test', null],
  ];
  for (const [address, key] of cases)
    assert.equal(senderDigestRow(rows, address)?.entry.digest.key ?? null, key, address);
});
