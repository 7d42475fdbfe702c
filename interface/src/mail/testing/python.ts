// Runs Debian's Python (not a user-installed one) for cross-checks: its
// standard library reads what our codecs write and writes what they read.

import { execFileSync } from 'node:child_process';

export const PYTHON = '/usr/bin/python3';

/**
 * Runs a script with JSON on its standard input and parses the JSON it prints.
 * Without input nothing is written, so a script that never reads its input and
 * ends first cannot break the pipe under us.
 */
export function python<T = unknown>(script: string, input?: unknown): T {
  const out = execFileSync(PYTHON, ['-c', script], {
    ...(input === undefined
      ? { stdio: ['ignore', 'pipe', 'pipe'] }
      : { input: JSON.stringify(input) }),
    maxBuffer: 256 * 1024 * 1024,
  });
  return JSON.parse(out.toString('utf8')) as T;
}
