import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { tempDir } from '@voldrane/testkit';
import { seedDemoStore } from './seed.ts';
import { builtPravelon, runPravelon, type PravelonRun } from './test-process.ts';

const IDENTITIES = [
  {
    matricule: '294037512000591',
    birthName: 'DUPONT',
    firstNames: 'MARIE ANNE',
    birthDate: '1994-03-01',
    sex: 'F',
  },
];

function hprim(patient: string): string {
  return [
    'H|^~\\&|LABO01|Laboratoire des Alpes^LBM|ORDO|202603140915|ORU|P|H2.1|20260314091530',
    patient,
    'OBX|1|NM|GLY^Glycémie||1,42|g/L|0,70-1,10|H',
    'OBX|2|NM|CREA^Créatinine||72|µmol/L',
    'L|1',
  ].join('\r\n');
}

function eml(id: string, subject: string, body: string, attachment?: [string, string]): string {
  const head = [
    `Message-ID: <${id}@alpes.example>`,
    'Date: Sat, 14 Mar 2026 09:30:00 +0000',
    'From: Laboratoire des Alpes <labo@alpes.example>',
    'To: cabinet@demo.example',
    `Subject: =?UTF-8?B?${Buffer.from(subject).toString('base64')}?=`,
    'MIME-Version: 1.0',
  ];
  const text = (content: string) => [
    'Content-Type: text/plain; charset=utf-8',
    'Content-Transfer-Encoding: base64',
    '',
    Buffer.from(content).toString('base64'),
  ];
  if (!attachment) return [...head, ...text(body)].join('\r\n');
  return [
    ...head,
    'Content-Type: multipart/mixed; boundary="b"',
    '',
    '--b',
    ...text(body),
    '--b',
    `Content-Disposition: attachment; filename="${attachment[0]}"`,
    ...text(attachment[1]),
    '--b--',
    '',
  ].join('\r\n');
}

let run: PravelonRun;
const data = tempDir('pravelon-clinical-');

before(async () => {
  const samples = join(data.path, 'eml');
  mkdirSync(samples);
  const mails: Record<string, string> = {
    'dupont.eml': eml(
      'lab-dupont',
      'Bilan du 14 mars',
      'Résultats de DUPONT Marie, née le 01/03/1994.',
      ['resultats.hpr', hprim('P|1|DUPONT^MARIE|DUPONT^MARIE|19940301|F')],
    ),
    'jeanne.eml': eml(
      'lab-jeanne',
      'Bilan de contrôle',
      'Résultats de DUPONT Jeanne, née le 01/03/1994.',
      ['controle.hpr', hprim('P|1|DUPONT^JEANNE|DUPONT^JEANNE|19940301|F')],
    ),
    'facture.eml': eml('facture', 'Rappel de facture', 'Bonjour,\nMontant dû : 4 820,00 EUR\n'),
    'irm.eml': eml(
      'irm',
      'IRM du genou droit',
      'Patient : MARTIN Paul, né le 02/05/1970\nÉpanchement modéré.\nLésion : 12 mm\n',
    ),
  };
  for (const [name, content] of Object.entries(mails)) writeFileSync(join(samples, name), content);
  const dataDir = join(data.path, 'store');
  assert.equal(await seedDemoStore(join(dataDir, 'pravelon.db'), samples), 4);
  const { root } = await builtPravelon();
  mkdirSync(join(root, 'resources', 'samples'), { recursive: true });
  writeFileSync(
    join(root, 'resources', 'samples', 'insi-bac-a-sable.example.json'),
    JSON.stringify(IDENTITIES),
  );
  run = await runPravelon({ args: ['--segur-demo'], dataDir });
});

after(async () => {
  await run?.stop();
  data.remove();
});

/** The workstation's own page: the front adds the administration token. */
async function api(path: string, body?: Record<string, unknown>) {
  const res = await fetch(`${run.origin}${path}`, {
    method: body ? 'POST' : 'GET',
    headers: {
      'sec-fetch-site': 'same-origin',
      ...(body ? { origin: run.origin, 'content-type': 'application/json' } : {}),
    },
    ...(body ? { body: JSON.stringify(body) } : {}),
  });
  return { status: res.status, json: (await res.json()) as Record<string, any> };
}

test('the demonstration chain scans, routes, confirms and rejects through the API', async () => {
  const health = await api('/api/health');
  assert.deepEqual(health.json['clinical'], { insi: true, parties: true, sink: true });
  const accounts = await api('/api/accounts');
  const account = (accounts.json as unknown as { id: string }[])[0]!.id;

  const first = await api('/api/validation-scan', { account });
  assert.equal(first.status, 200, JSON.stringify(first.json));
  assert.deepEqual(first.json, {
    scanned: 4,
    queued: 2,
    settled: 0,
    delivered: 1,
    ready: 0,
    refused: 0,
    notReports: 1,
  });
  // The delivered report is never played again; pending entries are refreshed.
  const second = await api('/api/validation-scan', { account });
  assert.equal(second.json['settled'], 1);
  assert.equal(second.json['delivered'], 0);
  assert.equal(second.json['queued'], 2);

  const list = await api(`/api/validations?account=${encodeURIComponent(account)}`);
  assert.equal(list.json['pending'], 2);
  const items = list.json['items'] as {
    id: string;
    title: string;
    confirmable: boolean;
    reasons: { code: string }[];
  }[];
  const jeanne = items.find((i) => i.title === 'Bilan de contrôle')!;
  const irm = items.find((i) => i.title === 'IRM du genou droit')!;
  assert.deepEqual(
    jeanne.reasons.map((r) => r.code),
    ['traits-mismatch'],
  );
  assert.equal(jeanne.confirmable, true);
  assert.deepEqual(
    irm.reasons.map((r) => r.code),
    ['insi-not-found'],
  );
  assert.equal(irm.confirmable, false);

  const detail = await api(`/api/validation?id=${encodeURIComponent(jeanne.id)}`);
  assert.equal(detail.json['suggestedIns']['matricule'], '294037512000591');
  assert.match(detail.json['narrative'], /^H\|/);
  assert.equal(detail.json['messageFrom'], 'Laboratoire des Alpes');

  const confirm = (extra: Record<string, unknown>) =>
    api('/api/validate', { id: jeanne.id, by: 'Dr Martin', decision: 'confirm', ...extra });
  const refusals: [Record<string, unknown>, string][] = [
    [{ matricule: '180017512000556', confidentialityCode: 'N' }, "l'identité confirmée n'est pas"],
    [{ matricule: '294037512000591', confidentialityCode: 'X' }, 'confidentialité du document'],
  ];
  for (const [extra, message] of refusals) {
    const refused = await confirm(extra);
    assert.equal(refused.status, 400);
    assert.ok(String(refused.json['error'] ?? JSON.stringify(refused.json)).includes(message));
  }
  const done = await confirm({ matricule: '294037512000591', confidentialityCode: 'R' });
  assert.equal(done.status, 200, JSON.stringify(done.json));
  assert.equal(done.json['document']['status'], 'delivered');
  assert.equal(done.json['document']['route'], 'A');
  assert.equal(
    done.json['document']['verifiedBy'],
    'BAC À SABLE (démo agent) — PAS le téléservice INSi',
  );
  assert.equal(done.json['entry']['status'], 'confirmed');
  assert.equal(done.json['entry']['decidedBy'], 'Dr Martin (poste local)');
  const twice = await confirm({ matricule: '294037512000591', confidentialityCode: 'R' });
  assert.equal(twice.status, 400);
  assert.equal(twice.json['code'], 'deja-decide');

  const unverified = await api('/api/validate', {
    id: irm.id,
    by: 'Dr Martin',
    decision: 'confirm',
    matricule: '294037512000591',
    confidentialityCode: 'N',
  });
  assert.equal(unverified.json['code'], 'identite-non-verifiee');
  const rejected = await api('/api/validate', {
    id: irm.id,
    by: 'Dr Martin',
    decision: 'reject',
    note: '  pas pour moi ',
  });
  assert.equal(rejected.json['entry']['status'], 'rejected');
  const reopened = await api('/api/validation-reopen', { id: irm.id });
  assert.equal(reopened.json['entry']['status'], 'pending');
  const all = await api(`/api/validations?account=${encodeURIComponent(account)}&status=all`);
  assert.equal((all.json['items'] as unknown[]).length, 2);
});
