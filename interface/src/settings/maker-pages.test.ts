// The maker account, add-ons and producer sections: codes as people read
// them, dashboard addresses, card errors, add-on warnings and account choice,
// and the inventory shown as unavailable when the agent does not offer it.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { AddonManifest } from '@voldrane/contract/addon-manifest';
import type { AddonHost } from '../addons/addon-host.ts';
import type { RegistryEntry } from '../accounts/registry.ts';
import { AgentCallError } from '../host/agent-caller.ts';
import {
  addonWarnings,
  addonsPage,
  cardErrorCode,
  listedAddons,
  makerPage,
  pairingCodeText,
  producerPage,
  usableDashboard,
  type MakerServices,
} from './maker-pages.ts';
import { createSettingsService, memorySettingsStore } from './service.ts';
import { createSettingsController, fieldsOf } from './settings-page.ts';

test('pairing codes, dashboard addresses and card errors as the pages show them', () => {
  assert.equal(pairingCodeText('123456'), '123 456');
  assert.equal(pairingCodeText('12345'), '12345');
  const dashboards: [string | null, string | null][] = [
    ['https://compte.example/account', 'https://compte.example/account'],
    ['http://127.0.0.1:8080/account', 'http://127.0.0.1:8080/account'],
    ['http://localhost/account', 'http://localhost/account'],
    ['http://compte.example/account', null],
    ['javascript:alert(1)', null],
    [null, null],
  ];
  for (const [url, expected] of dashboards)
    assert.equal(usableDashboard(url), expected, String(url));
  const cards: [unknown, string][] = [
    ['cryptolib-absente', 'cryptolib-absente'],
    [new Error('carte-bloquee'), 'carte-bloquee'],
    ['lecteur débranché', 'lecture-impossible'],
    [{ code: 42 }, 'lecture-impossible'],
  ];
  for (const [error, code] of cards) assert.equal(cardErrorCode(error), code);
});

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

function makerController(maker: Partial<MakerServices>) {
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  return createSettingsController({
    service,
    services: {
      maker: {
        session: () => ({ label: 'Dr Morvan', expired: false }),
        issuer: { source: 'defaut', url: 'https://compte.example' },
        dashboard: 'https://compte.example/account',
        signOut: async () => undefined,
        ...maker,
      } as MakerServices,
      // The page's timers (the code's two minutes on screen) never run here.
      setTimer: () => undefined,
    },
    pages: [makerPage],
    t: (k, p) => (p ? `${k} ${JSON.stringify(p)}` : k),
    locale: () => 'fr',
  });
}

test('the inventory says it is unavailable when the agent answers that it does not know the method', async () => {
  const controller = makerController({
    inventory: async (method) => {
      throw new AgentCallError(`Méthode d'agent inconnue : "${method}".`);
    },
  });
  await controller.load();
  const html = makerPage.render(controller.view());
  assert.match(html, /data-role="inventory-unavailable"/);
  assert.match(html, /settings\.calwend\.signOut/);
  // Any other failure is a failure, not an absence.
  const failing = makerController({
    inventory: async () => {
      throw new AgentCallError("délai dépassé en attendant l'agent local");
    },
  });
  await failing.load();
  assert.match(makerPage.render(failing.view()), /settings\.inventory\.failed/);
});

test('an installation without an identity service, or with a refused file, says so and offers none of the account', async () => {
  const cases: [MakerServices['issuer'], RegExp][] = [
    [{ source: 'aucun' }, /data-role="no-identity-service"[^>]*>settings\.calwend\.noService</],
    [
      { source: 'refuse', motif: '« emetteur » illisible : x' },
      /settings\.calwend\.issuer\.refused <code>« emetteur » illisible : x<\/code>/,
    ],
  ];
  for (const [issuer, said] of cases) {
    const calls: string[] = [];
    const controller = makerController({
      issuer,
      session: () => null,
      dashboard: null,
      inventory: async (method) => {
        calls.push(method);
        return {};
      },
    });
    await controller.load();
    const html = makerPage.render(controller.view());
    assert.match(html, said);
    for (const offered of [
      'settings.calwend.signOut',
      'settings.calwend.signedOut',
      'settings.calwend.dashboard',
      'settings.inventory.',
      'settings.credentials.',
    ])
      assert.ok(!html.includes(offered), `${issuer.source}: ${offered} offered`);
    assert.deepEqual(calls, [], 'the closed account asks the agent nothing');
  }
});

test('the inventory against an agent that answers: code shown as three and three, the recovery key once', async () => {
  const calls: string[] = [];
  let ready = false;
  const controller = makerController({
    inventory: async (method) => {
      calls.push(method);
      if (method === 'inventoryStatus')
        return ready
          ? {
              state: 'ready',
              lastSyncAt: '2026-12-14T10:05:00Z',
              conflicts: [{ accountId: 'x', reason: 'edit-beats-delete' }],
            }
          : { state: 'signed-out' };
      if (method === 'inventoryEnable') ready = true;
      if (method === 'inventoryPairingCode') return { code: '482913' };
      if (method === 'credentialSyncLiveStatus') return { state: 'unavailable' };
      if (method === 'credentialSyncLiveEnable') return { recoveryKey: 'CLE-SECOURS-1234' };
      if (method === 'devicePairingIncoming')
        throw new Error(`Méthode d'agent inconnue : "${method}".`);
      return {};
    },
  });
  await controller.load();
  assert.match(makerPage.render(controller.view()), /settings\.inventory\.enable/);
  await controller.act('settings.inventory.enable', () => null);
  await controller.act('settings.inventory.code', () => null);
  let html = makerPage.render(controller.view());
  assert.match(html, /<strong>482 913<\/strong>/);
  assert.match(html, /settings\.inventory\.conflictKeptAfterDelete/);
  await controller.act('settings.credentials.enable', () => null);
  html = makerPage.render(controller.view());
  assert.match(html, /CLE-SECOURS-1234/);
  await controller.act('settings.credentials.recoveryDone', () => null);
  assert.doesNotMatch(makerPage.render(controller.view()), /CLE-SECOURS-1234/);
  assert.deepEqual(
    calls.filter((c) => !/Status|Incoming/.test(c)),
    ['inventoryEnable', 'inventoryPairingCode', 'credentialSyncLiveEnable'],
  );
});

test('a card read: an unknown error shows as unreadable, the PIN is never kept', async () => {
  const pins: (string | null)[] = [];
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const controller = createSettingsController({
    service,
    services: {
      readCard: async (pin: string | null) => {
        pins.push(pin);
        throw new Error('lecteur débranché');
      },
    },
    pages: [producerPage],
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  await controller.submit('settings.producer.readCpsWithPin', fieldsOf({ pin: '1234' }));
  const html = producerPage.render(controller.view());
  assert.match(html, /settings\.producer\.cps\.error\.lecture-impossible/);
  assert.doesNotMatch(JSON.stringify(controller.getModel().states), /1234/);
  assert.doesNotMatch(html, /1234/);
  assert.deepEqual(pins, ['1234']);
  // Not digits, or more than eight: the reader is not asked.
  await controller.submit('settings.producer.readCpsWithPin', fieldsOf({ pin: '123456789' }));
  assert.deepEqual(pins, ['1234']);
});

test('the producer form: problems listed and fields marked, a valid identity stored, situations and clear', async () => {
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const controller = createSettingsController({
    service,
    services: {},
    pages: [producerPage],
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  const identity = {
    idNatPs: '810001234567',
    family: 'Martin',
    given: 'Paul',
    specialtyCode: 'G15_10',
    telecom: '',
    idNatSt: '1751234567',
    name: 'Cabinet Martin',
    practiceSettingCode: 'AMBULATOIRE',
    healthcareFacilityTypeCode: 'SA01',
  };
  await controller.submit(
    'settings.producer',
    fieldsOf({ ...identity, idNatPs: '12', name: ' ', intent: 'save' }),
  );
  let html = producerPage.render(controller.view());
  assert.match(html, /settings\.producer\.problem\.idNatPs-invalide/);
  assert.match(html, /settings\.producer\.problem\.structure-sans-nom/);
  assert.match(html, /name="idNatPs" value="12" aria-invalid="true"/);
  assert.equal((await service.getSettings()).health!.producer, undefined);

  await controller.submit('settings.producer', fieldsOf({ ...identity, intent: 'save' }));
  let health = (await service.getSettings()).health as Record<string, any>;
  assert.equal(health.producer.organization.name, 'Cabinet Martin');
  assert.equal(health.producer.professional.telecom, undefined);
  html = producerPage.render(controller.view());
  assert.match(html, /settings\.producer\.unverified/);

  // A second structure, then made the default: the first joins the list.
  await controller.submit(
    'settings.producer',
    fieldsOf({
      ...identity,
      idNatSt: '1759999999',
      name: 'Clinique du Parc',
      intent: 'addSituation',
    }),
  );
  await controller.act('settings.producer.defaultSituation', () => '1759999999');
  health = (await service.getSettings()).health as Record<string, any>;
  assert.equal(health.producer.organization.name, 'Clinique du Parc');
  assert.deepEqual(
    health.producerSituations.map((o: { name: string }) => o.name),
    ['Cabinet Martin'],
  );

  await controller.act('settings.producer.clear', () => null);
  health = (await service.getSettings()).health as Record<string, any>;
  assert.equal(health.producer, undefined);
  assert.equal(health.producerSituations, undefined);
});

test('accounts awaiting their secret: a password form for a password account, a sign-in note otherwise, named once', async () => {
  const awaiting = (id: string, auth: Record<string, unknown>) =>
    ({
      account: {
        type: 'imap',
        id,
        displayName: id === 'cabinet' ? 'Cabinet' : 'Exchange',
        email: `${id}@exemple.fr`,
        auth,
      },
    }) as unknown as RegistryEntry;
  const listed = [
    awaiting('cabinet', { kind: 'password', passwordSecretRef: 'voldrane:awaiting-credentials' }),
    awaiting('chu', {
      kind: 'oauth2',
      username: 'x',
      tokenSecretRef: 'voldrane:awaiting-credentials',
    }),
  ];
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const controller = createSettingsController({
    service,
    services: {
      maker: {
        session: () => ({ label: 'Dr Morvan', expired: false }),
        issuer: { source: 'defaut', url: 'https://compte.example' },
        dashboard: null,
        signOut: async () => undefined,
        inventory: async (method: string) =>
          method === 'inventoryStatus'
            ? {
                state: 'ready',
                needsCredentials: [
                  { accountId: 'cabinet', how: 'password' },
                  { accountId: 'chu', how: 'consent' },
                  { accountId: 'ailleurs', how: 'password' },
                ],
              }
            : method === 'devicePairingIncoming'
              ? []
              : { state: 'off' },
      } as MakerServices,
      accounts: { listAccounts: () => listed },
      unlock: {} as never,
    },
    pages: [makerPage],
    t: (k, p) => (p ? `${k} ${JSON.stringify(p)}` : k),
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  const html = makerPage.render(controller.view());
  const block = (id: string) =>
    html.slice(
      html.indexOf(`data-account="${id}"`),
      html.indexOf('</div>', html.indexOf(`data-account="${id}"`)),
    );
  assert.match(block('cabinet'), /data-form="settings\.inventory\.unlock"/);
  assert.match(block('cabinet'), /type="password"/);
  assert.doesNotMatch(block('chu'), /settings\.inventory\.unlock"/);
  assert.match(block('chu'), /settings\.inventory\.awaitingSignIn/);
  // Only the account not listed for unlocking is named in the note.
  assert.match(
    html,
    /settings\.inventory\.needsCredentials \{&quot;names&quot;:&quot;ailleurs&quot;\}/,
  );
});

test('the producer section is offered in every interface language', async () => {
  for (const language of ['fr', 'en', 'de']) {
    const controller = createSettingsController({
      service: createSettingsService({ settingsStore: memorySettingsStore() }),
      services: {},
      pages: [producerPage],
      t: (k) => k,
      locale: () => language,
      setTimer: () => undefined,
    });
    await controller.load();
    assert.equal(producerPage.shown?.(controller.view()) ?? true, true, language);
  }
});
