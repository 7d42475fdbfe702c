import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { test } from 'node:test';
import { tempDir } from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import { launchPlan, pairingToken, type LaunchPlan } from './launch-plan.ts';
import { PravelonSupervisor } from './supervisor.ts';

/** A program folder whose PRAVELON entry is a stub: it runs `ms` milliseconds, then exits. */
function stubRoot(ms: number): { root: string; data: string; remove: () => void } {
  const dir = tempDir('pravelon-stub-');
  const dist = join(dir.path, 'resources', 'pravelon-agent', 'dist');
  mkdirSync(dist, { recursive: true });
  writeFileSync(join(dist, 'main.js'), `setTimeout(() => process.exit(3), ${ms});\n`);
  const data = join(dir.path, 'data');
  mkdirSync(data);
  return { root: dir.path, data, remove: dir.remove };
}

const planFor = (root: string, data: string): LaunchPlan =>
  launchPlan({ root, dataDir: data, token: 'ab'.repeat(32), port: 17_845 })!;

async function waitFor(check: () => boolean, ms = 120_000): Promise<void> {
  const deadline = Date.now() + ms;
  while (!check()) {
    if (Date.now() > deadline) throw new Error('délai dépassé');
    await new Promise((r) => setTimeout(r, 20));
  }
}

test('a port another program listens on: the agent is not launched, and that is said once', async () => {
  const stub = stubRoot(60_000);
  const other = createServer();
  await new Promise<void>((resolve) => other.listen(0, '127.0.0.1', resolve));
  const port = (other.address() as { port: number }).port;
  const lines: string[] = [];
  const supervisor = new PravelonSupervisor({
    dataDir: stub.data,
    log: (line) => lines.push(line),
    restartDelaysMs: [10, 10, 10],
  });
  try {
    const plan = launchPlan({ root: stub.root, dataDir: stub.data, token: 'ab'.repeat(32), port })!;
    await supervisor.start(plan);
    await supervisor.start(plan);
    assert.equal(supervisor.pid, undefined);
    assert.equal(existsSync(supervisor.pidFile), false);
    assert.deepEqual(lines, [
      `agent Pravelon : non lancé, le port ${port} est déjà pris par un autre programme`,
      `agent Pravelon : non lancé, le port ${port} est déjà pris par un autre programme`,
    ]);
  } finally {
    await supervisor.stop();
    other.close();
    stub.remove();
  }
});

test('an agent that keeps dying is restarted three times on the schedule, then left down', async () => {
  const stub = stubRoot(30);
  const lines: string[] = [];
  const ended: string[] = [];
  const supervisor = new PravelonSupervisor({
    dataDir: stub.data,
    log: (line) => lines.push(line),
    restartDelaysMs: [50, 100, 150],
    onEnded: () => ended.push(`après ${lines.length} lignes`),
  });
  try {
    await supervisor.start(planFor(stub.root, stub.data));
    await waitFor(() => lines.length === 4);
    // Each end is told before the restart it leads to is even planned.
    assert.deepEqual(
      ended,
      [0, 1, 2, 3].map((n) => `après ${n} lignes`),
    );
    assert.match(
      lines[0]!,
      /^agent Pravelon : arrete \(code 3, signal —, après \d+ s, port 17845\), relance 1 dans 50 ms$/,
    );
    assert.match(lines[1]!, /relance 2 dans 100 ms$/);
    assert.match(lines[2]!, /relance 3 dans 150 ms$/);
    assert.match(
      lines[3]!,
      /^agent Pravelon : arrete \(.*\), 3 relances sans tenir -- plus de relance avant le prochain lancement$/,
    );
    assert.equal(existsSync(supervisor.pidFile), false);
  } finally {
    await supervisor.stop();
    stub.remove();
  }
});

test('a run longer than the steady time starts the count again', async () => {
  const stub = stubRoot(120);
  const lines: string[] = [];
  const supervisor = new PravelonSupervisor({
    dataDir: stub.data,
    log: (line) => lines.push(line),
    restartDelaysMs: [20, 5_000, 30_000],
    steadyRunMs: 100,
  });
  try {
    await supervisor.start(planFor(stub.root, stub.data));
    await waitFor(() => lines.length >= 3);
    for (const line of lines.slice(0, 3)) assert.match(line, /relance 1 dans 20 ms$/);
  } finally {
    await supervisor.stop();
    stub.remove();
  }
});

test('stopping ends the child and deletes the PID file', async () => {
  const stub = stubRoot(60_000);
  let ended = 0;
  const supervisor = new PravelonSupervisor({
    dataDir: stub.data,
    log: () => {},
    onEnded: () => ended++,
  });
  try {
    await supervisor.start(planFor(stub.root, stub.data));
    const pid = supervisor.pid!;
    assert.equal(readFileSync(supervisor.pidFile, 'utf8'), String(pid));
    assert.equal(ended, 0);
    await supervisor.stop();
    assert.equal(ended, 1, 'an end on purpose is told too');
    assert.equal(existsSync(supervisor.pidFile), false);
    assert.throws(() => process.kill(pid, 0));
  } finally {
    stub.remove();
  }
});

test('a stale PID is ended only when it runs our own entry script', async () => {
  const stub = stubRoot(60_000);
  const plan = planFor(stub.root, stub.data);
  const stranger = spawn('sleep', ['30']);
  const ours = spawn(process.execPath, [plan.script]);
  const supervisor = new PravelonSupervisor({ dataDir: stub.data, log: () => {} });
  try {
    mkdirSync(join(stub.data, 'pravelon'), { recursive: true });
    writeFileSync(supervisor.pidFile, String(stranger.pid));
    await supervisor.start(plan);
    await supervisor.stop();
    assert.equal(stranger.exitCode, null, 'a process that is not ours is left alone');
    assert.equal(stranger.signalCode, null);

    writeFileSync(supervisor.pidFile, String(ours.pid));
    await supervisor.start(plan);
    await waitFor(() => ours.signalCode !== null);
    assert.equal(ours.signalCode, 'SIGTERM');
  } finally {
    await supervisor.stop();
    stranger.kill();
    ours.kill();
    stub.remove();
  }
});

test('the launch plan: its conditions, arguments and environment', () => {
  const stub = stubRoot(0);
  try {
    const plan = launchPlan({
      root: stub.root,
      dataDir: stub.data,
      token: 'ff'.repeat(32),
      engine: { endpoint: 'https://ai.test', apiKey: 'k' },
      env: { PATH: '/bin', VOLDRANE_UPDATE_ORIGIN: 'https://maj.test' },
    })!;
    assert.deepEqual(plan.args, [
      join(stub.root, 'resources', 'pravelon-agent', 'dist', 'main.js'),
      '--base',
      join(stub.data, 'pravelon', 'pravelon.db'),
      '--port',
      '7845',
    ]);
    assert.equal(plan.program, process.execPath);
    assert.deepEqual(plan.pairing, { baseUrl: 'http://127.0.0.1:7845', token: 'ff'.repeat(32) });
    assert.equal(plan.env.PRAVELON_ADDON_CAPABILITIES, 'digest:read,review:read,account:provision');
    assert.equal(plan.env.PRAVELON_HESTRAMO_SCOPE, 'summary');
    assert.equal(plan.env.PRAVELON_FRAME_ANCESTOR, 'voldrane-app://localhost');
    assert.equal(plan.env.PRAVELON_OCR_BIN, undefined);
    assert.equal(plan.env.PATH, '/bin');
    assert.equal(plan.env.PRAVELON_UPDATE_ORIGIN, 'https://maj.test');

    const base = { root: stub.root, dataDir: stub.data, token: 'ff'.repeat(32) };
    for (const broken of [
      { root: join(stub.root, 'absent') },
      { token: '  ' },
      { port: 0 },
      { port: 70_000 },
      { nodeVersion: '22.11.0' },
    ])
      assert.equal(launchPlan({ ...base, ...broken }), null, JSON.stringify(broken));
  } finally {
    stub.remove();
  }
});

test('the pairing token is made once, kept in the secret store and named in pravelon-pairing.json', () => {
  const dir = tempDir('pravelon-pairing-');
  try {
    const secrets = new MemorySecretStore();
    const token = pairingToken(dir.path, secrets);
    assert.match(token, /^[0-9a-f]{64}$/);
    assert.equal(pairingToken(dir.path, secrets), token);
    const file = join(dir.path, 'pravelon-pairing.json');
    const text = readFileSync(file, 'utf8');
    const { tokenRef } = JSON.parse(text) as { tokenRef: string };
    assert.equal(text, `${JSON.stringify({ tokenRef }, null, 2)}\n`);
    assert.equal(secrets.get(tokenRef), token);
    assert.equal(statSync(file).mode & 0o777, 0o600);
    secrets.delete(tokenRef);
    assert.notEqual(pairingToken(dir.path, secrets), token, 'a lost secret gives a new token');
  } finally {
    dir.remove();
  }
});
