// What a WebKitWebDriver waiting for its program can be seen doing from
// outside, through /proc: whether the driver holds a connection to the
// inspector port its program listens on. A driver whose first connection to
// that port was taken and dropped by another process listening there a
// moment (a port probe's listen and close) before the program bound it never
// connects again, and waits for ever without a word.

import { execFile } from 'node:child_process';
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';

/** Where a driver's session opening stands, seen from outside. */
export type DriverState =
  | { kind: 'starting' }
  | { kind: 'connected'; port: number }
  | { kind: 'unconnected'; port: number };

/** The processes `pid` started that still run (the driver's program). */
export function childrenOf(pid: number): number[] {
  try {
    return readdirSync(`/proc/${pid}/task`).flatMap((task) =>
      readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8')
        .split(' ')
        .filter(Boolean)
        .map(Number),
    );
  } catch {
    return [];
  }
}

/** The inspector port the driver gave its program, from the program's environment. */
export function inspectorPort(pid: number): number | undefined {
  try {
    const variable = readFileSync(`/proc/${pid}/environ`, 'latin1')
      .split('\0')
      .find((entry) => entry.startsWith('WEBKIT_INSPECTOR_SERVER='));
    const port = Number(variable?.slice(variable.lastIndexOf(':') + 1));
    return Number.isInteger(port) && port > 0 ? port : undefined;
  } catch {
    return undefined;
  }
}

/** The TCP sockets of this network namespace on 127.0.0.1, as /proc/net/tcp lists them. */
export interface LoopbackSocket {
  localPort: number;
  remotePort: number;
  state: 'listen' | 'established' | 'other';
  inode: string;
}

export function loopbackSockets(table = readFileSync('/proc/net/tcp', 'utf8')): LoopbackSocket[] {
  const LOOPBACK = '0100007F';
  return table
    .split('\n')
    .slice(1)
    .flatMap((line) => {
      const fields = line.trim().split(/\s+/);
      const [, local, remote, state] = fields;
      const inode = fields[9];
      if (!local || !remote || !state || !inode) return [];
      const [localAddress, localPort] = local.split(':');
      const [, remotePort] = remote.split(':');
      if (localAddress !== LOOPBACK) return [];
      return [
        {
          localPort: parseInt(localPort ?? '', 16),
          remotePort: parseInt(remotePort ?? '', 16),
          state: state === '0A' ? 'listen' : state === '01' ? 'established' : 'other',
          inode,
        } satisfies LoopbackSocket,
      ];
    });
}

/** The socket inodes a process holds open. */
export function socketsOf(pid: number): Set<string> {
  const inodes = new Set<string>();
  try {
    for (const fd of readdirSync(`/proc/${pid}/fd`)) {
      try {
        const inode = /^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${fd}`))?.[1];
        if (inode) inodes.add(inode);
      } catch {
        // closed meanwhile
      }
    }
  } catch {
    // the process is gone
  }
  return inodes;
}

/**
 * Where the session opening of the driver `driverPid` stands: unconnected
 * when its program listens on its inspector port and no connection of the
 * driver's own reaches that port (the program holds one to itself).
 */
export function driverState(driverPid: number): DriverState {
  const program = childrenOf(driverPid)[0];
  const port = program === undefined ? undefined : inspectorPort(program);
  if (port === undefined) return { kind: 'starting' };
  const table = loopbackSockets();
  if (!table.some((s) => s.state === 'listen' && s.localPort === port)) return { kind: 'starting' };
  const own = socketsOf(driverPid);
  const connected = table.some(
    (s) => s.state === 'established' && s.remotePort === port && own.has(s.inode),
  );
  return { kind: connected ? 'connected' : 'unconnected', port };
}

/** A process's name and state letter, as /proc says them. */
function processLine(pid: number): string {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const state = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[0];
    return `${pid} ${name} ${state}`;
  } catch {
    return `${pid} gone`;
  }
}

/** Every thread's stack of a process, as gdb prints them (nothing when gdb cannot attach). */
function threadStacks(pid: number): Promise<string[]> {
  return new Promise((resolve) => {
    execFile(
      'gdb',
      ['-batch', '-p', String(pid), '-ex', 'thread apply all bt 40'],
      { encoding: 'utf8', timeout: 60_000, maxBuffer: 16 * 1024 * 1024 },
      (_error, stdout) =>
        resolve(
          (stdout ?? '')
            .split('\n')
            .filter((line) => /^#\d+/.test(line) || /^Thread \d+/.test(line)),
        ),
    );
  });
}

/**
 * What the driver's program and every process it started were doing: each
 * one's state, the kernel call its threads wait in, and every thread's stack
 * (a start that never opens is often one thread waiting on another, in the
 * program or in its web process). The processes are read together, so a
 * stuck tree is seen as it stood.
 */
export async function programAccount(driverPid: number): Promise<string> {
  const program = childrenOf(driverPid)[0];
  if (program === undefined) return 'no program running';
  const tree = [program];
  for (let i = 0; i < tree.length; i += 1) tree.push(...childrenOf(tree[i]!));
  // What the kernel says each thread waits in, read before gdb stops them.
  const lines = tree.map((pid) => {
    let waits = '';
    try {
      const by = new Map<string, number>();
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        const wchan = readFileSync(`/proc/${pid}/task/${task}/wchan`, 'utf8').trim() || 'running';
        by.set(wchan, (by.get(wchan) ?? 0) + 1);
      }
      waits = [...by].map(([wchan, n]) => `${wchan}×${n}`).join(' ');
    } catch {
      // gone meanwhile
    }
    return `process ${processLine(pid)} [${waits}]`;
  });
  const stacks = await Promise.all(tree.map(threadStacks));
  return lines.map((line, i) => [line, ...stacks[i]!].join('\n')).join('\n');
}
