// The local MCP server add-ons may call through the relay: JSON-RPC over one
// POST path on 127.0.0.1, no stream and no session, one tool (`echo`). Only
// the relay knows the bearer token drawn at each start, so no other local
// program and no browser page reaches it.

import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import { randomBytes, timingSafeEqual } from 'node:crypto';

export const MCP_PORT = 7847;
export const MCP_PATH = '/mcp';
export const MCP_PROTOCOL_VERSIONS = ['2025-06-18', '2025-03-26'] as const;
export const MCP_SERVER_INFO = { name: 'calwend-mcp-demo', version: '0.0.1' };
export const MAX_MCP_BODY_BYTES = 16 * 1024;
const ECHO_MAX = 500;

export const ECHO_TOOL = {
  name: 'echo',
  description:
    "Renvoie tel quel un texte court (500 caractères au plus). Ne lit rien, n'écrit rien.",
  inputSchema: {
    type: 'object',
    properties: { text: { type: 'string', minLength: 1, maxLength: ECHO_MAX } },
    required: ['text'],
    additionalProperties: false,
  },
};

type Json = Record<string, unknown>;
type Id = string | number | null;

const isObject = (v: unknown): v is Json =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

function send(response: ServerResponse, status: number, body?: unknown): void {
  const headers: Record<string, string> = {
    'cache-control': 'no-store',
    'x-content-type-options': 'nosniff',
  };
  if (body === undefined) {
    response.writeHead(status, headers).end();
    return;
  }
  const text = JSON.stringify(body);
  headers['content-type'] = 'application/json';
  headers['content-length'] = String(Buffer.byteLength(text));
  if (status === 401) headers['www-authenticate'] = 'Bearer';
  response.writeHead(status, headers).end(text);
}

const rpcError = (id: Id, code: number, message: string) => ({
  jsonrpc: '2.0',
  id,
  error: { code, message },
});
const rpcResult = (id: Id, result: unknown) => ({ jsonrpc: '2.0', id, result });

function echoResult(args: unknown): Json {
  const failed = (text: string) => ({ content: [{ type: 'text', text }], isError: true });
  const members = isObject(args) ? args : {};
  const text = members.text;
  if (typeof text !== 'string' || text.length === 0)
    return failed('Paramètre « text » requis (chaîne non vide).');
  if (Object.keys(members).some((name) => name !== 'text'))
    return failed('Seul le paramètre « text » est accepté.');
  const length = [...text].length;
  if (length > ECHO_MAX) return failed(`Texte trop long : ${length} caractères (500 au plus).`);
  return { content: [{ type: 'text', text }], isError: false };
}

/** The answer to one JSON-RPC request (a message with an id). */
export function answerRpc(message: Json): unknown {
  const id = message.id as Id;
  const params = isObject(message.params) ? message.params : {};
  switch (message.method) {
    case 'initialize': {
      const asked = params.protocolVersion;
      const version = (MCP_PROTOCOL_VERSIONS as readonly unknown[]).includes(asked)
        ? asked
        : MCP_PROTOCOL_VERSIONS[0];
      return rpcResult(id, {
        protocolVersion: version,
        capabilities: { tools: { listChanged: false } },
        serverInfo: MCP_SERVER_INFO,
      });
    }
    case 'ping':
      return rpcResult(id, {});
    case 'tools/list':
      return rpcResult(id, { tools: [ECHO_TOOL] });
    case 'tools/call':
      if (params.name !== 'echo')
        return rpcError(id, -32602, `Outil inconnu : ${String(params.name)}`);
      return rpcResult(id, echoResult(params.arguments));
    default:
      return rpcError(id, -32601, `Méthode inconnue : ${String(message.method)}`);
  }
}

function bearerMatches(header: string | undefined, token: string): boolean {
  const match = /^Bearer (.+)$/.exec(header ?? '');
  if (!match) return false;
  const given = Buffer.from(match[1]!);
  const expected = Buffer.from(token);
  return given.length === expected.length && timingSafeEqual(given, expected);
}

/** The refusal a request gets before its body is read, or null when it may go on. */
function refusal(request: IncomingMessage, port: number, token: string): [number, string] | null {
  if (request.headers.host !== `127.0.0.1:${port}`)
    return [403, 'Hôte refusé : seul 127.0.0.1 est servi.'];
  if (request.headers.origin !== undefined)
    return [403, 'Origine refusée : ce serveur ne répond pas à un navigateur.'];
  if (!bearerMatches(request.headers.authorization, token))
    return [401, "Jeton d'accès requis : seul l'agent appelle ce serveur."];
  if ((request.url ?? '').split('?')[0] !== MCP_PATH) return [404, 'Introuvable.'];
  if (request.method !== 'POST') return [405, 'Seul POST est servi : ni flux SSE, ni session.'];
  const type = (request.headers['content-type'] ?? '').split(';')[0]!.trim().toLowerCase();
  if (type !== 'application/json') return [415, 'Corps JSON attendu.'];
  const version = request.headers['mcp-protocol-version'];
  if (
    version !== undefined &&
    !(MCP_PROTOCOL_VERSIONS as readonly string[]).includes(String(version))
  )
    return [400, `Version de protocole non prise en charge : ${String(version)}`];
  const length = Number(request.headers['content-length']);
  if (Number.isFinite(length) && length > MAX_MCP_BODY_BYTES) return [413, 'Corps trop grand.'];
  return null;
}

function readBody(request: IncomingMessage): Promise<Buffer | null> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    let over = false;
    request.on('data', (chunk: Buffer) => {
      size += chunk.length;
      if (size > MAX_MCP_BODY_BYTES) over = true;
      else chunks.push(chunk);
    });
    request.on('end', () => resolve(over ? null : Buffer.concat(chunks)));
    request.on('error', reject);
  });
}

async function serve(
  request: IncomingMessage,
  response: ServerResponse,
  port: number,
  token: string,
): Promise<void> {
  const refused = refusal(request, port, token);
  if (refused) {
    request.resume();
    send(response, refused[0], rpcError(null, -32000, refused[1]));
    return;
  }
  const body = await readBody(request);
  if (body === null) {
    send(response, 413, rpcError(null, -32000, 'Corps trop grand.'));
    return;
  }
  let message: unknown;
  try {
    message = JSON.parse(body.toString('utf8'));
  } catch {
    send(response, 400, rpcError(null, -32700, 'JSON illisible.'));
    return;
  }
  if (Array.isArray(message)) {
    send(
      response,
      400,
      rpcError(null, -32600, 'Les lots JSON-RPC ne sont pas acceptés (MCP 2025-06-18).'),
    );
    return;
  }
  if (!isObject(message) || message.jsonrpc !== '2.0') {
    send(response, 400, rpcError(null, -32600, 'Requête JSON-RPC 2.0 invalide.'));
    return;
  }
  if (!('id' in message)) {
    if ('method' in message || 'result' in message || 'error' in message) send(response, 202);
    else send(response, 400, rpcError(null, -32600, 'Requête JSON-RPC 2.0 invalide.'));
    return;
  }
  if (typeof message.id !== 'string' && typeof message.id !== 'number') {
    send(response, 400, rpcError(null, -32600, 'Identifiant JSON-RPC invalide.'));
    return;
  }
  send(response, 200, answerRpc(message));
}

export interface RunningMcpServer {
  port: number;
  /** The bearer token of this start: 32 random bytes, base64url. */
  token: string;
  close(): Promise<void>;
}

/** Listens on 127.0.0.1 only; rejects with the listening error (its `code` set). */
export function startMcpServer(port = MCP_PORT): Promise<RunningMcpServer> {
  const token = randomBytes(32).toString('base64url');
  let bound = port;
  const server: Server = createServer((request, response) => {
    serve(request, response, bound, token).catch(() => {
      if (!response.headersSent) send(response, 400, rpcError(null, -32000, 'Requête illisible.'));
      else response.destroy();
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      const address = server.address();
      bound = typeof address === 'object' && address ? address.port : port;
      resolve({
        port: bound,
        token,
        close: () =>
          new Promise<void>((done) => {
            server.close(() => done());
            server.closeAllConnections();
          }),
      });
    });
  });
}
