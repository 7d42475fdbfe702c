import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  Erasure,
  Folders,
  MailSearch,
  Messages,
  Store,
  type Folder,
} from '@voldrane/pravelon-store';
import {
  UnreadableLedger,
  mergeInSlices,
  nextHighestUid,
  syncFolder,
  testImapConnection,
  uidsAfter,
} from './sync-folder.ts';
import { mailSource, openInboxStore, startTestMailbox, type TestMailbox } from './test-mailbox.ts';

const day = 86_400_000;
const recent = (i: number) => new Date(Date.now() - 5 * day + i * 60_000);
const numbered = (i: number) =>
  mailSource({
    from: `Labo ${i} <labo${i}@bio.test>`,
    subject: `Résultat ${i}`,
    date: recent(i),
    messageId: `m${i}@bio.test`,
    body: `Résultat numéro ${i} : normal.`,
  });

let mailbox: TestMailbox;
const cleanups: (() => void)[] = [];

before(async () => {
  mailbox = await startTestMailbox([1, 2, 3, 4, 5].map(numbered));
});
after(async () => {
  await mailbox?.stop();
  for (const c of cleanups) c();
});

function freshStore(): { store: Store; folder: Folder } {
  const opened = openInboxStore();
  cleanups.push(opened.close);
  return opened;
}

async function serverFlags(): Promise<string> {
  return mailbox.dovecot.doveadm([
    'fetch',
    '-u',
    mailbox.user,
    'uid flags',
    'mailbox',
    'INBOX',
    'all',
  ]);
}

test('a cap that is not a positive integer fails before any connection', async () => {
  const { store, folder } = freshStore();
  const closed = { host: '127.0.0.1', port: 1, user: 'x', pass: 'y' };
  for (const limit of [0, -1, 2.5, Number.NaN]) {
    await assert.rejects(syncFolder(closed, store, { folder, since: new Date(0), limit }), {
      message: `Plafond invalide (${limit}) — un entier positif est obligatoire (minimisation RGPD, jamais « toute la boîte »)`,
    });
  }
});

test('the oldest new messages come first within the cap, and the next pass takes the rest', async () => {
  const { store, folder } = freshStore();
  const flagsBefore = await serverFlags();
  const since = new Date(Date.now() - 30 * day);
  const first = await syncFolder(mailbox.account(), store, { folder, since, limit: 3 });
  assert.deepEqual(
    { fetched: first.fetched, stored: first.stored, cursor: first.highestUid },
    { fetched: 3, stored: 3, cursor: 3 },
  );
  const messages = new Messages(store);
  const listed = messages.listFullMessages(folder.id, { order: 'date-asc' });
  assert.deepEqual(
    listed.map((m) => m.subject),
    ['Résultat 1', 'Résultat 2', 'Résultat 3'],
  );
  assert.equal(listed[0]!.from.address, 'labo1@bio.test');
  assert.equal(listed[0]!.uid, 1);
  const second = await syncFolder(mailbox.account(), store, { folder, since, limit: 3 });
  assert.deepEqual([second.stored, second.highestUid], [2, 5]);
  const third = await syncFolder(mailbox.account(), store, { folder, since, limit: 3 });
  assert.deepEqual([third.fetched, third.stored, third.highestUid], [0, 0, 5]);
  assert.ok(new Folders(store).syncState(folder.id)?.lastSync);
  // Read-only: nothing, not even \Seen, was written to the server.
  assert.equal(await serverFlags(), flagsBefore);
});

test('the STARTTLS port works, and a wrong password is refused', async () => {
  await testImapConnection(mailbox.account({ port: mailbox.dovecot.imapPort, secure: false }));
  await assert.rejects(
    testImapConnection(mailbox.account({ pass: 'faux' })),
    (error: Error & { authenticationFailed?: boolean }) => error.authenticationFailed === true,
  );
  await assert.rejects(testImapConnection(mailbox.account({ pass: '' })), {
    message: "Compte IMAP « dr.martin » : ni mot de passe ni jeton d'accès",
  });
});

test('flags, purged messages, placeholders and a changed UIDVALIDITY', async () => {
  const { store, folder } = freshStore();
  const since = new Date(Date.now() - 30 * day);
  await syncFolder(mailbox.account(), store, { folder, since, limit: 50 });
  const messages = new Messages(store);
  const erasure = new Erasure(store);
  const purged = messages.messageByLogicalId(folder.accountId, '<m2@bio.test>')!;
  assert.ok(purged, 'stored under its Message-ID');
  erasure.forgetMessage(purged.id);
  mailbox.deliver(
    ['To: dr.martin@cabinet.test', 'Content-Type: text/plain', '', 'Sans en-têtes.', ''].join(
      '\r\n',
    ),
    '',
    'FS',
  );
  const report = await syncFolder(mailbox.account(), store, { folder, since, limit: 50 });
  assert.equal(report.stored, 1);
  const bare = messages.listFullMessages(folder.id).find((m) => m.uid === 6)!;
  assert.equal(bare.subject, '(sans objet)');
  assert.equal(bare.from.address, 'inconnu-imap-6@invalide');
  assert.ok(Date.now() - Date.parse(bare.date) < 60_000, 'dated at processing time');
  assert.deepEqual([bare.flags.seen, bare.flags.flagged], [true, true]);

  await mailbox.dovecot.doveadm([
    'mailbox',
    'update',
    '-u',
    mailbox.user,
    '--uid-validity',
    '777',
    'INBOX',
  ]);
  const again = await syncFolder(mailbox.account(), store, { folder, since, limit: 50 });
  assert.equal(again.resynchronized, true);
  assert.equal(again.fetched, 6);
  assert.equal(again.stored, 5, 'the purged message is still skipped');
  assert.equal(messages.listFullMessages(folder.id).length, 5, 'updated in place, no copies');
});

test('an unreadable message is retried twice, then passed over, without stalling the others', async () => {
  const { store, folder } = freshStore();
  const box = await startTestMailbox([
    numbered(1),
    `Subject: ${'x'.repeat(3_000_000)}\r\nFrom: a@b.test\r\n\r\ncorps\r\n`,
    numbered(3),
  ]);
  try {
    const since = new Date(Date.now() - 30 * day);
    const ledger = new UnreadableLedger();
    const options = { folder, since, limit: 10, unreadable: ledger };
    const cursors: (number | undefined)[] = [];
    for (let pass = 0; pass < 3; pass++) {
      const r = await syncFolder(box.account(), store, options);
      assert.equal(r.unreadable, 1);
      cursors.push(r.highestUid);
    }
    assert.deepEqual(cursors, [1, 1, 3]);
    assert.equal(ledger.skipped, 1);
    assert.equal(new Messages(store).listFullMessages(folder.id).length, 2);
  } finally {
    await box.stop();
  }
});

test('the cursor stops before a UID that was asked for and did not arrive', () => {
  const cases: [number | undefined, number[], number[], number | undefined][] = [
    [100, [101, 102, 103, 104, 106, 107, 108, 109, 110], [105], 104],
    [undefined, [1, 2, 3], [], 3],
    [10, [], [11], 10],
    [10, [12], [11], 10],
    [undefined, [], [], undefined],
  ];
  for (const [previous, handled, missing, expected] of cases)
    assert.equal(
      nextHighestUid(previous, handled, missing),
      expected,
      JSON.stringify([previous, handled, missing]),
    );
});

test('a compact UID set gives the first UIDs above the cursor, in order, and no more than asked', () => {
  const cases: [string, number, number, number[]][] = [
    ['1:5', 0, 10, [1, 2, 3, 4, 5]],
    ['12,3:5,9', 0, 10, [3, 4, 5, 9, 12]],
    ['1:10', 7, 10, [8, 9, 10]],
    ['1:10', 0, 3, [1, 2, 3]],
    ['8:5,6:9', 0, 10, [5, 6, 7, 8, 9]],
    // A server's "everything" costs no more than the cap.
    ['1:4294967295', 100, 4, [101, 102, 103, 104]],
    ['', 0, 10, []],
    ['0,x,3:y,7', 0, 10, [7]],
  ];
  for (const [set, cursor, limit, expected] of cases)
    assert.deepEqual(uidsAfter(set, cursor, limit), expected, JSON.stringify([set, cursor, limit]));
});

test('the full-text index is merged in slices, the thread given back between two, and search finds every message', async () => {
  const { store, folder } = freshStore();
  const events: string[] = [];
  class Watched extends Messages {
    override mergeSearchIndex(pages: number): boolean {
      events.push('slice');
      return super.mergeSearchIndex(pages);
    }
  }
  const messages = new Watched(store);
  const subjects: string[] = [];
  // One segment of the index a batch, as the fetch writes them.
  for (let b = 0; b < 6; b++)
    messages.upsertMessages(
      Array.from({ length: 5 }, (_, i) => {
        const subject = `Lot${b}n${i}`;
        subjects.push(subject);
        const body = Array.from({ length: 80 }, (_, t) => `valeur${b}x${i}x${t}`).join(' ');
        return {
          raw: {
            id: `<${subject}@bio.test>`,
            channel: 'mail' as const,
            from: { address: 'labo@bio.test', kind: 'email' as const },
            to: [],
            date: recent(b * 5 + i).toISOString(),
            subject,
            bodyText: body,
            attachments: [],
          },
          options: { folderId: folder.id, uid: b * 5 + i + 1 },
        };
      }),
    );
  // Another caller of the thread, taking each turn it is given.
  let waiting = true;
  const other = () => {
    if (!waiting) return;
    events.push('turn');
    setImmediate(other);
  };
  setImmediate(other);
  const merged = await mergeInSlices(messages, 1);
  waiting = false;
  assert.ok(merged > 1, `${merged} slice(s)`);
  assert.equal(events.filter((e) => e === 'slice').length, merged + 1, 'the last finds nothing');
  assert.ok(
    events.every((e, i) => e === 'turn' || events[i + 1] !== 'slice'),
    `no two slices in a row: ${events.join(' ')}`,
  );
  assert.equal(messages.mergeSearchIndex(1), false, 'nothing left to merge');
  const search = new MailSearch(store);
  for (const subject of subjects)
    assert.equal(search.search(folder.accountId, subject).length, 1, subject);
});
