import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdirSync, chmodSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from './temp.ts';

export interface Keyring {
  /** Environment to give a process so it talks to this keyring only. */
  env: NodeJS.ProcessEnv;
  stop: () => Promise<void>;
}

function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', () => resolve());
    child.kill('SIGTERM');
    setTimeout(() => child.kill('SIGKILL'), 3_000).unref();
  });
}

function firstLine(child: ChildProcess, what: string): Promise<string> {
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdout?.on('data', (d: Buffer) => {
      text += d.toString();
      const end = text.indexOf('\n');
      if (end >= 0) resolve(text.slice(0, end).trim());
    });
    child.once('exit', (code) => reject(new Error(`${what} ended (${code}) before it was ready`)));
  });
}

/**
 * A private session D-Bus with an unlocked gnome-keyring answering the Secret
 * Service, in folders of its own: what `secret-tool` and libsecret use.
 */
export async function startKeyring(): Promise<Keyring> {
  const folder = tempDir('voldrane-keyring-');
  const run = join(folder.path, 'run');
  mkdirSync(run);
  chmodSync(run, 0o700);
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    HOME: folder.path,
    XDG_RUNTIME_DIR: run,
    XDG_DATA_HOME: join(folder.path, 'data'),
    XDG_CONFIG_HOME: join(folder.path, 'config'),
    XDG_CACHE_HOME: join(folder.path, 'cache'),
  };
  const bus = spawn(
    'dbus-daemon',
    ['--session', '--nofork', '--print-address=1', `--address=unix:path=${join(run, 'bus')}`],
    {
      env,
      stdio: ['ignore', 'pipe', 'ignore'],
    },
  );
  const address = await firstLine(bus, 'dbus-daemon');
  env.DBUS_SESSION_BUS_ADDRESS = address;
  const keyring = spawn(
    'gnome-keyring-daemon',
    ['--foreground', '--unlock', '--components=secrets'],
    {
      env,
      stdio: ['pipe', 'ignore', 'ignore'],
    },
  );
  keyring.stdin?.end('voldrane-test');
  // Ready once the Secret Service answers a lookup.
  const deadline = Date.now() + 10_000;
  for (;;) {
    const probe = spawnSync(
      'dbus-send',
      [
        '--session',
        '--dest=org.freedesktop.DBus',
        '--print-reply',
        '/org/freedesktop/DBus',
        'org.freedesktop.DBus.NameHasOwner',
        'string:org.freedesktop.secrets',
      ],
      { env, timeout: 5_000 },
    );
    if (String(probe.stdout).includes('boolean true')) break;
    if (Date.now() > deadline) throw new Error('the keyring did not come up');
    await new Promise((r) => setTimeout(r, 100));
  }
  return {
    env,
    stop: async () => {
      await stopChild(keyring);
      await stopChild(bus);
      folder.remove();
    },
  };
}

export interface VirtualDisplay {
  display: string;
  stop: () => Promise<void>;
}

/** A virtual X display (Xvfb) for tests of real windows. */
export async function startXvfb(): Promise<VirtualDisplay> {
  const xvfb = spawn(
    'Xvfb',
    ['-displayfd', '1', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'],
    {
      stdio: ['ignore', 'pipe', 'ignore'],
    },
  );
  const number = await firstLine(xvfb, 'Xvfb');
  return { display: `:${number}`, stop: () => stopChild(xvfb) };
}
