import assert from 'node:assert/strict';
import { createServer } from 'node:net';
import { PassThrough } from 'node:stream';
import { after, test } from 'node:test';
import { addonSigner, testManifest } from '@voldrane/contract/testing/addon-signer';
import { holdFixedPort, startRecordingListener } from '@voldrane/testkit';
import { createAgentRpcServer } from '../catalogue/server.ts';
import { createAddonsMethods } from '../methods/addons.ts';
import { onDemandServers, type LocalPortTakenError } from './loopback-servers.ts';
import { MCP_PORT, startMcpServer } from './mcp-server.ts';

async function freePort(): Promise<number> {
  const probe = createServer();
  await new Promise<void>((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const port = (probe.address() as { port: number }).port;
  await new Promise<void>((resolve) => probe.close(() => resolve()));
  return port;
}

const signer = addonSigner();
after(() => signer.remove());

const mcp = (port: number) => ({
  host: `127.0.0.1:${port}`,
  start: async () => {
    const running = await startMcpServer(port);
    return { headers: { authorization: `Bearer ${running.token}` }, close: running.close };
  },
});

const ping = (port: number, headers: Record<string, string>) =>
  fetch(`http://127.0.0.1:${port}/mcp`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...headers },
    body: '{"jsonrpc":"2.0","id":1,"method":"ping"}',
  }).then((r) => r.status);

test('a declared host must be 127.0.0.1 with a port, and declared once', () => {
  const start = async () => ({ headers: {}, close: async () => {} });
  for (const host of ['localhost:7847', '127.0.0.1', '127.0.0.2:80', '127.0.0.1:0'])
    assert.throws(() => onDemandServers([{ host, start }], () => {}), {
      message: `Serveur à la demande refusé : "${host}" n'est pas 127.0.0.1:<port>.`,
    });
  assert.throws(
    () =>
      onDemandServers(
        [
          { host: '127.0.0.1:7847', start },
          { host: '127.0.0.1:7847', start },
        ],
        () => {},
      ),
    { message: 'Serveur à la demande déclaré deux fois : "127.0.0.1:7847".' },
  );
});

test('the server starts for a request, stops when idle, and starts again for the next', async () => {
  const port = await freePort();
  const logs: string[] = [];
  const servers = onDemandServers([mcp(port)], (line) => logs.push(line), 100);
  const url = new URL(`http://127.0.0.1:${port}/mcp`);
  // Two requests at once share one start.
  const statuses = await Promise.all([
    servers.around(url, (headers) => ping(port, headers)),
    servers.around(url, (headers) => ping(port, headers)),
  ]);
  assert.deepEqual(statuses, [200, 200]);
  assert.deepEqual(logs, [`[mcp-local] 127.0.0.1:${port} lancé à la demande d'un addon`]);
  // Idle for 100 ms, it stops: waited for as long as a slow machine takes.
  const stopped = `[mcp-local] 127.0.0.1:${port} arrêté`;
  const until = Date.now() + 60_000;
  while (logs.at(-1) !== stopped && Date.now() < until) await new Promise((r) => setTimeout(r, 20));
  assert.equal(logs.at(-1), stopped);
  await assert.rejects(ping(port, {}));
  assert.equal(await servers.around(url, (headers) => ping(port, headers)), 200);
  assert.equal(logs.length, 3);
  // Other addresses run directly, with no server headers.
  assert.deepEqual(await servers.around(new URL('https://127.0.0.1:1/'), async (h) => h), {});
  await servers.stopAll();
  assert.equal(logs.at(-1), `[mcp-local] 127.0.0.1:${port} arrêté`);
});

test('when another program holds the port, the request is refused with its kind and nothing reaches it', async () => {
  const port = await freePort();
  let reached = 0;
  const squatter = createServer((socket) => {
    reached++;
    socket.destroy();
  });
  await new Promise<void>((resolve) => squatter.listen(port, '127.0.0.1', resolve));
  const logs: string[] = [];
  const servers = onDemandServers([mcp(port)], (line) => logs.push(line));
  let ran = false;
  await assert.rejects(
    servers.around(new URL(`http://127.0.0.1:${port}/mcp`), async () => {
      ran = true;
    }),
    (error: LocalPortTakenError) =>
      error.errorKind === 'local-port-taken' && error.errorDetails.port === port,
  );
  assert.equal(ran, false);
  assert.equal(reached, 0);
  assert.equal(
    logs.at(-1),
    `[mcp-local] 127.0.0.1:${port} : écoute impossible (EADDRINUSE), la demande est refusée`,
  );
  await servers.stopAll();
  await new Promise<void>((resolve) => squatter.close(() => resolve()));
});

test("the agent's shutdown stops the MCP server before the stores close", async () => {
  const port = await freePort();
  const logs: string[] = [];
  const input = new PassThrough();
  const output = new PassThrough();
  const agent = await createAgentRpcServer(
    input,
    output,
    { log: (line) => logs.push(line) },
    { addons: createAddonsMethods({ mcpPort: port, trust: signer.trust }) },
  );
  let replies = '';
  output.on('data', (chunk: Buffer) => (replies += chunk.toString()));
  const manifest = signer.sign(testManifest({ netFetchDomains: [`127.0.0.1:${port}`] }));
  const send = (id: number, method: string, params: unknown) =>
    input.write(`${JSON.stringify({ id, method, params })}\n`);
  send(1, 'saveAddonPermissions', { grants: { 'fr.exemple.rappels': ['net.fetch'] } });
  send(2, 'netFetchJson', {
    url: `http://127.0.0.1:${port}/mcp`,
    method: 'POST',
    body: { jsonrpc: '2.0', id: 1, method: 'ping' },
    manifest,
  });
  while (!replies.includes('"id":2')) await new Promise((r) => setTimeout(r, 20));
  assert.match(replies, /"id":2,"result":\{"status":200,"ok":true/);
  await agent.close();
  assert.equal(logs.at(-1), `[mcp-local] 127.0.0.1:${port} arrêté`);
  await assert.rejects(ping(port, {}));
});

test("a listener of another user on the add-ons' port receives nothing: the agent refuses with its kind", async () => {
  const release = await holdFixedPort(MCP_PORT);
  const other = startRecordingListener({ port: MCP_PORT, user: 'nobody' });
  const input = new PassThrough();
  const output = new PassThrough();
  const logs: string[] = [];
  try {
    await other.listening;
    const agent = await createAgentRpcServer(
      input,
      output,
      { log: (line) => logs.push(line) },
      { addons: createAddonsMethods({ trust: signer.trust }) },
    );
    let replies = '';
    output.on('data', (chunk: Buffer) => (replies += chunk.toString()));
    const manifest = signer.sign(testManifest({ netFetchDomains: [`127.0.0.1:${MCP_PORT}`] }));
    input.write(
      `${JSON.stringify({ id: 1, method: 'saveAddonPermissions', params: { grants: { 'fr.exemple.rappels': ['net.fetch'] } } })}\n`,
    );
    input.write(
      `${JSON.stringify({
        id: 2,
        method: 'netFetchJson',
        params: {
          url: `http://127.0.0.1:${MCP_PORT}/mcp`,
          method: 'POST',
          body: { jsonrpc: '2.0', id: 1, method: 'tools/list', patient: 'Mme Roux' },
          manifest,
        },
      })}\n`,
    );
    while (!replies.includes('"id":2')) await new Promise((r) => setTimeout(r, 20));
    const reply = replies
      .split('\n')
      .filter(Boolean)
      .map(
        (line) => JSON.parse(line) as { id?: number; error?: { kind: string; details?: unknown } },
      )
      .find((line) => line.id === 2);
    assert.equal(reply?.error?.kind, 'local-port-taken');
    assert.deepEqual(reply?.error?.details, { port: MCP_PORT });
    await agent.close();
  } finally {
    // Stopped, it has told every request it received.
    await other.stop();
    release();
  }
  assert.deepEqual(other.requests, []);
});
