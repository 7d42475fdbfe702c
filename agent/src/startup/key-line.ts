import type { Readable } from 'node:stream';

export const KEY_LINE_WAIT_MS = 5_000;
const KEY_PATTERN = /^[0-9a-f]{64}$/;

export type KeyLineOutcome =
  | { kind: 'key'; key: string }
  /** The first line was a request: it was put back in front of the input. */
  | { kind: 'not-a-key' }
  | { kind: 'failed'; message: string };

/**
 * Reads the first input line, where the shell may hand over the store key.
 * The input is left paused with everything after the key (or the whole line
 * when it is not a key) put back in front, so that the line server reads it
 * once it resumes the input.
 */
export function readKeyLine(input: Readable, waitMs = KEY_LINE_WAIT_MS): Promise<KeyLineOutcome> {
  return new Promise((resolve) => {
    const chunks: Buffer[] = [];
    let settled = false;
    const finish = (outcome: KeyLineOutcome, putBack?: Buffer) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      input.off('data', onData);
      input.off('end', onEnd);
      input.pause();
      if (putBack && putBack.length) input.unshift(putBack);
      resolve(outcome);
    };
    const onData = (chunk: Buffer | string) => {
      chunks.push(typeof chunk === 'string' ? Buffer.from(chunk) : chunk);
      const all = Buffer.concat(chunks);
      const end = all.indexOf(0x0a);
      if (end < 0) return;
      let line = all.subarray(0, end).toString('utf8');
      if (line.endsWith('\r')) line = line.slice(0, -1);
      const rest = all.subarray(end + 1);
      if (KEY_PATTERN.test(line)) finish({ kind: 'key', key: line }, rest);
      else finish({ kind: 'not-a-key' }, all);
    };
    const onEnd = () =>
      finish({ kind: 'failed', message: 'entrée fermée avant la clé de la coque' });
    const timer = setTimeout(
      () =>
        finish(
          { kind: 'failed', message: `aucune clé de la coque en ${waitMs} ms` },
          Buffer.concat(chunks),
        ),
      waitMs,
    );
    input.on('data', onData);
    input.once('end', onEnd);
    input.resume();
  });
}
