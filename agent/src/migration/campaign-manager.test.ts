import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { AccountConfig } from '../sessions/account-config.ts';
import { MemoryCollectionStore } from '../stores/calendars.ts';
import { MemoryAddressBookStore } from '../stores/contacts.ts';
import { MemoryKeyValueStore, type CampaignStore } from '../stores/records.ts';
import {
  CONFIGS_KEY,
  createCampaignManager,
  type CampaignManagerOptions,
  type MigrationMailbox,
} from './campaign-manager.ts';

const START = Date.parse('2026-03-02T09:00:00Z');

function memoryCampaignStore(): CampaignStore {
  const values = new MemoryKeyValueStore();
  return { load: (id) => values.get(id), save: (id, state) => values.put(id, state), close() {} };
}

/** An empty mailbox that can take messages: a pass over it copies nothing and fails nothing. */
function emptyMailbox(closed: string[], id: string): MigrationMailbox {
  const none = async () => [];
  return {
    listMailboxes: none,
    createMailbox: async (path: string) => path,
    fetchUidSnapshot: async () => ({ uidValidity: 1, uidNext: 1, uids: [], flags: {} }),
    fetchEnvelopes: none,
    fetchBody: async () => Buffer.alloc(0),
    moveMessages: async () => undefined,
    appendMessage: async () => null,
    close: () => void closed.push(id),
  } as unknown as MigrationMailbox;
}

const account = (accountId: string, extra: Partial<AccountConfig> = {}): AccountConfig => ({
  accountId,
  fromAddress: `${accountId}@cabinet.fr`,
  endpoints: { imapHost: 'imap.cabinet.fr', imapPort: 993, smtpHost: '', smtpPort: 465 },
  tls: { mode: 'implicit-tls' },
  auth: { username: accountId, passwordSecretRef: 'ref' },
  ...extra,
});

function harness(
  configs: Record<string, AccountConfig>,
  extra: Partial<CampaignManagerOptions> = {},
) {
  const opened: string[] = [];
  const closed: string[] = [];
  const tokens: string[] = [];
  let now = START;
  const store = memoryCampaignStore();
  const manager = createCampaignManager({
    store,
    accounts: {
      config: (id) => {
        const config = configs[id];
        if (!config) throw new Error(`Compte inconnu : ${id}`);
        return config;
      },
      openMailbox: async (id) => {
        opened.push(id);
        return emptyMailbox(closed, id);
      },
    },
    calendars: new MemoryCollectionStore(),
    contacts: new MemoryAddressBookStore(),
    accessToken: async (ref, audience) => {
      tokens.push(`${ref} ${audience}`);
      return 'jeton';
    },
    google: {
      apiOrigin: 'https://127.0.0.1:1',
      calDavOrigin: 'https://127.0.0.1:1',
      cardDavOrigin: 'https://127.0.0.1:1',
    },
    now: () => now,
    ...extra,
  });
  return { manager, store, opened, closed, tokens, setNow: (t: number) => (now = t) };
}

const IMAP = { a: account('a'), b: account('b') };
const CONFIG = { campaignId: 'c', sourceAccountId: 'a', targetAccountId: 'b' };

test('a status 40 minutes after a start names the next pass 45 minutes after it', async () => {
  const { manager, setNow, closed } = harness(IMAP);
  await manager.start(CONFIG);
  await manager.runNow('c');
  setNow(START + 40 * 60_000);
  const status = manager.status('c');
  assert.deepEqual(
    [
      status.running,
      status.intervalMinutes,
      status.nextCycleAt,
      status.cycling,
      status.lastErrorName,
    ],
    [true, 15, '2026-03-02T09:45:00.000Z', false, null],
  );
  assert.deepEqual(
    status.history.at(-1)!.volets.map((v) => [v.volet, v.status]),
    [
      ['mail', 'ok'],
      ['calendar', 'skipped'],
      ['contacts', 'skipped'],
    ],
  );
  assert.deepEqual(closed.slice(0, 2), ['a', 'b']);
  await manager.stop('c');
  assert.deepEqual(manager.status('c').running, false);
});

test('starting the same campaign twice leaves one timer', async (t) => {
  t.mock.timers.enable({ apis: ['setInterval'] });
  const { manager, opened } = harness(IMAP);
  await manager.start(CONFIG);
  await manager.start({ ...CONFIG, intervalMinutes: 5 });
  await manager.runNow('c');
  // Every 5 minutes one pass (two mailboxes opened); at 15 minutes the replaced
  // timer would have started a second one beside it.
  for (const minutes of [5, 10, 15]) {
    const before = opened.length;
    t.mock.timers.tick(5 * 60_000);
    await manager.runNow('c');
    assert.equal(opened.length - before, 2, `${minutes} min`);
  }
  await manager.stopAll();
});

test('configurations: invalid ones ignored, saved in order, the reserved id refused', async () => {
  const { manager, store } = harness(IMAP);
  store.save(CONFIGS_KEY, {
    configs: [
      { campaignId: 'x', sourceAccountId: 'a', targetAccountId: 'a' },
      { campaignId: 'old', sourceAccountId: 'a', targetAccountId: 'b' },
      'bruit',
    ],
  });
  await assert.rejects(
    Promise.resolve().then(() => manager.configSave({ ...CONFIG, campaignId: CONFIGS_KEY })),
    {
      message: 'LOMERAND : identifiant de campagne réservé : "lomerand-configs".',
    },
  );
  await assert.rejects(
    Promise.resolve().then(() => manager.configSave({ ...CONFIG, targetAccountId: 'a' })),
    {
      message: 'LOMERAND : configuration de campagne invalide (deux comptes distincts requis).',
    },
  );
  void manager.configSave(CONFIG);
  void manager.configSave({ ...CONFIG, campaignId: 'old' });
  void manager.configRemove('absent');
  assert.deepEqual(await manager.configList(), [
    CONFIG,
    { campaignId: 'old', sourceAccountId: 'a', targetAccountId: 'b' },
  ]);
});

test('the source account chooses the facets beside mail', async () => {
  const google = account('g', {
    endpoints: { imapHost: 'IMAP.gmail.com', imapPort: 993, smtpHost: '', smtpPort: 465 },
    auth: { username: 'anne@gmail.com', tokenSecretRef: 'tok-g' },
  });
  const exchange = account('m', {
    protocol: 'exchange',
    auth: { username: 'anne@m365.fr', tokenSecretRef: 'tok-m' },
  });
  const configs = { ...IMAP, g: google, m: exchange };
  const statuses = async (h: ReturnType<typeof harness>, source: string) => {
    const record = await h.manager
      .start({ ...CONFIG, sourceAccountId: source })
      .then(() => h.manager.runNow('c'));
    await h.manager.stopAll();
    return record.volets.map((v) => `${v.volet} ${v.status}`);
  };

  // Google: its calendar list and its CardDAV principal, with the mail token (unreachable here).
  const g = harness(configs);
  assert.deepEqual(await statuses(g, 'g'), ['mail ok', 'calendar error', 'contacts error']);
  assert.ok(g.tokens.every((t) => t === 'tok-g mail') && g.tokens.length > 0);

  // Microsoft 365 without a Graph reader: mail only; with one, its sources, with the Graph token.
  assert.deepEqual(await statuses(harness(configs), 'm'), [
    'mail ok',
    'calendar skipped',
    'contacts skipped',
  ]);
  const m = harness(configs, {
    graphReaders: ({ accessToken }) => ({
      calendar: {
        listCalendars: async () => (await accessToken(), []),
        listEvents: async () => ({ events: [], unreadable: 0 }),
      },
      contacts: {
        listFolders: async () => [],
        listContacts: async () => ({ contacts: [], unreadable: 0 }),
      },
    }),
  });
  assert.deepEqual(await statuses(m, 'm'), ['mail ok', 'calendar ok', 'contacts ok']);
  assert.deepEqual(m.tokens, ['tok-m graph']);
});
