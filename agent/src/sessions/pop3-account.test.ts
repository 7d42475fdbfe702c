import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  startPop3Mailbox,
  type RunningDovecot,
  type RunningPop3Mailbox,
  type TestCA,
} from '@voldrane/testkit';
import { AccountOpenings } from '../catalogue/accounts-opening.ts';
import { agentEvents } from '../catalogue/events.ts';
import { createMemoryStoresFactory } from '../stores/account-files.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import { MailSessionManager } from './manager.ts';

/** Waits for a condition, saying what it saw when it does not come. */
async function until(condition: () => boolean, seen: () => string, ms = 120_000): Promise<void> {
  const deadline = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > deadline) assert.fail(`not reached within ${ms} ms: ${seen()}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

let ca: TestCA;
let dovecot: RunningDovecot;
let mailbox: RunningPop3Mailbox;

before(async () => {
  mailbox = await startPop3Mailbox({ user: 'martin', password: 'secret-martin' }, 2, (i) => ({
    source: `From: Dr Lemoine <lemoine@example.org>\r\nSubject: Compte rendu ${i}\r\nMessage-ID: <cr-${i}@example.org>\r\n\r\nCompte rendu ${i}.\r\n`,
  }));
  ({ ca, dovecot } = mailbox);
});

after(async () => {
  await mailbox?.stop();
});

test('a POP3 account relays into its local mailbox, reports the run, and works like any other', async () => {
  const secrets = new MemorySecretStore();
  const notices: { event: string; payload: Record<string, unknown> }[] = [];
  const manager = new MailSessionManager({
    stores: createMemoryStoresFactory(),
    events: agentEvents((event, payload) =>
      notices.push({ event, payload: payload as Record<string, unknown> }),
    ),
    openings: new AccountOpenings(),
    log: () => {},
    imap: { secrets, anchors: { igcSante: [ca.cert] } },
  });
  try {
    const opened = await manager.addAccount({
      accountId: 'pop',
      fromAddress: 'martin@example.org',
      protocol: 'pop3',
      endpoints: {
        imapHost: '127.0.0.1',
        imapPort: dovecot.pop3sPort,
        smtpHost: '127.0.0.1',
        smtpPort: 1,
      },
      tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
      username: 'martin',
      passwordSecretRef: secrets.set('secret-martin'),
    });
    assert.deepEqual(opened, { accountId: 'pop', online: true });
    for (let i = 0; i < 200 && !notices.some((n) => n.event === 'pop3-relay'); i++)
      await new Promise((r) => setTimeout(r, 50));
    const relayed = notices.find((n) => n.event === 'pop3-relay');
    assert.equal(relayed?.payload.accountId, 'pop');
    const statuses = manager.pop3RelayStatuses();
    assert.ok(statuses.pop?.lastSuccessAt && !statuses.pop.failure, JSON.stringify(statuses));

    const session = manager.session('pop');
    // Nobody shows or checks the inbox: the relayed mail reaches the cache by itself, and
    // the first synchronisation counts it.
    const count = () => session.cache.messageCount(session.inbox()!.id);
    const firstSync = () =>
      notices
        .filter((n) => n.event === 'first-sync')
        .map((n) => n.payload.status as { state: string; messagesReceived: number })
        .find((status) => status.state === 'done');
    await until(
      () => count() === 2 && firstSync() !== undefined,
      () => `${count()} messages, ${JSON.stringify(notices)}`,
    );
    assert.equal(firstSync()!.messagesReceived, 2);

    writeFileSync(
      join(mailbox.homeRoot, 'martin', 'Maildir', 'new', 'plus-tard.test'),
      'From: Dr Lemoine <lemoine@example.org>\r\nSubject: Compte rendu 3\r\nMessage-ID: <cr-3@example.org>\r\n\r\nCompte rendu 3.\r\n',
    );
    await manager.pop3Relay('pop')!.run();
    await until(
      () => count() === 3,
      () => `${count()} messages after a later relay run`,
    );
    assert.deepEqual(
      session.tree.list().map((f) => [f.path, f.specialUse]),
      [
        ['INBOX', 'inbox'],
        ['Sent', 'sent'],
        ['Drafts', 'drafts'],
        ['Trash', 'trash'],
      ],
    );
  } finally {
    await manager.closeAll();
  }
});
