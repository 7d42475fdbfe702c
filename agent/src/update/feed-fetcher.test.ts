import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  startHttpsServer,
  tempDir,
  type RunningHttpsServer,
  makeEd25519Key,
} from '@voldrane/testkit';
import { FEED_FILE, httpsGetText, ReleaseFeedFetcher } from './feed-fetcher.ts';
import { feedSigner, release, unsignedFeed } from './testing.ts';

const signer = feedSigner(makeEd25519Key());
let server: RunningHttpsServer;
before(async () => {
  server = await startHttpsServer();
});
after(async () => {
  await server.close();
  signer.key.remove();
});

const FEED_PATH = '/desktop/feed.json';
function publish(generatedAt: string, extra: Record<string, unknown> = {}) {
  const feed = signer.sign(unsignedFeed({ generatedAt, ...extra }));
  server.route(FEED_PATH, { body: JSON.stringify(feed) });
  return feed;
}

function fetcher(dataDir: string | undefined, clock: { now: number }) {
  return new ReleaseFeedFetcher({
    url: server.origin + FEED_PATH,
    keys: [signer.trusted],
    dataDir,
    fetchText: httpsGetText(server.ca.cert),
    now: () => clock.now,
  });
}

const feedHits = () => server.hits.filter((h) => h === FEED_PATH).length;

test('the feed is fetched at most once a minute, kept on disk, and replaced only by a newer one', async () => {
  const dir = tempDir();
  try {
    const clock = { now: 1_000_000 };
    const first = publish('2026-12-10T10:00:00Z');
    const feeds = fetcher(dir.path, clock);
    const hitsBefore = feedHits();
    // Concurrent calls in the same minute ask the server once.
    await Promise.all([feeds.feed(), feeds.feed()]);
    assert.deepEqual(await feeds.feed(), first);
    assert.equal(feedHits() - hitsBefore, 1);
    assert.deepEqual(JSON.parse(readFileSync(join(dir.path, FEED_FILE), 'utf8')), first);

    // Same generatedAt, different content: a replay, ignored.
    publish('2026-12-10T10:00:00Z', { releases: [release('0.2.0', { status: 'halted' })] });
    clock.now += 59_999;
    await feeds.feed();
    assert.equal(feedHits() - hitsBefore, 1);
    clock.now += 1;
    assert.deepEqual(await feeds.feed(), first);
    assert.equal(feedHits() - hitsBefore, 2);

    // A forged feed is ignored too.
    const forged = { ...publish('2026-12-11T10:00:00Z'), product: 'autre' };
    server.route(FEED_PATH, { body: JSON.stringify(forged) });
    clock.now += 60_000;
    assert.deepEqual(await feeds.feed(), first);

    const newer = publish('2026-12-12T10:00:00Z');
    clock.now += 60_000;
    assert.deepEqual(await feeds.feed(), newer);
    assert.deepEqual(JSON.parse(readFileSync(join(dir.path, FEED_FILE), 'utf8')), newer);
    assert.equal(existsSync(join(dir.path, `${FEED_FILE}.tmp`)), false);

    // A new agent starts from the stored feed and still refuses an older one.
    publish('2026-12-11T10:00:00Z');
    assert.deepEqual(await fetcher(dir.path, { now: 0 }).feed(), newer);
  } finally {
    dir.remove();
  }
});

test('without a server answer, a stored feed that no longer verifies is not used', async () => {
  const dir = tempDir();
  try {
    const stored = signer.sign(unsignedFeed());
    writeFileSync(join(dir.path, FEED_FILE), JSON.stringify({ ...stored, product: 'x' }));
    server.route(FEED_PATH, { status: 503, body: 'indisponible' });
    assert.equal(await fetcher(dir.path, { now: 0 }).feed(), undefined);
    writeFileSync(join(dir.path, FEED_FILE), JSON.stringify(stored));
    assert.deepEqual(await fetcher(dir.path, { now: 0 }).feed(), stored);
  } finally {
    dir.remove();
  }
});

test('a server whose certificate the trusted roots do not vouch for gives no feed', async () => {
  publish('2026-12-20T10:00:00Z');
  const untrusted = new ReleaseFeedFetcher({
    url: server.origin + FEED_PATH,
    keys: [signer.trusted],
    fetchText: httpsGetText(),
  });
  assert.equal(await untrusted.feed(), undefined);
});
