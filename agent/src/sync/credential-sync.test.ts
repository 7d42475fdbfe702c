import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startIdentityService, type RunningIdentityService } from '@voldrane/testkit';
import { credentialEnvelopeClient } from './credential-envelope-client.ts';
import { createCredentialSync } from './credential-sync.ts';
import { secretRefOf } from './inventory.ts';
import { newCredentialUser } from './testing/credential-devices.ts';

// Devices of one user, each with its own stores, publishing to the test
// identity service over loopback http.

let service: RunningIdentityService;

before(async () => {
  service = await startIdentityService();
});
after(() => service?.stop());

const newUser = (options: { allowed?: boolean } = {}) => newCredentialUser(service, options);

test('enable, then restore on another device with the recovery key typed loosely', async () => {
  const device = newUser();
  const a = device();
  a.addAccount('cabinet', 'mdp-cabinet');
  a.addAccount('hopital', 'mdp-hopital');
  const enabled = await a.sync.enable(true);
  assert.deepEqual([enabled.version, enabled.accounts], [1, 2]);
  const stored = JSON.stringify(service.stored(a.subject, 'credential-envelope'));
  assert.ok(!stored.includes('mdp-cabinet') && !stored.includes(enabled.recoveryKey));
  await assert.rejects(a.sync.enable(true), { name: 'CredentialSyncAlreadyActiveError' });

  const b = device();
  b.addAccount('cabinet', null);
  b.addAccount('hopital', null);
  const loose = enabled.recoveryKey.toLowerCase().replaceAll('-', '');
  assert.deepEqual(await b.sync.restore(loose), { version: 1, filled: ['cabinet', 'hopital'] });
  assert.equal(b.secretOf('cabinet'), 'mdp-cabinet');
  assert.deepEqual(b.changed, ['accounts']);
  await assert.rejects(b.sync.restore('AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AA'), {
    name: 'CredentialEnvelopeUnreadableError',
  });
  await assert.rejects(b.sync.restore('  '), { name: 'CredentialEnvelopeUnreadableError' });
  await assert.rejects(device().sync.enable(false), { name: 'CredentialSyncRefusedError' });
});

test('rotation: unknown seals change nothing, every seal is dropped and the old recovery key stops opening', async () => {
  const device = newUser();
  const a = device();
  a.addAccount('cabinet', 'mdp');
  const { recoveryKey } = await a.sync.enable(true);
  // A device seal and a passkey written by other clients; the content is rebound to them.
  // (credential-sync.webkit.test.ts does the same with a seal the shell really makes.)
  const ports = credentialEnvelopeClient(async () => ({
    issuer: service.issuer,
    accessToken: `jeton-${a.subject}`,
  }));
  const { openEnvelope, nextEnvelope } = await import('./credential-envelope.ts');
  const opened = openEnvelope((await ports.read())!, { recoveryKey }, 0);
  await ports.write(
    nextEnvelope(opened, {
      devices: [{ deviceId: 'poste-2', sealed: 'c2NlYXU=' }],
      passkeys: [{ credentialId: 'cle-1', sealed: 'Y2xl' }],
    }),
    1,
  );
  opened.vaultKey.destroy();
  assert.deepEqual(await a.sync.seals(), {
    active: true,
    version: 2,
    seals: [
      { id: 'poste-2', kind: 'device' },
      { id: 'cle-1', kind: 'passkey' },
    ],
  });
  await assert.rejects(a.sync.rotate(recoveryKey, ['inconnu']), {
    name: 'CredentialSyncUnknownSealError',
  });
  await assert.rejects(a.sync.rotate(recoveryKey, 'poste-2'), {
    message: "Identifiants synchronisés : liste de révocation malformée, rien n'a été changé.",
  });
  assert.equal(service.stored(a.subject, 'credential-envelope')!.version, 2);
  const rotated = await a.sync.rotate(recoveryKey, ['cle-1']);
  assert.deepEqual([rotated.version, rotated.dropped], [3, ['poste-2']]);
  assert.notEqual(rotated.recoveryKey, recoveryKey);
  assert.deepEqual(await a.sync.seals(), { active: true, version: 3, seals: [] });
  const b = device();
  b.addAccount('cabinet', null);
  await assert.rejects(b.sync.restore(recoveryKey), { name: 'CredentialEnvelopeUnreadableError' });
  assert.deepEqual((await b.sync.restore(rotated.recoveryKey)).filled, ['cabinet']);
});

test('hostile service: altered devices break the content, an older version is a rollback', async () => {
  const device = newUser();
  const a = device();
  a.addAccount('cabinet', 'mdp');
  const { recoveryKey } = await a.sync.liveEnable(true);
  a.addAccount('hopital', 'mdp-2');
  assert.equal((await a.sync.synchronise()).state, 'ready');
  assert.equal(service.stored(a.subject, 'credential-envelope')!.version, 2);

  service.alter(a.subject, 'credential-envelope', {
    devices: [{ deviceId: 'intrus', sealed: 'eA==' }],
  });
  const b = device();
  await assert.rejects(b.sync.restore(recoveryKey), { name: 'CredentialEnvelopeUnreadableError' });
  service.alter(a.subject, 'credential-envelope', null);
  assert.equal((await b.sync.restore(recoveryKey)).version, 2);

  service.serveVersion(a.subject, 'credential-envelope', 1);
  const status = await a.sync.synchronise();
  assert.equal(
    status.state === 'ready' && status.error,
    "Enveloppe d'identifiants refusée : le serveur sert la version 1, plus ancienne que la version 2 déjà vue.",
  );
  await assert.rejects(b.sync.seals(), { name: 'CredentialEnvelopeRollbackError' });
  service.serveVersion(a.subject, 'credential-envelope', null);
  const healed = await a.sync.synchronise();
  assert.ok(healed.state === 'ready' && healed.error === undefined);
});

test("live merge: an unchanged side takes the other side's change; a changed side publishes its own", async () => {
  const device = newUser();
  const a = device();
  a.addAccount('cabinet', 'v1');
  const { recoveryKey } = await a.sync.liveEnable(true);
  const b = device();
  b.addAccount('cabinet', null);
  assert.equal((await b.sync.liveRestore(recoveryKey)).state, 'ready');
  assert.equal(b.secretOf('cabinet'), 'v1');

  // Changed on A only: B takes it.
  a.stores.secrets.replace(secretRefOf(a.stores.accounts.listAccountRecords()[0]!)!, 'v2');
  await a.sync.synchronise();
  await b.sync.synchronise();
  assert.equal(b.secretOf('cabinet'), 'v2');

  // Changed on both: A publishes first, B's next merge publishes B's value over it, then A takes it.
  a.stores.secrets.replace(secretRefOf(a.stores.accounts.listAccountRecords()[0]!)!, 'a3');
  b.stores.secrets.replace(secretRefOf(b.stores.accounts.listAccountRecords()[0]!)!, 'b3');
  await a.sync.synchronise();
  await b.sync.synchronise();
  assert.equal(b.secretOf('cabinet'), 'b3');
  await a.sync.synchronise();
  assert.equal(a.secretOf('cabinet'), 'b3');
  const versions = service.history(a.subject, 'credential-envelope').map((e) => e.version);
  assert.deepEqual(versions, [1, 2, 3, 4]);

  a.sync.disable();
  assert.deepEqual(a.sync.status(), { state: 'off' });
  await assert.rejects(a.sync.adoptKey(new Uint8Array(31)), {
    message: "Clé d'identifiants invalide : 32 octets attendus.",
  });
});

test('a failed write keeps no secret in the status error', async () => {
  const device = newUser();
  const a = device();
  a.addAccount('cabinet', 'secret-tres-long-du-cabinet');
  await a.sync.liveEnable(true);
  a.addAccount('hopital', 'autre-secret');
  const big = await startIdentityService({ maxBodyBytes: 10 });
  try {
    big.addToken(`jeton-${a.subject}`, a.subject);
    const sync = createCredentialSync({
      store: a.stores.credentialSync,
      accounts: a.stores.accounts,
      secrets: a.stores.secrets,
      access: async () => ({ issuer: service.issuer, accessToken: `jeton-${a.subject}` }),
      allowed: true,
      configured: () => true,
      scope: () => `${service.issuer} ${a.subject}`,
      ports: () => ({
        read: credentialEnvelopeClient(async () => ({
          issuer: service.issuer,
          accessToken: `jeton-${a.subject}`,
        })).read,
        write: credentialEnvelopeClient(async () => ({
          issuer: big.issuer,
          accessToken: `jeton-${a.subject}`,
        })).write,
      }),
    });
    const status = await sync.synchronise();
    assert.deepEqual(status.state, 'ready');
    const error = (status as { error?: string }).error!;
    assert.equal(error, "Zortak a refusé l'écriture de l'enveloppe d'identifiants (HTTP 413).");
    assert.ok(!error.includes('secret'));
  } finally {
    await big.stop();
  }
});

test('forbidden by the installation, every method is refused and the live status is unavailable', async () => {
  const a = newUser({ allowed: false })();
  assert.deepEqual(a.sync.status(), { state: 'unavailable' });
  for (const call of [
    () => a.sync.enable(true),
    () => a.sync.restore('x'),
    () => a.sync.rotate('x', []),
    () => a.sync.seals(),
    () => a.sync.liveEnable(true),
    () => a.sync.liveRestore('x'),
  ])
    await assert.rejects(call(), { name: 'CredentialSyncRefusedError' });
  assert.deepEqual(await a.sync.synchronise(), { state: 'unavailable' });
});
