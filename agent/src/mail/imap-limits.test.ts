// The main IMAP connection against a real Dovecot behind a path that
// misbehaves: answers that never end stop at the connection's limits, a
// server that trickles fails each call at its deadline, a connection cut in
// the middle of an answer is told as lost, and a message larger than the
// literal limit still opens whole.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  makeTestCA,
  startDovecot,
  startFaultyMailPath,
  tempDir,
  writeMaildir,
  type FaultyMailPath,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import { imapConnector } from './connector.ts';
import type { ImapConnection } from './imap-transport.ts';
import {
  BODY_PIECE_BYTES,
  MAX_LINE_BYTES,
  MAX_LITERAL_BYTES,
  OPEN_DEADLINE_MS,
  callDeadline,
} from './imap-limits.ts';

let ca: TestCA;
let home: { path: string; remove: () => void };
let dovecot: RunningDovecot;
let path: FaultyMailPath;
const secrets = new MemorySecretStore();

const SMALL = Buffer.from(
  'From: Dr Lemoine <lemoine@example.org>\r\nTo: dr.martin@example.org\r\nSubject: Bilan\r\nDate: Mon, 02 Mar 2026 09:00:00 +0100\r\nMessage-ID: <bilan@example.org>\r\n\r\nCompte rendu du bilan sanguin.\r\n',
);
/** A message carrying a 50 MiB attachment: its source is larger than a literal may be. */
function largeMessage(): Buffer {
  const content = Buffer.alloc(50 * 2 ** 20);
  for (let i = 0; i < content.length; i++) content[i] = (i * 7 + (i >> 11)) & 0xff;
  const lines = content.toString('base64').replace(/.{76}/g, '$&\r\n');
  return Buffer.from(
    'From: Laboratoire <labo@example.org>\r\nTo: dr.martin@example.org\r\nSubject: Imagerie\r\nMessage-ID: <imagerie@example.org>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary="b"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nCi-joint les images.\r\n--b\r\nContent-Type: application/octet-stream; name="scanner.bin"\r\nContent-Transfer-Encoding: base64\r\n\r\n' +
      lines +
      '\r\n--b--\r\n',
  );
}
let large: Buffer;

before(async () => {
  ca = makeTestCA();
  home = tempDir('voldrane-limits-home-');
  large = largeMessage();
  const sources = [SMALL, large];
  writeMaildir(home.path, 'dr.martin', '', sources.length, (i) => ({ source: sources[i]! }));
  const served = ca.issue('imap', ['IP:127.0.0.1']);
  dovecot = await startDovecot({ ...served, homeRoot: home.path });
  const front = ca.issue('chemin', ['IP:127.0.0.1']);
  path = await startFaultyMailPath({
    upstream: { host: '127.0.0.1', port: dovecot.imapsPort },
    upstreamCa: ca.cert,
    cert: front.cert,
    key: front.key,
  });
});

after(async () => {
  await path?.close();
  await dovecot?.stop();
  home?.remove();
  ca?.remove();
});

/** The account's connection, through the faulty path or straight to the server. */
function open(through: 'path' | 'server'): Promise<ImapConnection> {
  return imapConnector({ secrets, anchors: { igcSante: [ca.cert] } }).connectMailbox({
    accountId: 'limites',
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: through === 'path' ? path.port : dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: 1,
    },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    auth: { username: 'dr.martin', passwordSecretRef: secrets.set('secret-imap') },
  });
}

/** Resolves once the connection told it closed. */
function closing(connection: ImapConnection): Promise<void> {
  return new Promise((resolve) => connection.onClose(resolve));
}

test('a message larger than a literal may be opens whole, read in pieces', async () => {
  assert.ok(large.length > MAX_LITERAL_BYTES && large.length > 3 * BODY_PIECE_BYTES);
  const connection = await open('server');
  try {
    const body = await connection.fetchBody('INBOX', 2, large.length);
    assert.equal(body.length, large.length);
    assert.ok(body.equals(large), 'the source comes back byte for byte');
    // A small one still comes in one piece, whatever size was expected.
    assert.ok((await connection.fetchBody('INBOX', 1)).equals(SMALL));
  } finally {
    await connection.close();
  }
});

test('an answer that never ends stops at the limits, and the connection with it', async (t) => {
  const cases: [string, Parameters<FaultyMailPath['endlessOnce']>[1], number][] = [
    ['an endless quoted string', { kind: 'line' }, MAX_LINE_BYTES],
    ['a literal announced past the limit', { kind: 'literal', size: 1_600_000_000 }, 0],
    // Once the literal is whole, what follows is one more line that never ends.
    [
      'a literal within the limit that runs on',
      { kind: 'literal', size: 32 * 2 ** 20 },
      32 * 2 ** 20 + MAX_LINE_BYTES,
    ],
  ];
  for (const [name, shape, limit] of cases) {
    await t.test(name, async () => {
      const connection = await open('path');
      const closed = closing(connection);
      const before = path.endlessBytes;
      const ended = path.endlessEnded;
      path.endlessOnce(/UID FETCH 1 .*BODY\.PEEK\[\]/, shape);
      await assert.rejects(connection.fetchBody('INBOX', 1, SMALL.length), {
        name: 'ServerAnswerTooLargeError',
        errorKind: 'server-answer-too-large',
      });
      await closed;
      // The client hung up once past the limit: what the path sent is the
      // limit and what the sockets' buffers held on the way.
      while (path.endlessEnded === ended) await new Promise((r) => setTimeout(r, 20));
      const sent = path.endlessBytes - before;
      assert.ok(sent <= limit + 16 * 2 ** 20, `${sent} bytes sent for a limit of ${limit}`);
      await connection.close();
    });
  }
});

test('a connection cut in the middle of an answer fails the call as lost', async () => {
  const connection = await open('path');
  const closed = closing(connection);
  path.dropOnce(/UID FETCH 1 .*BODY\.PEEK\[\]/);
  await assert.rejects(connection.fetchBody('INBOX', 1, SMALL.length), {
    name: 'ConnectionLostError',
    errorKind: 'connection-lost',
  });
  await closed;
  assert.equal(path.armed, 0);
  await connection.close();
});

test('a server that trickles fails each call at its deadline, as too slow', async () => {
  const connection = await open('path');
  const closed = closing(connection);
  path.trickle(100);
  try {
    const started = Date.now();
    const [body, opening] = await Promise.allSettled([
      connection.fetchBody('INBOX', 1, SMALL.length),
      open('path'),
    ]);
    assert.equal(body.status, 'rejected');
    assert.deepEqual(
      [body.reason.name, body.reason.errorKind, body.reason.errorDetails],
      ['ServerTooSlowError', 'server-slow', { deadlineMs: callDeadline(SMALL.length) }],
    );
    assert.equal(opening.status, 'rejected');
    assert.deepEqual(
      [opening.reason.name, opening.reason.code, opening.reason.errorDetails],
      ['ServerTooSlowError', 'ETIMEDOUT', { deadlineMs: OPEN_DEADLINE_MS }],
    );
    // The body's connection was ended with its call.
    await closed;
    console.log(`trickle: both calls ended ${Date.now() - started} ms after they were made`);
  } finally {
    path.trickle(null);
    await connection.close();
  }
});
