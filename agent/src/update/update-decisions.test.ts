import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { PassThrough } from 'node:stream';
import { createAgentRpcServer } from '../catalogue/server.ts';
import { createSettingsUpdatesMethods } from '../methods/settings-updates.ts';
import { rolloutBucket } from '@voldrane/contract/release-feed';
import { makeEd25519Key } from '@voldrane/testkit';
import { feedSigner, release, unsignedFeed } from './testing.ts';

const signer = feedSigner(makeEd25519Key());
after(() => signer.key.remove());

/** A memory-backed agent whose update methods read the given feed (or none). */
async function agentWith(
  feed: Record<string, unknown> | undefined,
  updates?: Record<string, unknown>,
) {
  const input = new PassThrough();
  const output = new PassThrough();
  const settingsUpdates = createSettingsUpdatesMethods({
    keys: [signer.trusted],
    fetchText: async () =>
      feed ? { status: 200, body: JSON.stringify(signer.sign(feed)) } : { status: 404, body: '' },
  });
  const agent = await createAgentRpcServer(input, output, { log: () => {} }, { settingsUpdates });
  const waiting = new Map<number, (reply: Record<string, unknown>) => void>();
  let buffer = '';
  output.on('data', (chunk: Buffer) => {
    buffer += chunk.toString();
    let end: number;
    while ((end = buffer.indexOf('\n')) !== -1) {
      const reply = JSON.parse(buffer.slice(0, end)) as Record<string, unknown>;
      buffer = buffer.slice(end + 1);
      waiting.get(reply.id as number)?.(reply);
    }
  });
  let next = 0;
  const call = (method: string, params: unknown = {}) =>
    new Promise<unknown>((resolve) => {
      const id = ++next;
      waiting.set(id, (reply) => resolve('error' in reply ? reply.error : reply.result));
      input.write(`${JSON.stringify({ id, method, params })}\n`);
    });
  if (updates) await call('saveSettings', { settings: { updates } });
  return { call, close: () => agent.close() };
}

const idle = { idleMs: 120_000, composing: false, currentVersion: '0.1.0' };

/** A seed whose bucket for the version lies below (true) or at/above (false) the percentage. */
function seedFor(version: string, percent: number, inside: boolean): string {
  for (let i = 0; ; i++) {
    const seed = i.toString(16).padStart(32, '0');
    if (rolloutBucket(seed, `app@${version}`) < percent === inside) return seed;
  }
}

test('the install-now rule: idle two minutes, not composing, auto-install on, version installable', async () => {
  const agent = await agentWith(unsignedFeed());
  try {
    const cases: [Record<string, unknown>, boolean][] = [
      [{ version: '0.2.0', ...idle }, true],
      [{ version: '0.2.0', ...idle, idleMs: 119_999 }, false],
      [{ version: '0.2.0', ...idle, composing: undefined }, false],
      [{ version: '0.2.0', ...idle, composing: 0 }, false],
      [{ version: '0.2.0', ...idle, idleMs: Number.NaN }, false],
      [{ version: '0.2.0', ...idle, idleMs: '120000' }, false],
      [{ version: 2, ...idle }, false],
    ];
    for (const [params, expected] of cases) {
      assert.equal(
        await agent.call('updateShouldInstall', params),
        expected,
        JSON.stringify(params),
      );
    }
    assert.equal(await agent.call('updateMayInstallAtExit', {}), false);
    assert.equal(await agent.call('updateMayInstallAtExit', { version: '9.9.9' }), true);
  } finally {
    await agent.close();
  }
  const off = await agentWith(unsignedFeed(), { autoInstall: false });
  try {
    assert.equal(await off.call('updateShouldInstall', { version: '0.2.0', ...idle }), false);
    assert.equal(await off.call('updateMayInstallAtExit', { version: '0.2.0' }), true);
  } finally {
    await off.close();
  }
});

test('halted and revoked releases, channels and forced moves decide installable', async () => {
  const feed = unsignedFeed({
    minimumSupportedVersion: '0.1.5',
    releases: [
      release('0.2.0', { status: 'halted' }),
      release('0.2.1', { status: 'revoked' }),
      release('0.3.0', { rolloutPercent: 0 }),
      release('0.4.0-beta.1', { channel: 'beta' }),
      release('0.1.9', { status: 'revoked' }),
    ],
  });
  const cases: [Record<string, unknown> | undefined, string, string, boolean][] = [
    [undefined, '0.2.0', '0.1.6', false],
    [undefined, '0.2.1', '0.1.6', false],
    // Rollout 0: only a forced move (below the minimum, or running a revoked version).
    [undefined, '0.3.0', '0.1.6', false],
    [undefined, '0.3.0', '0.1.4', true],
    [undefined, '0.3.0', '0.1.9', true],
    [undefined, '0.4.0-beta.1', '0.1.6', false],
    [{ channel: 'beta' }, '0.4.0-beta.1', '0.1.6', true],
    [undefined, '0.5.0', '0.1.6', true],
    // An unreadable running version cannot be restricted.
    [undefined, '0.3.0', 'inconnue', true],
  ];
  for (const [updates, version, currentVersion, expected] of cases) {
    const agent = await agentWith(feed, updates);
    try {
      const label = `${version} depuis ${currentVersion} ${JSON.stringify(updates)}`;
      assert.equal(
        await agent.call('updateMayInstallAtExit', { version, currentVersion }),
        expected,
        label,
      );
      assert.equal(
        await agent.call('updateShouldInstall', { ...idle, version, currentVersion }),
        expected,
        label,
      );
    } finally {
      await agent.close();
    }
  }
});

test('two installations with other seeds can differ on the same rollout', async () => {
  const feed = unsignedFeed({ releases: [release('0.2.0', { rolloutPercent: 50 })] });
  for (const inside of [true, false]) {
    const agent = await agentWith(feed, { installSeed: seedFor('0.2.0', 50, inside) });
    try {
      assert.equal(
        await agent.call('updateMayInstallAtExit', { version: '0.2.0', currentVersion: '0.1.0' }),
        inside,
      );
    } finally {
      await agent.close();
    }
  }
});

test('the seed is made once, merged into the update settings, and kept', async () => {
  const agent = await agentWith(unsignedFeed(), { channel: 'beta' });
  try {
    await agent.call('updateMayInstallAtExit', { version: '0.2.0', currentVersion: '0.1.0' });
    const first = ((await agent.call('getSettings')) as { updates: Record<string, unknown> })
      .updates;
    assert.equal(first.channel, 'beta');
    assert.match(String(first.installSeed), /^[0-9a-f]{32}$/);
    await agent.call('updateMayInstallAtExit', { version: '0.2.0', currentVersion: '0.1.0' });
    const second = ((await agent.call('getSettings')) as { updates: Record<string, unknown> })
      .updates;
    assert.equal(second.installSeed, first.installSeed);
  } finally {
    await agent.close();
  }
});

test('the check interval follows the channel; no feed means no restriction', async () => {
  for (const [updates, every] of [
    [{ channel: 'beta' }, 900_000],
    [{ channel: 'stable' }, 21_600_000],
    [{ channel: 'Beta' }, 21_600_000],
    [undefined, 21_600_000],
  ] as const) {
    const agent = await agentWith(undefined, updates);
    try {
      assert.equal(await agent.call('updateCheckEveryMs', { currentVersion: '0.1.0' }), every);
      assert.equal(await agent.call('releaseFeed'), null);
      assert.equal(await agent.call('updateShouldInstall', { version: '0.2.0', ...idle }), true);
    } finally {
      await agent.close();
    }
  }
});
