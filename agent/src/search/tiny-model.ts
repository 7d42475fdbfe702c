// The tiny embedding model of the tests, written by tiny-model.py.

import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const SCRIPT = fileURLToPath(new URL('./tiny-model.py', import.meta.url));

/** Writes the tiny model into a folder named `name` under `parent`; answers its path. */
export function writeTinyModel(parent: string, name = 'tiny'): string {
  const folder = join(parent, name);
  execFileSync('/usr/bin/python3', [SCRIPT, 'write', folder]);
  return folder;
}

/** The vectors the tiny model must give, computed apart from the runtime. */
export function expectedVectors(folder: string, texts: string[]): number[][] {
  return JSON.parse(
    execFileSync('/usr/bin/python3', [SCRIPT, 'embed', folder], {
      input: JSON.stringify(texts),
    }).toString(),
  ) as number[][];
}
