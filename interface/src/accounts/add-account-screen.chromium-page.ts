// The add form on the real render host, with the page's no-agent substitutes.

import { createRenderHost } from '../host/render-host.ts';
import { mountAddAccountScreen } from './add-account-screen.ts';
import { createAddImapFormController } from './add-imap-form.ts';
import { memoryAccountAgent } from './memory.ts';
import { createAccountRegistry } from './registry.ts';
import { ACCOUNT_FORM_TEXTS_FR } from './texts.ts';

const agent = memoryAccountAgent();
const registry = createAccountRegistry();
const host = createRenderHost(document.getElementById('app')!);
const added: string[] = [];
mountAddAccountScreen(
  host,
  createAddImapFormController({
    agent,
    registry,
    testConnection: () => agent.testConnection(),
    discover: async () => null,
  }),
  (key, values = {}) =>
    (ACCOUNT_FORM_TEXTS_FR[key] ?? key).replace(/\{(\w+)\}/g, (_, n: string) =>
      String(values[n] ?? ''),
    ),
  { onAdded: (id) => added.push(id) },
  { pop3: true },
);
Object.assign(window, { screenTest: { added, records: agent.records } });
