import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  startPop3Mailbox,
  type RunningDovecot,
  type RunningPop3Mailbox,
  type TestCA,
} from '@voldrane/testkit';
import { MemoryLocalMailboxStore } from '../stores/local-mailbox.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import { createPop3Client, type Pop3Settings } from './pop3-client.ts';
import { Pop3Relay, type Pop3RelayStatus, type RelayOptions } from './pop3-relay.ts';

let ca: TestCA;
let dovecot: RunningDovecot;
let mailbox: RunningPop3Mailbox;
const secrets = new MemorySecretStore();

const source = (i: number) =>
  Buffer.concat([
    Buffer.from(`From: patient${i}@example.org\r\nSubject: r`),
    Buffer.from([0xe9, 0x73]),
    Buffer.from(`ultat ${i}\r\n\r\n..point\r\n`),
  ]);

before(async () => {
  mailbox = await startPop3Mailbox({ user: 'dr.martin', password: 'secret-pop3' }, 3, (i) => ({
    source: source(i),
  }));
  ({ ca, dovecot } = mailbox);
});

after(async () => {
  await mailbox?.stop();
});

function relay(store: MemoryLocalMailboxStore, more: Partial<RelayOptions> = {}) {
  const reports: Pop3RelayStatus[] = [];
  const delivered: string[] = [];
  const logged: string[] = [];
  const settings: Pop3Settings = {
    host: '127.0.0.1',
    port: dovecot.pop3sPort as number,
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    auth: { username: 'dr.martin', passwordSecretRef: secrets.set('secret-pop3') },
  };
  const running = new Pop3Relay({
    accountId: 'cabinet',
    store,
    client: createPop3Client({ secrets, anchors: { igcSante: [ca.cert] } }),
    settings,
    deleteAfterFetch: false,
    log: (line) => logged.push(line),
    onReport: (status) => reports.push(status),
    onDelivered: (path) => delivered.push(path),
    ...more,
  });
  return { running, reports, delivered, logged };
}

test('a local mailbox is required, and gets its standard folders', () => {
  assert.throws(() => relay(undefined as never), {
    message: 'Compte POP3 "cabinet" : aucune boîte locale où déposer la relève.',
  });
  const store = new MemoryLocalMailboxStore();
  relay(store);
  assert.deepEqual(
    store.listFolders().map((f) => [f.path, f.attributes]),
    [
      ['INBOX', []],
      ['Sent', ['\\Sent']],
      ['Drafts', ['\\Drafts']],
      ['Trash', ['\\Trash']],
    ],
  );
});

test('the relay delivers new mail once, forgets ids gone from the server, and keeps its last success through a failure', async () => {
  const store = new MemoryLocalMailboxStore();
  const { running, reports, delivered, logged } = relay(store);
  try {
    await running.run();
    assert.deepEqual(
      store.listMessages('INBOX').map((m) => m.raw),
      [0, 1, 2].map(source),
    );
    assert.ok(store.listMessages('INBOX').every((m) => m.flags.length === 0));
    assert.deepEqual(delivered, ['INBOX', 'INBOX', 'INBOX']);
    assert.equal(store.listPop3Uids().length, 3);
    const success = reports.at(-1)?.lastSuccessAt;
    assert.ok(success && !reports.at(-1)?.failure);

    await running.run();
    assert.equal(store.listMessages('INBOX').length, 3, 'nothing twice');

    const [first, ...rest] = store.listPop3Uids();
    await dovecot.doveadm(['expunge', '-u', 'dr.martin', 'mailbox', 'INBOX', 'uid', '1']);
    await running.run();
    assert.deepEqual(store.listPop3Uids(), rest);
    assert.ok(!store.listPop3Uids().includes(first as string));

    await running.close();
    const stopped = relay(store, {
      settings: {
        host: '127.0.0.1',
        port: 1,
        tls: { mode: 'implicit-tls' },
        auth: { username: 'dr.martin', passwordSecretRef: secrets.set('x') },
      },
    });
    stopped.running.status = running.status;
    await stopped.running.run();
    await stopped.running.close();
    assert.equal(stopped.reports[0]?.lastSuccessAt, reports.at(-1)?.lastSuccessAt);
    assert.equal(stopped.reports[0]?.failure?.reason, 'unreachable');
    assert.deepEqual(stopped.logged, ['[pop3] relève impossible : unreachable']);
    assert.deepEqual(logged, []);
  } finally {
    await running.close();
  }
});

test('with delete after fetch, the server keeps a message the store could not take', async () => {
  const count = async () =>
    (await dovecot.doveadm(['search', '-u', 'dr.martin', 'mailbox', 'INBOX', 'all']))
      .trim()
      .split('\n').length;
  const before = await count();
  const store = new MemoryLocalMailboxStore();
  const { running, reports } = relay(store, { deleteAfterFetch: true });
  store.deliverPop3 = () => {
    throw new Error('disque plein');
  };
  await running.run();
  await running.close();
  assert.equal(reports[0]?.failure?.reason, 'failed');
  assert.equal(await count(), before);
});
