import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chownSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { userInfo } from 'node:os';
import { join } from 'node:path';
import { ImapFlow } from 'imapflow';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { AccountOpenings } from '../catalogue/accounts-opening.ts';
import { agentEvents } from '../catalogue/events.ts';
import { createMemoryStoresFactory } from '../stores/account-files.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import { MailSessionManager } from '../sessions/manager.ts';
import { MessageTransport, messageChanges } from '../messages/message-transport.ts';
import { batches, type DeferredAction, type FlagsPayload } from './deferred-actions.ts';

test('three identical flag changes share one command; a different tag makes a second', () => {
  const flags = (tags: Record<string, boolean>, uid: number): DeferredAction => ({
    id: `a${uid}`,
    type: 'flags',
    createdAt: '',
    attempts: 0,
    payload: {
      kind: 'flags',
      folderId: 'f',
      uid,
      seen: true,
      tags,
      localMessageId: '',
    } as FlagsPayload,
  });
  const grouped = batches([
    flags({ $label1: true }, 1),
    flags({ $label1: true }, 2),
    flags({ $label1: true }, 3),
    flags({ $label2: true }, 4),
  ]);
  assert.deepEqual(
    grouped.map((b) => b.map((a) => a.id)),
    [['a1', 'a2', 'a3'], ['a4']],
  );
});

let ca: TestCA;
let home: { path: string; remove: () => void };
let dovecot: RunningDovecot;

function maildir(folder: string, count: number): void {
  const dir = join(home.path, 'martin', 'Maildir', folder ? `.${folder}` : '');
  for (const sub of ['cur', 'new', 'tmp']) mkdirSync(join(dir, sub), { recursive: true });
  if (folder) writeFileSync(join(dir, 'maildirfolder'), '');
  for (let i = 0; i < count; i++) {
    writeFileSync(
      join(dir, 'cur', `${1_700_000_000 + i}.M${i}P${folder.length}.test:2,`),
      `From: a@example.org\r\nSubject: ${folder || 'INBOX'} ${i}\r\nDate: Thu, 01 Jan 2026 10:0${i}:00 +0000\r\nMessage-ID: <${folder}${i}@example.org>\r\n\r\nx\r\n`,
    );
  }
}

function chownTree(path: string): void {
  if (userInfo().uid !== 0) return;
  chownSync(path, 65534, 65534);
  for (const e of readdirSync(path, { withFileTypes: true })) {
    const child = join(path, e.name);
    if (e.isDirectory()) chownTree(child);
    else chownSync(child, 65534, 65534);
  }
}

before(async () => {
  ca = makeTestCA();
  const server = ca.issue('imap', ['IP:127.0.0.1']);
  home = tempDir('voldrane-deferred-home-');
  maildir('', 4);
  maildir('Classement', 0);
  maildir('Temporaire', 2);
  chownTree(home.path);
  dovecot = await startDovecot({
    certFile: server.certFile,
    keyFile: server.keyFile,
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
});

after(async () => {
  await dovecot?.stop();
  home?.remove();
  ca?.remove();
});

async function openAccount() {
  const secrets = new MemorySecretStore();
  const notices: string[] = [];
  const logs: string[] = [];
  let done!: () => void;
  const synced = new Promise<void>((resolve) => (done = resolve));
  const manager = new MailSessionManager({
    stores: createMemoryStoresFactory(),
    events: agentEvents((event, payload) => {
      notices.push(event);
      if (
        event === 'first-sync' &&
        (payload as { status: { state: string } }).status.state === 'done'
      )
        done();
    }),
    openings: new AccountOpenings(),
    log: (l) => logs.push(l),
    imap: { secrets, anchors: { igcSante: [ca.cert] } },
  });
  await manager.addAccount({
    accountId: 'differe',
    fromAddress: 'martin@example.org',
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: 1,
    },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    username: 'martin',
    passwordSecretRef: secrets.set('pw'),
  });
  await synced;
  const session = manager.session('differe');
  return { manager, session, transport: new MessageTransport(session), notices, logs };
}

async function serverClient(): Promise<ImapFlow> {
  const client = new ImapFlow({
    host: '127.0.0.1',
    port: dovecot.imapsPort,
    secure: true,
    tls: { ca: [ca.cert] },
    auth: { user: 'martin', pass: 'pw' },
    logger: false,
  });
  await client.connect();
  return client;
}

test('offline changes show at once, stay put through a sync, and replay when back online', async () => {
  const { manager, session, transport, notices } = await openAccount();
  try {
    await manager.setWorkOffline(true);
    const inbox = transport.listMessages('INBOX');
    const moved = inbox[0]!;
    messageChanges.move(session, moved.id as string, 'Classement');
    messageChanges.setFlags(session, inbox[1]!.id as string, {
      seen: true,
      flagged: true,
      tags: { $label1: true },
    });
    assert.equal(transport.listMessages('INBOX').length, 3);
    const placeholder = transport.listMessages('Classement')[0]!;
    assert.match(placeholder.id as string, /^pending-move_/);
    assert.equal(placeholder.subject, moved.subject);
    const updated = transport.listMessages('INBOX')[0]!;
    assert.deepEqual([updated.seen, updated.flagged, updated.tags], [true, true, ['$label1']]);
    const pending = manager.replays('differe').list();
    assert.deepEqual(
      pending.map((p) => [p.kind, p.subject, p.attempts]),
      [
        ['move', moved.subject, 0],
        ['flags', updated.subject, 0],
      ],
    );

    await manager.setWorkOffline(false);
    await session.syncWithServer();
    assert.deepEqual(manager.replays('differe').list(), []);
    assert.ok(notices.includes('pending-actions'));
    const filed = transport.listMessages('Classement');
    assert.equal(filed.length, 1);
    assert.equal(typeof filed[0]!.uid, 'number');
    assert.equal(transport.listMessages('INBOX').length, 3);
    const client = await serverClient();
    try {
      const lock = await client.getMailboxLock('INBOX');
      const flagged = await client.search({ flagged: true, keyword: '$label1' }, { uid: true });
      lock.release();
      assert.equal((flagged || []).length, 1);
    } finally {
      await client.logout();
    }
  } finally {
    await manager.closeAll();
  }
});

test('a move queued before its folder was renumbered is dropped and both folders refreshed', async () => {
  const { manager, session, transport, logs } = await openAccount();
  try {
    await manager.setWorkOffline(true);
    const message = transport.listMessages('Temporaire')[0]!;
    messageChanges.move(session, message.id as string, 'Classement');
    // The server deletes and recreates the folder: a new UIDVALIDITY.
    const client = await serverClient();
    try {
      await client.mailboxDelete('Temporaire');
      await client.mailboxCreate('Temporaire');
      await client.append('Temporaire', Buffer.from('Subject: neuf\r\n\r\nx\r\n'));
    } finally {
      await client.logout();
    }
    await manager.setWorkOffline(false);
    await session.syncWithServer();
    assert.deepEqual(manager.replays('differe').list(), []);
    assert.ok(
      logs.some((l) =>
        l.includes(
          '1 action(s) en attente abandonnée(s) pour le compte "differe" : dossier renuméroté',
        ),
      ),
    );
    assert.deepEqual(
      transport.listMessages('Temporaire').map((m) => m.subject),
      ['neuf'],
    );
    assert.equal(
      transport.listMessages('Classement').some((m) => String(m.id).startsWith('pending-move_')),
      false,
    );
  } finally {
    await manager.closeAll();
  }
});
