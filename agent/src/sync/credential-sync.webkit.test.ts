// A device seal in the credential envelope made by the workstation's own shell
// (its device key commands, in the real window) rather than written by hand:
// the vault key of one device is sealed to a second device's public key, the
// seal goes into the envelope through the envelope's own writer, and the
// agent's checks then meet a seal that a device can really open.
//
// Run it inside tools/testkit/session-run (the device key's secret lives in
// the session's keyring).

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  builtProgram,
  missingProgram,
  skipUnlessPresent,
  startIdentityService,
  startShellWindow,
  type RunningIdentityService,
  type ShellWindow,
} from '@voldrane/testkit';
import { credentialEnvelopeClient } from './credential-envelope-client.ts';
import { nextEnvelope, openEnvelope } from './credential-envelope.ts';
import { newCredentialUser } from './testing/credential-devices.ts';

const skip = skipUnlessPresent([missingProgram(builtProgram('shell/voldrane-desktop'))]);

describe('a device seal made by the shell', { skip }, () => {
  let service: RunningIdentityService | undefined;
  let shell: ShellWindow | undefined;

  before(
    async () => {
      service = await startIdentityService();
      shell = await startShellWindow({ homePrefix: 'voldrane-device-seal-' });
    },
    { timeout: 600_000 },
  );

  after(async () => {
    await shell?.stop();
    await service?.stop();
  });

  /** One of the shell's device key commands, from its page. */
  const command = (name: string, args: Record<string, string> = {}) =>
    shell!.session.run<string>(`return window.__VOLDRANE__.invoke(args[0], args[1]);`, name, args);

  test(
    'is listed, opens on its device to the vault key, breaks the content when swapped, and a rotation drops it',
    { timeout: 300_000 },
    async () => {
      const device = newCredentialUser(service!);
      const a = device();
      a.addAccount('cabinet', 'mdp-cabinet');
      const { recoveryKey } = await a.sync.liveEnable(true);
      const ports = credentialEnvelopeClient(async () => ({
        issuer: service!.issuer,
        accessToken: a.token,
      }));

      // The second workstation's public key, and A's vault key sealed to it by the shell.
      const publicKey = await command('device_key_public');
      assert.equal(publicKey.length, 1624);
      const vaultKey = a.sync.vaultKey()!;
      const sealFor = () =>
        command('device_seal', {
          envelopeKeyB64: Buffer.from(vaultKey).toString('base64'),
          recipientPublicKeyB64: publicKey,
        });
      const sealed = await sealFor();
      assert.equal(Buffer.from(sealed, 'base64').subarray(0, 4).toString('latin1'), 'MVEV');
      const opened = openEnvelope((await ports.read())!, { vaultKey }, 0);
      try {
        assert.equal(
          await ports.write(
            nextEnvelope(opened, { devices: [{ deviceId: 'poste-2', sealed }] }),
            opened.version,
          ),
          true,
        );
      } finally {
        opened.vaultKey.destroy();
      }
      assert.deepEqual(await a.sync.seals(), {
        active: true,
        version: 2,
        seals: [{ id: 'poste-2', kind: 'device' }],
      });

      // The second workstation opens its seal with its own key and fills its waiting account.
      const b = device();
      b.addAccount('cabinet', null);
      const key = Buffer.from(await command('device_open', { sealedB64: sealed }), 'base64');
      assert.deepEqual(new Uint8Array(key), new Uint8Array(vaultKey));
      const adopted = await b.sync.adoptKey(new Uint8Array(key));
      assert.ok(adopted.state === 'ready' && adopted.error === undefined, JSON.stringify(adopted));
      assert.equal(b.secretOf('cabinet'), 'mdp-cabinet');

      // A seal swapped by the service, even a genuine one to the same device, breaks the content.
      service!.alter(a.subject, 'credential-envelope', {
        devices: [{ deviceId: 'poste-2', sealed: await sealFor() }],
      });
      const swapped = await b.sync.synchronise();
      assert.equal(
        swapped.state === 'ready' && swapped.error,
        "Enveloppe d'identifiants illisible : clé fausse, sceau absent ou enveloppe altérée.",
      );
      service!.alter(a.subject, 'credential-envelope', null);
      const healed = await b.sync.synchronise();
      assert.ok(healed.state === 'ready' && healed.error === undefined, JSON.stringify(healed));

      // A rotation cannot seal the new key to the device, so it drops the seal; the old seal
      // still opens on the device, but to a key that no longer opens the envelope.
      const rotated = await a.sync.rotate(recoveryKey, []);
      assert.deepEqual([rotated.version, rotated.dropped], [3, ['poste-2']]);
      assert.deepEqual(await a.sync.seals(), { active: true, version: 3, seals: [] });
      const stale = Buffer.from(await command('device_open', { sealedB64: sealed }), 'base64');
      assert.deepEqual(new Uint8Array(stale), new Uint8Array(vaultKey));
      const revoked = await b.sync.synchronise();
      assert.equal(
        revoked.state === 'ready' && revoked.error,
        "Enveloppe d'identifiants illisible : clé fausse, sceau absent ou enveloppe altérée.",
      );
      const live = await a.sync.synchronise();
      assert.ok(live.state === 'ready' && live.error === undefined, JSON.stringify(live));
      vaultKey.fill(0);
    },
  );
});
