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
  stop(): Promise<void>;
}

export interface RunOptions {
  readonly args?: readonly string[];
  readonly env?: Record<string, string>;
  readonly port?: number;
  /** Use this store folder instead of a fresh one. */
  readonly dataDir?: string;
  /** Resolve at once, without waiting for the start report. */
  readonly noWait?: boolean;
}

export async function runPravelon(options: RunOptions = {}): Promise<PravelonRun> {
  const { main } = await builtPravelon();
  const port = options.port ?? (await freePort());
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
      cwd: dataDir,
      env: { PATH: process.env.PATH ?? '', HOME: dataDir, ...options.env },
      stdio: ['ignore', 'pipe', 'pipe'],
    },
  );
  let out = '';
  let err = '';
  child.stdout!.on('data', (chunk: Buffer) => (out += chunk.toString()));
  child.stderr!.on('data', (chunk: Buffer) => (err += chunk.toString()));
  const exited = once(child, 'exit').then(([code]) => code as number | null);
  const run: PravelonRun = {
    child,
    port,
    origin: `http://127.0.0.1:${port}`,
    dataDir,
    stdout: () => out,
    stderr: () => err,
    exited,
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
    if (child.exitCode !== null)
      throw new Error(`le processus s'est arrêté (${child.exitCode}) : ${out}${err}`);
    if (Date.now() > deadline) {
      await run.stop();
      throw new Error(`démarrage trop long : ${out}${err}`);
    }
    await new Promise((r) => setTimeout(r, 25));
  }
  return run;
}
