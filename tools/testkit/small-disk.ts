// A folder on a small disk of its own, which a test fills and frees: a tmpfs
// mounted in a mount namespace that a sleeping process holds. Nothing of it
// shows among the machine's mounts, and it goes when the holder and the
// programs started on it have ended. Programs reach it through `nsenter`
// (the test's own process stays outside), and so do the fills.

import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { chmodSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from './temp.ts';

export interface SmallDisk {
  /** The folder on the disk, as the programs started through `program` see it. */
  path: string;
  /**
   * A program that runs `target` with the arguments it is given on the disk's
   * side, with these variables set: what a test or the shell starts in its place.
   */
  program(target: string, env?: Record<string, string>): string;
  /** Runs a command on the disk's side and answers its output; fails with its error output. */
  run(command: string[]): string;
  /** Fills the disk, leaving about `leave` bytes free (none by default). */
  fill(leave?: number): void;
  /** Gives back what the fills took. */
  free(): void;
  /** The bytes still free on the disk. */
  available(): number;
  /** Ends the holder; the disk goes once the programs started on it have ended too. */
  stop(): Promise<void>;
}

const FILLER = '.remplissage';

/** Why no small disk can be made here (a mount namespace needs the rights of root), or false. */
export function missingSmallDisk(): string | false {
  const probe = spawnSync('unshare', ['--mount', 'true'], { encoding: 'utf8' });
  return probe.status === 0
    ? false
    : `no mount namespace here: ${probe.stderr.trim() || probe.error}`;
}

function quoted(text: string): string {
  return `'${text.replaceAll("'", `'\\''`)}'`;
}

/** Starts the holder of a tmpfs of `sizeMiB` and answers the disk once it is mounted. */
export async function startSmallDisk(sizeMiB = 64): Promise<SmallDisk> {
  const folder = tempDir('voldrane-small-disk-');
  const scripts = tempDir('voldrane-small-disk-programs-');
  const path = folder.path;
  const holder: ChildProcess = spawn(
    'unshare',
    [
      '--mount',
      '--propagation',
      'private',
      '--',
      'sh',
      '-c',
      `mount -t tmpfs -o size=${sizeMiB}m,mode=0700 voldrane-test "$0" && echo monté && exec sleep infinity`,
      path,
    ],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  let errors = '';
  holder.stderr!.setEncoding('utf8').on('data', (d: string) => (errors += d));
  const ended = new Promise<void>((resolve) => holder.once('exit', () => resolve()));
  const mounted = await new Promise<boolean>((resolve) => {
    holder.stdout!.setEncoding('utf8').on('data', (d: string) => {
      if (d.includes('monté')) resolve(true);
    });
    void ended.then(() => resolve(false));
  });
  if (!mounted) {
    folder.remove();
    scripts.remove();
    throw new Error(`the small disk could not be mounted: ${errors.trim()}`);
  }
  const pid = String(holder.pid);
  const run = (command: string[]): string => {
    const done = spawnSync('nsenter', ['--target', pid, '--mount', '--', ...command], {
      encoding: 'utf8',
    });
    if (done.status !== 0)
      throw new Error(`${command.join(' ')} on the small disk: ${done.stderr || done.error}`);
    return done.stdout;
  };
  const filler = join(path, FILLER);
  let programs = 0;
  return {
    path,
    program: (target, env = {}) => {
      const file = join(scripts.path, `program-${++programs}`);
      const assignments = Object.entries(env).map(([name, value]) => `${name}=${quoted(value)} `);
      writeFileSync(
        file,
        `#!/bin/sh\n${assignments.join('')}exec nsenter --target ${pid} --mount -- ${quoted(target)} "$@"\n`,
      );
      chmodSync(file, 0o755);
      return file;
    },
    run,
    fill: (leave = 0) => {
      // Written until the disk refuses, then cut back by what is to stay free.
      run(['sh', '-c', `cat /dev/zero >> ${quoted(filler)} 2>/dev/null; true`]);
      if (leave > 0) run(['truncate', '-s', `-${leave}`, filler]);
    },
    free: () => void run(['rm', '-f', filler]),
    available: () =>
      Number(run(['df', '--block-size=1', '--output=avail', path]).trim().split('\n').pop()),
    stop: async () => {
      holder.kill('SIGTERM');
      await ended;
      folder.remove();
      scripts.remove();
    },
  };
}
