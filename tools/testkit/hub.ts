// A stand-in for the maker's desktop hub: a Unix socket in a private runtime
// folder, described by the descriptor the agent looks for, speaking one JSON
// object per line. It pairs on one code, checks its token, records what it
// is sent, pushes commands, and can turn silent, unreadable, oversized or
// closed on demand.

import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer, type Server, type Socket } from 'node:net';
import { join } from 'node:path';
import { tempDir } from './temp.ts';

/** How the hub answers the operations it is sent. */
export type HubMode = 'answer' | 'silent' | 'unreadable' | 'oversized' | 'refuse' | 'close';

export interface RunningHub {
  /** The folder to give the agent as XDG_RUNTIME_DIR. */
  runtimeDir: string;
  descriptorFile: string;
  socketPath: string;
  /** The operations received, token members included, in order. */
  received: Record<string, unknown>[];
  mode: HubMode;
  /** Sends a push on the listening connection; resolves with the agent's answer line. */
  push(message: Record<string, unknown>): Promise<Record<string, unknown>>;
  /** Closes every connection from the hub's side. */
  dropConnections(): void;
  /** Rewrites the descriptor (another protocol, a remote channel...). */
  writeDescriptor(descriptor: unknown): void;
  stop(): Promise<void>;
}

export interface TestHubOptions {
  code?: string;
  token?: string;
  /** The hub's text when a pairing code is wrong. */
  refusal?: string;
}

/** Starts the hub; the descriptor names its socket. */
export async function startTestHub(options: TestHubOptions = {}): Promise<RunningHub> {
  const code = options.code ?? '428613';
  const token = options.token ?? 'jeton-du-hub-7f3a9c2e51';
  const refusal = options.refusal ?? 'code inconnu ou expiré';
  const dir = tempDir('voldrane-hub-');
  const hubDir = join(dir.path, 'hestramo');
  mkdirSync(hubDir, { mode: 0o700 });
  const socketPath = join(hubDir, 'hub.sock');
  const descriptorFile = join(hubDir, 'hub.json');
  const sockets = new Set<Socket>();
  let listening: Socket | undefined;
  let nextPush = 1;
  const waitingPushes = new Map<number, (line: Record<string, unknown>) => void>();

  const answer = (socket: Socket, op: Record<string, unknown>): void => {
    const send = (value: unknown): void => void socket.write(`${JSON.stringify(value)}\n`);
    switch (hub.mode) {
      case 'silent':
        return;
      case 'unreadable':
        return send(['pas', 'un objet']);
      case 'oversized':
        // More than a mebibyte without an end of line.
        socket.write(`{"ok":true,"bourrage":"${'x'.repeat(1_048_600)}`);
        return;
      case 'refuse':
        return send({ ok: false });
      case 'close':
        socket.destroy();
        return;
    }
    if (op.op === 'presence') return send({ ok: true });
    if (op.op === 'appairer')
      return send(op.code === code ? { ok: true, token } : { ok: false, erreur: refusal });
    if (op.token !== token) return send({ ok: false, erreur: 'jeton inconnu' });
    if (op.op === 'ecouter') listening = socket;
    send({ ok: true });
  };

  const server: Server = createServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      sockets.delete(socket);
      if (listening === socket) listening = undefined;
    });
    socket.on('error', () => {});
    let pending = '';
    socket.setEncoding('utf8').on('data', (text: string) => {
      pending += text;
      let end: number;
      while ((end = pending.indexOf('\n')) >= 0) {
        const line = JSON.parse(pending.slice(0, end)) as Record<string, unknown>;
        pending = pending.slice(end + 1);
        if (typeof line.re === 'number') {
          waitingPushes.get(line.re)?.(line);
          continue;
        }
        hub.received.push(line);
        answer(socket, line);
      }
    });
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(socketPath, resolve);
  });

  const hub: RunningHub = {
    runtimeDir: dir.path,
    descriptorFile,
    socketPath,
    received: [],
    mode: 'answer',
    push: (message) => {
      const socket = listening;
      if (!socket) return Promise.reject(new Error('aucune connexion à l’écoute'));
      const id = nextPush++;
      return new Promise((resolve) => {
        waitingPushes.set(id, resolve);
        socket.write(`${JSON.stringify({ id, ...message })}\n`);
      });
    },
    dropConnections: () => {
      for (const socket of sockets) socket.destroy();
    },
    writeDescriptor: (descriptor) => writeFileSync(descriptorFile, JSON.stringify(descriptor)),
    stop: async () => {
      for (const socket of sockets) socket.destroy();
      await new Promise<void>((resolve) => server.close(() => resolve()));
      dir.remove();
    },
  };
  hub.writeDescriptor({ protocole: 'hestramo-hub', version: 1, canal: socketPath });
  return hub;
}
