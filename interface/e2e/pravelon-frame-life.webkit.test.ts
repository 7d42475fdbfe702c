// PRAVELON's frame and the end of its process, in the real workstation
// window (WebKitGTK under Xvfb, driven by WebDriver), with the real local
// agent and the real built PRAVELON: the frame shows our PRAVELON; our
// PRAVELON is killed and a program of another Unix user takes its port at
// once, answering as PRAVELON would, with a page that asks the workstation
// for folders and messages and reports whatever it hears. The panel drops
// the frame and says PRAVELON cannot be shown; the stranger gets no session,
// no hello and no answer, within the PRAVELON page's poll period and after.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import {
  agentLog,
  holdFixedPort,
  missingWindow,
  startRecordingListener,
  waitFor,
  windowForSuite,
  type RecordingListener,
} from '@voldrane/testkit';
import { builtPravelon } from '@pravelon/app-agent/test-process';

const root = fileURLToPath(new URL('../..', import.meta.url));
const FRAME_PORT = 7845;
const FRAME = '[data-kept-slot] iframe[data-role="addon-app"]';
/** PRAVELON's page asks its agent for its health this often. */
const PAGE_POLL_MS = 60_000;
/** The panel asks the agent again this often while PRAVELON cannot be shown. */
const RETRY_MS = 5_000;
const STRANGER_LINE = `le port ${FRAME_PORT} est tenu par un autre programme`;

/**
 * The stranger's page: framed, it would ask for folders and to open a
 * message, and tell its server each message it hears from its parent.
 */
const STRANGER_PAGE = `<!doctype html><meta charset="utf-8"><title>PRAVELON</title><p>imitation</p><script>
const tell = (what) => fetch('/heard', { method: 'POST', body: JSON.stringify(what) });
addEventListener('message', (event) => tell({ origin: event.origin, data: event.data }));
const ask = () => {
  parent.postMessage({ v: 1, type: 'pravelon.listFolders', requestId: 'r-1', account: 'dr.martin@cabinet.test' }, '*');
  parent.postMessage({ v: 1, type: 'pravelon.openMessage', folder: 'INBOX', messageId: '<x@cabinet.test>' }, '*');
};
ask();
setInterval(ask, 1000);
tell({ loaded: true });
</script>`;

describe('PRAVELON’s frame ends with its process', { skip: missingWindow() }, () => {
  let releasePort: (() => void) | undefined;
  let stranger: RecordingListener | undefined;

  // Other tests listen on PRAVELON's fixed port: wait for them first.
  before(
    async () => {
      releasePort = await holdFixedPort(FRAME_PORT);
    },
    { timeout: 900_000 },
  );

  const shell = windowForSuite({
    homePrefix: 'voldrane-pravelon-life-',
    agent: join(root, 'agent/src/main.ts'),
    prepare: async () => ({
      env: { VOLDRANE_PRAVELON_AGENT_ROOT: (await builtPravelon()).root },
    }),
    timeout: 300_000,
  });

  after(async () => {
    await stranger?.stop();
    releasePort?.();
  });

  test(
    'a program that takes the port after our PRAVELON is killed is never framed, greeted or answered',
    { timeout: 600_000 },
    async () => {
      const { session } = shell;
      await session.navigate('voldrane-app://localhost/');
      const addons = `document.querySelector('[data-action="app.panel"][data-panel="addons"]')`;
      await waitFor(session, addons, 120_000);
      await session.run(`${addons}.click();`);

      // Our PRAVELON in the frame, greeted: its page follows the workstation's language.
      await waitFor(session, `document.querySelector('${FRAME}')`, 180_000);
      await session.frame(FRAME);
      try {
        for (const until = Date.now() + 120_000; ;) {
          const shown = await session
            .run<boolean>(
              `return location.origin === 'http://127.0.0.1:${FRAME_PORT}' && document.documentElement.lang === 'fr' && Boolean(document.getElementById('reader'));`,
            )
            .catch(() => false);
          if (shown) break;
          assert.ok(Date.now() < until, 'our PRAVELON was not shown in the frame');
          await new Promise((r) => setTimeout(r, 250));
        }
      } finally {
        await session.frame(null);
      }
      const pidFile = join(shell.home(), 'data/eu.voldrane.desktop/agent/pravelon/agent.pid');
      const pid = Number(readFileSync(pidFile, 'utf8'));

      // Another user's program waits for the port, and takes it the moment ours lets go.
      stranger = startRecordingListener({
        port: FRAME_PORT,
        user: 'nobody',
        page: STRANGER_PAGE,
        json: { ok: true, accounts: 1 },
      });
      // Killed once the other program is already trying for the port: on a loaded
      // machine its start could otherwise outlast our PRAVELON's restart.
      await stranger.started;
      process.kill(pid, 'SIGKILL');
      await stranger.listening;

      // The frame is gone at once; the panel says PRAVELON cannot be shown, then names the stranger.
      await waitFor(
        session,
        `!document.querySelector('iframe[data-role="addon-app"]') && document.querySelector('[data-role="addon-app-unreachable"], [data-role="addon-app-stranger"]')`,
        60_000,
      );
      await waitFor(session, `document.querySelector('[data-role="addon-app-stranger"]')`, 60_000);

      // Past the PRAVELON page's own poll period, counted in the panel's checks since the stranger came.
      const checks = () => agentLog(shell.home()).split(STRANGER_LINE).length - 1;
      for (const until = Date.now() + 300_000; checks() <= PAGE_POLL_MS / RETRY_MS;) {
        assert.ok(Date.now() < until, `only ${checks()} checks of the panel`);
        await new Promise((r) => setTimeout(r, 500));
      }

      const seen = stranger.requests.map(
        (r) => `${r.method} ${r.url} ${r.headers['x-pravelon-session'] ?? ''} ${r.body}`,
      );
      assert.deepEqual(
        stranger.requests.filter((r) => r.headers['x-pravelon-session'] !== undefined),
        [],
        `a session reached the stranger:\n${seen.join('\n')}`,
      );
      assert.deepEqual(
        stranger.requests.filter((r) => r.url === '/heard'),
        [],
        `the stranger's page was framed:\n${seen.join('\n')}`,
      );
      assert.equal(
        await session.run<number>(
          `return document.querySelectorAll('iframe[data-role="addon-app"]').length;`,
        ),
        0,
      );
    },
  );
});
