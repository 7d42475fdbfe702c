// The real PRAVELON page framed by the workstation's frame module in Chromium:
// the process allows only the workstation's origin to frame it and announces
// that origin; the page follows the host's hello and shows the sender asked for.

import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { build } from 'esbuild';
import type { Frame } from 'playwright-core';
import { serveFiles, type StaticServer } from '@voldrane/testkit';
import {
  mailSource,
  startTestMailbox,
  type TestMailbox,
} from '@voldrane/pravelon-ingestion/test-mailbox';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';
import { chromiumForSuite, SHOTS } from './chromium-suite.ts';

const ADDRESS = 'dr.martin@cabinet.test';
let mailbox: TestMailbox;
let run: PravelonRun;
let host: StaticServer;
let stray: StaticServer;
const chromium = chromiumForSuite();

before(async () => {
  mailbox = await startTestMailbox(
    [
      mailSource({
        from: 'Laboratoire des Alpes <labo@bio.test>',
        subject: 'Résultats de biologie',
        date: new Date(Date.now() - 86_400_000),
        messageId: 'bio-1@bio.test',
        body: 'Bonjour,\nGlycémie à jeun : 1,32 g/l.\nCordialement',
      }),
      mailSource({
        from: 'Secrétariat Cardiologie <rdv@cardio.test>',
        subject: 'Rendez-vous confirmé',
        date: new Date(Date.now() - 2 * 86_400_000),
        messageId: 'rdv-1@cardio.test',
        body: 'Votre rendez-vous du 12 mars à 14 h 30 est confirmé.',
      }),
    ],
    { user: ADDRESS, trusted: false },
  );
  const bundle = await build({
    entryPoints: [
      fileURLToPath(
        new URL(
          '../../interface/src/addons/pravelon/pravelon-frame.chromium-page.ts',
          import.meta.url,
        ),
      ),
    ],
    bundle: true,
    format: 'esm',
    write: false,
    logLevel: 'warning',
  });
  host = await serveFiles({
    '/host.html': {
      type: 'text/html; charset=utf-8',
      body: '<!doctype html><meta charset="utf-8"><style>iframe{width:1200px;height:700px;border:0}</style><div id="panel"></div><script type="module" src="/host.js"></script>',
    },
    '/host.js': { type: 'text/javascript', body: bundle.outputFiles[0]!.text },
  });
  run = await runPravelon({
    env: { NODE_EXTRA_CA_CERTS: mailbox.ca.certFile, PRAVELON_FRAME_ANCESTOR: host.url },
  });
  stray = await serveFiles({
    '/': {
      type: 'text/html; charset=utf-8',
      body: `<!doctype html><iframe id="f" src="${run.origin}/"></iframe>`,
    },
  });
  // A mailbox added from the standalone page, fetched at once.
  const page = await chromium.browser.newPage();
  await page.goto(await run.entryLink());
  await page.waitForSelector('form.account-add');
  const status = await page.evaluate(
    async (body) =>
      (
        await fetch('/api/account/add', {
          method: 'POST',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify(body),
        })
      ).status,
    {
      address: ADDRESS,
      pass: mailbox.password,
      host: '127.0.0.1',
      port: mailbox.dovecot.imapsPort,
      secure: true,
    },
  );
  assert.equal(status, 200);
  for (let i = 0; i < 60; i += 1) {
    const count = await page.evaluate(async () => {
      const accounts = (await (await fetch('/api/accounts')).json()) as { id: string }[];
      const review = (await (await fetch(`/api/review?account=${accounts[0]!.id}`)).json()) as {
        items: unknown[];
      };
      return review.items.length;
    });
    if (count >= 2) break;
    await page.waitForTimeout(250);
  }
  await page.close();
});

after(async () => {
  await host?.stop();
  await stray?.stop();
  await run?.stop();
  await mailbox?.stop();
});

test('framed by the workstation, the page follows the host’s hello and opens the sender it was asked for', async () => {
  const page = await chromium.browser.newPage({
    viewport: { width: 1240, height: 760 },
    locale: 'fr-FR',
  });
  // The stand-in agent hands the frame a ticket our PRAVELON gave, as the local agent does.
  const ticket = new URL(await run.entryLink()).hash.slice('#entree='.length);
  await page.goto(
    `${host.url}/host.html?pravelon=${encodeURIComponent(run.origin)}&responds=yes&entree=${ticket}`,
  );
  const element = await page.waitForSelector('iframe[data-role=addon-app]');
  const frame = (await element.contentFrame()) as Frame;
  await frame.waitForSelector('#rows .row');
  // The host said: dark, English, text at 125 %; the user forced nothing here.
  await frame.waitForFunction(() => document.documentElement.dataset['theme'] === 'dark');
  assert.equal(await frame.getAttribute('html', 'lang'), 'en');
  assert.equal(await frame.textContent('#tab-review'), 'Review');
  assert.equal(await frame.evaluate(() => document.documentElement.style.fontSize), '125%');
  // The waiting sender went out after the hello: its entry is the one read.
  await frame.waitForSelector('#reader h1:text("Laboratoire des Alpes")');
  assert.match(
    (await frame.textContent('#rows .row[aria-selected=true]')) ?? '',
    /Laboratoire des Alpes/,
  );
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/framed-en-dark.png` });
  await page.close();
});

test('another origin cannot frame the page', async () => {
  const page = await chromium.browser.newPage();
  // The page's load waits for its frames, refused ones included.
  await page.goto(`${stray.url}/`, { waitUntil: 'load' });
  const frame = page.frames().find((f) => f !== page.mainFrame());
  const rendered = frame
    ? await frame.evaluate(() => document.querySelector('#app') !== null).catch(() => false)
    : false;
  assert.equal(rendered, false);
  await page.close();
});
