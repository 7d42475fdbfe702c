import { createServer, type Server, type ServerResponse } from 'node:http';
import { returnPageHtml, RETURN_PAGE_HEADERS, type ReturnPageText } from './return-page.ts';

export type LoopbackAddress = '127.0.0.1' | '::1';

/** The answer the provider sent back through the browser. */
export interface LoopbackCallback {
  code: string;
  state: string;
}

export interface LoopbackOptions {
  addresses: readonly LoopbackAddress[];
  /** 0: a free port, the same one on every address. */
  port: number;
  path: string;
  state: string;
  page: ReturnPageText;
  timeoutMs: number;
  /** The failure for a return without a code ("<error>" or "réponse sans code") or the time-out. */
  aborted: (reason: string) => Error;
}

export interface LoopbackWait {
  port: number;
  callback: Promise<LoopbackCallback>;
  /** Closes the listeners and every open connection; idempotent. */
  close: () => void;
}

export class LoopbackPortTakenError extends Error {
  override name = 'LoopbackPortTakenError';
  readonly port: number;
  constructor(port: number) {
    super(`Port ${port} déjà occupé.`);
    this.port = port;
  }
}

function listen(server: Server, address: LoopbackAddress, port: number): Promise<number> {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen({ host: address, port, exclusive: true }, () => {
      server.off('error', reject);
      const bound = server.address();
      resolve(typeof bound === 'object' && bound ? bound.port : port);
    });
  });
}

const UNAVAILABLE_FAMILY = new Set(['EADDRNOTAVAIL', 'EAFNOSUPPORT']);

/**
 * Listens for the redirect on every given loopback address with one port.
 * A second address whose family the machine lacks is left out; with a free
 * port, a port taken on a later address is retried with a new one, at most
 * six times.
 */
async function listenAll(
  addresses: readonly LoopbackAddress[],
  port: number,
  handler: Parameters<typeof createServer>[1],
): Promise<{ servers: Server[]; port: number }> {
  for (let attempt = 0; attempt < 6; attempt++) {
    const servers: Server[] = [];
    let chosen = port;
    let retry = false;
    try {
      for (const [index, address] of addresses.entries()) {
        const server = createServer(handler!);
        try {
          chosen = await listen(server, address, chosen);
          servers.push(server);
        } catch (error) {
          const code = (error as NodeJS.ErrnoException).code ?? '';
          if (index > 0 && UNAVAILABLE_FAMILY.has(code)) continue;
          if (code === 'EADDRINUSE') {
            if (port === 0 && index > 0) {
              retry = true;
              break;
            }
            throw new LoopbackPortTakenError(chosen);
          }
          throw error;
        }
      }
    } catch (error) {
      for (const s of servers) s.close();
      throw error;
    }
    if (!retry) return { servers, port: chosen };
    for (const s of servers) s.close();
  }
  throw new LoopbackPortTakenError(port);
}

function send(res: ServerResponse, status: number, body: string, headers = {}): void {
  res.writeHead(status, {
    ...headers,
    'content-length': Buffer.byteLength(body),
    connection: 'close',
  });
  res.end(body);
}

/**
 * Waits for the one request that carries the sign-in's state on its path.
 * Anything else gets an empty 404 and the wait goes on.
 */
export async function waitForLoopbackCallback(options: LoopbackOptions): Promise<LoopbackWait> {
  let settle!: (error: Error | null, value?: LoopbackCallback) => void;
  const callback = new Promise<LoopbackCallback>((resolve, reject) => {
    settle = (error, value) => (error ? reject(error) : resolve(value!));
  });
  let done = false;
  const { servers, port } = await listenAll(options.addresses, options.port, (req, res) => {
    const url = new URL(req.url ?? '/', 'http://loopback');
    if (done || req.method !== 'GET' || url.pathname !== options.path) return send(res, 404, '');
    if (url.searchParams.get('state') !== options.state) return send(res, 404, '');
    send(res, 200, returnPageHtml(options.page), RETURN_PAGE_HEADERS);
    const code = url.searchParams.get('code');
    finish(
      code ? null : options.aborted(url.searchParams.get('error') || 'réponse sans code'),
      code ? { code, state: options.state } : undefined,
    );
  });
  const timer = setTimeout(() => finish(options.aborted('délai dépassé')), options.timeoutMs);
  timer.unref();
  const stopListening = () => {
    clearTimeout(timer);
    for (const s of servers) {
      s.close();
      s.closeIdleConnections();
    }
  };
  const close = () => {
    stopListening();
    for (const s of servers) s.closeAllConnections();
  };
  function finish(error: Error | null, value?: LoopbackCallback) {
    if (done) return;
    done = true;
    // Connections still sending the page end by themselves ("connection: close").
    stopListening();
    settle(error, value);
  }
  callback.catch(() => {});
  return {
    port,
    callback,
    close: () => {
      finish(options.aborted('délai dépassé'));
      close();
    },
  };
}
