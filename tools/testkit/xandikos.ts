import { existsSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { createServer, type Server } from 'node:https';
import { join } from 'node:path';
import { davRequest } from './dav-request.ts';
import { startServer, type RunningServer } from './server.ts';
import type { TestCA } from './tls.ts';

export interface RunningXandikos {
  /** "https://127.0.0.1:<port>": the TLS front that passes every request on. */
  origin: string;
  server: RunningServer;
  /** A plain request to the server as another client would send it. */
  raw(
    method: string,
    path: string,
    body?: string,
    headers?: Record<string, string>,
  ): Promise<{ status: number; headers: Record<string, unknown>; body: string }>;
  stop(): Promise<void>;
}

export const XANDIKOS = '/usr/bin/xandikos';

/**
 * Xandikos with its default principal, calendar and address book, listening
 * on loopback in plain HTTP behind a Node https front with a certificate from
 * the test CA. It has no authentication of its own; the front passes the
 * Authorization header on unchanged.
 */
export async function startXandikos(options: { ca: TestCA }): Promise<RunningXandikos> {
  if (!existsSync(XANDIKOS)) throw new Error(`${XANDIKOS} absent (paquet Debian xandikos)`);
  const server = await startServer({
    command: XANDIKOS,
    args: (port, dir) => [
      '--defaults',
      '-d',
      join(dir, 'data'),
      '-l',
      '127.0.0.1',
      '-p',
      String(port),
    ],
  });
  const issued = options.ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
  const front: Server = createServer({ key: issued.key, cert: issued.cert }, (req, res) => {
    const inner = httpRequest(
      {
        host: '127.0.0.1',
        port: server.port,
        method: req.method,
        path: req.url,
        headers: { ...req.headers, host: req.headers.host },
      },
      (answer) => {
        res.writeHead(answer.statusCode ?? 502, answer.headers);
        answer.pipe(res);
      },
    );
    inner.on('error', () => res.writeHead(502).end());
    req.pipe(inner);
  });
  await new Promise<void>((resolve) => front.listen(0, '127.0.0.1', resolve));
  const address = front.address();
  const origin = `https://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
  return {
    origin,
    server,
    raw: (method, path, body, headers) =>
      davRequest(origin, options.ca.cert, method, path, body, headers),
    stop: async () => {
      front.closeAllConnections();
      await new Promise((resolve) => front.close(resolve));
      await server.stop();
    },
  };
}
