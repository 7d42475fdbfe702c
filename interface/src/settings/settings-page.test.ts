// The settings screen's controller: the save flow and its notices, locked
// settings left out, the read-then-write queue, the navigation search.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { navigation, navLabelKey, type SectionId } from './sections.ts';
import { createSettingsService, memorySettingsStore, type SettingsStorePort } from './service.ts';
import {
  createSettingsController,
  fieldsOf,
  SAVED_NOTICE_MS,
  type SettingsPage,
} from './settings-page.ts';
import { GENERAL_PAGES } from './general-pages.ts';
import type { GeneralServices } from './general-services.ts';
import { fr } from '../i18n/fr/index.ts';
import { createSettingsOperations } from './settings-operations.ts';

const t = (key: string, params: Record<string, string | number> = {}) =>
  (fr[key] ?? key).replace(/\{(\w+)\}/g, (_, name: string) => String(params[name] ?? ''));

function harness(
  store: SettingsStorePort = memorySettingsStore(),
  pages: readonly SettingsPage<GeneralServices>[] = GENERAL_PAGES,
) {
  const service = createSettingsService({ settingsStore: store });
  const timers: { run: () => void; ms: number }[] = [];
  const told: unknown[] = [];
  const controller = createSettingsController<GeneralServices>({
    service,
    services: { settings: service },
    pages,
    t,
    locale: () => 'fr',
    onSettings: (record) => told.push(record),
    setTimer: (run, ms) => timers.push({ run, ms }),
    clearTimer: () => undefined,
  });
  return { controller, service, timers, told };
}

test('a saved form shows its section for four seconds; a failed one shows the alert and keeps the record', async () => {
  const { controller, timers, told } = harness();
  await controller.load();
  await controller.submit('settings.readReceipts', fieldsOf({ offerOnRequest: 'on' }));
  assert.equal(controller.getModel().saved, 'readReceipts');
  assert.equal(
    (controller.getModel().settings!.readReceipts as { offerOnRequest: boolean }).offerOnRequest,
    true,
  );
  assert.ok(told.length >= 2, 'the interface hears every new record');
  assert.equal(timers.at(-1)!.ms, SAVED_NOTICE_MS);
  timers.at(-1)!.run();
  assert.equal(controller.getModel().saved, null);

  let failing = false;
  const store = memorySettingsStore();
  const flaky: SettingsStorePort = {
    load: store.load,
    save: (value) => (failing ? Promise.reject(new Error('disque plein')) : store.save(value)),
  };
  const second = harness(flaky);
  await second.controller.load();
  const before = second.controller.getModel().settings;
  failing = true;
  await second.controller.submit('settings.readReceipts', fieldsOf({ offerOnRequest: 'on' }));
  assert.equal(second.controller.getModel().saveFailed, 'readReceipts');
  assert.equal(second.controller.getModel().saved, null);
  assert.equal(second.controller.getModel().settings, before);
});

test('a setting the organisation locks is shown locked and left out of the patch', async () => {
  const saves: Record<string, any>[] = [];
  let stored: unknown = {
    organization: { policy: { blockRemoteContent: true } },
    security: { blockRemoteContent: true },
  };
  const store: SettingsStorePort = {
    load: async () => structuredClone(stored),
    save: async (value) => {
      saves.push(structuredClone(value) as Record<string, any>);
      stored = structuredClone(value);
    },
  };
  const { controller } = harness(store);
  await controller.load();
  assert.equal(controller.view().isLocked('security.blockRemoteContent'), true);
  await controller.save('security', {
    security: { blockRemoteContent: false, plainTextOnly: true },
  });
  const last = saves.at(-1)!;
  assert.equal(last.security.blockRemoteContent, true);
  assert.equal(last.security.plainTextOnly, true);
});

test('read-then-write handlers run one after the other, each on a fresh read', async () => {
  const { controller } = harness();
  await controller.load();
  const add = (id: string) =>
    controller.saveFromFresh('keyboard', (fresh) => {
      const shortcuts = { ...((fresh.keyboard as { shortcuts?: object }).shortcuts ?? {}) };
      return { keyboard: { shortcuts: { ...shortcuts, [id]: '' } } };
    });
  await Promise.all([add('app.feeds'), add('app.addons'), add('folder.new')]);
  assert.deepEqual(
    Object.keys(
      (controller.getModel().settings!.keyboard as { shortcuts: object }).shortcuts,
    ).sort(),
    ['app.addons', 'app.feeds', 'folder.new'],
  );
});

test('the navigation keeps the matching sections in their groups, without regard to accents or case', () => {
  const shown: SectionId[] = [
    'accounts',
    'notifications',
    'appearance',
    'storage',
    'updates',
    'archive',
    'signatures',
  ];
  const label = (id: SectionId) => t(navLabelKey(id));
  const cases: [query: string, expected: [string, string[]][]][] = [
    [
      '',
      [
        ['account', ['accounts']],
        ['write', ['signatures', 'notifications']],
        ['display', ['appearance']],
        ['advanced', ['archive', 'storage', 'updates']],
      ],
    ],
    ['NOTIF', [['write', ['notifications']]]],
    ['mises a JOUR', [['advanced', ['updates']]]],
    ['introuvable', []],
  ];
  for (const [query, expected] of cases)
    assert.deepEqual(
      navigation(shown, query, label).map((g) => [g.group, g.sections]),
      expected,
      query,
    );
});

test('escape closes the open editor first and says so', async () => {
  const closing: SettingsPage<GeneralServices> = {
    id: 'signatures',
    render: () => '',
    escape: (page) => {
      if (!page.state('signatures').editing) return false;
      page.setState('signatures', { editing: undefined });
      return true;
    },
  };
  const { controller } = harness(memorySettingsStore(), [closing]);
  controller.ops().setState('signatures', { editing: 'shared-1' });
  assert.equal(controller.escape(), true);
  assert.equal(controller.escape(), false);
});

test('zoom steps, pane sizes and the dock save only a change', async () => {
  const { controller } = harness();
  await controller.load();
  const operations = createSettingsOperations(controller);
  const zoom = () => (controller.getModel().settings!.appearance as { textZoom: number }).textZoom;
  const steps: [direction: 1 | -1 | 0, saved: boolean, after: number][] = [
    [-1, true, 90],
    [-1, true, 80],
    [-1, false, 80],
    [0, true, 100],
    [0, false, 100],
    [1, true, 110],
  ];
  for (const [direction, saved, after] of steps) {
    assert.equal(await operations.stepTextZoom(direction), saved, `${direction} → ${after}`);
    assert.equal(zoom(), after);
  }
  const panes = () =>
    (controller.getModel().settings!.appearance as { paneSizes?: object }).paneSizes;
  assert.equal(await operations.setPaneSize('folders', 999.4), true);
  assert.deepEqual(panes(), { folders: 420 });
  assert.equal(await operations.setPaneSize('folders', Number.NaN), true);
  assert.deepEqual(panes(), {});
  assert.equal(await operations.setPaneSize('folders', Number.NaN), false);
  assert.equal(await operations.setReadingDock('right', 'open'), true);
  assert.equal(await operations.setReadingDock('right', 'open'), false);
  assert.equal(await operations.setShortcut('no.such.command', 'x'), 'unknown');
  assert.equal(await operations.setShortcut('message.nextUnread', 'e'), 'conflict');
  assert.equal(await operations.setShortcut('message.nextUnread', 'shift+n'), 'done');
});
