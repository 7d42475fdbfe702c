// The user's changes on a large cached folder: each looks its message up by
// folder and UID. Run by hand:
//   node agent/src/deferred/changes.bench.ts [messages]
import { OfflineCache } from '../cache/offline-cache.ts';
import { diskStores, fillFolder, testFolder } from '../testing.ts';
import { DeferredQueue } from './deferred-actions.ts';

const COUNT = Number(process.argv[2] ?? 100_000);
const disk = diskStores('bench', 'voldrane-changes-bench-');
const cache = new OfflineCache(disk.stores.offline);
const inbox = testFolder('bench', 'INBOX');
const archive = testFolder('bench', 'Archives');
fillFolder(cache, inbox.id, COUNT);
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
disk.stores.close();
disk.remove();
