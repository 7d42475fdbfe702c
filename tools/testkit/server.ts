import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { randomInt } from 'node:crypto';
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { connect, createServer, type Server } from 'node:net';
import { underCi } from './required.ts';
import { tempDir } from './temp.ts';

// Ports handed out by this process: one server's two listeners must never share a port.
const handedOut = new Set<number>();

// Ports are drawn below the range the system takes connections' own ports
// from (and port 0's listeners): a port the system picked, closed and handed
// to a server that binds it a moment later can meanwhile be given to any
// other test's connection, which then makes the server's start fail. They
// are drawn at random from a range about as wide as the system's own, so two
// test files drawing at the same moment seldom draw the same one.
const LOWEST_DRAWN = 10_000;

/** The system's range for connections' own ports, from its setting. */
export function ephemeralPorts(setting = readSetting('/proc/sys/net/ipv4/ip_local_port_range')): {
  low: number;
  high: number;
} {
  const [low, high] = (setting ?? '').trim().split(/\s+/).map(Number);
  return low! > 0 && high! >= low! ? { low: low!, high: high! } : { low: 32_768, high: 60_999 };
}

function readSetting(path: string): string | undefined {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return undefined;
  }
}

/**
 * A port on 127.0.0.1 that nothing listens on right now, never one handed out
 * before, and outside the system's range for connections' own ports.
 */
export async function freePort(): Promise<number> {
  const { low } = ephemeralPorts();
  // A system that lends out nearly every port leaves no room below: take its pick.
  const draw = low - LOWEST_DRAWN >= 1_000 ? () => randomInt(LOWEST_DRAWN, low) : unusedPort;
  for (;;) {
    const port = await draw();
    if (handedOut.has(port) || !(await bindable(port))) continue;
    handedOut.add(port);
    return port;
  }
}

function unusedPort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

/** Whether a listener could bind the port on 127.0.0.1 right now. */
function bindable(port: number): Promise<boolean> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.once('error', (error: NodeJS.ErrnoException) =>
      error.code === 'EADDRINUSE' || error.code === 'EACCES' ? resolve(false) : reject(error),
    );
    server.listen(port, '127.0.0.1', () => server.close(() => resolve(true)));
  });
}

/** Whether something accepts a connection on the port right now. */
function listening(port: number, host = '127.0.0.1'): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = connect({ port, host }, () => {
      socket.destroy();
      resolve(true);
    });
    socket.on('error', () => resolve(false));
  });
}

/** The process listening on a TCP port, as `ss` and `ps` name it (its parent says which test). */
function listenerOf(port: number): string {
  const ss = spawnSync('ss', ['-ltnpH', `sport = :${port}`], { encoding: 'utf8' });
  const pid = /pid=(\d+)/.exec(ss.stdout ?? '')?.[1];
  const ps = pid
    ? spawnSync('ps', ['-o', 'pid,ppid,etimes,args', '-p', pid], { encoding: 'utf8' }).stdout
    : '';
  return `${ss.stdout || ss.stderr || ss.error?.message || ''}${ps ?? ''}`.trim();
}

/**
 * Whether this process runs in the network namespace of its own that
 * tools/testkit/session-run makes as root, where the machine's loopback
 * (a workstation's frame port, another test run) is out of reach.
 */
export function inTestNetwork(env: NodeJS.ProcessEnv = process.env): boolean {
  try {
    return (
      !!env.VOLDRANE_TEST_NETNS && readlinkSync('/proc/self/ns/net') === env.VOLDRANE_TEST_NETNS
    );
  } catch {
    return false;
  }
}

/**
 * Holds a fixed port for this process until the returned release is called:
 * tests that must listen on one known port (the frame address the page's
 * policy allows) run one after another even when the runner starts their
 * files side by side. The hold is a listening socket with a name of its own
 * (Linux's abstract namespace): taking it is one atomic step, and the system
 * lets go of it when its process dies, so no hold is ever left behind or
 * taken from a live holder. The port itself must then be free within
 * `freeWithinMs` (the last holder's server may still be closing); one still
 * taken is refused, naming what listens there.
 */
export async function holdFixedPort(
  port: number,
  timeoutMs = 900_000,
  freeWithinMs = 30_000,
): Promise<() => void> {
  // Outside the test network the port is the machine's: a workstation open
  // here holds it. A developer's machine may still run the test there; CI may not.
  if (underCi() && !inTestNetwork())
    throw new Error(
      `port ${port} is fixed: run under tools/testkit/session-run as root, ` +
        'which gives the tests a network of their own',
    );
  const name = `\0voldrane-test-port-${port}`;
  const deadline = Date.now() + timeoutMs;
  let hold: Server | null = null;
  while (!hold) {
    hold = await new Promise<Server | null>((resolve, reject) => {
      const server = createServer();
      server.once('error', (error: NodeJS.ErrnoException) =>
        error.code === 'EADDRINUSE' ? resolve(null) : reject(error),
      );
      server.listen(name, () => resolve(server));
    });
    if (hold) break;
    if (Date.now() > deadline) throw new Error(`port ${port} still held after ${timeoutMs} ms`);
    await new Promise((r) => setTimeout(r, 250));
  }
  hold.unref();
  const held = hold;
  for (const until = Date.now() + freeWithinMs; await listening(port);) {
    if (Date.now() >= until) {
      held.close();
      throw new Error(
        `port ${port} held, but still taken after ${freeWithinMs} ms by:\n${listenerOf(port)}`,
      );
    }
    await new Promise((r) => setTimeout(r, 250));
  }
  return () => {
    held.close();
  };
}

/**
 * Resolves once a TCP connection to the port succeeds; rejects after
 * `timeoutMs`, long enough for a server starting on a busy machine.
 */
export async function waitForPort(
  port: number,
  timeoutMs = 120_000,
  host = '127.0.0.1',
): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!(await listening(port, host))) {
    if (Date.now() > deadline)
      throw new Error(`nothing listens on ${host}:${port} after ${timeoutMs} ms`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

export interface ServerSpec {
  /** The program to run. */
  command: string;
  /** Its arguments, built from the chosen port and the server's own folder. */
  args: (port: number, dir: string) => string[];
  /** Writes configuration files into the folder before the start. */
  prepare?: (port: number, dir: string) => void | Promise<void>;
  /** Extra environment for the program. */
  env?: NodeJS.ProcessEnv;
  /** Ready when this resolves; by default when the port accepts connections. */
  ready?: (port: number, dir: string) => Promise<void>;
  /** A fixed port, for servers started again on the same one. */
  port?: number;
}

export interface RunningServer {
  port: number;
  dir: string;
  process: ChildProcess;
  /** What the server printed, for the failure message of a test. */
  output: () => string;
  stop: () => Promise<void>;
}

const running = new Set<RunningServer>();
let exitHookInstalled = false;

function installExitHook(): void {
  if (exitHookInstalled) return;
  exitHookInstalled = true;
  process.on('exit', () => {
    for (const server of running) {
      try {
        if (server.process.pid) process.kill(-server.process.pid, 'SIGKILL');
      } catch {
        // already gone
      }
    }
  });
}

/**
 * Starts a server on a loopback port in a temporary folder of its own. The
 * server runs in its own process group so that stop() (and the exit hook, if a
 * test forgets) ends whatever it started too.
 */
export async function startServer(spec: ServerSpec): Promise<RunningServer> {
  installExitHook();
  // Another test may still bind a port drawn free before the server does:
  // a drawn port is drawn again; a port the test named is not.
  for (let attempt = 1; ; attempt += 1) {
    try {
      return await startServerOn(spec, spec.port ?? (await freePort()));
    } catch (error) {
      if (spec.port !== undefined || attempt === 3 || !portTaken(error)) throw error;
    }
  }
}

/**
 * Whether a process of the group holds a socket listening on the TCP port;
 * true when nothing listens on it over TCP (a server answering on UDP only).
 */
export function groupListensOn(group: number, port: number): boolean {
  const listeners = new Set<string>();
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    for (const line of (readSetting(table) ?? '').split('\n').slice(1)) {
      const fields = line.trim().split(/\s+/);
      // local address (hex address:port), state (0A: listening), inode
      if (fields[3] === '0A' && parseInt(fields[1]?.split(':')[1] ?? '', 16) === port)
        listeners.add(`socket:[${fields[9]}]`);
    }
  }
  if (listeners.size === 0) return true;
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    // The group is the fifth field of stat, after the name in parentheses.
    const stat = readSetting(`/proc/${pid}/stat`) ?? '';
    if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]) !== group) continue;
    let fds: string[] = [];
    try {
      fds = readdirSync(`/proc/${pid}/fd`);
    } catch {
      continue; // ended meanwhile
    }
    for (const fd of fds) {
      try {
        if (listeners.has(readlinkSync(`/proc/${pid}/fd/${fd}`))) return true;
      } catch {
        // closed meanwhile
      }
    }
  }
  return false;
}

/** Whether a start failed because the server found its port taken. */
export function portTaken(error: unknown): boolean {
  return error instanceof Error && /address already in use|EADDRINUSE/i.test(error.message);
}

async function startServerOn(spec: ServerSpec, port: number): Promise<RunningServer> {
  const folder = tempDir('voldrane-server-');
  await spec.prepare?.(port, folder.path);
  const child = spawn(spec.command, spec.args(port, folder.path), {
    cwd: folder.path,
    env: { ...process.env, ...spec.env },
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  let output = '';
  child.stdout?.on('data', (d: Buffer) => (output += d.toString()));
  child.stderr?.on('data', (d: Buffer) => (output += d.toString()));
  // A server a test never stops (its set-up failed half way) must not keep the
  // test file running for ever: the exit hook ends it with the process.
  child.unref();
  for (const stream of [child.stdout, child.stderr])
    (stream as { unref?: () => void } | null)?.unref?.();
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  const server: RunningServer = {
    port,
    dir: folder.path,
    process: child,
    output: () => output,
    stop: async () => {
      running.delete(server);
      if (child.exitCode === null && child.signalCode === null && child.pid) {
        try {
          process.kill(-child.pid, 'SIGTERM');
        } catch {
          // already gone
        }
        const timer = setTimeout(() => {
          try {
            if (child.pid) process.kill(-child.pid, 'SIGKILL');
          } catch {
            // already gone
          }
        }, 3_000);
        await exited;
        clearTimeout(timer);
      }
      folder.remove();
    },
  };
  running.add(server);
  try {
    const failed = exited.then(() => {
      throw new Error(`${spec.command} ended before it was ready:\n${output}`);
    });
    await Promise.race([(spec.ready ?? ((p) => waitForPort(p)))(port, folder.path), failed]);
    failed.catch(() => undefined);
    // A server that could not bind its port may look ready through another
    // test's server listening there.
    if (child.pid && !groupListensOn(child.pid, port))
      throw new Error(
        `${spec.command}: port ${port} is answered by another process (address already in use):\n${output}`,
      );
  } catch (error) {
    await server.stop();
    throw error;
  }
  return server;
}
