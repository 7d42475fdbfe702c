// The add-ons' mail port over the agent: a subscription misses nothing that
// lands while its backfill is being listed.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createAddonApi, type MailEvent } from './addon-api.ts';
import type { AgentClient } from '../host/agent-client.ts';
import type { AgentListeners } from '../host/agent-events.ts';
import { addonMail } from './agent-port.ts';

type Json = Record<string, unknown>;

test('mail that lands while the backfill lists is delivered live, once', async () => {
  // The cache is still empty when the add-on lists; the first sync lands right after.
  let calls = 0;
  const agent = {
    listMessages: async (): Promise<Json[]> => (++calls === 1 ? [] : [{ id: 'm2' }, { id: 'm1' }]),
  } as unknown as AgentClient;
  let changed = (): void => {};
  const listeners = {
    watchFolder: (_account: string, _folder: string, listener: () => void) => {
      changed = listener;
      return () => (changed = () => {});
    },
  } as unknown as AgentListeners;
  const events: MailEvent[] = [];
  const { api } = createAddonApi({
    manifest: {
      id: 'voldrane.essai',
      name: 'Essai',
      version: '1.0.0',
      publisher: 'X',
      permissions: [],
    },
    granted: () => new Set(['mail.subscribe']),
    accountId: 'compte-1',
    mail: addonMail(agent, 'compte-1', listeners),
    panels: { setContent: () => {}, clear: () => {} },
    storage: new Map(),
    netFetchJson: async () => ({}) as never,
    tools: { register: () => {}, unregister: () => {} } as never,
    locale: { getLocale: () => 'fr', subscribe: () => () => {} },
    provisioning: null,
  });
  await api.subscribeMail({ folder: 'INBOX' }, (event) => events.push(event));
  for (let i = 0; i < 5 && events.length < 2; i++) {
    changed();
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  assert.deepEqual(
    events.map((e) => [e.origin, e.message.id]),
    [
      ['live', 'm1'],
      ['live', 'm2'],
    ],
  );
});
