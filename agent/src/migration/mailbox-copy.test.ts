import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { ImapConnection } from '../mail/imap-transport.ts';
import type { Envelope } from '../mail/mailbox-records.ts';
import { LocalMailboxConnection } from '../mail/local-mailbox-connection.ts';
import { MemoryLocalMailboxStore } from '../stores/local-mailbox.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import { copyMailbox, MailMigrationUnsupportedError, type CopyTarget } from './mailbox-copy.ts';
import { messageIdentity, messageKey } from './message-identity.ts';
import { readCopyJournal, type CopyJournal } from './copy-journal.ts';

let ca: TestCA;
let homes: { path: string; remove: () => void }[] = [];
/** The source server names folders with "/", the target one with ".". */
let slashServer: RunningDovecot;
let dotServer: RunningDovecot;
const secrets = new MemorySecretStore();
const password = secrets.set('pw');

before(async () => {
  ca = makeTestCA();
  const cert = ca.issue('imap', ['IP:127.0.0.1']);
  const [slashHome, dotHome] = (homes = [tempDir('voldrane-copy-'), tempDir('voldrane-copy-')]);
  slashServer = await startDovecot({
    ...cert,
    homeRoot: slashHome!.path,
    users: [{ user: 'source', password: 'pw' }],
    extraConfig: `namespace inbox {\n  separator = /\n}\nmail_location = maildir:${slashHome!.path}/%u/Maildir:LAYOUT=fs\n`,
  });
  dotServer = await startDovecot({
    ...cert,
    homeRoot: dotHome!.path,
    users: ['cible', 'cible2', 'cible3'].map((user) => ({ user, password: 'pw' })),
  });
});

after(async () => {
  await slashServer?.stop();
  await dotServer?.stop();
  for (const home of homes) home.remove();
  ca?.remove();
});

const open = (server: RunningDovecot, user: string) =>
  ImapConnection.open(
    {
      accountId: user,
      endpoints: { imapHost: '127.0.0.1', imapPort: server.imapsPort },
      tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
      auth: { username: user, passwordSecretRef: password },
    },
    { secrets, anchors: { igcSante: [ca.cert] } },
  );

const crlf = (text: string) => text.replace(/\r?\n/g, '\r\n');
const message = (headers: string, body: Buffer | string) =>
  Buffer.concat([Buffer.from(crlf(`${headers}\n\n`)), Buffer.from(body)]);

const MESSAGES = {
  utf8: message(
    'Message-ID: <m1@cabinet.fr>\nFrom: Anne <anne@cabinet.fr>\nTo: b@x.fr\nSubject: Résultats\nDate: Tue, 3 Mar 2026 10:00:00 +0000\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit',
    crlf('Bonjour, voici les résultats.\n'),
  ),
  latin1: message(
    'Message-ID: <m2@cabinet.fr>\nFrom: c@x.fr\nTo: d@x.fr\nSubject: Latin\nDate: Tue, 3 Mar 2026 11:00:00 +0000\nContent-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: 8bit',
    Buffer.from(crlf('Compte rendu : échographie normale, à revoir.\n'), 'latin1'),
  ),
  withoutId: message(
    'From: e@x.fr\nTo: f@x.fr, g@x.fr\nSubject: Sans identifiant\nDate: Wed, 4 Mar 2026 09:30:00 +0100',
    crlf(`${'ligne très longue '.repeat(400)}\n`),
  ),
  cp1252: message(
    'Message-ID: <m4@cabinet.fr>\nFrom: h@x.fr\nTo: i@x.fr\nSubject: Fenêtre\nDate: Thu, 5 Mar 2026 08:00:00 +0000\nMIME-Version: 1.0\nContent-Type: text/html; charset=windows-1252\nContent-Transfer-Encoding: base64',
    `${Buffer.from('<p>Cœur – 50 €</p>', 'latin1').toString('base64')}\r\n`,
  ),
  project: message(
    'Message-ID: <p1@cabinet.fr>\nFrom: j@x.fr\nTo: k@x.fr\nSubject: Projet\nDate: Fri, 6 Mar 2026 08:00:00 +0000',
    'Plan.\r\n',
  ),
  movedLater: message(
    'From: l@x.fr\nTo: m@x.fr\nSubject: Sans identifiant, classé\nDate: Fri, 6 Mar 2026 09:00:00 +0000',
    'A classer.\r\n',
  ),
  sent: message(
    'Message-ID: <s1@cabinet.fr>\nFrom: anne@cabinet.fr\nTo: n@x.fr\nSubject: Envoyé\nDate: Sat, 7 Mar 2026 08:00:00 +0000',
    'Parti.\r\n',
  ),
  trashed: message(
    'Message-ID: <t1@cabinet.fr>\nFrom: o@x.fr\nTo: anne@cabinet.fr\nSubject: Jeté\nDate: Sat, 7 Mar 2026 09:00:00 +0000',
    'Poubelle.\r\n',
  ),
  junk: message(
    'Message-ID: <j1@x.fr>\nFrom: spam@x.fr\nTo: anne@cabinet.fr\nSubject: Promotion\nDate: Sat, 7 Mar 2026 10:00:00 +0000',
    'Achetez.\r\n',
  ),
};

/** Every message of the folders as Python's imaplib reads it: full source and flags. */
function readWithPython(server: RunningDovecot, user: string, folders: string[]) {
  const out = execFileSync(
    '/usr/bin/python3',
    [
      '-c',
      `import imaplib, ssl, sys, json, base64
ctx = ssl.create_default_context(cafile=sys.argv[3])
m = imaplib.IMAP4_SSL('127.0.0.1', int(sys.argv[1]), ssl_context=ctx)
m.login(sys.argv[2], 'pw')
out = {}
for folder in json.loads(sys.argv[4]):
    typ, _ = m.select('"%s"' % folder, readonly=True)
    assert typ == 'OK', folder
    typ, data = m.uid('fetch', '1:*', '(FLAGS BODY.PEEK[])')
    items = []
    for item in data:
        if isinstance(item, tuple):
            flags = sorted(f.decode() for f in imaplib.ParseFlags(item[0]) if f != b'\\\\Recent')
            items.append([base64.b64encode(item[1]).decode(), flags])
    out[folder] = sorted(items)
m.logout()
print(json.dumps(out))`,
      String(server.imapsPort),
      user,
      ca.certFile,
      JSON.stringify(folders),
    ],
    { maxBuffer: 64 * 1024 * 1024 },
  ).toString();
  return JSON.parse(out) as Record<string, [string, string[]][]>;
}

function assertSameMail(pairs: [string, string][]) {
  const source = readWithPython(
    slashServer,
    'source',
    pairs.map(([s]) => s),
  );
  const target = readWithPython(
    dotServer,
    'cible',
    pairs.map(([, t]) => t),
  );
  for (const [s, t] of pairs) assert.deepEqual(target[t], source[s], `${s} → ${t}`);
}

const FOLDERS: [string, string][] = [
  ['INBOX', 'INBOX'],
  ['Projets/2026.T1', 'Projets.2026_T1'],
  ['Archives', 'Archives'],
  ['Sent', 'Sent'],
  ['Trash', 'Trash'],
];

/** The totals of a pass that found nothing to do. */
const NOTHING_DONE = { copied: 0, alreadyPresent: 0, flagsUpdated: 0, moved: 0, failed: 0 };

const totals = (r: Awaited<ReturnType<typeof copyMailbox>>) => ({
  copied: r.copied,
  alreadyPresent: r.alreadyPresent,
  flagsUpdated: r.flagsUpdated,
  moved: r.moved,
  failed: r.failed,
});

test('passes copy byte for byte, then replicate flags, tags and moves, and never copy twice', async () => {
  const source = await open(slashServer, 'source');
  const target = await open(dotServer, 'cible');
  try {
    for (const path of ['Projets/2026.T1', 'Archives', 'Junk']) await source.createMailbox(path);
    await source.appendMessage('INBOX', MESSAGES.utf8);
    await source.appendMessage('INBOX', MESSAGES.latin1, { seen: true, answered: true });
    await source.appendMessage('INBOX', MESSAGES.withoutId, { flagged: true });
    await source.appendMessage('INBOX', MESSAGES.cp1252, { tags: ['$label1', 'urgent'] });
    await source.appendMessage('Projets/2026.T1', MESSAGES.project);
    await source.appendMessage('Projets/2026.T1', MESSAGES.movedLater, { seen: true });
    await source.appendMessage('Sent', MESSAGES.sent, { seen: true });
    await source.appendMessage('Trash', MESSAGES.trashed);
    await source.appendMessage('Junk', MESSAGES.junk);

    let journal: CopyJournal | undefined;
    const saved: string[] = [];
    const pass = async () => {
      const report = await copyMailbox(source, target, ['junk'], journal, (j) => {
        saved.push(Object.keys(j.folders).join());
      });
      journal = JSON.parse(JSON.stringify(report.journal));
      return report;
    };

    const first = await pass();
    assert.deepEqual(totals(first), {
      copied: 8,
      alreadyPresent: 0,
      flagsUpdated: 0,
      moved: 0,
      failed: 0,
    });
    assert.deepEqual(
      first.folders.map((f) => [f.sourcePath, f.targetPath, f.copied]).sort(),
      FOLDERS.map(([s, t]) => [
        s,
        t,
        { INBOX: 4, 'Projets/2026.T1': 2, Sent: 1, Trash: 1 }[s] ?? 0,
      ]).sort(),
    );
    assert.equal(saved.length, 5, 'progress is saved after each folder');
    assert.ok(!(await target.listMailboxes()).some((f) => f.path === 'Junk'));
    assertSameMail(FOLDERS);

    assert.deepEqual(totals(await pass()), NOTHING_DONE);

    // A flag and a tag set at the source, and a message without Message-ID moved to another folder.
    const projects = await source.fetchUidSnapshot('Projets/2026.T1');
    const [plan, toFile] = projects.uids;
    await source.setFlags('Projets/2026.T1', [plan!], { flagged: true, tags: { urgent: true } });
    await source.moveMessages('Projets/2026.T1', [toFile!], 'Archives');
    const third = await pass();
    assert.deepEqual(totals(third), {
      copied: 0,
      alreadyPresent: 0,
      flagsUpdated: 1,
      moved: 1,
      failed: 0,
    });
    assertSameMail(FOLDERS);

    // A folder emptied and made again gets a new UIDVALIDITY: compared anew, nothing duplicated.
    await source.deleteMailbox('Archives');
    await source.createMailbox('Archives');
    await source.appendMessage('Archives', MESSAGES.movedLater, { seen: true });
    const reset = await pass();
    const archives = reset.folders.find((f) => f.sourcePath === 'Archives')!;
    assert.deepEqual(
      [archives.uidValidityReset, archives.alreadyPresent, archives.copied],
      [true, 1, 0],
    );
    assert.equal(reset.copied + reset.moved, 0);
    assertSameMail(FOLDERS);
    assert.deepEqual(totals(await pass()), NOTHING_DONE);
  } finally {
    await source.close();
    await target.close();
  }
});

test('a target without APPEND fails at once; one that gives no new UID is paired afterwards', async () => {
  const local = new LocalMailboxConnection('cabinet', new MemoryLocalMailboxStore());
  await local.createMailbox('Dossiers/Patients');
  await local.appendMessage('INBOX', MESSAGES.utf8, { seen: true });
  await local.appendMessage('INBOX', MESSAGES.withoutId);
  await local.appendMessage('Dossiers/Patients', MESSAGES.latin1, { tags: ['$label2'] });

  const { appendMessage: _, ...withoutAppend } = {
    listMailboxes: () => local.listMailboxes(),
    createMailbox: (p: string) => local.createMailbox(p),
    fetchUidSnapshot: (p: string) => local.fetchUidSnapshot(p),
    fetchEnvelopes: (p: string, u: number[]) => local.fetchEnvelopes(p, u),
    moveMessages: (p: string, u: number[], d: string) => local.moveMessages(p, u, d),
    appendMessage: null,
  };
  await assert.rejects(
    copyMailbox(local, withoutAppend, [], undefined),
    MailMigrationUnsupportedError,
  );

  const imap = await open(dotServer, 'cible2');
  let refuseFlags = false;
  try {
    const noUid: CopyTarget = {
      listMailboxes: () => imap.listMailboxes(),
      createMailbox: (p) => imap.createMailbox(p),
      fetchUidSnapshot: (p) => imap.fetchUidSnapshot(p),
      fetchEnvelopes: (p, u) => imap.fetchEnvelopes(p, u),
      moveMessages: (p, u, d) => imap.moveMessages(p, u, d),
      setFlags: async (p, u, c) => {
        if (refuseFlags) throw new Error('STORE refusé');
        await imap.setFlags(p, u, c);
      },
      appendMessage: async (p, s, o) => {
        await imap.appendMessage(p, s, o);
        return null;
      },
    };
    const first = await copyMailbox(local, noUid, [], undefined);
    assert.equal(first.copied, 3);
    assert.deepEqual(
      Object.entries(first.journal.folders)
        .filter(([, e]) => e.migratedUids.length)
        .map(([path, e]) => [path, e.targetPath, e.targetUids.length]),
      [
        ['INBOX', 'INBOX', 2],
        ['Dossiers/Patients', 'Dossiers.Patients', 1],
      ],
    );
    const again = await copyMailbox(local, noUid, [], first.journal);
    assert.deepEqual([again.copied, again.alreadyPresent, again.failed], [0, 0, 0]);

    // A flag change the target refuses is kept for the next pass, not forgotten.
    const [firstUid] = (await local.fetchUidSnapshot('INBOX')).uids;
    await local.setFlags('INBOX', [firstUid!], { flagged: true });
    refuseFlags = true;
    const refused = await copyMailbox(local, noUid, [], again.journal);
    assert.deepEqual([refused.flagsUpdated, refused.failed], [0, 1]);
    refuseFlags = false;
    const retried = await copyMailbox(local, noUid, [], refused.journal);
    assert.deepEqual([retried.flagsUpdated, retried.failed], [1, 0]);
    const flagged = await imap.fetchUidSnapshot('INBOX');
    assert.equal(Object.values(flagged.flags).filter((f) => f.includes('\\Flagged')).length, 1);

    // And back from IMAP into an empty local mailbox, byte for byte.
    const copyBack = new LocalMailboxConnection('retour', new MemoryLocalMailboxStore());
    const back = await copyMailbox(imap, copyBack, [], undefined);
    assert.equal(back.copied, 3);
    const bodies = async (box: LocalMailboxConnection, path: string) => {
      const snapshot = await box.fetchUidSnapshot(path);
      const out = [];
      for (const uid of snapshot.uids)
        out.push((await box.fetchBody(path, uid)).toString('base64'));
      return out.sort();
    };
    assert.deepEqual(await bodies(copyBack, 'INBOX'), await bodies(local, 'INBOX'));
    assert.deepEqual(
      await bodies(copyBack, 'Dossiers/Patients'),
      await bodies(local, 'Dossiers/Patients'),
    );
  } finally {
    await imap.close();
  }
});

const envelope = (over: Partial<Envelope>): Envelope => ({
  uid: 1,
  messageId: null,
  inReplyTo: null,
  references: [],
  subject: ' Objet ',
  from: 'Anne <ANNE@x.fr>',
  to: ['b@x.fr'],
  cc: ['Céline <C@x.fr>'],
  bcc: [],
  date: '2026-03-03T10:00:00.900Z',
  receivedAt: '2026-03-03T10:00:05.000Z',
  flags: [],
  size: 0,
  hasAttachments: false,
  attachments: [],
  dispositionNotificationTo: null,
  priority: null,
  headerSignals: [],
  expiry: null,
  flagRequest: null,
  preview: null,
  ...over,
});

test('keys: Message-ID first, else date, addresses and subject; no date, no identity', () => {
  const cases: [Partial<Envelope>, string | null][] = [
    [{ messageId: ' <A1@X.fr> ' }, 'id:<a1@x.fr>'],
    [{}, `sans:${JSON.stringify([1772532000, ['anne@x.fr'], ['b@x.fr', 'c@x.fr'], 'Objet'])}`],
    [
      { date: new Date(0).toISOString() },
      `sans:${JSON.stringify([1772532005, ['anne@x.fr'], ['b@x.fr', 'c@x.fr'], 'Objet'])}`,
    ],
    [{ date: new Date(0).toISOString(), receivedAt: new Date(0).toISOString() }, null],
  ];
  for (const [over, key] of cases)
    assert.equal(messageKey(envelope(over)), key, JSON.stringify(over));
  assert.equal(messageIdentity(envelope({ messageId: '<a@x>' })), messageIdentity(envelope({})));
});

test('journals: only a readable version 1 counts; lists are cleaned, the first pair kept', () => {
  const entry = {
    uidValidity: 7,
    migratedUids: [3, 1, 1, -2, 'x'],
    flagState: { seenUids: [1], flaggedUids: [], retryUids: [3] },
    targetUids: [
      [3, 30],
      [1, 10],
      [3, 31],
    ],
    targetPath: 'INBOX',
  };
  assert.deepEqual(readCopyJournal({ version: 2, folders: { INBOX: entry } }).folders, {});
  assert.deepEqual(readCopyJournal('pas du JSON').folders, {});
  const read = readCopyJournal(
    JSON.stringify({ version: 1, folders: { INBOX: entry, Bad: { uidValidity: 'x' } } }),
  );
  assert.deepEqual(read.folders, {
    INBOX: {
      uidValidity: 7,
      migratedUids: [1, 3],
      flagState: { seenUids: [1], flaggedUids: [], retryUids: [3] },
      targetUids: [
        [1, 10],
        [3, 30],
      ],
      targetPath: 'INBOX',
    },
  });
});
