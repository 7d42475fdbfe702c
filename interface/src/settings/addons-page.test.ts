// The add-ons section: permission warnings, the demonstration add-ons, and
// the account choice for an add-on that subscribes to mail.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { AddonManifest } from '@voldrane/contract/addon-manifest';
import type { AddonHost } from '../addons/addon-host.ts';
import type { RegistryEntry } from '../accounts/registry.ts';
import { addonWarnings, addonsPage, listedAddons } from './addons-page.ts';
import { createSettingsService, memorySettingsStore } from './service.ts';
import { createSettingsController } from './settings-page.ts';

const manifest = (
  id: string,
  permissions: string[],
  netFetchDomains?: string[],
): AddonManifest => ({
  id,
  name: id,
  version: '1.0.0',
  publisher: 'VOLDRANE',
  permissions,
  ...(netFetchDomains ? { netFetchDomains } : {}),
});

test('add-on warnings and the demonstration add-ons shown only in developer mode', () => {
  assert.deepEqual(
    addonWarnings(manifest('a', ['mail.read', 'net.fetch'], ['api.example', '127.0.0.1:8080'])),
    { mailLeaves: ['api.example'], loopback: ['127.0.0.1:8080'] },
  );
  assert.deepEqual(addonWarnings(manifest('b', ['net.fetch'], ['api.example'])), {
    mailLeaves: [],
    loopback: [],
  });
  const all = [manifest('voldrane.hello', []), manifest('voldrane.pravelon', [])];
  assert.deepEqual(
    listedAddons(all, false).map((m) => m.id),
    ['voldrane.pravelon'],
  );
  assert.equal(listedAddons(all, true).length, 2);
});

const entry = (id: string): RegistryEntry =>
  ({ account: { id, displayName: id, email: `${id}@x.example` }, identity: {} }) as RegistryEntry;

test('an add-on allowed to subscribe to mail offers the account choice only with two accounts', async () => {
  const subscriber = manifest('voldrane.pravelon', ['mail.subscribe', 'mail.read']);
  const host = {
    catalogue: {
      entries: () => [{ kind: 'builtin', manifest: subscriber, activate: () => undefined }],
      offers: () => [],
      refused: () => [],
      revoked: () => [],
    },
    permissions: { granted: () => new Set<string>(['mail.read']) },
  } as unknown as AddonHost;
  const render = async (accounts: RegistryEntry[]) => {
    const service = createSettingsService({ settingsStore: memorySettingsStore() });
    const controller = createSettingsController({
      service,
      services: { addonHost: () => host, accounts: { listAccounts: () => accounts } },
      pages: [addonsPage],
      t: (k) => k,
      locale: () => 'fr',
      setTimer: () => undefined,
    });
    await controller.load();
    await controller.act('settings.addon.select', () => 'voldrane.pravelon');
    return addonsPage.render(controller.view());
  };
  assert.doesNotMatch(await render([entry('cabinet')]), /settings\.addon\.account/);
  assert.match(
    await render([entry('cabinet'), entry('hopital')]),
    /data-action="settings\.addon\.account"/,
  );
});
