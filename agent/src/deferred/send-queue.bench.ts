// A large message waiting in the send queue: what listing the queue and
// marking the send uncertain cost while it is there. Run by hand:
//   node agent/src/deferred/send-queue.bench.ts [megabytes]
import { randomBytes } from 'node:crypto';
import { OfflineCache } from '../cache/offline-cache.ts';
import { rawOutgoingMessage } from '../messages/sending.ts';
import { diskStores, testFolder } from '../testing.ts';
import { DeferredQueue } from './deferred-actions.ts';

const MEGABYTES = Number(process.argv[2] ?? 14);
const disk = diskStores('bench', 'voldrane-send-queue-bench-');
const cache = new OfflineCache(disk.stores.offline);
const queue = new DeferredQueue(cache);
const inbox = testFolder('bench', 'INBOX');

const attachment = randomBytes(MEGABYTES * 2 ** 20)
  .toString('base64')
  .replace(/.{76}/g, '$&\r\n');
const message = rawOutgoingMessage('bench', 'martin@example.org', {
  to: 'dr.lemoine@example.org',
  messageId: '<gros@example.org>',
  raw: `Subject: imagerie\r\nContent-Type: application/dicom\r\nContent-Transfer-Encoding: base64\r\n\r\n${attachment}`,
});

function measure(name: string, count: number, work: () => void): void {
  const times: number[] = [];
  for (let i = 0; i < count; i++) {
    const started = performance.now();
    work();
    times.push(performance.now() - started);
  }
  times.sort((a, b) => a - b);
  console.log(
    `${name.padEnd(44)} median ${times[count >> 1]!.toFixed(1).padStart(8)} ms, max ${times.at(-1)!.toFixed(1)} ms`,
  );
}

let id = '';
measure(`queue a ${MEGABYTES} MB message`, 1, () => {
  id = queue.sendOffline(message, null).id;
});
measure('list the queue', 10, () => queue.list());
measure('UIDs leaving the inbox (each sync)', 10, () => queue.leavingUids(inbox.id));
measure('mark the send uncertain, then clear it', 5, () => {
  const p = queue.list().find((a) => a.id === id)!.payload;
  queue.markUncertain(id, true);
  queue.markUncertain(id, false);
  void p;
});
disk.stores.close();
disk.remove();
