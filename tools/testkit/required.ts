// What an end-to-end test needs of the machine: the built programs, the
// session bus. On a developer's machine a missing one skips the test with the
// reason; under CI (CI=true) nothing may be missing, so it fails the suite.

import { existsSync } from 'node:fs';

export function underCi(env: NodeJS.ProcessEnv = process.env): boolean {
  return env.CI === 'true';
}

/** Why a program cannot be run here, or false. */
export function missingProgram(
  path: string,
  hint = 'build the C++ programs first',
): string | false {
  return !existsSync(path) && `no ${path}: ${hint}`;
}

/** Why nothing can be said on the session bus here, or false. */
export function missingSessionBus(env: NodeJS.ProcessEnv = process.env): string | false {
  return !env.DBUS_SESSION_BUS_ADDRESS && 'no session bus: run under tools/testkit/session-run';
}

export class MissingUnderCiError extends Error {
  override name = 'MissingUnderCiError';
}

/**
 * The `skip` option of a test that needs everything the reasons check: false
 * when nothing is missing, else the first reason; under CI the reason is
 * thrown instead.
 */
export function skipUnlessPresent(
  reasons: readonly (string | false)[],
  env: NodeJS.ProcessEnv = process.env,
): string | false {
  const missing = reasons.find((reason) => reason !== false) ?? false;
  if (missing && underCi(env)) throw new MissingUnderCiError(`${missing} (required under CI)`);
  return missing;
}
