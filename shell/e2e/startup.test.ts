// The shell started as a user starts it, with a scripted stand-in for the
// local agent: the page reaches the agent through agent_call and hears its
// events; the start-up marks, the exit codes and the agent's stop.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  builtProgram,
  missingProgram,
  REPO_NODE,
  shellHomeEnv,
  skipUnlessPresent,
  startShellWindow,
  startXvfb,
  tempDir,
  type BrowserSession,
  type ShellWindow,
  type VirtualDisplay,
} from '@voldrane/testkit';

const root = join(import.meta.dirname, '..', '..');
const binary = builtProgram('shell/voldrane-desktop');
const scriptedAgent = join(root, 'shell', 'testdata', 'scripted-agent.mjs');
const skip = skipUnlessPresent([missingProgram(binary)]);

/** The environment the shell gets when started by hand, as a user starts it. */
function homeEnv(home: string, display?: VirtualDisplay): NodeJS.ProcessEnv {
  return {
    ...shellHomeEnv(home, display),
    VOLDRANE_NODE_BIN: REPO_NODE,
    VOLDRANE_AGENT_ENTRY: scriptedAgent,
  };
}

const agentLog = (home: string) => join(home, 'data', 'eu.voldrane.desktop', 'logs', 'agent.log');

function alive(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

async function until(check: () => boolean, what: string, ms = 15_000): Promise<void> {
  const deadline = Date.now() + ms;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`waited in vain for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

describe('the shell with its agent', { skip }, () => {
  let shell: ShellWindow | undefined;
  let session: BrowserSession;

  before(async () => {
    shell = await startShellWindow({ homePrefix: 'voldrane-startup-', agent: scriptedAgent });
    session = shell.session;
  });

  after(async () => {
    await shell?.stop();
  });

  test('agent_call reaches the agent and answers its result or its error', async () => {
    const answers = await session.run(`
      const invoke = window.__VOLDRANE__.invoke;
      const ok = await invoke('agent_call', { method: 'echo', params: { texte: 'été' } });
      const failed = await invoke('agent_call', { method: 'fail', params: { error: { kind: 'auth-failed', message: 'refusé', details: { accountId: 'cabinet' } } } })
        .then(() => null, (e) => e);
      const unkinded = await invoke('agent_call', { method: 'fail', params: { message: 'compte inconnu' } })
        .then(() => null, (e) => e);
      return { ok, failed, unkinded };`);
    // The agent's error value passes as it was written; one without a kind reads as internal.
    assert.deepEqual(answers, {
      ok: { texte: 'été' },
      failed: { kind: 'auth-failed', message: 'refusé', details: { accountId: 'cabinet' } },
      unkinded: { kind: 'internal', message: 'compte inconnu' },
    });
  });

  test('agent events reach the page as voldrane-agent://event', async () => {
    const event = await session.run(`
      const bridge = window.__VOLDRANE__;
      return new Promise(async (resolve) => {
        await bridge.event.listen('voldrane-agent://event', (e) => resolve(e.payload));
        await bridge.invoke('agent_call', {
          method: 'event',
          params: { name: 'account-status', payload: { accountId: 'a', online: true } },
        });
      });`);
    assert.deepEqual(event, { event: 'account-status', payload: { accountId: 'a', online: true } });
  });

  test('a second start hands its mailto: link to the running window and ends', async () => {
    // The page has taken the waiting list and listens: a link comes as an event.
    await session.run(`
      const bridge = window.__VOLDRANE__;
      window.__mailtoHeard = [];
      await bridge.event.listen('voldrane-mailto://open', (e) => window.__mailtoHeard.push(e.payload));
      await bridge.invoke('take_pending_mailto');`);
    const link = 'mailto:dupont@example.test?subject=Bilan%20du%2012';
    const secondAgent = join(shell!.home, 'second-agent.pid');
    const second = spawn(binary, [link], {
      env: {
        ...process.env,
        ...homeEnv(shell!.home),
        ...(process.env.DISPLAY ? { DISPLAY: process.env.DISPLAY } : {}),
        SCRIPTED_AGENT_PIDFILE: secondAgent,
      },
      stdio: 'ignore',
    });
    let code: number | null | undefined;
    second.once('exit', (c) => (code = c));
    try {
      await until(() => code !== undefined, 'the second start to end', 30_000);
    } finally {
      if (code === undefined) second.kill('SIGKILL');
    }
    assert.equal(code, 0);
    let heard: unknown[] = [];
    for (const deadline = Date.now() + 15_000; heard.length === 0 && Date.now() < deadline;)
      heard = await session.run<unknown[]>('return window.__mailtoHeard;');
    assert.deepEqual(heard, [link]);
    assert.equal(existsSync(secondAgent), false, 'the second start started no agent');
  });

  test('the start line lists construction, then greffons', async () => {
    await until(
      () => readFileSync(agentLog(shell!.home), 'utf8').includes('[coque] mise en place à'),
      'the set-up step',
    );
    const log = readFileSync(agentLog(shell!.home), 'utf8');
    const match =
      /\[coque\] démarrage : construction à (\d+) ms, greffons à (\d+) ms, agent lancé à (\d+) ms du lancement de la coque ; clé maîtresse /.exec(
        log,
      );
    assert.ok(match, log);
    const [construction, greffons, agent] = match.slice(1).map(Number);
    assert.ok(construction! <= greffons! && greffons! <= agent!);
    // The set-up step ran; the start says nothing of a WebKit policy that concerns another system.
    assert.match(log, /\[coque\] mise en place à \d+ ms du lancement de la coque/);
    assert.doesNotMatch(log, /arrière-plan|politique WebKit/);
  });
});

describe('the shell starting and ending', { skip }, () => {
  let display: VirtualDisplay | undefined;

  before(async () => {
    if (!process.env.DISPLAY) display = await startXvfb();
  });
  after(async () => {
    await display?.stop();
  });

  test('closing ends the program with 0 and stops the agent', async () => {
    const home = tempDir('voldrane-exit-');
    try {
      const pidFile = join(home.path, 'agent.pid');
      const child = spawn(binary, [], {
        env: {
          ...process.env,
          ...homeEnv(home.path, display),
          SCRIPTED_AGENT_PIDFILE: pidFile,
        },
        stdio: 'ignore',
      });
      const exited = new Promise<number | null>((r) => child.once('exit', (code) => r(code)));
      await until(() => existsSync(pidFile) && readFileSync(pidFile, 'utf8') !== '', 'the agent');
      const agentPid = Number(readFileSync(pidFile, 'utf8'));
      await until(
        () =>
          existsSync(agentLog(home.path)) &&
          readFileSync(agentLog(home.path), 'utf8').includes('[coque] mise en place à'),
        'the set-up step',
      );
      assert.ok(alive(agentPid));
      child.kill('SIGTERM');
      assert.equal(await exited, 0);
      assert.equal(alive(agentPid), false);
    } finally {
      home.remove();
    }
  });

  test('without a display the start fails with 101 and its message', async () => {
    const home = tempDir('voldrane-nodisplay-');
    try {
      const env = { ...process.env, ...homeEnv(home.path) };
      delete env.DISPLAY;
      delete env.WAYLAND_DISPLAY;
      const child = spawn(binary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
      let stderr = '';
      child.stderr.on('data', (d: Buffer) => (stderr += d.toString()));
      const code = await new Promise<number | null>((r) => child.once('exit', (c) => r(c)));
      assert.equal(code, 101);
      assert.match(stderr, /^erreur au démarrage de VOLDRANE: /m);
    } finally {
      home.remove();
    }
  });

  test('an agent that cannot start leaves the window open and agent_call failing', async () => {
    const shell = await startShellWindow({
      homePrefix: 'voldrane-noagent-',
      agent: scriptedAgent,
      env: { VOLDRANE_NODE_BIN: '/nonexistent/node' },
    });
    try {
      const { session } = shell;
      const error = (await session.run(
        `return window.__VOLDRANE__.invoke('agent_call', { method: 'echo', params: {} }).then(() => null, (e) => e);`,
      )) as { kind: string; message: string };
      assert.equal(error.kind, 'agent-unavailable');
      assert.match(
        error.message,
        /^agent local indisponible : lancement de l'agent local impossible \(.*scripted-agent\.mjs via \/nonexistent\/node\) : /,
      );
    } finally {
      await shell.stop();
    }
  });
});
