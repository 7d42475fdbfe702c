// The stores set aside for damage, kept in a small file of the data folder
// until the window has shown them: an agent stopped between the setting aside
// and the window's reading (a kill, a crash, a closed window) still tells the
// user at the next start. The file holds names only, never data.

import { existsSync, readFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { writeFileDurably } from './durable-file.ts';

export const SET_ASIDE_NOTICES_FILE = 'stores-set-aside.json';

/**
 * A store that could not be read: set aside under `aside` and opened again
 * empty (an account's offline cache, `account`, is filled again from the
 * server); or, `shut`, left where it is (`aside` is then its own path) while
 * the agent runs without its stores.
 */
export interface SetAsideStore {
  file: string;
  aside: string;
  account?: string;
  shut?: true;
}

const noticesPath = (dataDir: string) => join(dataDir, SET_ASIDE_NOTICES_FILE);

function read(dataDir: string): SetAsideStore[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(readFileSync(noticesPath(dataDir), 'utf8'));
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed.flatMap((entry: unknown) => {
    const { file, aside, account } = (entry ?? {}) as Record<string, unknown>;
    if (typeof file !== 'string' || typeof aside !== 'string') return [];
    return [{ file, aside, ...(typeof account === 'string' ? { account } : {}) }];
  });
}

/**
 * Writes the notice of a store about to be set aside under `aside`, before
 * it is: once the file is moved the notice is on the disk. A notice whose
 * copy never came to be (the agent stopped between the two) is not told.
 */
export function noteSetAside(path: string, aside: string, account?: string): SetAsideStore {
  const dataDir = dirname(path);
  const entry: SetAsideStore = { file: basename(path), aside, ...(account ? { account } : {}) };
  writeFileDurably(noticesPath(dataDir), JSON.stringify([...read(dataDir), entry]));
  return entry;
}

/** The stores set aside that the window has not shown yet, oldest first. */
export function setAsideNotShown(dataDir: string): SetAsideStore[] {
  return read(dataDir).filter((entry) => existsSync(entry.aside));
}

/** The window has shown these: they are not told again. */
export function setAsideShown(dataDir: string, asides: readonly string[]): void {
  const all = read(dataDir);
  const left = all.filter((entry) => !asides.includes(entry.aside));
  if (left.length !== all.length) writeFileDurably(noticesPath(dataDir), JSON.stringify(left));
}
