// PRAVELON and pages of other origins in the real workstation window
// (WebKitGTK under Xvfb, driven by WebDriver), with the real built PRAVELON
// process announcing the workstation as its only host:
// - a page of another origin that frames PRAVELON gets nothing drawn (the
//   front's frame-ancestors), while a page without that policy shows in the
//   same place;
// - framed by the workstation as the workstation frames it, PRAVELON ignores a
//   hello from a frame of another origin and follows the workstation's own.

import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { freePort, holdFixedPort, missingWindow, waitFor, windowForSuite } from '@voldrane/testkit';
import { frameOverPage } from './window-frame.ts';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';

/** The one origin the workstation's page may frame. */
const FRAME_PORT = 7845;
const WORKSTATION = 'voldrane-app://localhost';
/** What a hello asks of the page: the workstation's would be followed. */
const ENGLISH_DARK = { theme: 'dark', locale: 'en', textZoom: 1.25 };

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** A loopback server of plain pages, by path. */
async function pages(port: number, byPath: Record<string, string>): Promise<Server> {
  const server = createServer((req, res) => {
    const body = byPath[req.url ?? ''];
    res.writeHead(body === undefined ? 404 : 200, { 'content-type': 'text/html; charset=utf-8' });
    res.end(body ?? '');
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return server;
}

const closed = (server: Server | undefined) =>
  new Promise((resolve) => (server ? server.close(resolve) : resolve(undefined)));

describe('PRAVELON and other origins in the workstation window', { skip: missingWindow() }, () => {
  let releasePort: (() => void) | undefined;
  const servers: Server[] = [];
  const runs: PravelonRun[] = [];

  // Other tests listen on the same fixed port: wait for them first.
  before(
    async () => {
      releasePort = await holdFixedPort(FRAME_PORT);
    },
    { timeout: 900_000 },
  );

  const { session } = windowForSuite({
    homePrefix: 'voldrane-window-foreign-frame-',
    agent: join(import.meta.dirname, 'scripted-agent.mjs'),
    ready: (session) =>
      waitFor(session, `document.querySelector('[data-component="message-row"]')`),
  });

  after(async () => {
    for (const run of runs) await run.stop();
    for (const server of servers) await closed(server);
    releasePort?.();
  });

  /** Puts a frame of that address over the window, sandboxed as the workstation's. */
  async function frameInWindow(src: string): Promise<void> {
    await session.frame(null);
    await frameOverPage(
      session,
      src,
      'position:fixed;inset:0;width:100vw;height:100vh;z-index:99999;background:#fff',
    );
  }

  /** Runs a script in a frame found from the top page through the selectors given. */
  async function inFrame<T>(path: string[], body: string, ...args: unknown[]): Promise<T> {
    await session.frame(null);
    try {
      for (const css of path) await session.frame(css);
      return await session.run<T>(body, ...args);
    } finally {
      await session.frame(null);
    }
  }

  test('a page of another origin that frames PRAVELON gets nothing drawn', async () => {
    const pravelon = await runPravelon({ env: { PRAVELON_FRAME_ANCESTOR: WORKSTATION } });
    runs.push(pravelon);
    const plainPort = await freePort();
    servers.push(await pages(plainPort, { '/': '<!doctype html><p id="plain">page simple</p>' }));
    // The other origin frames PRAVELON and, beside it, a page with no frame policy.
    servers.push(
      await pages(FRAME_PORT, {
        '/': `<!doctype html><meta charset="utf-8">
            <iframe id="pravelon" src="${pravelon.origin}/" style="width:600px;height:400px"></iframe>
            <iframe id="plain" src="http://127.0.0.1:${plainPort}/" style="width:300px;height:100px"></iframe>`,
      }),
    );
    await frameInWindow(`http://127.0.0.1:${FRAME_PORT}/`);

    // The page without a policy shows: frames within frames load in this window.
    const until = Date.now() + 180_000;
    let plain: string | null = null;
    while (plain === null && Date.now() < until) {
      plain = await inFrame<string | null>(
        ['#probe-frame', '#plain'],
        `return document.getElementById('plain')?.textContent ?? null;`,
      ).catch(() => null);
      if (plain === null) await sleep(250);
    }
    assert.equal(plain, 'page simple');
    // PRAVELON is refused: once the page that holds it has loaded, its frames
    // with it (a refused frame ends its load too), none of its page is there.
    const loaded = Date.now() + 180_000;
    while (
      (await inFrame<string>(['#probe-frame'], 'return document.readyState;')) !== 'complete'
    ) {
      assert.ok(Date.now() < loaded, 'the page that frames PRAVELON never ends its load');
      await sleep(250);
    }
    const drawn = await inFrame<{ app: boolean; text: string }>(
      ['#probe-frame', '#pravelon'],
      `return { app: document.querySelector('#app, #rows') !== null, text: document.body?.innerText ?? '' };`,
    ).catch(() => ({ app: false, text: '' }));
    assert.equal(drawn.app, false, `PRAVELON drawn in a foreign page: ${drawn.text.slice(0, 200)}`);
    await pravelon.stop();
    runs.splice(runs.indexOf(pravelon), 1);
    await closed(servers.pop());
    await closed(servers.pop());
  });

  test('framed by the workstation, PRAVELON ignores a hello from a frame of another origin and follows the workstation’s', async () => {
    const pravelon = await runPravelon({
      port: FRAME_PORT,
      env: { PRAVELON_FRAME_ANCESTOR: WORKSTATION },
    });
    runs.push(pravelon);
    const strangerPort = await freePort();
    // A page of another origin that says hello to the frame holding it, as a host would.
    servers.push(
      await pages(strangerPort, {
        '/': `<!doctype html><script>
            parent.postMessage({ type: 'voldrane.hello', v: 1, appearance: ${JSON.stringify(ENGLISH_DARK)} }, '*');
            top.postMessage({ type: 'voldrane.hello', v: 1, appearance: ${JSON.stringify(ENGLISH_DARK)} }, '*');
            document.title = 'dit';
          </script>`,
      }),
    );
    // Entered as the workstation enters it: with the one-time ticket the agent asked for.
    await frameInWindow(await pravelon.entryLink());
    const pravelonFrame = ['#probe-frame'];
    const looks = () =>
      inFrame<{ lang: string; theme: string | null; app: boolean; booted: boolean }>(
        pravelonFrame,
        `return {
            lang: document.documentElement.lang,
            theme: document.documentElement.dataset.theme ?? null,
            app: document.querySelector('#app') !== null,
            booted: document.getElementById('rows')?.hasAttribute('aria-busy') === false,
          };`,
      );
    const until = Date.now() + 180_000;
    let first = await looks();
    while (!first.booted && Date.now() < until) {
      await sleep(250);
      first = await looks();
    }
    assert.equal(first.booted, true, 'PRAVELON draws in the workstation’s frame');
    assert.notEqual(first.theme, 'dark');
    assert.notEqual(first.lang, 'en');

    // The stranger's frame, inside PRAVELON's page, says hello: nothing changes.
    await inFrame(
      pravelonFrame,
      `const frame = document.createElement('iframe');
        frame.id = 'stranger';
        frame.src = args[0];
        document.body.append(frame);
        await new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));`,
      `http://127.0.0.1:${strangerPort}/`,
    );
    assert.equal(
      await inFrame<string>([...pravelonFrame, '#stranger'], 'return document.title;'),
      'dit',
      'the stranger spoke',
    );
    // Messages reach a page in the order they were posted: once one posted
    // after the stranger's has come, the stranger's has been handled.
    await inFrame(
      pravelonFrame,
      `await new Promise((resolve) => {
          addEventListener('message', (event) => event.data === 'après' && resolve());
          postMessage('après', '*');
        });`,
    );
    assert.deepEqual(await looks(), first);

    // The workstation's own hello, from the page that holds the frame, is followed.
    await session.run(
      `document.getElementById('probe-frame').contentWindow.postMessage(
          { type: 'voldrane.hello', v: 1, appearance: args[0] }, args[1]);`,
      ENGLISH_DARK,
      pravelon.origin,
    );
    const followed = Date.now() + 180_000;
    let now = await looks();
    while (now.theme !== 'dark' && Date.now() < followed) {
      await sleep(200);
      now = await looks();
    }
    assert.deepEqual(now, { lang: 'en', theme: 'dark', app: true, booted: true });
  });
});
