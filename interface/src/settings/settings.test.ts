import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { tempDir } from '@voldrane/testkit';
import {
  backupFileName,
  backupFileText,
  backupPassphraseProblem,
  exportSettings,
  importSettings,
  restoreSettingsBackup,
  type SettingsBackup,
} from './backup.ts';
import { createSettingsService, memorySettingsStore, type SettingsStorePort } from './service.ts';

const DECRYPT = fileURLToPath(new URL('./decrypt-backup.py', import.meta.url));
const PASSPHRASE = 'cabinet du Dr Émile 2026';

/** A store that remembers every save, starting from a stored record. */
function storeWith(stored: unknown) {
  const saves: unknown[] = [];
  let current = structuredClone(stored);
  const store: SettingsStorePort = {
    load: async () => structuredClone(current),
    save: async (value) => {
      saves.push(structuredClone(value));
      current = structuredClone(value);
    },
  };
  return { store, saves, current: () => current as Record<string, Record<string, unknown>> };
}

const POLICY = {
  policy: {
    clickLinksInMessage: false,
    blockRemoteContent: true,
    appLock: { required: true, maxIdleMinutes: 20 },
    addonsAllowed: ['factures'],
  },
  organizationId: 'org-1',
  issuedAt: '2026-01-01',
};

test('reading migrates older records once and keeps explicit choices', async () => {
  const cases: [string, Record<string, unknown>, boolean, boolean][] = [
    // name, stored record, clickLinksInMessage read, crValidation read
    ['no section at all', {}, true, true],
    ['empty health', { health: {} }, true, true],
    ['validation turned off', { health: { crValidation: false } }, true, false],
    ['links turned off by the user', { security: { clickLinksInMessage: false } }, false, true],
  ];
  for (const [name, stored, links, validation] of cases) {
    const { store, saves } = storeWith(stored);
    const settings = await createSettingsService({ settingsStore: store }).getSettings();
    assert.equal(settings.security!.clickLinksInMessage, links, name);
    assert.equal(settings.health!.crValidation, validation, name);
    assert.equal(settings.appearance!.theme, 'system', name);
    assert.equal(saves.length, 1, name);
  }
  // A migrated record is not saved again.
  const { store, saves } = storeWith({
    security: { clickLinksInMessageDefaultApplied: true, clickLinksInMessage: false },
    health: { crValidation: true },
  });
  await createSettingsService({ settingsStore: store }).getSettings();
  assert.equal(saves.length, 0);
});

test('the organisation policy forces, locks and caps the idle time', async () => {
  const idle: [number, number, number][] = [
    [20, 30, 15],
    [20, 5, 5],
    [0, 5, 1],
  ];
  for (const [max, mine, expected] of idle) {
    const { store, current } = storeWith({
      security: { clickLinksInMessage: true, appLock: { idleMinutes: mine } },
      addons: { disabled: ['vieux'] },
      organization: {
        ...POLICY,
        policy: { ...POLICY.policy, appLock: { required: true, maxIdleMinutes: max } },
      },
    });
    const service = createSettingsService({
      settingsStore: store,
      installedAddonIds: () => ['factures', 'meteo', 'vieux'],
    });
    const settings = await service.getSettings();
    assert.equal(
      (settings.security!.appLock as { idleMinutes: number }).idleMinutes,
      expected,
      `max ${max}, ${mine}`,
    );
    assert.equal(settings.security!.clickLinksInMessage, false);
    assert.deepEqual(settings.addons!.disabled, ['vieux', 'meteo']);
    // The stored record keeps the user's own values.
    assert.equal(current().security!.clickLinksInMessage, true);
    assert.deepEqual(await service.getOrganizationPolicyStatus(), {
      state: current().organization,
      locked: [
        'security.blockRemoteContent',
        'security.clickLinksInMessage',
        'security.appLock',
        'addons.disabled',
      ],
      appLockRequired: true,
    });
  }
});

test('updates merge one at a time; the required lock cannot be removed; bad locales are refused', async () => {
  const { store, current } = storeWith({
    security: { appLock: { idleMinutes: 5, verifier: { algorithm: 'PBKDF2-SHA-256' } } },
    organization: POLICY,
  });
  const service = createSettingsService({ settingsStore: store });
  const results = await Promise.all([
    service.updateSettings({ appearance: { theme: 'dark' } }),
    service.updateSettings({ appearance: { density: 'compact' } }),
    service.updateSettings({ security: { appLock: undefined, undoSendSeconds: 20 } }),
  ]);
  assert.equal(results[2]!.appearance!.theme, 'dark');
  assert.equal(results[2]!.appearance!.density, 'compact');
  assert.equal(current().security!.undoSendSeconds, 20);
  assert.deepEqual(current().security!.appLock, {
    idleMinutes: 5,
    verifier: { algorithm: 'PBKDF2-SHA-256' },
  });
  assert.deepEqual(current().organization, POLICY);
  await assert.rejects(service.updateSettings({ language: { locale: 'xx' } }), {
    name: 'UnsupportedLocaleError',
    message: 'Langue non prise en charge : "xx".',
  });

  // A failed write rejects its caller only.
  let fail = true;
  const flaky: SettingsStorePort = {
    load: store.load,
    save: async (value) => {
      if (fail) {
        fail = false;
        throw new Error('agent local arrêté');
      }
      await store.save(value);
    },
  };
  const second = createSettingsService({ settingsStore: flaky });
  const [a, b] = await Promise.allSettled([
    second.updateSettings({ reading: { markAsRead: 'never' } }),
    second.updateSettings({ reading: { markAsReadDelaySeconds: 9 } }),
  ]);
  assert.equal(a.status, 'rejected');
  assert.equal(b.status, 'fulfilled');
  assert.equal(current().reading!.markAsReadDelaySeconds, 9);
});

test('policy refresh results: member, ended, failure beside the last good state', async () => {
  const { store, current } = storeWith({});
  const service = createSettingsService({ settingsStore: store });
  let status = await service.recordOrganizationPolicy({ ok: true, ...POLICY });
  assert.equal(status.appLockRequired, true);
  status = await service.recordOrganizationPolicy({ ok: false, reason: 'unreachable' });
  assert.deepEqual(status.state, { ...POLICY, lastFailure: 'unreachable' });
  status = await service.recordOrganizationPolicy({
    ok: true,
    kind: 'ended',
    issuedAt: '2026-02-01',
  });
  assert.deepEqual(status, {
    state: { issuedAt: '2026-02-01' },
    locked: [],
    appLockRequired: false,
  });
  assert.deepEqual(current().organization, { issuedAt: '2026-02-01' });
});

test('a backup opens with Python cryptography and holds no secret nor device-bound key', async () => {
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const settings = await service.updateSettings({
    appearance: { theme: 'dark' },
    aiAssistant: {
      enabled: true,
      remote: { endpoint: 'x', configSecretRef: 'r' },
      hubTokenSecretRef: 'h',
    },
    security: { appLock: { idleMinutes: 5 } },
    contacts: { sort: 'familyName', carddav: { url: 'https://x' } },
    junk: { model: { w: 1 } },
  });
  const backup = await exportSettings(
    { ...settings, addons: { disabled: [] } },
    PASSPHRASE,
    new Date('2026-05-01T10:00:00Z'),
  );
  assert.equal(backupFileName(backup.createdAt), 'voldrane-reglages-2026-05-01.vdbak');
  assert.equal(backupFileName(''), 'voldrane-reglages-sauvegarde.vdbak');
  const dir = tempDir();
  try {
    const file = join(dir.path, backupFileName(backup.createdAt));
    writeFileSync(file, backupFileText(backup));
    const opened = JSON.parse(
      execFileSync('python3', [DECRYPT, file, PASSPHRASE], { encoding: 'utf8' }),
    );
    assert.equal(opened.endsWithNewline, true);
    assert.equal(opened.indented, true);
    assert.equal(opened.settings.appearance.theme, 'dark');
    assert.deepEqual(opened.settings.aiAssistant, { enabled: true });
    assert.equal('appLock' in opened.settings.security, false);
    assert.deepEqual(opened.settings.contacts, { sort: 'familyName' });
    assert.deepEqual(opened.settings.junk, { adaptive: true });
    assert.equal('addons' in opened.settings, false);
  } finally {
    dir.remove();
  }
});

test('importing checks the header, the passphrase and the content', async () => {
  const backup = await exportSettings(
    { appearance: { theme: 'dark' }, language: { locale: 'de' }, health: { crValidation: true } },
    PASSPHRASE,
  );
  const bytes = (b: unknown) => new TextEncoder().encode(JSON.stringify(b));
  assert.deepEqual(await importSettings(bytes(backup), PASSPHRASE), {
    appearance: { theme: 'dark' },
    language: { locale: 'de' },
  });
  const edited = (change: Partial<SettingsBackup>) => bytes({ ...backup, ...change });
  const cases: [string, Uint8Array, string, string][] = [
    [
      'fewer iterations',
      edited({ kdf: { ...backup.kdf, iterations: 100_000 } }),
      PASSPHRASE,
      'format',
    ],
    [
      'creation time edited',
      edited({ createdAt: '2020-01-01T00:00:00.000Z' }),
      PASSPHRASE,
      'passphrase',
    ],
    ['wrong passphrase', bytes(backup), 'une autre phrase', 'passphrase'],
    ['empty passphrase', new Uint8Array([1]), '', 'passphrase'],
    ['other format', edited({ format: 'autre' }), PASSPHRASE, 'format'],
    ['not JSON', new TextEncoder().encode('{'), PASSPHRASE, 'format'],
    ['too large', new Uint8Array(2_097_153), PASSPHRASE, 'format'],
  ];
  for (const [name, file, passphrase, problem] of cases)
    await assert.rejects(
      importSettings(file, passphrase),
      { name: 'SettingsBackupError', problem },
      name,
    );

  assert.equal(backupPassphraseProblem('court', 'court'), 'too-short');
  assert.equal(backupPassphraseProblem(PASSPHRASE, `${PASSPHRASE} `), 'mismatch');
  assert.equal(backupPassphraseProblem(PASSPHRASE, PASSPHRASE), null);
});

test('restoring changes nothing on a bad locale and never unlocks what the organisation locks', async () => {
  const { store, current } = storeWith({
    security: {
      clickLinksInMessage: false,
      clickLinksInMessageDefaultApplied: true,
      collectRecipients: true,
    },
    language: { locale: 'fr' },
    health: { crValidation: true },
    organization: POLICY,
  });
  const service = createSettingsService({ settingsStore: store });
  const bad = await exportSettings(
    { appearance: { theme: 'dark' }, language: { locale: 'xx' } },
    PASSPHRASE,
  );
  await assert.rejects(
    restoreSettingsBackup(service, new TextEncoder().encode(JSON.stringify(bad)), PASSPHRASE),
    { problem: 'format' },
  );
  assert.equal(current().appearance, undefined);

  const made = await exportSettings(
    {
      security: { clickLinksInMessage: true, blockRemoteContent: false, collectRecipients: false },
      language: { locale: 'it' },
    },
    PASSPHRASE,
  );
  const switched: string[] = [];
  const restored = await restoreSettingsBackup(
    service,
    new TextEncoder().encode(JSON.stringify(made)),
    PASSPHRASE,
    (code) => switched.push(code),
  );
  assert.deepEqual(switched, ['it']);
  assert.equal((restored.security as Record<string, unknown>).collectRecipients, false);
  assert.equal((restored.security as Record<string, unknown>).clickLinksInMessage, false);
  // Once the organisation lets go, the user's own values return, not the backup's.
  const stored = current().security!;
  assert.equal(stored.clickLinksInMessage, false);
  assert.equal('blockRemoteContent' in stored, false);
  assert.equal(stored.collectRecipients, false);
});

test('a read that migrates never overwrites an update asked at the same time', async () => {
  const { store, current } = storeWith({ health: {} });
  const service = createSettingsService({ settingsStore: store });
  await Promise.all([
    service.getSettings(),
    service.updateSettings({ appearance: { theme: 'dark' } }),
    service.getSettings(),
  ]);
  assert.equal(current().appearance!.theme, 'dark');
  assert.equal(current().health!.crValidation, true);
});
