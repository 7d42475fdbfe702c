// Clinical reports from received mail: INS keys against python-stdnum, the
// routing rules, the attachment choice and the traits read from words as
// tables; then whole reports with XDM packages written by Python's zipfile,
// through the agent's real validation queue, and a deposit whose CDA passes
// xmllint and reads back through lxml.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { fasterThanLinear, repeated } from '@voldrane/testkit';
import { tempDir } from '@voldrane/testkit';
import { pythonZip } from '@voldrane/xdm/test-archives';
import { clinicalScheduledMethods } from '../../../agent/src/methods/clinical-scheduled.ts';
import { methodGroups } from '../../../agent/src/testing.ts';
import { AgentCallError } from '../host/agent-caller.ts';
import { createAgentClient } from '../host/agent-client.ts';
import { en } from '../i18n/en/index.ts';
import { validationQueue } from './agent-port.ts';
import { python } from '../mail/testing/python.ts';
import {
  createPatientDirectory,
  insKeyValid,
  pickReportAttachment,
  processReport,
  routeReport,
  sendDeposit,
  traitsFromText,
  unconnectedInsiClient,
  type DirectoryCandidate,
  type InsAnswer,
  type InsiClient,
  type ReportAttachment,
} from './reports.ts';

const NIR = '1.2.250.1.213.1.4.8';

/** A matricule with its key computed from the thirteen characters. */
function withKey(number13: string): string {
  const n = BigInt(number13.replace('2A', '19').replace('2B', '18'));
  const adjusted = number13.includes('2A')
    ? n - 1_000_000n
    : number13.includes('2B')
      ? n - 2_000_000n
      : n;
  return number13 + String(97n - (adjusted % 97n)).padStart(2, '0');
}

describe('INS keys agree with python-stdnum', () => {
  const values = [
    withKey('1840763220350'),
    withKey('2851275123456'),
    withKey('18502' + '2A' + '012345').slice(0, 15),
    withKey('2690' + '2B' + '0123456').slice(0, 15),
    '184076322035099',
    '18407632203509',
    'ABCDEFGHIJKLMNO',
  ];
  const theirs = python<(boolean | null)[]>(
    `
import sys, json
from stdnum.fr import nir
from stdnum.exceptions import ValidationError
out = []
for v in json.load(sys.stdin):
    if len(v) != 15 or not (v.isdigit() or (v[:5].isdigit() and v[5:7] in ('2A', '2B') and v[7:].isdigit())):
        out.append(None)
        continue
    try:
        nir.validate(v)
        out.append(True)
    except ValidationError:
        out.append(False)
print(json.dumps(out))
`,
    values,
  );
  for (const [i, value] of values.entries())
    test(value, () => assert.equal(insKeyValid(value) ?? null, theirs[i]));
});

const traits = {
  birthLastName: "D'ARGENT-LÉVY",
  firstNames: ['Marie-Anne', 'Louise'],
  birthDate: '1984-07-22',
  sex: 'F',
};
const qualified = (): InsAnswer => ({
  status: 'qualified',
  matricule: withKey('2840763220350'),
  oid: NIR,
  traits,
});
const candidate = (patientId: string, extra: object = {}): DirectoryCandidate => ({
  patientId,
  displayName: `Patient ${patientId}`,
  traits: { ...traits, birthLastName: "d'argent levy", firstNames: ['marie anne'], ...extra },
});

describe('routing', () => {
  const cases: [string, InsAnswer | null, DirectoryCandidate[], string, string | undefined][] = [
    [
      'not qualified',
      { status: 'not-qualified', reason: 'traits divergents' },
      [candidate('p1')],
      "Identité non qualifiée par l'INSi (traits divergents).",
      undefined,
    ],
    ['no match', { status: 'no-match' }, [], "Aucune identité trouvée par l'INSi.", undefined],
    [
      'service error',
      { status: 'error', reason: 'délai dépassé' },
      [],
      'Erreur du téléservice INSi (délai dépassé).',
      undefined,
    ],
    [
      'qualified without an exact record',
      qualified(),
      [candidate('p1', { sex: 'M' })],
      'INS qualifié mais aucun dossier patient ambre-doc ne correspond exactement.',
      undefined,
    ],
    [
      'qualified with two exact records',
      qualified(),
      [candidate('p1'), candidate('p2')],
      'INS qualifié mais 2 dossiers patient ambre-doc correspondent exactement (doublon possible) : p1, p2.',
      undefined,
    ],
    [
      'qualified with one exact record (accents, apostrophe, hyphen folded)',
      qualified(),
      [candidate('p1'), candidate('p3', { birthDate: '1984-07-23' })],
      'INS qualifié et correspondance exacte au dossier patient p1.',
      'p1',
    ],
    [
      'a "qualified" answer with a wrong key is not trusted',
      { ...(qualified() as object), matricule: '284076322035099' } as InsAnswer,
      [candidate('p1')],
      "Identité non qualifiée par l'INSi (matricule ou OID invalide).",
      undefined,
    ],
  ];
  for (const [name, ins, candidates, reason, patientId] of cases)
    test(name, () => {
      const routing = routeReport(ins, candidates);
      assert.deepEqual(routing.reasons, [reason]);
      assert.equal(routing.patientId, patientId);
      assert.equal(routing.route, patientId ? 'auto-attach' : 'validation-queue');
    });
});

const file = (filename: string, mimeType: string, bytes: Uint8Array | string): ReportAttachment => {
  const data = typeof bytes === 'string' ? new TextEncoder().encode(bytes) : bytes;
  return { filename, mimeType, size: data.length, bytes: data };
};
const PDF = new TextEncoder().encode('%PDF-1.4\n% compte rendu\n%%EOF\n');

test('the report attachment: none, one, or several to choose from', () => {
  assert.equal(
    pickReportAttachment({ attachments: [file('photo.png', 'image/png', 'x')] }).status,
    'none',
  );
  const two = pickReportAttachment({
    attachments: [file('cr.pdf', 'application/pdf', PDF), file('cr.xml', 'text/xml', '<a/>')],
  });
  assert.equal(two.status, 'ambiguous');
  assert.equal(
    'reason' in two && two.reason,
    '2 pièces jointes pourraient être le compte-rendu — sélection manuelle requise.',
  );
  assert.equal(
    pickReportAttachment({ attachments: [file('cr.pdf', 'application/pdf', PDF)] }).status,
    'found',
  );
});

test('traits read from the words of a message', () => {
  const { guess, missingFields } = traitsFromText({
    html: '<p>Nom de naissance : <b>D’ARGENT-LÉVY</b><br>Prénoms : Marie-Anne, Louise<br>Née le 22/07/1984<br>Sexe : féminin</p>',
  });
  assert.deepEqual(guess, {
    birthLastName: 'D’ARGENT-LÉVY',
    firstNames: ['Marie-Anne', 'Louise'],
    birthDate: '1984-07-22',
    sex: 'F',
  });
  assert.deepEqual(missingFields, []);
  assert.deepEqual(traitsFromText({ text: 'Nom : MARTIN\nsexe m' }).missingFields, [
    'firstNames',
    'birthDate',
  ]);
});

/** A received CDA naming one patient, its body the given bytes. */
function receivedCda(matricule: string, body: Uint8Array, family = "D'ARGENT-LÉVY"): string {
  return `<?xml version="1.0" encoding="UTF-8"?>
<ClinicalDocument xmlns="urn:hl7-org:v3">
  <code code="11490-0" displayName="Lettre de sortie"/>
  <title>Compte rendu</title>
  <effectiveTime value="20261201093000+0100"/>
  <recordTarget><patientRole>
    <id root="${NIR}" extension="${matricule}"/>
    <patient>
      <name><family qualifier="BR">${family.replace("'", '&apos;')}</family><given>Marie-Anne Louise</given></name>
      <administrativeGenderCode code="F"/>
      <birthTime value="19840722"/>
    </patient>
  </patientRole></recordTarget>
  <component><nonXMLBody><text mediaType="application/pdf" representation="B64">${Buffer.from(body).toString('base64')}</text></nonXMLBody></component>
</ClinicalDocument>`;
}

const xdm = (documents: Record<string, string>) =>
  pythonZip([
    { name: 'IHE_XDM/SUBSET01/METADATA.XML', data: '<Submission/>' },
    ...Object.entries(documents).map(([name, data]) => ({
      name: `IHE_XDM/SUBSET01/${name}`,
      data,
    })),
  ]);

const FIELDS = {
  loincCode: '11490-0',
  loincDisplayName: 'Lettre de sortie',
  title: 'Compte rendu',
  creationTime: '2026-12-01T08:30:00Z',
};

describe('whole reports through the agent queue', () => {
  const start = () => {
    const agent = methodGroups([clinicalScheduledMethods]);
    const client = createAgentClient((method, params) =>
      agent.call(method, params as Record<string, unknown>),
    );
    return { agent, queue: validationQueue(client) };
  };

  test('with no identity service connected, a report with its package waits with the reason', async () => {
    const { queue } = start();
    const matricule = withKey('2840763220350');
    const message = {
      text: 'Bonjour, ci-joint le compte rendu.',
      attachments: [
        file('cr.pdf', 'application/pdf', PDF),
        file('paquet.zip', 'application/zip', xdm({ 'DOC0001.XML': receivedCda(matricule, PDF) })),
      ],
    };
    const outcome = await processReport(message, FIELDS, {
      insiClient: unconnectedInsiClient,
      patientDirectory: createPatientDirectory([candidate('p1')]),
      queueStore: queue,
      ambreDocApiAvailable: false,
    });
    assert.equal(outcome.outcome, 'queued');
    const [entry] = await queue.list();
    assert.match(
      entry!.reasons[0]!,
      /^Erreur du téléservice INSi \(La vérification d'une INS reçue/,
    );
    assert.equal(entry!.candidateMatches[0]!.confidence, 'none');
    // Nothing is resolved without a qualified identity.
    await assert.rejects(queue.resolve(entry!.id, 'p1'), {
      message: /garde-fou dur, règle n°1/,
    });
    await queue.reject(entry!.id, 'Patient inconnu du cabinet');
    assert.deepEqual(await queue.list(), []);
  });

  test('an identity service that fails through the agent leaves the text of its kind in the interface language', async () => {
    const { queue } = start();
    const timedOut = new AgentCallError('agent-timeout', "L'agent local n'a pas répondu à temps.");
    const insi: InsiClient = {
      searchIdentity: async () => Promise.reject(timedOut),
      checkIdentity: async () => Promise.reject(timedOut),
    };
    const outcome = await processReport(
      {
        text: 'Nom de naissance : DURAND\nPrénoms : Anne\nNée le 22/07/1984\nSexe : F',
        attachments: [file('cr.pdf', 'application/pdf', PDF)],
      },
      FIELDS,
      {
        insiClient: insi,
        patientDirectory: createPatientDirectory([candidate('p1')]),
        queueStore: queue,
        ambreDocApiAvailable: false,
        t: (key) => en[key] ?? key,
      },
    );
    assert.equal(outcome.outcome, 'queued');
    const [entry] = await queue.list();
    assert.deepEqual(entry!.insResult, {
      status: 'error',
      reason: 'The local mail service did not answer in time.',
    });
  });

  const cases: [string, ReportAttachment[], RegExp][] = [
    [
      'an unreadable package',
      [file('cr.pdf', 'application/pdf', PDF), file('p.zip', 'application/zip', 'PK pas un zip')],
      /^1 paquet\(s\) XDM joint\(s\) illisible\(s\)/,
    ],
    [
      'two patients',
      [
        file('cr.pdf', 'application/pdf', PDF),
        file(
          'p.zip',
          'application/zip',
          xdm({
            'DOC0001.XML': receivedCda(withKey('2840763220350'), PDF),
            'DOC0002.XML': receivedCda(withKey('1750175123456'), PDF, 'MARTIN'),
          }),
        ),
      ],
      /^Le message porte des documents de 2 patients différents/,
    ],
    [
      'a package whose document is not the chosen attachment',
      [
        file('cr.pdf', 'application/pdf', PDF),
        file(
          'p.zip',
          'application/zip',
          xdm({ 'DOC0001.XML': receivedCda(withKey('2840763220350'), new Uint8Array([1, 2])) }),
        ),
      ],
      /^Le patient vient du paquet XDM, le compte rendu « cr\.pdf »/,
    ],
    [
      'traits missing from the words',
      [file('cr.pdf', 'application/pdf', PDF)],
      /^Identité incomplète extraite du message \(champs manquants : firstNames, birthDate, sex\)/,
    ],
  ];
  for (const [name, attachments, reason] of cases)
    test(name, async () => {
      const { queue } = start();
      let asked = 0;
      const insi: InsiClient = {
        searchIdentity: async () => (asked++, qualified()),
        checkIdentity: async () => (asked++, qualified()),
      };
      const outcome = await processReport({ text: 'Nom : MARTIN', attachments }, FIELDS, {
        insiClient: insi,
        patientDirectory: createPatientDirectory([candidate('p1')]),
        queueStore: queue,
        ambreDocApiAvailable: false,
      });
      assert.equal(outcome.outcome, 'queued');
      assert.match((await queue.list())[0]!.reasons[0]!, reason);
      assert.equal(asked, 0, 'the identity service is not asked');
    });

  test('a qualified identity with one exact record becomes a deposit sent by secure mail', async () => {
    const { queue } = start();
    const insi: InsiClient = {
      searchIdentity: async () => qualified(),
      checkIdentity: async () => qualified(),
    };
    const producer = {
      identity: {
        professional: {
          idNatPs: '810001234567',
          specialtyCode: 'G15_10',
          family: 'Lemoine & <Fils>',
          given: 'Émile',
          telecom: 'tel:+33 1 23 45 67 89',
        },
        organization: {
          idNatSt: '1751234567',
          name: 'Cabinet "Les Tilleuls"',
          practiceSettingCode: 'AMBULATOIRE',
          healthcareFacilityTypeCode: 'SA01',
        },
      },
      serviceEventTime: '2026-11-30T10:00:00Z',
    };
    const outcome = await processReport(
      {
        text: "Nom de naissance : D'ARGENT-LÉVY\nPrénoms : Marie-Anne, Louise\nNée le 22/07/1984\nSexe : F",
        attachments: [file('cr.pdf', 'application/pdf', PDF)],
      },
      { ...FIELDS, producer },
      {
        insiClient: insi,
        patientDirectory: createPatientDirectory([candidate('p1')]),
        queueStore: queue,
        ambreDocApiAvailable: false,
        uuid: () => '00000000-0000-4000-8000-000000000001',
      },
    );
    assert.equal(outcome.outcome, 'auto-attached');
    const plan = outcome.outcome === 'auto-attached' ? outcome.plan : null;
    assert.ok(plan && plan.kind === 'deposit');
    assert.equal(plan.route, 'mssante-voie-a');
    assert.equal(plan.document.patientId, `${withKey('2840763220350')}^^^&${NIR}&ISO^NH`);

    const dir = tempDir('voldrane-cda-');
    try {
      const path = join(dir.path, 'depot.xml');
      writeFileSync(path, plan.cdaXml);
      execFileSync('xmllint', ['--noout', path]);
      const read = python<Record<string, string>>(
        `
import sys, json
from lxml import etree
ns = {'h': 'urn:hl7-org:v3'}
doc = etree.parse(sys.argv[1])
one = lambda q: doc.xpath(q, namespaces=ns)[0]
print(json.dumps({
  'family': one('//h:recordTarget//h:family[@qualifier="BR"]/text()'),
  'ins': one('//h:recordTarget/h:patientRole/h:id/@extension'),
  'author': one('//h:author//h:assignedPerson/h:name/h:family/text()'),
  'structure': one('//h:custodian//h:name/text()'),
  'body': one('//h:nonXMLBody/h:text/text()'),
}))
`.replace('sys.argv[1]', JSON.stringify(path)),
      );
      assert.deepEqual(read, {
        family: "D'ARGENT-LÉVY",
        ins: withKey('2840763220350'),
        author: 'Lemoine & <Fils>',
        structure: 'Cabinet "Les Tilleuls"',
        body: Buffer.from(PDF).toString('base64'),
      });
    } finally {
      dir.remove();
    }

    const sent: unknown[] = [];
    const envelope = {
      accountId: 'a1',
      from: 'dr.lemoine@cabinet.mssante.fr',
      to: 'depot@dmp.mssante.fr',
      subject: 'Dépôt',
      body: 'Dépôt de document',
      messageId: '<depot-1@cabinet.mssante.fr>',
    };
    assert.deepEqual(
      await sendDeposit({ plan, envelope, mailSender: async (m) => void sent.push(m) }),
      { status: 'sent' },
    );
    assert.equal(
      (sent[0] as { attachments: { filename: string }[] }).attachments[0]!.filename,
      'cr-document_00000000-0000-4000-8000-000000000001.xml',
    );
    const statuses = await Promise.all([
      sendDeposit({
        plan: { kind: 'validation-queue', reasons: [] },
        envelope,
        mailSender: async () => {},
      }),
      sendDeposit({
        plan: { ...plan, route: 'ambredoc-api-voie-b' },
        envelope,
        mailSender: async () => {},
      }),
      sendDeposit({ plan: { ...plan, producer: undefined }, envelope, mailSender: async () => {} }),
      sendDeposit({
        plan,
        envelope,
        mailSender: async () => {
          throw new Error('SMTP 554');
        },
      }),
      sendDeposit({
        plan,
        envelope,
        mailSender: async () => {
          throw new AgentCallError('agent-stopped', "L'agent local s'est arrêté.");
        },
        t: (key) => en[key] ?? key,
      }),
    ]);
    assert.deepEqual(
      statuses.map((s) => s.status),
      ['not-a-deposit', 'unsupported-route', 'producer-missing', 'send-failed', 'send-failed'],
    );
    // A send that failed on the agent's road is told in the interface language.
    assert.deepEqual(statuses[4], {
      status: 'send-failed',
      error: 'The local mail service has stopped.',
    });
  });
});

test('reading traits from an HTML body costs time linear in it', () => {
  const cases = [
    ['runs of "<"', repeated('<')],
    ['tags never closed after a tag', (n: number) => `<p>${repeated('<b ')(n)}`],
  ] as const;
  assert.deepEqual(
    fasterThanLinear((html: string) => traitsFromText({ html }), cases),
    [],
  );
});
