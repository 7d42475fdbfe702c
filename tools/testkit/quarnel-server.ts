import type { IncomingMessage, ServerResponse } from 'node:http';
import { createServer, type Server } from 'node:https';
import { makeTestCA, type TestCA } from './tls.ts';

/**
 * How the service answers: a verdict in its contract, a verdict that breaks
 * it (no references, no coverage), or an error status.
 */
export type QuarnelMode = 'verdict' | 'hors-contrat' | 'panne';

export interface RunningQuarnelServer {
  port: number;
  /** "https://127.0.0.1:<port>" */
  origin: string;
  ca: TestCA;
  /** The analysis requests' decoded bodies, in order. */
  requests: Record<string, unknown>[];
  /** The raw bodies, to check what never went out. */
  rawBodies: string[];
  /** Requests refused for a missing or wrong key. */
  unauthorised: number;
  mode: QuarnelMode;
  close(): Promise<void>;
}

/** A verdict in contract: a level, dated references and a coverage with one gap. */
export const QUARNEL_SAMPLE_VERDICT = {
  score: 71,
  niveau: 'suspect',
  references: {
    moteur: { version: '3.2.0' },
    referentiels: { domaines: { date: '2026-12-01', perime_apres_jours: 30 } },
  },
  couverture: {
    evalues: [{ code: 'domaine-recent', references: ['domaines'] }],
    non_evaluables: [{ code: 'lien-raccourci', references: [], raison: 'résolution hors délai' }],
  },
  signaux: [
    {
      code: 'urgence-paiement',
      poids: 40,
      label: 'Paiement pressant',
      detail: 'Le message exige un virement le jour même.',
    },
  ],
};

/**
 * A scam-check service speaking QUARNEL's analysis API on 127.0.0.1 over https
 * (certificate from a test CA): `POST <path>` with the message's JSON, a
 * verdict back. It checks the bearer key when given one and keeps every body.
 */
export async function startQuarnelServer(
  options: { ca?: TestCA; apiKey?: string; path?: string } = {},
): Promise<RunningQuarnelServer> {
  const ownCa = options.ca === undefined;
  const ca = options.ca ?? makeTestCA('Quarnel Test CA');
  const issued = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
  const path = options.path ?? '/analyse';
  const requests: Record<string, unknown>[] = [];
  const rawBodies: string[] = [];
  const state = { mode: 'verdict' as QuarnelMode, unauthorised: 0 };
  const send = (response: ServerResponse, status: number, body: unknown) => {
    const text = JSON.stringify(body);
    response
      .writeHead(status, {
        'content-type': 'application/json',
        'content-length': Buffer.byteLength(text),
      })
      .end(text);
  };
  const answer = (request: IncomingMessage, response: ServerResponse, body: Buffer) => {
    if (
      options.apiKey !== undefined &&
      request.headers.authorization !== `Bearer ${options.apiKey}`
    ) {
      state.unauthorised++;
      send(response, 401, { error: 'clé absente ou inconnue' });
      return;
    }
    if (request.method !== 'POST' || (request.url ?? '').split('?')[0] !== path) {
      send(response, 404, { error: 'absent' });
      return;
    }
    let decoded: unknown;
    try {
      decoded = JSON.parse(body.toString('utf8'));
    } catch {
      send(response, 400, { error: 'JSON illisible' });
      return;
    }
    if (
      typeof decoded !== 'object' ||
      decoded === null ||
      typeof (decoded as { corps?: unknown }).corps !== 'string'
    ) {
      send(response, 400, { error: 'corps obligatoire' });
      return;
    }
    rawBodies.push(body.toString('utf8'));
    requests.push(decoded as Record<string, unknown>);
    if (state.mode === 'panne') send(response, 503, { error: 'maintenance' });
    else if (state.mode === 'hors-contrat')
      send(response, 200, { score: 12, niveau: 'aucun_signal' });
    else send(response, 200, QUARNEL_SAMPLE_VERDICT);
  };
  const server: Server = createServer(
    { key: issued.key, cert: issued.cert },
    (request, response) => {
      const chunks: Buffer[] = [];
      request.on('data', (chunk: Buffer) => chunks.push(chunk));
      request.on('end', () => answer(request, response, Buffer.concat(chunks)));
    },
  );
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    port,
    origin: `https://127.0.0.1:${port}`,
    ca,
    requests,
    rawBodies,
    get unauthorised() {
      return state.unauthorised;
    },
    get mode() {
      return state.mode;
    },
    set mode(mode: QuarnelMode) {
      state.mode = mode;
    },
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
