// The user's changes on a large cached folder: each looks its message up by
// folder and UID. Run by hand:
//   node agent/src/deferred/changes.bench.ts [messages]
import { randomBytes } from 'node:crypto';
import { tempDir } from '@voldrane/testkit';
import { OfflineCache } from '../cache/offline-cache.ts';
import { folderRecord, readNamespaces } from '../folders/folder-tree.ts';
import type { Envelope } from '../mail/imap-transport.ts';
import { createSqlCipherStoresFactory } from '../stores/account-files.ts';
import { DeferredQueue } from './deferred-actions.ts';

const COUNT = Number(process.argv[2] ?? 100_000);
const dir = tempDir('voldrane-changes-bench-');
const stores = createSqlCipherStoresFactory(dir.path, randomBytes(32).toString('hex'), () => {})(
  'bench',
);
const cache = new OfflineCache(stores.offline);
const ns = readNamespaces({ personal: [{ prefix: '', delimiter: '/' }] });
const inbox = folderRecord('bench', { path: 'INBOX', delimiter: '/', flags: [] }, ns);
const archive = folderRecord('bench', { path: 'Archives', delimiter: '/', flags: [] }, ns);

for (let start = 1; start <= COUNT; start += 1_000) {
  const batch: Envelope[] = [];
  for (let uid = start; uid < Math.min(start + 1_000, COUNT + 1); uid++) {
    batch.push({
      uid,
      messageId: `<m${uid}@example.org>`,
      inReplyTo: null,
      references: [],
      subject: `Compte rendu ${uid}`,
      from: `Dr ${uid % 500} <dr${uid % 500}@example.org>`,
      to: ['martin@example.org'],
      cc: [],
      bcc: [],
      date: new Date(Date.UTC(2020, 0, 1) + uid * 600_000).toISOString(),
      receivedAt: new Date(Date.UTC(2020, 0, 1) + uid * 600_000).toISOString(),
      flags: [],
      size: 2_000,
      hasAttachments: false,
      attachments: [],
      dispositionNotificationTo: null,
      priority: null,
      headerSignals: [],
      expiry: null,
      flagRequest: null,
      preview: 'Patient vu ce jour, examen sans particularité.',
    });
  }
  cache.storeEnvelopes(inbox.id, batch);
}
const queue = new DeferredQueue(cache);

function measure(name: string, count: number, work: (i: number) => void): void {
  const started = performance.now();
  for (let i = 0; i < count; i++) work(i);
  const total = performance.now() - started;
  console.log(
    `${name.padEnd(36)} ${(total / count).toFixed(2)} ms each, ${Math.round(total)} ms for ${count}`,
  );
}

const spread = (i: number) => 1 + ((i * 7_919) % COUNT);
measure('flag 500 messages (seen)', 500, (i) =>
  queue.setFlagsOffline(inbox, spread(i), { seen: true }),
);
measure('move 200 messages offline', 200, (i) =>
  queue.moveOffline(inbox, spread(i + 1_000), archive),
);
measure('delete 200 messages offline', 200, (i) => queue.deleteOffline(inbox, spread(i + 2_000)));
stores.close();
dir.remove();
