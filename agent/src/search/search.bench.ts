// The search index over a large cached folder of MIME-encoded messages, from
// an encrypted cache on disk, beside the word search. Run by hand:
//   node --expose-gc agent/src/search/search.bench.ts [messages]
import { tempDir } from '@voldrane/testkit';
import { FolderTree } from '../folders/folder-tree.ts';
import { searchMessages } from '../messages/search.ts';
import { LoopLagMonitor } from '../rpc/loop-lag.ts';
import { diskStores, fillFolder, offlineSession, testEnvelope, testFolder } from '../testing.ts';
import { cacheSource } from './account-index.ts';
import { hashingEmbedder } from './hashing-embedder.ts';
import { neuralEmbedder } from './neural-embedder.ts';
import { SearchEngine } from './search-engine.ts';
import { writeTinyModel } from './tiny-model.ts';
import { storeBodyNow } from '../cache/body-store.ts';

const COUNT = Number(process.argv[2] ?? 100_000);
const WORDS = [
  'bilan',
  'cardiologie',
  'ordonnance',
  'radiographie',
  'consultation',
  'école',
  'suivi',
];
const QUERIES = ['bilan cardiologie', 'électrocardiogramme tension', 'le la', 'introuvable'];

const disk = diskStores('bench', 'voldrane-search-bench-');
const session = offlineSession('bench', disk.stores);
const inbox = testFolder('bench', 'INBOX');
session.tree = new FolderTree('bench', [inbox]);
session.cache.replaceFolders([inbox]);

function body(uid: number): Buffer {
  const word = WORDS[uid % WORDS.length]!;
  const text =
    `Patient ${uid} reçu pour ${word}. Électrocardiogramme sans anomalie, tension artérielle normale. `.repeat(
      4,
    );
  const head = `From: dr${uid % 500}@example.org\r\nSubject: Compte rendu ${word}\r\nMIME-Version: 1.0\r\n`;
  if (uid % 2)
    return Buffer.from(
      `${head}Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n` +
        Buffer.from(`<p>${text}</p>`)
          .toString('base64')
          .replace(/.{1,76}/g, '$&\r\n'),
    );
  const qp = text.replace(/[^\x20-\x7e]/gu, (c) =>
    [...Buffer.from(c)].map((b) => `=${b.toString(16).toUpperCase()}`).join(''),
  );
  return Buffer.from(
    `${head}Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n${qp.replace(/.{70}/g, '$&=\r\n')}\r\n`,
  );
}

const filling = performance.now();
fillFolder(session.cache, inbox.id, COUNT, (uid) =>
  testEnvelope(uid, { subject: `Compte rendu ${WORDS[uid % WORDS.length]} ${uid}` }),
);
session.cache.db.transaction(() => {
  const rows = session.cache.db.all<{ rowid: number; uid: number }>(
    'SELECT rowid, uid FROM messages',
  );
  for (const { rowid, uid } of rows)
    session.cache.db.run(
      'UPDATE messages SET body_id = ? WHERE rowid = ?',
      storeBodyNow(session.cache.db, Buffer.from(body(uid))),
      rowid,
    );
});
console.log(
  `cache filled: ${COUNT} MIME-encoded messages in ${Math.round(performance.now() - filling)} ms`,
);

const heapMiB = () => {
  (globalThis as { gc?: () => void }).gc?.();
  return process.memoryUsage().heapUsed / 1_048_576;
};

async function measure(name: string, runs: number, work: () => unknown): Promise<void> {
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const started = performance.now();
    await work();
    times.push(performance.now() - started);
  }
  times.sort((a, b) => a - b);
  const at = (q: number) => times[Math.min(times.length - 1, Math.floor(q * times.length))]!;
  console.log(
    `${name.padEnd(44)} median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms (${runs} runs)`,
  );
}

const wordSearch = () => searchMessages(session, { text: 'introuvable' }, 50);
await measure('searchMessages before the build (first)', 1, wordSearch);
await measure('searchMessages before the build', 10, wordSearch);

// The lexical build, as a prune leaves it to the first need.
const engine = new SearchEngine(disk.stores.search, hashingEmbedder());
const source = cacheSource(session.cache.db);
await engine.prune(source, [inbox.id]);
const lag = new LoopLagMonitor();
lag.start();
const heapBefore = heapMiB();
const buildStart = performance.now();
const building = engine.ensureLexical();
const during: number[] = [];
let built = false;
void building.then(() => (built = true));
while (!built) {
  const started = performance.now();
  await wordSearch();
  during.push(performance.now() - started);
  // A search a second, as a person types: the build steps aside while one runs.
  await new Promise((r) => setTimeout(r, 1_000));
}
await building;
const buildEnd = performance.now();
lag.stop();
console.log(
  `lexical build: ${Math.round(buildEnd - buildStart)} ms, heap +${(heapMiB() - heapBefore).toFixed(0)} MiB, largest loop lag ${Math.round(lag.worstLag(buildStart, buildEnd))} ms`,
);
during.sort((a, b) => a - b);
console.log(
  `${'searchMessages during the build'.padEnd(44)} median ${during[Math.floor(during.length / 2)]!.toFixed(1)} ms, max ${during.at(-1)!.toFixed(1)} ms (${during.length} runs)`,
);
await measure('searchMessages after the build', 10, wordSearch);

for (const query of QUERIES)
  await measure(`search "${query}" (50)`, 10, () => engine.search(query, { limit: 50 }));
const some = session.cache.db.get<{ id: string }>('SELECT id FROM messages WHERE uid = 7')!.id;
await measure('findSimilar, first (norms computed)', 1, () =>
  engine.findSimilar(some, { limit: 20 }),
);
await measure('findSimilar (20)', 5, () => engine.findSimilar(some, { limit: 20 }));

// Hashing embedder over every message, then the vectors written and read back.
const embedStart = performance.now();
for (let after = 0; ;) {
  const { messages, next } = source.page(inbox.id, after, 1_000);
  await engine.embedMessages(messages);
  if (messages.length < 1_000) break;
  after = next;
}
const embedMs = performance.now() - embedStart;
console.log(
  `hashing embedder: ${COUNT} messages in ${Math.round(embedMs)} ms (${Math.round((COUNT / embedMs) * 1000)} messages/s, reading and decoding included)`,
);
for (const query of QUERIES)
  await measure(`searchHybrid "${query}" (50)`, 10, () =>
    engine.searchHybrid(query, { limit: 50 }),
  );
await measure('findSemanticallySimilar (20)', 10, () =>
  engine.findSemanticallySimilar(some, { limit: 20 }),
);
await measure(`flushSemantic (${COUNT} vectors, first write)`, 1, () => engine.flushSemantic());
await measure(`loadSemantic (${COUNT} stored vectors)`, 3, () =>
  new SearchEngine(disk.stores.search).loadSemantic(),
);

// The tiny model's throughput, in this thread on the native runtime.
const models = tempDir('voldrane-search-bench-model-');
const tiny = neuralEmbedder(writeTinyModel(models.path), { log: () => {} });
const sample = source.page(inbox.id, 0, 2_000).messages;
await tiny.embed(['mise en route']);
const tinyStart = performance.now();
const tinyEngine = new SearchEngine(disk.stores.search, tiny);
await tinyEngine.embedMessages(sample);
const tinyMs = performance.now() - tinyStart;
console.log(
  `tiny model: ${sample.length} messages in ${Math.round(tinyMs)} ms (${Math.round((sample.length / tinyMs) * 1000)} messages/s)`,
);

await session.close();
disk.remove();
models.remove();
