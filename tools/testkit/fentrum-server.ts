import type { IncomingMessage, ServerResponse } from 'node:http';
import { createServer, type Server } from 'node:https';
import { makeTestCA, type TestCA } from './tls.ts';

/** One document as the archive received it. */
export interface FentrumDeposit {
  /** The name of the `file` part. */
  filename: string;
  /** The declared type of the `file` part. */
  contentType: string;
  /** The `file` part's content, as UTF-8. */
  text: string;
  title: string;
  spaceId?: string;
  /** Every form field name sent, in order (to check nothing else went out). */
  fields: string[];
}

export interface RunningFentrumServer {
  port: number;
  /** "https://127.0.0.1:<port>" */
  origin: string;
  ca: TestCA;
  /** The deposits accepted so far, in order. */
  deposits: FentrumDeposit[];
  /** The entity keys asked for related documents, in order. */
  lookups: string[];
  /** Requests refused for a missing or wrong key. */
  unauthorised: number;
  /** The documents answered for an entity key (none by default). */
  related: Map<string, { id: string; title: string }[]>;
  /** Answers every request with this error status while set. */
  failWith: number | undefined;
  close(): Promise<void>;
}

/**
 * A document archive speaking the FENTRUM document API on 127.0.0.1 over
 * https (certificate from a test CA): multipart deposits under
 * `POST /v0/documents`, lookups by `GET /v0/documents?entity_key=`. It checks
 * the bearer key when given one and keeps what it was sent.
 */
export async function startFentrumServer(
  options: { ca?: TestCA; apiKey?: string } = {},
): Promise<RunningFentrumServer> {
  const ownCa = options.ca === undefined;
  const ca = options.ca ?? makeTestCA('Fentrum Test CA');
  const issued = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
  const deposits: FentrumDeposit[] = [];
  const lookups: string[] = [];
  const state = {
    failWith: undefined as number | undefined,
    unauthorised: 0,
  };
  const related = new Map<string, { id: string; title: string }[]>();
  const send = (response: ServerResponse, status: number, body: unknown) => {
    const text = JSON.stringify(body);
    response
      .writeHead(status, {
        'content-type': 'application/json',
        'content-length': Buffer.byteLength(text),
      })
      .end(text);
  };
  const answer = async (request: IncomingMessage, response: ServerResponse, body: Buffer) => {
    if (
      options.apiKey !== undefined &&
      request.headers.authorization !== `Bearer ${options.apiKey}`
    ) {
      state.unauthorised++;
      send(response, 401, { error: 'clé absente ou inconnue' });
      return;
    }
    if (state.failWith !== undefined) {
      send(response, state.failWith, { error: 'indisponible' });
      return;
    }
    const url = new URL(request.url ?? '/', 'https://127.0.0.1');
    if (url.pathname !== '/v0/documents') {
      send(response, 404, { error: 'absent' });
      return;
    }
    if (request.method === 'GET') {
      const key = url.searchParams.get('entity_key') ?? '';
      lookups.push(key);
      send(response, 200, { documents: related.get(key) ?? [] });
      return;
    }
    if (request.method !== 'POST') {
      send(response, 405, { error: 'méthode' });
      return;
    }
    // The platform's own multipart reader: nothing here is parsed by hand.
    let form: FormData;
    try {
      form = await new Request('https://127.0.0.1/', {
        method: 'POST',
        headers: { 'content-type': request.headers['content-type'] ?? '' },
        body: new Uint8Array(body),
      }).formData();
    } catch {
      send(response, 400, { error: 'formulaire illisible' });
      return;
    }
    const file = form.get('file');
    const title = form.get('title');
    if (!(file instanceof Blob) || typeof title !== 'string') {
      send(response, 400, { error: 'file et title sont obligatoires' });
      return;
    }
    const spaceId = form.get('space_id');
    deposits.push({
      filename: (file as File).name,
      contentType: file.type,
      text: await file.text(),
      title,
      ...(typeof spaceId === 'string' ? { spaceId } : {}),
      fields: [...form.keys()],
    });
    const id = `fentrum-doc-${deposits.length}`;
    send(response, 201, { id, url: `https://127.0.0.1:${port}/documents/${id}` });
  };
  const server: Server = createServer(
    { key: issued.key, cert: issued.cert },
    (request, response) => {
      const chunks: Buffer[] = [];
      request.on('data', (chunk: Buffer) => chunks.push(chunk));
      request.on('end', () => void answer(request, response, Buffer.concat(chunks)));
    },
  );
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    port,
    origin: `https://127.0.0.1:${port}`,
    ca,
    deposits,
    lookups,
    related,
    get unauthorised() {
      return state.unauthorised;
    },
    get failWith() {
      return state.failWith;
    },
    set failWith(status: number | undefined) {
      state.failWith = status;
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
