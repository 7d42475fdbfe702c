import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startEwsServer, type RunningEwsServer } from '../../../../tools/testkit/ews-server.ts';
import { startKeyedAgent, type KeyedAgent } from '../../testing.ts';

// MS-NLMP's example password and its published NT hash.
const user = {
  login: 'CORP\\User',
  password: 'Password',
  ntHash: 'a4f49c406510bdcab6824ee7c30fd852',
};

let server: RunningEwsServer;
let agent: KeyedAgent;
before(async () => {
  server = await startEwsServer({ user, archive: true });
  // An 8-bit body: the bytes must reach the reader as they were.
  server.addItem(
    'f-inbox',
    'From: Dr Lemoine <lemoine@example.org>\r\nSubject: Bilan\r\nMessage-ID: <b1@example.org>\r\nContent-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: 8bit\r\n\r\nR\xe9sultats normaux.\r\n',
  );
  server.addItem(
    'f-inbox',
    'From: a@example.org\r\nSubject: Second\r\nMessage-ID: <b2@example.org>\r\n\r\nx\r\n',
  );
  agent = startKeyedAgent(server.ca);
});
after(async () => {
  agent?.agent.kill();
  agent?.data.remove();
  await server?.close();
});

async function until<T>(read: () => Promise<T | undefined>, what: string): Promise<T> {
  for (let i = 0; i < 100; i++) {
    const value = await read();
    if (value !== undefined) return value;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`jamais : ${what} (${server.operations.slice(-8).join(' ')})`);
}

test('an "ews" account opens over NTLM with channel binding, synchronises, reads, flags, archives and sends', async () => {
  const { call } = agent;
  const { ref } = await call('setSecret', { value: user.password });
  const { ref: wrong } = await call('setSecret', { value: 'faux' });
  const form = { ewsUrl: server.url, username: user.login };
  assert.deepEqual(await call('testEwsConnection', { ...form, passwordSecretRef: ref }), {
    ok: true,
  });
  const beforeWrongPassword = server.ntlm.length;
  assert.deepEqual(await call('testEwsConnection', { ...form, passwordSecretRef: wrong }), {
    ok: false,
    errorKind: 'auth-failed',
  });
  // The folder listing asks six folders at once; the refusals of the others come in after.
  await until(
    async () => (server.ntlm.length >= beforeWrongPassword + 6 ? true : undefined),
    'six refusals',
  );
  const afterWrongPassword = server.ntlm.length;
  assert.ok(
    server.ntlm.every((c, i) => c.ntProofOk === i < beforeWrongPassword),
    'the wrong password, and only it, fails the NT proof',
  );
  assert.deepEqual(
    await call('testEwsConnection', {
      ...form,
      ewsUrl: server.url.replace('https', 'http'),
      passwordSecretRef: ref,
    }),
    { ok: false, errorKind: 'unknown' },
  );

  await call('addAccount', {
    accountId: 'exch',
    protocol: 'ews',
    fromAddress: 'user@example.org',
    ewsUrl: server.url,
    username: user.login,
    passwordSecretRef: ref,
    endpoints: { imapHost: '127.0.0.1', imapPort: 993, smtpHost: '127.0.0.1', smtpPort: 465 },
  });
  await until(async () => {
    const status = (await call('firstSyncStatuses'))?.exch;
    return status?.state === 'done' ? status : undefined;
  }, 'la première synchronisation');
  const folders = (await call('listFolders', { accountId: 'exch' })) as { path: string }[];
  const paths = folders.map((f) => f.path);
  for (const path of ['INBOX', 'Brouillons', 'Éléments envoyés', '#Archive/Inbox'])
    assert.ok(paths.includes(path), path);

  const listed = (await call('listMessages', { accountId: 'exch', folder: 'INBOX' })) as {
    id: string;
    subject: string;
  }[];
  assert.deepEqual(listed.map((m) => m.subject).sort(), ['Bilan', 'Second']);
  const bilan = listed.find((m) => m.subject === 'Bilan')!;
  const raw = (await call('getRawMessage', { accountId: 'exch', messageId: bilan.id })) as {
    dataBase64: string;
  };
  const bytes = Buffer.from(raw.dataBase64, 'base64');
  assert.ok(bytes.includes(Buffer.from('R\xe9sultats', 'latin1')), 'the 8-bit body kept its bytes');

  await call('setMessageFlags', {
    accountId: 'exch',
    messageId: bilan.id,
    flags: { seen: true, flagged: true },
  });
  const stored = [...server.items.values()].find((i) => i.subject === 'Bilan')!;
  await until(
    async () => (stored.read && stored.flag.status === 'Flagged' ? true : undefined),
    'les indicateurs',
  );

  await call('moveMessage', {
    accountId: 'exch',
    messageId: bilan.id,
    destFolder: '#Archive/Inbox',
  });
  await until(
    async () =>
      [...server.items.values()].some((i) => i.subject === 'Bilan' && i.folderId === 'a-inbox')
        ? true
        : undefined,
    'le message archivé',
  );
  assert.ok(server.operations.includes('ArchiveItem'), 'a move to the archive twin archives');

  await call('sendMessage', {
    accountId: 'exch',
    message: {
      to: ['confrere@example.org'],
      bcc: ['secretariat@example.org'],
      subject: 'Adressage',
      body: 'Bonjour',
    },
  });
  const sent = await until(async () => server.sent[0], 'le message envoyé');
  assert.deepEqual(sent.to, ['confrere@example.org']);
  assert.match(sent.mime.toString('latin1'), /Subject: Adressage/);

  const accepted = server.ntlm.slice(afterWrongPassword);
  assert.ok(accepted.length > 5);
  assert.deepEqual(
    accepted.filter(
      (c) => !(c.ntProofOk && c.micOk && c.bindingOk && c.targetName === 'HTTP/127.0.0.1'),
    ),
    [],
  );
  await call('removeAccount', { accountId: 'exch' });
});
