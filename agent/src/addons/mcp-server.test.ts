// The local MCP server as a real MCP client sees it (the official SDK over
// Streamable HTTP), and its refusals as curl sees them. The server is started
// the way add-ons start it: by a relayed request through the agent.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { after, before, test } from 'node:test';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import type { JSONRPCMessage } from '@modelcontextprotocol/sdk/types.js';
import { addonSigner, testManifest } from '@voldrane/contract/testing/addon-signer';
import { createAddonsMethods } from '../methods/addons.ts';
import { methodGroups } from '../testing.ts';

async function freePort(): Promise<number> {
  const probe = createServer();
  await new Promise<void>((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const port = (probe.address() as { port: number }).port;
  await new Promise<void>((resolve) => probe.close(() => resolve()));
  return port;
}

const signer = addonSigner();
let port = 0;
let token = '';
let agent: ReturnType<typeof methodGroups>;
let endpoint: URL;

before(async () => {
  port = await freePort();
  endpoint = new URL(`http://127.0.0.1:${port}/mcp`);
  agent = methodGroups([
    createAddonsMethods({
      mcpPort: port,
      trust: signer.trust,
      onMcpStart: (started) => (token = started.token),
    }),
  ]);
  const manifest = signer.sign(testManifest({ netFetchDomains: [`127.0.0.1:${port}`] }));
  await agent.call('saveAddonPermissions', { grants: { 'fr.exemple.rappels': ['net.fetch'] } });
  const answer = await agent.call('netFetchJson', {
    url: endpoint.href,
    method: 'POST',
    body: { jsonrpc: '2.0', id: 1, method: 'ping' },
    manifest,
  });
  assert.deepEqual(answer, { status: 200, ok: true, json: { jsonrpc: '2.0', id: 1, result: {} } });
  assert.match(token, /^[A-Za-z0-9_-]{43}$/);
});

after(async () => {
  await agent.close();
  signer.remove();
});

const withToken = () => ({ requestInit: { headers: { authorization: `Bearer ${token}` } } });

test('the SDK client initialises, lists the echo tool, calls it and pings', async () => {
  const client = new Client({ name: 'essai', version: '1.0.0' });
  await client.connect(new StreamableHTTPClientTransport(endpoint, withToken()));
  try {
    assert.deepEqual(client.getServerVersion(), { name: 'calwend-mcp-demo', version: '0.0.1' });
    assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
    const { tools } = await client.listTools();
    assert.deepEqual(
      tools.map((t) => [t.name, t.description]),
      [
        [
          'echo',
          "Renvoie tel quel un texte court (500 caractères au plus). Ne lit rien, n'écrit rien.",
        ],
      ],
    );
    const cases: [string, boolean, string][] = [
      ['a', false, 'a'],
      ['é'.repeat(500), false, 'é'.repeat(500)],
      ['x'.repeat(501), true, 'Texte trop long : 501 caractères (500 au plus).'],
    ];
    for (const [text, isError, answer] of cases) {
      const result = await client.callTool({ name: 'echo', arguments: { text } });
      assert.deepEqual(result, { content: [{ type: 'text', text: answer }], isError });
    }
    const bad = await client.callTool({ name: 'echo', arguments: { text: 'a', more: 1 } });
    assert.deepEqual(bad.content, [
      { type: 'text', text: 'Seul le paramètre « text » est accepté.' },
    ]);
    assert.deepEqual(await client.ping(), {});
    await assert.rejects(client.callTool({ name: 'lire', arguments: {} }), /Outil inconnu : lire/);
    await assert.rejects(
      client.request(
        { method: 'resources/list' },
        (await import('@modelcontextprotocol/sdk/types.js')).ListResourcesResultSchema,
      ),
      (error: { code?: number; message: string }) =>
        error.code === -32601 && /Méthode inconnue : resources\/list/.test(error.message),
    );
  } finally {
    await client.close();
  }
});

test('an initialize under 2025-03-26 keeps that version; an unknown one gets 2025-06-18', async () => {
  for (const [asked, answered] of [
    ['2025-03-26', '2025-03-26'],
    ['2024-01-01', '2025-06-18'],
  ]) {
    const transport = new StreamableHTTPClientTransport(endpoint, withToken());
    const replies: JSONRPCMessage[] = [];
    transport.onmessage = (message) => replies.push(message);
    await transport.start();
    await transport.send({
      jsonrpc: '2.0',
      id: 7,
      method: 'initialize',
      params: {
        protocolVersion: asked,
        capabilities: {},
        clientInfo: { name: 'essai', version: '1' },
      },
    });
    assert.equal(
      (replies[0] as unknown as { result: { protocolVersion: string } }).result.protocolVersion,
      answered,
    );
    await transport.close();
  }
});

/** curl as a separate process (the server answers from this one, so the call must not block it). */
function curl(
  args: string[],
  body?: string,
): Promise<{ status: number; headers: string; json: any }> {
  const child = spawn('curl', [
    '-s',
    '-i',
    '--max-time',
    '10',
    ...(body === undefined ? [] : ['--data-binary', '@-']),
    ...args,
  ]);
  child.stdin.end(body ?? '');
  let out = '';
  child.stdout.setEncoding('utf8').on('data', (d: string) => (out += d));
  return new Promise((resolve, reject) =>
    child.on('close', (code) => {
      if (code !== 0) return reject(new Error(`curl ${code}`));
      const split = out.indexOf('\r\n\r\n');
      const headers = out.slice(0, split);
      const text = out.slice(split + 4);
      resolve({
        status: Number(/^HTTP\/1\.1 (\d+)/.exec(headers)![1]),
        headers,
        json: text ? JSON.parse(text) : undefined,
      });
    }),
  );
}

test('every refusal answers its status and a JSON-RPC error with id null', async () => {
  const auth = ['-H', `authorization: Bearer ${token}`];
  const json = ['-H', 'content-type: application/json'];
  const url = endpoint.href;
  const ping = '{"jsonrpc":"2.0","id":1,"method":"ping"}';
  const cases: [string[], string | undefined, number, number, string][] = [
    [
      [...auth, ...json, '-H', 'host: localhost', url],
      ping,
      403,
      -32000,
      'Hôte refusé : seul 127.0.0.1 est servi.',
    ],
    [
      [...auth, ...json, '-H', 'origin: http://127.0.0.1', url],
      ping,
      403,
      -32000,
      'Origine refusée : ce serveur ne répond pas à un navigateur.',
    ],
    [[...json, url], ping, 401, -32000, "Jeton d'accès requis : seul l'agent appelle ce serveur."],
    [
      [...json, '-H', 'authorization: Bearer faux', url],
      ping,
      401,
      -32000,
      "Jeton d'accès requis : seul l'agent appelle ce serveur.",
    ],
    [[...auth, url], undefined, 405, -32000, 'Seul POST est servi : ni flux SSE, ni session.'],
    [[...auth, ...json, url.replace('/mcp', '/autre')], ping, 404, -32000, 'Introuvable.'],
    [[...auth, '-H', 'content-type: text/plain', url], ping, 415, -32000, 'Corps JSON attendu.'],
    [
      [...auth, ...json, '-H', 'mcp-protocol-version: 2024-11-05', url],
      ping,
      400,
      -32000,
      'Version de protocole non prise en charge : 2024-11-05',
    ],
    [
      [...auth, ...json, url],
      `{"jsonrpc":"2.0","id":1,"method":"ping","p":"${'x'.repeat(17 * 1024)}"}`,
      413,
      -32000,
      'Corps trop grand.',
    ],
    [
      [...auth, ...json, url],
      `[${ping}]`,
      400,
      -32600,
      'Les lots JSON-RPC ne sont pas acceptés (MCP 2025-06-18).',
    ],
    [[...auth, ...json, url], '{"jsonrpc":', 400, -32700, 'JSON illisible.'],
    [
      [...auth, ...json, url],
      '{"jsonrpc":"1.0","id":1,"method":"ping"}',
      400,
      -32600,
      'Requête JSON-RPC 2.0 invalide.',
    ],
    [
      [...auth, ...json, url],
      '{"jsonrpc":"2.0","id":{},"method":"ping"}',
      400,
      -32600,
      'Identifiant JSON-RPC invalide.',
    ],
    [[...auth, ...json, url], '{"jsonrpc":"2.0"}', 400, -32600, 'Requête JSON-RPC 2.0 invalide.'],
  ];
  for (const [args, body, status, code, message] of cases) {
    const answer = await curl(args, body);
    assert.equal(answer.status, status, message);
    assert.deepEqual(answer.json, { jsonrpc: '2.0', id: null, error: { code, message } });
    assert.match(answer.headers, /cache-control: no-store/i);
    assert.match(answer.headers, /x-content-type-options: nosniff/i);
  }
  for (const note of [
    '{"jsonrpc":"2.0","method":"notifications/initialized"}',
    '{"jsonrpc":"2.0","result":{}}',
  ]) {
    const answer = await curl([...auth, ...json, url], note);
    assert.equal(answer.status, 202);
    assert.equal(answer.json, undefined);
  }
});
