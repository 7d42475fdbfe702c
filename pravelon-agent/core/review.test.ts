import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  attentionOf,
  buildReview,
  buildReviewInSteps,
  canAccessClinical,
  computeReviewNotification,
  isCovered,
  isRole,
  newSince,
  withSummaryAttention,
  type Acknowledgement,
  type Digest,
  type DigestPoint,
} from './index.ts';

function point(kind: DigestPoint['kind'], text = 'x', score = 1): DigestPoint {
  return { kind, text, date: '2026-03-01T00:00:00Z', score, provenance: 'body', citations: [] };
}

function digest(
  key: string,
  ids: string[],
  points: DigestPoint[] = [],
  extra: Partial<Digest> = {},
): Digest {
  return {
    kind: 'entity',
    key,
    label: key,
    period: { from: '2026-03-01T00:00:00Z', to: '2026-03-02T00:00:00Z' },
    messageCount: ids.length,
    channels: ['mail'],
    languages: ['fr'],
    mode: 'extractive',
    points,
    omittedPoints: 0,
    sources: ids.map((id) => ({
      messageId: id,
      channel: 'mail',
      date: '2026-03-01T00:00:00Z',
      from: { address: 'a@b.fr', kind: 'email' },
    })),
    ...extra,
  };
}

const ack = (
  groupKey: string,
  disposition: Acknowledgement['disposition'],
  ids: string[],
): Acknowledgement => ({
  groupKey,
  disposition,
  at: '2026-03-03T00:00:00Z',
  coveredMessageIds: ids,
});

test('what an acknowledgement covers', () => {
  const d = digest('g', ['a', 'b']);
  assert.equal(isCovered(d), false);
  assert.equal(isCovered(d, ack('g', 'acknowledged', ['a', 'b'])), true);
  assert.equal(isCovered(d, ack('g', 'kept', ['a'])), false);
  assert.equal(isCovered(d, ack('g', 'deleted', [])), true);
  assert.deepEqual(newSince(d, ack('g', 'kept', ['a'])), ['b']);
  assert.deepEqual(newSince(d), []);
});

test('attention weights and reasons', () => {
  const d = digest(
    'g',
    ['a', 'b', 'c', 'd', 'e'],
    [point('to-verify'), point('to-verify'), point('fact')],
    {
      omittedPoints: 3,
    },
  );
  const a = attentionOf(d, {
    newMessages: 2,
    unresolved: true,
    kinds: { a: 'facture', b: 'relance', c: 'facture', d: 'publicite' },
  });
  assert.equal(a.score, 20 + 18 + 5 + 4 + 2 + 2);
  assert.deepEqual(a.reasons, [
    { code: 'to-verify', n: 2 },
    { code: 'actionable', n: 3, kinds: ['facture', 'relance'] },
    { code: 'unresolved' },
    { code: 'fresh', n: 2 },
    { code: 'omitted', n: 3 },
    { code: 'volume', n: 2 },
  ]);
  assert.deepEqual(attentionOf(digest('g', ['a'])), { score: 0, reasons: [] });
});

test('the review drops settled entries, brings back acknowledged ones with new mail, most pressing first', () => {
  const calm = digest('calm', ['a']);
  const pressing = digest('pressing', ['b'], [point('to-verify')]);
  const deleted = digest('deleted', ['c', 'new']);
  const acked = digest('acked', ['d', 'fresh']);
  const done = digest('done', ['e']);
  const items = buildReview(
    [calm, pressing, deleted, acked, done],
    [
      ack('deleted', 'deleted', ['c']),
      ack('acked', 'acknowledged', ['d']),
      ack('done', 'archived', ['e']),
    ],
    { unresolvedKeys: ['calm'] },
  );
  assert.deepEqual(
    items.map((i) => [i.digest.key, i.attention.score, i.newMessageIds]),
    [
      ['pressing', 10, []],
      ['calm', 5, []],
      ['acked', 4, ['fresh']],
    ],
  );
  assert.equal(items[2]!.acknowledgement?.groupKey, 'acked');
  assert.equal(items[2]!.attention.reasons[0]!.code, 'fresh');
});

test('decisive summary sentences raise attention', () => {
  const [item] = buildReview([digest('g', ['a'])], []);
  const raised = withSummaryAttention(
    item!,
    [
      point('fact', 'Glycémie élevée à 1,52 g/L, à recontrôler rapidement.', 5),
      point('fact', 'RAS : bilan normal, urgent de rien.', 5),
      point('fact', 'Potassium élevé.', 2),
      point('fact', 'Créatinine élevée.', 5),
    ],
    ['sante'],
  );
  assert.equal(raised.attention.score, 16);
  assert.deepEqual(raised.attention.reasons, [{ code: 'decisive', n: 2 }]);
  assert.equal(withSummaryAttention(item!, [point('fact', 'Créatinine élevée.', 5)]), item);
});

test('notifications: counts only, never on the first pass or on a falling score', () => {
  const items = buildReview(
    [digest('a', ['1'], [point('to-verify')]), digest('b', ['2', '3', '4', '5'])],
    [],
  );
  const first = computeReviewNotification(undefined, items);
  assert.equal(first.summary, undefined);
  assert.deepEqual(first.snapshot, { a: { score: 10 }, b: { score: 1 } });
  assert.deepEqual(computeReviewNotification({ a: { score: 10 } }, items).summary, {
    newEntries: 1,
    toVerify: 0,
  });
  assert.deepEqual(computeReviewNotification({ a: { score: 3 }, b: { score: 1 } }, items).summary, {
    newEntries: 1,
    toVerify: 1,
  });
  assert.equal(
    computeReviewNotification({ a: { score: 50 }, b: { score: 9 } }, items).summary,
    undefined,
  );
});

test('roles', () => {
  assert.equal(isRole('remplacant'), true);
  assert.equal(isRole('admin'), false);
  assert.equal(canAccessClinical('secretariat'), false);
  assert.equal(canAccessClinical('remplacant'), true);
});

test('the review weighed in steps is the review weighed at once, handing back after each step of sources', () => {
  // Groups of 1 to 30 messages, some acknowledged, some with new mail, some unresolved, some actionable.
  const digests = Array.from({ length: 40 }, (_, g) =>
    digest(
      `g${g}`,
      Array.from({ length: 1 + ((g * 7) % 30) }, (_, i) => `g${g}-m${i}`),
      g % 3 === 0 ? [point('to-verify')] : [],
      { period: { from: '2026-03-01T00:00:00Z', to: `2026-03-${10 + (g % 9)}T00:00:00Z` } },
    ),
  );
  const acks = [ack('g1', 'acknowledged', ['g1-m0']), ack('g2', 'kept', ['g2-m0', 'g2-m1'])];
  const kinds = new Map(
    digests.flatMap((d, g) => (g % 4 === 0 ? [[d.sources[0]!.messageId, 'facture' as const]] : [])),
  );
  const options = { unresolvedKeys: ['g5', 'g9'], kindsByMessage: kinds };
  const sources = digests.reduce((n, d) => n + d.sources.length, 0);
  const whole = buildReview(digests, acks, options);
  for (const step of [1, 40, 200, Infinity]) {
    const steps = buildReviewInSteps(digests, acks, options, step);
    let pauses = 0;
    let done: ReturnType<typeof steps.next>;
    while (!(done = steps.next()).done) pauses++;
    assert.deepEqual(done.value, whole, `step ${step}`);
    // Each pause comes once `step` sources were weighed since the last one.
    assert.ok(pauses <= sources / step, `step ${step}: ${pauses} pauses for ${sources} sources`);
    if (step <= 40)
      assert.ok(pauses >= sources / (step + 30) - 1, `step ${step}: ${pauses} pauses`);
  }
});
