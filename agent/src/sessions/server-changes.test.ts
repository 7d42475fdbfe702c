import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  writeMaildir,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { AccountOpenings } from '../catalogue/accounts-opening.ts';
import { agentEvents } from '../catalogue/events.ts';
import { imapConnector } from '../mail/connector.ts';
import type { ImapDependencies } from '../mail/imap-client.ts';
import { MessageTransport, messageChanges } from '../messages/message-transport.ts';
import { createMemoryStoresFactory } from '../stores/account-files.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import type { ProtocolConnector } from './account-config.ts';
import { MailSessionManager } from './manager.ts';
import type { SessionConnection } from './session-options.ts';

// What the server changes while the workstation runs: a user's password, a
// folder deleted by another client. Each user's mailbox serves one test.

let ca: TestCA;
let home: { path: string; remove: () => void };
let dovecot: RunningDovecot;
const users = [
  { user: 'martin', password: 'ancien-martin' },
  { user: 'dupont', password: 'ancien-dupont' },
  { user: 'leroy', password: 'secret-leroy' },
];

function report(user: string, folder: string, count: number, subject: string): void {
  writeMaildir(home.path, user, folder, count, (i) => ({
    source: `From: Dr Lemoine <lemoine@example.org>\r\nTo: ${user}@example.org\r\nSubject: ${subject} ${i}\r\nDate: ${new Date(Date.UTC(2026, 0, 5) + i * 60_000).toUTCString().replace('GMT', '+0000')}\r\nMessage-ID: <${user}-${folder || 'inbox'}-${i}@example.org>\r\n\r\nCompte rendu ${i}.\r\n`,
  }));
}

/** A new message delivered into the user's inbox, as the server's delivery agent leaves it. */
function deliver(user: string, subject: string): void {
  writeFileSync(
    join(home.path, user, 'Maildir', 'new', `${Date.now()}.V1I1M1.test`),
    `From: Dr Lemoine <lemoine@example.org>\r\nTo: ${user}@example.org\r\nSubject: ${subject}\r\nDate: ${new Date().toUTCString().replace('GMT', '+0000')}\r\nMessage-ID: <${user}-${Date.now()}@example.org>\r\n\r\nArrivé après le changement.\r\n`,
  );
}

// A refused login makes the server answer later logins from this address
// slowly, and while the client waits nothing else holds the event loop.
let keepAlive: NodeJS.Timeout;

before(async () => {
  keepAlive = setInterval(() => {}, 1_000);
  ca = makeTestCA();
  const { certFile, keyFile } = ca.issue('imap', ['IP:127.0.0.1']);
  home = tempDir('voldrane-server-changes-');
  for (const { user } of users) report(user, '', 5, 'Bilan');
  for (const folder of ['Archives', 'Projets', 'Consultations', 'Courriers'])
    report('leroy', folder, 120, folder);
  dovecot = await startDovecot({ certFile, keyFile, users, homeRoot: home.path });
});

after(async () => {
  clearInterval(keepAlive);
  await dovecot?.stop();
  home?.remove();
  ca?.remove();
});

type Notice = { event: string; payload: Record<string, unknown> };

/**
 * The agent's sessions over the test server, with every secret read counted
 * (each login reads its password once) and, for `wrap`, the connection the
 * session is given seen through the test's own hand.
 */
function harness(wrap?: (connection: SessionConnection) => SessionConnection) {
  const secrets = new MemorySecretStore();
  const reads = new Map<string, number>();
  const counted = {
    get: (ref: string) => {
      reads.set(ref, (reads.get(ref) ?? 0) + 1);
      return secrets.get(ref);
    },
  };
  const deps: ImapDependencies = { secrets: counted, anchors: { igcSante: [ca.cert] } };
  const notices: Notice[] = [];
  const imap = imapConnector(deps) as ProtocolConnector;
  const manager = new MailSessionManager({
    stores: createMemoryStoresFactory(),
    events: agentEvents((event, payload) =>
      notices.push({ event, payload: payload as Record<string, unknown> }),
    ),
    openings: new AccountOpenings(),
    log: () => {},
    imap: deps,
    connectors: {
      imap: {
        ...imap,
        connectMailbox: async (config, early) => {
          const connection = await imap.connectMailbox(config, early);
          return wrap ? wrap(connection) : connection;
        },
      },
    },
  });
  const params = (user: string, ref: string) => ({
    accountId: user,
    fromAddress: `${user}@example.org`,
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: 1,
    },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    username: user,
    passwordSecretRef: ref,
  });
  /** The first notice from `from` on that matches, waited for as they come. */
  const next = async (match: (n: Notice) => boolean, from = 0): Promise<Notice> => {
    for (;;) {
      const found = notices.slice(from).find(match);
      if (found) return found;
      await new Promise((r) => setTimeout(r, 20));
    }
  };
  return { manager, secrets, reads, notices, params, next };
}

const status =
  (accountId: string, match: (payload: Record<string, unknown>) => boolean) => (n: Notice) =>
    n.event === 'account-status' && n.payload.accountId === accountId && match(n.payload);
const firstSyncState = (accountId: string) => (n: Notice) =>
  n.event === 'first-sync' &&
  n.payload.accountId === accountId &&
  (n.payload.status as { state: string }).state !== 'running';

test('a password changed on the server is told as refused, never tried again, and the new one brings the mail back', async () => {
  const h = harness();
  try {
    const oldRef = h.secrets.set('ancien-martin');
    assert.equal((await h.manager.addAccount(h.params('martin', oldRef))).online, true);
    await h.next(firstSyncState('martin'));
    const mark = h.notices.length;

    // The administrator changes the password and ends the open connections.
    await dovecot.setPassword('martin', 'nouveau-martin');
    const changedAt = Date.now();
    await dovecot.doveadm(['kick', 'martin']);
    // Lost, then retried on its own: offline, with the time of that try.
    const offline = await h.next(
      status('martin', (p) => p.online === false),
      mark,
    );
    assert.equal(typeof offline.payload.nextRetryAt, 'string');
    const refused = await h.next(
      status('martin', (p) => p.refused === 'auth-failed'),
      mark,
    );
    assert.deepEqual(refused.payload, {
      accountId: 'martin',
      online: false,
      refused: 'auth-failed',
    });
    console.log(`# password refused told ${Date.now() - changedAt} ms after the change`);
    assert.deepEqual(h.manager.accountStatuses().martin, { online: false, refused: 'auth-failed' });

    // Nothing tries the refused password again: a check asked for, work
    // offline switched, the window opening the account anew with it.
    const readsAtRefusal = h.reads.get(oldRef);
    await assert.rejects(h.manager.session('martin').checkMail(), { errorKind: 'auth-failed' });
    await h.manager.setWorkOffline(true);
    await h.manager.setWorkOffline(false);
    assert.deepEqual(await h.manager.addAccount(h.params('martin', oldRef)), {
      accountId: 'martin',
      online: false,
    });
    assert.deepEqual(h.manager.accountStatuses().martin, { online: false, refused: 'auth-failed' });
    assert.equal(h.reads.get(oldRef), readsAtRefusal);

    // The new password: the same session logs in with it, and new mail
    // reaches the window through the folder it was already watching.
    const session = h.manager.session('martin');
    const { subscriptionId } = h.manager.subscribe('martin', 'INBOX');
    const newRef = h.secrets.set('nouveau-martin');
    const back = h.notices.length;
    assert.deepEqual(await h.manager.addAccount(h.params('martin', newRef)), {
      accountId: 'martin',
      online: true,
    });
    assert.equal(h.manager.session('martin'), session);
    await h.next(
      status('martin', (p) => p.online === true && !('refused' in p)),
      back,
    );
    deliver('martin', 'Arrivée après le nouveau mot de passe');
    const added = await h.next(
      (n) =>
        n.event === 'mail-change' &&
        n.payload.subscriptionId === subscriptionId &&
        (n.payload.event as { type: string }).type === 'message-added',
      back,
    );
    assert.equal(
      (added.payload.event as { message: { subject: string } }).message.subject,
      'Arrivée après le nouveau mot de passe',
    );
  } finally {
    await h.manager.closeAll();
  }
});

test('a later login of an open account refused: told at once, and no login follows with that password', async () => {
  const h = harness();
  try {
    const ref = h.secrets.set('ancien-dupont');
    await h.manager.addAccount(h.params('dupont', ref));
    await h.next(firstSyncState('dupont'));
    const mark = h.notices.length;
    // Changed without ending the open connection: it still reads, but the
    // folder watch the window asks for next logs in anew, and is refused.
    await dovecot.setPassword('dupont', 'nouveau-dupont');
    h.manager.subscribe('dupont', 'INBOX');
    const refused = await h.next(
      status('dupont', (p) => p.refused === 'auth-failed'),
      mark,
    );
    assert.deepEqual(refused.payload, {
      accountId: 'dupont',
      online: true,
      refused: 'auth-failed',
    });
    const readsAtRefusal = h.reads.get(ref);
    // The connection ends later: nothing retries with the refused password.
    await dovecot.doveadm(['kick', 'dupont']);
    const lost = await h.next(
      status('dupont', (p) => p.online === false),
      mark,
    );
    assert.deepEqual(lost.payload, { accountId: 'dupont', online: false, refused: 'auth-failed' });
    await assert.rejects(h.manager.session('dupont').checkMail(), { errorKind: 'auth-failed' });
    assert.equal(h.reads.get(ref), readsAtRefusal);
  } finally {
    await h.manager.closeAll();
  }
});

test('a folder deleted on the server while the first synchronisation reads it: the synchronisation ends done without it', async () => {
  let deleted = false;
  const h = harness(
    (connection) =>
      new Proxy(connection, {
        get: (target, name) => {
          // Another client deletes the folder as its messages are being read here.
          if (name === 'fetchEnvelopes')
            return async (path: string, uids: number[]) => {
              if (path === 'Consultations' && !deleted) {
                deleted = true;
                await dovecot.doveadm(['mailbox', 'delete', '-u', 'leroy', 'Consultations']);
              }
              return target.fetchEnvelopes(path, uids);
            };
          const value: unknown = Reflect.get(target, name);
          return typeof value === 'function' ? value.bind(target) : value;
        },
      }),
  );
  try {
    const startedAt = Date.now();
    await h.manager.addAccount(h.params('leroy', h.secrets.set('secret-leroy')));
    const ended = await h.next(firstSyncState('leroy'));
    console.log(`# first synchronisation ended ${Date.now() - startedAt} ms after the open`);
    assert.ok(deleted, 'the folder was deleted during the synchronisation');
    const final = ended.payload.status as Record<string, unknown>;
    assert.equal(final.state, 'done', JSON.stringify(final));
    const session = h.manager.session('leroy');
    const paths = session.tree.list().map((f) => f.path);
    assert.equal(paths.includes('Consultations'), false, paths.join(', '));
    for (const kept of ['INBOX', 'Archives', 'Projets', 'Courriers'])
      assert.ok(paths.includes(kept), kept);
    assert.equal(final.foldersDone, final.foldersTotal);

    // A window still showing it: opening it, or moving a message there, says it is gone.
    const transport = new MessageTransport(session);
    assert.throws(() => transport.listMessages('Consultations'), { errorKind: 'folder-not-found' });
    const first = transport.listMessages('INBOX', { limit: 1 })[0]!;
    await assert.rejects(messageChanges.move(session, String(first.id), 'Consultations'), {
      errorKind: 'folder-not-found',
    });

    // Deleted after the tree last read it: the folder's synchronisation finds it gone.
    await dovecot.doveadm(['mailbox', 'delete', '-u', 'leroy', 'Courriers']);
    await assert.rejects(session.syncFolder('Courriers'), { errorKind: 'folder-not-found' });
    assert.equal(session.tree.get('Courriers'), undefined);
    assert.throws(() => transport.listMessages('Courriers'), { errorKind: 'folder-not-found' });
  } finally {
    await h.manager.closeAll();
  }
});
