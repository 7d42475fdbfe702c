// What Dovecot will not script, from a scriptable IMAP server: provider limits
// on the login itself, a message whose source the server leaves out, and a
// server stripped of STARTTLS by someone on the path.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import hoodiecrow from 'hoodiecrow-imap';
import { Messages } from '@voldrane/pravelon-store';
import { makeTestCA, startImapWithoutStartTls } from '@voldrane/testkit';
import { StartTlsRefusedError } from './imap-account.ts';
import { syncFolder, testImapConnection } from './sync-folder.ts';
import { mailSource, openInboxStore, trustAuthority } from './test-mailbox.ts';

const ca = makeTestCA();
trustAuthority(ca.cert);
const certificate = ca.issue('imap', ['IP:127.0.0.1']);
after(() => ca.remove());

/** Ten messages with UIDs 1 to 10 in order, their Message-IDs starting with `prefix`. */
function tenMessages(prefix: string): string[] {
  return Array.from({ length: 10 }, (_, i) =>
    mailSource({
      from: `l${i}@bio.test`,
      subject: `R${i + 1}`,
      date: new Date(),
      messageId: `${prefix}${i + 1}@bio.test`,
      body: `n° ${i + 1}`,
    }),
  );
}

async function scripted(messages: string[], loginRefusal?: string) {
  const server = hoodiecrow({
    plugins: [],
    secureConnection: true,
    credentials: { key: certificate.key, cert: certificate.cert },
    users: { 'dr.martin': { password: 'mdp' } },
    storage: { INBOX: { messages: messages.map((raw) => ({ raw, internaldate: new Date() })) } },
  });
  if (loginRefusal)
    server.setCommandHandler('LOGIN', (connection, parsed, data, callback) => {
      connection.send(
        { tag: parsed.tag, command: 'NO', attributes: [{ type: 'TEXT', value: loginRefusal }] },
        'LOGIN FAILED',
        parsed,
        data,
      );
      callback();
    });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const port = server.server.address().port;
  return {
    server,
    account: { host: '127.0.0.1', port, secure: true, user: 'dr.martin', pass: 'mdp' },
    close: () => new Promise<void>((r) => server.close(() => r())),
  };
}

test('a provider limit refused at login carries its server code, not a failed password', async () => {
  const cases: [string, string][] = [
    ['[UNAVAILABLE] Account is temporarily unavailable.', 'UNAVAILABLE'],
    ['[OVERQUOTA] Quota exceeded', 'OVERQUOTA'],
  ];
  for (const [text, code] of cases) {
    const s = await scripted([], text);
    try {
      await assert.rejects(
        testImapConnection(s.account),
        (error: { serverResponseCode?: string; responseText?: string }) => {
          assert.equal(error.serverResponseCode, code);
          assert.ok(error.responseText?.length);
          return true;
        },
      );
    } finally {
      await s.close();
    }
  }
});

test('a source missing for one UID among ten holds the cursor just before it', async () => {
  const messages = tenMessages('h');
  const s = await scripted(messages);
  const original = s.server.getCommandHandler('UID FETCH');
  s.server.setCommandHandler('UID FETCH', (connection, parsed, data, callback) => {
    const send = connection.send;
    connection.send = (response: unknown, ...rest: unknown[]) => {
      const r = response as { tag?: string; attributes?: [number, unknown, unknown[]] };
      const items = r.tag === '*' && Array.isArray(r.attributes?.[2]) ? r.attributes[2] : undefined;
      // The server answers for UID 5 with its UID and flags, and without its source.
      if (items && items[1] === 5)
        return send.call(
          connection,
          { ...r, attributes: [r.attributes![0], r.attributes![1], items.slice(0, 4)] },
          ...rest,
        );
      return send.call(connection, response, ...rest);
    };
    original(connection, parsed, data, () => {
      connection.send = send;
      callback();
    });
  });
  const { store, folder, close } = openInboxStore();
  try {
    const report = await syncFolder(s.account, store, {
      folder,
      since: new Date(Date.now() - 86_400_000),
      limit: 50,
    });
    assert.deepEqual([report.fetched, report.stored, report.highestUid], [9, 9, 4]);
    assert.equal(new Messages(store).listFullMessages(folder.id).length, 9);
  } finally {
    close();
    await s.close();
  }
});

test('the window is asked as a compact set of UIDs from a server that answers so, and read up to the cap', async () => {
  // The set each server gives: what it holds, or a hostile "every UID there is".
  const cases: [string, number, number[]][] = [
    ['1:10', 50, [10, 10, 10]],
    ['1:4294967295', 20, [10, 10, 10]],
  ];
  for (const [answer, limit, expected] of cases) {
    const messages = tenMessages('c');
    const s = await scripted(messages);
    s.server.registerCapability('ESEARCH');
    const searches: string[] = [];
    s.server.setCommandHandler('UID SEARCH', (connection, parsed, data, callback) => {
      searches.push(String(data));
      connection.send(
        {
          tag: '*',
          command: 'ESEARCH',
          attributes: [
            [
              { type: 'ATOM', value: 'TAG' },
              { type: 'STRING', value: parsed.tag },
            ],
            { type: 'ATOM', value: 'UID' },
            { type: 'ATOM', value: 'ALL' },
            { type: 'ATOM', value: answer },
          ],
        },
        'UID SEARCH',
        parsed,
        data,
      );
      connection.send(
        { tag: parsed.tag, command: 'OK', attributes: [{ type: 'TEXT', value: 'done' }] },
        'UID SEARCH',
        parsed,
        data,
      );
      callback();
    });
    const { store, folder, close } = openInboxStore();
    try {
      const report = await syncFolder(s.account, store, {
        folder,
        since: new Date(Date.now() - 86_400_000),
        limit,
      });
      assert.equal(searches.length, 1, answer);
      assert.match(searches[0]!, /UID SEARCH RETURN \(ALL\)/i, answer);
      assert.deepEqual([report.fetched, report.stored, report.highestUid], expected, answer);
      assert.equal(new Messages(store).listFullMessages(folder.id).length, 10, answer);
    } finally {
      close();
      await s.close();
    }
  }
});

test('a server without STARTTLS, or whose certificate is not trusted, receives no credential', async () => {
  const stripped = await startImapWithoutStartTls();
  const untrusted = makeTestCA('Autorité inconnue');
  const forged = untrusted.issue('imap', ['IP:127.0.0.1']);
  // A scripted server under a certificate nobody trusts.
  const impostor = hoodiecrow({
    plugins: [],
    secureConnection: true,
    credentials: { key: forged.key, cert: forged.cert },
    users: { 'dr.martin': { password: 'mdp' } },
  });
  await new Promise<void>((r) => impostor.listen(0, '127.0.0.1', r));
  const logins: string[] = [];
  impostor.setCommandHandler('LOGIN', (connection, parsed, data, callback) => {
    logins.push(String(data));
    connection.send({ tag: parsed.tag, command: 'OK' }, 'LOGIN', parsed, data);
    callback();
  });
  try {
    const password = 'mot-de-passe-en-danger';
    const accounts = [
      { host: '127.0.0.1', port: stripped.port, secure: false, user: 'dr', pass: password },
      { host: '127.0.0.1', port: stripped.port, secure: false, user: 'dr', accessToken: password },
    ];
    for (const account of accounts)
      await assert.rejects(testImapConnection(account), (error: unknown) => {
        assert.ok(error instanceof StartTlsRefusedError, String(error));
        assert.equal(error.code, 'STARTTLS_ABSENT');
        return true;
      });
    assert.equal(stripped.carries(password), false, stripped.received());
    assert.doesNotMatch(stripped.received(), /\b(?:LOGIN|AUTHENTICATE)\b/i);

    const port = impostor.server.address().port;
    await assert.rejects(
      testImapConnection({ host: '127.0.0.1', port, user: 'dr.martin', pass: password }),
      { code: 'UNABLE_TO_VERIFY_LEAF_SIGNATURE' },
    );
    assert.deepEqual(logins, []);
  } finally {
    await stripped.close();
    await new Promise<void>((r) => impostor.close(() => r()));
    untrusted.remove();
  }
});
