// A stand-in for the maker's AI service on loopback: the chat and deposit
// endpoints with their headers and bearer keys checked, scripted answers and
// failures, and the sign-in gateway that sends the browser back to the
// caller's return page with a key in the address fragment.

import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import type { AddressInfo } from 'node:net';
import type { TestCA } from './tls.ts';

export interface AiServiceRequest {
  method: string;
  path: string;
  headers: IncomingMessage['headers'];
  body: string;
}

export type ScriptedChat =
  { content: string; model?: string; actions?: string[]; delayMs?: number } | { status: number };

export interface RunningAiService {
  endpoint: string;
  requests: AiServiceRequest[];
  /**
   * The next chat answers, in order: a content text (with the names of the
   * actions it chooses, for a caller that offers some), or a status to fail with.
   */
  script(...answers: ScriptedChat[]): void;
  /** How the deposit endpoint answers. */
  depositAnswer(answer: 'exact' | 'other-space' | 'redirect'): void;
  /** The key the gateway hands back at sign-in (or an error in its place). */
  signInWith(outcome: { key: string } | { error: string }): void;
  stop(): Promise<void>;
}

/** With `ca`, https with a certificate for 127.0.0.1 from that CA; plain http otherwise. */
export async function startAiService(options: {
  keys: string[];
  ca?: TestCA;
}): Promise<RunningAiService> {
  const requests: AiServiceRequest[] = [];
  const answers: ScriptedChat[] = [];
  let deposit: 'exact' | 'other-space' | 'redirect' = 'exact';
  let signIn: { key: string } | { error: string } = { key: 'cle-de-test-hestramo-0123456789' };
  const json = (response: ServerResponse, status: number, value: unknown) => {
    response.writeHead(status, { 'content-type': 'application/json' });
    response.end(JSON.stringify(value));
  };
  const handle = (request: IncomingMessage, response: ServerResponse, body: string) => {
    const url = new URL(request.url ?? '/', 'http://127.0.0.1');
    requests.push({
      method: request.method ?? '',
      path: url.pathname,
      headers: request.headers,
      body,
    });
    if (request.method === 'GET' && url.pathname === '/v1/auth/oidc/login') {
      const back = url.searchParams.get('return_to') ?? '';
      const fragment =
        'key' in signIn
          ? `#hr_oidc_key=${encodeURIComponent(signIn.key)}`
          : `#oidc_error=${encodeURIComponent(signIn.error)}`;
      response.writeHead(302, { location: back + fragment }).end();
      return;
    }
    const bearer = /^Bearer (.+)$/.exec(request.headers.authorization ?? '')?.[1];
    if (!bearer || !options.keys.includes(bearer))
      return json(response, 401, { error: 'unauthorized' });
    if (request.method === 'POST' && url.pathname === '/v1/chat') {
      if (
        request.headers['x-hestramo-training'] !== 'false' ||
        request.headers['x-hestramo-sovereign'] !== 'true' ||
        !(request.headers['content-type'] ?? '').startsWith('application/json')
      )
        return json(response, 400, { error: 'headers' });
      const next = answers.shift() ?? { content: 'Réponse par défaut.' };
      if ('status' in next) return json(response, next.status, { error: 'scripted' });
      const reply = () =>
        json(response, 200, {
          message: { role: 'assistant', content: next.content },
          model: next.model,
          ...(next.actions ? { actions: next.actions.map((name) => ({ name })) } : {}),
        });
      if (next.delayMs) setTimeout(reply, next.delayMs);
      else reply();
      return;
    }
    if (request.method === 'POST' && url.pathname === '/v1/deposits/hestramo-echanges') {
      if (deposit === 'redirect') {
        response.writeHead(302, { location: '/ailleurs' }).end();
        return;
      }
      return json(
        response,
        201,
        deposit === 'exact'
          ? { object: 'deposit', space: 'hestramo-echanges' }
          : { object: 'deposit', space: 'autre' },
      );
    }
    json(response, 404, { error: 'not_found' });
  };
  const listener = (request: IncomingMessage, response: ServerResponse) => {
    const chunks: Buffer[] = [];
    request.on('data', (c: Buffer) => chunks.push(c));
    request.on('end', () => handle(request, response, Buffer.concat(chunks).toString('utf8')));
  };
  const tls = options.ca ? options.ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']) : null;
  const server = tls
    ? createHttpsServer({ cert: tls.cert, key: tls.key }, listener)
    : createServer(listener);
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const port = (server.address() as AddressInfo).port;
  return {
    endpoint: `${tls ? 'https' : 'http'}://127.0.0.1:${port}`,
    requests,
    script: (...next) => void answers.push(...next),
    depositAnswer: (answer) => void (deposit = answer),
    signInWith: (outcome) => void (signIn = outcome),
    stop: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
