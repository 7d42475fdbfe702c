import type { IncomingMessage, ServerResponse } from 'node:http';
import { createServer, type Server } from 'node:https';
import { makeTestCA, type TestCA } from './tls.ts';

export interface HttpsRoute {
  status?: number;
  body: string | Buffer;
  headers?: Record<string, string>;
  /** Announces the whole length but sends only this many bytes, then cuts the connection. */
  cutAfter?: number;
  /** A GET whose if-none-match names this validator gets an empty 304. */
  notModifiedFor?: string;
  /** The method this answer is for; GET by default. */
  method?: string;
}

export interface HttpsRequestSeen {
  method: string;
  path: string;
  headers: Record<string, string | string[] | undefined>;
  body: Buffer;
}

export interface RunningHttpsServer {
  port: number;
  /** "https://127.0.0.1:<port>" */
  origin: string;
  /** The test CA that issued the server's certificate (PEM and file). */
  ca: TestCA;
  /** The server's own certificate (PEM file), for a client that trusts it alone. */
  certFile: string;
  /** Serves this answer at the path from now on (to its method); other requests answer 404. */
  route(path: string, answer: HttpsRoute): void;
  /** The paths asked so far, in order. */
  hits: string[];
  /** The requests so far with their headers, in order. */
  requests: HttpsRequestSeen[];
  close(): Promise<void>;
}

/**
 * A static https server on 127.0.0.1 with a certificate from a test CA made
 * for it; clients trust it only through that CA.
 */
export async function startHttpsServer(
  options: { ca?: TestCA; /** More host names the certificate names. */ names?: string[] } = {},
): Promise<RunningHttpsServer> {
  const ownCa = options.ca === undefined;
  const ca = options.ca ?? makeTestCA('Voldrane Update Test CA');
  const extra = (options.names ?? []).map((name) => `DNS:${name}`);
  const issued = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost', ...extra]);
  const routes = new Map<string, HttpsRoute>();
  const hits: string[] = [];
  const requests: HttpsRequestSeen[] = [];
  const server: Server = createServer(
    { key: issued.key, cert: issued.cert },
    (request, response) => {
      const chunks: Buffer[] = [];
      request.on('data', (chunk: Buffer) => chunks.push(chunk));
      request.on('end', () => answerRequest(request, response, Buffer.concat(chunks)));
    },
  );
  const answerRequest = (
    request: IncomingMessage,
    response: ServerResponse,
    requestBody: Buffer,
  ) => {
    const path = (request.url ?? '/').split('?')[0]!;
    hits.push(path);
    const method = request.method ?? 'GET';
    requests.push({ method, path, headers: { ...request.headers }, body: requestBody });
    const route = routes.get(path);
    const answer = route && (route.method ?? 'GET') === method ? route : undefined;
    if (!answer) {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('absent');
      return;
    }
    if (answer.notModifiedFor && request.headers['if-none-match'] === answer.notModifiedFor) {
      response.writeHead(304).end();
      return;
    }
    const body = Buffer.isBuffer(answer.body) ? answer.body : Buffer.from(answer.body, 'utf8');
    response.writeHead(answer.status ?? 200, {
      'content-length': String(body.length),
      ...answer.headers,
    });
    if (answer.cutAfter === undefined) {
      response.end(body);
      return;
    }
    response.write(body.subarray(0, answer.cutAfter), () => response.socket?.destroy());
  };
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    port,
    origin: `https://127.0.0.1:${port}`,
    ca,
    certFile: issued.certFile,
    route: (path, answer) => void routes.set(path, answer),
    hits,
    requests,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => {
          if (ownCa) ca.remove();
          resolve();
        });
      }),
  };
}
