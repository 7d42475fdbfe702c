import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { after, before, test } from 'node:test';
import {
  makeTestCA,
  startHttpsServer,
  startIdentityService,
  type RunningHttpsServer,
  type RunningIdentityService,
  type TestCA,
  startKeyedAgent,
  type KeyedAgent,
} from '@voldrane/testkit';

// Two real agents (two data folders) signed in as one user, sharing through
// the test identity service over https.

let ca: TestCA;
let service: RunningIdentityService;
let feeds: RunningHttpsServer;
const agents: KeyedAgent[] = [];
const SUBJECT = 'dr-bernard';

const RSS = `<?xml version="1.0"?><rss version="2.0"><channel><title>Revue</title><link>https://exemple.fr/</link>
<item><guid>https://exemple.fr/a1</guid><title>Article 1</title><pubDate>${new Date().toUTCString()}</pubDate></item>
<item><guid>https://exemple.fr/a2</guid><title>Article 2</title><pubDate>${new Date().toUTCString()}</pubDate></item>
</channel></rss>`;

const vevent = (uid: string, summary: string) =>
  [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//test//FR',
    'BEGIN:VEVENT',
    `UID:${uid}`,
    'DTSTAMP:20260101T080000Z',
    'DTSTART:20260302T090000Z',
    'DTEND:20260302T093000Z',
    `SUMMARY:${summary}`,
    'END:VEVENT',
    'END:VCALENDAR',
    '',
  ].join('\r\n');

before(async () => {
  ca = makeTestCA('Voldrane Identity Test CA');
  service = await startIdentityService({ ca, tokens: { 'jeton-a': SUBJECT, 'jeton-b': SUBJECT } });
  feeds = await startHttpsServer({ ca });
  feeds.route('/flux', { body: RSS, headers: { 'content-type': 'application/rss+xml' } });
});

after(async () => {
  for (const a of agents) {
    a.agent.kill();
    a.data.remove();
  }
  await service?.stop();
  await feeds?.close();
  ca?.remove();
});

/** An agent signed in at the identity service with its own access token. */
async function signedInAgent(token: string) {
  const keyed = startKeyedAgent(ca, { VOLDRANE_IDENTITY_ISSUER: service.issuer });
  agents.push(keyed);
  const { call } = keyed;
  const { ref } = await call('setSecret', { value: token });
  await call('saveZortakSession', {
    session: {
      identity: { subject: SUBJECT },
      accessTokenRef: ref,
      idTokenRef: ref,
      expiresAt: Date.now() + 3_600_000,
    },
  });
  const config = {
    issuerUrl: service.issuer,
    clientId: 'voldrane-desktop',
    redirectUri: 'http://127.0.0.1:9/cb',
  };
  assert.deepEqual(await call('inventoryConfigure', { config }), { state: 'off' });
  return keyed;
}

function accountRecord(id: string, displayName: string) {
  return {
    account: {
      id,
      type: 'imap',
      displayName,
      email: 'martin@exemple.fr',
      endpoints: {
        imapHost: 'imap.exemple.fr',
        imapPort: 993,
        smtpHost: 'smtp.exemple.fr',
        smtpPort: 465,
      },
      auth: { kind: 'password', username: 'martin', passwordSecretRef: 'ref-local-a' },
    },
    identity: { name: 'Dr Martin' },
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 0,
  };
}

async function until(probe: () => boolean, timeoutMs = 60_000) {
  const deadline = Date.now() + timeoutMs;
  while (!probe()) {
    if (Date.now() > deadline) throw new Error('délai dépassé');
    await new Promise((r) => setTimeout(r, 100));
  }
}

const both = async (a: KeyedAgent, b: KeyedAgent, method: string) => {
  const first = await a.call(method);
  const second = await b.call(method);
  return [first, second];
};

test('two devices of one user share accounts, contacts, calendars, templates, feed marks and grants', async () => {
  const a = await signedInAgent('jeton-a');
  const b = await signedInAgent('jeton-b');
  assert.equal(await b.call('inventoryKnownElsewhere'), false);
  await a.call('saveAccountRecord', { record: accountRecord('acc-1', 'Cabinet') });
  assert.equal((await a.call('inventoryEnable')).state, 'ready');
  assert.equal(await b.call('inventoryKnownElsewhere'), true);
  const code = await a.call('inventoryPairingCode');
  assert.match(code, /^VOLDRANE-INVENTORY-KEY:/);
  assert.equal((await b.call('inventoryPair', { code })).state, 'ready');

  await a.call('addressBookSave', {
    contact: {
      id: 'c1',
      displayName: 'Dr Durand',
      emails: [{ address: 'durand@exemple.fr' }],
      phones: [],
      groupIds: [],
      source: 'local',
    },
  });
  await a.call('templateSave', { template: { id: 'tpl-1', name: 'Relance', bodyText: 'Bonjour' } });
  await a.call('calendarSave', { calendar: { id: 'cab', displayName: 'Cabinet', color: '#a00' } });
  await a.call('calendarEventSave', {
    calendarId: 'cab',
    icalendar: vevent('ev-1', 'Consultation'),
  });
  await a.call('calendarSave', {
    calendar: {
      id: 'dav',
      displayName: 'Serveur',
      color: '#0a0',
      caldavUrl: 'https://dav.exemple.fr/cal/',
    },
  });
  await a.call('calendarEventSave', {
    calendarId: 'dav',
    icalendar: vevent('ev-2', 'Sur le serveur'),
  });
  await a.call('saveAddonPermissions', { grants: { 'ext.agenda': ['ui.panel'] } });
  const settings = await a.call('getSettings');
  await a.call('saveSettings', {
    settings: {
      ...settings,
      appearance: { ...settings.appearance, theme: 'dark' },
      contacts: {
        carddav: [
          { url: 'https://dav.exemple.fr/', username: 'martin', passwordSecretRef: 'ref-carddav' },
        ],
      },
    },
  });
  const feed = await a.call('feedAdd', { url: `${feeds.origin}/flux` });
  await a.call('feedRefresh', { feedId: feed.id });
  await a.call('feedEntryMark', {
    feedId: feed.id,
    entryId: 'https://exemple.fr/a1',
    unread: false,
  });

  await both(a, b, 'inventorySyncNow');
  await both(a, b, 'syncDomainsNow');
  // B reads the feed itself, then receives A's marks.
  await b.call('feedRefresh', { feedId: feed.id });
  await b.call('syncDomainsNow');

  const records = await b.call('listAccountRecords');
  assert.equal(records[0].account.displayName, 'Cabinet');
  assert.equal(records[0].account.auth.passwordSecretRef, 'voldrane:awaiting-credentials');
  assert.deepEqual((await b.call('inventoryStatus')).needsCredentials, [
    { accountId: 'acc-1', how: 'password' },
  ]);
  assert.deepEqual(
    (await b.call('addressBookList')).map((c: { displayName: string }) => c.displayName),
    ['Dr Durand'],
  );
  assert.deepEqual(
    (await b.call('templateList')).map((t: { name: string }) => t.name),
    ['Relance'],
  );
  assert.deepEqual(
    (await b.call('calendarEventList', { calendarId: 'cab' })).map((e: { id: string }) => e.id),
    ['ev-1'],
  );
  assert.deepEqual(
    await b.call('calendarEventList', { calendarId: 'dav' }),
    [],
    'CalDAV events stay on their server',
  );
  assert.deepEqual(await b.call('addonGrantProposals'), { 'ext.agenda': ['ui.panel'] });
  assert.deepEqual(await b.call('loadAddonPermissions'), {});
  const received = await b.call('getSettings');
  assert.equal(received.appearance.theme, 'dark');
  assert.match(received.contacts.carddav[0].passwordSecretRef, /^portable:[0-9a-f-]{36}$/);
  const entries = await b.call('feedEntryList', { feedId: feed.id });
  assert.deepEqual(
    Object.fromEntries(entries.map((e: { id: string; unread: boolean }) => [e.id, e.unread])),
    { 'https://exemple.fr/a1': false, 'https://exemple.fr/a2': true },
  );
  const events = b.agent.messages().filter((m) => m.event === 'accounts-changed');
  assert.deepEqual(events.at(-1)!.payload, {
    needsCredentials: [{ accountId: 'acc-1', how: 'password' }],
    conflicts: 0,
  });
  assert.ok(b.agent.messages().some((m) => m.event === 'sync-domains-changed'));
  assert.match(b.agent.stderr(), /\[synchro-domaines\] passe en \d+ ms : settings/);

  // Only ciphertext reached the service; the access tokens and the pairing key never reach a log.
  for (const r of service.requests)
    assert.doesNotMatch(
      r.body,
      /Cabinet|Durand|Relance|Consultation|ui\.panel|martin|ref-local|ref-carddav/,
    );
  for (const keyed of [a, b])
    assert.doesNotMatch(keyed.agent.stderr(), /jeton-|VOLDRANE-INVENTORY-KEY/);

  // The conflict and rollback cases, through the line protocol.
  const cases: { name: string; run: () => Promise<void> }[] = [
    {
      name: 'a domain write is pushed 3 s later, an account change runs the full synchronisation',
      run: async () => {
        const templates = service.stored(SUBJECT, 'templates')!.version;
        const inventory = service.stored(SUBJECT, 'inventory')!.version;
        await a.call('templateSave', {
          template: { id: 'tpl-2', name: 'Rappel', bodyText: 'À bientôt' },
        });
        await a.call('saveAccountRecord', { record: accountRecord('acc-2', 'Clinique') });
        await until(() => service.stored(SUBJECT, 'templates')!.version > templates);
        await until(() => service.stored(SUBJECT, 'inventory')!.version > inventory);
      },
    },
    {
      name: 'delete on A while B edits: the edit wins',
      run: async () => {
        await a.call('addressBookDelete', { id: 'c1' });
        await b.call('addressBookSave', {
          contact: {
            id: 'c1',
            displayName: 'Dr Durand-Petit',
            emails: [],
            phones: [],
            groupIds: [],
            source: 'local',
          },
        });
        await both(a, b, 'syncDomainsNow');
        await a.call('syncDomainsNow');
        const names = (await a.call('addressBookList')).map(
          (c: { displayName: string }) => c.displayName,
        );
        assert.deepEqual(names, ['Dr Durand-Petit']);
      },
    },
    {
      name: 'two edits of one account: the first published wins',
      run: async () => {
        await a.call('saveAccountRecord', { record: accountRecord('acc-1', 'Cabinet A') });
        const local = (await b.call('listAccountRecords'))[0];
        await b.call('saveAccountRecord', {
          record: { ...local, account: { ...local.account, displayName: 'Cabinet B' } },
        });
        await a.call('inventorySyncNow');
        const status = await b.call('inventorySyncNow');
        assert.equal(status.conflicts[0].reason, 'first-published-wins');
        assert.equal(status.conflicts[0].lost.account.displayName, 'Cabinet B');
        assert.equal((await b.call('listAccountRecords'))[0].account.displayName, 'Cabinet A');
      },
    },
    {
      name: 'a rollback to an older inventory is refused and nothing changes',
      run: async () => {
        const current = service.stored(SUBJECT, 'inventory')!.version;
        service.serveVersion(SUBJECT, 'inventory', current - 1);
        const before = await b.call('listAccountRecords');
        const status = await b.call('inventorySyncNow');
        service.serveVersion(SUBJECT, 'inventory', null);
        assert.equal(
          status.error,
          `Inventaire refusé : le serveur sert la version ${current - 1}, plus ancienne que la version ${current} déjà vue.`,
        );
        assert.deepEqual(await b.call('listAccountRecords'), before);
      },
    },
    {
      name: 'a locker served for another domain is unreadable',
      run: async () => {
        // Both lockers are on the service before one is served for the other.
        await a.call('syncDomainsNow');
        // A pass already running would be joined and read the lockers as they were.
        await b.call('syncDomainsNow');
        service.swap(SUBJECT, 'templates', 'contacts');
        const status = await b.call('syncDomainsNow');
        service.swap(SUBJECT, 'templates', 'templates');
        service.swap(SUBJECT, 'contacts', 'contacts');
        const templates = status.domains.find((d: { domain: string }) => d.domain === 'templates');
        assert.match(templates.error, /^Synchronisation « templates » illisible/);
      },
    },
    {
      name: 'a transfer code made 121 s ago is refused',
      run: async () => {
        const x = Math.floor((Date.now() - 121_000 + 120_000) / 1000);
        const stale = `VOLDRANE-INVENTORY-KEY:${JSON.stringify({ v: 1, x, k: randomBytes(32).toString('base64') })}`;
        await assert.rejects(b.call('inventoryPair', { code: stale }), {
          message: "Code d'appariement refusé : code expiré.",
        });
      },
    },
    {
      name: 'a device paired with a wrong key cannot read the inventory',
      run: async () => {
        const c = await signedInAgent('jeton-a');
        const x = Math.floor((Date.now() + 60_000) / 1000);
        const wrong = `VOLDRANE-INVENTORY-KEY:${JSON.stringify({ v: 1, x, k: randomBytes(32).toString('base64') })}`;
        const status = await c.call('inventoryPair', { code: wrong });
        assert.equal(
          status.error,
          "Inventaire illisible : clé d'inventaire fausse ou enveloppe altérée.",
        );
        assert.deepEqual(await c.call('listAccountRecords'), []);
      },
    },
  ];
  for (const c of cases) await test(c.name, c.run);
});
