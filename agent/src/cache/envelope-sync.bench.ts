// Synchronising a large cached folder against a server snapshot: the cache's
// side only (the snapshot is replayed, no server). Reports the time and the
// longest stall of the event loop. Run by hand:
//   node agent/src/cache/envelope-sync.bench.ts [messages]
import { monitorEventLoopDelay } from 'node:perf_hooks';
import type { UidSnapshot } from '../mail/mailbox-records.ts';
import { diskStores, testEnvelope, testFolder } from '../testing.ts';
import { syncFolderEnvelopes, type SyncConnection } from './envelope-sync.ts';
import { OfflineCache } from './offline-cache.ts';

const COUNT = Number(process.argv[2] ?? 100_000);
const disk = diskStores('bench', 'voldrane-sync-bench-');
const cache = new OfflineCache(disk.stores.offline);
const inbox = testFolder('bench', 'INBOX');

const envelope = (uid: number) =>
  testEnvelope(uid, { flags: uid % 3 ? ['\\Seen'] : [], hasAttachments: uid % 7 === 0 });

let snapshot: UidSnapshot;
const connection: SyncConnection = {
  fetchUidSnapshot: async () => snapshot,
  fetchEnvelopes: async (_path, uids) => uids.map(envelope),
};
const allUids = Array.from({ length: COUNT }, (_, i) => i + 1);
const fullFlags = () =>
  Object.fromEntries(allUids.map((uid) => [uid, uid % 3 ? ['\\Seen'] : []])) as Record<
    number,
    string[]
  >;

async function measure(name: string, prepare: () => void): Promise<void> {
  prepare();
  const delay = monitorEventLoopDelay({ resolution: 1 });
  delay.enable();
  const started = performance.now();
  const result = await syncFolderEnvelopes(connection, cache, inbox);
  const total = performance.now() - started;
  delay.disable();
  console.log(
    `${name.padEnd(40)} ${Math.round(total)} ms, longest stall ${(delay.max / 1e6).toFixed(0)} ms` +
      ` (added ${result.added}, removed ${result.removed}, updated ${result.updated})`,
  );
}

await measure(`first synchronisation, ${COUNT} messages`, () => {
  snapshot = { uidValidity: 1, uidNext: COUNT + 1, uids: allUids, flags: fullFlags() };
});
await measure('unchanged, flags of every message', () => {
  snapshot = { uidValidity: 1, uidNext: COUNT + 1, uids: allUids, flags: fullFlags() };
});
await measure('incremental: 10 flags changed', () => {
  const flags: Record<number, string[]> = {};
  for (let i = 1; i <= 10; i++) flags[i * 101] = ['\\Seen', '\\Flagged'];
  snapshot = { uidValidity: 1, uidNext: COUNT + 1, uids: allUids, flags, highestModseq: '9' };
});
await measure('1,000 expunged, 50 new', () => {
  const kept = allUids.slice(1_000).concat(Array.from({ length: 50 }, (_, i) => COUNT + 1 + i));
  snapshot = { uidValidity: 1, uidNext: COUNT + 51, uids: kept, flags: {}, highestModseq: '10' };
});
disk.stores.close();
disk.remove();
