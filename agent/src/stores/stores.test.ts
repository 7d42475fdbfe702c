import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import { openEncrypted, SqlCipherDatabase } from './database.ts';
import { SqlCipherAccountRecordStore, MemoryAccountRecordStore } from './accounts.ts';
import { SqlCipherAddressBookStore } from './contacts.ts';
import { SqlCipherFeedStore } from './feeds.ts';
import { SqlCipherSearchIndexStore } from './search-index.ts';
import {
  MemoryLocalMailboxStore,
  SqlCipherLocalMailboxStore,
  type LocalMailboxStore,
} from './local-mailbox.ts';
import { SqlCipherOfflineStore } from './offline.ts';
import { SqlCipherCalendarStore } from './calendars.ts';
import { SqlCipherBristaneNoteStore } from './records.ts';
import {
  createSqlCipherSecretStore,
  createSqlCipherStoresFactory,
  deleteAccountStoreFiles,
  memoryStores,
  openSqlCipherStores,
  removeOrphanAccountStores,
} from './index.ts';

const require = createRequire(import.meta.url);
const Database = require('better-sqlite3-multiple-ciphers');
const newKey = () => randomBytes(32).toString('hex');
const quiet = () => {};

function withDir(work: (dir: string) => void | Promise<void>) {
  return async () => {
    const dir = tempDir();
    try {
      await work(dir.path);
    } finally {
      dir.remove();
    }
  };
}

/** Opens a file the way an older build did: the hexadecimal text as a passphrase. */
function writeUnderPassphrase(path: string, key: string, sql: string) {
  const db = new Database(path);
  db.pragma(`cipher='sqlcipher'`);
  db.pragma(`key='${key}'`);
  db.exec(sql);
  db.close();
}

function opensWithRawKey(path: string, key: string): boolean {
  const db = new Database(path);
  try {
    db.pragma(`cipher='sqlcipher'`);
    db.pragma(`key="x'${key}'"`);
    db.prepare('SELECT count(*) FROM sqlite_master').get();
    return true;
  } catch {
    return false;
  } finally {
    db.close();
  }
}

test(
  'every store file is encrypted: Debian sqlite3 cannot read it, the agent can with the key',
  withDir((dir) => {
    const key = newKey();
    const stores = openSqlCipherStores({ dataDir: dir, encryptionKey: key }, quiet);
    const ref = stores.secrets.set('mot-de-passe-imap');
    stores.settings.saveSettings({ language: { locale: 'de' } });
    stores.close();
    const files = readdirSync(dir).filter((f) => f.endsWith('.sqlite'));
    assert.equal(files.length, 20);
    for (const file of files) {
      const plain = spawnSync('sqlite3', [join(dir, file), '.tables'], { encoding: 'utf8' });
      assert.ok(plain.status !== 0 || plain.stderr.includes('not a database'), `${file} readable`);
    }
    assert.ok(!readFileSync(join(dir, 'secrets.sqlite')).includes('mot-de-passe-imap'));

    const again = openSqlCipherStores({ dataDir: dir, encryptionKey: key }, quiet);
    assert.equal(again.secrets.get(ref), 'mot-de-passe-imap');
    assert.deepEqual(again.settings.getSettings(), { language: { locale: 'de' } });
    again.close();
    assert.throws(() => openSqlCipherStores({ dataDir: dir, encryptionKey: newKey() }, quiet));
  }),
);

test(
  'a file written under the passphrase form of the key is re-keyed to the raw key once',
  withDir((dir) => {
    const key = newKey();
    const path = join(dir, 'secrets.sqlite');
    writeUnderPassphrase(
      path,
      key,
      `PRAGMA journal_mode = WAL; CREATE TABLE secrets (ref TEXT PRIMARY KEY, value TEXT NOT NULL);
       INSERT INTO secrets VALUES ('r1', 'ancien');`,
    );
    assert.equal(opensWithRawKey(path, key), false);
    const store = createSqlCipherSecretStore(dir, key);
    assert.equal(store.get('r1'), 'ancien');
    store.setAt('r1', 'nouveau');
    store.setAt('r2', 'deux');
    assert.deepEqual([store.get('r1'), store.get('r2')], ['nouveau', 'deux']);
    store.close();
    assert.equal(opensWithRawKey(path, key), true);
    const db = openEncrypted(path, key);
    assert.equal(db.pragma('journal_mode', { simple: true }), 'wal');
    db.close();
  }),
);

test(
  'an empty key is refused by name; the statement cache starts over when full',
  withDir((dir) => {
    assert.throws(
      () => new SqlCipherAccountRecordStore(join(dir, 'a.sqlite'), ''),
      /SqlCipherAccountRecordStore/,
    );
    const db = new SqlCipherDatabase(join(dir, 'c.sqlite'), newKey(), 'test');
    const first = db.statement('SELECT 1');
    assert.equal(db.statement('SELECT 1'), first);
    for (let i = 2; i <= 256; i++) db.statement(`SELECT ${i}`);
    assert.equal(db.cachedStatements, 256);
    db.statement('SELECT 257');
    assert.equal(db.cachedStatements, 1);
    assert.notEqual(db.statement('SELECT 1'), first);
    db.close();
  }),
);

test(
  'secrets are kept under random UUIDs; unknown references fail in French',
  withDir((dir) => {
    const secrets = createSqlCipherSecretStore(join(dir, 'sous', 'dossier'), newKey());
    const ref = secrets.set('s3cret');
    assert.match(ref, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.notEqual(secrets.set('s3cret'), ref);
    secrets.replace(ref, 'nouveau');
    assert.equal(secrets.get(ref), 'nouveau');
    secrets.delete(ref);
    assert.throws(() => secrets.get(ref), {
      message: `Secret introuvable pour la référence "${ref}".`,
    });
    assert.throws(() => secrets.replace(ref, 'x'), { name: 'SecretNotFoundError' });
    secrets.close();
  }),
);

test('account records: absent rules keep the stored ones, an empty list clears them', async (t) => {
  const dir = tempDir();
  const stores = {
    chiffré: new SqlCipherAccountRecordStore(join(dir.path, 'accounts.sqlite'), newKey()),
    mémoire: new MemoryAccountRecordStore(),
  };
  try {
    for (const [name, store] of Object.entries(stores)) {
      await t.test(name, () => {
        const base = { identity: {}, includeInUnifiedInbox: true, specialFolderOverrides: {} };
        store.saveAccountRecord({ ...base, account: { id: 'b' }, order: 1, rules: [{ id: 'r1' }] });
        store.saveAccountRecord({ ...base, account: { id: 'a' }, order: 0 });
        store.saveAccountRecord({ ...base, account: { id: 'b', email: 'x@y.fr' }, order: 1 });
        const [a, b] = store.listAccountRecords();
        assert.equal(a?.account.id, 'a');
        assert.equal(a?.rules, undefined);
        assert.deepEqual(b?.rules, [{ id: 'r1' }]);
        assert.equal(b?.account.email, 'x@y.fr');
        store.saveAccountRecord({ ...base, account: { id: 'b' }, order: 1, rules: [] });
        assert.deepEqual(store.listAccountRecords()[1]?.rules, []);
        store.removeAccountRecord('a');
        assert.equal(store.listAccountRecords().length, 1);
      });
    }
  } finally {
    stores.chiffré.close();
    dir.remove();
  }
});

test(
  'feeds: an oversized row disappears at the next open with its entries',
  withDir((dir) => {
    const key = newKey();
    const path = join(dir, 'feeds.sqlite');
    const lines: string[] = [];
    const feeds = new SqlCipherFeedStore(path, key, quiet);
    feeds.saveFeed({ id: 'ok', url: 'https://exemple.fr/flux' });
    feeds.replaceEntries('ok', [
      { id: 'e1', unread: true },
      { id: 'e2', unread: false },
    ]);
    assert.throws(() => feeds.saveFeed({ id: 'big', url: 'https://x', pad: 'x'.repeat(70_000) }), {
      message: 'Abonnement de veille invalide (identifiant, adresse ou taille) : non enregistré.',
    });
    feeds.close();
    // An older build let this row in.
    const raw = openEncrypted(path, key);
    raw
      .prepare('INSERT INTO feeds VALUES (?, ?)')
      .run('big', JSON.stringify({ id: 'big', url: 'u', pad: 'x'.repeat(70_000) }));
    raw.prepare('INSERT INTO feed_entries VALUES (?, ?, ?, ?)').run('e', 'big', 0, '{}');
    raw.close();

    const reopened = new SqlCipherFeedStore(path, key, (line) => lines.push(line));
    assert.deepEqual(
      reopened.listFeeds().map((f) => f.id),
      ['ok'],
    );
    assert.deepEqual(reopened.countUnread(), { ok: 1 });
    assert.deepEqual(
      reopened.listEntries('ok').map((e) => e.id),
      ['e1', 'e2'],
    );
    assert.deepEqual(lines, [
      "[veille] 1 ligne(s) d'abonnement invalide(s) retirée(s), 1 entrée(s) orpheline(s)",
    ]);
    reopened.close();
  }),
);

test(
  'semantic vectors: exact 32-bit values take 4 bytes each and the model is marked',
  withDir(async (dir) => {
    const store = new SqlCipherSearchIndexStore(join(dir, 'a.search.sqlite'), newKey());
    const f32 = Array.from({ length: 384 }, (_, i) => Math.fround(i / 7));
    const f64 = Array.from({ length: 384 }, (_, i) => i / 7);
    store.saveSemantic({
      version: 1,
      model: 'e5-small',
      dimensions: 384,
      documents: [
        { messageId: 'm1', folderId: 'INBOX', vector: f32 },
        { messageId: 'm2', folderId: 'INBOX', vector: f64 },
      ],
    });
    assert.equal(store.vectorBytes('m1'), 1536);
    assert.equal(store.vectorBytes('m2'), 3072);
    assert.equal(store.storedModel(), 'e5-small#f32');
    const loaded = (await store.loadSemantic('e5-small')) as {
      documents: { vector: number[] }[];
      model: string;
    };
    assert.equal(loaded.model, 'e5-small');
    assert.deepEqual(loaded.documents[0]?.vector, f32);
    assert.deepEqual(loaded.documents[1]?.vector, f64);
    assert.equal(await store.loadSemantic('autre-modèle'), null);
    // A message that moved folder is written again, one that left is dropped.
    store.saveSemantic({
      version: 1,
      model: 'e5-small',
      dimensions: 384,
      documents: [{ messageId: 'm1', folderId: 'Archive', vector: f32 }],
    });
    assert.equal(store.storedModel(), 'e5-small#f32');
    const after = (await store.loadSemantic('e5-small')) as { documents: { folderId: string }[] };
    assert.deepEqual(
      after.documents.map((d) => d.folderId),
      ['Archive'],
    );
    assert.ok(store.reclaimSpace() >= 0);
    store.close();
  }),
);

test(
  'contacts: a new column clears the CardDAV tags of unchanged synced cards; deletions leave tombstones',
  withDir(async (dir) => {
    const key = newKey();
    const path = join(dir, 'contacts.sqlite');
    const old = openEncrypted(path, key);
    old.exec(`CREATE TABLE contacts (id TEXT PRIMARY KEY, display_name TEXT NOT NULL, emails_json TEXT NOT NULL,
      phones_json TEXT NOT NULL, organization TEXT, notes TEXT, group_ids_json TEXT NOT NULL, source TEXT NOT NULL,
      carddav_href TEXT, carddav_etag TEXT);
      CREATE TABLE contact_groups (id TEXT PRIMARY KEY, name TEXT NOT NULL, contact_ids_json TEXT NOT NULL);
      CREATE TABLE carddav_tombstones (href TEXT PRIMARY KEY, deleted_at TEXT NOT NULL);
      INSERT INTO contacts VALUES ('c1', 'Dr Lenoir', '[]', '[]', NULL, NULL, '[]', 'carddav', '/ab/c1.vcf', '"e1"');
      INSERT INTO contacts VALUES ('c2', 'Mme Roux', '[]', '[]', NULL, NULL, '[]', 'local', NULL, NULL);`);
    old.close();
    const book = new SqlCipherAddressBookStore(path, key);
    const c1 = book.getContact('c1');
    assert.equal(c1?.carddavEtag, undefined);
    assert.equal(c1?.carddavHref, '/ab/c1.vcf');
    book.saveContact({ ...c1!, nickname: null, carddavEtag: '"e2"' });
    const saved = book.getContact('c1');
    assert.equal(saved?.nickname, null);
    assert.equal('jobTitle' in saved!, false);
    book.deleteContact('c1');
    assert.deepEqual(
      book.listCardDavTombstones().map((t) => t.href),
      ['/ab/c1.vcf'],
    );
    book.saveGroup({ id: 'g', name: 'Cabinet', contactIds: ['c2'], carddavHref: '/ab/c1.vcf' });
    assert.deepEqual(book.listCardDavTombstones(), []);
    assert.deepEqual(
      (await book.listContacts()).map((c) => c.displayName),
      ['Mme Roux'],
    );
    book.close();
  }),
);

test(
  'calendars: deleting a calendar deletes its events; the revision moves with every write',
  withDir((dir) => {
    const store = new SqlCipherCalendarStore(join(dir, 'calendars.sqlite'), newKey());
    const r0 = store.revision();
    store.saveCollection({
      id: 'cal',
      displayName: 'Cabinet',
      color: null,
      caldavUrl: null,
      readOnly: false,
      visible: true,
    });
    store.saveItem('cal', { id: 'ev1', summary: 'Consultation' });
    const r1 = store.revision();
    assert.notEqual(r0, r1);
    assert.equal(r0.split(':')[0], r1.split(':')[0]);
    store.deleteCollection('cal');
    assert.deepEqual(store.listItems('cal'), []);
    store.close();
    assert.throws(
      () => new SqlCipherBristaneNoteStore(join(dir, 'x.sqlite'), newKey(), 'x; DROP'),
      {
        message: 'nom de table invalide',
      },
    );
  }),
);

test('the local mailbox gives UIDs per folder and UIDVALIDITY per store', async (t) => {
  const dir = tempDir();
  const boxes: [string, LocalMailboxStore][] = [
    ['chiffrée', new SqlCipherLocalMailboxStore(join(dir.path, 'a.local.sqlite'), newKey())],
    ['mémoire', new MemoryLocalMailboxStore()],
  ];
  try {
    for (const [name, box] of boxes) {
      await t.test(name, () => {
        const inbox = box.createFolder('INBOX');
        const sent = box.createFolder('Sent');
        assert.deepEqual([inbox.uidValidity, sent.uidValidity, sent.position], [1, 2, 1]);
        // 8-bit bytes that are not UTF-8 must come back as they went in.
        const raw = Buffer.from([...Buffer.from('Subject: caf'), 0xe9, 13, 10, 13, 10, 0xff]);
        const msg = { flags: [], receivedAt: '2026-01-01T00:00:00Z', raw };
        assert.equal(box.addMessage('INBOX', msg), 1);
        assert.equal(box.addMessage('INBOX', msg), 2);
        assert.throws(() => box.addMessage('Nope', msg), {
          message: 'Dossier local inconnu : "Nope".',
        });
        box.renameFolder('INBOX', 'Boîte');
        assert.deepEqual(
          box.listMessages('Boîte').map((m) => [m.path, m.uid]),
          [
            ['Boîte', 1],
            ['Boîte', 2],
          ],
        );
        assert.deepEqual(box.getMessage('Boîte', 1)?.raw, raw);
        assert.equal(box.deliverPop3('Boîte', msg, 'u0'), 3);
        assert.deepEqual(box.listPop3Uids(), ['u0']);
        box.addPop3Uids(['u1', 'u2', 'u1', 'u3']);
        box.retainPop3Uids(['u3', 'u1']);
        assert.deepEqual(box.listPop3Uids(), ['u1', 'u3']);
        assert.throws(() => box.deliverPop3('Nope', msg, 'u9'));
        assert.deepEqual(box.listPop3Uids(), ['u1', 'u3']);
        box.close();
      });
    }
  } finally {
    dir.remove();
  }
});

test(
  'per-account files: ids are checked, files are removed with companions, orphans are cleaned',
  withDir((dir) => {
    const logs: string[] = [];
    const factory = createSqlCipherStoresFactory(dir, newKey(), (l) => logs.push(l));
    assert.throws(() => factory('../évasion'), {
      message: 'Identifiant de compte invalide pour le cache local : "../évasion".',
    });
    for (const id of ['garde', 'parti']) {
      const s = factory(id);
      s.localMailbox().createFolder('INBOX');
      s.close();
    }
    assert.ok(logs.some((l) => l.startsWith('[magasin] index des Message-ID construit en')));
    writeFileSync(join(dir, 'parti.offline.sqlite-wal'), 'x');
    for (const id of ['garde', 'parti']) writeFileSync(join(dir, `${id}.offline.sends.marks`), 'x');
    const cleaned = removeOrphanAccountStores(dir, ['garde']);
    assert.equal(cleaned.accounts, 1);
    assert.ok(cleaned.freedBytes > 0);
    assert.deepEqual(
      readdirSync(dir).filter((f) => f.startsWith('parti')),
      ['parti.local.sqlite'],
    );
    deleteAccountStoreFiles(dir, 'garde', { keepLocalMailbox: true });
    assert.deepEqual(
      readdirSync(dir).filter((f) => f.startsWith('garde')),
      ['garde.local.sqlite'],
    );
    deleteAccountStoreFiles(dir, 'garde');
    deleteAccountStoreFiles(dir, 'absent');
    assert.deepEqual(
      readdirSync(dir).filter((f) => f.startsWith('garde')),
      [],
    );
  }),
);

test(
  'an offline cache from before the later columns gains them and rebuilds its list index once',
  withDir((dir) => {
    const key = newKey();
    const path = join(dir, 'a.offline.sqlite');
    const old = openEncrypted(path, key);
    old.exec(`CREATE TABLE messages (id TEXT PRIMARY KEY, folder_id TEXT NOT NULL, uid INTEGER, message_id TEXT,
        in_reply_to TEXT, references_json TEXT NOT NULL DEFAULT '[]', subject TEXT NOT NULL, from_json TEXT NOT NULL,
        to_json TEXT NOT NULL, date TEXT NOT NULL, flags_json TEXT NOT NULL, size INTEGER NOT NULL, body TEXT,
        pending INTEGER NOT NULL, has_attachments INTEGER NOT NULL DEFAULT 0,
        attachments_json TEXT NOT NULL DEFAULT '[]', labels_json TEXT NOT NULL DEFAULT '[]');
      CREATE INDEX messages_list ON messages (folder_id, date, id);
      CREATE TABLE folder_state (folder_id TEXT PRIMARY KEY, uid_validity INTEGER NOT NULL,
        uid_next INTEGER NOT NULL, last_synced_at TEXT NOT NULL);`);
    old.close();
    const lines: string[] = [];
    new SqlCipherOfflineStore(path, key, (l) => lines.push(l)).close();
    assert.ok(
      lines.some((l) =>
        /^\[magasin\] index de liste reconstruit \(nouvelle colonne\) en \d+ ms — une seule fois$/.test(
          l,
        ),
      ),
    );
    lines.length = 0;
    const store = new SqlCipherOfflineStore(path, key, (l) => lines.push(l));
    assert.deepEqual(lines, []);
    assert.ok(store.database.columns('messages').includes('bcc_json'));
    assert.ok(store.database.columns('folder_state').includes('highest_modseq'));
    store.close();
  }),
);

test(
  'an offline cache with the body amid its columns is rewritten once with every row kept, and shrinks',
  withDir((dir) => {
    const key = newKey();
    const path = join(dir, 'a.offline.sqlite');
    // The table and list index as the previous build wrote them.
    const old = openEncrypted(path, key);
    old.exec(`CREATE TABLE messages (
        id TEXT PRIMARY KEY, folder_id TEXT NOT NULL, uid INTEGER, message_id TEXT, in_reply_to TEXT,
        references_json TEXT NOT NULL DEFAULT '[]', subject TEXT NOT NULL, from_json TEXT NOT NULL,
        to_json TEXT NOT NULL, date TEXT NOT NULL, flags_json TEXT NOT NULL, size INTEGER NOT NULL,
        body TEXT, pending INTEGER NOT NULL, has_attachments INTEGER NOT NULL DEFAULT 0,
        attachments_json TEXT NOT NULL DEFAULT '[]', labels_json TEXT NOT NULL DEFAULT '[]',
        preview TEXT, disposition_notification_to TEXT, priority TEXT, header_signals TEXT,
        health_documents_json TEXT, cc_json TEXT, expiry TEXT, flag_request_json TEXT,
        voting_json TEXT, voting_reply TEXT, bcc_json TEXT);
      CREATE INDEX messages_list ON messages (folder_id, date, id, uid, message_id, in_reply_to,
        references_json, subject, from_json, to_json, flags_json, size, pending, has_attachments,
        attachments_json, labels_json, preview, disposition_notification_to, priority, header_signals,
        cc_json, health_documents_json, expiry, flag_request_json);
      CREATE INDEX messages_from ON messages (from_json);
      CREATE TABLE folder_state (folder_id TEXT PRIMARY KEY, uid_validity INTEGER NOT NULL,
        uid_next INTEGER NOT NULL, last_synced_at TEXT NOT NULL, highest_modseq TEXT);`);
    const insert =
      old.prepare(`INSERT INTO messages VALUES (?, 'INBOX', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,
        ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`);
    const recipients = JSON.stringify(
      Array.from({ length: 6 }, (_, i) => ({
        name: `Dr Soignant ${i}`,
        address: `d${i}@example.org`,
      })),
    );
    old.transaction(() => {
      for (let uid = 1; uid <= 600; uid++) {
        insert.run(
          `m${uid}`,
          uid % 100 === 0 ? null : uid,
          `<${uid}@example.org>`,
          uid > 1 ? `<${uid - 1}@example.org>` : null,
          JSON.stringify(Array.from({ length: 8 }, (_, i) => `<ref-${uid}-${i}@example.org>`)),
          `Compte rendu ${uid}`,
          '{"name":"Dr A","address":"a@example.org"}',
          recipients,
          `2026-03-${String(1 + (uid % 28)).padStart(2, '0')}T08:00:00Z`,
          uid % 2 ? '{"seen":true}' : '{}',
          4_000 + uid,
          uid % 3 ? Buffer.from(`Corps ${uid} `.repeat(uid % 7 ? 20 : 900)) : null,
          uid % 100 === 0 ? 1 : 0,
          uid % 5 === 0 ? 1 : 0,
          uid % 5 === 0 ? '[{"name":"bilan.pdf"}]' : '[]',
          '["$label1"]',
          `Patient vu ce jour, examen ${uid} sans particularité. `.repeat(3),
          uid % 9 ? null : 'a@example.org',
          uid % 4 ? 'normal' : 'high',
          '{}',
          uid % 11 ? null : '[{"kind":"cda"}]',
          recipients,
          uid % 13 ? null : '2026-04-01T00:00:00Z',
          null,
          uid % 17 ? null : '{"options":["Oui","Non"]}',
          uid % 19 ? null : 'Oui',
          '[]',
        );
      }
    })();
    const before = old.prepare('SELECT * FROM messages ORDER BY id').all() as object[];
    old.close();
    const sizeBefore = readFileSync(path).length;

    const lines: string[] = [];
    const store = new SqlCipherOfflineStore(path, key, (l) => lines.push(l));
    const db = store.database;
    // Every row as it was, with the reference of a body stored apart, none yet.
    const columns = Object.keys(before[0]!).join(', ');
    assert.deepEqual(db.all(`SELECT ${columns} FROM messages ORDER BY id`), before);
    assert.deepEqual(db.all('SELECT DISTINCT body_id FROM messages'), [{ body_id: null }]);
    assert.equal(db.columns('messages').at(-1), 'body');
    const listed = (db.db.pragma('index_info(messages_list)') as { name: string }[]).map(
      (c) => c.name,
    );
    assert.ok(
      listed.includes('flags_json') && !listed.includes('preview') && !listed.includes('to_json'),
    );
    assert.ok(db.hasIndex('messages_message_id') && db.hasIndex('messages_awaiting_derivation'));
    // Indexes no query reads are not carried over.
    assert.ok(!db.hasIndex('messages_from'));
    assert.equal(lines.length, 1);
    assert.match(
      lines[0]!,
      /^\[magasin\] table des messages réécrite \(corps en dernier\) en \d+ ms — une seule fois$/,
    );
    store.close();
    assert.ok(readFileSync(path).length < sizeBefore);

    lines.length = 0;
    new SqlCipherOfflineStore(path, key, (l) => lines.push(l)).close();
    assert.deepEqual(lines, []);
  }),
);

test(
  'an offline cache drops the indexes no query reads and finds a Message-ID in any folder through one index',
  withDir((dir) => {
    const key = newKey();
    const path = join(dir, 'a.offline.sqlite');
    new SqlCipherOfflineStore(path, key, () => {}).close();
    // The indexes an earlier build kept beside the current ones.
    const old = openEncrypted(path, key);
    old.exec(`DROP INDEX messages_message_id;
      CREATE INDEX messages_from ON messages (from_json);
      CREATE INDEX messages_flagged ON messages (folder_id) WHERE json_extract(flags_json, '$.flagged') = 1;
      CREATE INDEX idx_messages_folder_message_id ON messages (folder_id, message_id);
      CREATE INDEX IF NOT EXISTS idx_messages_folder ON messages (folder_id);
      INSERT INTO messages (id, folder_id, uid, message_id, subject, from_json, to_json, date,
        flags_json, size, pending)
      VALUES ('a:1', 'a', 1, '<x@example.org>', 'Bilan', '[]', '[]', '2026-01-01', '{}', 1, 0),
             ('b:7', 'b', 7, '<x@example.org>', 'Bilan', '[]', '[]', '2026-01-02', '{}', 1, 0),
             ('b:8', 'b', 8, NULL, 'Sans identifiant', '[]', '[]', '2026-01-03', '{}', 1, 0);`);
    old.close();
    const lines: string[] = [];
    const store = new SqlCipherOfflineStore(path, key, (l) => lines.push(l));
    const db = store.database;
    const indexes = db
      .all<{ name: string }>(
        `SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'messages'
           AND name NOT LIKE 'sqlite_%' ORDER BY name`,
      )
      .map((r) => r.name);
    assert.deepEqual(indexes, [
      'idx_messages_date',
      'idx_messages_folder_uid',
      'messages_awaiting_derivation',
      'messages_body',
      'messages_list',
      'messages_message_id',
      'messages_unseen',
      'messages_voting_replies',
    ]);
    assert.ok(lines.some((l) => /^\[magasin\] index des Message-ID construit en \d+ ms/.test(l)));
    const byMessageId = `SELECT id FROM messages INDEXED BY messages_message_id WHERE message_id = ? ORDER BY id`;
    assert.deepEqual(
      db.all<{ id: string }>(byMessageId, '<x@example.org>').map((r) => r.id),
      ['a:1', 'b:7'],
    );
    store.close();
  }),
);

test('the in-memory twins behave like the stores, with their own reference names', () => {
  const stores = memoryStores();
  assert.equal(stores.secrets.set('a'), 'secret-1');
  assert.equal(stores.secrets.set('b'), 'secret-2');
  assert.throws(() => stores.secrets.get('secret-9'), {
    message: 'Secret introuvable : "secret-9".',
  });
  assert.equal(stores.calendars.revision(), null);
  assert.equal(stores.lomerand, null);
  const account = stores.accountStores('a');
  account.search.save({ terms: 1 });
  assert.deepEqual(stores.accountStores('a').search.load(), { terms: 1 });
  assert.throws(() => stores.accountStores('../x'), { name: 'InvalidAccountIdError' });
  assert.equal((stores.settings.getSettings().appearance as { theme: string }).theme, 'system');
  stores.drafts.save({ id: 'd1', updatedAt: '2026-01-01T10:00:00Z', fields: {} });
  stores.drafts.save({ id: 'd2', updatedAt: '2026-01-02T10:00:00Z', fields: {} });
  assert.deepEqual(
    stores.drafts.list().map((d) => d.id),
    ['d2', 'd1'],
  );
  stores.productivity.schedule({ id: 't2', dueAt: '2026-02-01' });
  stores.productivity.schedule({ id: 't1', dueAt: '2026-01-01' });
  assert.deepEqual(
    stores.productivity.list().map((t) => t.id),
    ['t1', 't2'],
  );
});
