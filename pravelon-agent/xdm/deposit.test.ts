import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { readCdaBody, readCdaHeader } from './cda.ts';
import {
  buildDepositCda,
  documentType,
  matchCandidates,
  producerProblems,
  xdsPatientData,
  type ClinicalDocument,
  type InsResult,
  type ProducerIdentity,
} from './deposit.ts';
import { insKeyValid } from './identity.ts';

// A matricule whose key is right: 97 minus the 13 digits modulo 97.
const matricule = (head: string) =>
  `${head}${String(97 - Number(BigInt(head) % 97n)).padStart(2, '0')}`;

const qualified: InsResult = {
  status: 'qualified',
  matricule: matricule('2840763220212'),
  oid: '1.2.250.1.213.1.4.8',
  traits: {
    birthLastName: "D'Aubigné & <Fils>",
    firstNames: ['Anne-Marie', ' ', 'Zoé "Zaza"'],
    birthDate: '1984-07-12',
    sex: 'F',
    birthPlaceCode: '63^113',
  },
};

const producer: ProducerIdentity = {
  professional: {
    idNatPs: '810001234567',
    specialtyCode: 'G15_10',
    family: 'Martin & Fils',
    given: 'Élise',
    telecom: 'tel:+33 4 73 00 00 00',
  },
  organization: {
    idNatSt: '1630000000',
    name: 'Cabinet <des> Dômes',
    practiceSettingCode: 'AMBULATOIRE',
    healthcareFacilityTypeCode: 'SA01',
  },
};

const report: ClinicalDocument = {
  loincCode: '11488-4',
  loincDisplayName: 'Note de consultation',
  title: 'Consultation du 3 mars',
  creationTime: '2026-03-03T09:30:00+01:00',
  mimeType: 'application/pdf',
  uniqueId: '1.2.250.1.999.1.42',
  contentBase64: Buffer.from('%PDF-1.4 test').toString('base64'),
  producer: { identity: producer, serviceEventTime: '2026-03-03T08:00:00Z' },
};

test('candidates: first given name only, folded traits; nothing matches an unqualified identity', () => {
  const candidate = (patientId: string, over: object) => ({
    patientId,
    traits: { ...qualified.traits, ...over },
  });
  const matches = matchCandidates(qualified, [
    candidate('p1', { birthLastName: "d'aubigne & <fils>", firstNames: ['Anne Marie', 'Autre'] }),
    candidate('p2', { sex: 'M', birthDate: '1984-07-13' }),
    candidate('p3', { birthLastName: 'X', firstNames: ['Y'], birthDate: '2000-01-01', sex: 'M' }),
  ]);
  assert.deepEqual(
    matches.map((m) => [m.candidate.patientId, m.confidence, m.matchedFields]),
    [
      ['p1', 'exact', ['birthLastName', 'firstNames', 'birthDate', 'sex']],
      ['p2', 'partial', ['birthLastName', 'firstNames']],
      ['p3', 'none', []],
    ],
  );
  const untrusted: InsResult[] = [
    { ...qualified, status: 'provisoire' },
    { ...qualified, matricule: `${qualified.matricule.slice(0, 13)}00` },
    { ...qualified, oid: '1.2.3' },
  ];
  for (const result of untrusted) {
    assert.deepEqual(matchCandidates(result, [candidate('p1', {})])[0]!.confidence, 'none');
    assert.throws(() => xdsPatientData(result), { name: 'UnqualifiedInsIdentityError' });
  }
});

test('INS keys agree with python-stdnum, Corsican departments included', () => {
  const withKey = (head: string) => {
    const department = head.slice(5, 7);
    const digits = department === '2A' ? '19' : department === '2B' ? '18' : department;
    const numeric = BigInt(head.slice(0, 5) + digits + head.slice(7));
    return `${head}${String(97 - Number(numeric % 97n)).padStart(2, '0')}`;
  };
  const values = [
    qualified.matricule,
    withKey('1750320000001'),
    `${qualified.matricule.slice(0, 13)}00`,
    withKey('184022A123456'),
    withKey('184022B123456'),
    `${withKey('184022A123456').slice(0, 13)}01`,
  ];
  const python = JSON.parse(
    execFileSync('/usr/bin/python3', [
      '-c',
      `import json, sys
from stdnum.fr import nir
print(json.dumps([nir.is_valid(v) for v in sys.argv[1:]]))`,
      ...values,
    ]).toString(),
  );
  assert.deepEqual(
    values.map((v) => insKeyValid(v) === true),
    python,
  );
});

test('document types: LOINC-shaped codes, national codes only when the class table knows them', () => {
  assert.equal(documentType('99999-9').codeSystemName, 'LOINC');
  assert.equal(documentType('PRESC-KINE').codeSystem, '1.2.250.1.213.1.1.4.12');
  for (const code of ['PRESC-INCONNUE', '11488', 'loinc']) {
    assert.throws(() => documentType(code), {
      message: `Type de document refusé : "${code}" n'est ni un code LOINC ni un code ANS TRE_A05 connu de la table CI-SIS.`,
    });
  }
});

test('PID lines escape HL7 v2 delimiters; python-hl7 reads them back', () => {
  const { patientId, sourcePatientInfo } = xdsPatientData(qualified);
  assert.equal(patientId, `${qualified.matricule}^^^&1.2.250.1.213.1.4.8&ISO^NH`);
  assert.deepEqual(sourcePatientInfo, [
    'PID-5|D\'Aubigné \\T\\ <Fils>^Anne-Marie^Anne-Marie Zoé "Zaza"^^^^L',
    'PID-7|19840712',
    'PID-8|F',
    'PID-11|^^^^^^BDL^^63\\S\\113',
  ]);
  const python = JSON.parse(
    execFileSync('/usr/bin/python3', [
      '-c',
      `import hl7, json, sys
lines = sys.argv[1:]
segment = 'PID|1||||' + lines[0].split('|', 1)[1] + '||' + lines[1].split('|', 1)[1] + '|' + lines[2].split('|', 1)[1] + '|||' + lines[3].split('|', 1)[1]
m = hl7.parse('MSH|^~\\\\&|A|B|C|D|20260101||ORU^R01|1|P|2.5\\r' + segment)
pid = m.segment('PID')
print(json.dumps([m.unescape(str(pid[5][0][0])), m.unescape(str(pid[5][0][2])), str(pid[7]), m.unescape(str(pid[11][0][8]))]))`,
      ...sourcePatientInfo,
    ]).toString(),
  );
  assert.deepEqual(python, ["D'Aubigné & <Fils>", 'Anne-Marie Zoé "Zaza"', '19840712', '63^113']);
});

function xpath(xml: string, query: string): string {
  return execFileSync('xmllint', ['--xpath', query, '-'], { input: xml }).toString().trim();
}

test('the deposit CDA is well formed, carries every required element and reads back the same', () => {
  const xml = buildDepositCda(report, qualified);
  execFileSync('xmllint', ['--noout', '-'], { input: xml });
  const ns = (path: string) =>
    path.replace(/\/(\w+)/g, "/*[local-name()='$1' and namespace-uri()='urn:hl7-org:v3']");
  const checks: [string, string][] = [
    ['string(/ClinicalDocument/typeId/@extension)', 'POCD_HD000040'],
    ['count(/ClinicalDocument/templateId)', '3'],
    ['string(/ClinicalDocument/realmCode/@code)', 'FR'],
    ['string(/ClinicalDocument/effectiveTime/@value)', '20260303083000+0000'],
    ['string(/ClinicalDocument/recordTarget/patientRole/id/@extension)', qualified.matricule],
    [
      'string(/ClinicalDocument/recordTarget/patientRole/patient/birthplace/place/addr/county)',
      '63^113',
    ],
    [
      'string(/ClinicalDocument/author/assignedAuthor/representedOrganization/name)',
      'Cabinet <des> Dômes',
    ],
    [
      'string(/ClinicalDocument/legalAuthenticator/assignedEntity/representedOrganization/standardIndustryClassCode/@code)',
      'AMBULATOIRE',
    ],
    [
      'string(/ClinicalDocument/componentOf/encompassingEncounter/effectiveTime/low/@nullFlavor)',
      'UNK',
    ],
    [
      'string(/ClinicalDocument/componentOf/encompassingEncounter/location/healthCareFacility/code/@displayName)',
      'Etablissement public de santé',
    ],
    ['string(/ClinicalDocument/component/nonXMLBody/text/@representation)', 'B64'],
  ];
  for (const [query, expected] of checks) {
    const shaped = query.replace(
      /^(string|count)\((.*)\)$/,
      (_, fn: string, path: string) =>
        `${fn}(${ns(path.split('/@')[0]!)}${path.includes('/@') ? `/@${path.split('/@')[1]}` : ''})`,
    );
    assert.equal(xpath(xml, shaped), expected, query);
  }
  const header = readCdaHeader(xml)!;
  assert.equal(header.title, report.title);
  assert.equal(header.patientIdentity?.birthLastName, qualified.traits.birthLastName);
  const body = readCdaBody(xml);
  assert.ok(body?.kind === 'document' && Buffer.from(body.bytes).toString() === '%PDF-1.4 test');
  const lxml = JSON.parse(
    execFileSync(
      '/usr/bin/python3',
      [
        '-c',
        `import sys, json
from lxml import etree
doc = etree.fromstring(sys.stdin.buffer.read())
ns = {'h': 'urn:hl7-org:v3'}
print(json.dumps([doc.findtext('h:recordTarget/h:patientRole/h:patient/h:name/h:given[2]', namespaces=ns),
  doc.findtext('h:author/h:assignedAuthor/h:assignedPerson/h:name/h:family', namespaces=ns),
  doc.find('h:author/h:assignedAuthor/h:telecom', namespaces=ns).get('value')]))`,
      ],
      { input: xml },
    ).toString(),
  );
  assert.deepEqual(lxml, ['Anne-Marie Zoé "Zaza"', 'Martin & Fils', 'tel:+33 4 73 00 00 00']);
});

test('refusals: incomplete traits, bad times and unusable producers', () => {
  assert.throws(
    () =>
      buildDepositCda(report, { ...qualified, traits: { ...qualified.traits, firstNames: [' '] } }),
    {
      name: 'IncompleteInsTraitsError',
    },
  );
  assert.throws(() => buildDepositCda({ ...report, creationTime: 'hier' }, qualified), {
    message: 'Horodatage invalide pour un effectiveTime CDA R2 : "hier".',
  });
  const broken: ProducerIdentity = {
    professional: { idNatPs: '110001234567', specialtyCode: 'ZZ', family: ' ', telecom: 'fax:12' },
    organization: {
      idNatSt: '9X',
      name: '',
      practiceSettingCode: 'NULLE',
      healthcareFacilityTypeCode: 'SA11',
    },
  };
  assert.deepEqual(producerProblems(broken), [
    'idNatPs-invalide',
    'specialite-inconnue',
    'nom-absent',
    'telecom-invalide',
    'idNatSt-invalide',
    'structure-sans-nom',
    'cadre-inconnu',
    'secteur-inconnu',
  ]);
  assert.throws(
    () =>
      buildDepositCda(
        { ...report, producer: { identity: broken, serviceEventTime: '2026-03-03' } },
        qualified,
      ),
    {
      name: 'InvalidProducerIdentityError',
      message: /^Identité du producteur inutilisable : idNatPs-invalide, .*secteur-inconnu\.$/,
    },
  );
});
