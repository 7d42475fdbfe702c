import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  classifyMessage,
  findNames,
  groupEntities,
  groupMessages,
  normalizeMessage,
  resolveEntities,
  resolveEntity,
  verifyClassification,
  verifyEntityEvidence,
  type NormalizedMessage,
  type RawMessage,
} from './index.ts';

let counter = 0;
function message(
  bodyText: string,
  extra: Partial<RawMessage> = {},
  language = 'fr',
): NormalizedMessage {
  counter++;
  return normalizeMessage(
    {
      id: `m${counter}`,
      channel: 'mail',
      from: { address: `s${counter}@exemple.fr`, kind: 'email' },
      to: [],
      date: `2026-03-${String(counter % 28 || 1).padStart(2, '0')}T08:00:00Z`,
      bodyText,
      attachments: [],
      ...extra,
    },
    { language },
  );
}

test('kinds are tried in order, subject then text for each', () => {
  const cases: [string, string, string, string, boolean][] = [
    ['Facture', 'Voici votre code de vérification : 1234', 'code', 'sure', true],
    ['', 'Votre code promo : ETE25', 'code', 'sure', true],
    ['Facture 12', 'Merci.', 'facture', 'sure', false],
    ['', 'Prélèvement sanguin à 8 h', 'inconnu', 'probable', false],
    ['', 'Votre prélèvement SEPA a été refusé', 'paiement', 'sure', true],
    ['Votre bilan', 'Résultats joints', 'inconnu', 'probable', false],
  ];
  for (const [subject, body, kind, confidence, evidence] of cases) {
    const m = message(body, subject ? { subject } : {});
    const c = classifyMessage(m);
    assert.deepEqual(
      [c.kind, c.confidence, c.evidence !== undefined],
      [kind, confidence, evidence],
      body,
    );
    assert.equal(verifyClassification(c, m), true);
    if (c.evidence)
      assert.equal(m.text.slice(c.evidence.span.start, c.evidence.span.end), c.evidence.quote);
  }
  const health = message('Résultats joints', { subject: 'Votre bilan' });
  assert.equal(classifyMessage(health, { domains: ['sante'] }).kind, 'resultat');
});

test('a classification is checked against its message', () => {
  const m = message('Voici la facture du mois.');
  const c = classifyMessage(m);
  const other = message('Rien.');
  assert.equal(verifyClassification(c, other), false);
  assert.equal(
    verifyClassification({ ...c, evidence: { ...c.evidence!, quote: 'devis' } }, m),
    false,
  );
  assert.equal(
    verifyClassification({ kind: 'facture', confidence: 'sure', basis: 'vocabulary' }, m),
    false,
  );
  assert.equal(
    verifyClassification({ kind: 'facture', confidence: 'sure', basis: 'user' }, m),
    false,
  );
  assert.equal(
    verifyClassification(
      { kind: 'facture', confidence: 'sure', basis: 'learned', decidedAt: '2026-01-01' },
      m,
    ),
    true,
  );
});

test('names: capitals then a capitalised first name, never a heading word', () => {
  const cases: [string, string[]][] = [
    ['BILAN Sanguin', []],
    ['Patient DURAND Émile vu ce jour', ['DURAND Émile']],
    ['ÉTIENNE-ROUX José, II Chapitre', ['ÉTIENNE-ROUX José']],
    ['MARTIN ROUX  Chloé', ['MARTIN ROUX  Chloé']],
    ['VIP Bundle', ['VIP Bundle']],
    ['A BERNARD Luc', ['BERNARD Luc']],
    ['xDURAND Luc', []],
  ];
  for (const [line, expected] of cases) {
    assert.deepEqual(
      findNames(line).map((n) => line.slice(n.start, n.end)),
      expected,
      line,
    );
  }
});

test('resolving one message', () => {
  const cases: [string, string, string | undefined, string][] = [
    ['BILAN Sanguin', 'none', undefined, ''],
    [
      'TESTE Alpha née le 02/03/1950',
      'resolved',
      'name-dob:teste alpha|02/03/1950',
      'TESTE Alpha (né(e) le 02/03/1950)',
    ],
    [
      'TESTE Alpha née le 02/03/1950 ou née le 03/03/1950',
      'resolved',
      'name:teste alpha',
      'TESTE Alpha',
    ],
    [
      'Dossiers P-1042 et P-2044',
      'ambiguous',
      undefined,
      'plusieurs identités de même niveau citées (P-1042, P-2044)',
    ],
    [
      'INS 1 85 05 78 006 084 36 dossier P-1042',
      'resolved',
      'ins:185057800608436',
      'INS 185057800608436',
    ],
    ['TESTE Alpha P-1042\nDr MARTIN Paul', 'resolved', 'dossier:P-1042', 'TESTE Alpha (P-1042)'],
    ['Dossier P-1042\nTESTE Alpha', 'resolved', 'dossier:P-1042', 'P-1042'],
    ['12 rue AB-1234 Paris', 'none', undefined, ''],
    ['INS 1 85 05 78 006 084', 'none', undefined, ''],
  ];
  for (const [body, status, key, label] of cases) {
    const r = resolveEntity(message(body)).resolution;
    assert.equal(r.status, status, body);
    if (r.status === 'resolved')
      assert.deepEqual([r.entity.key, r.entity.label], [key, label], body);
    if (r.status === 'ambiguous') assert.equal(r.reason, label, body);
  }
});

test('an INS or a reference read by OCR is ignored', () => {
  const m = message('Voir le scan.', {
    attachments: [
      {
        filename: 'scan.pdf',
        contentType: 'application/pdf',
        text: 'INS 1 85 05 78 006 084 36 et L4-L5 AB-12',
        textSource: 'ocr',
      },
    ],
  });
  assert.equal(resolveEntity(m).resolution.status, 'none');
});

test('a bare name links to the one file that carries it, never to two', () => {
  const bare = message('Compte rendu de TESTE Alpha joint.');
  const file = message('TESTE Alpha dossier P-1042');
  const [r] = resolveEntities([bare, file]);
  assert.deepEqual(r!.resolution, {
    status: 'resolved',
    linkedBy: 'name',
    entity: {
      key: 'dossier:P-1042',
      label: 'TESTE Alpha',
      idKind: 'dossier',
      evidence: {
        messageId: bare.id,
        field: 'text',
        quote: 'TESTE Alpha',
        span: { start: 16, end: 27 },
      },
    },
  });
  const other = message('TESTE Alpha dossier P-2000');
  const ambiguous = resolveEntities([bare, file, other])[0]!.resolution;
  assert.equal(ambiguous.status, 'ambiguous');
  assert.equal(
    ambiguous.status === 'ambiguous' && ambiguous.reason,
    '« TESTE Alpha » correspond à 2 dossiers distincts — rattachement refusé',
  );
  assert.equal(resolveEntities([message('VIP Bundle offert')])[0]!.resolution.status, 'none');
});

test('grouping by entity: confirmed links join, certain ones never move', () => {
  const a = message('Bilan de TESTE Alpha, dossier P-1042');
  const b = message('Résultat pour P-1042 urgent, TESTE Alpha Beta');
  const lost = message('Aucune identité ici.');
  const twice = message('Dossiers P-1 et P-2 sans nom P-11 P-22');
  const pinned = message('Dossier P-9999');
  const grouping = groupEntities([a, b, lost, twice, pinned], {
    [lost.id]: { key: 'dossier:P-1042', label: 'confirmé' },
    [pinned.id]: { key: 'dossier:P-1042', label: 'x' },
  });
  assert.deepEqual(
    grouping.groups.map((g) => [g.key, g.label, g.messages.map((m) => m.id)]),
    [
      ['dossier:P-1042', 'TESTE Alpha (P-1042)', [a.id, b.id, lost.id]],
      ['dossier:P-9999', 'P-9999', [pinned.id]],
    ],
  );
  assert.deepEqual(
    grouping.unresolved.map((u) => [u.message.id, u.reason]),
    [[twice.id, 'plusieurs identités de même niveau citées (P-11, P-22)']],
  );
  const none = groupEntities([lost]);
  assert.equal(none.unresolved[0]!.reason, 'aucune identité repérable');
  assert.deepEqual(
    groupMessages([a, lost], 'entity').map((g) => g.key),
    ['dossier:P-1042'],
  );
});

test('entity evidence is checked against the message', () => {
  const m = message('TESTE Alpha P-1042', { subject: 'Dossier P-1042' });
  const r = resolveEntity(m).resolution;
  assert.ok(r.status === 'resolved');
  assert.equal(r.entity.evidence.field, 'subject');
  assert.equal(verifyEntityEvidence(r.entity.evidence, m), true);
  assert.equal(
    verifyEntityEvidence({ ...r.entity.evidence, span: { start: 0, end: 6 } }, m),
    false,
  );
  assert.equal(verifyEntityEvidence(r.entity.evidence, message('autre')), false);
});
