import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startTestMailbox, type TestMailbox } from '@voldrane/pravelon-ingestion/test-mailbox';
import {
  startFentrumServer,
  startQuarnelServer,
  type RunningFentrumServer,
  type RunningQuarnelServer,
} from '@voldrane/testkit';
import { runPravelon, type PravelonRun } from './test-process.ts';

const ADDRESS = 'dr.martin@cabinet.test';
const FENTRUM_KEY = 'cle-fentrum-essai';
const QUARNEL_KEY = 'cle-quarnel-essai';
const day = 86_400_000;

/** A mail with a text attachment whose name must never reach the scam check. */
function mail(id: string, subject: string, body: string, attachment?: [string, string]): string {
  const head = [
    `Message-ID: <${id}@cabinet.test>`,
    `Date: ${new Date(Date.now() - day).toUTCString()}`,
    'From: Banque des Alpes <service@banque-alpes.example>',
    `To: ${ADDRESS}`,
    `Subject: ${subject}`,
    'MIME-Version: 1.0',
  ];
  const text = (content: string) => [
    'Content-Type: text/plain; charset=utf-8',
    'Content-Transfer-Encoding: base64',
    '',
    Buffer.from(content).toString('base64'),
  ];
  if (!attachment) return [...head, ...text(body), ''].join('\r\n');
  return [
    ...head,
    'Content-Type: multipart/mixed; boundary="=-part"',
    '',
    '--=-part',
    ...text(body),
    '--=-part',
    `Content-Disposition: attachment; filename="${attachment[0]}"`,
    ...text(attachment[1]),
    '--=-part--',
    '',
  ].join('\r\n');
}

let mailbox: TestMailbox;
let fentrum: RunningFentrumServer;
let quarnel: RunningQuarnelServer;
let run: PravelonRun;
let account: string;

before(async () => {
  mailbox = await startTestMailbox(
    [
      mail(
        'cr-1',
        'Compte rendu de consultation',
        'Bonjour,\nPatient : DUPONT Marie, née le 01/03/1994\nCompte rendu joint.',
        ['cr-consultation.txt', 'Tension : 12/8\nTraitement inchangé.'],
      ),
      mail('virement-1', 'Virement urgent', 'Merci de régler la facture aujourd’hui.', [
        'rib-dupont-secret.txt',
        'IBAN FR76 0000 0000 0000',
      ]),
      mail('cr-2', 'Second compte rendu', 'Bonjour,\nSecond compte rendu joint.', [
        'cr-suivi.txt',
        'Poids : 72 kg',
      ]),
    ],
    { user: ADDRESS, trusted: false },
  );
  // One authority for the mailbox and both services: the process trusts it alone.
  fentrum = await startFentrumServer({ ca: mailbox.ca, apiKey: FENTRUM_KEY });
  quarnel = await startQuarnelServer({ ca: mailbox.ca, apiKey: QUARNEL_KEY });
  run = await startAgent();
  account = await addMailbox(run);
});

after(async () => {
  await run?.stop();
  await fentrum?.close();
  await quarnel?.close();
  await mailbox?.stop();
});

/** The process with both services configured, trusting the test authority alone. */
function startAgent(): Promise<PravelonRun> {
  return runPravelon({
    env: {
      NODE_EXTRA_CA_CERTS: mailbox.ca.certFile,
      PRAVELON_FENTRUM_URL: `${fentrum.origin}/`,
      PRAVELON_FENTRUM_LOCATION: 'remote',
      PRAVELON_FENTRUM_OPERATOR: 'vendor',
      PRAVELON_FENTRUM_KEY: FENTRUM_KEY,
      PRAVELON_QUARNEL_URL: quarnel.origin,
      PRAVELON_QUARNEL_KEY: QUARNEL_KEY,
    },
  });
}

/** The workstation's own page: the front adds the administration token. */
async function api(path: string, body?: Record<string, unknown>, on: PravelonRun = run) {
  const res = await fetch(`${on.origin}${path}`, {
    method: body ? 'POST' : 'GET',
    headers: {
      ...(await on.pageHeaders()),
      ...(body ? { origin: on.origin, 'content-type': 'application/json' } : {}),
    },
    ...(body ? { body: JSON.stringify(body) } : {}),
  });
  return { status: res.status, json: (await res.json()) as Record<string, any> };
}

async function until(what: string, done: () => boolean | Promise<boolean>, on: PravelonRun) {
  const deadline = Date.now() + 180_000;
  while (!(await done())) {
    assert.ok(Date.now() < deadline, `${what} trop long : ${on.stdout()}${on.stderr()}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** Adds the Dovecot mailbox through the add screen's route and waits for its first fetch. */
async function addMailbox(on: PravelonRun): Promise<string> {
  const added = await api(
    '/api/account/add',
    {
      address: ADDRESS,
      pass: mailbox.password,
      host: '127.0.0.1',
      port: mailbox.dovecot.imapsPort,
      secure: true,
    },
    on,
  );
  assert.equal(added.status, 200, JSON.stringify(added.json));
  const id = added.json['accountId'] as string;
  await until(
    'relève',
    async () =>
      (await api(`/api/health?account=${encodeURIComponent(id)}`, undefined, on)).json['releve']
        .lastAt !== null,
    on,
  );
  return id;
}

/** The store key of a fetched message, from its Message-ID. */
async function stored(logical: string): Promise<string> {
  const found = await api(
    `/api/message?account=${encodeURIComponent(account)}&id=${encodeURIComponent(`<${logical}@cabinet.test>`)}`,
  );
  assert.equal(typeof found.json['id'], 'string', JSON.stringify(found.json));
  return found.json['id'] as string;
}

const declare = (status: string | null) =>
  api('/api/settings', { key: 'clientStatus', value: status, account });

test('nothing leaves for an account whose status was never declared', async () => {
  assert.match(run.stdout(), /Fentrum\s+\(remote, exploité par vendor\)/);
  const health = await api('/api/health');
  assert.deepEqual(health.json['fentrum'], { configured: true });
  // The pass after the fetch stopped at the first refusal: nothing was sent, nothing stored.
  await until(
    'passe Quarnel',
    () => /Quarnel : 0 message\(s\) analysé\(s\), 1 refusé\(s\)/.test(run.stdout()),
    run,
  );
  assert.equal(quarnel.requests.length, 0);
  const virement = await stored('virement-1');
  assert.deepEqual((await api(`/api/quarnel?id=${encodeURIComponent(virement)}`)).json, {
    etat: 'indisponible',
    reason: 'pas encore analysé',
  });
  const refused = await api('/api/quarnel-analyse', { id: virement });
  assert.equal(refused.json['etat'], 'refuse');
  const denied = await api('/api/fentrum-deposit', { id: await stored('cr-1') });
  assert.deepEqual(denied.json, { deposited: 0, pending: 0, denied: 1 });
  assert.equal(fentrum.deposits.length, 0);
  assert.equal(quarnel.requests.length, 0);
});

test('QUARNEL over the wire: what it receives, its verdict stored, its failures never read as safe', async () => {
  await declare('standard');
  try {
    const virement = await stored('virement-1');
    const analysed = await api('/api/quarnel-analyse', { id: virement });
    assert.equal(analysed.json['etat'], 'analyse', JSON.stringify(analysed.json));
    assert.equal(analysed.json['verdict']['niveau'], 'suspect');
    assert.equal(analysed.json['verdict']['score'], 71);
    const sent = quarnel.requests.at(-1)!;
    assert.equal(sent['expediteur'], 'service@banque-alpes.example');
    assert.equal(sent['nom_expediteur'], 'Banque des Alpes');
    assert.equal(sent['objet'], 'Virement urgent');
    assert.match(sent['corps'] as string, /régler la facture/);
    // Neither the attachment's name nor its content ever leaves.
    assert.doesNotMatch(quarnel.rawBodies.at(-1)!, /rib-dupont-secret|FR76/);
    assert.equal(quarnel.unauthorised, 0);
    // Stored as returned: asking again does not call the service.
    const count = quarnel.requests.length;
    assert.equal(
      (await api(`/api/quarnel?id=${encodeURIComponent(virement)}`)).json['etat'],
      'analyse',
    );
    assert.equal(quarnel.requests.length, count);

    const other = await stored('cr-2');
    const cases: [RunningQuarnelServer['mode'], RegExp][] = [
      ['hors-contrat', /^Quarnel indisponible : Quarnel : verdict hors contrat, écarté/],
      ['panne', /^Quarnel indisponible : Quarnel injoignable ou muet \(a répondu 503/],
    ];
    for (const [mode, reason] of cases) {
      quarnel.mode = mode;
      const view = await api('/api/quarnel-analyse', { id: other });
      assert.equal(view.json['etat'], 'indisponible', mode);
      assert.match(view.json['reason'], reason);
      // Nothing was stored: the message stays "not yet analysed", never "safe".
      assert.deepEqual((await api(`/api/quarnel?id=${encodeURIComponent(other)}`)).json, {
        etat: 'indisponible',
        reason: 'pas encore analysé',
      });
    }
  } finally {
    quarnel.mode = 'verdict';
    await declare(null);
  }
});

test('FENTRUM over the wire: the extracted text once per attachment, failures recorded as pending', async () => {
  await declare('standard');
  try {
    const first = await stored('cr-1');
    assert.deepEqual((await api('/api/fentrum-deposit', { id: first })).json, {
      deposited: 1,
      pending: 0,
      denied: 0,
    });
    assert.deepEqual(fentrum.deposits, [
      {
        filename: 'cr-consultation.txt.txt',
        contentType: 'text/plain',
        text: 'Tension : 12/8\nTraitement inchangé.',
        title: 'cr-consultation.txt',
        fields: ['file', 'title'],
      },
    ]);
    // Deposited once: a second request sends nothing.
    assert.deepEqual((await api('/api/fentrum-deposit', { id: first })).json, {
      deposited: 0,
      pending: 0,
      denied: 0,
    });
    assert.equal(fentrum.deposits.length, 1);

    fentrum.failWith = 503;
    const second = await stored('cr-2');
    assert.deepEqual((await api('/api/fentrum-deposit', { id: second })).json, {
      deposited: 0,
      pending: 1,
      denied: 0,
    });
    // A pending deposit is tried again once the archive answers.
    fentrum.failWith = undefined;
    assert.deepEqual((await api('/api/fentrum-deposit', { id: second })).json, {
      deposited: 1,
      pending: 0,
      denied: 0,
    });
    assert.equal(fentrum.deposits.at(-1)!.text, 'Poids : 72 kg');

    // What the archive already holds for the patient of a message: asked by entity key alone.
    const none = await api(
      `/api/related?account=${encodeURIComponent(account)}&id=${encodeURIComponent(first)}`,
    );
    assert.deepEqual(none.json, { documents: [] });
    const key = fentrum.lookups.at(-1)!;
    assert.ok(key !== '' && !key.includes(account));
    fentrum.related.set(key, [{ id: 'fentrum-doc-1', title: 'Compte rendu de consultation' }]);
    const related = await api(
      `/api/related?account=${encodeURIComponent(account)}&id=${encodeURIComponent(first)}`,
    );
    assert.deepEqual(related.json, {
      documents: [{ documentId: 'fentrum-doc-1', title: 'Compte rendu de consultation' }],
    });
    assert.equal(fentrum.unauthorised, 0);
  } finally {
    fentrum.failWith = undefined;
    await declare(null);
  }
});

test('declared standard before the fetch, the pass after it analyses each new message over the wire', async () => {
  const eager = await startAgent();
  try {
    const sent = quarnel.requests.length;
    const declared = await api('/api/settings', { key: 'clientStatus', value: 'standard' }, eager);
    assert.equal(declared.status, 200, JSON.stringify(declared.json));
    const id = await addMailbox(eager);
    await until(
      'passe Quarnel',
      () => /Quarnel : 3 message\(s\) analysé\(s\), 0 refusé\(s\)/.test(eager.stdout()),
      eager,
    );
    assert.equal(quarnel.requests.length - sent, 3);
    const key = (
      await api(
        `/api/message?account=${encodeURIComponent(id)}&id=${encodeURIComponent('<virement-1@cabinet.test>')}`,
        undefined,
        eager,
      )
    ).json['id'] as string;
    const view = await api(`/api/quarnel?id=${encodeURIComponent(key)}`, undefined, eager);
    assert.equal(view.json['etat'], 'analyse');
  } finally {
    await eager.stop();
  }
});
