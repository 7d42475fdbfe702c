import { test } from 'node:test';
import assert from 'node:assert/strict';
import { diskStores } from '../testing.ts';
import { MemorySearchIndexStore, SqlCipherSearchIndexStore } from '../stores/search-index.ts';
import type { Embedder } from './embedder.ts';
import { hashingEmbedder } from './hashing-embedder.ts';
import type { IndexedMessage } from './lexical-index.ts';
import {
  EmbeddingCountMismatchError,
  embeddingText,
  SearchEngine,
  type MessageSource,
} from './search-engine.ts';

const message = (id: string, folderId: string, subject: string, body = ''): IndexedMessage => ({
  id,
  folderId,
  subject,
  from: ['Dr Vasseur <vasseur@cabinet.test>'],
  to: ['martin@cabinet.test'],
  body,
});

/** Folders of messages, read by pages as the account's cache is; counts what was read. */
function source(folders: Record<string, IndexedMessage[]>, withIds = true) {
  const read = { pages: 0, ids: 0 };
  const s: MessageSource = {
    page(folderId, after, limit) {
      read.pages++;
      const messages = (folders[folderId] ?? []).slice(after, after + limit);
      return { messages, next: after + messages.length };
    },
  };
  if (withIds)
    s.ids = (folderId, after, limit) => {
      read.ids++;
      const from = Number(after || 0);
      const ids = (folders[folderId] ?? []).slice(from, from + limit).map((m) => m.id);
      return { ids, next: String(from + ids.length) };
    };
  return { source: s, read };
}

/** An embedder that records its calls and answers as told. */
function recording(
  answer: (texts: string[]) => number[][] | null,
): Embedder & { calls: string[][] } {
  const calls: string[][] = [];
  return {
    embeddingModel: 'essai@q8-t128',
    queryPrefix: 'question : ',
    passagePrefix: 'passage : ',
    calls,
    embed: async (texts) => {
      calls.push(texts);
      return answer(texts);
    },
  };
}

test('the embedded text: fields on their own lines, blanks squeezed, cut to 2,000 characters', () => {
  assert.equal(
    embeddingText({
      ...message('a', 'INBOX', '  Bilan\tsanguin ', 'ligne 1\n\n  ligne 2'),
      to: [],
    }),
    'Bilan sanguin Dr Vasseur <vasseur@cabinet.test> ligne 1 ligne 2',
  );
  assert.equal(embeddingText(message('b', 'INBOX', 'x', 'y'.repeat(5_000))).length, 2_000);
});

test('embedding goes by pages of 50 with the passage prefix; refused vectors and silent pages add nothing', async () => {
  const messages = Array.from({ length: 120 }, (_, i) => message(`m${i}`, 'INBOX', `Sujet ${i}`));
  let call = 0;
  const embedder = recording((texts) => {
    call++;
    if (call === 2) return null;
    return texts.map((_, i) => (i === 0 ? [0, 0] : [1, i]));
  });
  const engine = new SearchEngine(new MemorySearchIndexStore(), embedder);
  assert.equal(await engine.embedMessages(messages), 49 + 19);
  assert.deepEqual(
    embedder.calls.map((c) => c.length),
    [50, 50, 20],
  );
  assert.equal(
    embedder.calls[0]![0]!,
    'passage : Sujet 0 Dr Vasseur <vasseur@cabinet.test> martin@cabinet.test',
  );
  assert.deepEqual(
    engine.messagesNeedingEmbedding(messages.slice(0, 3)).map((m) => m.id),
    ['m0'],
  );
  assert.deepEqual(engine.idsNeedingEmbedding(['m1', 'm50', 'm100']), ['m50', 'm100']);
  const short = new SearchEngine(
    new MemorySearchIndexStore(),
    recording(() => [[1, 2]]),
  );
  await assert.rejects(
    short.embedMessages(messages.slice(0, 3)),
    (e: Error) =>
      e instanceof EmbeddingCountMismatchError &&
      e.message === "Réponse d'embedding invalide : 1 vecteur(s) pour 3 texte(s).",
  );
});

test('a prune reads a large folder by pages of ids, and only its ids', async () => {
  const folders = {
    INBOX: Array.from({ length: 12_000 }, (_, i) => message(`i${i}`, 'INBOX', 'Radio')),
  };
  const engine = new SearchEngine(new MemorySearchIndexStore());
  await engine.embedMessages([folders.INBOX[11_999]!, message('gone', 'INBOX', 'x')]);
  const { source: withIds, read } = source(folders);
  assert.equal(await engine.prune(withIds, ['INBOX']), 1);
  assert.equal(engine.lastPrune?.scanned, 12_000);
  assert.deepEqual(read, { pages: 0, ids: 3 });
});

test('a prune drops the vectors of messages gone and leaves the lexical index to one build on first need', async () => {
  const folders = {
    INBOX: Array.from({ length: 600 }, (_, i) => message(`i${i}`, 'INBOX', `Radio ${i}`)),
    Sent: [message('s1', 'Sent', 'Facture radio')],
  };
  const engine = new SearchEngine(new MemorySearchIndexStore());
  await engine.embedMessages([
    ...folders.INBOX.slice(0, 2),
    ...folders.Sent,
    message('gone', 'Old', 'x'),
  ]);
  const { source: withIds, read } = source(folders);
  assert.equal(await engine.prune(withIds, ['INBOX', 'Sent']), 1);
  assert.equal(engine.lastPrune?.scanned, 601);
  assert.deepEqual(read, { pages: 0, ids: 2 });
  assert.equal(engine.lexicalReady, false);
  assert.deepEqual(engine.search('radio'), []);
  await Promise.all([engine.ensureLexical(), engine.ensureLexical()]);
  assert.equal(read.pages, 3 + 1, 'one build: three pages of 250 for INBOX, one for Sent');
  await engine.ensureLexical();
  assert.equal(read.pages, 4);
  assert.equal(engine.search('radio').length, 601);
  // Without an id listing the prune pages through the messages.
  const { source: paged, read: pagedRead } = source(folders, false);
  assert.equal(await new SearchEngine(new MemorySearchIndexStore()).prune(paged, ['INBOX']), 0);
  assert.equal(pagedRead.pages, 3);
  // A rebuild indexes at once.
  const rebuilt = new SearchEngine(new MemorySearchIndexStore());
  await rebuilt.rebuild(source(folders).source, ['Sent']);
  assert.deepEqual(
    rebuilt.search('facture').map((r) => r.messageId),
    ['s1'],
  );
});

test('hybrid search fuses both lists; an embedder failure leaves the lexical results', async () => {
  const messages = [
    message('a', 'INBOX', 'Douleur thoracique', 'ecg normal'),
    message('b', 'INBOX', 'Facture', 'honoraires'),
    message('c', 'Sent', 'Douleur au genou', 'radio'),
  ];
  const engine = new SearchEngine(new MemorySearchIndexStore());
  for (const m of messages) engine.indexMessage(m);
  assert.deepEqual(
    (await engine.searchHybrid('douleur')).map((r) => r.sources),
    [['lexical'], ['lexical']],
  );
  await engine.embedMessages(messages);
  const fused = await engine.searchHybrid('douleur thoracique');
  assert.equal(fused[0]!.messageId, 'a');
  assert.deepEqual(fused[0]!.sources, ['lexical', 'semantic']);
  assert.ok(Math.abs(fused[0]!.score - 2 / 61) < 1e-12);
  const inSent = await engine.searchHybrid('douleur', { folderId: 'Sent' });
  assert.deepEqual(
    inSent.map((r) => r.messageId),
    ['c'],
  );
  const failing = new SearchEngine(new MemorySearchIndexStore(), {
    ...hashingEmbedder(),
    embed: () => Promise.reject(new Error('modèle absent')),
  });
  for (const m of messages) failing.indexMessage(m);
  await failing.semantic.add('a', 'INBOX', [1, 0]);
  assert.deepEqual(
    (await failing.searchHybrid('facture')).map((r) => [r.messageId, r.sources]),
    [['b', ['lexical']]],
  );
  assert.deepEqual(engine.findSemanticallySimilar('a', { limit: 1 }).length, 1);
  assert.deepEqual(
    engine.findSimilar('a').map((r) => r.messageId),
    ['c', 'b'],
  );
});

test('flush saves both halves to the encrypted store; the vectors come back only for the same model', async () => {
  const disk = diskStores('compte');
  try {
    const store = disk.stores.search as SqlCipherSearchIndexStore;
    const engine = new SearchEngine(store);
    const messages = [message('a', 'INBOX', 'Bilan sanguin'), message('b', 'Sent', 'Radio')];
    for (const m of messages) engine.indexMessage(m);
    await engine.embedMessages(messages);
    await engine.flush();
    const again = new SearchEngine(store);
    await again.load();
    assert.deepEqual(
      again.search('bilan').map((r) => r.messageId),
      ['a'],
    );
    assert.equal(again.semantic.size, 2);
    assert.deepEqual(again.findSemanticallySimilar('a'), engine.findSemanticallySimilar('a'));
    const other = new SearchEngine(
      store,
      recording(() => null),
    );
    await other.load();
    assert.equal(other.semantic.size, 0, 'another model reads no vectors');
    engine.discardLexicalSnapshot();
    const afterDiscard = new SearchEngine(store);
    await afterDiscard.load();
    assert.equal(afterDiscard.lexical.size, 0);
    assert.equal(afterDiscard.semantic.size, 2);
    // A damaged lexical snapshot is raised, after the vectors were read.
    store.save({ version: 1, documents: 'x', entries: [] });
    const damaged = new SearchEngine(store);
    await assert.rejects(damaged.load(), { name: 'InvalidLexicalSnapshotError' });
    assert.equal(damaged.semantic.size, 2);
  } finally {
    disk.stores.close();
    disk.remove();
  }
});
