// Another program holding PRAVELON's port, in the real workstation window
// (WebKitGTK under Xvfb, driven by WebDriver), with the real local agent and
// the real built PRAVELON program folder: the stranger answers every request
// as PRAVELON would, yet the window never frames it, the agent sends it
// neither the pairing token nor a mailbox, and the panel says that another
// program holds PRAVELON's port.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import {
  holdFixedPort,
  missingWindow,
  SHOTS_DIR,
  waitFor,
  waitForAgentLog,
  windowForSuite,
} from '@voldrane/testkit';
import { builtPravelon } from '@pravelon/app-agent/test-process';

const root = fileURLToPath(new URL('../..', import.meta.url));
const FRAME_PORT = 7845;

describe(
  'a stranger on PRAVELON’s port in the workstation window',
  { skip: missingWindow() },
  () => {
    let stranger: Server | undefined;
    let releasePort: (() => void) | undefined;
    /** What the stranger was asked: method, path and whether a token came with it. */
    const asked: string[] = [];

    // Other tests listen on PRAVELON's fixed port: wait for them first.
    before(
      async () => {
        releasePort = await holdFixedPort(FRAME_PORT);
      },
      { timeout: 900_000 },
    );

    before(async () => {
      // Another user's program, listening first, answering as PRAVELON's front would.
      stranger = createServer((req, res) => {
        asked.push(`${req.method} ${req.url} ${req.headers.authorization ? 'jeton' : ''}`);
        if (req.url === '/auth/ticket')
          res.writeHead(200, { 'content-type': 'application/json' }).end('{"ticket":"piege"}');
        else
          res
            .writeHead(200, { 'content-type': 'text/html; charset=utf-8' })
            .end('<!doctype html><title>PRAVELON</title><p>imitation</p>');
      });
      await new Promise<void>((resolve, reject) => {
        stranger!.once('error', reject);
        stranger!.listen(FRAME_PORT, '127.0.0.1', resolve);
      });
    });

    const shell = windowForSuite({
      homePrefix: 'voldrane-pravelon-stranger-',
      agent: join(root, 'agent/src/main.ts'),
      prepare: async () => ({
        env: { VOLDRANE_PRAVELON_AGENT_ROOT: (await builtPravelon()).root },
      }),
      timeout: 300_000,
    });

    after(async () => {
      if (stranger) {
        stranger.closeAllConnections();
        await new Promise((resolve) => stranger!.close(resolve));
      }
      releasePort?.();
    });

    test(
      'the panel says another program holds the port, and nothing is framed or sent',
      { timeout: 300_000 },
      async () => {
        const { session } = shell;
        await session.navigate('voldrane-app://localhost/');
        const addons = `document.querySelector('[data-action="app.panel"][data-panel="addons"]')`;
        await waitFor(session, addons, 120_000);
        await session.run(`${addons}.click();`);
        const notice = `document.querySelector('[data-role="addon-app-stranger"]')`;
        await waitFor(session, notice, 120_000);
        assert.equal(
          await session.run<string>(`return ${notice}.textContent;`),
          'Pravelon ne peut pas s’afficher : un autre programme occupe son port sur ce poste. Rien ne lui est montré ni transmis ; voici le digest de ce poste.',
        );
        assert.equal(
          await session.run<number>(
            `return document.querySelectorAll('iframe[data-role="addon-app"]').length;`,
          ),
          0,
          'the stranger is never framed',
        );
        mkdirSync(SHOTS_DIR, { recursive: true });
        writeFileSync(join(SHOTS_DIR, 'pravelon-window-stranger.png'), await session.screenshot());
        // Past the agent's start of its own PRAVELON, which finds the port taken and says so.
        await waitForAgentLog(shell.home(), 'agent Pravelon : non lancé, le port', 180_000);
        assert.ok(
          asked.every((line) => !line.endsWith('jeton') && !line.includes('/api/')),
          asked.join('\n'),
        );
        assert.equal(
          await session.run<number>(
            `return document.querySelectorAll('iframe[data-role="addon-app"]').length;`,
          ),
          0,
        );
      },
    );
  },
);
