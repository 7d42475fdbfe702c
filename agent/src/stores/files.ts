import { statSync } from 'node:fs';

/** Size of a database file with its "-wal" and "-shm" companions; missing files count 0. */
export function storeFileSize(path: string): number {
  let total = 0;
  for (const file of [path, `${path}-wal`, `${path}-shm`]) {
    try {
      total += statSync(file).size;
    } catch {
      // absent
    }
  }
  return total;
}
