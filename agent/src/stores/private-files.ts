import { chmodSync, lstatSync, mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import type { LogLine } from './database.ts';

/** Whatever the user's umask: files the agent makes are the user's alone (0600 files, 0700 folders). */
export const PRIVATE_UMASK = 0o077;

/** How deep the data folder is walked: its own files and those of its companions' folders. */
const DEPTH = 3;

function tighten(path: string, depth: number, changed: string[]): void {
  let info;
  try {
    info = lstatSync(path);
  } catch {
    return;
  }
  // A link is left alone: what it points to is not the agent's to change.
  if (info.isSymbolicLink()) return;
  const mode = info.mode & 0o777;
  if ((info.isFile() || info.isDirectory()) && mode & 0o077) {
    try {
      chmodSync(path, mode & ~0o077);
      changed.push(path);
    } catch {
      // not the user's file: left as it is
    }
  }
  if (!info.isDirectory() || depth === 0) return;
  let names: string[];
  try {
    names = readdirSync(path);
  } catch {
    return;
  }
  for (const name of names) tighten(join(path, name), depth - 1, changed);
}

/**
 * Makes the data folder private from now on and tightens what an earlier
 * version left readable by others there: stores, journals, key files and
 * the companions' folders (PRAVELON's).
 */
export function keepDataPrivate(dataDir: string, log: LogLine): void {
  process.umask(PRIVATE_UMASK);
  mkdirSync(dataDir, { recursive: true, mode: 0o700 });
  const changed: string[] = [];
  tighten(dataDir, DEPTH, changed);
  if (changed.length > 0)
    log(
      `[magasin] ${changed.length} fichier(s) ou dossier(s) du dossier de données rendus privés (lisibles par l'utilisateur seul)`,
    );
}
