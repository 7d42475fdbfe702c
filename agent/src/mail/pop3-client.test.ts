import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer as netServer, type Server, type Socket } from 'node:net';
import { createServer as tlsServer } from 'node:tls';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  writeMaildir,
  type IssuedCertificate,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import { createPop3Client, type Pop3Dependencies, type Pop3Settings } from './pop3-client.ts';
import type { TlsPolicy } from './tls-policy.ts';

let ca: TestCA;
let cert: IssuedCertificate;
let dovecot: RunningDovecot;
let plain: RunningDovecot;
let home: { path: string; remove: () => void };
const secrets = new MemorySecretStore();
const password = secrets.set('secret-pop3');
const deps = (more: Partial<Pop3Dependencies> = {}): Pop3Dependencies => ({
  secrets,
  anchors: { igcSante: [ca.cert] },
  ...more,
});
const implicit: TlsPolicy = { mode: 'implicit-tls', trustAnchors: 'igc-sante' };

// 8-bit Latin-1 bytes, a line that starts with a dot, and a lone dot inside the body.
const sources = [
  Buffer.concat([
    Buffer.from('From: a@example.org\r\nSubject: caf'),
    Buffer.from([0xe9]),
    Buffer.from('\r\n\r\n.ligne qui commence par un point\r\n.\r\nfin\r\n'),
  ]),
  Buffer.from('From: b@example.org\r\nSubject: deux\r\n\r\ncorps\r\n'),
  Buffer.from('From: c@example.org\r\nSubject: trois\r\n\r\n' + 'x'.repeat(5000) + '\r\n'),
];

before(async () => {
  ca = makeTestCA();
  cert = ca.issue('pop3', ['IP:127.0.0.1']);
  home = tempDir('voldrane-pop3-');
  for (const user of ['dr.martin', 'dr.durand'])
    writeMaildir(home.path, user, '', sources.length, (i) => ({ source: sources[i] as Buffer }));
  const users = [
    { user: 'dr.martin', password: 'secret-pop3' },
    { user: 'dr.durand', password: 'secret-pop3' },
  ];
  [dovecot, plain] = await Promise.all([
    startDovecot({ ...cert, users, homeRoot: home.path, pop3: {} }),
    startDovecot({ ...cert, users, tls: false, pop3: {} }),
  ]);
});

after(async () => {
  await Promise.all([dovecot, plain].map((server) => server?.stop()));
  home?.remove();
  ca?.remove();
});

const at = (
  server: RunningDovecot,
  port: 'pop3Port' | 'pop3sPort',
  tls: TlsPolicy,
  user = 'dr.martin',
): Pop3Settings => ({
  host: '127.0.0.1',
  port: server[port] as number,
  tls,
  auth: { username: user, passwordSecretRef: password },
});

test('new messages come byte for byte, over implicit TLS and over STLS', async () => {
  const client = createPop3Client(deps());
  for (const settings of [
    at(dovecot, 'pop3sPort', implicit),
    at(dovecot, 'pop3Port', { ...implicit, mode: 'starttls' }),
  ]) {
    const answer = await client.fetchNew(settings, { knownUids: new Set() });
    assert.ok(answer.ok, JSON.stringify(answer));
    assert.deepEqual(
      answer.messages?.map((m) => m.raw),
      sources,
    );
    assert.deepEqual(
      answer.messages?.map((m) => m.uid),
      answer.serverUids,
    );
  }
});

test('known ids are skipped, and a delete after fetch empties the server', async () => {
  const client = createPop3Client(deps());
  const settings = at(dovecot, 'pop3sPort', implicit, 'dr.durand');
  const first = await client.fetchNew(settings, { knownUids: new Set() });
  assert.ok(first.ok);
  const [known, ...rest] = first.serverUids;
  const delivered: string[] = [];
  const second = await client.fetchNew(settings, {
    knownUids: new Set([known as string]),
    deleteAfterFetch: true,
    onMessage: (message) => {
      delivered.push(message.uid);
    },
  });
  assert.deepEqual(second, { ok: true, serverUids: first.serverUids });
  assert.deepEqual(delivered, rest);
  const third = await client.fetchNew(settings, { knownUids: new Set() });
  assert.ok(third.ok);
  assert.deepEqual(third.serverUids, [known]);
});

test('a message that could not be stored is not deleted on the server', async () => {
  const client = createPop3Client(deps());
  const settings = at(dovecot, 'pop3sPort', implicit);
  const before = await client.fetchNew(settings, { knownUids: new Set() });
  const failed = await client.fetchNew(settings, {
    knownUids: new Set(),
    deleteAfterFetch: true,
    onMessage: () => {
      throw new Error('disque plein');
    },
  });
  assert.deepEqual(failed, { ok: false, reason: 'failed', detail: 'disque plein' });
  const after = await client.fetchNew(settings, { knownUids: new Set() });
  assert.ok(before.ok && after.ok);
  assert.deepEqual(after.serverUids, before.serverUids);
});

test('the account test reports each failure with its kind', async () => {
  const client = createPop3Client(deps());
  const wrong = secrets.set('faux');
  const cases: [string, Pop3Settings, unknown][] = [
    ['implicit TLS', at(dovecot, 'pop3sPort', implicit), { ok: true }],
    ['STLS', at(dovecot, 'pop3Port', { ...implicit, mode: 'starttls' }), { ok: true }],
    [
      'wrong password',
      {
        ...at(dovecot, 'pop3sPort', implicit),
        auth: { username: 'dr.martin', passwordSecretRef: wrong },
      },
      'auth-failed',
    ],
    ['no STLS', at(plain, 'pop3Port', { ...implicit, mode: 'starttls' }), 'unsupported'],
    ['plain mode', at(dovecot, 'pop3Port', { mode: 'none' }), 'unsupported'],
    ['unknown CA', at(dovecot, 'pop3sPort', { mode: 'implicit-tls' }), 'tls-certificate-untrusted'],
  ];
  for (const [name, settings, expected] of cases) {
    const answer = await client.test(settings);
    if (typeof expected === 'string') {
      assert.equal(answer.ok, false, name);
      assert.equal(!answer.ok && answer.errorKind, expected, name);
    } else assert.deepEqual(answer, expected, name);
  }
});

/** A server that plays a script: answers each command line, and records what it was sent. */
async function scripted(
  secure: boolean,
  answer: (line: string, socket: Socket) => void,
): Promise<{ port: number; received: string[]; close: () => Promise<void> }> {
  const received: string[] = [];
  const sockets = new Set<Socket>();
  const onSocket = (socket: Socket) => {
    sockets.add(socket);
    socket.on('error', () => undefined);
    socket.write('+OK prêt\r\n');
    let buffer = '';
    socket.on('data', (chunk) => {
      buffer += chunk.toString('latin1');
      let end: number;
      while ((end = buffer.indexOf('\r\n')) >= 0) {
        const line = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        received.push(line);
        answer(line, socket);
      }
    });
  };
  const server: Server = secure
    ? tlsServer({ cert: cert.cert, key: cert.key }, onSocket)
    : netServer(onSocket);
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  return {
    port: typeof address === 'object' && address ? address.port : 0,
    received,
    close: () => {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}

const polite = (line: string, socket: Socket) => {
  if (line === 'CAPA') socket.write('+OK\r\nUSER\r\nUIDL\r\n.\r\n');
  else if (line === 'UIDL') socket.write('+OK\r\n1 un\r\n.\r\n');
  else if (line !== 'RETR 1') socket.write('+OK\r\n');
};

test('hostile or broken servers end the run with a reason', async () => {
  const quick = deps({ timeoutMs: 300, maxAnswerBytes: 1 << 20 });
  const cases: {
    name: string;
    secure: boolean;
    mode: string;
    pass?: string;
    answer: (line: string, socket: Socket) => void;
    reason: string;
    detail?: RegExp;
    neverSent?: RegExp;
    /** The answer's time limit when the case is not about time. */
    timeoutMs?: number;
  }[] = [
    {
      name: 'no STLS offered',
      secure: false,
      mode: 'starttls',
      answer: (line, socket) => socket.write(line === 'CAPA' ? '+OK\r\nUSER\r\n.\r\n' : '+OK\r\n'),
      reason: 'insecure',
      neverSent: /^(USER|PASS)/,
    },
    {
      name: 'line break in the password',
      secure: true,
      mode: 'implicit-tls',
      pass: 'secret\r\nDELE 1',
      answer: polite,
      reason: 'auth-failed',
      neverSent: /^(USER|PASS|DELE)/,
    },
    {
      name: 'silent after the password',
      secure: true,
      mode: 'implicit-tls',
      answer: (line, socket) => {
        if (line !== 'PASS secret') polite(line, socket);
      },
      reason: 'unreachable',
      detail: /^POP3 : délai dépassé\.$/,
    },
    {
      name: 'a message that never ends',
      secure: true,
      mode: 'implicit-tls',
      answer: (line, socket) => {
        if (line === 'RETR 1') {
          socket.write('+OK\r\n');
          const block = Buffer.alloc(64 * 1024, 0x61);
          for (let i = 0; i < 40; i++) socket.write(block);
        } else polite(line, socket);
      },
      reason: 'failed',
      // The size bound must end it, not a slow machine's clock.
      timeoutMs: 30_000,
    },
    {
      // 400 KiB under the 1 MiB ceiling, but 200,000 lines: each held as a string costs more.
      name: 'an id list of empty lines',
      secure: true,
      mode: 'implicit-tls',
      answer: (line, socket) =>
        line === 'UIDL'
          ? socket.write(`+OK\r\n${'\r\n'.repeat(200_000)}.\r\n`)
          : polite(line, socket),
      reason: 'failed',
      detail: /réponse trop volumineuse/,
      timeoutMs: 30_000,
    },
    {
      name: 'UIDL refused',
      secure: true,
      mode: 'implicit-tls',
      answer: (line, socket) =>
        line === 'UIDL' ? socket.write('-ERR non\r\n') : polite(line, socket),
      reason: 'unsupported',
    },
    {
      name: 'connection closed',
      secure: true,
      mode: 'implicit-tls',
      answer: (line, socket) => (line === 'UIDL' ? socket.destroy() : polite(line, socket)),
      reason: 'failed',
      detail: /connexion fermée par le serveur/,
    },
  ];
  for (const c of cases) {
    const server = await scripted(c.secure, c.answer);
    try {
      const client = createPop3Client(
        c.timeoutMs ? deps({ timeoutMs: c.timeoutMs, maxAnswerBytes: 1 << 20 }) : quick,
      );
      const answer = await client.fetchNew(
        {
          host: '127.0.0.1',
          port: server.port,
          tls: { ...implicit, mode: c.mode },
          auth: { username: 'dr.martin', passwordSecretRef: secrets.set(c.pass ?? 'secret') },
        },
        { knownUids: new Set() },
      );
      assert.equal(!answer.ok && answer.reason, c.reason, `${c.name}: ${JSON.stringify(answer)}`);
      if (c.detail) assert.match(!answer.ok ? answer.detail : '', c.detail, c.name);
      if (c.neverSent) assert.ok(!server.received.some((line) => c.neverSent?.test(line)), c.name);
    } finally {
      await server.close();
    }
  }
});
