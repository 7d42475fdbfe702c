// The front seen from WebKitGTK, the engine of the workstation's window
// (its MiniBrowser under Xvfb, driven by WebKitWebDriver): the front's own
// page, entered with the one-time ticket the agent asks for, gets the
// administration token; a page of another origin is refused as in Chromium.

import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  missingProgram,
  serveFiles,
  skipUnlessPresent,
  startWebKitSession,
  startXvfb,
  type BrowserSession,
  type StaticServer,
  type VirtualDisplay,
} from '@voldrane/testkit';
import {
  builtPravelon,
  entryTicket,
  runPravelon,
  TEST_PAIRING,
  type PravelonRun,
} from './test-process.ts';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

describe(
  'the front in WebKitGTK',
  {
    skip: skipUnlessPresent([
      missingProgram(MINIBROWSER, 'install libwebkit2gtk-4.1-0'),
      missingProgram('/usr/bin/WebKitWebDriver', 'install webkit2gtk-driver'),
    ]),
  },
  () => {
    let run: PravelonRun;
    let foreign: StaticServer;
    let display: VirtualDisplay;
    let session: BrowserSession;

    before(
      async () => {
        const { root } = await builtPravelon();
        writeFileSync(
          join(root, 'resources', 'web', 'page-de-test.html'),
          '<!doctype html><meta charset="utf-8"><title>PRAVELON</title><p>page</p>',
        );
        run = await runPravelon();
        foreign = await serveFiles({
          '/blank.html': {
            type: 'text/html; charset=utf-8',
            body: '<!doctype html><p>ailleurs</p>',
          },
        });
        display = await startXvfb();
        session = await startWebKitSession({
          binary: MINIBROWSER,
          args: ['--automation'],
          env: { ...process.env, DISPLAY: display.display },
        });
      },
      { timeout: 60_000 },
    );

    after(async () => {
      await session?.stop();
      await display?.stop();
      await foreign?.stop();
      await run?.stop();
    });

    /** Our own page, entered as the interface enters: the ticket traded by the page. */
    const ownPage = async () => {
      await session.navigate(`${run.origin}/page-de-test.html`);
      const ticket = await entryTicket(run.origin, TEST_PAIRING['PRAVELON_ADDON_TOKEN']!);
      const traded = await session.run<number>(
        `
        const answer = await fetch('/auth/entree', {
          method: 'POST',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify({ ticket: args[0] }),
        });
        return answer.status;
      `,
        ticket,
      );
      assert.equal(traded, 200);
    };

    test('the own page entered with its ticket is served', async () => {
      await session.navigate(`${run.origin}/page-de-test.html`);
      const before = await session.run<number>(`return (await fetch('/api/health')).status;`);
      assert.equal(before, 401, 'no session, whatever the browser says of the page');
      await ownPage();
      const result = await session.run<{ health: number; added: number }>(`
        const health = await fetch('/api/health');
        const added = await fetch('/api/practitioners', {
          method: 'POST',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify({ label: 'Dr WebKit' }),
        });
        return { health: health.status, added: added.status };
      `);
      assert.deepEqual(result, { health: 200, added: 200 });
    });

    test('a page of another origin gets nothing readable and changes nothing', async () => {
      await session.navigate(`${foreign.url}/blank.html`);
      const outcome = await session.run<string[]>(
        `
        const [target] = args;
        const tries = [];
        for (const init of [
          { method: 'POST', mode: 'no-cors', headers: { 'content-type': 'text/plain' }, body: JSON.stringify({ label: 'Attaque WebKit' }) },
          { method: 'GET' },
        ]) {
          try {
            const answer = await fetch(target + (init.method === 'GET' ? '/api/health' : '/api/practitioners'), init);
            tries.push('lu ' + answer.status);
          } catch {
            tries.push('refusé');
          }
        }
        return tries;
      `,
        run.origin,
      );
      assert.deepEqual(outcome, ['lu 0', 'refusé']);
      await ownPage();
      const labels = await session.run<string[]>(`
        const answer = await fetch('/api/practitioners');
        return (await answer.json()).map((p) => p.label);
      `);
      assert.ok(labels.includes('Dr WebKit'));
      assert.ok(!labels.some((l) => l.startsWith('Attaque')), labels.join(', '));
    });
  },
);
