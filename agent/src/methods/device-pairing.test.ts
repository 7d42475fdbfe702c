import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  makeTestCA,
  startDovecot,
  startIdentityService,
  tempDir,
  type RunningDovecot,
  type RunningIdentityService,
  type TestCA,
  startKeyedAgent,
  type KeyedAgent,
} from '@voldrane/testkit';

// Real agents of one user: A holds an account and shares its keys; B links
// itself through the pairing mailbox and reads the mailbox with the password
// it received; C, refused the hybrid channel, receives the inventory key only.

let ca: TestCA;
let service: RunningIdentityService;
let dovecot: RunningDovecot;
let home: { path: string; remove: () => void };
const agents: KeyedAgent[] = [];
const SUBJECT = 'dr-lemoine';

before(async () => {
  ca = makeTestCA('Voldrane Pairing Test CA');
  service = await startIdentityService({ ca });
  const { certFile, keyFile } = ca.issue('imap', ['IP:127.0.0.1']);
  home = tempDir('voldrane-pairing-home-');
  dovecot = await startDovecot({
    certFile,
    keyFile,
    homeRoot: home.path,
    users: [{ user: 'lemoine', password: 'mdp-imap-lemoine' }],
  });
});

after(async () => {
  for (const a of agents) {
    a.agent.kill();
    a.data.remove();
  }
  await dovecot?.stop();
  home?.remove();
  await service?.stop();
  ca?.remove();
});

async function signedInAgent(): Promise<KeyedAgent> {
  const keyed = startKeyedAgent(ca, { VOLDRANE_IDENTITY_ISSUER: service.issuer });
  agents.push(keyed);
  const token = `jeton-${agents.length}`;
  service.addToken(token, SUBJECT);
  const { ref } = await keyed.call('setSecret', { value: token });
  await keyed.call('saveZortakSession', {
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
  await keyed.call('inventoryConfigure', { config });
  return keyed;
}

/** A asks and approves; the new device's last poll answer. */
async function link(a: KeyedAgent, fresh: KeyedAgent, label: string) {
  assert.equal((await fresh.call('devicePairingRequest', { label })).state, 'waiting');
  const [incoming] = await a.call('devicePairingIncoming');
  assert.deepEqual([incoming.label, incoming.claimed], [label, false]);
  assert.equal(await a.call('devicePairingClaim', { id: incoming.id }), true);
  const confirm = await fresh.call('devicePairingPoll');
  assert.equal(confirm.state, 'confirm');
  const [claimed] = await a.call('devicePairingIncoming');
  assert.equal(claimed.code, confirm.code, 'both screens show the same code');
  assert.equal(await a.call('devicePairingApprove', { id: incoming.id }), true);
  return fresh.call('devicePairingPoll');
}

test(
  'a new device links itself, receives the vault key and logs in with the synchronised password',
  { timeout: 180_000 },
  async () => {
    const a = await signedInAgent();
    const { ref } = await a.call('setSecret', { value: 'mdp-imap-lemoine' });
    await a.call('saveAccountRecord', {
      record: {
        account: {
          id: 'cabinet',
          type: 'imap',
          displayName: 'Cabinet',
          email: 'lemoine@exemple.fr',
          endpoints: {
            imapHost: '127.0.0.1',
            imapPort: dovecot.imapsPort,
            smtpHost: '127.0.0.1',
            smtpPort: 1,
          },
          auth: { kind: 'password', username: 'lemoine', passwordSecretRef: ref },
        },
        identity: { name: 'Dr Lemoine' },
        includeInUnifiedInbox: true,
        specialFolderOverrides: {},
        order: 0,
      },
    });
    assert.equal((await a.call('inventoryEnable')).state, 'ready');
    const { recoveryKey } = await a.call('credentialSyncLiveEnable', { confirm: true });
    assert.match(recoveryKey, /^([A-Z2-7]{4}-){6}[A-Z2-7]{2}$/);
    assert.equal((await a.call('credentialSyncLiveStatus')).state, 'ready');

    const b = await signedInAgent();
    assert.deepEqual(await link(a, b, 'Poste B'), { state: 'linked' });
    assert.equal((await b.call('credentialSyncLiveStatus')).state, 'ready');
    const [record] = await b.call('listAccountRecords');
    const secretRef = record.account.auth.passwordSecretRef;
    assert.notEqual(secretRef, 'voldrane:awaiting-credentials');
    await b.call('addAccount', {
      accountId: 'cabinet',
      fromAddress: 'lemoine@exemple.fr',
      endpoints: record.account.endpoints,
      tls: { mode: 'implicit-tls' },
      username: 'lemoine',
      passwordSecretRef: secretRef,
    });
    assert.ok(
      Array.isArray(await b.call('listMessages', { accountId: 'cabinet', folder: 'INBOX' })),
    );

    // Nothing the service kept holds the password or the keys in the clear.
    const kept = JSON.stringify(service.requests.map((r) => r.body));
    assert.ok(!kept.includes('mdp-imap-lemoine'));

    service.pairing.refuseHybrid(true);
    const c = await signedInAgent();
    try {
      assert.deepEqual(await link(a, c, 'Poste C'), { state: 'linked' });
    } finally {
      service.pairing.refuseHybrid(false);
    }
    assert.equal((await c.call('credentialSyncLiveStatus')).state, 'off');
    assert.equal((await c.call('inventoryStatus')).state, 'ready');
    const [waiting] = await c.call('listAccountRecords');
    assert.equal(waiting.account.auth.passwordSecretRef, 'voldrane:awaiting-credentials');
    // The recovery key, typed loosely, brings the password to C too.
    const restored = await c.call('credentialSyncRestore', {
      recoveryKey: recoveryKey.toLowerCase().replaceAll('-', ' '),
    });
    assert.deepEqual(restored.filled, ['cabinet']);
  },
);
