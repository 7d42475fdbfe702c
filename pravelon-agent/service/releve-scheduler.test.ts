import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { freePort } from '@voldrane/testkit';
import {
  mailSource,
  startTestMailbox,
  type TestMailbox,
} from '@voldrane/pravelon-ingestion/test-mailbox';
import { AgentService } from './agent-service.ts';
import { AccountConnectionError } from './releve.ts';
import { ReleveScheduler } from './releve-scheduler.ts';
import { openTestStore, type TestStore } from './test-store.ts';

const day = 86_400_000;
let mailbox: TestMailbox;
let untrusted: TestMailbox;

before(async () => {
  const mails = [1, 2].map((i) =>
    mailSource({
      from: `Laboratoire <labo${i}@bio.test>`,
      subject: `Résultat ${i}`,
      date: new Date(Date.now() - i * day),
      messageId: `r${i}@bio.test`,
      body: `Glycémie : 1,${i} g/l.`,
    }),
  );
  [mailbox, untrusted] = await Promise.all([
    startTestMailbox(mails),
    startTestMailbox([], { trusted: false }),
  ]);
});
after(async () => {
  await Promise.all([mailbox?.stop(), untrusted?.stop()]);
});

function setUp(options: { plaintext?: boolean } = {}) {
  const t: TestStore = openTestStore(options);
  const lines: string[] = [];
  const service = new AgentService(t.store, { journal: () => {} });
  const scheduler = new ReleveScheduler({
    service,
    log: (l) => lines.push(l),
    uptimeSeconds: () => 3600,
  });
  return {
    t,
    lines,
    service,
    scheduler,
    async close() {
      await scheduler.stop();
      t.close();
    },
  };
}

const handOver = (over: Record<string, unknown> = {}) => ({
  address: 'Dr.Martin@Cabinet.test',
  host: '127.0.0.1',
  port: mailbox.dovecot.imapsPort,
  user: mailbox.user,
  pass: mailbox.password,
  label: 'Cabinet Martin',
  domains: ['biologie'],
  ...over,
});

test('a handed-over mailbox is fetched at once, on one schedule, and read-only', async () => {
  const s = setUp();
  try {
    const flags = await mailbox.dovecot.doveadm([
      'fetch',
      '-u',
      mailbox.user,
      'uid flags',
      'mailbox',
      'INBOX',
      'all',
    ]);
    const one = s.service.registerPractitioner('Dr Martin').id;
    const two = s.service.registerPractitioner('Dr Durand').id;
    const { accountId } = s.scheduler.onAccountProvisioned(handOver(), one);
    await s.scheduler.runPass(accountId);
    const state = s.service.releveView(accountId);
    assert.equal(state.lastStored, 2);
    assert.equal(state.problem, null);
    assert.deepEqual(s.service.settingsOf(accountId).effective.domains, ['biologie']);
    assert.deepEqual(s.lines, [
      '  relève     toutes les 15 min (Cabinet Martin)',
      '  relève : 2 nouveaux messages',
      '  revue      Cabinet Martin : 2 entrée(s) à voir',
    ]);
    // Rotated credentials, the address in other letters: same account, same timer, a pass at once.
    const slow = s.scheduler.runPass(accountId);
    assert.equal(s.scheduler.runPass(accountId), slow, 'a pass under way is never overlapped');
    await slow;
    const again = s.scheduler.onAccountProvisioned(
      handOver({ address: 'dr.martin@cabinet.TEST', pass: 'faux' }),
      one,
    );
    assert.equal(again.accountId, accountId);
    await s.scheduler.runPass(accountId);
    assert.equal(s.lines.filter((l) => l.includes('toutes les')).length, 1);
    const failing = s.service.releveView(accountId);
    assert.equal(failing.problem?.code, 'auth');
    assert.notEqual(failing.lastAt, null, 'the last success is kept');
    const since = failing.failingSince;
    await new Promise((r) => setTimeout(r, 5));
    await s.scheduler.runPass(accountId);
    assert.equal(s.service.releveView(accountId).failingSince, since, 'kept across failures');
    assert.match(s.lines.at(-1)!, /^ {2}relève en échec \(Cabinet Martin\) \(auth\) : /);
    // Another practitioner's account of the same address is another account.
    const other = s.scheduler.onAccountProvisioned(handOver(), two);
    assert.notEqual(other.accountId, accountId);
    s.scheduler.onAccountProvisioned(handOver(), one);
    await s.scheduler.runPass(accountId);
    assert.equal(s.service.releveView(accountId).error, null);
    assert.equal(s.service.releveView(accountId).failingSince, null);
    assert.equal(
      await mailbox.dovecot.doveadm([
        'fetch',
        '-u',
        mailbox.user,
        'uid flags',
        'mailbox',
        'INBOX',
        'all',
      ]),
      flags,
      'nothing written to the server',
    );
  } finally {
    await s.close();
  }
});

test('every fetch failure is classified: untrusted certificate, closed port, missing folder', async () => {
  const s = setUp();
  try {
    const cases: [Record<string, unknown>, string][] = [
      [
        {
          address: 'a@x.test',
          port: untrusted.dovecot.imapsPort,
          user: untrusted.user,
          pass: untrusted.password,
        },
        'tls',
      ],
      [{ address: 'b@x.test', port: await freePort() }, 'network'],
      [{ address: 'c@x.test', folder: 'Archives' }, 'mailbox'],
    ];
    for (const [over, cause] of cases) {
      const { accountId } = s.scheduler.onAccountProvisioned(handOver(over));
      await s.scheduler.runPass(accountId);
      const view = s.service.releveView(accountId);
      assert.equal(view.problem?.code, cause, JSON.stringify(over));
      assert.ok(view.error && view.error.length <= 160);
    }
    assert.equal(s.service.releveParCompte().length, 3);
    assert.ok(s.service.releveParCompte().every((a) => !('error' in a)));
  } finally {
    await s.close();
  }
});

test('a standalone addition is tested before anything is written, and kept only in an encrypted store', async () => {
  const candidate = {
    address: 'dr.martin@cabinet.test',
    host: '127.0.0.1',
    port: mailbox.dovecot.imapsPort,
    password: mailbox.password,
  };
  const s = setUp();
  try {
    const before = s.service.accounts().length;
    await assert.rejects(
      s.scheduler.onAccountAdd({ ...candidate, address: 'inconnu@cabinet.test' }),
      (error: unknown) => error instanceof AccountConnectionError && error.causeCode === 'auth',
    );
    assert.equal(s.service.accounts().length, before, 'nothing written');
    await assert.rejects(s.scheduler.onAccountAdd({ address: 'sans-domaine', password: 'x' }), {
      message:
        'adresse illisible : impossible d’en déduire le serveur, précisez-le dans les réglages avancés',
    });
    // The Mailiz operator: STARTTLS and a Pro Santé Connect token, never a password.
    await assert.rejects(
      s.scheduler.onAccountAdd({
        address: 'dr.martin@mssante.test',
        operator: 'mailiz',
        host: '127.0.0.1',
        port: mailbox.dovecot.imapPort,
        password: 'ignoré',
      }),
      (error: unknown) => error instanceof AccountConnectionError && error.causeCode === 'auth',
    );
    assert.equal(s.service.accounts().length, before);
    // The test user logs in with its own name, not an address: a Dovecot user of that name.
    const added = await s.scheduler.onAccountAdd({ ...candidate, address: mailbox.user });
    assert.equal(added.persisted, true);
    await s.scheduler.runPass(added.accountId);
    assert.equal(s.service.releveView(added.accountId).lastStored, 2);
    await s.scheduler.stop();

    // After a restart the stored credentials arm the account again.
    const service = new AgentService(s.t.store, { journal: () => {} });
    const restarted = new ReleveScheduler({ service, log: () => {}, uptimeSeconds: () => 3600 });
    restarted.restorePersistedAccounts();
    restarted.markWaitingForHost();
    assert.equal(restarted.isArmed(added.accountId), true);
    assert.equal(service.releveView(s.t.accountId).problem?.code, 'not-reprovisioned');
    await restarted.stop();
  } finally {
    await s.close();
  }
  const plain = setUp({ plaintext: true });
  try {
    const added = await plain.scheduler.onAccountAdd({ ...candidate, address: mailbox.user });
    assert.equal(added.persisted, false);
    assert.deepEqual(plain.service.repo.accounts.allAccountCredentials(), []);
  } finally {
    await plain.close();
  }
});

test('--releve 0 switches even a handed-over mailbox off', async () => {
  const t = openTestStore();
  const service = new AgentService(t.store, { journal: () => {} });
  const scheduler = new ReleveScheduler({ service, releveMinutes: 0, log: () => {} });
  try {
    const { accountId } = scheduler.onAccountProvisioned(handOver());
    assert.equal(service.releveView(accountId).problem?.code, 'disabled');
    assert.equal(service.releveView(accountId).lastAt, null, 'no pass was run');
  } finally {
    await scheduler.stop();
    t.close();
  }
});

test('an unusable env declaration leaves the agent offline and says why', () => {
  const s = setUp();
  try {
    s.scheduler.armEnvAccounts({
      PRAVELON_IMAP_USER: 'martin',
      PRAVELON_IMAP_PASS: 'x',
      PRAVELON_IMAP2_USER: '',
    });
    assert.equal(s.service.setupProblem()?.code, 'misconfigured');
    assert.match(
      s.lines[0]!,
      /^ {2}⚠ relève IMAP mal configurée \(PRAVELON_IMAP\), magasin hors ligne : Variable d'environnement manquante : PRAVELON_IMAP_HOST/,
    );
  } finally {
    void s.close();
  }
});
