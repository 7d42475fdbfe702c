import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ImapFlow } from 'imapflow';
import { randomBytes } from 'node:crypto';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { createServer as createTlsServer } from 'node:tls';
import {
  freePort,
  makeTestCA,
  startDovecot,
  tempDir,
  startSmtpServer,
  writeMaildir,
  type RunningDovecot,
  type IssuedCertificate,
  type RunningSmtpServer,
  type TestCA,
} from '@voldrane/testkit';
import { MessageTransport, messageChanges, openMessage } from '../messages/message-transport.ts';
import {
  DeferredQueue,
  batches,
  type DeferredAction,
  type FlagsPayload,
  type SendPayload,
} from './deferred-actions.ts';
import { OfflineCache } from '../cache/offline-cache.ts';
import { MemoryOfflineStore, SqlCipherOfflineStore } from '../stores/offline.ts';
import { outgoingMessage, rawOutgoingMessage } from '../messages/sending.ts';
import { sendMayHaveReached, sendServerUnreachable } from './replayer.ts';
import { buildMessage } from '../mail/smtp-transport.ts';
import { openSyncedAccount } from '../testing.ts';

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
let smtp: RunningSmtpServer;
let cutAfterData: { port: number; close: () => void; messages: number };
let serverCert: IssuedCertificate;

/**
 * An SMTP server that takes the whole message and then cuts the connection
 * without answering: the sender cannot know whether it was delivered.
 */
async function startCuttingSmtp(): Promise<typeof cutAfterData> {
  const state = { port: 0, close: () => {}, messages: 0 };
  const server = createTlsServer({ cert: serverCert.cert, key: serverCert.key }, (socket) => {
    let data = false;
    let buffer = '';
    socket.write('220 test ESMTP\r\n');
    socket.on('error', () => {});
    socket.on('data', (chunk: Buffer) => {
      buffer += chunk.toString('latin1');
      if (data) {
        if (buffer.includes('\r\n.\r\n')) {
          state.messages++;
          socket.destroy();
        }
        return;
      }
      let end: number;
      while ((end = buffer.indexOf('\r\n')) >= 0) {
        const line = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        const verb = line.split(' ')[0]!.toUpperCase();
        if (verb === 'EHLO') socket.write('250-test\r\n250 AUTH PLAIN LOGIN\r\n');
        else if (verb === 'AUTH') socket.write('235 ok\r\n');
        else if (verb === 'DATA') {
          data = true;
          socket.write('354 go\r\n');
          return;
        } else if (verb === 'QUIT') socket.end('221 bye\r\n');
        else socket.write('250 ok\r\n');
      }
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  state.port = (server.address() as { port: number }).port;
  state.close = () => server.close();
  return state;
}

function maildir(folder: string, count: number): void {
  writeMaildir(home.path, 'martin', folder, count, (i) => ({
    source: `From: a@example.org\r\nSubject: ${folder || 'INBOX'} ${i}\r\nDate: Thu, 01 Jan 2026 10:0${i}:00 +0000\r\nMessage-ID: <${folder}${i}@example.org>\r\n\r\nx\r\n`,
  }));
}

before(async () => {
  ca = makeTestCA();
  const server = ca.issue('imap', ['IP:127.0.0.1']);
  serverCert = server;
  home = tempDir('voldrane-deferred-home-');
  maildir('', 4);
  maildir('Classement', 0);
  maildir('Temporaire', 2);
  dovecot = await startDovecot({
    certFile: server.certFile,
    keyFile: server.keyFile,
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
  smtp = await startSmtpServer({
    tls: 'implicit',
    certFile: server.certFile,
    keyFile: server.keyFile,
    users: { martin: 'pw' },
  });
  cutAfterData = await startCuttingSmtp();
});

after(async () => {
  cutAfterData?.close();
  await smtp?.stop();
  await dovecot?.stop();
  home?.remove();
  ca?.remove();
});

async function openAccount(smtpPort = smtp.port) {
  const notices: string[] = [];
  const changes: Record<string, unknown>[] = [];
  const logs: string[] = [];
  const manager = await openSyncedAccount({
    accountId: 'differe',
    fromAddress: 'martin@example.org',
    username: 'martin',
    password: 'pw',
    imapsPort: dovecot.imapsPort,
    smtpPort,
    anchor: ca.cert,
    onEvent: (event, payload) => {
      notices.push(event);
      if (event === 'mail-change')
        changes.push((payload as { event: Record<string, unknown> }).event);
    },
    log: (l) => logs.push(l),
  });
  const session = manager.session('differe');
  return { manager, session, transport: new MessageTransport(session), notices, changes, logs };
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
    await messageChanges.move(session, moved.id as string, 'Classement');
    await messageChanges.setFlags(session, inbox[1]!.id as string, {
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

test('a message moved offline and moved back leaves nothing queued; a deleted moved copy deletes the original', async () => {
  const { manager, session, transport } = await openAccount();
  try {
    await manager.setWorkOffline(true);
    const before = transport.listMessages('INBOX').map((m) => m.id);
    const [first, second] = before as string[];
    const copy = await messageChanges.move(session, first!, 'Classement');
    const back = await messageChanges.move(session, copy, 'INBOX');
    assert.equal(back, first);
    assert.deepEqual(manager.replays('differe').list(), []);
    assert.deepEqual(
      transport.listMessages('INBOX').map((m) => m.id),
      before,
    );
    assert.equal(
      transport.listMessages('Classement').some((m) => String(m.id).startsWith('pending-move_')),
      false,
    );
    const other = await messageChanges.move(session, second!, 'Classement');
    await messageChanges.delete(session, other);
    assert.deepEqual(
      manager
        .replays('differe')
        .list()
        .map((a) => a.kind),
      ['delete'],
    );
    await manager.replays('differe').discard(manager.replays('differe').list()[0]!.id as string);
  } finally {
    await manager.closeAll();
  }
});

test('a move queued before its folder was renumbered is dropped and both folders refreshed', async () => {
  const { manager, session, transport, logs } = await openAccount();
  try {
    await manager.setWorkOffline(true);
    const message = transport.listMessages('Temporaire')[0]!;
    await messageChanges.move(session, message.id as string, 'Classement');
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

test('a message sent offline waits in Sent, goes out once online, and its server copy replaces it', async () => {
  const { manager, session, transport, changes } = await openAccount();
  try {
    manager.subscribe('differe', 'Sent');
    await manager.setWorkOffline(true);
    assert.equal(
      outgoingMessage('differe', 'martin@example.org', { inReplyTo: 'pas un id' }).inReplyTo,
      undefined,
    );
    const original = transport.listMessages('INBOX').at(-1)!;
    // The original asked for a vote (as an Exchange mailbox would have cached it).
    session.cache.db.run(
      'UPDATE messages SET voting_json = ? WHERE id = ?',
      JSON.stringify({ options: ['Oui', 'Non'] }),
      original.id,
    );
    const message = outgoingMessage('differe', 'martin@example.org', {
      to: ['dr.lemoine@example.org'],
      subject: 'Compte rendu',
      body: 'Bonjour.',
      inReplyTo: original.messageId,
      votingResponse: ' Oui\u200f',
      votingOptions: ['A', 'a', 'B'],
      flagRequest: { action: 'reply', replyBy: null },
    });
    assert.deepEqual(
      [message.votingResponse, message.votingOptions, message.flagRequest],
      ['Oui', ['A', 'B'], { action: 'reply', replyBy: null }],
    );
    assert.match(message.messageId, /^<msg_[0-9a-f-]{36}@example\.org>$/);
    session.queue.sendOffline(message, session.tree.getBySpecialUse('sent')!);
    const waiting = transport.listMessages('Sent');
    assert.deepEqual([waiting.length, waiting[0]!.subject], [1, 'Compte rendu']);
    assert.match(waiting[0]!.id as string, /^pending-sent_/);

    await manager.setWorkOffline(false);
    await session.syncWithServer();
    const received = smtp.received().filter((m) => m.raw.includes(Buffer.from(message.messageId)));
    assert.equal(received.length, 1);
    assert.deepEqual(received[0]!.to, ['dr.lemoine@example.org']);
    const sent = transport.listMessages('Sent');
    assert.equal(sent.length, 1);
    assert.equal(sent[0]!.messageId, message.messageId);
    assert.equal(typeof sent[0]!.uid, 'number');
    // The server's copy of a message sent from here is not announced as new mail.
    assert.ok(changes.some((c) => c.folder === 'Sent' && c.type === 'messages-changed'));
    assert.equal(
      changes.some((c) => c.type === 'message-added'),
      false,
    );
    const answered = transport.listMessages('INBOX').find((m) => m.id === original.id)!;
    assert.equal(answered.answered, true);
    const vote = session.cache.db.get<{ voting_json: string }>(
      'SELECT voting_json FROM messages WHERE id = ?',
      original.id,
    );
    assert.deepEqual(JSON.parse(vote!.voting_json), { options: ['Oui', 'Non'], response: 'Oui' });
  } finally {
    await manager.closeAll();
  }
});

test('a message waiting in Sent opens as it was written, even when its first line reads like a header', async () => {
  const { manager, session, transport } = await openAccount();
  try {
    await manager.setWorkOffline(true);
    const body = 'Rendez-vous: jeudi à 9 h\n\nMerci.';
    const message = outgoingMessage('differe', 'martin@example.org', {
      to: ['dr.lemoine@example.org'],
      subject: 'Rendez-vous',
      body,
    });
    session.queue.sendOffline(message, session.tree.getBySpecialUse('sent')!);
    const waiting = transport.listMessages('Sent').find((m) => m.subject === 'Rendez-vous')!;
    const opened = await openMessage(transport, waiting.id as string);
    // The opening and the list read the same text: the local copy is no MIME source.
    assert.equal(opened.text, body);
    assert.equal(
      transport.listMessages('Sent').find((m) => m.id === waiting.id)!.snippet,
      'Rendez-vous: jeudi à 9 h Merci.',
    );
  } finally {
    await manager.closeAll();
  }
});

test('a send cut after its data is not sent again automatically; the user may retry it', async () => {
  const { manager, session } = await openAccount(cutAfterData.port);
  try {
    await manager.setWorkOffline(true);
    const message = rawOutgoingMessage('differe', 'martin@example.org', {
      to: 'dr.lemoine@example.org',
      messageId: '<accuse@example.org>',
      raw: 'Subject: accusé\r\n\r\nlu\r\n',
    });
    session.queue.sendOffline(message, null);
    await manager.setWorkOffline(false);
    // Back online, the automatic replay tries once.
    await session.syncWithServer();
    const replays = manager.replays('differe');
    assert.equal(cutAfterData.messages, 1);
    const [listed] = replays.list();
    assert.equal(listed!.kind, 'receipt');
    assert.match(String(listed!.lastError), /^Envoi incertain/);
    assert.equal(listed!.attempts, 3);
    // Automatic replays leave it alone; a requested one sends it again.
    assert.deepEqual(await replays.replay(false), { replayed: 0, failed: 0, dropped: 0 });
    assert.equal(cutAfterData.messages, 1);
    await replays.replay(true);
    assert.equal(cutAfterData.messages, 2);
    await replays.discard(listed!.id as string);
    assert.deepEqual(replays.list(), []);
  } finally {
    await manager.closeAll();
  }
});

test('a send left uncertain whose Sent copy this agent had already appended counts as sent, not sent again nor held', async () => {
  const { manager, session, transport } = await openAccount();
  const client = await serverClient();
  try {
    await manager.setWorkOffline(true);
    const message = outgoingMessage('differe', 'martin@example.org', {
      to: ['dr.lemoine@example.org'],
      subject: 'Remis avant la coupure',
      body: 'Bonjour.',
    });
    const sent = session.tree.getBySpecialUse('sent')!;
    const action = session.queue.sendOffline(message, sent);
    // What an agent killed after the delivery and its Sent copy leaves behind.
    session.queue.markUncertain(action.id, true);
    await client.append(sent.path, await buildMessage(message), ['\\Seen']);

    await manager.setWorkOffline(false);
    await session.syncWithServer();
    assert.deepEqual(manager.replays('differe').list(), []);
    assert.equal(
      smtp.received().filter((m) => m.raw.includes(Buffer.from(message.messageId))).length,
      0,
    );
    const copies = transport.listMessages('Sent').filter((m) => m.messageId === message.messageId);
    assert.deepEqual(
      copies.map((m) => typeof m.uid),
      ['number'],
    );
  } finally {
    await client.logout();
    await manager.closeAll();
  }
});

test('a send whose server was down waits, said in words, and goes on its own once the server is back', async () => {
  const port = await freePort();
  const { manager, session } = await openAccount(port);
  let back: RunningSmtpServer | undefined;
  try {
    const message = outgoingMessage('differe', 'martin@example.org', {
      to: ['dr.lemoine@example.org'],
      subject: 'Serveur arrêté',
      body: 'Bonjour.',
    });
    session.queue.sendOffline(message, session.tree.getBySpecialUse('sent')!);
    const replays = manager.replays('differe');
    await replays.flush();
    const [waiting] = replays.list();
    assert.equal(waiting!.waitingForServer, true);
    assert.equal(waiting!.attempts, 1);
    assert.doesNotMatch(String(waiting!.lastError), /ECONN|connect /);
    assert.match(String(waiting!.lastError), /^Serveur d'envoi injoignable/);
    // Tried again while the server stays down, without spending the automatic tries.
    await replays.replay(false);
    assert.equal(replays.list()[0]!.attempts, 1);

    back = await startSmtpServer({
      tls: 'implicit',
      certFile: serverCert.certFile,
      keyFile: serverCert.keyFile,
      users: { martin: 'pw' },
      port,
    });
    const deadline = Date.now() + 240_000;
    const delivered = () =>
      back!.received().filter((m) => m.raw.includes(Buffer.from(message.messageId)));
    while (delivered().length === 0 || replays.list().length > 0) {
      if (Date.now() > deadline)
        assert.fail(
          `the waiting send did not go out by itself: ${delivered().length} received, still queued ${JSON.stringify(replays.list())}`,
        );
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    assert.equal(delivered().length, 1);
  } finally {
    await manager.closeAll();
    await back?.stop();
  }
});

test('a send the server refuses is listed with its kind and the server’s code, for the page to word', async () => {
  const refusing = await startSmtpServer({
    tls: 'implicit',
    certFile: serverCert.certFile,
    keyFile: serverCert.keyFile,
    users: { martin: 'pw' },
    refuse: ['inconnu@hopital.example'],
  });
  const { manager, session } = await openAccount(refusing.port);
  try {
    const message = outgoingMessage('differe', 'martin@example.org', {
      to: ['inconnu@hopital.example'],
      subject: 'Convocation',
      body: 'Bonjour.',
    });
    session.queue.sendOffline(message, session.tree.getBySpecialUse('sent')!);
    await manager.replays('differe').flush();
    const [refused] = manager.replays('differe').list();
    assert.equal(refused!.waitingForServer, undefined);
    assert.equal(refused!.errorKind, 'send-refused');
    assert.deepEqual(refused!.errorDetails, {
      code: 550,
      status: '5.1.1',
      step: 'recipient',
      recipients: 'inconnu@hopital.example',
    });
    assert.equal(refusing.received().length, 0);
  } finally {
    await manager.closeAll();
    await refusing.stop();
  }
});

test('only a connection never made counts as a server that was down', () => {
  const cases: [unknown, boolean][] = [
    [{ code: 'ESOCKET', message: 'connect ECONNREFUSED 127.0.0.1:2525' }, true],
    [{ code: 'ECONNREFUSED', syscall: 'connect' }, true],
    [{ code: 'EDNS', message: 'getaddrinfo ENOTFOUND smtp.example.org' }, true],
    [{ code: 'EAUTH', responseCode: 535, message: 'Invalid login' }, false],
    [{ code: 'ECONNRESET', message: 'read ECONNRESET' }, false],
    [{ code: 'EENVELOPE', responseCode: 550 }, false],
  ];
  for (const [error, expected] of cases)
    assert.equal(sendServerUnreachable(error), expected, JSON.stringify(error));
});

test('the uncertain mark leaves the stored message as queued, lasts for a restarted queue, and clears an older mark in the payload', () => {
  const cache = new OfflineCache(new MemoryOfflineStore());
  const queue = new DeferredQueue(cache);
  const stored = (id: string) =>
    cache.db.get<{ payload_json: string; uncertain: number }>(
      `SELECT payload_json, EXISTS (SELECT 1 FROM uncertain_sends WHERE action_id = id) AS uncertain
       FROM deferred_actions WHERE id = ?`,
      id,
    )!;
  const uncertainOf = (q: DeferredQueue) => (q.list()[0]!.payload as SendPayload).uncertain;
  const message = rawOutgoingMessage('a1', 'martin@example.org', {
    to: 'dr.lemoine@example.org',
    messageId: '<m@example.org>',
    raw: `Subject: imagerie\r\n\r\n${'é'.repeat(3_000)}\r\n`,
  });
  const action = queue.sendOffline(message, null);
  const queued = stored(action.id).payload_json;
  queue.markUncertain(action.id, true);
  assert.deepEqual(stored(action.id), { payload_json: queued, uncertain: 1 });
  assert.equal(uncertainOf(queue), true);
  assert.equal(uncertainOf(new DeferredQueue(cache)), true);
  queue.markUncertain(action.id, false);
  assert.deepEqual(stored(action.id), { payload_json: queued, uncertain: 0 });
  assert.equal(uncertainOf(queue), undefined);
  assert.equal(uncertainOf(new DeferredQueue(cache)), undefined);

  // Marked inside the payload by an earlier version: read as marked, cleared there too.
  const older = JSON.stringify({ ...action.payload, uncertain: true });
  cache.db.run('UPDATE deferred_actions SET payload_json = ? WHERE id = ?', older, action.id);
  const restarted = new DeferredQueue(cache);
  assert.equal(uncertainOf(restarted), true);
  restarted.markUncertain(action.id, false);
  assert.deepEqual(stored(action.id), { payload_json: queued, uncertain: 0 });
  assert.equal(uncertainOf(restarted), undefined);
  restarted.markUncertain(action.id, true);
  restarted.remove(action.id);
  assert.deepEqual(restarted.list(), []);
  assert.equal(cache.db.get('SELECT * FROM uncertain_sends'), undefined);
});

test('a queued send and its mark before the attempt are flushed to the log; the copy into the file waits for a later commit', () => {
  const dir = tempDir('voldrane-send-commit-');
  const path = join(dir.path, 'cache.sqlite');
  const store = new SqlCipherOfflineStore(path, randomBytes(32).toString('hex'), () => {});
  try {
    const cache = new OfflineCache(store);
    const queue = new DeferredQueue(cache);
    const pragma = (name: string) => Number(store.database.db.pragma(name, { simple: true }));
    const fileSize = () => statSync(path).size;
    const before = fileSize();
    // 6 MB: well over the thousand pages after which a commit copies the log into the file.
    const message = rawOutgoingMessage('a1', 'martin@example.org', {
      to: 'dr.lemoine@example.org',
      messageId: '<scanner@example.org>',
      raw: `Subject: imagerie\r\n\r\n${'IRM '.repeat(1_500_000)}\r\n`,
    });
    const action = queue.sendOffline(message, null);
    queue.markUncertain(action.id, true);
    assert.ok(statSync(`${path}-wal`).size > 6_000_000, 'the message is in the log');
    assert.ok(fileSize() < before + 1_000_000, 'and not yet copied into the file');
    // The store's own settings are back for every other write.
    assert.equal(pragma('synchronous'), 1);
    assert.equal(pragma('wal_autocheckpoint'), 1000);
    // The next ordinary commit (here the attempt's end) makes the copy.
    queue.markUncertain(action.id, false);
    assert.ok(fileSize() > before + 6_000_000, 'copied by the next commit');
    assert.equal(new DeferredQueue(cache).list()[0]!.id, action.id);
  } finally {
    store.close();
    dir.remove();
  }
});

test('only cut or timed-out connections leave a send uncertain', () => {
  const cases: [unknown, boolean][] = [
    [{ code: 'ECONNECTION', command: 'CONN', message: 'Connection closed unexpectedly' }, true],
    [{ code: 'ETIMEDOUT', message: 'Timeout' }, true],
    [{ code: 'ESOCKET', syscall: 'connect', message: 'connect ECONNREFUSED 127.0.0.1:1' }, false],
    [{ code: 'EENVELOPE', responseCode: 550, message: 'refusé' }, false],
    [{ code: 'EAUTH', message: 'Invalid login' }, false],
  ];
  for (const [error, uncertain] of cases) assert.equal(sendMayHaveReached(error), uncertain);
});

test('raw sends want 1 to 50 plain addresses, a Message-ID and a source', () => {
  const ok = { to: 'a@b.fr', messageId: '<x@y>', raw: 'Subject: x\r\n\r\n' };
  const many = Array.from({ length: 51 }, (_, i) => `p${i}@b.fr`);
  for (const bad of [
    { ...ok, to: many },
    { ...ok, raw: '' },
    { ...ok, to: 'a b@c.fr' },
    { ...ok, to: [] },
    { ...ok, messageId: 3 },
  ]) {
    assert.throws(() => rawOutgoingMessage('a', 'm@x.fr', bad), {
      message: 'Envoi brut : destinataire, Message-ID et source MIME attendus.',
    });
  }
  assert.deepEqual(
    rawOutgoingMessage('a', 'm@x.fr', { ...ok, to: many.slice(0, 50) }).to.length,
    50,
  );
  assert.throws(() => outgoingMessage('a', 'm@x.fr', { from: 'pas une adresse' }), {
    message: "Adresse d'expédition invalide.",
  });
  assert.match(outgoingMessage('a', 'sans-domaine', {}).messageId, /@voldrane\.invalid>$/);
});
