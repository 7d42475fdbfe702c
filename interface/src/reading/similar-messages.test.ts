import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createAgentClient } from '../host/agent-client.ts';
import { createReadingPaneController } from './controller.ts';
import type { MessagePlace } from './hooks.ts';

test('similar messages are offered with the assistant on, and one of them opens in its folder', async () => {
  const opened: [MessagePlace, string][] = [];
  const agent = createAgentClient(async (method) =>
    method === 'getMessage'
      ? { id: 'm1', folder: 'INBOX', from: ['a@b.test'], subject: 'Bilan', text: 'x', seen: true }
      : null,
  );
  const make = (enabled: boolean) =>
    createReadingPaneController({
      agent,
      settings: {
        getSettings: async () => ({ aiAssistant: { enabled } }),
        updateSettings: async () => ({}),
      },
      hooks: {
        findSimilarMessages: async () => [
          { id: 'm7', subject: 'Bilan 2025', from: ['a@b.test'], folder: 'Archives' },
          { subject: 'sans identifiant' },
        ],
      },
      openMessage: (place, folder) => opened.push([place, folder]),
    });
  const target = {
    rowId: 'm1',
    accountId: 'a1',
    messageId: 'm1',
    accountAddress: 'moi@b.test',
    folders: [],
  };
  const el = (attributes: Record<string, string> = {}) => ({
    getAttribute: (name: string) =>
      name === 'data-message-id' ? 'm1' : (attributes[name] ?? null),
  });
  const off = make(false);
  await off.open(target);
  const closed = off.getModel();
  assert.ok(closed && 'model' in closed);
  assert.equal(closed.options.similarOffered, false);

  const on = make(true);
  await on.open(target);
  await on.runAction('message.findSimilar', el());
  const pane = on.getModel();
  assert.ok(pane && 'model' in pane);
  assert.equal(pane.options.similarOffered, true);
  assert.deepEqual(pane.options.similar, [
    { id: 'm7', subject: 'Bilan 2025', from: 'a@b.test', folder: 'Archives' },
  ]);
  await on.runAction('message.openSimilar', el({ 'data-similar-index': '0' }));
  await on.runAction('message.openSimilar', el({ 'data-similar-index': '3' }));
  assert.deepEqual(opened, [[{ accountId: 'a1', messageId: 'm7' }, 'Archives']]);
});
