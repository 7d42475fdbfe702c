import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { rmSync, statSync } from 'node:fs';
import { DeferredQueue } from '../deferred/deferred-actions.ts';
import { openEncrypted } from '../stores/database.ts';
import { MemoryOfflineStore, SqlCipherOfflineStore } from '../stores/offline.ts';
import { diskStores, testEnvelope, testFolder } from '../testing.ts';
import { storeFetchedBody } from './bodies.ts';
import {
  cachedBody,
  cachedBodyInSlices,
  moveBodiesOutOfRows,
  storeBodyInSlices,
} from './body-store.ts';
import { OfflineCache } from './offline-cache.ts';

const inbox = testFolder('a', 'INBOX');
const archives = testFolder('a', 'Archives');

/** A report with a scan attached, `size` bytes of source in all. */
function report(size: number): Buffer {
  const head = Buffer.from(
    'From: imagerie@example.org\r\nSubject: Scanner\r\nMIME-Version: 1.0\r\n' +
      'Content-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n\r\n',
  );
  const line = Buffer.from(`${'QUJD'.repeat(19)}\r\n`);
  return Buffer.concat([head, Buffer.alloc(Math.max(0, size - head.length), line)]);
}

/** The shortest of a few timings of `work`: the machine's other work adds, never takes away. */
function fastest(times: number, work: () => void): number {
  let best = Infinity;
  for (let i = 0; i < times; i++) {
    const started = process.hrtime.bigint();
    work();
    best = Math.min(best, Number(process.hrtime.bigint() - started));
  }
  return best;
}

test('a flag, a tag or a move costs the same on a message with a 25 MiB scan as on one of 1 KB', async () => {
  const disk = diskStores('a');
  try {
    const cache = new OfflineCache(disk.stores.offline);
    const queue = new DeferredQueue(cache);
    cache.storeEnvelopes(inbox.id, [testEnvelope(1), testEnvelope(2)]);
    const small = report(1024);
    const large = report(25 * 1_048_576);
    await storeFetchedBody(cache, `${inbox.id}:1`, small);
    await storeFetchedBody(cache, `${inbox.id}:2`, large);
    const bodies = () => cache.db.get<{ n: number }>('SELECT count(*) AS n FROM message_bodies')!.n;
    const changes: [string, (uid: number) => void][] = [
      [
        'read, then unread',
        (uid) => {
          queue.setFlagsOffline(inbox, uid, { seen: true });
          queue.setFlagsOffline(inbox, uid, { seen: false });
        },
      ],
      [
        'tagged, then not',
        (uid) => {
          queue.setFlagsOffline(inbox, uid, { tags: { $label1: true } });
          queue.setFlagsOffline(inbox, uid, { tags: { $label1: false } });
        },
      ],
      [
        'moved, then moved back',
        (uid) => {
          queue.moveOffline(inbox, uid, archives);
          const move = queue.list().find((a) => a.payload.kind === 'move')!;
          queue.cancelMove(move);
        },
      ],
    ];
    for (const [name, change] of changes) {
      // Alternated, so that both sizes meet the same moments of the machine.
      let onSmall = Infinity;
      let onLarge = Infinity;
      for (let round = 0; round < 5; round++) {
        onSmall = Math.min(
          onSmall,
          fastest(1, () => change(1)),
        );
        onLarge = Math.min(
          onLarge,
          fastest(1, () => change(2)),
        );
      }
      const ratio = onLarge / onSmall;
      console.log(`${name}: 25 MiB / 1 KB = ${ratio.toFixed(2)}`);
      assert.ok(ratio < 3, `${name} : ${ratio.toFixed(1)} fois plus long sur 25 Mio`);
    }
    // Nothing was copied, and both bodies read as they were stored.
    assert.equal(bodies(), 2);
    assert.deepEqual(cachedBody(cache.db, `${inbox.id}:1`), small);
    assert.deepEqual(await cachedBodyInSlices(cache.db, `${inbox.id}:2`), large);
  } finally {
    disk.stores.close();
    disk.remove();
  }
});

test('a 34 MB message takes its size once in the cache, its log included', async () => {
  const disk = diskStores('a');
  try {
    const cache = new OfflineCache(disk.stores.offline);
    cache.storeEnvelopes(inbox.id, [testEnvelope(1)]);
    const source = report(34_000_000);
    await storeFetchedBody(cache, `${inbox.id}:1`, source);
    const size = (suffix: string) => {
      try {
        return statSync(disk.offlineFile + suffix).size;
      } catch {
        return 0;
      }
    };
    const onDisk = size('') + size('-wal');
    assert.ok(
      onDisk < source.length * 1.15,
      `${(onDisk / 1e6).toFixed(1)} Mo sur le disque pour 34 Mo`,
    );
    assert.deepEqual(cachedBody(cache.db, `${inbox.id}:1`), source);
  } finally {
    disk.stores.close();
    disk.remove();
  }
});

test('a moved copy shares its body, which leaves with the last message naming it', async () => {
  const cache = new OfflineCache(new MemoryOfflineStore());
  const queue = new DeferredQueue(cache);
  cache.storeEnvelopes(inbox.id, [testEnvelope(1)]);
  const source = report(600_000);
  await storeFetchedBody(cache, `${inbox.id}:1`, source);
  const count = (table: string) =>
    cache.db.get<{ n: number }>(`SELECT count(*) AS n FROM ${table}`)!.n;
  const copy = queue.moveOffline(inbox, 1, archives);
  assert.deepEqual(cachedBody(cache.db, copy), source);
  assert.deepEqual([count('message_bodies'), count('message_body_parts')], [1, 3]);
  cache.removeMessage(copy);
  assert.deepEqual([count('message_bodies'), count('message_body_parts')], [0, 0]);
});

/** A cache as the previous build left it: bodies in the rows, no table of bodies. */
function previousBuildCache(path: string, key: string, bodies: Map<string, Buffer | string>): void {
  const db = openEncrypted(path, key);
  db.pragma('journal_mode = WAL');
  db.exec(`CREATE TABLE messages (
      id TEXT PRIMARY KEY, folder_id TEXT NOT NULL, uid INTEGER, message_id TEXT, in_reply_to TEXT,
      references_json TEXT NOT NULL DEFAULT '[]', subject TEXT NOT NULL, from_json TEXT NOT NULL,
      to_json TEXT NOT NULL, date TEXT NOT NULL, flags_json TEXT NOT NULL, size INTEGER NOT NULL,
      pending INTEGER NOT NULL, has_attachments INTEGER NOT NULL DEFAULT 0,
      attachments_json TEXT NOT NULL DEFAULT '[]', labels_json TEXT NOT NULL DEFAULT '[]',
      preview TEXT, disposition_notification_to TEXT, priority TEXT, header_signals TEXT,
      health_documents_json TEXT, cc_json TEXT, expiry TEXT, flag_request_json TEXT,
      voting_json TEXT, voting_reply TEXT, bcc_json TEXT, body TEXT);`);
  const insert = db.prepare(
    `INSERT INTO messages (id, folder_id, uid, subject, from_json, to_json, date, flags_json, size, pending, body)
     VALUES (?, 'INBOX', ?, ?, '[]', '[]', '2026-03-01', '{}', ?, ?, ?)`,
  );
  let uid = 0;
  db.transaction(() => {
    for (const [id, body] of bodies) {
      const text = typeof body === 'string';
      insert.run(id, text ? null : ++uid, id, Buffer.byteLength(body), text ? 1 : 0, body);
    }
    // A message never opened has no body.
    insert.run('INBOX:999', 999, 'sans corps', 10, 0, null);
  })();
  db.close();
}

test('bodies an earlier build kept in the rows move out, read the same, and an agent killed midway loses none', async () => {
  const disk = diskStores('a');
  disk.stores.close();
  for (const suffix of ['', '-wal', '-shm']) rmSync(disk.offlineFile + suffix, { force: true });
  try {
    const bodies = new Map<string, Buffer | string>();
    for (let i = 1; i <= 6; i++) bodies.set(`INBOX:${i}`, report(i % 2 ? 3 * 1_048_576 : 2_000));
    // A local copy of a message sent offline keeps its text.
    bodies.set('pending-sent_1', 'Bien reçu, merci.');
    previousBuildCache(disk.offlineFile, disk.key, bodies);
    const readAll = (store: SqlCipherOfflineStore) =>
      [...bodies.keys()].map((id) => cachedBody(store.database, id));

    // The move runs in a process of its own, killed once it is under way.
    const child = spawn(
      process.execPath,
      [
        '--input-type=module',
        '-e',
        `const { SqlCipherOfflineStore } = await import(${JSON.stringify(import.meta.resolve('../stores/offline.ts'))});
         const { moveBodiesOutOfRows } = await import(${JSON.stringify(import.meta.resolve('./body-store.ts'))});
         const store = new SqlCipherOfflineStore(process.argv[1], process.argv[2], () => {});
         await moveBodiesOutOfRows(store.database, async () => {
           process.stdout.write('.');
           await new Promise((resolve) => setImmediate(resolve));
         });
         process.stdout.write('fini');`,
        disk.offlineFile,
        disk.key,
      ],
      { stdio: ['ignore', 'pipe', 'inherit'] },
    );
    let heard = '';
    await new Promise<void>((resolve) => {
      child.stdout.on('data', (chunk: Buffer) => {
        heard += chunk.toString();
        // Past the second body: the third's parts are being written.
        if (heard.length >= 3 && !child.killed) {
          child.kill('SIGKILL');
          resolve();
        }
      });
    });
    await new Promise((resolve) => child.once('exit', resolve));
    assert.ok(!heard.includes('fini'));

    const lines: string[] = [];
    let store = new SqlCipherOfflineStore(disk.offlineFile, disk.key, (l) => lines.push(l));
    const db = store.database;
    const movedBefore = db.get<{ n: number }>(
      'SELECT count(*) AS n FROM messages WHERE body_id IS NOT NULL',
    )!.n;
    assert.ok(movedBefore >= 1 && movedBefore < bodies.size, `${movedBefore} corps déplacés`);
    assert.deepEqual(readAll(store), [...bodies.values()]);
    // Parts of a body no row names (the one cut short) are gone.
    assert.equal(
      db.get<{ n: number }>(
        'SELECT count(*) AS n FROM message_bodies WHERE id NOT IN (SELECT body_id FROM messages WHERE body_id IS NOT NULL)',
      )!.n,
      0,
    );

    const moved = await moveBodiesOutOfRows(db, async () => undefined);
    assert.equal(moved, bodies.size - movedBefore);
    assert.equal(
      db.get<{ n: number }>('SELECT count(*) AS n FROM messages WHERE body IS NOT NULL')!.n,
      0,
    );
    assert.deepEqual(readAll(store), [...bodies.values()]);
    assert.equal(cachedBody(db, 'INBOX:999'), null);
    store.close();
    // Nothing left to move at the next start, and nothing read differently.
    store = new SqlCipherOfflineStore(disk.offlineFile, disk.key, () => {});
    assert.equal(await moveBodiesOutOfRows(store.database, async () => undefined), 0);
    assert.deepEqual(readAll(store), [...bodies.values()]);
    store.close();
  } finally {
    disk.remove();
  }
});

test('a body whose storing was cut short is removed at the next opening; those of messages stay', async () => {
  const disk = diskStores('a');
  try {
    const cache = new OfflineCache(disk.stores.offline);
    cache.storeEnvelopes(inbox.id, [testEnvelope(1)]);
    const kept = report(700_000);
    await storeFetchedBody(cache, `${inbox.id}:1`, kept);
    // Stored, never made a message's: the agent stopped in between.
    await storeBodyInSlices(cache.db, randomBytes(900_000));
    disk.stores.close();
    const lines: string[] = [];
    const store = new SqlCipherOfflineStore(disk.offlineFile, disk.key, (l) => lines.push(l));
    assert.deepEqual(lines, ['[magasin] 1 corps sans message retiré(s)']);
    assert.deepEqual(cachedBody(store.database, `${inbox.id}:1`), kept);
    assert.equal(
      store.database.get<{ n: number }>('SELECT count(*) AS n FROM message_body_parts')!.n,
      3,
    );
    store.close();
  } finally {
    disk.remove();
  }
});
