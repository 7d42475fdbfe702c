// Listing, search and opening over a large cached folder, from an encrypted
// cache on disk. Run by hand:
//   node --expose-gc agent/src/messages/listing.bench.ts [messages]
import { statSync } from 'node:fs';
import { FolderTree } from '../folders/folder-tree.ts';
import { diskStores, fillFolder, offlineSession, testEnvelope, testFolder } from '../testing.ts';
import { MessageTransport, openMessage } from './message-transport.ts';
import { searchMessages } from './search.ts';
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

const disk = diskStores('bench', 'voldrane-listing-bench-');
const session = offlineSession('bench', disk.stores);
const inbox = testFolder('bench', 'INBOX');
session.tree = new FolderTree('bench', [inbox]);
session.cache.replaceFolders([inbox]);

const filling = performance.now();
fillFolder(session.cache, inbox.id, COUNT, (uid) => {
  const word = WORDS[uid % WORDS.length]!;
  return testEnvelope(uid, {
    subject: `Compte rendu ${word} ${uid}`,
    flags: uid % 3 ? ['\\Seen'] : [],
    size: 2_000 + (uid % 5_000),
    hasAttachments: uid % 7 === 0,
    preview: `Patient vu ce jour pour ${word}, examen sans particularité.`,
  });
});
const body = Buffer.from(
  'From: dr1@example.org\r\nSubject: Compte rendu\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nExamen normal.\r\n',
);
session.cache.db.run(
  'UPDATE messages SET body_id = ? WHERE uid = 1',
  storeBodyNow(session.cache.db, body),
);
// One message in 50 has its body cached (opened or fetched ahead), as a
// clinician's inbox does: word searches read those bodies.
const report = Buffer.from(
  'From: dr2@example.org\r\nSubject: Compte rendu\r\nMIME-Version: 1.0\r\n' +
    'Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n' +
    'Patient reçu ce jour. Électrocardiogramme sans anomalie, tension artérielle normale.\r\n'.repeat(
      20,
    ),
);
session.cache.db.run(
  'UPDATE messages SET body_id = ? WHERE uid % 50 = 2',
  storeBodyNow(session.cache.db, report),
);
console.log(`cache filled: ${COUNT} messages in ${Math.round(performance.now() - filling)} ms`);
session.cache.db.db.pragma('wal_checkpoint(TRUNCATE)');
const onDisk = (name: string) =>
  session.cache.db.get<{ n: number }>('SELECT sum(pgsize) AS n FROM dbstat WHERE name = ?', name)
    ?.n ?? 0;
console.log(
  `cache on disk: ${(statSync(disk.offlineFile).size / 1e6).toFixed(1)} MB ` +
    `(messages table ${(onDisk('messages') / 1e6).toFixed(1)} MB, list index ${(onDisk('messages_list') / 1e6).toFixed(1)} MB)`,
);

function memoryLine(when: string): void {
  // Garbage left by the reads is not what the agent keeps: collect it first
  // when the runtime allows (--expose-gc).
  (globalThis as { gc?: () => void }).gc?.();
  const memory = process.memoryUsage();
  console.log(
    `agent memory ${when}: RSS ${(memory.rss / 1_048_576).toFixed(0)} MiB, heap ${(memory.heapUsed / 1_048_576).toFixed(0)} MiB`,
  );
}

const transport = new MessageTransport(session);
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
    `${name.padEnd(34)} median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms (${runs} runs)`,
  );
}

await measure('listMessages first page (50)', 50, () =>
  transport.listMessages('INBOX', { limit: 50 }),
);
const all = transport.listMessages('INBOX', { limit: 1 });
await measure('listMessages page after a cursor', 50, () =>
  transport.listMessages('INBOX', { limit: 50, cursor: all[0]!.id as string }),
);
await measure('listMessages all pages (200 each)', 3, () => {
  let cursor: string | undefined;
  for (;;) {
    const page = transport.listMessages('INBOX', { limit: 200, cursor });
    if (page.length < 200) break;
    cursor = page.at(-1)!.id as string;
  }
});
memoryLine('before any search');
await measure('first word search (reads every row)', 1, () =>
  searchMessages(session, { text: 'introuvable' }, 50),
);
await measure('searchMessages text "ecole" (50)', 10, () =>
  searchMessages(session, { text: 'ecole' }, 50),
);
await measure('searchMessages rare text, whole folder', 20, () =>
  searchMessages(session, { text: 'introuvable' }, 50),
);
let arriving = COUNT;
await measure('search after a new message arrives', 20, () => {
  arriving++;
  const now = new Date().toISOString();
  session.cache.storeEnvelopes(inbox.id, [
    testEnvelope(arriving, {
      subject: `Compte rendu tardif ${arriving}`,
      from: 'Dr Nouveau <nouveau@example.org>',
      date: now,
      receivedAt: now,
      preview: 'Arrivé après le remplissage.',
    }),
  ]);
  return searchMessages(session, { text: 'introuvable' }, 50);
});
await measure('searchMessages two words, no limit', 10, () =>
  searchMessages(session, { text: 'cardiologie DR 42' }, undefined),
);
await measure('searchMessages body word, no limit', 10, () =>
  searchMessages(session, { body: 'électrocardiogramme' }, undefined),
);
await measure('searchMessages from + unseen (50)', 10, () =>
  searchMessages(session, { from: 'dr42@', unseenOnly: true }, 50),
);
const rareSubject = `Compte rendu ${WORDS[(COUNT - 7) % WORDS.length]} ${COUNT - 7}`;
await measure('searchMessages by subject (50)', 20, () =>
  searchMessages(session, { subject: rareSubject }, 50),
);
await measure('searchMessages by sender (50)', 20, () =>
  searchMessages(session, { from: 'dr42@' }, 50),
);
// The reference: the store's own scan of the same table, without folding.
const like = (column: string, text: string) =>
  session.cache.db.all(
    `SELECT id FROM messages WHERE ${column} LIKE ? ORDER BY date DESC, id DESC LIMIT 50`,
    `%${text}%`,
  );
await measure('reference: LIKE scan of the subjects', 20, () => like('subject', rareSubject));
await measure('reference: LIKE scan of the senders', 20, () => like('from_json', 'dr42@'));
// Bodies fetched after the texts were read (prefetch, opened messages) are
// not read until a word search needs them; a subject search never does.
session.cache.db.run(
  'UPDATE messages SET body_id = ? WHERE uid % 50 = 3',
  storeBodyNow(session.cache.db, report),
);
await measure('subject search after bodies arrive', 20, () =>
  searchMessages(session, { subject: rareSubject }, 50),
);
await measure('searchMessages unseen with attachments', 10, () =>
  searchMessages(session, { unseenOnly: true, hasAttachments: true }, 50),
);
const cached = transport.listMessages('INBOX').find((m) => m.uid === 1)!;
await measure('open a message from the cache', 50, () =>
  openMessage(transport, cached.id as string),
);
memoryLine('at the end');
await session.close();
disk.remove();
