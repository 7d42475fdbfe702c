// PRAVELON's page in Chromium once its process is gone and another program
// answers on its port: the page's health poll reaches that program, and the
// page reloads itself (to start over with the accounts said to be there) only
// on an answer that names the start of the process it was opened on.

import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:http';
import { test } from 'node:test';
import { runPravelon } from '@pravelon/app-agent/test-process';
import { chromiumForSuite } from './chromium-suite.ts';

/** The page's health poll period: the page's clock is moved on by that much. */
const HEALTH_POLL_MS = 60_000;

const chromium = chromiumForSuite();

// [what the answer names as its process's start, whether the page reloads on it]
const cases: [string, (opened: string) => string | undefined, boolean][] = [
  ['no start', () => undefined, false],
  ['another start', () => 'un-autre-demarrage', false],
  ['the start the page was opened on', (opened) => opened, true],
];

for (const [name, startOf, reloads] of cases) {
  test(`an answer of one account naming ${name}: ${reloads ? 'the page reloads' : 'the page stays'}`, async () => {
    const run = await runPravelon();
    const page = await chromium.browser.newPage();
    let stranger: Server | undefined;
    try {
      const health = await fetch(`${run.origin}/api/health`, { headers: await run.pageHeaders() });
      const opened = ((await health.json()) as { instance?: unknown }).instance;
      assert.equal(typeof opened, 'string', 'the health answer names the process start');
      await page.clock.install();
      await page.goto(await run.entryLink());
      // No account yet: the page offers to add one, and waits for one to come.
      await page.waitForSelector('form.account-add');
      await page.evaluate(() => ((window as { sameDocument?: boolean }).sameDocument = true));

      await run.stop();
      const asked: string[] = [];
      stranger = createServer((req, res) => {
        asked.push(`${req.method} ${req.url}`);
        if (req.url?.startsWith('/api/health')) {
          const start = startOf(opened as string);
          res.writeHead(200, { 'content-type': 'application/json' });
          res.end(
            JSON.stringify({
              ok: true,
              ...(start !== undefined ? { instance: start } : {}),
              encryptedAtRest: true,
              accounts: 1,
              releve: { configured: false },
              setup: null,
            }),
          );
        } else {
          res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
          res.end('<!doctype html><title>PRAVELON</title><p>imitation</p>');
        }
      });
      await new Promise<void>((resolve, reject) => {
        stranger!.once('error', reject);
        stranger!.listen(run.port, '127.0.0.1', resolve);
      });

      await page.clock.fastForward(HEALTH_POLL_MS);
      if (reloads) {
        // The page is asked for again, from whatever now answers on the port.
        for (const until = Date.now() + 60_000; !asked.includes('GET /');) {
          assert.ok(Date.now() < until, asked.join('\n'));
          await new Promise((r) => setTimeout(r, 50));
        }
        // The reload ends on what now answers there before the page is closed:
        // closing a page in the middle of its reload can wait for ever.
        await page.waitForSelector('text=imitation');
      } else {
        // The answer was heard, and taken for what it is: the page's agent no longer answers.
        await page.waitForSelector('#releve.failing');
        assert.ok(
          asked.some((line) => line.startsWith('GET /api/health')),
          asked.join('\n'),
        );
        assert.equal(
          await page.evaluate(() => (window as { sameDocument?: boolean }).sameDocument),
          true,
        );
        assert.ok(!asked.includes('GET /'), asked.join('\n'));
      }
    } finally {
      await page.close();
      await run.stop();
      if (stranger) {
        stranger.closeAllConnections();
        await new Promise((resolve) => stranger!.close(resolve));
      }
    }
  });
}
