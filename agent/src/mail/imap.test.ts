import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createServer, type Server } from 'node:tls';
import { makeTestCA, startDovecot, type RunningDovecot, type TestCA } from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import { decodePartialPart } from './imap-envelopes.ts';
import { imapConnector } from './connector.ts';
import { createConnectionTester } from './tester.ts';
import { startsWithTls, type TlsPolicy } from './tls-policy.ts';
import { flagsFromKeywords } from './keywords.ts';
import { LoginTurn } from './login-turn.ts';
import { accountOpenError, isTransient, sessionErrorKind } from '../sessions/errors.ts';

let ca: TestCA;
let good: RunningDovecot;
let wrongName: RunningDovecot;
let expired: RunningDovecot;
let plain: RunningDovecot;
const secrets = new MemorySecretStore();
const auth = { username: 'dr.martin', passwordSecretRef: secrets.set('secret-imap') };
const deps = () => ({ secrets, anchors: { igcSante: [ca.cert] } });
const trusted: TlsPolicy = { mode: 'implicit-tls', trustAnchors: 'igc-sante' };

before(async () => {
  ca = makeTestCA();
  const ok = ca.issue('imap', ['IP:127.0.0.1']);
  const other = ca.issue('autre', ['DNS:autre.example']);
  const old = ca.issue('ancien', ['IP:127.0.0.1'], { expired: true });
  [good, wrongName, expired, plain] = await Promise.all([
    startDovecot({ certFile: ok.certFile, keyFile: ok.keyFile, pop3: {} }),
    startDovecot({ certFile: other.certFile, keyFile: other.keyFile }),
    startDovecot({ certFile: old.certFile, keyFile: old.keyFile }),
    startDovecot({ certFile: ok.certFile, keyFile: ok.keyFile, tls: false }),
  ]);
});

after(async () => {
  await Promise.all([good, wrongName, expired, plain].map((s) => s?.stop()));
  ca?.remove();
});

/** Waits for `condition`, for as long as a much slower or busier machine may need. */
async function until(condition: () => boolean, ms = 120_000): Promise<void> {
  for (const end = Date.now() + ms; !condition() && Date.now() < end;)
    await new Promise((r) => setTimeout(r, 20));
}

const at = (server: RunningDovecot, port: 'imapPort' | 'imapsPort') => ({
  imapHost: '127.0.0.1',
  imapPort: server[port],
});

test('well-known ports decide TLS before the mode does', () => {
  const cases: [number, string, boolean][] = [
    [993, 'starttls', true],
    [465, 'starttls', true],
    [587, 'implicit-tls', false],
    [143, 'implicit-tls', false],
    [2525, 'implicit-tls', true],
    [2525, 'starttls', false],
  ];
  for (const [port, mode, expected] of cases)
    assert.equal(startsWithTls(port, mode), expected, `${port} ${mode}`);
});

test('the account test reports each failure with its kind', async (t) => {
  const tester = createConnectionTester(deps());
  const cases: [string, Promise<unknown>, unknown][] = [
    ['implicit TLS', tester.testImap(at(good, 'imapsPort'), trusted, auth), { ok: true }],
    [
      'STARTTLS',
      tester.testImap(at(good, 'imapPort'), { ...trusted, mode: 'starttls' }, auth),
      { ok: true },
    ],
    [
      'wrong password',
      tester.testImap(at(good, 'imapsPort'), trusted, {
        ...auth,
        passwordSecretRef: secrets.set('faux'),
      }),
      'auth-failed',
    ],
    [
      'unknown CA',
      tester.testImap(at(good, 'imapsPort'), { mode: 'implicit-tls' }, auth),
      'tls-certificate-untrusted',
    ],
    [
      'wrong name',
      tester.testImap(at(wrongName, 'imapsPort'), trusted, auth),
      'tls-certificate-untrusted',
    ],
    [
      'expired',
      tester.testImap(at(expired, 'imapsPort'), trusted, auth),
      'tls-certificate-untrusted',
    ],
    [
      'verification off',
      tester.testImap(at(wrongName, 'imapsPort'), { ...trusted, rejectUnauthorized: false }, auth),
      { ok: true },
    ],
    [
      'nobody listening',
      tester.testImap({ imapHost: '127.0.0.1', imapPort: 1 }, trusted, auth),
      'host-unreachable',
    ],
    [
      'server without TLS',
      tester.testImap(at(plain, 'imapPort'), { ...trusted, mode: 'starttls' }, auth),
      'unknown',
    ],
  ];
  for (const [name, outcome, expected] of cases) {
    await t.test(name, async () => {
      const result = (await outcome) as { ok: boolean; errorKind?: string };
      if (typeof expected === 'string') {
        assert.equal(result.ok, false);
        assert.equal(result.errorKind, expected, JSON.stringify(result));
      } else {
        assert.deepEqual(result, expected);
      }
    });
  }
});

test('authentication mechanisms are read before login, over both TLS forms', async () => {
  const tester = createConnectionTester(deps());
  assert.deepEqual(await tester.readImapAuthMechanisms(at(good, 'imapsPort'), trusted), {
    ok: true,
    mechanisms: ['PLAIN', 'LOGIN'],
  });
  assert.deepEqual(
    await tester.readImapAuthMechanisms(at(good, 'imapPort'), { ...trusted, mode: 'starttls' }),
    {
      ok: true,
      mechanisms: ['PLAIN', 'LOGIN'],
    },
  );
  const refused = await tester.readImapAuthMechanisms(at(plain, 'imapPort'), {
    ...trusted,
    mode: 'starttls',
  });
  assert.deepEqual(refused, { ok: false, errorKind: 'unknown', detail: 'IMAP : STARTTLS refusé.' });
  const noTls = await tester.readImapAuthMechanisms(at(good, 'imapPort'), {
    ...trusted,
    mode: 'none',
  });
  assert.equal(noTls.ok, false);
  const expiredAnswer = await tester.readImapAuthMechanisms(at(expired, 'imapsPort'), trusted);
  assert.deepEqual(expiredAnswer.ok ? null : expiredAnswer.errorKind, 'tls-certificate-untrusted');
});

const SOURCE = Buffer.concat([
  Buffer.from(
    [
      'From: =?utf-8?q?Dr_=C3=89mile_Martin?= <dr.martin@cabinet.fr>',
      'To: secretariat@hopital.fr',
      'Cc: labo@hopital.fr',
      'Subject: =?utf-8?q?R=C3=A9sultats?=',
      'Date: Mon, 2 Mar 2026 09:00:00 +0100',
      'Message-ID: <m1@cabinet.fr>',
      'References: <a@x.fr> <b@x.fr>',
      'X-Priority: 1',
      'List-Id: <liste.x.fr>',
      'X-Message-Flag: Follow up',
      'MIME-Version: 1.0',
      'Content-Type: multipart/mixed; boundary="sep"',
      '',
      '--sep',
      'Content-Type: text/plain; charset=iso-8859-1',
      'Content-Transfer-Encoding: 8bit',
      '',
      '',
    ].join('\r\n'),
  ),
  Buffer.from('Compte rendu prêt, été 2026.\r\n', 'latin1'),
  Buffer.from(
    [
      '--sep',
      'Content-Type: application/pdf; name="cr.pdf"',
      'Content-Disposition: attachment; filename="cr.pdf"',
      'Content-Transfer-Encoding: base64',
      '',
      'JVBERi0xLjQ=',
      '--sep--',
      '',
    ].join('\r\n'),
  ),
]);

test('the mail session connection: folders, snapshot, envelopes with previews, bytes, flags, moves, watches', async () => {
  const connection = await imapConnector(deps()).connectMailbox({
    accountId: 'a1',
    endpoints: { ...at(good, 'imapsPort'), smtpHost: '127.0.0.1', smtpPort: 1 },
    tls: trusted,
    auth,
  });
  try {
    assert.equal(connection.capabilities.idle, true);
    const folders = await connection.listMailboxes();
    assert.deepEqual(folders.map((f) => f.path).sort(), ['INBOX', 'Sent', 'Trash']);
    assert.equal(folders.find((f) => f.path === 'Sent')?.specialUse, '\\Sent');

    let changes = 0;
    const stop = connection.idle('INBOX', () => changes++);
    for (let i = 0; i < 200 && !connection.isWatching('INBOX'); i++)
      await new Promise((r) => setTimeout(r, 50));
    assert.ok(connection.isWatching('INBOX'), 'the watch is listening');
    // Starting to listen reports once, for what came before the folder was opened.
    assert.equal(changes, 1);
    const uid = await connection.appendMessage('INBOX', SOURCE, {
      seen: true,
      tags: ['$Label1', 'bad key'],
    });
    assert.equal(uid, 1);
    for (let i = 0; i < 200 && changes === 1; i++) await new Promise((r) => setTimeout(r, 50));
    assert.ok(changes > 1, 'the watch saw the new message');
    stop();

    const snapshot = await connection.fetchUidSnapshot('INBOX');
    assert.deepEqual(snapshot.uids, [1]);
    assert.deepEqual(snapshot.flags[1]?.sort(), ['$label1', '\\Seen']);
    const [envelope] = await connection.fetchEnvelopes('INBOX', [1, 99]);
    assert.ok(envelope);
    assert.equal(envelope.subject, 'Résultats');
    assert.equal(envelope.from, 'Dr Émile Martin <dr.martin@cabinet.fr>');
    assert.deepEqual(envelope.cc, ['labo@hopital.fr']);
    assert.deepEqual(envelope.references, ['<a@x.fr>', '<b@x.fr>']);
    assert.equal(envelope.date, '2026-03-02T08:00:00.000Z');
    assert.equal(envelope.priority, 'high');
    assert.deepEqual(envelope.headerSignals, ['list']);
    assert.deepEqual(envelope.flagRequest, { action: 'followUp', replyBy: null });
    assert.deepEqual(envelope.attachments, [
      { id: '2', filename: 'cr.pdf', mimeType: 'application/pdf', size: 12 },
    ]);
    assert.equal(envelope.preview, 'Compte rendu prêt, été 2026.');

    const body = await connection.fetchBody('INBOX', 1);
    assert.ok(body.equals(SOURCE), 'the source comes back byte for byte');
    await assert.rejects(connection.fetchBody('INBOX', 99), { code: 'UidNotFound' });

    await connection.setFlags('INBOX', [1], {
      seen: false,
      flagged: true,
      tags: { $label1: false, projet: true },
    });
    const after = await connection.fetchUidSnapshot('INBOX');
    const flags = flagsFromKeywords(after.flags[1] ?? []);
    assert.deepEqual([flags.seen, flags.flagged], [false, true]);
    assert.ok(after.flags[1]?.includes('projet'));
    await assert.rejects(connection.setFlags('INBOX', [1], { flagDue: '2026-01-01' }), {
      message: 'Échéance du suivi : un serveur IMAP ne porte pas de date sur un drapeau.',
    });

    // With CONDSTORE only the flags changed since the known state come back.
    await connection.appendMessage('INBOX', SOURCE, {});
    const known = await connection.fetchUidSnapshot('INBOX');
    assert.ok(known.highestModseq, 'the server gives a HIGHESTMODSEQ');
    await connection.setFlags('INBOX', [2], { seen: true });
    const changed = await connection.fetchUidSnapshot('INBOX', known);
    assert.deepEqual(changed.uids, [1, 2]);
    assert.deepEqual(Object.keys(changed.flags), ['2']);
    await connection.deleteMessages('INBOX', [2]);

    await connection.moveMessages('INBOX', [1], 'Trash');
    assert.deepEqual((await connection.fetchUidSnapshot('INBOX')).uids, []);
    assert.deepEqual((await connection.fetchUidSnapshot('Trash')).uids.length, 1);
    assert.equal(await connection.getQuota(), null);
    assert.equal(await connection.getMyRights('INBOX'), null);
  } finally {
    await connection.close();
  }
});

test('cut parts are decoded as far as they can be read', () => {
  assert.equal(decodePartialPart(Buffer.from('w6l0w6kgcHLDqnQ'), 'base64', 'utf-8'), 'été pr');
  assert.equal(
    decodePartialPart(Buffer.from('caf=C3=A9 =C3'), 'quoted-printable', 'utf-8'),
    'café ',
  );
  assert.equal(decodePartialPart(Buffer.from([0x61, 0xc3]), '8bit', 'utf-8'), 'a');
  assert.equal(decodePartialPart(Buffer.from([0x80]), '8bit', 'windows-1252'), '€');
});

test('a token login Dovecot does not offer is reported as such', async () => {
  const tester = createConnectionTester({ ...deps(), tokens: async () => 'jeton-acces' });
  const result = await tester.testImap(at(good, 'imapsPort'), trusted, {
    username: 'dr.martin',
    tokenSecretRef: 'jeton-1',
  });
  assert.deepEqual(result.ok ? null : result.errorKind, 'token-not-offered');
});

test('the agent answers testConnection and readImapAuthMechanisms over its protocol', async () => {
  const { PassThrough } = await import('node:stream');
  const { writeFileSync } = await import('node:fs');
  const { join } = await import('node:path');
  const { tmpdir } = await import('node:os');
  const { createAgentRpcServer } = await import('../catalogue/server.ts');
  const pem = join(tmpdir(), `voldrane-anchors-${process.pid}.pem`);
  writeFileSync(pem, ca.cert);
  process.env.VOLDRANE_IGC_SANTE_PEM = pem;
  const input = new PassThrough();
  const output = new PassThrough();
  const agent = await createAgentRpcServer(input, output, { log: () => {} });
  delete process.env.VOLDRANE_IGC_SANTE_PEM;
  const replies = new Map<number, Record<string, unknown>>();
  output.on('data', (d: Buffer) =>
    d
      .toString()
      .trim()
      .split('\n')
      .forEach((l) => {
        const m = JSON.parse(l);
        replies.set(m.id, m);
      }),
  );
  const call = async (id: number, method: string, params: unknown) => {
    input.write(`${JSON.stringify({ id, method, params })}\n`);
    for (let i = 0; i < 200 && !replies.has(id); i++) await new Promise((r) => setTimeout(r, 25));
    return replies.get(id);
  };
  try {
    const ref = ((await call(1, 'setSecret', { value: 'secret-imap' }))?.result as { ref: string })
      .ref;
    const endpoints = {
      imapHost: '127.0.0.1',
      imapPort: good.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: 1,
    };
    const tested = await call(2, 'testConnection', {
      username: 'dr.martin',
      passwordSecretRef: ref,
      endpoints,
      tls: trusted,
    });
    assert.deepEqual((tested?.result as { imap: unknown }).imap, { ok: true });
    assert.equal(
      (tested?.result as { smtp: { errorKind: string } }).smtp.errorKind,
      'host-unreachable',
    );
    // A POP3 account's form tests its POP3 server, named in the IMAP fields.
    const pop3 = await call(3, 'testConnection', {
      protocol: 'pop3',
      username: 'dr.martin',
      passwordSecretRef: ref,
      endpoints: { ...endpoints, imapPort: good.pop3sPort },
      tls: trusted,
    });
    assert.deepEqual((pop3?.result as { imap: unknown }).imap, { ok: true });
    const mechanisms = await call(4, 'readImapAuthMechanisms', { endpoints, tls: trusted });
    assert.deepEqual(mechanisms?.result, { ok: true, mechanisms: ['PLAIN', 'LOGIN'] });
  } finally {
    await agent.close();
    (await import('node:fs')).rmSync(pem, { force: true });
  }
});

test('a dropped main connection closes the watches and tells the session', async () => {
  const { execFileSync } = await import('node:child_process');
  const { join } = await import('node:path');
  const connection = await imapConnector(deps()).connectMailbox({
    accountId: 'a2',
    endpoints: { ...at(good, 'imapsPort'), smtpHost: '127.0.0.1', smtpPort: 1 },
    tls: trusted,
    auth,
  });
  let closed = 0;
  connection.onClose(() => closed++);
  connection.idle('INBOX', () => {});
  for (let i = 0; i < 200 && !connection.isWatching('INBOX'); i++)
    await new Promise((r) => setTimeout(r, 50));
  execFileSync('doveadm', ['-c', join(good.server.dir, 'dovecot.conf'), 'kick', 'dr.martin']);
  for (let i = 0; i < 200 && closed === 0; i++) await new Promise((r) => setTimeout(r, 50));
  assert.equal(closed, 1);
  assert.equal(connection.isWatching('INBOX'), false);
  await connection.close();
});

test('the newest messages read as the connection opens answer once, as the folder stood then', async () => {
  const config = {
    accountId: 'a3',
    endpoints: { ...at(good, 'imapsPort'), smtpHost: '127.0.0.1', smtpPort: 1 },
    tls: trusted,
    auth,
  };
  const message = (n: number) =>
    Buffer.from(`From: a@b.fr\r\nSubject: n${n}\r\nMessage-ID: <n${n}@b.fr>\r\n\r\nTexte ${n}\r\n`);
  const other = await imapConnector(deps()).connectMailbox(config);
  try {
    for (const n of [1, 2, 3]) await other.appendMessage('Sent', message(n));
    const connection = await imapConnector(deps()).connectMailbox(config, {
      newest: { path: 'Sent', count: 2 },
    });
    try {
      await until(() => connection.bulkReadCount > 0);
      assert.equal(connection.bulkReadCount, 1, 'read as the connection opened');
      await other.appendMessage('Sent', message(4));
      const subjects = async () =>
        (await connection.fetchNewestEnvelopes('Sent', 2)).envelopes.map((e) => e.subject);
      assert.deepEqual(await subjects(), ['n2', 'n3']);
      assert.deepEqual(await subjects(), ['n3', 'n4']);
      assert.equal(connection.bulkReadCount, 2);
    } finally {
      await connection.close();
    }
  } finally {
    await other.deleteMessages('Sent', (await other.fetchUidSnapshot('Sent')).uids);
    await other.close();
  }
});

test('refused credentials are tried once, though the first rows were asked as the connection opens', async () => {
  const log = join(good.server.dir, 'dovecot.log');
  const from = readFileSync(log, 'utf8').length;
  const count = (pattern: RegExp) =>
    readFileSync(log, 'utf8').slice(from).match(pattern)?.length ?? 0;
  const refused = /\(auth failed/g;
  const leftUntried = /Aborted login by logging out \(no auth attempts/g;
  const wrong = { username: 'dr.martin', passwordSecretRef: secrets.set('pas-le-bon') };
  await assert.rejects(
    imapConnector(deps()).connectMailbox(
      {
        accountId: 'a4',
        endpoints: { ...at(good, 'imapsPort'), smtpHost: '127.0.0.1', smtpPort: 1 },
        tls: trusted,
        auth: wrong,
      },
      { newest: { path: 'INBOX', count: 50 } },
    ),
  );
  // Both connections' ends are logged: the second, opened beside the first, leaves untried.
  await until(() => count(refused) + count(leftUntried) >= 2);
  assert.deepEqual([count(refused), count(leftUntried)], [1, 1]);
});

test('the logins of connections opened together: the first ready tries, the other after its answer', async (t) => {
  const refusal = Object.assign(new Error('Command failed'), { refused: true });
  const refused = (e: unknown) => (e as { refused?: unknown }).refused === true;
  type Outcome = 'ok' | 'refused' | 'other' | 'failed before its login';
  // Who logs in first, how that went; whether the other then tries, and how it ends.
  const cases: ['main' | 'bulk', Outcome, boolean, string][] = [
    ['bulk', 'ok', true, 'ok'],
    ['bulk', 'refused', false, 'the same refusal'],
    ['bulk', 'other', true, 'ok'],
    ['main', 'ok', true, 'ok'],
    ['main', 'refused', false, 'failed'],
    ['main', 'other', false, 'failed'],
    ['main', 'failed before its login', false, 'failed'],
  ];
  for (const [first, outcome, othersTries, ends] of cases) {
    await t.test(`${first} first, ${outcome}`, async () => {
      const turn = new LoginTurn();
      let answer!: () => void;
      const answered = new Promise<void>((resolve) => (answer = resolve));
      const firstLogin = async () => {
        await answered;
        if (outcome === 'refused') throw refusal;
        if (outcome === 'other') throw new Error('autre');
      };
      let tried = false;
      const secondLogin = async () => {
        tried = true;
      };
      let second: Promise<unknown>;
      if (outcome === 'failed before its login') {
        turn.mainFailed();
        answer();
        second = turn.bulk(secondLogin, refused);
      } else {
        const attempt = first === 'main' ? turn.main(firstLogin) : turn.bulk(firstLogin, refused);
        attempt.catch(() => undefined);
        second = first === 'main' ? turn.bulk(secondLogin, refused) : turn.main(secondLogin);
        await new Promise((r) => setImmediate(r));
        assert.equal(tried, false, 'the other waits for the answer');
        answer();
      }
      const end = await second.then(
        () => 'ok',
        (e: unknown) => (e === refusal ? 'the same refusal' : 'failed'),
      );
      assert.deepEqual([tried, end], [othersTries, ends]);
    });
  }
});

test('a refused login fails the opening as the library reports it, whichever connection met it', async () => {
  const wrong = { username: 'dr.martin', passwordSecretRef: secrets.set('pas-le-bon') };
  const refusal = async (port: 'imapPort' | 'imapsPort', newest: boolean) => {
    const error: unknown = await imapConnector(deps())
      .connectMailbox(
        {
          accountId: 'a5',
          endpoints: { ...at(good, port), smtpHost: '127.0.0.1', smtpPort: 1 },
          tls: { ...trusted, mode: port === 'imapPort' ? 'starttls' : 'implicit-tls' },
          auth: wrong,
        },
        newest ? { newest: { path: 'INBOX', count: 50 } } : {},
      )
      .then(
        () => assert.fail('opened with a wrong password'),
        (e: unknown) => e,
      );
    const e = error as Record<string, unknown>;
    return {
      kind: sessionErrorKind(error),
      transient: isTransient(error),
      page: (accountOpenError('a5', error) as { errorKind?: unknown }).errorKind,
      name: e.name,
      members: [e.authenticationFailed, e.responseStatus, e.serverResponseCode, e.responseText],
    };
  };
  // The library's own refusal, then the bulk reader's (first rows asked) over both TLS
  // forms; side by side, for the server delays each refusal.
  const cases: ['imapPort' | 'imapsPort', boolean][] = [
    ['imapsPort', false],
    ['imapsPort', true],
    ['imapPort', true],
  ];
  const outcomes = await Promise.all(cases.map(([port, newest]) => refusal(port, newest)));
  for (const [i, outcome] of outcomes.entries())
    assert.deepEqual(
      outcome,
      {
        kind: 'auth-failed',
        transient: false,
        page: 'auth-failed',
        name: 'Error',
        members: [true, 'NO', 'AUTHENTICATIONFAILED', 'Authentication failed.'],
      },
      cases[i]!.join(', '),
    );
});

/**
 * An IMAP server over TLS that offers token logins only and refuses every
 * token the way large providers do (a continuation with the reason, then NO
 * once it is answered); keeps the command lines it was sent.
 */
async function startTokenRefusingServer(): Promise<{
  port: number;
  lines: string[];
  open: () => number;
  close: () => Promise<void>;
}> {
  const issued = ca.issue('jetons', ['IP:127.0.0.1']);
  const caps = 'IMAP4rev1 SASL-IR AUTH=XOAUTH2';
  const lines: string[] = [];
  let open = 0;
  const server: Server = createServer(
    { cert: readFileSync(issued.certFile), key: readFileSync(issued.keyFile) },
    (socket) => {
      open++;
      socket.on('close', () => open--);
      socket.on('error', () => undefined);
      socket.write(`* OK [CAPABILITY ${caps}] prêt\r\n`);
      let pending = '';
      let refusing: string | null = null;
      socket.on('data', (chunk: Buffer) => {
        pending += chunk.toString('latin1');
        for (let end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
          const line = pending.slice(0, end).replace(/\r$/, '');
          pending = pending.slice(end + 1);
          if (refusing) {
            socket.write(`${refusing} NO [AUTHENTICATIONFAILED] Invalid credentials (Failure)\r\n`);
            refusing = null;
            continue;
          }
          lines.push(line);
          const [tag, command = ''] = line.split(' ');
          if (/^AUTHENTICATE$/i.test(command)) {
            refusing = tag!;
            socket.write(`+ ${Buffer.from('{"status":"401"}').toString('base64')}\r\n`);
          } else if (/^LOGOUT$/i.test(command)) {
            socket.end(`* BYE au revoir\r\n${tag} OK fait\r\n`);
          } else if (/^CAPABILITY$/i.test(command)) {
            socket.write(`* CAPABILITY ${caps}\r\n${tag} OK fait\r\n`);
          } else socket.write(`${tag} OK fait\r\n`);
        }
      });
    },
  );
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: (server.address() as { port: number }).port,
    lines,
    open: () => open,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

test('a refused token is tried once, though the first rows were asked as the connection opens', async () => {
  const server = await startTokenRefusingServer();
  try {
    const error: unknown = await imapConnector({ ...deps(), tokens: async () => 'jeton-perime' })
      .connectMailbox(
        {
          accountId: 'a6',
          endpoints: {
            imapHost: '127.0.0.1',
            imapPort: server.port,
            smtpHost: '127.0.0.1',
            smtpPort: 1,
          },
          tls: trusted,
          auth: { username: 'dr.martin', tokenSecretRef: 'jeton-1' },
        },
        { newest: { path: 'INBOX', count: 50 } },
      )
      .then(
        () => assert.fail('opened with a refused token'),
        (e: unknown) => e,
      );
    assert.equal(sessionErrorKind(error), 'auth-failed');
    assert.equal(isTransient(error), false);
    // Both connections leave, the one that did not try as politely as the other.
    await until(() => server.lines.filter((l) => / LOGOUT$/i.test(l)).length >= 2);
    await until(() => server.open() === 0);
    assert.deepEqual(
      [
        server.lines.filter((l) => / AUTHENTICATE /i.test(l)).length,
        server.lines.filter((l) => / LOGOUT$/i.test(l)).length,
      ],
      [1, 2],
    );
  } finally {
    await server.close();
  }
});
