import assert from 'node:assert/strict';
import { test } from 'node:test';
import { normalizeMessage, type Attachment, type NormalizedMessage } from '@voldrane/pravelon-core';
import { buildCda } from './cda-document.ts';
import { UnverifiedIdentityError, type InsiVerifier, type VerifiedIns } from './identity.ts';
import {
  documentSuffix,
  processBatch,
  processConfirmation,
  processIncoming,
  recordingSink,
  routeBExtensionPoint,
  type PipelineDeps,
  type PipelineOutcome,
} from './pipeline.ts';
import { claimedMatriculeIn, extractReport, traitsFromText } from './report.ts';
import { documentInput, verifiedIdentity, xmllint } from './test-documents.ts';

const CLOCK = () => new Date('2026-03-14T10:00:00Z');

function hprim(patient: string, sender = 'LABO01'): string {
  return [
    `H|^~\\&|${sender}|Laboratoire des Alpes^LBM|ORDO|202603140915|ORU|P|H2.1|20260314091530`,
    patient,
    'OBX|1|NM|GLY^Glycémie||1,42|g/L|0,70-1,10|H',
    'OBX|2|NM|CREA^Créatinine||72|µmol/L',
    'L|1',
  ].join('\r\n');
}

const DUPONT_HPRIM = hprim('P|1|DUPONT^MARIE|DUPONT^MARIE|19940301|F|LAB-1');
// The patient named in the body, so the message's entity resolves.
const DUPONT_BODY = 'Résultats de DUPONT Marie, née le 01/03/1994.';

function mail(
  id: string,
  subject: string,
  body: string,
  attachments: Attachment[] = [],
): NormalizedMessage {
  return normalizeMessage(
    {
      id,
      channel: 'mail',
      from: { name: 'Laboratoire des Alpes', address: 'labo@alpes.example', kind: 'email' },
      to: [],
      date: '2026-03-14T09:30:00Z',
      subject,
      bodyText: body,
      attachments,
    },
    { language: 'fr' },
  );
}

function text(filename: string, content: string): Attachment {
  return { filename, contentType: 'text/plain', text: content, textSource: 'native' };
}

function verifierOf(identity: VerifiedIns): InsiVerifier {
  return async () => ({ kind: 'verified', identity });
}

function deps(extra: Partial<PipelineDeps> = {}): PipelineDeps {
  const input = documentInput();
  return {
    parties: {
      author: input.author,
      custodian: input.custodian,
      legalAuthenticator: input.legalAuthenticator,
      serviceEvents: input.serviceEvents,
      practiceSetting: { code: 'SA01', display: 'Biologie médicale' },
      healthcareFacilityType: input.healthcareFacilityType,
      confidentialityCode: 'N',
      mailbox: 'martin@medecin.mssante.example',
      sourceId: '1.2.250.1.999.2',
    },
    now: CLOCK,
    ...extra,
  };
}

function reasonCodes(outcome: PipelineOutcome): string[] {
  assert.equal(outcome.kind, 'needs-review');
  return outcome.kind === 'needs-review' ? outcome.item.routing.reasons.map((r) => r.code) : [];
}

test('what enters the chain and how the report is read', () => {
  const cases: { name: string; message: NormalizedMessage; expect?: Record<string, unknown> }[] = [
    {
      name: 'invoice reminder shaped like a result',
      message: mail('m1', 'Rappel de facture', 'Bonjour,\nMontant dû : 4 820,00 EUR\nMerci.'),
    },
    {
      name: 'imaging mail without a result word',
      message: mail('m2', 'IRM du genou droit', 'Épanchement modéré.\nLésion : 12 mm'),
      expect: { source: 'body', typeCode: '18748-4', findings: 1 },
    },
    {
      name: 'PDF text and HPRIM: the HPRIM wins',
      message: mail('m3', 'Résultats', 'Ci-joint.', [
        text('cr.pdf', 'Glycémie : 1,42 g/L'),
        text('res.hpr', DUPONT_HPRIM),
      ]),
      expect: { source: 'hprim', typeCode: '11502-2', findings: 2, attachmentFilename: 'res.hpr' },
    },
    {
      name: 'result in an attachment',
      message: mail('m4', 'Résultat de biologie', 'Voir pièce jointe.', [
        text('cr.txt', 'Patiente : DUPONT Marie\nHémoglobine : 13,5 g/dL\nDate : 14/03/2026'),
      ]),
      expect: {
        source: 'attachment',
        typeCode: '34133-9',
        findings: 1,
        attachmentFilename: 'cr.txt',
      },
    },
    { name: 'blank result mail', message: mail('m5', 'Résultat', '   ') },
  ];
  for (const c of cases) {
    const report = extractReport(c.message);
    if (!c.expect) {
      assert.equal(report, undefined, c.name);
      continue;
    }
    assert.ok(report, c.name);
    const seen: Record<string, unknown> = {
      source: report.source,
      typeCode: report.typeCode.code,
      findings: report.findings.length,
    };
    if (c.expect['attachmentFilename'] !== undefined) {
      seen['attachmentFilename'] = report.attachmentFilename;
    }
    assert.deepEqual(seen, c.expect, c.name);
  }
});

test('traits and matricule read in mail text', () => {
  const none = { status: 'none' } as const;
  assert.deepEqual(traitsFromText('Patiente : DUPONT Marie\nnée le 01/03/1994\nSexe : F', none), {
    usedName: 'DUPONT',
    firstName: 'Marie',
    birthDate: '1994-03-01',
    sex: 'F',
  });
  // Not a calendar date: not kept.
  assert.deepEqual(traitsFromText('MARTIN Paul, né le 31/02/1980', none), {
    usedName: 'MARTIN',
    firstName: 'Paul',
  });
  assert.equal(claimedMatriculeIn('INS : 2 94 03 75 120 005 91 (à vérifier)'), '294037512000591');
  assert.equal(claimedMatriculeIn('Tél : 04 76 00 00 00 00'), undefined);
});

// A quadratic pattern would run for hours on these lines; the timeout ends it.
test('patterns stay linear on long hostile lines', { timeout: 120_000 }, () => {
  const hostile = [
    'Patient' + ' '.repeat(200_000) + 'x',
    'né le' + '\t'.repeat(200_000) + 'x',
    'A'.repeat(200_000) + ' a',
    'Résultat : 1' + ' '.repeat(200_000) + 'x',
    '1' + '-'.repeat(200_000),
  ].join('\n');
  const report = extractReport(mail('hostile', 'Résultat', hostile));
  assert.deepEqual(report?.traits, {});
  assert.deepEqual(
    report?.findings.map((f) => f.label),
    ['Résultat'],
  );
});

test('routing of verified and unverified reports', async () => {
  const dupont = verifiedIdentity();
  const cases: { name: string; message: NormalizedMessage; deps: PipelineDeps; codes: string[] }[] =
    [
      {
        name: 'no verifier and no received INS',
        message: mail('r1', 'Résultats', DUPONT_BODY, [text('a.hpr', DUPONT_HPRIM)]),
        deps: deps(),
        codes: ['insi-unavailable'],
      },
      {
        name: 'two HPRIM attachments',
        message: mail('r2', 'Résultats', DUPONT_BODY, [
          text('a.hpr', DUPONT_HPRIM),
          text('b.hpr', hprim('P|1|TESTE^Alpha|TESTE^Alpha|19800101|F')),
        ]),
        deps: deps({ verifyIns: verifierOf(dupont) }),
        codes: ['multiple-hprim-attachments'],
      },
      {
        name: 'used name only against another birth name',
        message: mail('r3', 'Résultats', DUPONT_BODY, [
          text('a.hpr', hprim('P|1|TESTE^Alpha||19940301|F')),
        ]),
        deps: deps({ verifyIns: verifierOf(dupont) }),
        codes: ['traits-mismatch'],
      },
      {
        name: 'impossible birth date',
        message: mail('r4', 'Résultats', DUPONT_BODY, [
          text('a.hpr', hprim('P|1|DUPONT^MARIE|DUPONT^MARIE|19940231|F')),
        ]),
        deps: deps({ verifyIns: verifierOf(dupont) }),
        codes: ['traits-mismatch'],
      },
    ];
  for (const c of cases) {
    const outcome = await processIncoming(c.message, c.deps);
    assert.deepEqual(reasonCodes(outcome), c.codes, c.name);
  }
  const usedOnly = await processIncoming(cases[2]!.message, cases[2]!.deps);
  assert.ok(usedOnly.kind === 'needs-review');
  assert.equal(usedOnly.item.routing.reasons[0]?.usedNameOnly, true);
  const impossible = await processIncoming(cases[3]!.message, cases[3]!.deps);
  assert.ok(impossible.kind === 'needs-review');
  assert.equal(impossible.item.routing.reasons[0]?.birthDateImpossible, true);
  assert.equal(impossible.item.routing.suggestedIns?.matricule, dupont.matricule);
});

test('a received CDA never files by itself; a wrong key is refused', async () => {
  const good = buildCda(documentInput());
  const wrongKey = good.replaceAll('294037512000591', '294037512000592');
  const body = 'Résultat de biologie joint.\nPatiente : DUPONT Marie, née le 01/03/1994';
  const received = await processIncoming(
    mail('c1', 'Résultat', body, [text('doc.xml', good)]),
    deps(),
  );
  assert.ok(reasonCodes(received).includes('ins-recu'));
  assert.ok(received.kind === 'needs-review');
  assert.equal(received.item.routing.suggestedIns?.matricule, '294037512000591');
  const refused = await processIncoming(
    mail('c2', 'Résultat', body, [text('doc.xml', wrongKey)]),
    deps(),
  );
  assert.deepEqual(reasonCodes(refused), ['insi-unavailable']);
  assert.ok(refused.kind === 'needs-review');
  assert.equal(refused.item.routing.reasons[0]?.detail, 'clé de contrôle du matricule fausse');
  // Two documents naming different patients: neither is kept.
  const other = good.replaceAll('294037512000591', '180017512000556');
  const both = extractReport(
    mail('c3', 'Résultat', body, [text('a.xml', good), text('b.xml', other)]),
  );
  assert.equal(both?.receivedIns, undefined);
});

test('an attached CDA is read by its content and its declared identity, never by its OIDs', async () => {
  const good = buildCda(documentInput());
  const wrongKey = good.replaceAll('294037512000591', '294037512000592');
  // The document is full of dotted OIDs; this one compacts to a matricule's shape.
  assert.ok(good.includes('2.16.840.1.113883.1.3'));
  const body = 'Résultat de biologie joint.\nPatiente : DUPONT Marie, née le 01/03/1994';
  const dupont = verifierOf(verifiedIdentity());
  const cases: {
    name: string;
    attachments: Attachment[];
    body?: string;
    verifier?: InsiVerifier;
    claimed: string;
    reasons: string[];
  }[] = [
    {
      name: 'valid INS, no teleservice: the received INS is only suggested',
      attachments: [text('doc.xml', good)],
      claimed: '294037512000591',
      reasons: ['ins-recu'],
    },
    {
      name: 'valid INS, the teleservice agrees: nothing to review',
      attachments: [text('doc.xml', good)],
      verifier: dupont,
      claimed: '294037512000591',
      reasons: [],
    },
    {
      name: 'wrong key, no teleservice: refused',
      attachments: [text('doc.xml', wrongKey)],
      claimed: '294037512000592',
      reasons: ['insi-unavailable'],
    },
    {
      name: 'wrong key, the teleservice returns another matricule: a real conflict',
      attachments: [text('doc.xml', wrongKey)],
      verifier: dupont,
      claimed: '294037512000592',
      reasons: ['matricule-conflict'],
    },
    {
      name: 'a plain HPRIM still gives the matricule of its patient record',
      attachments: [
        text('cr.hpr', hprim('P|1|DUPONT^MARIE|DUPONT^MARIE|19940301|F|180017512000556')),
      ],
      verifier: dupont,
      claimed: '180017512000556',
      reasons: ['matricule-conflict'],
    },
    {
      name: 'a matricule written in the text is still found beside a CDA',
      attachments: [text('doc.xml', good)],
      body: `${body}\nINS : 1 80 01 75 120 005 56`,
      verifier: dupont,
      claimed: '180017512000556',
      reasons: ['matricule-conflict'],
    },
  ];
  for (const c of cases) {
    const message = mail('c-' + c.name, 'Résultat', c.body ?? body, c.attachments);
    const report = extractReport(message);
    assert.equal(report?.claimedMatricule, c.claimed, c.name);
    assert.equal(report?.entity.status, 'resolved', c.name);
    assert.doesNotMatch(report?.narrative ?? '', /2\.16\.840|ClinicalDocument/, c.name);
    const outcome = await processIncoming(
      message,
      deps({
        sink: recordingSink('essai', 'A', CLOCK),
        ...(c.verifier ? { verifyIns: c.verifier } : {}),
      }),
    );
    if (c.reasons.length === 0) assert.equal(outcome.kind, 'delivered', c.name);
    else assert.deepEqual(reasonCodes(outcome), c.reasons, c.name);
  }
  // The reading of the document is what the report cites: its title, patient and results.
  const report = extractReport(mail('c-texte', 'Résultat', body, [text('doc.xml', good)]));
  assert.match(
    report?.narrative ?? '',
    /\[doc\.xml\]\nBilan sanguin du 14 mars\nPatient : DUPONT MARIE ANNE\n/,
  );
  assert.match(report?.narrative ?? '', /Glycémie 1,42 g\/L/);
});

test('a strong match is delivered once per mail, with documents xmllint accepts', async () => {
  const sink = recordingSink('essai', 'A', CLOCK);
  const message = mail('<lab-1@alpes.example>', 'Bilan du 14 mars', DUPONT_BODY, [
    text('res.hpr', DUPONT_HPRIM),
  ]);
  const first = await processIncoming(
    message,
    deps({ verifyIns: verifierOf(verifiedIdentity()), sink }),
  );
  const again = await processIncoming(
    message,
    deps({ verifyIns: verifierOf(verifiedIdentity()), sink }),
  );
  assert.ok(first.kind === 'delivered' && again.kind === 'delivered');
  assert.equal(first.document.documentId, again.document.documentId);
  assert.equal(first.receipt.reference, first.document.documentId);
  assert.equal(sink.delivered[0]?.to, 'martin@medecin.mssante.example');
  assert.match(sink.delivered[0]?.bodyText ?? '', /^Document de santé au format IHE XDM/);
  assert.equal(xmllint(first.document.cda), '');
  const metadata = first.document.package.entries.find((e) => e.path.endsWith('METADATA.XML'));
  assert.ok(metadata);
  const metadataText = metadata.content;
  assert.equal(xmllint(metadataText), '');
  // The metadata carries the document's own practice setting.
  assert.match(metadataText, /SA01/);

  const noMailbox = deps({ verifyIns: verifierOf(verifiedIdentity()) });
  delete noMailbox.parties.mailbox;
  assert.equal((await processIncoming(message, { ...noMailbox, sink })).kind, 'ready');
});

test('the document suffix is two unsigned FNV-1a numbers', () => {
  // FNV-1a 32 of "" is its offset basis; of "a" the published 0xe40c292c.
  assert.equal(documentSuffix(''), '2166136261435');
  assert.ok(documentSuffix('a').startsWith(String(0xe40c292c)));
});

test('confirmation, rejection and the checks they keep', async () => {
  const body = 'Résultats de TESTE Alpha, née le 01/03/1994.';
  const message = mail('q1', 'Résultats', body, [
    text('a.hpr', hprim('P|1|TESTE^Alpha||19940301|F')),
  ]);
  const sink = recordingSink('essai', 'A', CLOCK);
  const d = deps({ verifyIns: verifierOf(verifiedIdentity()), sink });
  const queued = await processIncoming(message, d);
  assert.ok(queued.kind === 'needs-review');
  const at = CLOCK().toISOString();
  assert.equal(
    await processConfirmation(queued.item, { kind: 'rejected', by: 'Dr Martin', at }, d, message),
    undefined,
  );
  assert.equal(sink.delivered.length, 0);
  const unverified = { ...verifiedIdentity(), verifiedAt: '' };
  await assert.rejects(
    processConfirmation(queued.item, { kind: 'ins', ins: unverified, by: 'Dr Martin', at }, d),
    UnverifiedIdentityError,
  );
  const changed = mail('q1', 'Résultats', body, [
    text('a.hpr', hprim('P|1|TESTE^Beta||19940301|F')),
  ]);
  const broken = await processConfirmation(
    queued.item,
    { kind: 'ins', ins: verifiedIdentity(), by: 'Dr Martin', at },
    d,
    changed,
  );
  assert.equal(broken?.kind, 'refused');
  const done = await processConfirmation(
    queued.item,
    { kind: 'ins', ins: verifiedIdentity(), by: 'Dr Martin', at },
    d,
    message,
  );
  assert.ok(done?.kind === 'delivered');
  assert.equal(done.routing.confidence, 'confirmed');
  // Who confirmed is carried by the document itself.
  assert.match(
    done.document.cda,
    /<authenticator>[\s\S]*<name>Dr Martin<\/name>[\s\S]*<\/authenticator>/,
  );
  assert.equal(xmllint(done.document.cda), '');
  assert.deepEqual(
    done.routing.reasons.map((r) => r.code),
    ['traits-mismatch', 'match-strong'],
  );
});

test('a batch goes on past a failing message; route B is an extension point', async () => {
  const failing = routeBExtensionPoint();
  const entries = await processBatch(
    [
      mail('b1', 'Bilan', DUPONT_BODY, [text('a.hpr', DUPONT_HPRIM)]),
      mail('b2', 'Rappel', 'Montant dû : 4 820,00 EUR'),
    ],
    deps({ verifyIns: verifierOf(verifiedIdentity()), sink: failing }),
  );
  assert.match(entries[0]?.error ?? '', /^Voie B indisponible/);
  assert.equal(entries[1]?.outcome?.kind, 'not-a-report');
});
