import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { buildCda } from '@voldrane/pravelon-clinical';
import { documentInput, xmllint } from '@voldrane/pravelon-clinical/test-documents';
import { textPdf } from '@voldrane/pravelon-extraction/test-attachments';
import { startTestMailbox, type TestMailbox } from '@voldrane/pravelon-ingestion/test-mailbox';
import { tempDir } from '@voldrane/testkit';
import { SANDBOX_FILE } from './build-info.ts';
import { builtPravelon, runPravelon, type PravelonRun } from './test-process.ts';

const ADDRESS = 'cabinet@demo.example';
const FIXTURES = join(import.meta.dirname, 'fixtures', 'clinical');
/** Debian's interpreter, which carries python3-stdnum. */
const PYTHON = '/usr/bin/python3';
const DUPONT = '294037512000591';

/** What python-stdnum's French NIR says of each matricule. */
function stdnumValid(matricules: string[]): boolean[] {
  const out = execFileSync(
    PYTHON,
    [
      '-c',
      'import sys, json\nfrom stdnum.fr import nir\nprint(json.dumps([nir.is_valid(m) for m in json.load(sys.stdin)]))',
    ],
    { input: JSON.stringify(matricules) },
  );
  return JSON.parse(out.toString()) as boolean[];
}

const b64 = (bytes: Uint8Array | string) =>
  Buffer.from(bytes).toString('base64').replace(/.{76}/g, '$&\r\n');

/** A result mail with one attachment, made on the spot. */
function mailWith(
  id: string,
  subject: string,
  body: string,
  attachment: { name: string; type: string; bytes: Uint8Array | string },
): string {
  return [
    `Message-ID: <${id}@alpes.example>`,
    'Date: Sun, 15 Mar 2026 08:00:00 +0000',
    'From: Laboratoire des Alpes <labo@alpes.example>',
    `To: ${ADDRESS}`,
    `Subject: =?UTF-8?B?${Buffer.from(subject).toString('base64')}?=`,
    'MIME-Version: 1.0',
    'Content-Type: multipart/mixed; boundary="=-part"',
    '',
    '--=-part',
    'Content-Type: text/plain; charset=utf-8',
    'Content-Transfer-Encoding: base64',
    '',
    b64(body),
    '--=-part',
    `Content-Type: ${attachment.type}; name="${attachment.name}"`,
    `Content-Disposition: attachment; filename="${attachment.name}"`,
    'Content-Transfer-Encoding: base64',
    '',
    b64(attachment.bytes),
    '--=-part--',
    '',
  ].join('\r\n');
}

const work = tempDir('pravelon-clinical-');
let mailbox: TestMailbox;
let demo: PravelonRun;
let bare: PravelonRun;
let cdas: { valid: string; wrongKey: string };

before(async () => {
  // A CDA from the clinical package carrying Marie Dupont's INS, and the same one whose key is wrong.
  const valid = buildCda(documentInput());
  const wrongKey = valid.replaceAll(DUPONT, '294037512000592');
  assert.notEqual(wrongKey, valid);
  cdas = { valid, wrongKey };
  const pdf = textPdf(work.path, 'compte-rendu', [
    [
      'Laboratoire des Alpes - Compte rendu',
      'Patient : MOREAU Louis, né le 23/11/1958',
      'Hémoglobine : 13,2 g/dL',
      'Leucocytes : 6,4 G/L',
    ],
  ]);
  const generated = [
    mailWith(
      'pdf-moreau',
      'Résultats de biologie',
      'Bonjour,\nVeuillez trouver ci-joint les résultats.\n',
      {
        name: 'compte-rendu.pdf',
        type: 'application/pdf',
        bytes: readFileSync(pdf),
      },
    ),
    mailWith(
      'cda-dupont',
      'Résultats - document CDA',
      'Résultats de DUPONT Marie, née le 01/03/1994 : document joint.\n',
      { name: 'cr-bio.xml', type: 'text/xml; charset=utf-8', bytes: valid },
    ),
    mailWith(
      'cda-cle-fausse',
      'Résultats - document CDA (bis)',
      'Résultats de DUPONT Marie, née le 01/03/1994 : document joint.\n',
      { name: 'cr-bio-bis.xml', type: 'text/xml; charset=utf-8', bytes: wrongKey },
    ),
  ];
  const fixtures = readdirSync(FIXTURES)
    .filter((name) => name.endsWith('.eml'))
    .sort()
    .map((name) => readFileSync(join(FIXTURES, name)));
  mailbox = await startTestMailbox([...fixtures, ...generated], { user: ADDRESS, trusted: false });
  const env = { NODE_EXTRA_CA_CERTS: mailbox.ca.certFile };
  // The fixtures are dated: the fetching window reaches back to them.
  [demo, bare] = await Promise.all([
    runPravelon({ args: ['--segur-demo', '--jours', '3650'], env }),
    runPravelon({ args: ['--jours', '3650'], env }),
  ]);
});

after(async () => {
  await demo?.stop();
  await bare?.stop();
  await mailbox?.stop();
  work.remove();
});

/** The workstation's own page: the front adds the administration token. */
async function api(run: PravelonRun, path: string, body?: Record<string, unknown>) {
  const res = await fetch(`${run.origin}${path}`, {
    method: body ? 'POST' : 'GET',
    headers: {
      ...(await run.pageHeaders()),
      ...(body ? { origin: run.origin, 'content-type': 'application/json' } : {}),
    },
    ...(body ? { body: JSON.stringify(body) } : {}),
  });
  return { status: res.status, json: (await res.json()) as Record<string, any> };
}

/** Adds the Dovecot mailbox through the add screen's route and waits for its first fetch. */
async function fetchMailbox(run: PravelonRun): Promise<string> {
  const added = await api(run, '/api/account/add', {
    address: ADDRESS,
    pass: mailbox.password,
    host: '127.0.0.1',
    port: mailbox.dovecot.imapsPort,
    secure: true,
  });
  assert.equal(added.status, 200, JSON.stringify(added.json));
  const account = added.json['accountId'] as string;
  const deadline = Date.now() + 180_000;
  for (;;) {
    const health = await api(run, `/api/health?account=${encodeURIComponent(account)}`);
    const releve = health.json['releve'] as { lastAt: string | null; lastStored: number };
    if (releve.lastAt !== null) break;
    assert.ok(Date.now() < deadline, `relève trop longue : ${run.stdout()}${run.stderr()}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  return account;
}

interface Item {
  id: string;
  title: string;
  source: string;
  confirmable: boolean;
  claimed: { name?: string; birthDate?: string; matricule?: string };
  reasons: { code: string; detail?: string; fields?: string[] }[];
}

test('the build ships the sandbox identities and the demonstration starts from them', async () => {
  const { root } = await builtPravelon();
  const shipped = join(root, 'resources', SANDBOX_FILE);
  assert.ok(existsSync(shipped));
  const identities = JSON.parse(readFileSync(shipped, 'utf8')) as { matricule: string }[];
  assert.ok(identities.length > 0);
  assert.ok(stdnumValid(identities.map((i) => i.matricule)).every(Boolean));
  assert.match(demo.stdout(), /bac à sable INSi/);
  const health = await api(demo, '/api/health');
  assert.deepEqual(health.json['clinical'], { insi: true, parties: true, sink: true });
});

test('the attached CDAs are well-formed; stdnum agrees which INS key is wrong', () => {
  assert.equal(xmllint(cdas.valid), '');
  assert.equal(xmllint(cdas.wrongKey), '');
  assert.deepEqual(stdnumValid([DUPONT, '294037512000592']), [true, false]);
});

const byTitle = (items: Item[], title: string) => {
  const found = items.find((i) => i.title === title);
  assert.ok(found, `${title} absent de la file : ${items.map((i) => i.title).join(', ')}`);
  return found;
};
const codes = (item: Item) => item.reasons.map((r) => r.code);

test('mail fetched from Dovecot is extracted, routed, confirmed and rejected under the demonstration', async () => {
  const account = await fetchMailbox(demo);
  // The Latin-1 body arrives as written; the Latin-1 HPRIM file is left unread, never guessed.
  const latin = await api(
    demo,
    `/api/message?account=${encodeURIComponent(account)}&id=${encodeURIComponent('<lab-lefevre@alpes.example>')}`,
  );
  assert.match(latin.json['bodyText'], /^Résultats de LEFÈVRE Hélène, née le 12\/07\/1961\./);
  assert.match(demo.stderr(), /\[sonde\] pièce jointe non lue : texte — encodage/);
  assert.doesNotMatch(demo.stderr(), /pièce jointe en échec/);

  // Neither another site's page nor a caller without the workstation's page headers starts a scan.
  const callers: Record<string, string>[] = [
    { 'sec-fetch-site': 'cross-site', origin: 'https://ailleurs.example' },
    {},
  ];
  for (const headers of callers) {
    const refused = await fetch(`${demo.origin}/api/validation-scan`, {
      method: 'POST',
      headers: { ...headers, 'content-type': 'application/json' },
      body: JSON.stringify({ account }),
    });
    assert.ok([401, 403].includes(refused.status), `${refused.status} ${JSON.stringify(headers)}`);
  }
  const first = await api(demo, '/api/validation-scan', { account });
  assert.equal(first.status, 200, JSON.stringify(first.json));
  // Delivered: Marie Dupont's HPRIM, Hélène Lefèvre's Latin-1 mail, Louis Moreau's PDF
  // report and the mail whose CDA declares Marie Dupont's INS (read from the document's
  // structured identity, never from its OIDs), all four found in the sandbox; the invoice
  // reminder is not a report.
  assert.deepEqual(first.json, {
    scanned: 9,
    queued: 4,
    settled: 0,
    delivered: 4,
    ready: 0,
    refused: 0,
    notReports: 1,
  });
  // What was delivered is never played again; pending entries are refreshed.
  const second = await api(demo, '/api/validation-scan', { account });
  assert.equal(second.json['settled'], 4);
  assert.equal(second.json['delivered'], 0);
  assert.equal(second.json['queued'], 4);

  const list = await api(demo, `/api/validations?account=${encodeURIComponent(account)}`);
  assert.equal(list.json['pending'], 4);
  const items = list.json['items'] as Item[];
  assert.deepEqual(items.map((i) => i.title).sort(), [
    'Bilan de contrôle',
    'Bilans groupés',
    'IRM du genou droit',
    'Résultats - document CDA (bis)',
  ]);
  const jeanne = byTitle(items, 'Bilan de contrôle');
  assert.deepEqual(codes(jeanne), ['traits-mismatch']);
  assert.equal(jeanne.source, 'hprim');
  assert.equal(jeanne.confirmable, true);
  assert.ok(codes(byTitle(items, 'Bilans groupés')).includes('multiple-hprim-attachments'));
  const irm = byTitle(items, 'IRM du genou droit');
  assert.deepEqual(codes(irm), ['insi-not-found']);
  assert.equal(irm.confirmable, false);
  // The CDA whose key is wrong declares a matricule the teleservice does not return: a real
  // conflict, shown with the matricule the document declares.
  const conflict = byTitle(items, 'Résultats - document CDA (bis)');
  assert.equal(conflict.source, 'attachment');
  assert.deepEqual(codes(conflict), ['matricule-conflict']);
  assert.equal(conflict.claimed.matricule, '294037512000592');

  const detail = await api(demo, `/api/validation?id=${encodeURIComponent(jeanne.id)}`);
  assert.equal(detail.json['suggestedIns']['matricule'], DUPONT);
  assert.match(detail.json['narrative'], /^H\|/);
  assert.equal(detail.json['messageFrom'], 'Laboratoire des Alpes');

  const confirm = (extra: Record<string, unknown>) =>
    api(demo, '/api/validate', { id: jeanne.id, by: 'Dr Martin', decision: 'confirm', ...extra });
  const refusals: [Record<string, unknown>, string][] = [
    [{ matricule: '180017512000556', confidentialityCode: 'N' }, "l'identité confirmée n'est pas"],
    [{ matricule: DUPONT, confidentialityCode: 'X' }, 'confidentialité du document'],
  ];
  for (const [extra, message] of refusals) {
    const refused = await confirm(extra);
    assert.equal(refused.status, 400);
    assert.ok(String(refused.json['error'] ?? JSON.stringify(refused.json)).includes(message));
  }
  const done = await confirm({ matricule: DUPONT, confidentialityCode: 'R' });
  assert.equal(done.status, 200, JSON.stringify(done.json));
  assert.equal(done.json['document']['status'], 'delivered');
  assert.equal(done.json['document']['route'], 'A');
  assert.match(done.json['document']['documentId'], /^1\.2\.250\.1\.999\.1\.\d+$/);
  assert.equal(
    done.json['document']['verifiedBy'],
    'BAC À SABLE (démo agent) — PAS le téléservice INSi',
  );
  assert.equal(done.json['entry']['status'], 'confirmed');
  assert.equal(done.json['entry']['decidedBy'], 'Dr Martin (poste local)');
  assert.equal(done.json['entry']['documentId'], done.json['document']['documentId']);
  const twice = await confirm({ matricule: DUPONT, confidentialityCode: 'R' });
  assert.equal(twice.status, 400);
  assert.equal(twice.json['code'], 'deja-decide');

  const unverified = await api(demo, '/api/validate', {
    id: irm.id,
    by: 'Dr Martin',
    decision: 'confirm',
    matricule: DUPONT,
    confidentialityCode: 'N',
  });
  assert.equal(unverified.json['code'], 'identite-non-verifiee');
  const rejected = await api(demo, '/api/validate', {
    id: irm.id,
    by: 'Dr Martin',
    decision: 'reject',
    note: '  pas pour moi ',
  });
  assert.equal(rejected.json['entry']['status'], 'rejected');
  const reopened = await api(demo, '/api/validation-reopen', { id: irm.id });
  assert.equal(reopened.json['entry']['status'], 'pending');
  const all = await api(demo, `/api/validations?account=${encodeURIComponent(account)}&status=all`);
  assert.equal((all.json['items'] as unknown[]).length, 4);
  // The confirmed entry is settled now: a third scan neither replays nor reopens it.
  const third = await api(demo, '/api/validation-scan', { account });
  assert.equal(third.json['settled'], 5);
  assert.equal(third.json['delivered'], 0);
});

test('without a teleservice, a received INS is only suggested and a wrong key is refused', async () => {
  const account = await fetchMailbox(bare);
  const scan = await api(bare, '/api/validation-scan', { account });
  assert.equal(scan.status, 200, JSON.stringify(scan.json));
  // Nothing is filed without a teleservice: every report waits.
  assert.equal(scan.json['delivered'], 0);
  assert.equal(scan.json['queued'], 8);
  const list = await api(bare, `/api/validations?account=${encodeURIComponent(account)}`);
  assert.deepEqual(list.json['status'], { insi: false, parties: false, sink: false });
  const items = list.json['items'] as Item[];

  // The received INS is the document's declared one, and the only reason the report waits.
  const received = byTitle(items, 'Résultats - document CDA');
  assert.deepEqual(codes(received), ['ins-recu']);
  assert.equal(received.claimed.matricule, DUPONT);
  const detail = await api(bare, `/api/validation?id=${encodeURIComponent(received.id)}`);
  assert.equal(detail.json['suggestedIns']['matricule'], DUPONT);
  assert.equal(detail.json['suggestedIns']['birthName'], 'DUPONT');
  // Only a practitioner's confirmation could produce a document, and this installation has no chain.
  const confirm = await api(bare, '/api/validate', {
    id: received.id,
    by: 'Dr Martin',
    decision: 'confirm',
    matricule: DUPONT,
    confidentialityCode: 'N',
  });
  assert.equal(confirm.status, 400);

  const wrongKey = byTitle(items, 'Résultats - document CDA (bis)');
  assert.deepEqual(codes(wrongKey), ['insi-unavailable']);
  assert.equal(wrongKey.claimed.matricule, '294037512000592');
  assert.equal(wrongKey.reasons[0]!.detail, 'clé de contrôle du matricule fausse');
  assert.equal(wrongKey.confirmable, false);
  for (const item of items.filter((i) => i !== received))
    assert.ok(!codes(item).includes('ins-recu'), item.title);
});
