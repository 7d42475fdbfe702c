/**
 * For tests: the real built PRAVELON process in a program folder of its own,
 * started on a loopback port the test chose.
 */

import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { join } from 'node:path';
import { freePort, tempDir } from '@voldrane/testkit';
import { buildPravelonRoot } from './build.ts';

export const NODE = process.execPath;

let built: Promise<{ root: string; main: string }> | undefined;

/** One build per test process, in a folder laid out as the installer lays it out. */
export function builtPravelon(): Promise<{ root: string; main: string }> {
  built ??= (async () => {
    const dir = tempDir('pravelon-build-');
    process.once('exit', () => dir.remove());
    return { root: dir.path, main: await buildPravelonRoot(dir.path) };
  })();
  return built;
}

export interface PravelonRun {
  readonly child: ChildProcess;
  readonly port: number;
  readonly origin: string;
  readonly dataDir: string;
  stdout(): string;
  stderr(): string;
  /** Resolves with the exit code once the process has ended. */
  readonly exited: Promise<number | null>;
  /** The page's address with a one-time entry, asked with the pairing token as the local agent asks it. */
  entryLink(): Promise<string>;
  /** A page session, traded from an entry ticket exactly as the page trades it. */
  session(): Promise<string>;
  /** The headers of the page's own calls: one session per run, kept. */
  pageHeaders(): Promise<Record<string, string>>;
  stop(): Promise<void>;
}

/** The pairing a run gets unless the test brings its own: a reader only, so no mailbox waits for a host. */
export const TEST_PAIRING: Readonly<Record<string, string>> = {
  PRAVELON_ADDON_TOKEN: 'e'.repeat(64),
  PRAVELON_ADDON_ID: 'essai.page',
  PRAVELON_ADDON_HOST: 'essai',
  PRAVELON_ADDON_CAPABILITIES: 'digest:read',
  PRAVELON_ADDON_MIN_HOST_VERSION: '0.1.0',
};

/** A one-time entry ticket from a running front, asked with its pairing token. */
export async function entryTicket(origin: string, pairingToken: string): Promise<string> {
  const answer = await fetch(`${origin}/auth/ticket`, {
    method: 'POST',
    headers: { authorization: `Bearer ${pairingToken}` },
  });
  const body = (await answer.json()) as { ticket?: string };
  if (answer.status !== 200 || typeof body.ticket !== 'string')
    throw new Error(`ticket d'entrée refusé : ${answer.status} ${JSON.stringify(body)}`);
  return body.ticket;
}

/** The page's trade of a ticket for a session: a same-origin POST of the ticket. */
export async function tradeTicket(origin: string, ticket: string): Promise<string> {
  const answer = await fetch(`${origin}/auth/entree`, {
    method: 'POST',
    headers: { origin, 'content-type': 'application/json' },
    body: JSON.stringify({ ticket }),
  });
  const body = (await answer.json()) as { session?: string };
  if (answer.status !== 200 || typeof body.session !== 'string')
    throw new Error(`entrée refusée : ${answer.status} ${JSON.stringify(body)}`);
  return body.session;
}

export interface RunOptions {
  readonly args?: readonly string[];
  readonly env?: Record<string, string>;
  readonly port?: number;
  /** Use this store folder instead of a fresh one. */
  readonly dataDir?: string;
  /** Resolve at once, without waiting for the start report. */
  readonly noWait?: boolean;
  /** Start without any pairing, as a standalone agent run by hand. */
  readonly unpaired?: boolean;
  /** The working folder it is started from; the store folder by default. */
  readonly cwd?: string;
}

/** A start that ended before its report, with what the process wrote. */
class PravelonStartError extends Error {
  override name = 'PravelonStartError';
  readonly output: string;
  constructor(code: number, output: string) {
    super(`le processus s'est arrêté (${code}) : ${output}`);
    this.output = output;
  }
}

/**
 * Starts PRAVELON on the port asked for, else on a free one. A free port can
 * be taken before PRAVELON listens on it (the system may give it to another
 * test's connection meanwhile): then it starts again on another.
 */
export async function runPravelon(
  options: RunOptions = {},
  pickPort: () => Promise<number> = freePort,
): Promise<PravelonRun> {
  for (let tries = 1; ; tries++) {
    try {
      return await startPravelon(options, options.port ?? (await pickPort()));
    } catch (error) {
      const taken =
        error instanceof PravelonStartError &&
        /^Agent : le port \d+ est déjà pris/m.test(error.output);
      if (!taken || options.port !== undefined || tries >= 5) throw error;
    }
  }
}

async function startPravelon(options: RunOptions, port: number): Promise<PravelonRun> {
  const { main } = await builtPravelon();
  const own = options.dataDir === undefined ? tempDir('pravelon-data-') : undefined;
  const dataDir = options.dataDir ?? own!.path;
  const child = spawn(
    NODE,
    [
      main,
      '--base',
      join(dataDir, 'pravelon.db'),
      '--port',
      String(port),
      '--sans-chiffrement',
      ...(options.args ?? []),
    ],
    {
      cwd: options.cwd ?? dataDir,
      env: {
        PATH: process.env.PATH ?? '',
        HOME: dataDir,
        ...(options.unpaired || options.env?.['PRAVELON_ADDON_TOKEN'] ? {} : TEST_PAIRING),
        ...options.env,
      },
      stdio: ['ignore', 'pipe', 'pipe'],
    },
  );
  let out = '';
  let err = '';
  child.stdout!.on('data', (chunk: Buffer) => (out += chunk.toString()));
  child.stderr!.on('data', (chunk: Buffer) => (err += chunk.toString()));
  const exited = once(child, 'exit').then(([code]) => code as number | null);
  const pairingToken =
    options.env?.['PRAVELON_ADDON_TOKEN'] ?? TEST_PAIRING['PRAVELON_ADDON_TOKEN']!;
  const origin = `http://127.0.0.1:${port}`;
  let kept: Promise<string> | undefined;
  const run: PravelonRun = {
    child,
    port,
    origin: `http://127.0.0.1:${port}`,
    dataDir,
    stdout: () => out,
    stderr: () => err,
    exited,
    entryLink: async () => `${origin}/#entree=${await entryTicket(origin, pairingToken)}`,
    session: async () => tradeTicket(origin, await entryTicket(origin, pairingToken)),
    async pageHeaders() {
      kept ??= run.session();
      return { 'x-pravelon-session': await kept };
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        await exited;
      }
      own?.remove();
    },
  };
  if (options.noWait) return run;
  const deadline = Date.now() + 20_000;
  while (!/\n\n/.test(out.slice(out.indexOf('PRAVELON — agent')))) {
    if (child.exitCode !== null) {
      await run.stop();
      throw new PravelonStartError(child.exitCode, `${out}${err}`);
    }
    if (Date.now() > deadline) {
      await run.stop();
      throw new Error(`démarrage trop long : ${out}${err}`);
    }
    await new Promise((r) => setTimeout(r, 25));
  }
  return run;
}
