// A Microsoft Graph stand-in for the tests: an https server on loopback
// (certificate from a test CA) that speaks the JSON shapes of the mail,
// settings, calendar and contact resources the agent uses, with paging,
// delta links, JSON batches, ETags, upload sessions and throttling answers
// on demand. Bearer tokens are checked by a function the test gives (the
// OpenID provider's introspection in the end-to-end tests). It imports
// nothing from the agent: it shows only that the agent speaks what the
// resources ask, not that the real service would agree.
import { createServer, type Server } from 'node:https';
import type { AddressInfo } from 'node:net';
import { calendarRoutes } from './graph-calendar-routes.ts';
import { error, type Answer } from './graph-json.ts';
import { mailRoutes } from './graph-mail-routes.ts';
import type { GraphServerOptions, RunningGraphServer } from './graph-records.ts';
import { settingsRoutes } from './graph-settings-routes.ts';
import { createGraphStore, type GraphStore } from './graph-store.ts';
import { receiveUpload } from './graph-uploads.ts';
import { makeTestCA } from './tls.ts';

export type {
  GraphFault,
  GraphServerOptions,
  GraphTestFolder,
  GraphTestMessage,
  RunningGraphServer,
} from './graph-records.ts';
export { FOREIGN_UPLOAD_HOST } from './graph-uploads.ts';

const ROUTES = [mailRoutes, settingsRoutes, calendarRoutes];

function route(
  store: GraphStore,
  method: string,
  path: string,
  query: URLSearchParams,
  body: Buffer,
  headers: Record<string, string | string[] | undefined>,
): Answer {
  const mailbox = /^\/(me|users\/[^/]+)(\/.*)?$/.exec(path);
  if (!mailbox) return error(400, 'BadRequest', 'Adresse inconnue.');
  const rest = mailbox[2] ?? '';
  const request = {
    method,
    path,
    rest,
    query,
    body,
    headers,
    json: () => (body.length ? (JSON.parse(body.toString('utf8')) as Record<string, unknown>) : {}),
  };
  for (const routes of ROUTES) {
    const answer = routes(store, request);
    if (answer) return answer;
  }
  return error(400, 'BadRequest', `Ressource inconnue : ${method} ${rest}`);
}

/** One request, or each entry of a $batch in turn; a fault told by the test answers first. */
async function handle(
  store: GraphStore,
  method: string,
  target: string,
  body: Buffer,
  headers: Record<string, string | string[] | undefined>,
  batched: boolean,
): Promise<Answer> {
  const url = new URL(target, 'https://graph.test');
  const path = decodeURIComponent(url.pathname).replace(/^\/v1\.0/, '');
  store.running.requests.push({ method, path: `${path}${url.search}`, headers, body, batched });
  const fault = store.faults.find(
    (f) => f.left > 0 && (!f.method || f.method === method) && f.path.test(path),
  );
  if (fault) {
    fault.left--;
    return {
      status: fault.status,
      body: fault.body ?? {
        error: { code: `Status${fault.status}`, message: `Refus ${fault.status}` },
      },
      headers: fault.headers,
    };
  }
  if (path === '/$batch' && method === 'POST') {
    const { requests: entries } = JSON.parse(body.toString('utf8')) as {
      requests: {
        id: string;
        method: string;
        url: string;
        body?: unknown;
        headers?: Record<string, string>;
        dependsOn?: string[];
      }[];
    };
    const statuses = new Map<string, number>();
    const responses = [];
    for (const e of entries) {
      const failedBefore = (e.dependsOn ?? []).some((d) => {
        const s = statuses.get(d);
        return s === undefined || s < 200 || s >= 300;
      });
      let answer: Answer;
      if (failedBefore) answer = error(424, 'FailedDependency');
      else {
        const h = Object.fromEntries(
          Object.entries(e.headers ?? {}).map(([k, v]) => [k.toLowerCase(), v]),
        );
        const entryBody =
          e.body === undefined ? Buffer.alloc(0) : Buffer.from(JSON.stringify(e.body));
        answer = await handle(store, e.method, `/v1.0${e.url}`, entryBody, h, true);
      }
      statuses.set(e.id, answer.status);
      responses.push({
        id: e.id,
        status: answer.status,
        headers: answer.headers ?? {},
        body: answer.raw ? answer.raw.toString('base64') : answer.body,
      });
    }
    return { status: 200, body: { responses: responses.reverse() } };
  }
  return route(store, method, path, url.searchParams, body, headers);
}

export async function startGraphServer(options: GraphServerOptions): Promise<RunningGraphServer> {
  const ca = options.ca ?? makeTestCA('Voldrane Graph Test CA');
  const issued = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
  const store = createGraphStore(options, ca);
  const running = store.running;
  const server: Server = createServer(
    { key: issued.key, cert: issued.cert },
    (request, response) => {
      const chunks: Buffer[] = [];
      request.on('data', (c: Buffer) => chunks.push(c));
      request.on('end', () => {
        const body = Buffer.concat(chunks);
        if ((request.url ?? '').startsWith('/upload/'))
          return receiveUpload(store, request, response, body);
        void (async () => {
          const auth = String(request.headers.authorization ?? '');
          const token = /^Bearer (.+)$/.exec(auth)?.[1];
          if (!token || !(await options.checkToken(token))) {
            running.unauthorized++;
            running.requests.push({
              method: request.method ?? '',
              path: request.url ?? '',
              headers: request.headers,
              body,
              batched: false,
            });
            response.writeHead(401, { 'content-type': 'application/json' });
            response.end(
              JSON.stringify({
                error: { code: 'InvalidAuthenticationToken', message: 'Jeton refusé.' },
              }),
            );
            return;
          }
          const answer = await handle(
            store,
            request.method ?? 'GET',
            request.url ?? '/',
            body,
            request.headers,
            false,
          );
          response.writeHead(answer.status, {
            ...(answer.raw ? {} : { 'content-type': 'application/json' }),
            ...answer.headers,
          });
          response.end(
            answer.raw ?? (answer.body === undefined ? undefined : JSON.stringify(answer.body)),
          );
        })().catch((e: unknown) => {
          response.writeHead(500, { 'content-type': 'application/json' });
          response.end(
            JSON.stringify({ error: { code: 'InternalServerError', message: String(e) } }),
          );
        });
      });
    },
  );
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  running.port = (server.address() as AddressInfo).port;
  store.base = `https://127.0.0.1:${running.port}/v1.0`;
  running.baseUrl = store.base;
  running.close = async () => {
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
    if (!options.ca) ca.remove();
  };
  return running;
}

/**
 * Checks tokens at an OpenID provider's introspection endpoint: active, for
 * the given scope, and not expired by the server's clock (which a test may
 * set ahead, so that a token the agent still holds has expired for the
 * server while tokens issued after it have not).
 */
export function introspectionCheck(options: {
  introspectionUrl: string;
  client: { clientId: string; clientSecret: string };
  scope: string;
  now?: () => number;
}): (token: string) => Promise<boolean> {
  return async (token) => {
    const answer = await fetch(options.introspectionUrl, {
      method: 'POST',
      headers: {
        authorization: `Basic ${Buffer.from(`${options.client.clientId}:${options.client.clientSecret}`).toString('base64')}`,
        'content-type': 'application/x-www-form-urlencoded',
      },
      body: new URLSearchParams({ token }).toString(),
    });
    if (!answer.ok) return false;
    const info = (await answer.json()) as { active?: boolean; scope?: string; exp?: number };
    if (!info.active || typeof info.exp !== 'number') return false;
    if (!(info.scope ?? '').split(' ').includes(options.scope)) return false;
    return info.exp * 1000 > (options.now ?? Date.now)();
  };
}
