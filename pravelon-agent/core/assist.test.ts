import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  AssistanceError,
  EgressPolicyError,
  HallucinationError,
  allowedDestinations,
  assertEgressAllowed,
  assistDigest,
  buildDigest,
  condenseAcrossMessages,
  evaluateEgress,
  groupEntities,
  normalizeMessage,
  suggestEntityLinks,
  validKindSuggestion,
  type Assistance,
  type Destination,
  type NormalizedMessage,
} from './index.ts';

const engine: Assistance = { engine: 'modèle-test', location: 'local', operator: 'user' };

function message(id: string, bodyText: string, date: string): NormalizedMessage {
  return normalizeMessage(
    {
      id,
      channel: 'mail',
      from: { address: 'l@x.fr', kind: 'email' },
      to: [],
      date,
      bodyText,
      attachments: [],
    },
    { language: 'fr' },
  );
}

const a = message(
  'a',
  'Glycémie 1,42 g/L\nCréatinine 80 µmol/L\nRésultat à confirmer',
  '2026-03-01T00:00:00Z',
);
const b = message('b', 'Potassium 4,1 mmol/L', '2026-03-02T00:00:00Z');
const messages = [a, b];
const digest = buildDigest({ kind: 'sender', key: 'k', label: 'l', messages });

test('ranking reorders the facts and keeps the to-verify points last', async () => {
  const facts = digest.points.filter((p) => p.kind !== 'to-verify');
  const ranked = await assistDigest(digest, messages, {
    ...engine,
    rank: async (p) => p.map((_, i) => p.length - 1 - i),
  });
  assert.deepEqual(
    ranked.points.map((p) => p.text),
    [...facts.map((p) => p.text).reverse(), 'Résultat à confirmer'],
  );
  assert.equal(ranked.mode, 'llm-grounded');
  assert.deepEqual(ranked.assistance, engine);
  for (const order of [
    [0, 0, 1],
    [0, 1],
    [0, 1, 7],
    [0.5, 1, 2],
  ]) {
    await assert.rejects(assistDigest(digest, messages, { ...engine, rank: async () => order }), {
      message: `Assistance PRAVELON (modèle-test) : ordre invalide : ${order.length} index reçus pour 3 points`,
    });
  }
});

test('merging keeps only values already cited', async () => {
  const facts = digest.points.map((p, i) => [p.text, i] as const);
  const idx = (t: string) => facts.find(([x]) => x === t)![1];
  const pick = [idx('Glycémie 1,42 g/L'), idx('Potassium 4,1 mmol/L')];
  const merged = await condenseAcrossMessages(digest, pick, messages, {
    ...engine,
    condense: async () => ({
      text: 'Glycémie 1,42 g/L et potassium 4,1 mmol/L.',
      sourceIndexes: [0, 1],
    }),
  });
  const point = merged.points[Math.min(...pick)]!;
  assert.equal(merged.points.length, digest.points.length - 1);
  assert.deepEqual(
    [point.kind, point.date, point.citations.length],
    ['fact', '2026-03-02T00:00:00Z', 2],
  );
  await assert.rejects(
    condenseAcrossMessages(digest, pick, messages, {
      ...engine,
      condense: async () => ({
        text: 'Glycémie 1,52 g/L et potassium 4,1 mmol/L.',
        sourceIndexes: [0, 1],
      }),
    }),
    HallucinationError,
  );
  const failures: [number[], object, string][] = [
    [
      [pick[0]!],
      { text: 'x', sourceIndexes: [0, 1] },
      'sélection invalide : 1 point(s) à fusionner',
    ],
    [
      [...pick, idx('Résultat à confirmer')],
      { text: 'x', sourceIndexes: [0, 1] },
      'un point « à vérifier » ne peut pas être fusionné',
    ],
    [
      pick,
      { text: 'a\nb', sourceIndexes: [0, 1] },
      'texte de condensation invalide : saut de ligne interdit',
    ],
    [
      pick,
      { text: 'x', sourceIndexes: [0, 0] },
      'sources de fusion invalides : 2 index reçus pour 2 points',
    ],
  ];
  for (const [indices, answer, detail] of failures) {
    await assert.rejects(
      condenseAcrossMessages(digest, indices, messages, {
        ...engine,
        condense: async () => answer as never,
      }),
      (e: unknown) =>
        e instanceof AssistanceError &&
        e.message === `Assistance PRAVELON (modèle-test) : ${detail}`,
    );
  }
});

test('entity-link proposals stay within the options given', async () => {
  const known = message('k', 'Dossier P-1042 de TESTE Alpha', '2026-03-01T00:00:00Z');
  const lost = message('u', 'Aucune identité.', '2026-03-02T00:00:00Z');
  const grouping = groupEntities([known, lost]);
  let asked: unknown;
  const suggestions = await suggestEntityLinks(grouping, {
    ...engine,
    suggestLinks: async (q) => {
      asked = q;
      return [{ messageId: 'u', suggestedKey: 'dossier:P-1042' }];
    },
  });
  assert.deepEqual(asked, [
    {
      messageId: 'u',
      context: 'aucune identité repérable',
      options: [{ key: 'dossier:P-1042', label: 'TESTE Alpha (P-1042)' }],
    },
  ]);
  assert.deepEqual(suggestions, [
    { messageId: 'u', suggestedKey: 'dossier:P-1042', suggestedLabel: 'TESTE Alpha (P-1042)' },
  ]);
  const bad: [unknown[], string][] = [
    [[], 'réponses incohérentes : 0 reçues pour 1 messages'],
    [
      [{ messageId: 'zz', suggestedKey: null }],
      'réponse hors périmètre ou dupliquée pour le message zz',
    ],
    [
      [{ messageId: 'u', suggestedKey: 'dossier:P-9' }],
      'entité proposée hors des options fournies pour le message u',
    ],
  ];
  for (const [answers, detail] of bad) {
    await assert.rejects(
      suggestEntityLinks(grouping, { ...engine, suggestLinks: async () => answers as never }),
      {
        message: `Assistance PRAVELON (modèle-test) : ${detail}`,
      },
    );
  }
  assert.deepEqual(
    await suggestEntityLinks(groupEntities([known]), {
      ...engine,
      suggestLinks: async () => assert.fail(),
    }),
    [],
  );
  assert.equal(validKindSuggestion('facture', ['facture', 'code']), true);
  assert.equal(validKindSuggestion('inconnu', ['inconnu']), false);
  assert.equal(validKindSuggestion('autre', ['facture']), false);
});

test('egress policy', () => {
  const remote = (operator?: Destination['operator']): Destination => ({
    id: 'hub',
    location: 'remote',
    purpose: 'llm',
    ...(operator ? { operator } : {}),
  });
  const cases: [Parameters<typeof evaluateEgress>, boolean, string][] = [
    [
      ['isolated', { id: 'ocr', location: 'local', purpose: 'ocr' }],
      true,
      'traitement local (ocr) — aucune donnée ne sort',
    ],
    [['standard', remote()], true, 'client standard — envoi autorisé vers hub'],
    [
      ['sensitive', remote('user')],
      true,
      "infrastructure du client (hub) — il en est l'hébergeur et le responsable. Aucune donnée ne nous est confiée.",
    ],
    [
      ['sensitive', remote('vendor'), ['hub']],
      true,
      'accord explicite du client pour hub (exploité par « vendor ») — enregistré, révocable.',
    ],
    [
      ['sensitive', remote('vendor')],
      false,
      'client à données sensibles — envoi vers hub refusé : exploité par « vendor », pas par le client. Utiliser un traitement local ou son propre hébergement pour llm.',
    ],
    [
      ['sensitive', remote()],
      false,
      'client à données sensibles — envoi vers hub refusé : exploité par « third-party », pas par le client. Utiliser un traitement local ou son propre hébergement pour llm.',
    ],
    [['isolated', remote('user')], false, 'client isolé — aucun appel sortant autorisé (hub).'],
  ];
  for (const [args, allowed, reason] of cases)
    assert.deepEqual(evaluateEgress(...args), { allowed, reason });
  assert.throws(
    () => assertEgressAllowed('isolated', remote()),
    (e: unknown) =>
      e instanceof EgressPolicyError &&
      e.message ===
        'Politique de sortie PRAVELON : client isolé — aucun appel sortant autorisé (hub).',
  );
  assert.deepEqual(
    allowedDestinations('sensitive', [remote('vendor'), remote('user')]).map((d) => d.operator),
    ['user'],
  );
});
