// A page holding the add-on host for the browser test: the test's publisher
// key, its feed, an inbox of three messages, the real agent reached through a
// function the test exposes, and the built worker served beside it.

import { WITHDRAWN_KEY_IDS } from '@voldrane/contract/addon-manifest';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import type { MailPort } from './addon-api.ts';
import { createAddonHost } from './addon-host.ts';
import { createAssistantToolRegistry } from './assistant-tools.ts';
import { createCatalogue } from './catalogue.ts';
import { renderAddonPanels } from './panels-view.ts';
import { createPermissionStore } from './permissions.ts';

type Json = Record<string, unknown>;
interface TestConfig {
  publicKey: string;
  feed: Json;
  locale: 'fr' | 'en';
}
const config = (window as unknown as { __addonTest: TestConfig }).__addonTest;
const agentCall = (window as unknown as { __agentCall: (m: string, p: unknown) => Promise<Json> })
  .__agentCall;
const call = async (method: string, params: unknown) => {
  const answer = await agentCall(method, params);
  if ('error' in answer) throw new Error(String(answer.error));
  return answer.ok;
};

const texts = config.locale === 'en' ? en : fr;
const t = (key: string, params: Record<string, string | number> = {}) =>
  (texts[key] ?? key).replace(/\{(\w+)\}/g, (_, name: string) => String(params[name] ?? ''));

const inbox: Json[] = [1, 2, 3].map((n) => ({ id: `m${n}`, subject: `Compte rendu ${n}` }));
const mail: MailPort = {
  listMessages: async (_folder, options) => {
    const start = options.cursor ? inbox.findIndex((m) => m.id === options.cursor) + 1 : 0;
    return inbox.slice(start, start + (options.limit ?? 50));
  },
  getMessage: async (id) => inbox.find((m) => m.id === id),
};

let settings: Json = {};
const addonSettings = {
  read: async () => structuredClone(settings),
  write: async (next: Json) => {
    settings = structuredClone(next);
  },
};
const workers: string[] = [];
const logs: string[] = [];
const tools = createAssistantToolRegistry();
const host = createAddonHost({
  catalogue: createCatalogue({
    builtIns: [],
    settings: addonSettings,
    readFeed: async () => config.feed as never,
    feedContext: async () => ({
      channel: 'stable',
      hostVersion: '1.0.0',
      installSeed: '0'.repeat(32),
    }),
    trust: {
      keys: [
        { keyId: 'calwend-first-party-2026-09', algorithm: 'Ed25519', publicKey: config.publicKey },
      ],
      withdrawn: WITHDRAWN_KEY_IDS,
    },
    log: (line) => logs.push(line),
  }),
  permissions: createPermissionStore({
    load: () => call('loadAddonPermissions', {}) as Promise<Record<string, string[]>>,
    save: async (grants) => void (await call('saveAddonPermissions', { grants })),
  }),
  tools,
  settings: addonSettings,
  accounts: () => ({ shown: 'compte-1', all: ['compte-1'] }),
  mailFor: () => mail,
  netFetchJson: (params) => call('netFetchJson', params) as never,
  locale: { getLocale: () => config.locale, subscribe: () => () => {} },
  t,
  startWorker: () => {
    workers.push('worker');
    return new Worker('/dist/addon-worker.js');
  },
  trust: {
    keys: [
      { keyId: 'calwend-first-party-2026-09', algorithm: 'Ed25519', publicKey: config.publicKey },
    ],
    withdrawn: WITHDRAWN_KEY_IDS,
  },
  log: (line) => logs.push(line),
  every: () => () => {},
});

const app = document.getElementById('app')!;
const draw = () => {
  app.innerHTML = renderAddonPanels(host.panels(), t);
};
host.subscribe(draw);
draw();
Object.assign(window, { addonTest: { host, tools, workers, logs, settings: () => settings } });
document.body.setAttribute('data-ready', '');
