/**
 * A TLS proxy in front of a real mail server that misbehaves the way a
 * network or a broken server does, on the test's word: it drops a connection
 * once in the middle of an answer, trickles the server's bytes, or answers a
 * command with a line or a literal that never ends. Clients see a server
 * certified by the test's authority; the proxy itself speaks TLS to the
 * server behind it.
 */

import { createServer, type Server, type TLSSocket, connect as tlsConnect } from 'node:tls';
import type { AddressInfo } from 'node:net';

export interface FaultyMailPathOptions {
  /** The real server's implicit-TLS endpoint. */
  upstream: { host: string; port: number };
  /** The authority that certified the real server. */
  upstreamCa: string;
  /** The proxy's own certificate and key (PEM), for its clients. */
  cert: string;
  key: string;
}

/** What an endless answer looks like. */
export type EndlessShape =
  /** `* 1 FETCH (UID n BODY[] "AAAA…` and never the closing quote nor the line's end. */
  | { kind: 'line' }
  /** `* 1 FETCH (UID n BODY[] {size}` announced, then more bytes than that, never ending. */
  | { kind: 'literal'; size: number };

export interface FaultyMailPath {
  readonly port: number;
  /**
   * The next command matching `command` (on any connection) is passed on,
   * and its connection is cut once the first bytes of the server's answer
   * came back: a connection lost in the middle of an answer, once.
   */
  dropOnce(command: RegExp): void;
  /**
   * From now on, the server's bytes reach the clients one every `everyMs`
   * (on the connections open and to come); null passes them as they come.
   */
  trickle(everyMs: number | null): void;
  /** The next command matching `command` is answered by the proxy with an answer that never ends. */
  endlessOnce(command: RegExp, shape: EndlessShape): void;
  /**
   * While held, new connections are taken but reach the server only once
   * let go: a server slow to answer a new client, the clients already
   * connected carrying on.
   */
  hold(held: boolean): void;
  /** Connections waiting to be let go. */
  readonly waiting: number;
  /** Drops waiting for their command, and endless answers not yet given. */
  readonly armed: number;
  /** Bytes sent as endless answers so far, every connection together. */
  readonly endlessBytes: number;
  /** Connections whose endless answer the client stopped reading (it hung up). */
  readonly endlessEnded: number;
  /** Connections accepted so far. */
  readonly connections: number;
  close(): Promise<void>;
}

interface Fault {
  command: RegExp;
  act: 'drop' | EndlessShape;
}

/** The largest endless answer the proxy gives, whatever the client does: a guard for the test machine. */
const ENDLESS_GUARD_BYTES = 8 * 2 ** 30;
const ENDLESS_BLOCK = Buffer.alloc(256 * 1024, 'A');

export async function startFaultyMailPath(options: FaultyMailPathOptions): Promise<FaultyMailPath> {
  const faults: Fault[] = [];
  const sockets = new Set<TLSSocket>();
  let trickleMs: number | null = null;
  const tricklers = new Set<() => void>();
  let endlessBytes = 0;
  let endlessEnded = 0;
  let connections = 0;
  let holding = false;
  const held: (() => void)[] = [];

  const take = (line: string): Fault | undefined => {
    const at = faults.findIndex((f) => f.command.test(line));
    return at < 0 ? undefined : faults.splice(at, 1)[0];
  };

  const server: Server = createServer({ cert: options.cert, key: options.key }, (client) => {
    connections++;
    sockets.add(client);
    client.on('error', () => client.destroy());
    if (holding) held.push(() => relay(client));
    else relay(client);
  });

  /** Passes a client's connection on to the server, with the faults asked for. */
  const relay = (client: TLSSocket) => {
    if (client.destroyed) return;
    const upstream = tlsConnect({
      host: options.upstream.host,
      port: options.upstream.port,
      ca: [options.upstreamCa],
    });
    sockets.add(upstream);
    const end = () => {
      client.destroy();
      upstream.destroy();
      tricklers.delete(wake);
    };
    client.on('error', end);
    client.on('close', end);
    upstream.on('error', end);
    upstream.on('close', end);

    // The server's bytes on their way to the client, held while trickling.
    let held: Buffer[] = [];
    let heldBytes = 0;
    let timer: NodeJS.Timeout | null = null;
    /** Set once the answer of a matched command is to be cut. */
    let dropArmed = false;
    /** Set once the proxy answers for the server: nothing more of the server reaches the client. */
    let hijacked = false;

    const pass = () => {
      if (timer || client.destroyed) return;
      if (trickleMs === null) {
        for (const piece of held) client.write(piece);
        held = [];
        heldBytes = 0;
        upstream.resume();
        return;
      }
      timer = setTimeout(() => {
        timer = null;
        const first = held[0];
        if (!first || client.destroyed) return;
        client.write(first.subarray(0, 1));
        if (first.length === 1) held.shift();
        else held[0] = first.subarray(1);
        heldBytes--;
        if (heldBytes < 64 * 1024) upstream.resume();
        if (held.length) pass();
      }, trickleMs);
    };
    const wake = () => pass();
    tricklers.add(wake);

    upstream.on('data', (chunk: Buffer) => {
      if (hijacked) return;
      if (dropArmed) {
        // Part of the answer, then the connection is gone.
        client.write(chunk.subarray(0, Math.max(1, chunk.length >> 1)), () => end());
        hijacked = true;
        return;
      }
      held.push(chunk);
      heldBytes += chunk.length;
      if (heldBytes >= 64 * 1024) upstream.pause();
      pass();
    });

    let pending = '';
    client.on('data', (chunk: Buffer) => {
      if (hijacked) return;
      pending += chunk.toString('latin1');
      let forward = chunk;
      for (let lf = pending.indexOf('\n'); lf >= 0; lf = pending.indexOf('\n')) {
        const line = pending.slice(0, lf);
        pending = pending.slice(lf + 1);
        const fault = take(line);
        if (!fault) continue;
        if (fault.act === 'drop') {
          dropArmed = true;
          continue;
        }
        hijacked = true;
        forward = Buffer.alloc(0);
        void endless(client, line, fault.act).then(() => end());
        break;
      }
      // Past its size, what a client sends is a long literal (an append), not commands.
      if (pending.length > 64 * 1024) pending = '';
      if (forward.length) upstream.write(forward);
    });
  };

  /** Writes the endless answer as fast as the client reads it, until it hangs up. */
  const endless = async (client: TLSSocket, command: string, shape: EndlessShape) => {
    const uid = /\bUID FETCH (\d+)/i.exec(command)?.[1] ?? '1';
    const head =
      shape.kind === 'line'
        ? `* 1 FETCH (UID ${uid} BODY[] "`
        : `* 1 FETCH (UID ${uid} BODY[] {${shape.size}}\r\n`;
    client.write(head);
    let sent = 0;
    while (!client.destroyed && sent < ENDLESS_GUARD_BYTES) {
      sent += ENDLESS_BLOCK.length;
      endlessBytes += ENDLESS_BLOCK.length;
      if (client.write(ENDLESS_BLOCK)) continue;
      await new Promise<void>((resolve) => {
        const done = () => {
          client.off('drain', done);
          client.off('close', done);
          resolve();
        };
        client.on('drain', done);
        client.on('close', done);
      });
    }
    endlessEnded++;
  };

  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: (server.address() as AddressInfo).port,
    dropOnce(command) {
      faults.push({ command, act: 'drop' });
    },
    trickle(everyMs) {
      trickleMs = everyMs;
      for (const wake of tricklers) wake();
    },
    endlessOnce(command, shape) {
      faults.push({ command, act: shape });
    },
    hold(on) {
      holding = on;
      if (!on) for (const start of held.splice(0)) start();
    },
    get waiting() {
      return held.length;
    },
    get armed() {
      return faults.length;
    },
    get endlessBytes() {
      return endlessBytes;
    },
    get endlessEnded() {
      return endlessEnded;
    },
    get connections() {
      return connections;
    },
    close: () =>
      new Promise<void>((resolve) => {
        trickleMs = null;
        for (const socket of sockets) socket.destroy();
        server.close(() => resolve());
      }),
  };
}
