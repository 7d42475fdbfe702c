import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { after, before, test } from 'node:test';
import { startIdentityService, type RunningIdentityService } from '@voldrane/testkit';
import { createDevicePairing } from './device-pairing.ts';
import { newKeyPair, sealKeys } from './pairing-channel.ts';

// A new device and a linked one of the same user, through the test identity
// service's pairing mailbox over loopback http.

let service: RunningIdentityService;
let user = 0;

before(async () => {
  service = await startIdentityService();
});
after(() => service?.stop());

interface Device {
  pairing: ReturnType<typeof createDevicePairing>;
  received: { inventory?: Buffer; vault?: Buffer; domains: number };
  events: number[];
}

function newUser() {
  const subject = `poste-${++user}`;
  service.addToken(`jeton-${subject}`, subject);
  const device = (keys: { inventory?: Buffer; vault?: Buffer } = {}): Device => {
    const received: Device['received'] = { domains: 0 };
    const events: number[] = [];
    const pairing = createDevicePairing({
      access: async () => ({ issuer: service.issuer, accessToken: `jeton-${subject}` }),
      configured: () => true,
      inventoryKey: () => (keys.inventory ? Buffer.from(keys.inventory) : null),
      vaultKey: () => (keys.vault ? new Uint8Array(keys.vault) : null),
      adoptInventoryKey: async (key) => void (received.inventory = Buffer.from(key)),
      adoptVaultKey: async (key) => void (received.vault = Buffer.from(key)),
      domainPass: async () => void received.domains++,
      onIncoming: (count) => events.push(count),
      hostName: () => 'poste-accueil',
    });
    return { pairing, received, events };
  };
  return { subject, device };
}

test('both devices show the same code and the new one receives both keys over the hybrid channel', async () => {
  const { subject, device } = newUser();
  const keys = { inventory: randomBytes(32), vault: randomBytes(32) };
  const linked = device(keys);
  const fresh = device();

  assert.equal((await fresh.pairing.request('  ')).state, 'waiting');
  assert.equal(service.pairing.records(subject)[0]!.label, 'poste-accueil');
  assert.ok(String(service.pairing.records(subject)[0]!.newKey).includes('.'));
  const [listed] = await linked.pairing.incoming();
  assert.deepEqual([listed!.claimed, listed!.code], [false, undefined]);
  assert.equal(await linked.pairing.claim(listed!.id), true);
  assert.deepEqual(
    (await linked.pairing.incoming()).map((r) => [r.claimed, r.code]),
    [[true, undefined]],
  );
  assert.equal(await linked.pairing.approve(listed!.id), false, 'no nonce revealed yet');

  const confirm = await fresh.pairing.poll();
  assert.equal(confirm.state, 'confirm');
  const code = confirm.state === 'confirm' ? confirm.code : '';
  assert.match(code, /^\d{6}$/);
  const [claimed] = await linked.pairing.incoming();
  assert.equal(claimed!.code, code);
  assert.deepEqual(linked.events, [1, 1, 1]);
  await linked.pairing.incoming();
  assert.deepEqual(linked.events, [1, 1, 1], 'no event while the list stays the same');

  assert.equal(await linked.pairing.approve(listed!.id), true);
  assert.deepEqual(await fresh.pairing.poll(), { state: 'linked' });
  assert.ok(fresh.received.inventory!.equals(keys.inventory));
  assert.ok(fresh.received.vault!.equals(keys.vault));
  assert.equal(fresh.received.domains, 1);
  assert.deepEqual(service.pairing.records(subject), []);
  const stored = JSON.stringify(service.requests.map((r) => r.body));
  assert.ok(!stored.includes(keys.inventory.toString('base64')));
});

test('a requester whose hybrid creation is refused gets the inventory key only', async () => {
  const { device } = newUser();
  const keys = { inventory: randomBytes(32), vault: randomBytes(32) };
  const linked = device(keys);
  const fresh = device();
  service.pairing.refuseHybrid(true);
  try {
    await fresh.pairing.request('Poste du secrétariat');
  } finally {
    service.pairing.refuseHybrid(false);
  }
  const [listed] = await linked.pairing.incoming();
  assert.equal(listed!.label, 'Poste du secrétariat');
  await linked.pairing.claim(listed!.id);
  await fresh.pairing.poll();
  assert.equal(await linked.pairing.approve(listed!.id), true);
  assert.deepEqual(await fresh.pairing.poll(), { state: 'linked' });
  assert.ok(fresh.received.inventory!.equals(keys.inventory));
  assert.equal(fresh.received.vault, undefined);
});

test('hostile mailbox: replaced requester values end refused on the new device, replaced approver values on the linked one', async () => {
  for (const member of ['newKey', 'commitment'] as const) {
    const { subject, device } = newUser();
    const fresh = device();
    await fresh.pairing.request('x');
    const other = (await newKeyPair(false)).text;
    service.pairing.alter(subject, { [member]: member === 'newKey' ? other : 'AAAA' });
    assert.deepEqual(await fresh.pairing.poll(), { state: 'refused' }, member);
    service.pairing.alter(subject, null);
    assert.deepEqual(service.pairing.records(subject), [], member);
  }
  for (const member of ['approverKey', 'approverNonce'] as const) {
    const { subject, device } = newUser();
    const linked = device({ inventory: randomBytes(32) });
    const fresh = device();
    await fresh.pairing.request('x');
    const [listed] = await linked.pairing.incoming();
    await linked.pairing.claim(listed!.id);
    const forged = member === 'approverKey' ? (await newKeyPair(false)).text : 'bm9uY2U=';
    service.pairing.alter(subject, { [member]: forged });
    assert.deepEqual(await linked.pairing.incoming(), [], member);
    service.pairing.alter(subject, null);
    assert.equal(service.pairing.records(subject)[0]!.status, 'refused', member);
    assert.deepEqual(await fresh.pairing.poll(), { state: 'refused' }, member);
  }
});

test('an approver without an inventory key sees nothing; too many requests are busy; cancel removes', async () => {
  const { subject, device } = newUser();
  const keyless = device();
  const fresh = device();
  await fresh.pairing.request('x');
  assert.deepEqual(await keyless.pairing.incoming(), []);
  assert.equal(await keyless.pairing.claim(service.pairing.records(subject)[0]!.id), false);
  await fresh.pairing.cancel();
  assert.deepEqual(await fresh.pairing.poll(), { state: 'idle' });
  assert.deepEqual(service.pairing.records(subject), []);
  const others = [device(), device(), device()];
  for (const d of others) await d.pairing.request('x');
  await assert.rejects(device().pairing.request('x'), {
    name: 'DevicePairingBusyError',
    message: 'Trop de demandes en attente pour ce compte : réessayez dans quelques minutes.',
  });
});

test('64 bytes toward a plain key need the hybrid channel', async () => {
  const approver = await newKeyPair(false);
  const plain = await newKeyPair(false);
  await assert.rejects(sealKeys(new Uint8Array(64), approver, 'id', plain.text), {
    message: 'Clé des identifiants : canal hybride post-quantique exigé.',
  });
  await assert.rejects(sealKeys(new Uint8Array(48), approver, 'id', plain.text), {
    message: 'Clés de compte invalides : 32 ou 64 octets attendus.',
  });
});
