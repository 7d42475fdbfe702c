// The real workstation window with a frame of the add-ons' origin, sandboxed as
// the PRAVELON frame is (downloads and popups allowed by the sandbox): the
// shell still refuses a download started in the frame and opens no window for
// its popup.

import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:http';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { holdFixedPort, missingWindow, waitFor, windowForSuite } from '@voldrane/testkit';
import { frameOverPage } from './window-frame.ts';

/** The frame origin the interface's policy lets in (the paired PRAVELON agent's). */
const FRAME_PORT = 7845;

/** Every file under a folder, as paths relative to it. */
function filesUnder(folder: string): string[] {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath, entry.name).slice(folder.length + 1));
}

describe('a frame of another origin in the workstation window', { skip: missingWindow() }, () => {
  let server: Server;
  const asked: string[] = [];
  let releasePort: (() => void) | undefined;

  // Other tests listen on the same fixed port: wait for them first.
  before(
    async () => {
      releasePort = await holdFixedPort(FRAME_PORT);
    },
    { timeout: 900_000 },
  );

  const shell = windowForSuite({
    homePrefix: 'voldrane-window-frame-',
    agent: join(import.meta.dirname, 'scripted-agent.mjs'),
    ready: (session) =>
      waitFor(session, `document.querySelector('[data-component="message-row"]')`),
  });
  const { session } = shell;

  before(
    async () => {
      // Each page is one large link: a real click anywhere in the frame follows it.
      const page = (link: string) =>
        `<!doctype html><meta charset="utf-8"><style>a{display:block;width:100vw;height:100vh}</style>${link}`;
      server = createServer((req, res) => {
        asked.push(req.url ?? '');
        if (req.url === '/download')
          return res.end(page('<a id="go" href="/rapport.bin" download="rapport.bin">x</a>'));
        if (req.url === '/popup')
          return res.end(page('<a id="go" href="/ouvert" target="_blank">x</a>'));
        if (req.url === '/rapport.bin') {
          res.setHeader('content-type', 'application/octet-stream');
          res.setHeader('content-disposition', 'attachment; filename="rapport.bin"');
          return res.end('contenu du rapport');
        }
        res.end('ouvert');
      });
      await new Promise<void>((resolve, reject) => {
        server.once('error', reject);
        server.listen(FRAME_PORT, '127.0.0.1', resolve);
      });
    },
    { timeout: 60_000 },
  );

  after(async () => {
    await new Promise((resolve) => server?.close(resolve));
    releasePort?.();
  });

  /** Waits until the shell's output says it refused what `pattern` names. */
  async function refused(pattern: RegExp): Promise<void> {
    const deadline = Date.now() + 180_000;
    while (!pattern.test(session.output())) {
      assert.ok(Date.now() < deadline, `no refusal:\n${session.output().slice(-2000)}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  /** Puts a sandboxed frame of that page over the window and clicks in it for real. */
  async function clickInFrame(path: string): Promise<void> {
    await frameOverPage(
      session,
      `http://127.0.0.1:${FRAME_PORT}${path}`,
      'position:fixed;left:0;top:0;width:400px;height:300px;z-index:99999',
    );
    await session.actions([
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', origin: { css: '#probe-frame' }, x: 0, y: 0 },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
        ],
      },
    ]);
  }

  test('a download started in the frame is refused and writes nothing', async () => {
    const before = filesUnder(shell.home());
    await clickInFrame('/download');
    // The refusal cancels the download before it is given a place: nothing is
    // written after it.
    await refused(/téléchargement refusé/);
    assert.deepEqual(
      filesUnder(shell.home()).filter((f) => !before.includes(f) && /rapport/.test(f)),
      [],
    );
    // The interface is still the window's page.
    assert.equal(await session.run('return location.protocol;'), 'voldrane-app:');
  });

  test('a popup asked for by the frame opens nothing', async () => {
    await clickInFrame('/popup');
    assert.ok(asked.includes('/popup'), 'the frame loaded');
    // The shell's refusal of the new window is the end of the click: no page is asked after it.
    await refused(/nouvelle fenêtre refusée/);
    assert.equal(asked.includes('/ouvert'), false);
    assert.equal(await session.run('return location.protocol;'), 'voldrane-app:');
  });
});
