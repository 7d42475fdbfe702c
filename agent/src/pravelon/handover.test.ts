import assert from 'node:assert/strict';
import { statSync, readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { test } from 'node:test';
import { tempDir } from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import type { AccountRecord } from '../stores/accounts.ts';
import { peerOf } from '../net/loopback-peer.ts';
import {
  HandoverMemory,
  handOver,
  handedMailbox,
  type HandedMailbox,
  type PravelonHandoverError,
} from './handover.ts';

const secrets = new MemorySecretStore();
const record = (account: Record<string, unknown>): AccountRecord => ({
  account: { id: 'cab', ...account },
  identity: {},
  includeInUnifiedInbox: true,
  specialFolderOverrides: {},
  order: 0,
});
const records = (account: Record<string, unknown>) => ({
  listAccountRecords: () => [record(account)],
});

test('the mailbox of a recorded account', () => {
  const password = secrets.set('pw');
  const base = {
    type: 'imap',
    email: 'martin@cabinet.test',
    displayName: 'Cabinet',
    endpoints: { imapHost: 'imap.cabinet.test', imapPort: 993 },
    tls: { mode: 'implicit-tls' },
    auth: { kind: 'password', passwordSecretRef: password },
  };
  assert.deepEqual(handedMailbox('cab', records(base), secrets), {
    address: 'martin@cabinet.test',
    host: 'imap.cabinet.test',
    user: 'martin@cabinet.test',
    pass: 'pw',
    label: 'Cabinet',
    port: 993,
    secure: true,
  });
  const cases: [Record<string, unknown>, Partial<HandedMailbox>][] = [
    [{ endpoints: { imapHost: 'h', imapPort: 143 } }, { secure: false }],
    [
      { endpoints: { imapHost: 'h', imapPort: 1143 }, tls: { mode: 'starttls' } },
      { secure: false },
    ],
    [{ endpoints: { imapHost: 'h', imapPort: 1993 } }, { secure: true }],
    [{ type: 'mssante' }, { domains: ['sante'] }],
    [{ email: 'dr@hopital.mssante.fr' }, { domains: ['sante'] }],
    [{ auth: { kind: 'password', username: ' dr ', passwordSecretRef: password } }, { user: 'dr' }],
  ];
  for (const [change, expected] of cases) {
    const mailbox = handedMailbox('cab', records({ ...base, ...change }), secrets);
    for (const [key, value] of Object.entries(expected))
      assert.deepEqual(mailbox[key as keyof HandedMailbox], value, JSON.stringify(change));
  }
  const refused: [Record<string, unknown>, RegExp][] = [
    [
      { auth: { kind: 'oauth2', tokenSecretRef: 'r' } },
      /connexion OAuth : aucun mot de passe à transmettre/,
    ],
    [{ auth: { kind: 'pro-sante-connect', tokenSecretRef: 'r' } }, /connexion Pro Santé Connect/],
  ];
  for (const [change, message] of refused)
    assert.throws(() => handedMailbox('cab', records({ ...base, ...change }), secrets), message);
  assert.throws(() => handedMailbox('autre', records(base), secrets), {
    message: 'Compte "autre" non provisionnable : compte inconnu du registre.',
  });
});

test('the hand-over memory keeps hashes only, in a file only the user reads', () => {
  const dir = tempDir('pravelon-remis-');
  try {
    const memory = new HandoverMemory(dir.path);
    memory.remember('cab');
    memory.remember('cab');
    const file = join(dir.path, 'pravelon-remis.json');
    const list = JSON.parse(readFileSync(file, 'utf8')) as string[];
    assert.equal(list.length, 1);
    assert.match(list[0]!, /^[0-9a-f]{64}$/);
    assert.equal(statSync(file).mode & 0o777, 0o600);
    assert.equal(memory.has('cab'), true);
    memory.forget('cab');
    assert.equal(memory.has('cab'), false);
  } finally {
    dir.remove();
  }
});

async function listen(answers: { status: number; body: unknown }[]) {
  const seen: { auth: string | undefined; body: string }[] = [];
  const server: Server = createServer((req, res) => {
    let body = '';
    req.on('data', (c: Buffer) => (body += c.toString()));
    req.on('end', () => {
      seen.push({ auth: req.headers.authorization, body });
      const answer = answers[Math.min(seen.length - 1, answers.length - 1)]!;
      res.writeHead(answer.status, { 'content-type': 'application/json' });
      res.end(JSON.stringify(answer.body));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const port = (server.address() as AddressInfo).port;
  return {
    seen,
    pairing: { baseUrl: `http://127.0.0.1:${port}`, token: 'ab'.repeat(32) },
    port,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

const mailbox: HandedMailbox = {
  address: 'martin@cabinet.test',
  host: 'h',
  user: 'martin',
  pass: 'secret',
  label: 'Cabinet',
};

test('a stranger on the port receives nothing, not even the token', async () => {
  const stranger = await listen([{ status: 200, body: { ok: true } }]);
  try {
    assert.equal(peerOf(stranger.port, process.pid), 'ours');
    await assert.rejects(
      handOver({ pairing: stranger.pairing, mailbox, childPid: () => 999_999_999 }),
      (error: PravelonHandoverError) => error.code === 'PravelonPeerUnverified',
    );
    assert.equal(stranger.seen.length, 0);
  } finally {
    await stranger.close();
  }
});

test('503 five times, then accepted: the sixth attempt succeeds', async () => {
  const busy = { status: 503, body: { error: 'occupé' } };
  const agent = await listen([busy, busy, busy, busy, busy, { status: 200, body: { ok: true } }]);
  try {
    await handOver({ pairing: agent.pairing, mailbox, childPid: () => process.pid, retryMs: 10 });
    assert.equal(agent.seen.length, 6);
    assert.equal(agent.seen[0]!.auth, `Bearer ${'ab'.repeat(32)}`);
    assert.deepEqual(JSON.parse(agent.seen[5]!.body), mailbox);
  } finally {
    await agent.close();
  }
});

test('refusals of the hand-over', async () => {
  const agent = await listen([{ status: 400, body: { error: 'compte provisionné incomplet' } }]);
  try {
    await assert.rejects(
      handOver({ pairing: agent.pairing, mailbox, childPid: () => process.pid }),
      (error: PravelonHandoverError) =>
        error.code === 'PravelonRefused' &&
        error.status === 400 &&
        error.message === 'Agent Pravelon : compte provisionné incomplet.',
    );
  } finally {
    await agent.close();
  }
  await assert.rejects(handOver({ pairing: null, mailbox, childPid: () => undefined }), {
    message: 'Aucun agent Pravelon apparié sur ce poste : la boîte ne peut pas lui être remise.',
  });
  await assert.rejects(
    handOver({
      pairing: { baseUrl: 'http://localhost:7845', token: 't' },
      mailbox,
      childPid: () => undefined,
    }),
    (error: PravelonHandoverError) => error.code === 'PravelonNotLoopback',
  );
});
