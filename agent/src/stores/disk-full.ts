import { closeSync, openSync, rmSync, writeSync } from 'node:fs';
import { join } from 'node:path';

/**
 * Codes by which the database engine and the system say there is no room
 * left to write: the disk is full, or the user's quota on it is spent.
 */
const NO_ROOM_CODES = new Set(['SQLITE_FULL', 'ENOSPC', 'EDQUOT']);

/** How far a failure's causes are followed. */
const CAUSE_DEPTH = 4;

/**
 * A write refused for want of room, whatever the layer that met it. Nothing
 * of it was kept; the same write succeeds once space is freed.
 */
export class DiskFullError extends Error {
  override name = 'DiskFullError';
  readonly errorKind = 'disk-full';
  constructor(detail: string, cause?: unknown) {
    super(`disque plein : ${detail}`, { cause });
  }
}

/** Whether a failure, or one of its causes, says that no room is left on the disk. */
export function isDiskFull(error: unknown): boolean {
  let current = error;
  for (let depth = 0; depth <= CAUSE_DEPTH; depth++) {
    if (typeof current !== 'object' || current === null) return false;
    const { code, errorKind, cause } = current as {
      code?: unknown;
      errorKind?: unknown;
      cause?: unknown;
    };
    if (errorKind === 'disk-full') return true;
    if (typeof code === 'string' && NO_ROOM_CODES.has(code)) return true;
    current = cause;
  }
  return false;
}

/**
 * The engine reports some writes refused for want of room only as input or
 * output errors (its shared-memory index that cannot grow, a quota the
 * system counts apart from free blocks): those are read as a full disk when
 * the folder itself takes no more.
 */
const ENGINE_IO_CODE = /^SQLITE_IOERR(_|$)/;

/** Enough to hold the engine's shared index of one store; less than that is no room. */
const PROBE_BYTES = 64 * 1024;

/** Whether the folder can take a few more pages: a small file written and removed again. */
export function folderHasRoom(folder: string): boolean {
  const probe = join(folder, `.place-libre.${process.pid}.tmp`);
  let fd: number | undefined;
  try {
    fd = openSync(probe, 'w', 0o600);
    const block = Buffer.alloc(PROBE_BYTES);
    for (let at = 0; at < block.length;) at += writeSync(fd, block, at, block.length - at);
    return true;
  } catch (error) {
    return !isDiskFull(error);
  } finally {
    if (fd !== undefined) closeSync(fd);
    rmSync(probe, { force: true });
  }
}

/** Whether a failure of a write in this folder comes from a full disk, however it was reported. */
export function noRoomFor(error: unknown, folder: string): boolean {
  if (isDiskFull(error)) return true;
  const code = (error as { code?: unknown } | null)?.code;
  return typeof code === 'string' && ENGINE_IO_CODE.test(code) && !folderHasRoom(folder);
}

/** How often a wait for room looks again. */
const ROOM_CHECK_MS = 2_000;

/**
 * Waits until the folder takes writes again, or `stopped` says the wait is
 * no longer wanted; `wake` ends it at once (the user asked to try now).
 */
export function waitForRoom(
  folder: string,
  stopped: () => boolean,
): { room: Promise<void>; wake: () => void } {
  let wake = (): void => undefined;
  const room = new Promise<void>((resolve) => {
    const timer = setInterval(() => {
      if (stopped() || folderHasRoom(folder)) wake();
    }, ROOM_CHECK_MS);
    timer.unref();
    wake = () => {
      clearInterval(timer);
      resolve();
    };
  });
  return { room, wake };
}
