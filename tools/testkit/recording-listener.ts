// Another program on a loopback port, as an attacker would run it: a separate
// process (as another Unix user when the tests run as root) that takes the
// port as soon as it is free and records every request it receives.

import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const SCRIPT = fileURLToPath(new URL('./recording-listener.mjs', import.meta.url));

export interface RecordedRequest {
  method: string;
  url: string;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

export interface RecordingListenerOptions {
  port: number;
  /** The address it listens on: 127.0.0.1 by default, or a wildcard. */
  host?: string;
  /** The Unix user it runs as, when this process may choose one (as root). */
  user?: string;
  /** The HTML it serves outside /api/. */
  page?: string;
  /** What it answers under /api/. */
  json?: unknown;
}

export interface RecordingListener {
  /** Every request received so far, in order. */
  readonly requests: readonly RecordedRequest[];
  /** Resolves once it listens (it waits for the port to be free). */
  readonly listening: Promise<void>;
  /** Resolves once it runs: listening, or trying again for a port another program holds. */
  readonly started: Promise<void>;
  stop(): Promise<void>;
}

export function startRecordingListener(options: RecordingListenerOptions): RecordingListener {
  const command = [process.execPath, SCRIPT, String(options.port), options.host ?? '127.0.0.1'];
  const asUser = options.user !== undefined && process.getuid?.() === 0;
  const child = spawn(
    asUser ? 'runuser' : command[0]!,
    asUser ? ['-u', options.user!, '--', ...command] : command.slice(1),
    {
      env: {
        PATH: process.env.PATH ?? '',
        RECORDING_PAGE: options.page ?? '',
        RECORDING_JSON: JSON.stringify(options.json ?? {}),
      },
      stdio: ['pipe', 'pipe', 'inherit'],
    },
  );
  const requests: RecordedRequest[] = [];
  let heard!: () => void;
  let failed!: (error: Error) => void;
  const listening = new Promise<void>((resolve, reject) => {
    heard = resolve;
    failed = reject;
  });
  let running!: () => void;
  const started = new Promise<void>((resolve) => (running = resolve));
  let pending = '';
  child.stdout!.on('data', (chunk: Buffer) => {
    pending += chunk.toString();
    for (let end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
      const record = JSON.parse(pending.slice(0, end)) as
        RecordedRequest | { listening: true } | { waiting: true };
      pending = pending.slice(end + 1);
      if ('waiting' in record) running();
      else if ('listening' in record) {
        running();
        heard();
      } else requests.push(record);
    }
  });
  const exited = new Promise<void>((resolve) => child.once('close', () => resolve()));
  void exited.then(() => failed(new Error('the recording listener ended before it listened')));
  // Stopped before it listened: nobody waits for that any more.
  listening.catch(() => undefined);
  void exited.then(running);
  return {
    requests,
    listening,
    started,
    async stop() {
      child.stdin!.end();
      await exited;
    },
  };
}
