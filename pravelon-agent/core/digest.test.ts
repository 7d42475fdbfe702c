import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildDigest,
  buildDigestInSteps,
  conclusionSections,
  fr,
  groupBySender,
  groupByThread,
  isLinkLine,
  normalizeMessage,
  participantLabel,
  runSteps,
  type Group,
  type NormalizedMessage,
  type RawMessage,
} from './index.ts';

let counter = 0;
function message(bodyText: string, extra: Partial<RawMessage> = {}): NormalizedMessage {
  counter++;
  return normalizeMessage(
    {
      id: `m${counter}`,
      channel: 'mail',
      from: { address: 'labo@exemple.fr', kind: 'email', name: 'Labo' },
      to: [],
      date: `2026-03-${String(counter % 28 || 1).padStart(2, '0')}T08:00:00Z`,
      bodyText,
      attachments: [],
      ...extra,
    },
    { language: 'fr' },
  );
}

const group = (...messages: NormalizedMessage[]): Group => ({
  kind: 'sender',
  key: 'k',
  label: 'Labo',
  messages,
});

const LONG_FILLER = Array.from(
  { length: 10 },
  (_, i) =>
    `Ligne de contexte numéro ${['un', 'deux', 'trois', 'quatre', 'cinq', 'six', 'sept', 'huit', 'neuf', 'dix'][i]} sans rien.`,
).join('\n');

test('a short message yields its sentence as context', () => {
  const m = message('Bonjour,\nLe dossier est prêt, vous pouvez passer le chercher.\nCordialement');
  const d = buildDigest(group(m));
  assert.deepEqual(
    d.points.map((p) => [p.kind, p.text, p.score]),
    [['context', 'Le dossier est prêt, vous pouvez passer le chercher.', 0]],
  );
  assert.equal(d.mode, 'extractive');
  assert.equal('assistance' in d || 'rejected' in d, false);
});

test('in a long message only lines with a value, a marker or a conclusion are kept', () => {
  const m = message(
    `${LONG_FILLER}\nGlycémie 1,42 g/L et créatinine 80 µmol/L\nRésultat à confirmer.\nIncomplet\nUrgent : rappeler le patient.\nTél : 01 23 45 67 89\n12 rue des Lilas\nhttps://exemple.fr/x?utm_source=a\nCONCLUSION :\nRien de particulier.`,
  );
  const d = buildDigest(group(m));
  assert.deepEqual(
    d.points.map((p) => [p.kind, p.text, p.score]),
    [
      ['fact', 'Glycémie 1,42 g/L et créatinine 80 µmol/L', 4],
      ['context', 'Urgent : rappeler le patient.', 3],
      ['context', 'Rien de particulier.', 3],
      ['to-verify', 'Résultat à confirmer.', 2],
    ],
  );
});

test('a line read by OCR with a value is to be verified, never a fact', () => {
  const m = message('Voir le scan joint.', {
    attachments: [
      {
        filename: 'scan.pdf',
        contentType: 'application/pdf',
        text: 'Kyste de 25 mm',
        textSource: 'ocr',
      },
    ],
  });
  const p = buildDigest(group(m)).points.find((x) => x.text === 'Kyste de 25 mm');
  assert.equal(p?.kind, 'to-verify');
  assert.equal(p?.provenance, 'attachment-ocr');
  assert.equal(
    buildDigest(group(m)).points.some((x) => x.text === '[scan.pdf]'),
    false,
  );
});

test('protected points are never cut; ordinary ones fill the room', () => {
  const protectedLines = Array.from(
    { length: 12 },
    (_, i) => `Important : relance numéro ${i + 1}`,
  );
  const ordinary = Array.from({ length: 5 }, (_, i) => `Valeur ${i + 100} relevée`);
  const m = message([...protectedLines, ...ordinary, 'Montant à confirmer'].join('\n'));
  const d = buildDigest(group(m), { maxPoints: 10 });
  assert.equal(d.points.filter((p) => p.score >= 3 && p.kind !== 'to-verify').length, 12);
  assert.equal(d.points.filter((p) => p.kind === 'to-verify').length, 1);
  assert.equal(d.omittedPoints, 5);
  const roomy = buildDigest(group(m), { maxPoints: 15 });
  assert.equal(roomy.omittedPoints, 3);
  assert.equal(roomy.points.at(-1)?.kind, 'to-verify');
});

test('identical points merge into the most recent message unless dedupe is off', () => {
  const older = message('Glycémie 1,42 g/L');
  const newer = message('glycémie  1,42 g/L');
  const merged = buildDigest(group(older, newer));
  assert.deepEqual(
    merged.points.map((p) => p.citations[0]!.messageId),
    [newer.id],
  );
  assert.equal(buildDigest(group(older, newer), { dedupe: false }).points.length, 2);
});

test("the same line in two languages of one group is weighed by each message's language", () => {
  const line = 'Result pending for the second sample';
  const inFrench = message(line);
  const inEnglish = { ...message(line), language: 'en' };
  const d = buildDigest(group(inFrench, inEnglish), { dedupe: false });
  assert.deepEqual(
    d.points.map((p) => [p.citations[0]!.messageId, p.kind]),
    [
      [inFrench.id, 'context'],
      [inEnglish.id, 'to-verify'],
    ],
  );
});

test('digest metadata: period, channels, languages, sources', () => {
  const a = message('Glycémie 1,42 g/L', {
    date: '2026-05-02T00:00:00Z',
    channel: 'sms',
    subject: 'A',
  });
  const b = message('Créatinine 80 µmol/L', { date: '2026-05-01T00:00:00Z', accountId: 'x' });
  const d = buildDigest(group(a, b));
  assert.deepEqual(d.period, { from: '2026-05-01T00:00:00Z', to: '2026-05-02T00:00:00Z' });
  assert.deepEqual(d.channels, ['sms', 'mail']);
  assert.deepEqual(d.languages, ['fr']);
  assert.deepEqual(
    d.sources.map((s) => [s.messageId, s.subject, s.accountId, s.language]),
    [
      [a.id, 'A', undefined, 'fr'],
      [b.id, undefined, 'x', 'fr'],
    ],
  );
});

test('link lines', () => {
  const cases: [string, boolean][] = [
    ['https://exemple.fr/page?utm_source=mail&x=1', true],
    ['<https://exemple.fr/?a=1&utm_medium=x>', true],
    ['Voir www.exemple.fr', true],
    ['Écrire à contact@exemple.fr', true],
    ['Résultats sur exemple.com', true],
    ['Serveur https://intranet', true],
    ['Commande 12 sur exemple.com', false],
    ['Un deux trois quatre cinq six mots https://a.fr', false],
    ['Aucun lien ici', false],
  ];
  for (const [line, expected] of cases) assert.equal(isLinkLine(line), expected, line);
});

test('conclusion sections', () => {
  const lines = [
    'Examen',
    'Conclusion :',
    'Kyste simple.',
    '',
    'Contrôle dans six mois.',
    'ANNEXE',
    'Hors section.',
    'Conclusion : bilan normal',
    '[piece.pdf]',
    'Après.',
  ];
  const s = conclusionSections(lines, fr.conclusionHeading);
  assert.deepEqual([...s.headingOnly], [1]);
  assert.deepEqual([...s.lines], [2, 4, 7]);
  const many = ['Conclusion', ...Array.from({ length: 15 }, (_, i) => `ligne ${i}`)];
  assert.equal(conclusionSections(many, fr.conclusionHeading).lines.size, 12);
});

test('grouping by sender and by thread', () => {
  const a = message('x', {
    from: { address: 'A@x.fr', kind: 'email', name: 'Anne' },
    threadId: 't1',
    subject: 'Sujet',
  });
  const b = message('y', { from: { address: 'a@x.fr', kind: 'email' }, channel: 'sms' });
  const c = message('z', { from: { address: 'a@X.fr', kind: 'email' }, threadId: 't1' });
  assert.deepEqual(
    groupBySender([a, b, c]).map((g) => [g.key, g.label, g.messages.map((m) => m.id)]),
    [
      ['mail:a@x.fr', 'Anne <A@x.fr>', [a.id, c.id]],
      ['sms:a@x.fr', 'a@x.fr', [b.id]],
    ],
  );
  assert.deepEqual(
    groupByThread([c, a, b]).map((g) => [g.key, g.label, g.messages.map((m) => m.id)]),
    [['t1', 'a@X.fr', [a.id, c.id]]],
  );
  assert.equal(participantLabel({ address: '+336', kind: 'phone', name: ' ' }), '+336');
});

// A sender of many messages: values, doubts, conclusions, repeated lines, and dates out of order.
const large = Array.from({ length: 260 }, (_, i) =>
  message(
    [
      'Bonjour,',
      `Glycémie à jeun : 1,${i % 90} g/l.`,
      i % 3 === 0 ? 'Créatinine : 72 µmol/l.' : `Créatinine : ${60 + (i % 40)} µmol/l.`,
      i % 7 === 0 ? 'Conclusion : à recontrôler dans un mois.' : 'Conclusion : normale.',
      i % 5 === 0 ? LONG_FILLER : 'Cordialement',
    ].join('\n'),
    { date: `2026-0${1 + (i % 9)}-${String(1 + ((i * 13) % 28)).padStart(2, '0')}T08:00:00Z` },
  ),
);

test('a digest built in steps is the digest built at once, and hands back after each step of messages', () => {
  for (const options of [{}, { dedupe: false }, { maxPoints: 3 }]) {
    const whole = buildDigest(group(...large), options);
    for (const step of [1, 7, 25, Infinity]) {
      // Counts the messages whose text is read between two hand-backs.
      let read = new Set<string>();
      let most = 0;
      let pauses = 0;
      const watched = large.map(
        (m) =>
          new Proxy(m, {
            get(target, key, receiver) {
              if (key === 'text') read.add(target.id);
              return Reflect.get(target, key, receiver) as unknown;
            },
          }),
      );
      const steps = buildDigestInSteps(group(...watched), options, step);
      let done: ReturnType<typeof steps.next>;
      while (!(done = steps.next()).done) {
        most = Math.max(most, read.size);
        read = new Set();
        pauses++;
      }
      most = Math.max(most, read.size);
      const label = `${JSON.stringify(options)}, step ${step}`;
      assert.equal(JSON.stringify(done.value), JSON.stringify(whole), label);
      assert.ok(most <= step, `${label}: ${most} messages read without handing back`);
      if (step < large.length)
        assert.ok(pauses >= Math.floor(large.length / step), `${label}: ${pauses} pauses`);
    }
    assert.equal(
      JSON.stringify(runSteps(buildDigestInSteps(group(...large), options))),
      JSON.stringify(whole),
    );
  }
});
