import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  HallucinationError,
  assertGrounded,
  buildDigest,
  generateCorpus,
  groundedDigest,
  groupMessages,
  normalizeMessage,
  verifyDigest,
  type Digest,
  type DigestPoint,
  type NormalizedMessage,
  type RawMessage,
} from './index.ts';

function message(id: string, bodyText: string, extra: Partial<RawMessage> = {}): NormalizedMessage {
  return normalizeMessage(
    {
      id,
      channel: 'mail',
      from: { address: 'labo@exemple.fr', kind: 'email' },
      to: [],
      date: '2026-03-02T08:00:00Z',
      bodyText,
      attachments: [],
      ...extra,
    },
    { language: 'fr' },
  );
}

function digestOf(points: DigestPoint[]): Digest {
  return {
    kind: 'sender',
    key: 'mail:labo@exemple.fr',
    label: 'labo',
    period: { from: '2026-03-02T08:00:00Z', to: '2026-03-02T08:00:00Z' },
    messageCount: 1,
    channels: ['mail'],
    languages: ['fr'],
    mode: 'llm-grounded',
    points,
    omittedPoints: 0,
    sources: [],
  };
}

function cite(m: NormalizedMessage, quote: string) {
  const start = m.text.indexOf(quote);
  assert.ok(start >= 0, `fixture: ${quote} not in text`);
  return { messageId: m.id, quote, span: { start, end: start + quote.length } };
}

function point(
  text: string,
  citations: DigestPoint['citations'],
  extra: Partial<DigestPoint> = {},
): DigestPoint {
  return {
    kind: 'fact',
    text,
    date: '2026-03-02T08:00:00Z',
    score: 1,
    provenance: 'body',
    citations,
    ...extra,
  };
}

test('every point of every digest is a verbatim substring of its source (generated corpus)', () => {
  for (const seed of [1, 2, 3]) {
    const raws = generateCorpus(400, { seed });
    const messages = raws.map((r) => normalizeMessage(r));
    const byId = new Map(messages.map((m) => [m.id, m]));
    let points = 0;
    for (const kind of ['sender', 'thread', 'entity'] as const) {
      for (const group of groupMessages(messages, kind)) {
        const digest = groundedDigest(group, messages, {
          dedupe: kind === 'entity',
          domains: ['sante'],
        });
        for (const p of digest.points) {
          points++;
          assert.equal(p.citations.length, 1);
          const c = p.citations[0]!;
          assert.equal(byId.get(c.messageId)!.text.slice(c.span.start, c.span.end), c.quote);
          assert.equal(p.text, c.quote);
          assert.ok(!p.text.includes('\n'));
        }
      }
    }
    assert.ok(points > 1000, `the corpus should yield many points, got ${points}`);
  }
});

test('a value moved or invented in a generated point is refused', () => {
  const messages = generateCorpus(200, { seed: 9 }).map((r) => normalizeMessage(r));
  let refused = 0;
  for (const group of groupMessages(messages, 'sender')) {
    const digest = buildDigest(group, { dedupe: false });
    const tampered = digest.points.map((p) => {
      const changed = p.text.replace(/\d(?=\D*$)/, (d) => String((Number(d) + 1) % 10));
      return changed === p.text ? p : { ...p, text: changed };
    });
    for (const [i, p] of tampered.entries()) {
      if (p === digest.points[i]) continue;
      const violations = verifyDigest({ ...digest, points: [p] }, messages);
      assert.ok(
        violations.some((v) => v.kind === 'unsourced-value'),
        `accepted ${JSON.stringify(p.text)} citing ${JSON.stringify(p.citations[0]!.quote)}`,
      );
      refused++;
    }
  }
  assert.ok(refused > 100);
});

test('each kind of violation, with its detail', () => {
  const m = message(
    'm1',
    'Glycémie 1,42 g/L le 12\nJanvier 2026 contrôle\nTotal 1 250,00 EUR\nTél 01 23 45 67 89',
  );
  const ocr = message('m2', 'Voir pièce.', {
    attachments: [
      {
        filename: 'scan.pdf',
        contentType: 'application/pdf',
        text: 'Kyste de 25 mm',
        textSource: 'ocr',
      },
    ],
  });
  const messages = [m, ocr];
  const cases: { name: string; point: DigestPoint; kind: string; detail: string }[] = [
    {
      name: 'no citation',
      point: point('x', []),
      kind: 'missing-citation',
      detail: 'aucune source citée',
    },
    {
      name: 'unknown message',
      point: point('x', [{ messageId: 'zz', quote: 'x', span: { start: 0, end: 1 } }]),
      kind: 'unknown-source',
      detail: 'message inconnu : zz',
    },
    {
      name: 'quote differs',
      point: point('x', [{ messageId: 'm1', quote: 'Glycemie', span: { start: 0, end: 8 } }]),
      kind: 'citation-mismatch',
      detail: 'm1[0:8] = "Glycémie" ≠ "Glycemie"',
    },
    {
      name: 'changed value',
      point: point('Glycémie 1,52 g/L', [cite(m, 'Glycémie 1,42 g/L')]),
      kind: 'unsourced-value',
      detail: 'valeur « 1,52 g/L » (measure) absente des passages cités',
    },
    {
      name: 'date made across two quotes',
      point: point('le 12 Janvier 2026', [cite(m, 'le 12'), cite(m, 'Janvier 2026')]),
      kind: 'unsourced-value',
      detail: 'valeur « 12 Janvier 2026 » (date) absente des passages cités',
    },
    {
      name: 'piece of a grouped number',
      point: point('250,00 EUR', [cite(m, 'Total 1 250,00 EUR')]),
      kind: 'unsourced-value',
      detail: 'valeur « 250,00 » (number) absente des passages cités',
    },
    {
      name: 'OCR shown as a fact',
      point: point('Kyste de 25 mm', [cite(ocr, 'Kyste de 25 mm')], {
        provenance: 'attachment-ocr',
      }),
      kind: 'unflagged-ocr',
      detail: "passage issu d'un OCR présenté comme un fait établi — doit être « à vérifier »",
    },
    {
      name: 'provenance understated',
      point: point('Kyste de 25 mm', [cite(ocr, 'Kyste de 25 mm')], { kind: 'to-verify' }),
      kind: 'provenance-mismatch',
      detail: 'provenance déclarée « body », réelle « attachment-ocr »',
    },
  ];
  for (const c of cases) {
    const violations = verifyDigest(digestOf([c.point]), messages);
    assert.deepEqual(
      violations.map((v) => [v.kind, v.detail]),
      [[c.kind, c.detail]],
      c.name,
    );
    // A caller that keeps its own index of the messages hands it over: same verdict.
    assert.deepEqual(
      verifyDigest(digestOf([c.point]), new Map(messages.map((m) => [m.id, m]))),
      violations,
      `${c.name}, through the caller's index`,
    );
  }
});

test('values found inside their own passage pass, pairs of a telephone number included', () => {
  const m = message('m1', 'Tél 01 23 45 67 89\nTotal 1 250,00 EUR\nGlycémie 1,42 g/L');
  const ok = [
    point('23', [cite(m, 'Tél 01 23 45 67 89')]),
    point('Total 1 250,00 EUR', [cite(m, 'Total 1 250,00 EUR')]),
    point('glycémie à 1,42 g/L', [cite(m, 'Glycémie 1,42 g/L')]),
  ];
  assert.deepEqual(verifyDigest(digestOf(ok), [m]), []);
});

test('the refusal names every violation in the exact text', () => {
  const m = message('m1', 'Glycémie 1,42 g/L');
  const digest = digestOf([
    point('Glycémie 1,52 g/L', [cite(m, 'Glycémie 1,42 g/L')]),
    point('rien', []),
  ]);
  assert.throws(
    () => assertGrounded(digest, [m]),
    (e: unknown) => {
      assert.ok(e instanceof HallucinationError);
      assert.equal(
        e.message,
        "Garde-fou PRAVELON : 2 violation(s) d'ancrage.\n" +
          '  [unsourced-value] valeur « 1,52 g/L » (measure) absente des passages cités\n' +
          '    dans : Glycémie 1,52 g/L\n' +
          '  [missing-citation] aucune source citée\n' +
          '    dans : rien',
      );
      assert.deepEqual(e.violations[0]!.messageIds, ['m1']);
      return true;
    },
  );
});

test('a value is looked up with the months of every cited language', () => {
  const en = normalizeMessage(
    {
      id: 'e1',
      channel: 'mail',
      from: { address: 'a@b.com', kind: 'email' },
      to: [],
      date: '2026-03-02T08:00:00Z',
      bodyText: 'Appointment on March 3, 2026 at 10:30',
      attachments: [],
    },
    { language: 'en' },
  );
  const bad = point('Appointment on March 4, 2026', [
    cite(en, 'Appointment on March 3, 2026 at 10:30'),
  ]);
  assert.equal(verifyDigest(digestOf([bad]), [en])[0]?.kind, 'unsourced-value');
});
