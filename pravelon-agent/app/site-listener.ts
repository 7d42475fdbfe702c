/**
 * The site listener: other workstations of the practice reach this agent over
 * mutual TLS. Each presents its own certificate, pinned by its SHA-256 in the
 * registry file; whatever passes then meets the same handler, tokens and all,
 * as the loopback front.
 */

import type { IncomingMessage, ServerResponse } from 'node:http';
import { createServer, type Server } from 'node:https';
import type { TLSSocket } from 'node:tls';
import type { PairedPoste } from './site-postes.ts';

export interface PosteLookup {
  find(fingerprint: string, now?: Date): PairedPoste | undefined;
}

export interface SiteListenerOptions {
  readonly key: string | Buffer;
  readonly cert: string | Buffer;
  readonly registry: PosteLookup;
  readonly handler: (req: IncomingMessage, res: ServerResponse) => void | Promise<void>;
  readonly port: number;
  readonly host: string;
}

export const NOT_PAIRED = 'poste non appairé ou révoqué';

/** Whether a request came over the site listener (an encrypted socket). */
export function viaSite(req: IncomingMessage): boolean {
  return (req.socket as Partial<TLSSocket>).encrypted === true;
}

export async function createSiteListener(options: SiteListenerOptions): Promise<Server> {
  const server = createServer(
    {
      key: options.key,
      cert: options.cert,
      minVersion: 'TLSv1.2',
      // The chain is not checked against any authority: the pinned fingerprint is what counts.
      requestCert: true,
      rejectUnauthorized: false,
    },
    (req, res) => {
      const peer = (req.socket as TLSSocket).getPeerCertificate();
      const poste = peer?.fingerprint256 ? options.registry.find(peer.fingerprint256) : undefined;
      if (!poste) {
        req.resume();
        res.writeHead(403, {
          'content-type': 'text/plain; charset=utf-8',
          'cache-control': 'no-store',
        });
        res.end(NOT_PAIRED);
        return;
      }
      void options.handler(req, res);
    },
  );
  // A peer without a certificate is cut as soon as the handshake ends.
  server.on('secureConnection', (socket: TLSSocket) => {
    const peer = socket.getPeerCertificate();
    if (!peer || !peer.fingerprint256) socket.destroy();
  });
  // A failing peer never ends the agent.
  server.on('tlsClientError', () => undefined);
  server.on('clientError', (_error, socket) => socket.destroy());
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port, options.host, () => {
      server.off('error', reject);
      server.on('error', () => undefined);
      resolve();
    });
  });
  return server;
}

function send(res: ServerResponse, status: number, body: unknown): void {
  res.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'cache-control': 'no-store',
  });
  res.end(JSON.stringify(body));
}

const POSTES = '/api/site/postes';

/**
 * `GET /api/site/postes` and `DELETE /api/site/postes/<name>`, for the
 * workstation's own loopback page only. False lets other paths fall through.
 */
export function sitePostesSlot(options: {
  readonly origin: string;
  readonly list: () => readonly PairedPoste[];
  readonly revoke: (name: string) => boolean;
}) {
  return (req: IncomingMessage, res: ServerResponse, url: URL): boolean => {
    const path = url.pathname;
    if (path !== POSTES && !path.startsWith(`${POSTES}/`)) return false;
    req.resume();
    if (viaSite(req)) {
      send(res, 403, { error: 'réservé à la boucle locale' });
      return true;
    }
    if (req.headers.origin !== undefined && req.headers.origin !== options.origin) {
      send(res, 403, { error: 'origine refusée' });
      return true;
    }
    const rest = path.slice(POSTES.length + 1);
    try {
      if (req.method === 'GET' && path === POSTES) {
        send(res, 200, { postes: options.list() });
      } else if (req.method === 'DELETE' && rest !== '' && !rest.includes('/')) {
        if (options.revoke(decodeURIComponent(rest))) send(res, 200, { revoked: true });
        else send(res, 404, { error: 'poste inconnu' });
      } else {
        send(res, 405, { error: 'méthode non permise' });
      }
    } catch {
      send(res, 500, { error: 'registre des postes illisible' });
    }
    return true;
  };
}
