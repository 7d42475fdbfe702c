import assert from 'node:assert/strict';
import { test } from 'node:test';
import { NO_SETTINGS_STORE } from './list-settings.ts';
import { el, emptyFolders, memorySettings, setup } from './list-fixture.ts';
import { numbered, scriptedAgent } from './scripted-agent.ts';

test('sorting is stored; without a settings store the write fails plainly', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(3), ...emptyFolders } });
  const settings = memorySettings({ sorting: { screener: false } });
  const { controller } = setup(agent, { settingsService: settings });
  await controller.load();
  await controller.runAction('messageList.toggleDirection', el({}));
  assert.deepEqual(
    controller.getModel().messageList.items.map((r) => r.id),
    ['m3', 'm2', 'm1'],
  );
  await new Promise((r) => setImmediate(r));
  assert.deepEqual((settings.writes[0]!.sorting as { listSort: unknown }).listSort, {
    field: 'date',
    direction: 'asc',
  });
  const bare = setup(agent, { settingsService: null }).controller;
  await bare.load();
  await bare.runAction('messageList.toggleThreads', el({}));
  await new Promise((r) => setImmediate(r));
  assert.equal(bare.getModel().messageList.options.settingsError, NO_SETTINGS_STORE);
});
