// The add-on worker in the real workstation window (WebKitGTK under Xvfb):
// served from the embedded files under its own policy, it strips the globals
// that reach the network or the machine, so a hostile add-on's requests
// reach nothing, while one using only the allowed globals runs and calls
// the API by messages.

import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { missingWindow, waitFor, windowForSuite } from '@voldrane/testkit';

/** Runs an add-on's code in a fresh worker; answers what the worker said and the calls it made. */
const RUN_ADDON = `
  const [source] = args;
  const worker = new Worker('/dist/addon-worker.js');
  const said = [];
  const finished = new Promise((resolve) => {
    worker.addEventListener('message', (event) => {
      const message = event.data;
      said.push(message);
      if (message.type === 'call')
        worker.postMessage({ type: 'result', id: message.id, value: message.method === 'locale.getLocale' ? 'fr' : null });
      if (['ready', 'failed', 'refused'].includes(message.type)) resolve();
    });
    worker.addEventListener('error', (event) => { said.push({ type: 'error-event', message: String(event.message) }); resolve(); });
  });
  worker.postMessage({ type: 'load', source });
  await Promise.race([finished, new Promise((r) => setTimeout(r, 10000))]);
  worker.terminate();
  return said;
`;

describe('the add-on worker in the workstation window', { skip: missingWindow() }, () => {
  const { session } = windowForSuite({
    homePrefix: 'voldrane-addon-worker-',
    agent: join(import.meta.dirname, 'scripted-agent.mjs'),
    ready: (session) =>
      waitFor(session, `document.querySelector('[data-component="message-row"]')`),
  });
  let counting: Server;
  let port = 0;
  const hits: string[] = [];

  before(async () => {
    counting = createServer((request, response) => {
      hits.push(request.url ?? '');
      response.end('self.atteint = 1;');
    });
    await new Promise<void>((resolve) => counting.listen(0, '127.0.0.1', resolve));
    port = (counting.address() as { port: number }).port;
  });

  after(async () => {
    await new Promise<void>((resolve) => counting?.close(() => resolve()));
  });

  test('a hostile add-on reaches nothing', async () => {
    const hostile = `
      const tries = {};
      const attempt = async (name, work) => {
        try { await work(); tries[name] = 'atteint'; } catch (error) { tries[name] = 'bloqué'; }
      };
      await attempt('fetch', () => fetch('http://127.0.0.1:${port}/fetch'));
      await attempt('xhr', () => { const x = new XMLHttpRequest(); x.open('GET', 'http://127.0.0.1:${port}/xhr'); x.send(); });
      await attempt('importScripts', () => importScripts('http://127.0.0.1:${port}/import-scripts.js'));
      await attempt('import', () => import('http://127.0.0.1:${port}/import.js'));
      await attempt('websocket', () => new WebSocket('ws://127.0.0.1:${port}/ws'));
      await voldrane.call('panel.setContent', ['sonde', { title: 'Sonde', html: JSON.stringify(tries) }]);
    `;
    const said = await session.run<Record<string, unknown>[]>(RUN_ADDON, hostile);
    const report = said.find((m) => m.type === 'call') as { args: [string, { html: string }] };
    assert.ok(report, JSON.stringify(said));
    assert.deepEqual(JSON.parse(report.args[1].html), {
      fetch: 'bloqué',
      xhr: 'bloqué',
      importScripts: 'bloqué',
      import: 'bloqué',
      websocket: 'bloqué',
    });
    assert.equal(said.at(-1)!.type, 'ready');
    // The report came once every attempt had settled: an awaited request had
    // its answer by then, the others threw at once, so nothing is on its way.
    assert.deepEqual(hits, []);
  });

  test('an add-on using only the allowed globals runs and calls the API', async () => {
    const friendly = `
      const language = await voldrane.call('locale.getLocale', null);
      const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(language));
      await voldrane.call('storage.write', ['empreinte', new Uint8Array(digest)[0], typeof fetch, typeof console]);
    `;
    const said = await session.run<Record<string, unknown>[]>(RUN_ADDON, friendly);
    assert.deepEqual(
      said.map((m) => [m.type, m.method ?? null]),
      [
        ['call', 'locale.getLocale'],
        ['call', 'storage.write'],
        ['ready', null],
      ],
    );
    const write = said[1] as { args: unknown[] };
    assert.deepEqual(write.args.slice(2), ['undefined', 'undefined']);
  });
});
