import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { after, before, test } from 'node:test';
import { startIdentityService, type RunningIdentityService } from '@voldrane/testkit';
import { MemoryAccountRecordStore, type AccountRecord } from '../stores/accounts.ts';
import { MemoryRecordStore } from '../stores/records.ts';
import { AWAITING_CREDENTIALS } from './inventory.ts';
import { inventoryClient } from './inventory-client.ts';
import {
  createInventoryService,
  readTransferCode,
  type InventoryService,
} from './inventory-service.ts';

let service: RunningIdentityService;
let users = 0;

before(async () => {
  service = await startIdentityService();
});
after(() => service.stop());

interface Device {
  inventory: InventoryService;
  accounts: MemoryAccountRecordStore;
  changes: { needsCredentials: unknown[]; conflicts: number }[];
}

/** A fresh user of the service, and a device maker for that user sharing one key. */
function user() {
  const subject = `user-${++users}`;
  const token = `jeton-${subject}`;
  service.addToken(token, subject);
  const key = randomBytes(32).toString('base64');
  const device = (now = Date.now): Device => {
    const accounts = new MemoryAccountRecordStore();
    const store = new MemoryRecordStore();
    store.save({ deviceId: `poste-${Math.random()}`, key });
    const changes: Device['changes'] = [];
    const inventory = createInventoryService({
      store,
      accounts,
      access: async () => ({ issuer: service.issuer, accessToken: token }),
      configured: () => true,
      onChanged: (c) => changes.push(c),
      now,
    });
    return { inventory, accounts, changes };
  };
  return { subject, device };
}

function record(id: string, displayName: string, kind = 'password'): AccountRecord {
  const auth =
    kind === 'password'
      ? { kind, username: `${id}@exemple.fr`, passwordSecretRef: `secret-${id}` }
      : { kind, username: `${id}@exemple.fr`, tokenSecretRef: `jeton-${id}` };
  return {
    account: { id, type: 'imap', displayName, email: `${id}@exemple.fr`, auth },
    identity: { name: displayName },
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 0,
  };
}

const names = (d: Device) =>
  Object.fromEntries(
    d.accounts.listAccountRecords().map((r) => [r.account.id, r.account.displayName]),
  );

test('an account travels without its secret and arrives awaiting it; its secret restored, it leaves the list', async () => {
  const { subject, device } = user();
  const [a, b] = [device(), device()];
  a.accounts.saveAccountRecord(record('pwd', 'Cabinet'));
  a.accounts.saveAccountRecord(record('oauth', 'Hôpital', 'oauth2'));
  assert.equal((await a.inventory.syncNow()).state, 'ready');
  const status = await b.inventory.syncNow();
  assert.deepEqual(status.state === 'ready' && status.needsCredentials, [
    { accountId: 'oauth', how: 'consent' },
    { accountId: 'pwd', how: 'password' },
  ]);
  assert.deepEqual(b.changes.at(-1), {
    needsCredentials: status.state === 'ready' ? status.needsCredentials : [],
    conflicts: 0,
  });
  const received = b.accounts.listAccountRecords().find((r) => r.account.id === 'pwd')!;
  assert.equal(
    (received.account.auth as { passwordSecretRef: string }).passwordSecretRef,
    AWAITING_CREDENTIALS,
  );
  // The service holds ciphertext only: no account field, no secret reference.
  for (const r of service.requests.filter((q) => q.subject === subject))
    assert.doesNotMatch(r.body, /Cabinet|exemple\.fr|secret-pwd|jeton-oauth/);
  // Its secret restored here, the account is no longer awaited, and a later merge keeps the reference.
  b.accounts.saveAccountRecord({
    ...received,
    account: {
      ...received.account,
      auth: { ...(received.account.auth as object), passwordSecretRef: 'local-ref' },
    },
  });
  const after = await b.inventory.syncNow();
  assert.deepEqual(after.state === 'ready' && after.needsCredentials, [
    { accountId: 'oauth', how: 'consent' },
  ]);
  a.accounts.saveAccountRecord(record('pwd', 'Cabinet Martin'));
  await a.inventory.syncNow();
  await b.inventory.syncNow();
  const kept = b.accounts.listAccountRecords().find((r) => r.account.id === 'pwd')!;
  assert.equal(kept.account.displayName, 'Cabinet Martin');
  assert.equal((kept.account.auth as { passwordSecretRef: string }).passwordSecretRef, 'local-ref');
});

test('conflicts: the first published edit wins, and an edit beats a deletion whichever publishes first', async () => {
  const cases = [
    {
      name: 'two edits',
      first: 'Premier',
      second: 'Second',
      winner: 'Premier',
      reason: 'first-published-wins',
      lost: true,
    },
    {
      name: 'delete then edit',
      first: null,
      second: 'Modifié',
      winner: 'Modifié',
      reason: 'edit-beats-delete',
      lost: false,
    },
    {
      name: 'edit then delete',
      first: 'Modifié',
      second: null,
      winner: 'Modifié',
      reason: 'edit-beats-delete',
      lost: false,
    },
  ] as const;
  for (const c of cases) {
    const { device } = user();
    const [a, b] = [device(), device()];
    a.accounts.saveAccountRecord(record('x', 'Origine'));
    await a.inventory.syncNow();
    await b.inventory.syncNow();
    const change = (d: Device, name: string | null) =>
      name === null
        ? d.accounts.removeAccountRecord('x')
        : d.accounts.saveAccountRecord(record('x', name));
    change(a, c.first);
    change(b, c.second);
    await a.inventory.syncNow();
    const status = await b.inventory.syncNow();
    await a.inventory.syncNow();
    assert.equal(names(a).x, c.winner, c.name);
    assert.equal(names(b).x, c.winner, c.name);
    assert.ok(status.state === 'ready');
    assert.equal(status.conflicts.length, 1, c.name);
    assert.equal(status.conflicts[0]!.reason, c.reason, c.name);
    assert.equal(status.conflicts[0]!.lost !== undefined, c.lost, c.name);
  }
});

test('a record without rules takes the published ones', async () => {
  const { device } = user();
  const [a, b] = [device(), device()];
  const rule = { id: 'r1', name: 'Labo', conditions: [], actions: [] };
  a.accounts.saveAccountRecord({ ...record('x', 'Cabinet'), rules: [rule] });
  await a.inventory.syncNow();
  b.accounts.saveAccountRecord({
    ...record('x', 'Cabinet'),
    account: {
      ...record('x', 'Cabinet').account,
      auth: { kind: 'password', username: 'x@exemple.fr', passwordSecretRef: 'ici' },
    },
  });
  await b.inventory.syncNow();
  const got = b.accounts.listAccountRecords()[0]!;
  assert.deepEqual(got.rules, [rule]);
  assert.equal((got.account.auth as { passwordSecretRef: string }).passwordSecretRef, 'ici');
});

test('a rollback, a wrong key or an altered envelope fails the run and writes nothing locally', async () => {
  const { subject, device } = user();
  const a = device();
  for (let i = 1; i <= 5; i++) {
    a.accounts.saveAccountRecord(record('x', `Version ${i}`));
    await a.inventory.syncNow();
  }
  const b = device();
  await b.inventory.syncNow();
  b.accounts.saveAccountRecord(record('local', 'À moi'));
  const before = JSON.stringify(b.accounts.listAccountRecords());
  const stored = service.stored(subject, 'inventory')!.version;

  service.serveVersion(subject, 'inventory', stored - 1);
  const rollback = await b.inventory.syncNow();
  assert.equal(
    rollback.state === 'ready' && rollback.error,
    `Inventaire refusé : le serveur sert la version ${stored - 1}, plus ancienne que la version ${stored} déjà vue.`,
  );
  service.serveVersion(subject, 'inventory', null);

  service.flipCiphertext(subject, 'inventory');
  const altered = await b.inventory.syncNow();
  assert.equal(
    altered.state === 'ready' && altered.error,
    "Inventaire illisible : clé d'inventaire fausse ou enveloppe altérée.",
  );
  service.flipCiphertext(subject, 'inventory', false);

  const stranger = createInventoryService({
    store: new MemoryRecordStore(),
    accounts: b.accounts,
    access: async () => ({ issuer: service.issuer, accessToken: `jeton-${subject}` }),
    configured: () => true,
  });
  await stranger.enable();
  assert.equal(
    (stranger.status() as { error?: string }).error,
    "Inventaire illisible : clé d'inventaire fausse ou enveloppe altérée.",
  );

  assert.equal(JSON.stringify(b.accounts.listAccountRecords()), before);
  assert.equal(service.stored(subject, 'inventory')!.version, stored);
  const healed = await b.inventory.syncNow();
  assert.equal(healed.state === 'ready' && healed.error, undefined);
});

test('concurrent devices publish one after another through the stale-version refusal', async () => {
  const { subject, device } = user();
  const devices = [device(), device(), device(), device()];
  devices.forEach((d, i) => d.accounts.saveAccountRecord(record(`a${i}`, `Compte ${i}`)));
  await Promise.all(devices.map((d) => d.inventory.syncNow()));
  await Promise.all(devices.map((d) => d.inventory.syncNow()));
  for (const d of devices) assert.deepEqual(Object.keys(names(d)).sort(), ['a0', 'a1', 'a2', 'a3']);
  assert.ok(service.requests.some((r) => r.subject === subject && r.status === 409));
});

test('signed out: no token or a refused one; an issuer in clear over the network is refused', async () => {
  const accounts = new MemoryAccountRecordStore();
  const store = new MemoryRecordStore();
  store.save({ deviceId: 'p', key: randomBytes(32).toString('base64') });
  const make = (access: () => Promise<{ issuer: string; accessToken: string } | null>) =>
    createInventoryService({ store, accounts, access, configured: () => true });
  const none = make(async () => null);
  assert.deepEqual(await none.syncNow(), { state: 'signed-out' });
  assert.deepEqual(none.status(), { state: 'signed-out' });
  assert.deepEqual(
    await make(async () => ({ issuer: service.issuer, accessToken: 'inconnu' })).syncNow(),
    { state: 'signed-out' },
  );
  const clear = await make(async () => ({
    issuer: 'http://id.exemple.fr',
    accessToken: 't',
  })).syncNow();
  assert.equal(
    clear.state === 'ready' && clear.error,
    "L'enveloppe d'inventaire ne voyage qu'en HTTPS.",
  );
  await assert.rejects(
    inventoryClient(async () => ({ issuer: service.issuer, accessToken: 'x' })).write(
      { version: 0, iv: '', content: '' },
      null,
    ),
    {
      message: "Enveloppe d'inventaire malformée : rien n'est envoyé.",
    },
  );
});

test('transfer codes: made for 120 s, refused once expired, too far ahead or malformed', async () => {
  const noon = Date.UTC(2026, 11, 14, 12, 0, 0);
  const { device } = user();
  const a = device(() => noon);
  const code = a.inventory.pairingCode();
  const key = a.inventory.key()!;
  assert.match(code, /^VOLDRANE-INVENTORY-KEY:\{"v":1,"x":\d+,"k":"[A-Za-z0-9+/]{43}="\}$/);
  const x = Math.floor((noon + 120_000) / 1000);
  const body = (over: Record<string, unknown>) =>
    `VOLDRANE-INVENTORY-KEY:${JSON.stringify({ v: 1, x, k: key.toString('base64'), ...over })}`;
  const refusals: [string, unknown, number, string | null][] = [
    ['accepted at 12:00', code, noon, null],
    ['accepted at 12:01:59 with blanks around', `  ${code}\n`, noon + 119_000, null],
    ['refused at 12:02:00', code, noon + 120_000, 'code expiré'],
    [
      'expiry more than 3 min ahead',
      body({ x: Math.floor((noon + 181_000) / 1000) }),
      noon,
      'code expiré',
    ],
    ['other prefix', code.replace('VOLDRANE', 'AUTRE'), noon, 'code non reconnu'],
    ['version 2', body({ v: 2 }), noon, 'code non reconnu'],
    ['not JSON', 'VOLDRANE-INVENTORY-KEY:{', noon, 'code non reconnu'],
    ['too long', `${code}${' '.repeat(10)}x`.padEnd(300, 'x'), noon, 'code non reconnu'],
    ['short key', body({ k: 'AAAA' }), noon, 'clé invalide'],
    ['not a number', body({ x: 'demain' }), noon, 'code expiré'],
  ];
  for (const [name, text, now, error] of refusals) {
    if (error === null) assert.deepEqual(readTransferCode(text, now), key, name);
    else
      assert.throws(
        () => readTransferCode(text, now),
        { message: `Code d'appariement refusé : ${error}.` },
        name,
      );
  }
  const fresh = device();
  fresh.inventory.disable();
  assert.throws(() => fresh.inventory.pairingCode(), {
    message: 'Synchronisation non activée sur cet appareil : rien à apparier.',
  });
});

test('pairing and key adoption receive every account; known elsewhere until then; disable keeps the accounts', async () => {
  const { device } = user();
  const a = device();
  a.accounts.saveAccountRecord(record('x', 'Cabinet'));
  await a.inventory.syncNow();
  const b = device();
  b.inventory.disable();
  assert.deepEqual(b.inventory.status(), { state: 'off' });
  assert.equal(await b.inventory.knownElsewhere(), true);
  const paired = await b.inventory.pair(a.inventory.pairingCode());
  assert.equal(paired.state, 'ready');
  assert.deepEqual(names(b), { x: 'Cabinet' });
  assert.equal(await b.inventory.knownElsewhere(), false);
  b.inventory.disable();
  assert.deepEqual(names(b), { x: 'Cabinet' });
  await assert.rejects(b.inventory.adoptKey(Buffer.alloc(16)), {
    message: "Clé d'inventaire invalide : 32 octets attendus.",
  });
  assert.equal((await b.inventory.adoptKey(a.inventory.key()!)).state, 'ready');
});
