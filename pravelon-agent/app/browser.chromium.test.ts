import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, serveFiles, type StaticServer } from '@voldrane/testkit';
import {
  builtPravelon,
  entryTicket,
  runPravelon,
  TEST_PAIRING,
  type PravelonRun,
} from './test-process.ts';

const MARK = 'PAGE PRAVELON DE TEST';
let run: PravelonRun;
let foreign: StaticServer;
let browser: Browser;

before(async () => {
  const { root } = await builtPravelon();
  // A page of the front's own origin, standing in for the interface.
  writeFileSync(
    join(root, 'resources', 'web', 'page-de-test.html'),
    `<!doctype html><meta charset="utf-8"><p>${MARK}</p>`,
  );
  run = await runPravelon();
  const target = run.origin;
  foreign = await serveFiles({
    '/form.html': {
      type: 'text/html; charset=utf-8',
      body: `<!doctype html><form id="f" method="post" enctype="text/plain" action="${target}/api/practitioners"><input name='{"label":"Attaque formulaire","x":"' value='"}'></form><script>document.getElementById('f').submit()</script>`,
    },
    '/frame.html': {
      type: 'text/html; charset=utf-8',
      body: `<!doctype html><iframe id="f" src="${target}/page-de-test.html"></iframe>`,
    },
    '/blank.html': { type: 'text/html; charset=utf-8', body: '<!doctype html><p>ailleurs</p>' },
  });
  browser = await launchChromium({
    args: ['--host-resolver-rules=MAP rebound.test 127.0.0.1'],
  });
});

after(async () => {
  await browser?.close();
  await foreign?.stop();
  await run?.stop();
});

/** Our own page, entered as the interface enters: a ticket from the agent, traded by the page. */
async function ownPage(page: Page): Promise<void> {
  await page.goto(`${run.origin}/page-de-test.html`);
  const ticket = await entryTicket(run.origin, TEST_PAIRING['PRAVELON_ADDON_TOKEN']!);
  const traded = await page.evaluate(
    async (ticket) =>
      (
        await fetch('/auth/entree', {
          method: 'POST',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify({ ticket }),
        })
      ).status,
    ticket,
  );
  assert.equal(traded, 200);
}

async function practitioners(page: Page): Promise<string[]> {
  await ownPage(page);
  return page.evaluate(async () => {
    const answer = await fetch('/api/practitioners');
    return ((await answer.json()) as { label: string }[]).map((p) => p.label);
  });
}

test('the front’s own page calls the API without ever seeing a token', async () => {
  const page = await browser.newPage();
  await ownPage(page);
  const result = await page.evaluate(async () => {
    const health = await fetch('/api/health');
    const added = await fetch('/api/practitioners', {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ label: 'Dr Maison' }),
    });
    return { health: health.status, added: added.status, body: await added.text() };
  });
  assert.deepEqual([result.health, result.added], [200, 200], result.body);
  assert.ok((await practitioners(page)).includes('Dr Maison'));
  await page.close();
});

test('a foreign page can neither post nor read through the front', async () => {
  const page = await browser.newPage();
  await page.goto(`${foreign.url}/form.html`);
  await page.waitForLoadState('load');
  await page.goto(`${foreign.url}/blank.html`);
  const outcomes = await page.evaluate(async (target) => {
    const tries: string[] = [];
    const attempt = async (init: RequestInit, path = '/api/practitioners') => {
      try {
        const answer = await fetch(`${target}${path}`, init);
        tries.push(`lu ${answer.status}`);
      } catch {
        tries.push('refusé');
      }
    };
    await attempt({
      method: 'POST',
      mode: 'no-cors',
      headers: { 'content-type': 'text/plain' },
      body: JSON.stringify({ label: 'Attaque texte' }),
    });
    await attempt({ method: 'GET' }, '/api/health');
    return tries;
  }, run.origin);
  assert.deepEqual(outcomes, ['lu 0', 'refusé'], 'an opaque answer at most, never a readable one');
  const labels = await practitioners(page);
  assert.ok(!labels.some((l) => l.startsWith('Attaque')), labels.join(', '));
  await page.close();
});

test('a rebound name reaches no route', async () => {
  const page = await browser.newPage();
  const statuses: number[] = [];
  page.on('response', (r) => statuses.push(r.status()));
  // Chromium shows its own error page for an empty 421.
  await page.goto(`http://rebound.test:${run.port}/page-de-test.html`).catch(() => null);
  assert.deepEqual(statuses, [421]);
  await page.close();
});

test('a foreign page cannot frame the interface', async () => {
  const page = await browser.newPage();
  // The page's load waits for its frames, refused ones included.
  await page.goto(`${foreign.url}/frame.html`, { waitUntil: 'load' });
  const framed = page.frames().find((f) => f !== page.mainFrame());
  assert.ok(framed);
  assert.match(framed.url(), /^chrome-error:/, 'the browser refused to show it');
  const text = await framed.evaluate(() => document.body?.innerText ?? '').catch(() => '');
  assert.ok(!text.includes(MARK), 'the frame stays empty');
  await page.close();
});

test(
  'the on-device translation engine starts from the front’s web tree',
  { timeout: 120_000 },
  async () => {
    const page = await browser.newPage();
    await page.goto(`${run.origin}/page-de-test.html`);
    const answer = await page.evaluate(async () => {
      type Started = {
        worker: { terminate(): void };
        exports: { hasTranslationModel(pair: object): Promise<boolean> };
      };
      const url: string = `${location.origin}/vendor/bergamot/translator.js`;
      const engine = (await import(url)) as {
        TranslatorBacking: new (options: object) => { loadWorker(): Promise<Started> };
      };
      class Backing extends engine.TranslatorBacking {
        loadModelRegistery() {
          return Promise.resolve([]);
        }
      }
      const started = await new Backing({}).loadWorker();
      const has = await started.exports.hasTranslationModel({ from: 'en', to: 'fr' });
      started.worker.terminate();
      const wasm = await fetch('/vendor/bergamot/worker/bergamot-translator-worker.wasm');
      const registry = await fetch('/traduction/registry.json');
      return { has, wasm: wasm.headers.get('content-type'), registry: await registry.json() };
    });
    assert.deepEqual(answer, { has: false, wasm: 'application/wasm', registry: {} });
    await page.close();
  },
);
