import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdirSync, chmodSync, writeFileSync } from 'node:fs';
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

export interface SessionBus extends Keyring {
  /** Starts an unlocked gnome-keyring on this bus, if none answers yet. */
  startSecretService: () => Promise<void>;
}

/**
 * A private session D-Bus that starts nothing by itself (no service files):
 * with `secretService` false no Secret Service answers on it until
 * `startSecretService`, as on a desktop without a keyring daemon.
 */
export async function startSessionBus(
  options: { secretService?: boolean } = {},
): Promise<SessionBus> {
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
  const config = join(folder.path, 'bus.conf');
  writeFileSync(
    config,
    `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=${join(run, 'bus')}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`,
  );
  const bus = spawn('dbus-daemon', ['--nofork', '--print-address=1', `--config-file=${config}`], {
    env,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await firstLine(bus, 'dbus-daemon');
  env.DBUS_SESSION_BUS_ADDRESS = address;
  let keyring: ChildProcess | null = null;
  const startSecretService = async () => {
    if (keyring) return;
    keyring = spawn('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], {
      env,
      stdio: ['pipe', 'ignore', 'ignore'],
    });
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
  };
  if (options.secretService !== false) await startSecretService();
  return {
    env,
    startSecretService,
    stop: async () => {
      if (keyring) await stopChild(keyring);
      await stopChild(bus);
      folder.remove();
    },
  };
}

/**
 * A private session D-Bus with an unlocked gnome-keyring answering the Secret
 * Service, in folders of its own: what `secret-tool` and libsecret use.
 */
export function startKeyring(): Promise<Keyring> {
  return startSessionBus();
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
