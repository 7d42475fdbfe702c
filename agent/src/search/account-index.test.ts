import { test } from 'node:test';
import assert from 'node:assert/strict';
import { OfflineCache } from '../cache/offline-cache.ts';
import type { SemanticIndex } from '../stores/search-index.ts';
import { diskStores, fillFolder, testEnvelope, testFolder } from '../testing.ts';
import { AccountIndex, cacheSource } from './account-index.ts';
import { hashingEmbedder } from './hashing-embedder.ts';

test('an account index loads, prunes, embeds the backlog, follows the cache and writes at close', async () => {
  const disk = diskStores('suivi');
  try {
    const cache = new OfflineCache(disk.stores.offline);
    const inbox = testFolder('suivi', 'INBOX');
    const sent = testFolder('suivi', 'Sent');
    cache.replaceFolders([inbox, sent]);
    fillFolder(cache, inbox.id, 700);
    fillFolder(cache, sent.id, 3, (uid) => testEnvelope(uid, { subject: `Envoyé ${uid}` }));
    // A vector left from a message that is no longer cached.
    const store = disk.stores.search;
    store.saveSemantic({
      version: 1,
      model: 'voldrane-local-hash-v1',
      dimensions: 2,
      documents: [{ messageId: 'parti', folderId: inbox.id, vector: [1, 0] }],
    });
    const logs: string[] = [];
    const index = new AccountIndex({
      db: cache.db,
      store,
      embedder: hashingEmbedder(),
      folderIds: () => [inbox.id, sent.id],
      workOffline: () => false,
      log: (line) => logs.push(line),
      trace: true,
    });
    const engine = await index.ready();
    assert.equal(engine.semantic.has('parti'), false);
    assert.equal(engine.semantic.size, 703, 'the backlog is embedded');
    assert.deepEqual(
      logs.map((l) => l.replace(/\d+ ?ms/g, 'N ms').replace(/\+\d+\.\ds/, '+Xs')),
      [
        '[agent-trace +Xs]   addAccount.index.loadSemantic N ms',
        '[agent-trace +Xs]   addAccount.index.prune N ms',
        '[agent-trace +Xs]   addAccount.index.flushSemantic N ms',
        '[index] N ms — relecture des vecteurs N ms, élagage N ms (dont N ms de travail), écriture N ms (703 message(s) lu(s), 1 élagué(s))',
        '[agent-trace +Xs]   addAccount.embedBacklog(703) N ms',
      ],
    );

    // Changes to the cache reach the index before anyone reads it.
    const first = cache.idOf(inbox.id, 1);
    cache.removeMessage(first);
    cache.storeEnvelopes(sent.id, [testEnvelope(4, { subject: 'Ordonnance renouvelée' })]);
    await engine.ensureLexical();
    index.reconcile();
    assert.equal(engine.semantic.has(first), false);
    assert.deepEqual(
      engine.search('ordonnance').map((r) => r.messageId),
      [cache.idOf(sent.id, 4)],
    );
    await index.embedPending();
    assert.equal(engine.semantic.size, 703);

    await index.close();
    const stored = (await store.loadSemantic('voldrane-local-hash-v1')) as SemanticIndex;
    assert.equal(stored.documents.length, 703);
    assert.ok(stored.documents.some((d) => d.messageId === cache.idOf(sent.id, 4)));
    assert.deepEqual(
      store.load(),
      { version: 1, documents: [], entries: [] },
      'no lexical index kept',
    );
  } finally {
    disk.stores.close();
    disk.remove();
  }
});

test('the cache lists a folder’s ids page after page, each once, whether dates are shared or not', () => {
  const disk = diskStores('pages');
  try {
    const cache = new OfflineCache(disk.stores.offline);
    const inbox = testFolder('pages', 'INBOX');
    const sent = testFolder('pages', 'Sent');
    cache.replaceFolders([inbox, sent]);
    // Seven messages to a date, so that pages end in the middle of a date.
    const sameDates = (uid: number) =>
      testEnvelope(uid, {
        date: new Date(Date.UTC(2026, 0, 1) + Math.floor(uid / 7) * 60_000).toISOString(),
      });
    fillFolder(cache, inbox.id, 2_503, sameDates);
    fillFolder(cache, sent.id, 40, sameDates);
    const source = cacheSource(cache.db);
    const listed: string[] = [];
    for (let after = '', pages = 0; pages < 10; pages++) {
      const { ids, next } = source.ids!(inbox.id, after, 1_000);
      listed.push(...ids);
      if (ids.length < 1_000) break;
      after = next;
    }
    const all = cache.db
      .all<{ id: string }>('SELECT id FROM messages WHERE folder_id = ?', inbox.id)
      .map((r) => r.id);
    assert.equal(listed.length, 2_503);
    assert.deepEqual([...listed].sort(), all.sort());
  } finally {
    disk.stores.close();
    disk.remove();
  }
});
