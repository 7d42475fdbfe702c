import {
  closeSync,
  fsyncSync,
  openSync,
  readdirSync,
  renameSync,
  rmSync,
  writeSync,
} from 'node:fs';
import { basename, dirname, join } from 'node:path';

/**
 * Writes a small file whole or not at all, and on the disk before this
 * returns: under a temporary name readable by the user only, flushed, put in
 * place by a rename, and the folder flushed so the rename itself lasts. A
 * failure throws with the file as it was.
 */
export function writeFileDurably(path: string, data: string | Buffer): void {
  const temporary = `${path}.${process.pid}.tmp`;
  const fd = openSync(temporary, 'w', 0o600);
  try {
    try {
      const bytes = typeof data === 'string' ? Buffer.from(data, 'utf8') : data;
      for (let at = 0; at < bytes.length;) at += writeSync(fd, bytes, at, bytes.length - at);
      fsyncSync(fd);
    } finally {
      closeSync(fd);
    }
    renameSync(temporary, path);
  } catch (error) {
    // A write that failed (a full disk) leaves the file as it was, and no part copy taking room.
    rmSync(temporary, { force: true });
    throw error;
  }
  const folder = openSync(dirname(path), 'r');
  try {
    fsyncSync(folder);
  } finally {
    closeSync(folder);
  }
}

/**
 * Removes the temporaries a write of this file left when its process was
 * killed before the rename. Writes are synchronous, so none is under way
 * while the caller runs: any found is stale, this process's own pid included
 * (a pid comes back after a restart).
 */
export function removeStaleTemporaries(path: string): string[] {
  const folder = dirname(path);
  const prefix = `${basename(path)}.`;
  let names: string[];
  try {
    names = readdirSync(folder);
  } catch {
    return [];
  }
  const stale = names.filter(
    (name) => name.startsWith(prefix) && /^\d+\.tmp$/.test(name.slice(prefix.length)),
  );
  for (const name of stale) rmSync(join(folder, name), { force: true });
  return stale;
}
