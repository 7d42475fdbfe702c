// The steps the start-up benchmarks share: an inbox of reports on Dovecot
// and a display, the window's home environment, the page's marks, the
// account added and synchronised, and the workstation's processes read
// from /proc (the shell and everything under it) to wait for rest.

import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  AGENT_ENTRY,
  APP_ORIGIN,
  builtProgram,
  REPO_NODE,
  saveImapAccount,
  shellHomeEnv,
  startTestMailServers,
  startXvfb,
  tempDir,
  waitForFirstSync,
  writeMaildir,
  type BrowserSession,
  type TestMailServers,
  type VirtualDisplay,
} from '@voldrane/testkit';
import { FIRST_ROWS_MARK } from '../src/host/paint-marks.ts';

/** The workstation's shell the benchmarks launch. */
export const binary = builtProgram('shell/voldrane-desktop');

const user = { user: 'morvan', password: 'secret-morvan' };

export const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export interface StartupBench {
  /** The benchmark's home, kept between launches. */
  home: string;
  servers: TestMailServers;
  display: VirtualDisplay | undefined;
  /** The environment of a window living in `path`, its agent run by the benchmark's Node. */
  envIn(path: string): NodeJS.ProcessEnv;
  stop(): Promise<void>;
}

/**
 * An inbox of `count` reports, one every 47 minutes from 1 January 2026,
 * two in three read, on Dovecot; a display when none is set; a fresh home.
 */
export async function startStartupBench(options: {
  count: number;
  /** The name prefix of the temporary folders. */
  prefix: string;
  /** The Node the shell runs the agent with (a wrapper with a probe…). */
  nodeBin?: string;
}): Promise<StartupBench> {
  const start = new Date(2026, 0, 1).getTime();
  const servers = await startTestMailServers({
    users: [user],
    prefix: `${options.prefix}mail-`,
    fill: (home) =>
      writeMaildir(home, user.user, '', options.count, (i) => ({
        flags: i % 3 ? 'S' : '',
        source:
          `From: "Dr Anne Roy" <anne.roy${i % 40}@chu-exemple.fr>\r\nTo: cabinet@morvan.example\r\n` +
          `Subject: Compte rendu de consultation n° ${i + 1}\r\n` +
          `Date: ${new Date(start + i * 47 * 60_000).toUTCString()}\r\n` +
          `Message-ID: <cr-${i}@chu-exemple.fr>\r\n\r\n` +
          `Bonjour, veuillez trouver les éléments du dossier ${i + 1}.\r\n`,
      })),
  });
  const home = tempDir(`${options.prefix}home-`);
  let display: VirtualDisplay | undefined;
  try {
    if (!process.env.DISPLAY) display = await startXvfb();
  } catch (error) {
    await servers.stop();
    home.remove();
    throw error;
  }
  return {
    home: home.path,
    servers,
    display,
    envIn: (path) => ({
      ...shellHomeEnv(path, display),
      VOLDRANE_NODE_BIN: options.nodeBin ?? REPO_NODE,
      VOLDRANE_AGENT_ENTRY: AGENT_ENTRY,
      NODE_EXTRA_CA_CERTS: servers.ca.certFile,
    }),
    stop: async () => {
      await display?.stop();
      await servers.stop();
      home.remove();
    },
  };
}

/** The page's mark `name` as wall-clock milliseconds, and as page time; null until set. */
export function markAt(
  session: BrowserSession,
  name: string,
): Promise<{ wall: number; page: number } | null> {
  return session.run(
    `const e = performance.getEntriesByName(args[0], 'mark')[0];
     return e ? { wall: performance.timeOrigin + e.startTime, page: e.startTime } : null;`,
    name,
  );
}

/** Polls the page every `pollMs` until its mark `name` is set; else fails with the driver's output. */
export async function waitForMark(
  session: BrowserSession,
  name: string,
  ms = 120_000,
  pollMs = 50,
): Promise<{ wall: number; page: number }> {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const at = await markAt(session, name).catch(() => null);
    if (at) return at;
    await sleep(pollMs);
  }
  throw new Error(`no mark ${name} within ${ms} ms\n${session.output().slice(-3000)}`);
}

/**
 * Adds the inbox's account through the agent, opens the mail screen and
 * waits until the whole inbox is in the agent's cache and its first rows
 * are drawn.
 */
export async function addAccountAndSync(
  session: BrowserSession,
  bench: StartupBench,
  options: { syncMs: number; markMs?: number; pollMs?: number },
): Promise<void> {
  await saveImapAccount(session, bench.servers, {
    id: 'account_morvan',
    user,
    displayName: 'Cabinet Morvan',
    email: 'cabinet@morvan.example',
    identity: { fromName: 'Dr Morvan' },
  });
  await session.navigate(`${APP_ORIGIN}/`);
  await waitForFirstSync(session, 'account_morvan', options.syncMs);
  await waitForMark(session, FIRST_ROWS_MARK, options.markMs, options.pollMs);
}

/** The shell's last start line in `home`: its "construction", "greffons" and agent marks. */
export function shellMarks(home: string): {
  construction: number;
  greffons: number;
  agent: number;
} {
  let log = '';
  try {
    log = readFileSync(join(home, 'data', 'eu.voldrane.desktop', 'logs', 'agent.log'), 'utf8');
  } catch {
    // No log yet.
  }
  const last = [
    ...log.matchAll(
      /construction à (\d+) ms, greffons à (\d+) ms, agent lancé à (\d+) ms du lancement/g,
    ),
  ].at(-1);
  if (!last) return { construction: NaN, greffons: NaN, agent: NaN };
  const [construction, greffons, agent] = last.slice(1).map(Number) as [number, number, number];
  return { construction, greffons, agent };
}

export interface ProcessInfo {
  pid: number;
  ppid: number;
  name: string;
  /** Processor time, in clock ticks. */
  cpu: number;
  /** Start, in milliseconds after boot. */
  start: number;
}

/** Every process with its parent, command name, processor time and start, from /proc. */
export function processes(): ProcessInfo[] {
  const out = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'latin1');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      out.push({
        pid: Number(entry),
        ppid: Number(fields[1]),
        name,
        cpu: Number(fields[11]) + Number(fields[12]),
        start: Number(fields[19]) * 10,
      });
    } catch {
      // ended meanwhile
    }
  }
  return out;
}

/** The shell living in `path` and every process under it (web, network, agent). */
export function workstation(path: string): ProcessInfo[] {
  const all = processes();
  const shell = all.find((p) => {
    try {
      return (
        readFileSync(`/proc/${p.pid}/cmdline`, 'latin1').startsWith(binary) &&
        readFileSync(`/proc/${p.pid}/environ`, 'latin1').includes(`\0HOME=${path}\0`)
      );
    } catch {
      return false;
    }
  });
  if (!shell) return [];
  const found = [shell];
  for (let i = 0; i < found.length; i += 1)
    for (const p of all) if (p.ppid === found[i]!.pid) found.push(p);
  return found;
}

/**
 * Waits until no process of the workstation in `path` uses the processor
 * for eight seconds (at most two minutes); answers how long it waited.
 */
export async function quiet(path: string): Promise<number> {
  const started = Date.now();
  const cpu = () => workstation(path).reduce((sum, p) => sum + p.cpu, 0);
  for (let quietSince = Date.now(), last = cpu(); Date.now() - quietSince < 8_000;) {
    await sleep(500);
    const now = cpu();
    if (now - last > 5) quietSince = Date.now();
    last = now;
    if (Date.now() - started > 120_000) break;
  }
  return Date.now() - started;
}

/** A kernel memory figure of a process (Rss, Pss…) in MiB; 0 once it ended. */
export function memoryOf(pid: number, field: string): number {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'latin1');
    return Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0) / 1024;
  } catch {
    return 0;
  }
}

/**
 * A process's resident memory by what is mapped (a library's file name,
 * `[anon]` for anonymous memory), largest first, in MiB: where a figure goes.
 */
export function largestMappings(pid: number, count = 6): { name: string; rss: number }[] {
  let smaps = '';
  try {
    smaps = readFileSync(`/proc/${pid}/smaps`, 'latin1');
  } catch {
    return [];
  }
  const by = new Map<string, number>();
  let name = '';
  for (const line of smaps.split('\n')) {
    const head = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) name = head[1]?.split('/').at(-1) || '[anon]';
    const rss = /^Rss:\s+(\d+) kB/.exec(line);
    if (rss) by.set(name, (by.get(name) ?? 0) + Number(rss[1]) / 1024);
  }
  return [...by]
    .map(([name, rss]) => ({ name, rss }))
    .sort((a, b) => b.rss - a.rss)
    .slice(0, count);
}

/** The system's load averages over 1, 5 and 15 minutes. */
export const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
