import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  startEwsServer,
  type RunningEwsServer,
  startKeyedAgent,
  type KeyedAgent,
} from '@voldrane/testkit';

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
  for (const end = Date.now() + 60_000; Date.now() < end;) {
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

test('the Exchange extras of an "ews" account: automatic replies, MailTips, categories, focus, meetings and inbox rules', async () => {
  const { call } = agent;
  const { ref } = await call('setSecret', { value: user.password });
  const invitation = server.addItem(
    'f-inbox',
    'From: b@example.org\r\nSubject: Réunion\r\nMessage-ID: <r1@example.org>\r\n\r\nx\r\n',
  );
  await call('addAccount', {
    accountId: 'extras',
    protocol: 'ews',
    fromAddress: 'user@example.org',
    ewsUrl: server.url,
    username: user.login,
    passwordSecretRef: ref,
    endpoints: { imapHost: '127.0.0.1', imapPort: 993, smtpHost: '127.0.0.1', smtpPort: 465 },
  });
  const account = { accountId: 'extras' };

  server.oof.internal = '<p>Absent</p>';
  server.oof.external = '<p>Absent</p>';
  const read = await call('getVacationResponder', account);
  assert.deepEqual(read, {
    ok: true,
    responder: { enabled: false, subject: '', message: 'Absent', days: 7 },
    unsupported: ['subject', 'days'],
  });
  const written = await call('setVacationResponder', {
    ...account,
    responder: {
      enabled: true,
      subject: '',
      message: 'En congés',
      days: 7,
      startDate: '2027-03-20',
      endDate: '2027-03-31',
    },
  });
  assert.equal(written.ok, true);
  assert.equal(written.responder.startDate, '2027-03-20');
  assert.equal(
    written.responder.endDate,
    '2027-03-31',
    'an end at the next midnight reads as the day before',
  );
  assert.equal(server.oof.state, 'Scheduled');
  assert.equal(
    server.oof.end,
    new Date(2027, 3, 1).toISOString(),
    'ends at midnight of 1 April, local time',
  );
  assert.match(
    server.oof.external,
    /En congés/,
    'an external reply equal to the internal one follows it',
  );
  assert.deepEqual(
    await call('setVacationResponder', {
      ...account,
      responder: { enabled: true, subject: '', message: '', days: 7 },
    }),
    {
      ok: false,
      reason: 'invalid',
    },
  );

  server.mailTips.set('plein@example.org', {
    mailboxFull: true,
    outOfOffice: '<p>En   vacances</p>',
    maxMessageSize: 10_000,
  });
  assert.deepEqual(
    await call('recipientMailTips', {
      ...account,
      recipients: ['Plein@Example.org', 'pas une adresse'],
    }),
    [
      {
        address: 'plein@example.org',
        mailboxFull: true,
        automaticReply: 'En vacances',
        maxMessageSize: 10_000,
        deliveryRestricted: false,
        moderated: false,
      },
    ],
  );

  assert.deepEqual(await call('outlookCategories', account), []);
  server.categoryList =
    '<?xml version="1.0"?><categories default="x"><category name="Urgent" color="0" keyboardShortcut="0"/><category name="Sans couleur" color="-1"/></categories>';
  assert.deepEqual(await call('outlookCategories', account), [
    { name: 'Urgent', color: 'preset0' },
    { name: 'Sans couleur', color: 'none' },
  ]);

  assert.deepEqual(
    await call('setInboxFocusOverride', { ...account, focus: 'other', sender: 'a@example.org' }),
    { applied: false },
  );
  assert.equal(await call('listInboxFocusOverrides', account), null);
  assert.deepEqual(await call('removeInboxFocusOverride', { ...account, overrideId: 'x1' }), {
    removed: false,
  });
  await assert.rejects(
    call('setInboxFocusOverride', { ...account, focus: 'autre', sender: 'a@example.org' }),
    /focused ou other attendu/,
  );

  await until(async () => {
    const list = (await call('listMessages', { accountId: 'extras', folder: 'INBOX' })) as {
      subject: string;
    }[];
    return list.some((m) => m.subject === 'Réunion') ? true : undefined;
  }, "l'invitation dans le cache");
  const list = (await call('listMessages', { accountId: 'extras', folder: 'INBOX' })) as {
    id: string;
    subject: string;
  }[];
  const meeting = list.find((m) => m.subject === 'Réunion')!;
  assert.deepEqual(
    await call('respondToMeeting', { ...account, messageId: meeting.id, response: 'ACCEPTED' }),
    { handled: true },
  );
  assert.deepEqual(server.meetingAnswers, [{ itemId: invitation.id, answer: 'AcceptItem' }]);
  await assert.rejects(
    call('respondToMeeting', { ...account, messageId: meeting.id, response: 'OUI' }),
    /ACCEPTED, TENTATIVE ou DECLINED/,
  );
  await call('removeAccount', account);
});
