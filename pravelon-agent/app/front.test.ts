import assert from 'node:assert/strict';
import { createServer, request, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { test } from 'node:test';
import { freePort } from '@voldrane/testkit';
import { loadFrontLibrary } from './front-library.ts';
import { startFront, type FrontOptions } from './front.ts';
import { createLocalSessions } from './local-session.ts';
import { entryTicket, tradeTicket } from './test-process.ts';

const PAIRING = 'j'.repeat(64);

/** An upstream that takes requests and never finishes its answer: headers or not. */
async function stalling(
  sendHeaders: boolean,
): Promise<{ url: string; close: () => Promise<void> }> {
  const server: Server = createServer((_req, res) => {
    if (sendHeaders) res.writeHead(200, { 'content-type': 'application/json' }).write('{"ok":');
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${(server.address() as AddressInfo).port}`,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

async function front(options: Partial<FrontOptions> & { apiUrl: string }) {
  const lines: string[] = [];
  const journal: string[] = [];
  const library = await loadFrontLibrary('/nonexistent', (line) => journal.push(line));
  const port = await freePort();
  const local = createLocalSessions({ pairedToken: (token) => token === PAIRING });
  const running = await startFront({
    port,
    apiToken: 'secret-admin',
    webRoot: '/nonexistent',
    proxyTimeoutMs: 300,
    library,
    log: (line) => lines.push(line),
    pageSession: local.holds,
    ...options,
    slots: { entry: local.handle, ...options.slots },
  });
  // The page's session, as the workstation's frame gets it.
  const session = await tradeTicket(running.origin, await entryTicket(running.origin, PAIRING));
  const ask = (path: string, headers: Record<string, string> = {}) =>
    new Promise<{ status: number; type: string; text: string }>((resolve, reject) => {
      request(
        `${running.origin}${path}`,
        { headers: { 'x-pravelon-session': session, ...headers } },
        (res) => {
          let text = '';
          res.on('data', (c: Buffer) => (text += c.toString()));
          res.on('end', () =>
            resolve({
              status: res.statusCode ?? 0,
              type: String(res.headers['content-type']),
              text,
            }),
          );
        },
      )
        .on('error', reject)
        .end();
    });
  return { ask, lines, journal, close: running.close };
}

test('relay failures answer 504 with the code of their cause and a journal line', async () => {
  const closed = await freePort();
  const hanging = await stalling(false);
  const halfway = await stalling(true);
  // A refused connection must win over the relay's limit however slow the machine,
  // so that case waits long; the stalling ones reach the limit whatever it is.
  const cases = [
    { api: `http://127.0.0.1:${closed}`, code: 'agent-arrete', proxyTimeoutMs: 120_000 },
    { api: hanging.url, code: 'delai', proxyTimeoutMs: 300 },
    { api: halfway.url, code: 'delai', proxyTimeoutMs: 300 },
  ];
  try {
    for (const c of cases) {
      const f = await front({ apiUrl: c.api, proxyTimeoutMs: c.proxyTimeoutMs });
      try {
        const answer = await f.ask('/api/health?account=dr@cabinet.test');
        assert.equal(answer.status, 504);
        const body = JSON.parse(answer.text) as { error: string; code: string };
        assert.equal(body.code, c.code, c.api);
        assert.match(body.error, /^agent injoignable : /);
        assert.match(
          f.lines[0]!,
          /^\[pravelon\] refus GET \/api\/health → 504 : agent injoignable : .* \(mandataire, \d+ ms\)$/,
        );
        assert.doesNotMatch(f.lines.join('\n'), /secret-admin|cabinet\.test/);
      } finally {
        await f.close();
      }
    }
  } finally {
    await hanging.close();
    await halfway.close();
  }
});

test('a route that throws is an incident with a reference, never a fall', async () => {
  const f = await front({
    apiUrl: 'http://127.0.0.1:1',
    slots: {
      auth: () => {
        throw new Error('panne de dr@cabinet.test');
      },
    },
  });
  try {
    const json = await f.ask('/auth/status');
    assert.equal(json.status, 500);
    const { error, reference } = JSON.parse(json.text) as { error: string; reference: string };
    assert.equal(error, 'erreur interne');
    assert.match(reference, /^[0-9A-F]{8}$/);
    // Without the interface library, the journal keeps the kind and the reference only.
    assert.match(f.journal[0]!, new RegExp(`^\\S+ \\[pravelon-agent\\] erreur ${reference}$`));

    const page = await f.ask('/auth/status', { accept: 'text/html' });
    assert.equal(page.status, 500);
    assert.match(page.text, /^server \([0-9A-F]{8}\)$/);
    const missing = await f.ask('/absente', { accept: 'text/html' });
    assert.deepEqual([missing.status, missing.text], [404, 'not-found']);
  } finally {
    await f.close();
  }
});
