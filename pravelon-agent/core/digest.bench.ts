/**
 * Digest throughput: normalise, group (by sender and by entity), build and
 * verify the digests of a generated corpus, then build the review.
 * Run: node pravelon-agent/core/digest.bench.ts
 * Each size runs in a child process of its own so that peak memory is its own.
 */

import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import {
  buildReview,
  generateCorpus,
  groundedDigest,
  groupEntities,
  groupMessages,
  normalizeMessage,
} from './index.ts';

function run(count: number): void {
  const raws = generateCorpus(count, { seed: 42 });
  const start = process.hrtime.bigint();
  const messages = raws.map((r) => normalizeMessage(r));
  const bySender = groupMessages(messages, 'sender').map((g) =>
    groundedDigest(g, messages, { dedupe: false, domains: ['sante'] }),
  );
  const entities = groupEntities(messages);
  const byEntity = entities.groups.map((g) => groundedDigest(g, messages, { domains: ['sante'] }));
  const review = buildReview([...bySender, ...byEntity], []);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const points = [...bySender, ...byEntity].reduce((n, d) => n + d.points.length, 0);
  console.log(
    JSON.stringify({
      messages: count,
      seconds: Number(seconds.toFixed(3)),
      messagesPerSecond: Math.round(count / seconds),
      digests: bySender.length + byEntity.length,
      points,
      reviewItems: review.length,
      unresolved: entities.unresolved.length,
      peakRssMiB: Math.round(process.resourceUsage().maxRSS / 1024),
    }),
  );
}

const size = Number(process.argv[2]);
if (size > 0) {
  run(size);
} else {
  const self = fileURLToPath(import.meta.url);
  for (const count of [1000, 10000]) {
    const child = spawnSync(process.execPath, [self, String(count)], { stdio: 'inherit' });
    if (child.status !== 0) process.exitCode = 1;
  }
}
