// The maker account section: codes as people read them, dashboard addresses,
// the inventory shown as unavailable when the agent does not offer it, and
// accounts awaiting their credentials.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { RegistryEntry } from '../accounts/registry.ts';
import { AgentCallError } from '../host/agent-caller.ts';
import { makerPage, pairingCodeText, usableDashboard, type MakerServices } from './maker-pages.ts';
import { createSettingsService, memorySettingsStore } from './service.ts';
import { createSettingsController } from './settings-page.ts';

test('pairing codes and dashboard addresses as the page shows them', () => {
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
      throw new AgentCallError('unknown-method', `Méthode d'agent inconnue : "${method}".`);
    },
  });
  await controller.load();
  const html = makerPage.render(controller.view());
  assert.match(html, /data-role="inventory-unavailable"/);
  assert.match(html, /settings\.calwend\.signOut/);
  // Any other failure is a failure, not an absence.
  const failing = makerController({
    inventory: async () => {
      throw new AgentCallError('agent-timeout', "délai dépassé en attendant l'agent local");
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
        throw new AgentCallError('unknown-method', `Méthode d'agent inconnue : "${method}".`);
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
