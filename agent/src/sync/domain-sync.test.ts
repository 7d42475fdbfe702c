import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { after, before, test } from 'node:test';
import { startIdentityService, type RunningIdentityService } from '@voldrane/testkit';
import { createSettingsService } from '../settings/settings-service.ts';
import { MemoryCollectionStore } from '../stores/calendars.ts';
import { MemoryAddressBookStore, type Contact } from '../stores/contacts.ts';
import { MemoryMessageTemplateStore } from '../stores/drafts.ts';
import { MemoryFeedStore } from '../stores/feeds.ts';
import { MemoryKeyValueStore } from '../stores/records.ts';
import { MemoryAddonPermissionStore, MemorySettingsStore } from '../stores/settings.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import {
  addonPermissionsAdapter,
  declineProposal,
  pendingProposals,
} from './adapters/addon-permissions-adapter.ts';
import { collectionsAdapter, subscribedCalendars } from './adapters/collections-adapter.ts';
import { contactsAdapter } from './adapters/contacts-adapter.ts';
import { feedsAdapter } from './adapters/feeds-adapter.ts';
import { settingsAdapter, sharedSections } from './adapters/settings-adapter.ts';
import { templatesAdapter } from './adapters/templates-adapter.ts';
import { SYNC_DOMAINS, lockerClient } from './domain-document.ts';
import { createDomainSync, type DomainSyncStatus } from './domain-sync.ts';
import {
  applySecrets,
  collectSecrets,
  loadPortableState,
  staleSecrets,
} from './portable-secrets.ts';

let service: RunningIdentityService;
let users = 0;
const DAY = 86_400_000;
const NOW = Date.UTC(2026, 11, 14, 12);

before(async () => {
  service = await startIdentityService({ maxBodyBytes: 200_000 });
});
after(() => service.stop());

/** One device of a user: its own stores, the domain adapters over them and the pass. */
function makeDevice(subject: string, key: Buffer, name: string) {
  const stores = {
    settings: createSettingsService({ store: new MemorySettingsStore(), log: () => {} }),
    contacts: new MemoryAddressBookStore(),
    calendars: new MemoryCollectionStore(),
    tasks: new MemoryCollectionStore(),
    journals: new MemoryCollectionStore(),
    feeds: new MemoryFeedStore(),
    templates: new MemoryMessageTemplateStore(),
    grants: new MemoryAddonPermissionStore(),
    state: new MemoryKeyValueStore(),
  };
  const log: string[] = [];
  const events: { domain: string; applied: number }[][] = [];
  const sync = createDomainSync({
    store: stores.state,
    adapters: {
      settings: settingsAdapter(stores.settings, stores.state),
      contacts: contactsAdapter(stores.contacts),
      calendars: collectionsAdapter({
        listPrefix: 'calendar',
        itemPrefix: 'event',
        store: stores.calendars,
        subscribed: () => subscribedCalendars(stores.settings.get()),
      }),
      tasks: collectionsAdapter({ listPrefix: 'list', itemPrefix: 'task', store: stores.tasks }),
      journals: collectionsAdapter({
        listPrefix: 'jlist',
        itemPrefix: 'journal',
        store: stores.journals,
        notes: true,
      }),
      feeds: feedsAdapter(stores.feeds, () => NOW),
      templates: templatesAdapter(stores.templates),
      'addon-permissions': addonPermissionsAdapter(stores.grants, stores.state),
    },
    key: () => key,
    deviceId: () => name,
    access: async () => ({ issuer: service.issuer, accessToken: `jeton-${subject}` }),
    scope: async () => `${service.issuer} ${subject}`,
    onApplied: (d) => events.push(d),
    log: (line) => log.push(line),
  });
  return { ...stores, sync, log, events, name };
}

function user() {
  const subject = `user-${++users}`;
  service.addToken(`jeton-${subject}`, subject);
  const key = randomBytes(32);
  return { subject, key, device: (name: string) => makeDevice(subject, key, name) };
}

const contact = (id: string, displayName: string, source = 'local'): Contact => ({
  id,
  displayName,
  emails: [{ address: `${id}@exemple.fr` }],
  phones: [],
  groupIds: [],
  source,
});

const domainOf = (status: DomainSyncStatus, domain: string) =>
  status.state === 'ready' ? status.domains.find((d) => d.domain === domain) : undefined;

test('contacts, templates, calendars, tasks, notes, feeds and grants made on one device appear on the other', async () => {
  const { subject, device } = user();
  const [a, b] = [device('A'), device('B')];
  a.contacts.saveContact(contact('c1', 'Dr Martin'));
  a.contacts.saveContact(contact('c2', 'Serveur', 'carddav'));
  a.contacts.saveGroup({ id: 'g1', name: 'Confrères', contactIds: ['c1'] });
  a.templates.saveMessageTemplate({ id: 't1', name: 'Relance', bodyText: 'Bonjour' });
  a.calendars.saveCollection({
    id: 'local',
    displayName: 'Cabinet',
    color: '#a00',
    caldavUrl: null,
    readOnly: false,
    visible: true,
  });
  a.calendars.saveItem('local', { id: 'e1', icalendar: 'BEGIN:VEVENT…' });
  a.calendars.saveCollection({
    id: 'dav',
    displayName: 'Serveur',
    color: '#0a0',
    caldavUrl: 'https://dav.exemple.fr/cal/',
    readOnly: false,
    visible: true,
  });
  a.calendars.saveItem('dav', { id: 'e2', icalendar: 'BEGIN:VEVENT serveur' });
  a.tasks.saveCollection({
    id: 'l1',
    displayName: 'À faire',
    color: null,
    caldavUrl: null,
    readOnly: false,
    visible: true,
  });
  a.tasks.saveItem('l1', { id: 't1', icalendar: 'BEGIN:VTODO' });
  a.journals.saveCollection({
    id: 'j1',
    displayName: 'Notes',
    color: '#00a',
    caldavUrl: 'https://dav.exemple.fr/notes/',
    readOnly: false,
    visible: true,
  });
  a.journals.saveItem('j1', {
    id: 'n1',
    icalendar: 'BEGIN:VJOURNAL',
    caldavHref: '/notes/n1.ics',
    caldavEtag: '"1"',
  });
  a.feeds.saveFeed({ id: 'f1', url: 'https://exemple.fr/flux.xml', title: 'Revue' });
  const published = new Date(NOW - 2 * DAY).toISOString();
  a.feeds.replaceEntries('f1', [
    { id: 'lu', unread: false, publishedAt: published },
    { id: 'suivi', unread: true, flagged: true, publishedAt: published },
    { id: 'neuf', unread: true, publishedAt: published },
  ]);
  a.grants.saveGrants({ 'ext.agenda': ['ui.panel', 'net.fetch', 'net.fetch:exemple.fr'] });
  await a.sync.pass();

  // B already holds the feed's entries (its own refresh), unread.
  b.feeds.saveFeed({ id: 'f1', url: 'https://exemple.fr/flux.xml', title: 'Revue' });
  b.feeds.replaceEntries(
    'f1',
    ['lu', 'suivi', 'neuf'].map((id) => ({ id, unread: true, publishedAt: published })),
  );
  const status = await b.sync.pass();
  assert.equal(status.state, 'ready');
  assert.deepEqual(
    (await b.contacts.listContacts()).map((c) => c.id),
    ['c1'],
  );
  assert.deepEqual(
    b.contacts.listGroups().map((g) => g.name),
    ['Confrères'],
  );
  assert.equal(b.templates.getMessageTemplate('t1')?.bodyText, 'Bonjour');
  assert.deepEqual(
    b.calendars
      .listCollections()
      .map((c) => c.id)
      .sort(),
    ['dav', 'local'],
  );
  assert.deepEqual(
    b.calendars.listItems('local').map((e) => e.id),
    ['e1'],
  );
  assert.deepEqual(
    b.calendars.listItems('dav'),
    [],
    'a CalDAV calendar travels as its record only',
  );
  assert.deepEqual(
    b.tasks.listItems('l1').map((t) => t.id),
    ['t1'],
  );
  const note = b.journals.getItem('j1', 'n1')!;
  assert.equal(note.caldavHref, '/notes/n1.ics');
  assert.equal(note.caldavEtag, null, 'a note received for a CalDAV list waits for its push');
  const marks = Object.fromEntries(
    b.feeds.listEntries('f1').map((e) => [e.id, [e.unread, e.flagged ?? false]]),
  );
  assert.deepEqual(marks, { lu: [false, false], suivi: [true, true], neuf: [true, false] });
  assert.deepEqual(b.grants.loadGrants(), {}, 'a received grant is never granted');
  assert.deepEqual(pendingProposals(b.grants, b.state), {
    'ext.agenda': ['net.fetch', 'ui.panel'],
  });
  assert.ok(b.events.at(-1)!.some((e) => e.domain === 'contacts' && e.applied === 2));
  assert.match(
    b.log.at(-1)!,
    /^\[synchro-domaines\] passe en \d+ ms : settings 0 tenu\(s\), 0 reçu\(s\) ; contacts 2 tenu\(s\), 2 reçu\(s\) ; /,
  );
  // Nothing readable reached the service.
  for (const r of service.requests.filter((q) => q.subject === subject))
    assert.doesNotMatch(r.body, /Martin|Relance|Bonjour|Cabinet|exemple\.fr|ui\.panel|VEVENT/);

  // A declined proposal stays declined; an accepted one is a grant and leaves the proposals.
  declineProposal(b.grants, b.state, 'ext.agenda', 'net.fetch');
  b.grants.saveGrants({ 'ext.agenda': ['ui.panel'] });
  assert.deepEqual(pendingProposals(b.grants, b.state), {});
  await b.sync.pass();
  await a.sync.pass();
  assert.deepEqual(a.grants.loadGrants(), {
    'ext.agenda': ['ui.panel', 'net.fetch', 'net.fetch:exemple.fr'],
  });
  assert.throws(() => declineProposal(b.grants, b.state, 'ext.agenda', 3), {
    message: 'addonGrantProposalDecline : addonId et permission attendus.',
  });
});

test('conflicts: an edit beats a deletion, otherwise the first published edit wins', async () => {
  const { device } = user();
  const [a, b] = [device('A'), device('B')];
  a.contacts.saveContact(contact('c1', 'Dr Martin'));
  a.templates.saveMessageTemplate({ id: 't1', name: 'Relance' });
  await a.sync.pass();
  await b.sync.pass();
  a.contacts.deleteContact('c1');
  b.contacts.saveContact(contact('c1', 'Dr Martin-Durand'));
  a.templates.saveMessageTemplate({ id: 't1', name: 'Relance A' });
  b.templates.saveMessageTemplate({ id: 't1', name: 'Relance B' });
  await a.sync.pass();
  const status = await b.sync.pass();
  await a.sync.pass();
  assert.equal(a.contacts.getContact('c1')?.displayName, 'Dr Martin-Durand');
  assert.equal(b.templates.getMessageTemplate('t1')?.name, 'Relance A');
  assert.equal(domainOf(status, 'contacts')?.conflicts, 1);
  assert.equal(domainOf(status, 'templates')?.conflicts, 1);
  assert.match(b.log.at(-1)!, /contacts 1 tenu\(s\), 0 reçu\(s\), 1 conflit\(s\)/);
});

test('a rollback, swapped lockers, an over-large document or a 413 stop the domain and change nothing here', async () => {
  const { subject, device } = user();
  const a = device('A');
  for (let i = 1; i <= 5; i++) {
    a.templates.saveMessageTemplate({ id: 't1', name: `Version ${i}` });
    await a.sync.pass();
  }
  a.contacts.saveContact(contact('c1', 'Dr Martin'));
  await a.sync.pass();
  assert.equal(service.stored(subject, 'templates')!.version, 5);
  const b = device('B');
  await b.sync.pass();
  b.templates.saveMessageTemplate({ id: 't1', name: 'Changé ici' });
  b.contacts.saveContact(contact('c9', 'Local'));

  service.serveVersion(subject, 'templates', 3);
  let status = await b.sync.pass();
  assert.equal(
    domainOf(status, 'templates')?.error,
    'Synchronisation « templates » refusée : le serveur sert la version 3, plus ancienne que la version 5 déjà vue.',
  );
  service.serveVersion(subject, 'templates', null);

  service.swap(subject, 'templates', 'contacts');
  status = await b.sync.pass();
  assert.equal(
    domainOf(status, 'contacts')?.error,
    'Synchronisation « contacts » illisible : clé fausse, enveloppe altérée ou servie pour un autre domaine.',
  );
  assert.match(b.log.at(-1)!, /contacts ERREUR Synchronisation « contacts » illisible/);
  service.swap(subject, 'templates', 'templates');
  service.swap(subject, 'contacts', 'contacts');

  b.templates.saveMessageTemplate({
    id: 'big',
    name: 'Gros',
    bodyText: randomBytes(700_000).toString('base64'),
  });
  status = await b.sync.pass();
  assert.match(
    domainOf(status, 'templates')!.error!,
    /^Synchronisation « templates » trop volumineuse pour le casier \(\d+ caractères chiffrés, 900000 au plus\) : rien n'est envoyé\.$/,
  );
  b.templates.deleteMessageTemplate('big');
  b.templates.saveMessageTemplate({
    id: 'big',
    name: 'Gros',
    bodyText: randomBytes(120_000).toString('base64'),
  });
  status = await b.sync.pass();
  assert.equal(
    domainOf(status, 'templates')?.error,
    'Zortak refuse le casier « templates » : trop volumineux (HTTP 413).',
  );

  assert.equal(b.templates.getMessageTemplate('t1')?.name, 'Changé ici');
  assert.equal(service.stored(subject, 'templates')!.version, 5);
});

test('feed marks: read or flagged travel, a mark older than 180 days stops unless flagged', async () => {
  const { device } = user();
  const [a, b] = [device('A'), device('B')];
  const old = new Date(NOW - 200 * DAY).toISOString();
  for (const d of [a, b]) {
    d.feeds.saveFeed({ id: 'f1', url: 'https://exemple.fr/flux.xml' });
    d.feeds.replaceEntries('f1', [
      { id: 'ancien-lu', unread: true, publishedAt: old },
      { id: 'ancien-suivi', unread: true, publishedAt: old },
      { id: 'récent', unread: true, publishedAt: new Date(NOW - DAY).toISOString() },
    ]);
  }
  a.feeds.saveEntry('f1', { id: 'ancien-lu', unread: false, publishedAt: old });
  a.feeds.saveEntry('f1', { id: 'ancien-suivi', unread: true, flagged: true, publishedAt: old });
  await a.sync.pass();
  b.feeds.saveEntry('f1', {
    id: 'récent',
    unread: false,
    publishedAt: new Date(NOW - DAY).toISOString(),
    markedHere: true,
  });
  await b.sync.pass();
  await a.sync.pass();
  const state = (d: typeof a) =>
    Object.fromEntries(
      d.feeds.listEntries('f1').map((e) => [e.id, [e.unread, e.flagged ?? false]]),
    );
  assert.deepEqual(state(b)['ancien-lu'], [true, false], 'an old read mark does not travel');
  assert.deepEqual(state(b)['ancien-suivi'], [true, true], 'a flag travels whatever its age');
  assert.deepEqual(state(a)['récent'], [false, false], 'merged both ways');
});

test('settings: secrets travel as portable references, never-shared and device members stay here', async () => {
  const { subject, device } = user();
  const [a, b] = [device('A'), device('B')];
  await a.settings.save({
    security: { blockRemoteContent: false, appLock: { pin: 'local' } },
    contacts: {
      carddav: [{ url: 'https://dav.exemple.fr/', username: 'martin', passwordSecretRef: 'ref-a' }],
      showPhotos: true,
    },
    aiAssistant: { enabled: true, hubTokenSecretRef: 'hub-a' },
  });
  await a.sync.pass();
  await b.settings.save({
    security: { appLock: { pin: 'b' } },
    aiAssistant: { enabled: false, remote: { url: 'x' } },
  });
  await b.sync.pass();
  const got = b.settings.get() as Record<string, Record<string, unknown>>;
  assert.deepEqual(got.security, { blockRemoteContent: false, appLock: { pin: 'b' } });
  assert.deepEqual(
    got.aiAssistant,
    { enabled: true },
    'a device member absent there is removed here',
  );
  const carddav = (got.contacts!.carddav as { passwordSecretRef: string }[])[0]!;
  assert.match(carddav.passwordSecretRef, /^portable:[0-9a-f-]{36}$/);
  for (const r of service.requests.filter((q) => q.subject === subject))
    assert.doesNotMatch(r.body, /ref-a|hub-a|martin/);

  // The credential synchronisation carries the value; applied on B, the placeholder becomes a local reference.
  const secretsA = new MemorySecretStore();
  const ref = secretsA.set('mot-de-passe');
  await a.settings.update((s) => ({
    ...s,
    contacts: {
      ...(s.contacts as object),
      carddav: [{ url: 'https://dav.exemple.fr/', username: 'martin', passwordSecretRef: ref }],
    },
  }));
  await a.sync.pass();
  await b.sync.pass();
  const stateA = loadPortableState(a.state);
  const collected = collectSecrets(sharedSections(a.settings.get()), stateA, secretsA);
  const ids = Object.keys(collected);
  assert.equal(ids.length, 1);
  const secretsB = new MemorySecretStore();
  const stateB = loadPortableState(b.state);
  const next = applySecrets(collected, new Set(ids), b.settings.get(), stateB, secretsB)!;
  const localRef = (next.contacts as { carddav: { passwordSecretRef: string }[] }).carddav[0]!
    .passwordSecretRef;
  assert.equal(secretsB.get(localRef), 'mot-de-passe');
  assert.deepEqual(staleSecrets(sharedSections(a.settings.get()), stateA), []);
  await a.settings.update((s) => ({ ...s, contacts: {} }));
  assert.deepEqual(staleSecrets(sharedSections(a.settings.get()), stateA), ids);
});

test('off without a key, signed out without a session; every domain is listed before its first pass', async () => {
  const sync = createDomainSync({
    store: new MemoryKeyValueStore(),
    adapters: {},
    key: () => randomBytes(32),
    deviceId: () => 'P',
    access: async () => null,
    scope: async () => null,
    log: () => {},
  });
  assert.deepEqual(sync.status(), {
    state: 'ready',
    domains: SYNC_DOMAINS.map((domain) => ({ domain })),
  });
  assert.deepEqual(await sync.pass(), { state: 'signed-out' });
  const lines: string[] = [];
  const off = createDomainSync({
    store: new MemoryKeyValueStore(),
    adapters: {},
    key: () => null,
    deviceId: () => 'P',
    access: async () => null,
    scope: async () => 's',
    log: (l) => lines.push(l),
  });
  assert.deepEqual(await off.pass(), { state: 'off' });
  assert.match(lines[0]!, /^\[synchro-domaines\] passe en \d+ ms : poste non relié, rien ne part$/);
  const refused = device401();
  assert.deepEqual(await refused.pass(), { state: 'signed-out' });
});

function device401() {
  return createDomainSync({
    store: new MemoryKeyValueStore(),
    adapters: { templates: templatesAdapter(new MemoryMessageTemplateStore()) },
    key: () => randomBytes(32),
    deviceId: () => 'P',
    access: async () => ({ issuer: service.issuer, accessToken: 'inconnu' }),
    scope: async () => 's',
    log: () => {},
  });
}

test('lockers travel only over https off loopback, and only for the eight domains', async () => {
  const clear = lockerClient(
    async () => ({ issuer: 'http://id.exemple.fr', accessToken: 't' }),
    'feeds',
  );
  await assert.rejects(clear.read(), {
    message: 'Les casiers de synchronisation ne voyagent qu’en HTTPS.',
  });
  assert.throws(() => lockerClient(async () => null, 'mails'), {
    message: 'Domaine de synchronisation inconnu : « mails ».',
  });
  const local = lockerClient(async () => ({ issuer: service.issuer, accessToken: 'x' }), 'feeds');
  await assert.rejects(local.write({ version: 1, iv: '', content: 'AAAA' }, null), {
    message: "Casier « feeds » malformé : rien n'est envoyé.",
  });
});
