import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rolloutBucket, type ReleaseFeed } from '@voldrane/contract/release-feed';
import { checkReleaseFeed, isVersionAllowed } from './release-feed.ts';
import { compareVersions, parseVersion } from './versions.ts';
import {
  createUpdateController,
  exitRefusedText,
  unsupportedVersionText,
} from './update-controller.ts';
import type { ShellBridge } from '../host/shell-bridge.ts';

test('versions order by semantic-versioning precedence', () => {
  const ascending = [
    '1.0.0-alpha',
    '1.0.0-alpha.1',
    '1.0.0-alpha.beta',
    '1.0.0-beta',
    '1.0.0-beta.2',
    '1.0.0-beta.11',
    '1.0.0-rc.1',
    '1.0.0',
    '1.2.3-beta.1',
    '1.2.3-beta.2',
    '1.2.3',
    '1.10.0',
  ];
  for (let i = 1; i < ascending.length; i += 1) {
    assert.equal(
      compareVersions(ascending[i - 1]!, ascending[i]!),
      -1,
      `${ascending[i - 1]} < ${ascending[i]}`,
    );
    assert.equal(compareVersions(ascending[i]!, ascending[i - 1]!), 1);
  }
  assert.equal(compareVersions('1.2.3+build.7', '1.2.3'), 0);
  for (const bad of ['1.2', '1.2.3.4', 'v1.2.3', '01.2.3', '1.2.3-', '1.2.3-a..b', '']) {
    assert.throws(() => parseVersion(bad), {
      message: `Version invalide (attendu major.minor.patch) : "${bad}"`,
    });
  }
});

const artefact = {
  url: 'https://maj.example/voldrane-0.2.0.tar.zst',
  sha256: 'a'.repeat(64),
  size: 1234,
  signature: 'sig',
};

function feed(
  overrides: Partial<ReleaseFeed> = {},
  release: Record<string, unknown> = {},
): ReleaseFeed {
  return {
    schemaVersion: 1,
    product: 'voldrane-desktop',
    generatedAt: '2026-12-01T10:00:00Z',
    minimumSupportedVersion: '0.1.0',
    releases: [
      {
        version: '0.2.0',
        channel: 'stable',
        status: 'active',
        rolloutPercent: 100,
        notes: '',
        pubDate: '2026-12-01',
        platforms: {
          'linux-x86_64': { ...artefact, deltas: [{ ...artefact, fromVersion: '0.1.205' }] },
        },
        ...release,
      } as ReleaseFeed['releases'][number],
    ],
    addons: [],
    signature: { algorithm: 'Ed25519', keyId: 'k1', signature: 'x' },
    ...overrides,
  };
}

test('the feed shape check drops what fails', () => {
  assert.ok(checkReleaseFeed(feed()));
  const broken: [string, unknown][] = [
    ['schema 2', { ...feed(), schemaVersion: 2 }],
    [
      'http artefact',
      feed({}, { platforms: { 'linux-x86_64': { ...artefact, url: 'http://x' } } }),
    ],
    ['unknown platform', feed({}, { platforms: { 'linux-riscv': artefact } })],
    ['no platform', feed({}, { platforms: {} })],
    [
      'unsigned release',
      feed({}, { platforms: { 'linux-x86_64': { ...artefact, signature: '' } } }),
    ],
    ['rollout 101', feed({}, { rolloutPercent: 101 })],
    ['bad version', feed({}, { version: '0.2' })],
    ['twice', { ...feed(), releases: [...feed().releases, ...feed().releases] }],
    [
      'other algorithm',
      feed({ signature: { algorithm: 'RSA' as 'Ed25519', keyId: 'k', signature: 's' } }),
    ],
    ['not an object', 'feed'],
  ];
  for (const [name, value] of broken) assert.equal(checkReleaseFeed(value), null, name);
});

test('which offered versions are allowed', () => {
  const base: { runningVersion: string; channel: 'stable' | 'beta'; installSeed: string } = {
    runningVersion: '0.1.205',
    channel: 'stable',
    installSeed: 'seed',
  };
  // bucket of seed|app@0.2.0
  const bucket = rolloutBucket('seed', 'app@0.2.0');
  const cases: [string, ReleaseFeed | null, string, boolean, Partial<typeof base>?][] = [
    ['no feed', null, '0.2.0', true],
    ['absent from the feed', feed(), '0.3.0', true],
    ['halted', feed({}, { status: 'halted' }), '0.2.0', false],
    ['revoked', feed({}, { status: 'revoked' }), '0.2.0', false],
    ['beta release on stable', feed({}, { channel: 'beta' }), '0.2.0', false],
    ['beta release on beta', feed({}, { channel: 'beta' }), '0.2.0', true, { channel: 'beta' }],
    ['outside the rollout', feed({}, { rolloutPercent: bucket }), '0.2.0', false],
    ['inside the rollout', feed({}, { rolloutPercent: bucket + 1 }), '0.2.0', true],
    [
      'forced by the minimum',
      feed({ minimumSupportedVersion: '0.2.0' }, { rolloutPercent: 0 }),
      '0.2.0',
      true,
    ],
  ];
  for (const [name, f, version, expected, extra] of cases) {
    assert.equal(isVersionAllowed(version, { ...base, ...extra, feed: f }), expected, name);
  }
});

function fakeBridge(answers: Record<string, unknown>) {
  const invoked: string[] = [];
  const bridge: ShellBridge = {
    invoke: async (command) => {
      invoked.push(command);
      const answer = answers[command];
      if (answer instanceof Error) throw answer.message;
      return answer ?? null;
    },
    listen: async () => () => undefined,
    currentWindow: () => null,
    currentWebview: () => null,
  };
  return { bridge, invoked };
}

test('a halted ready version never reaches "ready" and is not installed', async () => {
  const { bridge, invoked } = fakeBridge({
    check_update_now: { status: 'ready', version: '0.2.0' },
    pending_update_version: '0.2.0',
    update_managed_by: 'apt',
  });
  const controller = createUpdateController({
    bridge,
    readFeed: async () => feed({}, { status: 'halted' }),
    updateSettings: async () => ({ channel: 'stable', installSeed: 'seed' }),
  });
  await controller.ready;
  assert.equal(controller.managedBy, 'apt');
  const states: string[] = [];
  controller.subscribe((s) => states.push(s.status));
  await controller.check();
  assert.deepEqual(states, ['checking', 'idle']);
  assert.equal(await controller.refreshPending(), null);
  await controller.install();
  assert.ok(!invoked.includes('restart_now'));
});

test('an allowed version becomes ready; a failed check is an error', async () => {
  const { bridge, invoked } = fakeBridge({
    check_update_now: { status: 'ready', version: '0.3.0' },
    pending_update_version: '0.3.0',
  });
  const controller = createUpdateController({
    bridge,
    readFeed: async () => {
      throw new Error('agent down');
    },
    updateSettings: async () => ({ channel: 'stable', installSeed: 'seed' }),
  });
  await controller.check();
  assert.deepEqual(controller.getState(), { status: 'ready', version: '0.3.0' });
  assert.equal(controller.settingsView().availableVersion, '0.3.0');
  await controller.install();
  assert.ok(invoked.includes('restart_now'));

  const failing = createUpdateController({
    bridge: fakeBridge({ check_update_now: new Error('reseau') }).bridge,
    readFeed: async () => null,
    updateSettings: async () => ({ channel: 'stable', installSeed: 'seed' }),
  });
  await failing.check();
  assert.equal(failing.getState().status, 'error');
});

test('an installation that cannot verify updates says why, from the start and from a check', async () => {
  const settings = async () => ({ channel: 'stable' as const, installSeed: 'seed' });
  const unverifiable = createUpdateController({
    bridge: fakeBridge({ update_setup: { configured: false, reason: 'no-key' } }).bridge,
    readFeed: async () => null,
    updateSettings: settings,
  });
  await unverifiable.ready;
  assert.equal(unverifiable.configured, false);
  assert.deepEqual(
    [unverifiable.settingsView().configured, unverifiable.settingsView().unconfiguredReason],
    [false, 'no-key'],
  );

  // A shell that only says so when asked to check.
  const checked = createUpdateController({
    bridge: fakeBridge({
      update_setup: { configured: true, reason: null },
      check_update_now: { status: 'unconfigured', version: null, reason: 'bad-key' },
    }).bridge,
    readFeed: async () => null,
    updateSettings: settings,
  });
  await checked.ready;
  assert.equal(checked.configured, true);
  await checked.check();
  assert.deepEqual(
    [checked.getState().status, checked.configured, checked.unconfiguredReason],
    ['idle', false, 'bad-key'],
  );
});

test('mail-view notices: unsupported version and repeated exits', async () => {
  const t = (key: string, params?: Record<string, string | number>) =>
    params ? `${key}${JSON.stringify(params)}` : key;
  assert.equal(
    await unsupportedVersionText(async () => feed({ minimumSupportedVersion: '0.2.0' }), t),
    'update.unsupported.message',
  );
  assert.equal(await unsupportedVersionText(async () => feed(), t), '');
  const record = { consecutive: 3, version: '0.2.0', cause: 'refused', at: 1, alert: true };
  assert.equal(
    exitRefusedText(record, t),
    'update.exitRefused.banner{"count":3,"version":"0.2.0","where":"settings.title › settings.updates.title"}',
  );
  assert.equal(exitRefusedText({ ...record, alert: false }, t), '');
  assert.equal(exitRefusedText(null, t), '');
});
