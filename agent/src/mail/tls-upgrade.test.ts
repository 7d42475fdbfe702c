import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer, type AddressInfo, type Server, type Socket } from 'node:net';
import { startImapWithoutStartTls } from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import { enumerated, element, message, octets, TAG } from '../ldap/ber.ts';
import { testDirectory } from '../ldap/ldap-client.ts';
import { ManageSieveSession } from '../rules/managesieve-client.ts';
import { readImapAuthMechanisms, readSmtpAuthMechanisms } from './auth-probe.ts';
import { BulkReader } from './bulk-reader.ts';
import { openImapClient } from './imap-client.ts';
import { createPop3Client } from './pop3-client.ts';

// Someone on the path can append answers to the server's reply to STARTTLS
// (or STLS): they arrive in clear, before the handshake, and must never be
// read as the server's. Each client below talks to a scripted server that
// either stops after its reply (honest) or appends forged answers to it.

interface Script {
  /** What the server says on connecting. */
  greeting: Buffer | string;
  /** Its answer to one complete request, or null to wait for more. */
  answer(request: string): string | null;
  /** Whether the request is the one that asks for TLS. */
  isUpgrade(request: string): boolean;
  /** The reply to the upgrade request, and what a forger appends to it. */
  upgraded(request: string): { reply: Buffer | string; forged: Buffer | string };
}

interface Scripted {
  port: number;
  /** Whether a TLS ClientHello followed the reply to the upgrade request. */
  handshakeStarted: () => boolean;
}

const servers: Server[] = [];
after(() => servers.forEach((server) => server.close()));

function lineScript(
  greeting: string,
  answers: [RegExp, string][],
  upgrade: RegExp,
  reply: (line: string) => string,
  forged: string,
): Script {
  return {
    greeting,
    answer: (line) => answers.find(([pattern]) => pattern.test(line))?.[1] ?? '',
    isUpgrade: (line) => line.endsWith('\n') && upgrade.test(line),
    upgraded: (line) => ({ reply: reply(line), forged }),
  };
}

async function serve(script: Script, forge: boolean): Promise<Scripted> {
  let helloSeen = false;
  const server = createServer((socket: Socket) => {
    let upgraded = false;
    let pending = '';
    socket.on('error', () => undefined);
    socket.write(script.greeting);
    socket.on('data', (chunk: Buffer) => {
      if (upgraded) {
        if (chunk[0] === 0x16) helloSeen = true;
        socket.destroy();
        return;
      }
      pending += chunk.toString('latin1');
      let end: number;
      while ((end = pending.indexOf('\n')) >= 0 || script.isUpgrade(pending)) {
        const request = end >= 0 ? pending.slice(0, end + 1) : pending;
        pending = pending.slice(request.length);
        if (script.isUpgrade(request)) {
          const { reply, forged } = script.upgraded(request);
          // One write: the forged answers travel in the same segment as the reply.
          socket.write(forge ? Buffer.concat([Buffer.from(reply), Buffer.from(forged)]) : reply);
          upgraded = true;
          return;
        }
        const answer = script.answer(request);
        if (answer) socket.write(answer);
      }
    });
  });
  servers.push(server);
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { port: (server.address() as AddressInfo).port, handshakeStarted: () => helloSeen };
}

const secrets = new MemorySecretStore();
const passwordSecretRef = secrets.set('mot-de-passe');
const context = { secrets, anchors: { igcSante: [] } };
const starttls = { mode: 'starttls' };

const pop3 = lineScript(
  '+OK prêt\r\n',
  [[/^CAPA/i, '+OK\r\nSTLS\r\nUSER\r\n.\r\n']],
  /^STLS/i,
  () => '+OK chiffrement\r\n',
  '+OK\r\n+OK\r\n+OK\r\n+OK\r\n1 forge-1\r\n.\r\n+OK\r\nSubject: faux\r\n\r\nfaux\r\n.\r\n',
);

const imap = lineScript(
  '* OK prêt\r\n',
  [],
  /^\S+ STARTTLS\r?\n$/i,
  (line) => `${line.split(' ')[0]} OK chiffrement\r\n`,
  '* CAPABILITY IMAP4rev1 AUTH=PLAIN\r\ns2 OK fait\r\n',
);

const smtp = lineScript(
  '220 prêt\r\n',
  [[/^EHLO/i, '250-bonjour\r\n250 STARTTLS\r\n']],
  /^STARTTLS/i,
  () => '220 chiffrement\r\n',
  '250-bonjour\r\n250 AUTH PLAIN\r\n',
);

const sieve = lineScript(
  '"IMPLEMENTATION" "essai"\r\n"SASL" "PLAIN"\r\n"STARTTLS"\r\nOK\r\n',
  [],
  /^STARTTLS/i,
  () => 'OK\r\n',
  '"SIEVE" "fileinto"\r\n"SASL" "PLAIN"\r\nOK\r\n',
);

// LDAP: the first request is StartTLS (message 1); the forger adds a bind answer.
const ldap: Script = {
  greeting: '',
  answer: () => null,
  isUpgrade: (request) => request.length > 0,
  upgraded: () => ({
    reply: message(1, element(TAG.extendedResponse, enumerated(0), octets(''), octets(''))),
    forged: message(2, element(TAG.bindResponse, enumerated(0), octets(''), octets(''))),
  }),
};

const cases: {
  name: string;
  script: Script;
  /** Runs the client; resolves to what it made of the exchange. */
  run: (port: number) => Promise<unknown>;
  /** What an injected exchange must come to. */
  refused: (outcome: unknown) => void;
}[] = [
  {
    name: 'POP3 STLS',
    script: pop3,
    run: (port) =>
      createPop3Client({ ...context }).fetchNew(
        { host: '127.0.0.1', port, tls: starttls, auth: { username: 'u', passwordSecretRef } },
        { knownUids: new Set() },
      ),
    refused: (outcome) => {
      assert.equal((outcome as { ok: boolean }).ok, false);
      assert.equal((outcome as { reason: string }).reason, 'insecure');
      assert.match((outcome as { detail: string }).detail, /en clair/);
    },
  },
  {
    name: 'IMAP mechanism probe',
    script: imap,
    run: (port) => readImapAuthMechanisms({ host: '127.0.0.1', port }, starttls, context),
    refused: (outcome) => {
      assert.equal((outcome as { ok: boolean }).ok, false);
      assert.match((outcome as { detail: string }).detail, /en clair/);
    },
  },
  {
    name: 'SMTP mechanism probe',
    script: smtp,
    run: (port) => readSmtpAuthMechanisms({ host: '127.0.0.1', port }, starttls, context),
    refused: (outcome) => assert.equal(outcome, null),
  },
  {
    name: 'ManageSieve',
    script: sieve,
    run: (port) =>
      ManageSieveSession.open(
        { host: '127.0.0.1', tls: starttls, context, credentials: { user: 'u', pass: 'p' } },
        port,
      ).then(
        () => 'ouverte',
        (error: Error) => error,
      ),
    refused: (outcome) => {
      assert.equal((outcome as { reason: string }).reason, 'insecure');
      assert.match((outcome as Error).message, /en clair/);
    },
  },
  {
    name: 'LDAP StartTLS',
    script: ldap,
    run: (port) =>
      testDirectory(
        { id: 'annuaire', host: '127.0.0.1', port, baseDn: 'dc=essai', tls: starttls },
        { tls: context, password: () => '' },
      ),
    refused: (outcome) => assert.deepEqual(outcome, { ok: false, reason: 'insecure' }),
  },
  {
    name: 'bulk IMAP reader',
    script: imap,
    run: (port) =>
      BulkReader.open(
        { host: '127.0.0.1', port, secure: false, tls: {} },
        { user: 'u', pass: 'p' },
      ).then(
        () => 'ouverte',
        (error: Error) => error,
      ),
    refused: (outcome) => assert.match((outcome as Error).message, /en clair/),
  },
];

for (const { name, script, run, refused } of cases) {
  test(`${name}: answers appended to the TLS upgrade reply are refused, never read`, async () => {
    const honest = await serve(script, false);
    await run(honest.port);
    assert.equal(honest.handshakeStarted(), true, 'an honest reply leads to the handshake');

    const forged = await serve(script, true);
    const outcome = await run(forged.port);
    refused(outcome);
    assert.equal(forged.handshakeStarted(), false, 'no handshake after forged answers');
  });
}

test('an IMAP server stripped of STARTTLS receives no credential from our clients', async () => {
  const stripped = await startImapWithoutStartTls();
  try {
    // The account's connection, then the bulk reader's: each refuses to go on in clear.
    const opened = [
      () =>
        openImapClient(
          {
            accountId: 'cab',
            endpoints: { imapHost: '127.0.0.1', imapPort: stripped.port },
            tls: starttls,
            auth: { username: 'u', passwordSecretRef },
          },
          context,
        ),
      () =>
        BulkReader.open(
          { host: '127.0.0.1', port: stripped.port, secure: false, tls: {} },
          { user: 'u', pass: 'mot-de-passe' },
        ),
    ];
    for (const open of opened) await assert.rejects(open());
    assert.equal(stripped.carries('mot-de-passe'), false, stripped.received());
  } finally {
    await stripped.close();
  }
});
