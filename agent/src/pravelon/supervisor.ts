/**
 * Keeps the PRAVELON agent running: one launch at a time, its process id in
 * the PID file, a stale agent of an earlier run ended first, and at most
 * three restarts (1 s, 5 s, 30 s) without a ten-minute run.
 */

import { spawn, type ChildProcess } from 'node:child_process';
import { connect } from 'node:net';
import { mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Writable } from 'node:stream';
import type { LaunchPlan } from './launch-plan.ts';

export const RESTART_DELAYS_MS: readonly number[] = [1_000, 5_000, 30_000];
export const STEADY_RUN_MS = 10 * 60_000;

export interface SupervisorOptions {
  dataDir: string;
  log: (line: string) => void;
  /** Where the child's two streams go: the local agent's standard error. */
  output?: Writable;
  restartDelaysMs?: readonly number[];
  steadyRunMs?: number;
  /** Told each time a child has ended, restarted after or not: whatever it was shown goes with it. */
  onEnded?: () => void;
}

/** The command line of a process of the same user, or null (another user's, or gone). */
export function ownProcessCommandLine(pid: number): string | null {
  try {
    const uid = process.getuid?.();
    if (uid !== undefined && statSync(`/proc/${pid}`).uid !== uid) return null;
    const text = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    return text === '' ? null : text.split('\0').filter(Boolean).join(' ');
  } catch {
    return null;
  }
}

function alive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Whether something already listens on the loopback port (a connection is accepted). */
export function portTaken(port: number, timeoutMs = 2_000): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = connect({ host: '127.0.0.1', port });
    const done = (taken: boolean) => {
      socket.destroy();
      resolve(taken);
    };
    socket.setTimeout(timeoutMs, () => done(false));
    socket.once('connect', () => done(true));
    socket.once('error', () => done(false));
  });
}

export class PravelonSupervisor {
  readonly #options: SupervisorOptions;
  readonly #pidFile: string;
  #child: ChildProcess | null = null;
  #stopped = true;
  #restarts = 0;
  #timer: NodeJS.Timeout | null = null;
  #plan: LaunchPlan | null = null;

  constructor(options: SupervisorOptions) {
    this.#options = options;
    this.#pidFile = join(options.dataDir, 'pravelon', 'agent.pid');
  }

  /** The running child's process id. */
  get pid(): number | undefined {
    return this.#child?.pid;
  }

  get pidFile(): string {
    return this.#pidFile;
  }

  /** Stops any launch under way, then supervises this plan. */
  async start(plan: LaunchPlan): Promise<void> {
    if (!this.#stopped) await this.stop();
    this.#plan = plan;
    this.#stopped = false;
    this.#restarts = 0;
    mkdirSync(join(this.#options.dataDir, 'pravelon'), { recursive: true });
    await this.#endStale(plan);
    // Another program on the port: each launch would only fail on it. Said once, not retried.
    if (await portTaken(plan.port)) {
      this.#stopped = true;
      this.#options.log(
        `agent Pravelon : non lancé, le port ${plan.port} est déjà pris par un autre programme`,
      );
      return;
    }
    this.#launch();
  }

  /**
   * A PID file left by an earlier run: that process is ended only when it is
   * ours (same user) and runs our very entry script.
   */
  async #endStale(plan: LaunchPlan): Promise<void> {
    let pid: number;
    try {
      pid = Number.parseInt(readFileSync(this.#pidFile, 'utf8').trim(), 10);
    } catch {
      return;
    }
    if (!(pid > 0) || pid === process.pid) return;
    const command = ownProcessCommandLine(pid);
    if (command === null || !command.includes(plan.script)) return;
    try {
      process.kill(pid, 'SIGTERM');
    } catch {
      return;
    }
    for (let waited = 0; waited < 1000 && alive(pid); waited += 20) await sleep(20);
  }

  #launch(): void {
    const plan = this.#plan;
    if (!plan || this.#stopped) return;
    const started = Date.now();
    const child = spawn(plan.program, plan.args, {
      cwd: plan.cwd,
      env: plan.env,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    this.#child = child;
    const output = this.#options.output ?? process.stderr;
    child.stdout!.on('data', (chunk: Buffer) => output.write(chunk));
    child.stderr!.on('data', (chunk: Buffer) => output.write(chunk));
    child.on('error', () => {
      // A failed spawn also ends in "exit" or "close"; nothing more to do here.
    });
    child.once('close', (code, signal) => {
      if (this.#child === child) this.#child = null;
      this.#options.onEnded?.();
      if (this.#stopped) return;
      this.#exited(plan, started, code, signal);
    });
    if (child.pid === undefined) return;
    try {
      writeFileSync(this.#pidFile, String(child.pid));
    } catch (error) {
      // The child runs and is watched all the same; only a later start cannot find it by this file.
      this.#options.log(
        `[pravelon] numéro de processus non noté (${(error as NodeJS.ErrnoException).code ?? 'erreur'}) : l'agent Pravelon tourne quand même`,
      );
    }
  }

  #exited(
    plan: LaunchPlan,
    started: number,
    code: number | null,
    signal: NodeJS.Signals | null,
  ): void {
    const ran = Date.now() - started;
    const details = `code ${code ?? '—'}, signal ${signal ?? '—'}, après ${Math.round(ran / 1000)} s, port ${plan.port}`;
    if (ran >= (this.#options.steadyRunMs ?? STEADY_RUN_MS)) this.#restarts = 0;
    const delays = this.#options.restartDelaysMs ?? RESTART_DELAYS_MS;
    const delay = delays[this.#restarts];
    if (delay === undefined) {
      rmSync(this.#pidFile, { force: true });
      this.#options.log(
        `agent Pravelon : arrete (${details}), ${this.#restarts} relances sans tenir -- plus de relance avant le prochain lancement`,
      );
      return;
    }
    this.#restarts++;
    this.#options.log(
      `agent Pravelon : arrete (${details}), relance ${this.#restarts} dans ${delay} ms`,
    );
    this.#timer = setTimeout(() => {
      this.#timer = null;
      this.#launch();
    }, delay);
    this.#timer.unref();
  }

  /** Marks stopped, ends the current process and deletes the PID file. */
  async stop(): Promise<void> {
    this.#stopped = true;
    if (this.#timer) clearTimeout(this.#timer);
    this.#timer = null;
    const child = this.#child;
    this.#child = null;
    if (child && child.exitCode === null && child.signalCode === null) {
      const closed = new Promise<void>((resolve) => child.once('close', () => resolve()));
      child.kill('SIGTERM');
      await Promise.race([closed, sleep(5_000)]);
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    }
    rmSync(this.#pidFile, { force: true });
  }
}
