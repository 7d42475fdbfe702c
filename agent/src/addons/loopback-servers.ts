// Loopback servers started when an add-on's request first needs them and
// stopped after five idle minutes and at shutdown. A request to one runs
// inside `around`, which keeps the server up while the request is in flight
// and hands the request the headers of this start (its bearer token). A
// request goes out only to the workstation's own listener: where another
// program holds the port (another user's, or a stranger's), nothing is sent.

import { peerOf } from '../net/loopback-peer.ts';
import type { LogLine } from '../rpc/line-server.ts';

export const IDLE_STOP_MS = 5 * 60_000;

export interface StartedServer {
  /** Headers a request to this start must carry. */
  headers: Record<string, string>;
  close(): Promise<void>;
}

export interface OnDemandServer {
  /** "127.0.0.1:<port>". */
  host: string;
  start(): Promise<StartedServer>;
}

/** The port of a declared local server is held by a program that is not this one. */
export class LocalPortTakenError extends Error {
  override name = 'LocalPortTakenError';
  readonly errorKind = 'local-port-taken';
  readonly errorDetails: { port: number };
  constructor(host: string) {
    super(`${host} est tenu par un autre programme : rien ne lui est envoyé.`);
    this.errorDetails = { port: Number(host.split(':')[1]) };
  }
}

type State = 'stopped' | 'starting' | 'listening' | 'stopping';

interface Entry {
  server: OnDemandServer;
  state: State;
  running: StartedServer | null;
  inFlight: number;
  idle: ReturnType<typeof setTimeout> | null;
  /** The start or stop in progress. */
  change: Promise<void> | null;
}

export interface OnDemandServers {
  /** Runs the request; for a declared host over http, with that server listening. */
  around<T>(url: URL, request: (headers: Record<string, string>) => Promise<T>): Promise<T>;
  /** Waits for starts in progress, then stops every server. */
  stopAll(): Promise<void>;
}

function checkHost(host: string): void {
  if (
    !/^127\.0\.0\.1:\d{1,5}$/.test(host) ||
    Number(host.split(':')[1]) > 65_535 ||
    host.endsWith(':0')
  )
    throw new Error(`Serveur à la demande refusé : "${host}" n'est pas 127.0.0.1:<port>.`);
}

export function onDemandServers(
  servers: readonly OnDemandServer[],
  log: LogLine,
  idleMs = IDLE_STOP_MS,
): OnDemandServers {
  const entries = new Map<string, Entry>();
  for (const server of servers) {
    checkHost(server.host);
    if (entries.has(server.host))
      throw new Error(`Serveur à la demande déclaré deux fois : "${server.host}".`);
    entries.set(server.host, {
      server,
      state: 'stopped',
      running: null,
      inFlight: 0,
      idle: null,
      change: null,
    });
  }

  const stop = (entry: Entry): Promise<void> => {
    const running = entry.running;
    if (entry.state !== 'listening' || !running) return Promise.resolve();
    entry.state = 'stopping';
    entry.change = running
      .close()
      .catch(() => {})
      .then(() => {
        entry.running = null;
        entry.state = 'stopped';
        entry.change = null;
        log(`[mcp-local] ${entry.server.host} arrêté`);
      });
    return entry.change;
  };

  const ensureListening = async (entry: Entry): Promise<void> => {
    while (entry.change) await entry.change;
    if (entry.state === 'listening') return;
    entry.state = 'starting';
    log(`[mcp-local] ${entry.server.host} lancé à la demande d'un addon`);
    entry.change = entry.server.start().then(
      (running) => {
        entry.running = running;
        entry.state = 'listening';
        entry.change = null;
      },
      (error: unknown) => {
        const code =
          typeof (error as { code?: unknown })?.code === 'string'
            ? (error as { code: string }).code
            : 'échec';
        log(
          `[mcp-local] ${entry.server.host} : écoute impossible (${code}), la demande est refusée`,
        );
        entry.state = 'stopped';
        entry.change = null;
      },
    );
    await entry.change;
  };

  return {
    async around(url, request) {
      const entry = url.protocol === 'http:' ? entries.get(url.host) : undefined;
      if (!entry) return request({});
      entry.inFlight++;
      if (entry.idle) clearTimeout(entry.idle);
      entry.idle = null;
      try {
        await ensureListening(entry);
        // Checked at each request: the server may have stopped and another
        // program taken its port since.
        const port = Number(entry.server.host.split(':')[1]);
        if (!entry.running || peerOf(port, process.pid) !== 'ours')
          throw new LocalPortTakenError(entry.server.host);
        return await request(entry.running.headers);
      } finally {
        entry.inFlight--;
        if (entry.inFlight === 0 && entry.state === 'listening') {
          entry.idle = setTimeout(() => {
            entry.idle = null;
            if (entry.inFlight === 0) void stop(entry);
          }, idleMs);
          entry.idle.unref?.();
        }
      }
    },
    async stopAll() {
      for (const entry of entries.values()) {
        if (entry.idle) clearTimeout(entry.idle);
        entry.idle = null;
        while (entry.change) await entry.change;
        await stop(entry);
      }
    },
  };
}
