// A flag change on a cached message with a large scan beside the same change
// on a plain message, and the cache's size once a 34 MB message is stored:
// an encrypted cache on disk, each body stored as a fetch stores it, then
// marked read and unread in alternated rounds. While one change runs every
// other call waits, so its time is also the longest wait it causes.
// Run by hand: node agent/src/cache/body-store.bench.ts [MiB…] [--rounds n]

import { statSync } from 'node:fs';
import { recordFigure } from '@voldrane/testkit';
import { DeferredQueue } from '../deferred/deferred-actions.ts';
import { diskStores, testEnvelope, testFolder } from '../testing.ts';
import { storeFetchedBody } from './bodies.ts';
import { OfflineCache } from './offline-cache.ts';

const args = process.argv.slice(2);
const roundsAt = args.indexOf('--rounds');
const rounds = roundsAt >= 0 ? Number(args.splice(roundsAt, 2)[1]) : 15;
const sizes = args.length ? args.map(Number) : [25, 50];

function report(bytes: number): Buffer {
  const head = Buffer.from(
    'From: imagerie@example.org\r\nSubject: Scanner\r\nMIME-Version: 1.0\r\n' +
      'Content-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n\r\n',
  );
  const line = Buffer.from(`${'QUJD'.repeat(19)}\r\n`);
  return Buffer.concat([head, Buffer.alloc(Math.max(0, bytes - head.length), line)]);
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1]!;
const inbox = testFolder('a', 'INBOX');

for (const mib of sizes) {
  const disk = diskStores('a');
  try {
    const cache = new OfflineCache(disk.stores.offline);
    const queue = new DeferredQueue(cache);
    cache.storeEnvelopes(inbox.id, [testEnvelope(1), testEnvelope(2)]);
    await storeFetchedBody(cache, `${inbox.id}:1`, report(1024));
    await storeFetchedBody(cache, `${inbox.id}:2`, report(mib * 1_048_576));
    const change = (uid: number, seen: boolean) => {
      const started = performance.now();
      queue.setFlagsOffline(inbox, uid, { seen });
      return performance.now() - started;
    };
    const plain: number[] = [];
    const large: number[] = [];
    for (let round = 0; round < rounds; round++) {
      plain.push(change(1, round % 2 === 0));
      large.push(change(2, round % 2 === 0));
    }
    recordFigure({ key: `flag.plain.${mib}`, value: median(plain), unit: 'ms' });
    recordFigure({ key: `flag.large.${mib}`, value: median(large), unit: 'ms' });
    console.log(
      `flag change, 1 KB message: median ${median(plain).toFixed(2)} ms; ` +
        `${mib} MiB message: median ${median(large).toFixed(2)} ms, max ${Math.max(...large).toFixed(2)} ms ` +
        `(difference of medians ${(median(large) - median(plain)).toFixed(2)} ms, ${rounds} rounds each)`,
    );
  } finally {
    disk.stores.close();
    disk.remove();
  }
}

{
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
    recordFigure({ key: 'cache.oneMessage', value: (size('') + size('-wal')) / 1e6, unit: 'MB' });
    recordFigure({ key: 'cache.oneMessage.source', value: source.length / 1e6, unit: 'MB' });
    console.log(
      `cache after one ${(source.length / 1e6).toFixed(1)} MB message: file ${(size('') / 1e6).toFixed(1)} MB + log ${(size('-wal') / 1e6).toFixed(1)} MB`,
    );
  } finally {
    disk.stores.close();
    disk.remove();
  }
}
