import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  checkLockCode,
  createLockGate,
  createLockVerifier,
  lockCodeProblem,
  lockDelaySeconds,
  removeLockCode,
  setLockCode,
  LOCK_RETRIES_KEY,
  type KeyValueStorage,
} from './app-lock.ts';

function memoryStorage(): KeyValueStorage & { map: Map<string, string> } {
  const map = new Map<string, string>();
  return { map, getItem: (k) => map.get(k) ?? null, setItem: (k, v) => void map.set(k, v) };
}

test('the delay doubles from the fifth wrong code and stops at 15 minutes', () => {
  const table: [number, number][] = [
    [0, 0],
    [4, 0],
    [5, 30],
    [6, 60],
    [7, 120],
    [8, 240],
    [9, 480],
    [10, 900],
    [40, 900],
  ];
  for (const [failures, seconds] of table)
    assert.equal(lockDelaySeconds(failures), seconds, `${failures}`);
});

test('lock codes: NFC length, confirmation, and verifiers too weak to trust', async () => {
  assert.equal(lockCodeProblem('12345', '12345'), 'too-short');
  assert.equal(lockCodeProblem('e\u0301tude!', 'e\u0301tude!'), null);
  assert.equal(lockCodeProblem('123456', '123457'), 'mismatch');
  const verifier = await createLockVerifier('caf\u00e9-42');
  assert.equal(verifier.iterations, 600_000);
  assert.equal(await checkLockCode('cafe\u0301-42', verifier), true);
  assert.equal(await checkLockCode('cafe-42', verifier), false);
  for (const weak of [
    { ...verifier, iterations: 100_000 },
    { ...verifier, algorithm: 'SHA-1' },
    { ...verifier, salt: '' },
    { ...verifier, hash: '@@' },
    null,
  ])
    assert.equal(await checkLockCode('caf\u00e9-42', weak), false);
});

test('four wrong codes allow a new try at once; the fifth imposes 30 s, kept across a restart', async () => {
  const storage = memoryStorage();
  const verifier = await createLockVerifier('123456');
  let now = 1_000_000;
  const gate = createLockGate({ storage, verifier: () => verifier, now: () => now });
  gate.lock();
  assert.equal(gate.isLocked(), true);
  for (let i = 1; i <= 4; i++)
    assert.deepEqual(await gate.submit('000000'), { outcome: 'wrong', seconds: 0 });
  assert.deepEqual(await gate.submit('000000'), { outcome: 'wrong', seconds: 30 });

  const restarted = createLockGate({ storage, verifier: () => verifier, now: () => now });
  assert.deepEqual(restarted.retries(), { failures: 5, blockedUntil: 1_030_000 });
  now += 10_500;
  assert.deepEqual(await restarted.submit('123456'), { outcome: 'wait', seconds: 20 });
  now += 20_000;
  assert.deepEqual(await restarted.submit('123456'), { outcome: 'unlocked' });
  assert.equal(storage.map.get(LOCK_RETRIES_KEY), '{"failures":0,"blockedUntil":0}');

  storage.setItem(LOCK_RETRIES_KEY, '{"failures":"beaucoup"}');
  assert.deepEqual(createLockGate({ storage, verifier: () => null }).retries(), {
    failures: 0,
    blockedUntil: 0,
  });
});

test('the page locks after the idle minutes, and not without a configured code', async () => {
  let now = 0;
  let verifier: unknown = await createLockVerifier('123456');
  const gate = createLockGate({
    storage: memoryStorage(),
    verifier: () => verifier,
    now: () => now,
  });
  now = 4 * 60_000;
  assert.equal(gate.checkIdle(5), false);
  gate.activity();
  now += 5 * 60_000;
  assert.equal(gate.checkIdle(5), true);
  verifier = null;
  assert.deepEqual(await gate.submit(''), { outcome: 'unlocked' });
  now += 60 * 60_000;
  assert.equal(gate.checkIdle(5), false);
});

test('changing the code asks the current one; removing it asks the code and the organisation’s leave', async () => {
  const { createSettingsService, memorySettingsStore } = await import('./service.ts');
  const store = memorySettingsStore();
  const service = createSettingsService({ settingsStore: store });
  assert.equal(await setLockCode(service, { code: '1234', confirmation: '1234' }), 'too-short');
  assert.equal(
    await setLockCode(service, { code: '123456', confirmation: '123456', idleMinutes: 15 }),
    null,
  );
  assert.equal(
    await setLockCode(service, { current: '000000', code: '654321', confirmation: '654321' }),
    'wrong-current',
  );
  assert.equal(
    await setLockCode(service, { current: '123456', code: '654321', confirmation: '654321' }),
    null,
  );
  const lock = (await service.getSettings()).security!.appLock as {
    idleMinutes: number;
    verifier: unknown;
  };
  assert.equal(lock.idleMinutes, 15);
  assert.equal(await checkLockCode('654321', lock.verifier), true);
  assert.equal(await removeLockCode(service, '123456'), 'wrong-code');

  await service.recordOrganizationPolicy({
    ok: true,
    policy: { appLock: { required: true } },
    organizationId: 'o',
    issuedAt: '1',
  });
  assert.equal(await removeLockCode(service, '654321'), 'required');
  await service.recordOrganizationPolicy({ ok: true, kind: 'ended', issuedAt: '2' });
  assert.equal(await removeLockCode(service, '654321'), null);
  assert.equal('appLock' in (await service.getSettings()).security!, false);
});
