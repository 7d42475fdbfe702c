// Damage a window test does to the files a stopped window left: bytes
// inverted in place, once the agent on its way out has let go of the file.

import { closeSync, openSync, readdirSync, readlinkSync, readSync, writeSync } from 'node:fs';

/** Inverts a run of bytes of a file from `at` on. */
export function invert(path: string, at: number, count: number): void {
  const fd = openSync(path, 'r+');
  const bytes = Buffer.alloc(count);
  readSync(fd, bytes, 0, count, at);
  for (let i = 0; i < count; i++) bytes[i] = bytes[i]! ^ 0xff;
  writeSync(fd, bytes, 0, count, at);
  closeSync(fd);
}

/** The processes that hold the file open. */
function holders(file: string): string[] {
  const found: string[] = [];
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      for (const fd of readdirSync(`/proc/${pid}/fd`))
        if (readlinkSync(`/proc/${pid}/fd/${fd}`) === file) found.push(pid);
    } catch {
      // ended meanwhile, or not ours
    }
  }
  return found;
}

/** Waits until the stopped window's agent has closed the file, as it does on its way out. */
export async function untilReleased(file: string): Promise<void> {
  let seen: string[] = [];
  for (const deadline = Date.now() + 120_000; Date.now() < deadline;) {
    seen = holders(file);
    if (seen.length === 0) return;
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`${file} still open, held by ${seen.join(', ')}`);
}
