/**
 * The installed code's version and build commit: the version comes from this
 * package (built into the bundle), the commit from `build-info.json` written
 * beside the bundle when it was built.
 */

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import appPackage from './package.json' with { type: 'json' };
import type { BuildStamp } from './api/tokens.ts';

export const BUILD_INFO_FILE = 'build-info.json';
/** The demonstration's test identities, under `resources` (three levels above the entry script). */
export const SANDBOX_FILE = join('samples', 'insi-bac-a-sable.example.json');

/** The version of a package record; a record without one stops the start. */
export function packageVersion(record: unknown): string {
  const version = (record as { version?: unknown } | null)?.version;
  if (typeof version !== 'string' || version === '')
    throw new Error('build-info : package.json de @pravelon/agent illisible');
  return version;
}

/** `{commit, dirty}` of a build; null when absent or unreadable. */
export function readBuildCommit(folder: string): string | null {
  try {
    const info = JSON.parse(readFileSync(join(folder, BUILD_INFO_FILE), 'utf8')) as {
      commit?: unknown;
      dirty?: unknown;
    };
    if (typeof info.commit !== 'string' || info.commit === '') return null;
    return info.dirty === true ? `${info.commit}-dirty` : info.commit;
  } catch {
    return null;
  }
}

/** The folder of the running entry script (the bundle's `dist`, or this folder from sources). */
export function entryFolder(): string {
  return dirname(fileURLToPath(import.meta.url));
}

export function buildStamp(folder: string = entryFolder()): BuildStamp {
  return { version: packageVersion(appPackage), commit: readBuildCommit(folder) };
}
