import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createConnection } from 'node:net';
import { join } from 'node:path';
import type { Writable } from 'node:stream';
import {
  makeTestCA,
  missingProgram,
  skipUnlessPresent,
  startDovecot,
  startSmtpServer,
  type RunningDovecot,
  type RunningSmtpServer,
  type TestCA,
  waitForNoConnection,
} from '@voldrane/testkit';
import type { MailRule } from '@voldrane/contract/mail-rules';
import { accountsMethods } from '../methods/accounts.ts';
import { mailMethods } from '../methods/mail.ts';
import { mailExtrasMethods } from '../methods/mail-extras.ts';
import { methodGroups, type GroupsUnderTest } from '../testing.ts';
import { ManageSieveSession } from './managesieve-client.ts';
import { getSieveVacation } from './sieve-publisher.ts';

// ManageSieve has a fixed port: this file's servers take addresses of their own.
const SIEVE_ADDRESS = '127.0.0.41';
const PLAIN_ADDRESS = '127.0.0.42';

const skip = skipUnlessPresent([
  missingProgram('/usr/bin/sieve-connect', 'install sieve-connect'),
  missingProgram('/usr/lib/dovecot/managesieve', 'install dovecot-managesieved'),
  missingProgram('/usr/lib/dovecot/lmtp', 'install dovecot-lmtpd'),
]);

let ca: TestCA;
let dovecot: RunningDovecot;
let smtp: RunningSmtpServer;
let agent: GroupsUnderTest;

async function openAccount(groups: GroupsUnderTest, accountId: string, host: string, port: number) {
  const passwordSecretRef = groups.stores.secrets.set('pw-sieve');
  groups.stores.accounts.saveAccountRecord({
    account: { id: accountId },
    identity: {},
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 0,
  });
  await groups.call('addAccount', {
    accountId,
    fromAddress: 'martin@voldrane.test',
    endpoints: { imapHost: host, imapPort: port, smtpHost: host, smtpPort: 1 },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    username: 'martin',
    passwordSecretRef,
  });
}

const login = (host: string) => ({
  host,
  tls: { mode: 'starttls', trustAnchors: 'igc-sante' as const },
  context: { secrets: agent.stores.secrets, anchors: { igcSante: [ca.cert] } },
  credentials: { user: 'martin', pass: 'pw-sieve' },
});

/** Downloads our script with sieve-connect, over STARTTLS checked against the test authority. */
function readBack(file: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const child = spawn(
      '/usr/bin/sieve-connect',
      [
        '--server',
        SIEVE_ADDRESS,
        '--port',
        '4190',
        '--user',
        'martin',
        '--passwordfd',
        '3',
        '--tlscafile',
        ca.certFile,
        '--remotesieve',
        'voldrane-vacation',
        '--localsieve',
        file,
        '--download',
      ],
      { stdio: ['ignore', 'pipe', 'pipe', 'pipe'] },
    );
    (child.stdio[3] as Writable).end('pw-sieve\n');
    let output = '';
    child.stderr!.on('data', (d) => (output += d));
    child.on('error', reject);
    child.on('close', (code) => (code === 0 ? resolve() : reject(new Error(output))));
  });
}

/** Delivers one message through Dovecot's LMTP, as the mail server would. */
function deliver(message: string, sender = 'sender@example.org'): Promise<void> {
  return new Promise((resolve, reject) => {
    const socket = createConnection({ host: SIEVE_ADDRESS, port: dovecot.lmtpPort! });
    const steps = [
      'LHLO test\r\n',
      `MAIL FROM:<${sender}>\r\n`,
      'RCPT TO:<martin>\r\n',
      'DATA\r\n',
      `${message.replace(/\n/g, '\r\n')}\r\n.\r\n`,
      'QUIT\r\n',
    ];
    let buffer = '';
    socket.on('data', (d) => {
      buffer += d.toString();
      const lines = buffer.split('\r\n');
      buffer = lines.pop()!;
      for (const line of lines) {
        if (/^[45]\d\d/.test(line)) reject(new Error(line));
        if (/^\d\d\d /.test(line)) {
          const next = steps.shift();
          if (next) socket.write(next);
          else socket.end();
        }
      }
    });
    socket.on('close', () => resolve());
    socket.on('error', reject);
  });
}

before(async () => {
  if (skip) return;
  ca = makeTestCA();
  const server = ca.issue('sieve', [`IP:${SIEVE_ADDRESS}`, `IP:${PLAIN_ADDRESS}`]);
  process.env.VOLDRANE_IGC_SANTE_PEM = ca.certFile;
  const relay = ca.issue('smtp', ['IP:127.0.0.1']);
  smtp = await startSmtpServer({
    tls: 'starttls',
    certFile: relay.certFile,
    keyFile: relay.keyFile,
  });
  dovecot = await startDovecot({
    certFile: server.certFile,
    keyFile: server.keyFile,
    address: SIEVE_ADDRESS,
    sieve: { submission: { port: smtp.port, caFile: ca.certFile } },
    users: [{ user: 'martin', password: 'pw-sieve' }],
    extraConfig: [
      'namespace inbox {\n  mailbox Factures {\n    auto = subscribe\n  }\n}',
      // The responder answers only mail addressed to the user.
      'plugin {\n  sieve_user_email = martin@voldrane.test\n}',
    ].join('\n'),
  });
  agent = methodGroups([accountsMethods, mailMethods, mailExtrasMethods]);
  await openAccount(agent, 'sieve', SIEVE_ADDRESS, dovecot.imapsPort);
});

after(async () => {
  await agent?.close();
  await dovecot?.stop();
  await smtp?.stop();
  ca?.remove();
});

const invoices = (folderId: string): MailRule => ({
  id: 'rule_factures',
  name: 'Factures\nfournisseurs',
  enabled: true,
  order: 0,
  match: 'any',
  conditions: [
    { field: 'subject', operator: 'contains', value: 'facture' },
    { field: 'from', operator: 'endsWith', value: '@compta.example' },
  ],
  actions: [{ kind: 'flag' }, { kind: 'move', destFolderId: folderId }],
  stopProcessing: false,
});

test(
  'rules are stored, copied to the account record, and refused with their text',
  { skip },
  async () => {
    const folders = (await agent.call('listFolders', { accountId: 'sieve' })) as {
      id: string;
      path: string;
    }[];
    const factures = folders.find((f) => f.path === 'Factures')!;
    const rule = invoices(factures.id);
    await agent.call('saveRule', { accountId: 'sieve', rule });
    assert.deepEqual(await agent.call('listRules', { accountId: 'sieve' }), [rule]);
    const record = agent.stores.accounts.listAccountRecords().find((r) => r.account.id === 'sieve');
    assert.deepEqual(record?.rules, [rule]);
    const refused: unknown[] = [
      { ...rule, actions: [{ kind: 'move', destFolderId: 'sieve:Nulle part' }] },
      { ...rule, conditions: [] },
      { ...rule, name: ' ' },
      { ...rule, order: -1 },
      { ...rule, actions: [{ kind: 'forward' }] },
    ];
    for (const bad of refused)
      await assert.rejects(agent.call('saveRule', { accountId: 'sieve', rule: bad }), {
        message: 'Règle de tri invalide.',
      });
    assert.equal(((await agent.call('listRules', { accountId: 'sieve' })) as unknown[]).length, 1);
  },
);

test('published rules and responder make Dovecot file, flag and read back', { skip }, async () => {
  const report = (await agent.call('applyServerRules', { accountId: 'sieve' })) as {
    ok: boolean;
    report: { deployed: string[]; skipped: unknown[] };
  };
  assert.deepEqual(report, { ok: true, report: { deployed: ['rule_factures'], skipped: [] } });
  const responder = {
    enabled: true,
    subject: 'Absent',
    message: "Je suis absent jusqu'au 5.\nDr Martin",
    days: 3,
    startDate: '2020-01-01',
  };
  assert.deepEqual(await agent.call('setVacationResponder', { accountId: 'sieve', responder }), {
    ok: true,
    responder,
  });
  assert.deepEqual(await agent.call('getVacationResponder', { accountId: 'sieve' }), {
    ok: true,
    responder,
  });
  assert.deepEqual(
    await agent.call('setVacationResponder', {
      accountId: 'sieve',
      responder: { ...responder, days: 31 },
    }),
    { ok: false, reason: 'invalid' },
  );

  // An independent ManageSieve client reads back what the agent uploaded.
  const download = join(dovecot.server.dir, 'downloaded.sieve');
  await readBack(download);
  const stored = readFileSync(download, 'utf8');
  assert.match(stored, /^# voldrane-rules \{"v":1,"ids":\["rule_factures"\]\}$/m);
  assert.match(
    stored,
    /^require \["date", "fileinto", "imap4flags", "relational", "vacation"\];$/m,
  );
  const list = await dovecot.doveadm(['sieve', 'list', '-u', 'martin']);
  assert.match(list, /voldrane-vacation\s+ACTIVE/);

  await deliver(
    'From: Compta <x@compta.example>\nTo: martin@voldrane.test\nSubject: Votre facture de mars\n\nVoir pièce jointe.\n',
  );
  await deliver('From: ami@example.org\nTo: martin@voldrane.test\nSubject: Bonjour\n\nSalut.\n');
  const filed = await dovecot.doveadm([
    'fetch',
    '-u',
    'martin',
    'flags hdr.subject',
    'mailbox',
    'Factures',
  ]);
  assert.match(filed, /Flagged/);
  assert.match(filed, /facture de mars/);
  await deliver('From: ami@example.org\nTo: martin@voldrane.test\nSubject: Encore\n\nRe.\n');
  // A delivery ends once the script ran and its reply reached the SMTP
  // server; with no connection left open there, every reply is in.
  await waitForNoConnection(smtp, 60_000);
  const replies = smtp.received();
  // Three messages from one sender, one answer: the responder's days hold.
  assert.deepEqual(
    replies.map((r) => r.to),
    [['sender@example.org']],
  );
  assert.match(replies[0]!.raw.toString(), /^Subject: Absent/m);
  // Before its start date the responder stays silent.
  await agent.call('setVacationResponder', {
    accountId: 'sieve',
    responder: { ...responder, startDate: '2099-01-01' },
  });
  await deliver(
    'From: b@example.org\nTo: martin@voldrane.test\nSubject: Tôt\n\nx\n',
    'b@example.org',
  );
  await waitForNoConnection(smtp, 60_000);
  assert.equal(smtp.received().length, 1);
  const inbox = await dovecot.doveadm(['fetch', '-u', 'martin', 'hdr.subject', 'mailbox', 'INBOX']);
  assert.match(inbox, /Bonjour/);
  assert.doesNotMatch(inbox, /facture/);
});

test(
  'a rule with accents the server cannot compare is reported as not published, with why',
  { skip },
  async () => {
    const folders = (await agent.call('listFolders', { accountId: 'sieve' })) as {
      id: string;
      path: string;
    }[];
    const factures = folders.find((f) => f.path === 'Factures')!;
    const accented = {
      ...invoices(factures.id),
      id: 'rule_resultats',
      name: 'Résultats',
      order: 1,
      conditions: [{ field: 'subject', operator: 'contains', value: 'Résultats' }],
    };
    await agent.call('saveRule', { accountId: 'sieve', rule: accented });
    try {
      // Debian's Pigeonhole offers no i;unicode-casemap comparator.
      assert.deepEqual(await agent.call('applyServerRules', { accountId: 'sieve' }), {
        ok: true,
        report: {
          deployed: ['rule_factures'],
          skipped: [
            { ruleId: 'rule_resultats', name: 'Résultats', reason: 'unsupported-comparator' },
          ],
        },
      });
    } finally {
      await agent.call('removeRule', { accountId: 'sieve', ruleId: 'rule_resultats' });
    }
  },
);

test(
  'another active script blocks publishing only when ours must be active',
  { skip },
  async () => {
    const other = await ManageSieveSession.open(login(SIEVE_ADDRESS));
    await other.putScript('autre', 'keep;\r\n');
    await other.setActive('autre');
    await other.close();
    const off = { enabled: false, subject: '', message: '', days: 7 };
    await agent.call('removeRule', { accountId: 'sieve', ruleId: 'rule_factures' });
    assert.deepEqual(
      await agent.call('setVacationResponder', { accountId: 'sieve', responder: off }),
      {
        ok: true,
        responder: off,
      },
    );
    assert.deepEqual(
      await agent.call('setVacationResponder', {
        accountId: 'sieve',
        responder: { ...off, enabled: true, message: 'Absent' },
      }),
      { ok: false, reason: 'conflict' },
    );
  },
);

test('a server without STARTTLS gets no credential: "insecure"', { skip }, async () => {
  const plain = await startDovecot({
    certFile: '',
    keyFile: '',
    tls: false,
    address: PLAIN_ADDRESS,
    sieve: {},
    users: [{ user: 'martin', password: 'pw-sieve' }],
  });
  try {
    const answer = await getSieveVacation({
      login: login(PLAIN_ADDRESS),
      rules: [],
      folderPaths: new Map(),
    });
    assert.deepEqual(answer, { ok: false, reason: 'insecure' });
  } finally {
    await plain.stop();
  }
});

test('local rules sort new inbox mail, and run again on a whole folder', { skip }, async () => {
  const folders = (await agent.call('listFolders', { accountId: 'sieve' })) as {
    id: string;
    path: string;
  }[];
  const factures = folders.find((f) => f.path === 'Factures')!;
  await agent.call('saveRule', {
    accountId: 'sieve',
    rule: {
      id: 'rule_labo',
      name: 'Résultats du labo',
      enabled: true,
      order: 0,
      match: 'all',
      conditions: [{ field: 'subject', operator: 'contains', value: 'RÉSULTATS' }],
      actions: [
        { kind: 'move', destFolderId: factures.id },
        { kind: 'markRead' },
        { kind: 'addLabel', label: '$label1' },
      ],
      stopProcessing: false,
    },
  });
  await deliver(
    'From: labo@example.org\nTo: martin@voldrane.test\nSubject: Vos résultats\n\nCf.\n',
  );
  await deliver('From: ami@example.org\nTo: martin@voldrane.test\nSubject: Dîner\n\nSamedi ?\n');
  await agent.call('checkMail', { accountId: 'sieve' });
  const onServer = async (mailbox: string) =>
    dovecot.doveadm(['fetch', '-u', 'martin', 'flags hdr.subject', 'mailbox', mailbox]);
  let filed = '';
  for (let i = 0; i < 50 && !/Vos résultats/.test(filed); i++) {
    await new Promise((r) => setTimeout(r, 100));
    filed = await onServer('Factures');
  }
  assert.match(filed, /flags: .*\\Seen.*\$label1|flags: .*\$label1.*\\Seen/);
  assert.doesNotMatch(await onServer('INBOX'), /Vos résultats/);

  await agent.call('saveRule', {
    accountId: 'sieve',
    rule: {
      id: 'rule_diner',
      name: 'Dîners',
      enabled: true,
      order: 1,
      match: 'any',
      conditions: [{ field: 'subject', operator: 'contains', value: 'DÎNER' }],
      actions: [{ kind: 'flag' }],
      stopProcessing: false,
    },
  });
  assert.deepEqual(await agent.call('runRulesOnFolder', { accountId: 'sieve', folder: 'INBOX' }), {
    rules: 2,
    changed: 1,
  });
  let inbox = '';
  for (let i = 0; i < 50 && !/Flagged/.test(inbox); i++) {
    await new Promise((r) => setTimeout(r, 100));
    inbox = await onServer('INBOX');
  }
  assert.match(inbox, /flags: [^\n]*\\Flagged[^\n]*\nhdr\.subject: Dîner/);
});
