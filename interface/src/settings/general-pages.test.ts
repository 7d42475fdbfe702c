// The general pages' rules: what each form keeps, the shortcut checks, the
// backup limits and the assistant's secrets.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { HubState } from '../assistant/hub-controller.ts';
import { isAssistantEndpoint, pairingProblem, saveAssistant } from './assistant-page.ts';
import { appearancePatch, languagePatch } from './display-pages.ts';
import { GENERAL_PAGES } from './general-pages.ts';
import type { GeneralServices } from './general-services.ts';
import { bindShortcut, keyboardPatch } from './keyboard-page.ts';
import { minutesOfTime, notificationsPatch } from './notification-pages.ts';
import { archivePreview, restoreFromFile } from './storage-pages.ts';
import { updateStatusKey } from './updates-page.ts';
import { createSettingsService, memorySettingsStore, type SettingsStorePort } from './service.ts';
import { createSettingsController, fieldsOf } from './settings-page.ts';

test('the appearance form keeps the valid fields: a zoom of 95 keeps the stored zoom', () => {
  assert.deepEqual(
    appearancePatch(
      fieldsOf({
        theme: 'dark',
        density: 'roomy',
        textZoom: '95',
        previewLines: '2',
        senderImages: 'on',
      }),
    ),
    {
      appearance: { senderImages: true, darkMessageBodies: false, theme: 'dark', previewLines: 2 },
    },
  );
});

test('language, keyboard and notification forms leave invalid values out', () => {
  assert.deepEqual(languagePatch(fieldsOf({ locale: 'xx', spellCheckLocale: '' })), {
    language: { spellCheck: false, spellCheckLocale: undefined },
  });
  assert.deepEqual(
    languagePatch(fieldsOf({ locale: 'en', spellCheck: 'on', spellCheckLocale: 'de' })),
    {
      language: { spellCheck: true, locale: 'en', spellCheckLocale: 'de' },
    },
  );
  const keyboard: [Record<string, string>, unknown][] = [
    [
      { autoAdvance: 'previous', markAsRead: 'delay', markAsReadDelaySeconds: '30' },
      {
        keyboard: { autoAdvance: 'previous' },
        reading: { markAsRead: 'delay', markAsReadDelaySeconds: 30 },
      },
    ],
    [
      { autoAdvance: 'sideways', markAsRead: 'delay', markAsReadDelaySeconds: '121' },
      { reading: { markAsRead: 'delay' } },
    ],
    [{ autoAdvance: 'sideways', markAsRead: 'later', markAsReadDelaySeconds: '0' }, null],
  ];
  for (const [fields, expected] of keyboard)
    assert.deepEqual(keyboardPatch(fieldsOf(fields)), expected);
  const reminder = (fields: Record<string, string>) =>
    notificationsPatch(fieldsOf(fields)).notifications as Record<string, unknown>;
  assert.equal(
    reminder({ flagDueReminder: 'on', flagDueReminderTime: '07:45' }).flagDueReminderMinutes,
    465,
  );
  assert.ok(
    !(
      'flagDueReminderMinutes' in reminder({ flagDueReminder: 'on', flagDueReminderTime: '25:00' })
    ),
  );
  assert.ok('flagDueReminderMinutes' in reminder({}));
  assert.equal(reminder({}).flagDueReminderMinutes, undefined);
  assert.equal(minutesOfTime('8:05'), 485);
});

test('binding a shortcut: conflicts name the other command, the default removes the override', () => {
  const cases: [
    overrides: Record<string, string>,
    command: string,
    text: string,
    expected: unknown,
  ][] = [
    [{}, 'message.nextUnread', 'e', { ok: false, error: 'conflict', commandId: 'message.archive' }],
    [{}, 'message.nextUnread', 'mod+k', { ok: false, error: 'reserved' }],
    [{}, 'message.nextUnread', 'mod+', { ok: false, error: 'invalid' }],
    [{}, 'no.such.command', 'x', { ok: false, error: 'unknown' }],
    [{ 'message.nextUnread': 'shift+n' }, 'message.nextUnread', 'N', { ok: true, shortcuts: {} }],
    [
      {},
      'message.nextUnread',
      'Shift+N',
      { ok: true, shortcuts: { 'message.nextUnread': 'shift+n' } },
    ],
    [{}, 'message.nextUnread', '', { ok: true, shortcuts: { 'message.nextUnread': '' } }],
    // "e" freed from archiving can be taken.
    [
      { 'message.archive': 'shift+e' },
      'message.nextUnread',
      'e',
      { ok: true, shortcuts: { 'message.archive': 'shift+e', 'message.nextUnread': 'e' } },
    ],
  ];
  for (const [overrides, command, text, expected] of cases)
    assert.deepEqual(bindShortcut(overrides, command, text), expected, `${command} ← ${text}`);
});

test('a restore over 2 MiB is refused as a format fault without asking the service', async () => {
  let asked = 0;
  const service = {
    restoreSettings: async () => {
      asked += 1;
      return {};
    },
  };
  assert.deepEqual(
    await restoreFromFile(service, new Uint8Array(3 * 1024 * 1024), 'une phrase assez longue'),
    { ok: false, problem: 'format' },
  );
  assert.deepEqual(await restoreFromFile(service, new Uint8Array(10), ''), {
    ok: false,
    problem: 'passphrase',
  });
  assert.deepEqual(
    await restoreFromFile(
      service,
      new TextEncoder().encode('{"pas":"une sauvegarde"}'),
      'une phrase assez longue',
    ),
    { ok: false, problem: 'format' },
  );
  assert.equal(asked, 0);
});

test('the archive example follows the layout', () => {
  const day = new Date(2026, 4, 7);
  const cases: [granularity: 'single' | 'yearly' | 'monthly', keep: boolean, expected: string][] = [
    ['single', false, 'Archives'],
    ['yearly', false, 'Archives/2026'],
    ['monthly', true, 'Archives/2026/2026-05/Cardiologie'],
  ];
  for (const [granularity, keepStructure, expected] of cases)
    assert.equal(
      archivePreview({ granularity, keepStructure }, 'Archives', 'Cardiologie', day),
      expected,
    );
});

test('the update status says who installs: a system package manager, or the check result', () => {
  const cases: [Record<string, unknown>, boolean, string | null][] = [
    [
      { configured: true, managedBy: 'apt', status: 'idle' },
      true,
      'settings.updates.managed.system',
    ],
    [
      { configured: true, managedBy: 'flatpak', status: 'ready' },
      false,
      'settings.updates.managed.flatpak',
    ],
    [{ configured: true, status: 'ready' }, false, 'settings.updates.status.ready'],
    [{ configured: true, status: 'idle' }, false, null],
    [{ configured: true, status: 'idle' }, true, 'settings.updates.status.upToDate'],
    [{ configured: true, status: 'error' }, true, 'settings.updates.status.error'],
    [{ configured: false, status: 'idle' }, true, 'settings.updates.unconfigured'],
    [
      { configured: false, unconfiguredReason: 'no-key', status: 'idle' },
      true,
      'settings.updates.unconfigured.key',
    ],
  ];
  for (const [view, checked, expected] of cases)
    assert.equal(updateStatusKey(view, checked), expected);
});

test('assistant endpoints: https, or http on the loopback only; pairing answers are named', () => {
  const endpoints: [string, boolean][] = [
    ['https://ia.example.eu/v1', true],
    ['http://127.0.0.1:8080/v1', true],
    ['http://localhost/api', true],
    ['http://[::1]:9000', true],
    ['http://ia.example.eu', false],
    ['https://user:pw@ia.example.eu', false],
    ['ftp://127.0.0.1', false],
    ['pas une adresse', false],
  ];
  for (const [text, ok] of endpoints) assert.equal(isAssistantEndpoint(text), ok, text);
  const answers: [string, string][] = [
    ['Code mal formé', 'malformed'],
    ['Aucun code affiché par le hub', 'no-code'],
    ["Trop d'essais, patientez", 'too-many'],
    ['Code incorrect', 'wrong-code'],
    ['Hub absent de ce poste', 'unreachable'],
    ['Canal du hub injoignable', 'unreachable'],
    ['Autre chose', 'failed'],
  ];
  for (const [text, problem] of answers) assert.equal(pairingProblem(text), problem, text);
});

test('the assistant form keeps one secret: the old one goes after a save, the new one after a failed save', async () => {
  const secrets = new Map<string, string>();
  let next = 0;
  const secretStore = {
    setSecret: async (value: string) => {
      const ref = `ref-${++next}`;
      secrets.set(ref, value);
      return ref;
    },
    deleteSecret: async (ref: string) => secrets.delete(ref),
  };
  let failing = false;
  const memory = memorySettingsStore();
  const store: SettingsStorePort = {
    load: memory.load,
    save: (value) => (failing ? Promise.reject(new Error('refusé')) : memory.save(value)),
  };
  const service = createSettingsService({ settingsStore: store });
  const controller = createSettingsController<GeneralServices>({
    service,
    services: { settings: service, secrets: secretStore },
    pages: [],
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  const form = (apiKey: string, endpoint = 'https://ia.example.eu') =>
    saveAssistant(fieldsOf({ enabled: 'on', endpoint, apiKey }), controller.ops());

  await form('clé-1');
  await form('clé-2');
  assert.deepEqual([...secrets.keys()], ['ref-2']);
  assert.deepEqual(JSON.parse(secrets.get('ref-2')!), {
    endpoint: 'https://ia.example.eu',
    apiKey: 'clé-2',
  });
  // No key typed: only the boxes are saved, the secret stays.
  await form('');
  assert.deepEqual([...secrets.keys()], ['ref-2']);
  await form('clé-3', 'http://ia.example.eu');
  assert.deepEqual([...secrets.keys()], ['ref-2']);
  failing = true;
  await form('clé-4');
  assert.deepEqual([...secrets.keys()], ['ref-2']);
  assert.equal(controller.getModel().saveFailed, 'aiAssistant');
  const remote = (
    controller.getModel().settings!.aiAssistant as { remote: { configSecretRef: string } }
  ).remote;
  assert.equal(remote.configSecretRef, 'ref-2');
});

const pageOf = (id: string) => GENERAL_PAGES.find((p) => p.id === id)!;

async function renderGeneral(
  id: string,
  services: Partial<GeneralServices>,
  settings: Record<string, unknown> = {},
): Promise<string> {
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  await service.updateSettings(settings);
  const controller = createSettingsController<GeneralServices>({
    service,
    services: { settings: service, ...services },
    pages: [],
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  return pageOf(id).render(controller.view());
}

test('the updates page tells a beta diagnostics upload that failed or found no signed-in user', async () => {
  const updates = {
    settingsView: () => ({ configured: false, status: 'idle', currentVersion: '1.0.0' }),
    subscribe: () => () => undefined,
  } as unknown as GeneralServices['updates'];
  const cases: [string, string | null, string | null][] = [
    ['beta', 'failed', 'settings.updates.betaUpload.failed'],
    ['beta', 'not-signed-in', 'settings.updates.betaUpload.notSignedIn'],
    ['beta', 'sent', null],
    ['beta', null, null],
    // Left beta: an old failure is no longer the user's concern.
    ['stable', 'failed', null],
  ];
  for (const [channel, status, expected] of cases) {
    const html = await renderGeneral(
      'updates',
      { updates, betaUploadStatus: () => status },
      { updates: { channel } },
    );
    const shown = /data-role="beta-upload-status"[^>]*>([^<]*)</.exec(html)?.[1] ?? null;
    assert.equal(shown, expected, `${channel} ${status}`);
  }
});

test('where updates cannot be verified the page says why and offers neither the check nor the automatic install', async () => {
  const cases: [Record<string, unknown>, string, boolean][] = [
    [{ configured: true, status: 'idle' }, '', true],
    [
      { configured: false, unconfiguredReason: 'no-key', status: 'idle' },
      'settings.updates.unconfigured.key',
      false,
    ],
    [
      { configured: false, unconfiguredReason: 'bad-key', status: 'idle' },
      'settings.updates.unconfigured.badKey',
      false,
    ],
    [
      { configured: false, unconfiguredReason: 'no-address', status: 'idle' },
      'settings.updates.unconfigured',
      false,
    ],
  ];
  for (const [view, said, offered] of cases) {
    const updates = {
      settingsView: () => ({ currentVersion: '1.0.0', ...view }),
      subscribe: () => () => undefined,
    } as unknown as GeneralServices['updates'];
    const html = await renderGeneral('updates', { updates });
    const shown = /data-role="update-status-text"[^>]*>([^<]*)</.exec(html)?.[1] ?? '';
    assert.equal(shown, said, JSON.stringify(view));
    assert.equal(/name="autoInstall"/.test(html), offered, JSON.stringify(view));
    assert.equal(/data-action="settings\.updates\.check"/.test(html), offered);
  }
});

test('the assistant page shows the hub as the panel sees it; "unavailable" only without a hub link', async () => {
  const none = await renderGeneral('aiAssistant', {});
  assert.match(none, /data-role="ai-hub-unavailable"/);
  const states: HubState[] = [
    { etat: 'inconnu' },
    { etat: 'absent', raison: 'Hub absent de ce poste' },
    { etat: 'a-apparier' },
    { etat: 'apparie' },
    { etat: 'erreur', erreur: 'refus' },
  ];
  for (const state of states) {
    const html = await renderGeneral('aiAssistant', { hubState: () => state });
    assert.doesNotMatch(html, /settings\.ai\.hub\.unavailable/, state.etat);
    assert.match(
      html,
      new RegExp(`data-role="ai-hub-state"[^>]*>app\\.assistant\\.hub\\.${state.etat}<`),
      state.etat,
    );
  }
});
