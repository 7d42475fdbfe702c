import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdirSync, chmodSync, readFileSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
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

// Xvfb's own choice of a free number (-displayfd) looks only at the abstract
// socket names of its network namespace and takes no lock file. A session in
// a namespace of its own then picks a number another namespace's server
// already has, replaces that server's socket file and removes it when it
// stops; the other server, at its next reset, makes its sockets again and
// never answers the client that comes next. So the kit picks the number
// itself, as X servers do machine-wide: a lock file held by a live process, or
// a socket file that answers, means taken. Numbers start above those that
// desktops and Xvfb's own choice take first.
const FIRST_DISPLAY = 10;
const LAST_DISPLAY = 999;

function lockHeld(number: number): boolean {
  let pid: number;
  try {
    pid = Number.parseInt(readFileSync(`/tmp/.X${number}-lock`, 'latin1').trim(), 10);
  } catch {
    return false;
  }
  if (!(pid > 0)) return true;
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return (error as NodeJS.ErrnoException).code === 'EPERM';
  }
}

/**
 * Whether the X server on `path` answers a connection set-up: 'accepted',
 * 'refused' (it answered no), 'silent' (it took the connection and said
 * nothing for 10 s, as a server in the state above does), or null when
 * nothing listens there (yet).
 */
function xSetup(path: string): Promise<'accepted' | 'refused' | 'silent' | null> {
  return new Promise((resolve) => {
    const socket = connect({ path }, () =>
      // Little-endian set-up of protocol 11.0, without authorisation.
      socket.write(Buffer.from([0x6c, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0])),
    );
    socket.once('data', (reply) => {
      socket.destroy();
      resolve(reply[0] === 1 ? 'accepted' : 'refused');
    });
    socket.once('error', () => resolve(null));
    socket.once('close', () => resolve(null));
    socket.setTimeout(10_000, () => {
      resolve('silent');
      socket.destroy();
    });
  });
}

/** Waits until the server started for `number` answers; false if it ended first. */
async function xvfbReady(number: number, xvfb: ChildProcess, stderr: () => string) {
  let ended = false;
  xvfb.once('exit', () => (ended = true));
  const until = Date.now() + 120_000;
  for (;;) {
    if (ended) return false;
    if ((await xSetup(`/tmp/.X11-unix/X${number}`)) === 'accepted' && !ended) return true;
    if (Date.now() > until) {
      await stopChild(xvfb);
      throw new Error(`Xvfb :${number} did not answer within 120 s:\n${stderr()}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/**
 * A virtual X display (Xvfb) for tests of real windows, on a number no other X
 * server of the machine holds, in whatever network namespace it runs.
 */
export async function startXvfb(): Promise<VirtualDisplay> {
  let last = '';
  for (let number = FIRST_DISPLAY; number <= LAST_DISPLAY; number += 1) {
    if (lockHeld(number) || (await xSetup(`/tmp/.X11-unix/X${number}`)) !== null) continue;
    const xvfb = spawn('Xvfb', [`:${number}`, '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let stderr = '';
    xvfb.stderr?.on('data', (d: Buffer) => (stderr += d.toString()));
    // Another server took the number between the check and the start
    // (its lock, or its abstract socket name here): Xvfb ends, try the next.
    if (await xvfbReady(number, xvfb, () => stderr)) {
      return { display: `:${number}`, stop: () => stopChild(xvfb) };
    }
    last = stderr;
  }
  throw new Error(`no free X display number from :${FIRST_DISPLAY} to :${LAST_DISPLAY}:\n${last}`);
}
