// On-device translation in headless Chromium: the real engine starts from
// the page's files; model files come from a loopback https update server,
// and only verified bytes are used and kept in Cache Storage; a stand-in
// worker under the engine's own queue shows the HTML and text modes, the
// pivot through English and the recovery after a failure.

import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import type { Browser, Page } from 'playwright-core';
import {
  launchChromium,
  serveFiles,
  startHttpsServer,
  type RunningHttpsServer,
  type StaticServer,
} from '@voldrane/testkit';
import {
  TRANSLATION_MODEL_PATH,
  type TranslationModelTable,
} from '@voldrane/contract/translation-models';

const require = createRequire(import.meta.url);
const engineDir = dirname(require.resolve('@browsermt/bergamot-translator/package.json'));

let browser: Browser;
let pageServer: StaticServer;
let updates: RunningHttpsServer;

const CORS = { 'access-control-allow-origin': '*' };
const sha = (bytes: Buffer) => createHash('sha256').update(bytes).digest('hex');

/** Fabricated model files: random bytes under their real digests, served by the update server. */
function fabricate(pairs: string[]): TranslationModelTable {
  const table: Record<
    string,
    Record<string, { name: string; size: number; sha256: string | null }>
  > = {};
  for (const pair of pairs) {
    table[pair] = {};
    for (const [kind, name] of [
      ['lex', `lex.50.50.${pair}.s2t.bin`],
      ['model', `model.${pair}.intgemm.alphas.bin`],
      ['vocab', `vocab.${pair}.spm`],
    ] as const) {
      const bytes = randomBytes(64 + name.length);
      table[pair][kind] = { name, size: bytes.length, sha256: sha(bytes) };
      updates.route(`${TRANSLATION_MODEL_PATH}/${pair}/${name}`, { body: bytes, headers: CORS });
    }
  }
  // A pair whose digest is not known yet is never offered nor fetched.
  table.enes = { vocab: { name: 'vocab.enes.spm', size: 10, sha256: null } };
  return table;
}

before(async () => {
  const bundle = await build({
    entryPoints: [fileURLToPath(new URL('./translation.chromium-page.ts', import.meta.url))],
    bundle: true,
    format: 'esm',
    platform: 'browser',
    target: ['es2022'],
    write: false,
    logLevel: 'warning',
  });
  const engine = (name: string, type: string) => ({
    type,
    body: readFileSync(join(engineDir, name)),
  });
  pageServer = await serveFiles({
    '/': {
      type: 'text/html; charset=utf-8',
      body: '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Traduction</title></head><body><script type="module" src="/page.js"></script></body></html>',
    },
    '/page.js': { type: 'text/javascript', body: bundle.outputFiles[0]!.contents },
    '/vendor/bergamot/translator.js': engine('translator.js', 'text/javascript'),
    '/vendor/bergamot/worker/translator-worker.js': engine(
      'worker/translator-worker.js',
      'text/javascript',
    ),
    '/vendor/bergamot/worker/bergamot-translator-worker.js': engine(
      'worker/bergamot-translator-worker.js',
      'text/javascript',
    ),
    '/vendor/bergamot/worker/bergamot-translator-worker.wasm': engine(
      'worker/bergamot-translator-worker.wasm',
      'application/wasm',
    ),
  });
  updates = await startHttpsServer();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await pageServer?.stop();
  await updates?.close();
});

type Harness = { translationTest: Record<string, (...args: never[]) => unknown> };
async function openPage(): Promise<Page> {
  // The update server's certificate comes from a test CA this browser does not know.
  const context = await browser.newContext({ ignoreHTTPSErrors: true });
  const page = await context.newPage();
  await page.goto(pageServer.url);
  await page.waitForSelector('body[data-ready]', { state: 'attached' });
  return page;
}
const call = <R>(page: Page, name: string, ...args: unknown[]): Promise<R> =>
  page.evaluate(
    ([n, a]) =>
      ((window as unknown as Harness).translationTest[n as string] as (...x: unknown[]) => R)(
        ...(a as unknown[]),
      ),
    [name, args] as const,
  ) as Promise<R>;

test(
  'the real engine starts its worker and WebAssembly from the page files',
  { timeout: 120_000 },
  async () => {
    const page = await openPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await call(page, 'setUp', updates.origin, {}, 'real');
    assert.equal(await call(page, 'probe'), false);
    assert.deepEqual(errors, []);
    await page.context().close();
  },
);

test(
  'model files: only verified bytes are used and kept; redirects, failures and tampering are refused',
  { timeout: 120_000 },
  async () => {
    const page = await openPage();
    const path = (name: string) => `${TRANSLATION_MODEL_PATH}/enfr/${name}`;
    const url = (name: string) => `${updates.origin}${path(name)}`;
    const good = Buffer.from('les octets du modèle');
    updates.route(path('good.bin'), { body: good, headers: CORS });
    updates.route(path('moved.bin'), {
      status: 302,
      body: '',
      headers: { ...CORS, location: url('good.bin') },
    });
    updates.route(path('absent.bin'), { status: 404, body: 'introuvable', headers: CORS });
    updates.route(path('broken.bin'), { status: 500, body: 'panne', headers: CORS });
    updates.route(path('cut.bin'), { body: good, headers: CORS, cutAfter: 5 });
    updates.route(path('other.bin'), { body: Buffer.from('des octets étrangers!'), headers: CORS });

    const first = await call(page, 'file', url('good.bin'), good.length, sha(good));
    assert.deepEqual(first, { ok: good.length });
    assert.equal(await call(page, 'cached', url('good.bin')), good.toString());
    const asked = updates.hits.length;
    assert.deepEqual(await call(page, 'file', url('good.bin'), good.length, sha(good)), {
      ok: good.length,
    });
    assert.equal(updates.hits.length, asked, 'a verified cached copy needs no download');

    // A cached copy with one byte changed is dropped and fetched anew.
    await call(page, 'spoil', url('good.bin'), 'les octets du modèlE');
    assert.deepEqual(await call(page, 'file', url('good.bin'), good.length, sha(good)), {
      ok: good.length,
    });
    assert.equal(updates.hits.length, asked + 1);
    assert.equal(await call(page, 'cached', url('good.bin')), good.toString());

    const refused = [
      ['absent.bin', 'modèle de traduction indisponible (404)'],
      ['moved.bin', 'modèle de traduction indisponible (réseau)'],
      ['broken.bin', 'modèle de traduction indisponible (500)'],
      ['cut.bin', 'modèle de traduction indisponible (réseau)'],
      ['other.bin', 'modèle de traduction refusé : empreinte inattendue'],
    ] as const;
    for (const [name, message] of refused) {
      assert.deepEqual(
        await call(page, 'file', url(name), good.length, sha(good)),
        { error: message },
        name,
      );
      assert.equal(await call(page, 'cached', url(name)), null, name);
    }
    // The redirect's target was never asked for it.
    assert.equal(updates.hits.filter((h) => h === path('good.bin')).length, 2);
    await page.context().close();
  },
);

test(
  'a message is translated through English, in HTML with its protected parts and as text',
  { timeout: 120_000 },
  async () => {
    const page = await openPage();
    const table = fabricate(['deen', 'enit', 'fren', 'enfr']);
    await call(page, 'setUp', updates.origin, table, 'stub');
    assert.equal(await call(page, 'canTranslate', 'de', 'it'), true);
    assert.equal(await call(page, 'canTranslate', 'en', 'es'), false);
    assert.equal(await call(page, 'canTranslate', 'it', 'de'), false);

    const before = updates.hits.length;
    const html =
      '<style>p { color: red }</style><!-- note --><p>Der Befund ist nicht auffällig und wir sind mit dem Verlauf zufrieden.</p>' +
      '<span data-vd-kept="0"></span><b>Sie</b>&nbsp;<i>auch</i>';
    const result = await call<{ from: string; to: string; safeHtml: string; lines: string[] }>(
      page,
      'message',
      html,
      '',
      'it-IT',
    );
    assert.equal(result.from, 'de');
    assert.equal(result.to, 'it');
    assert.ok(
      result.safeHtml.startsWith(
        '<style>p { color: red }</style><!-- note --><p>[de-en-it] Der Befund',
      ),
      result.safeHtml,
    );
    // The message's own marker is gone, not replaced by a protected part; the non-breaking space stayed put.
    assert.ok(!result.safeHtml.includes('data-vd-kept'), result.safeHtml);
    assert.ok(
      result.safeHtml.endsWith('<b>[de-en-it] Sie</b>&nbsp;<i>[de-en-it] auch</i>'),
      result.safeHtml,
    );
    const fetched = updates.hits
      .slice(before)
      .map((h) => h.split('/').slice(-2).join('/'))
      .sort();
    assert.deepEqual(fetched, [
      'deen/lex.50.50.deen.s2t.bin',
      'deen/model.deen.intgemm.alphas.bin',
      'deen/vocab.deen.spm',
      'enit/lex.50.50.enit.s2t.bin',
      'enit/model.enit.intgemm.alphas.bin',
      'enit/vocab.enit.spm',
    ]);

    const text = await call<{ safeHtml: null; text: string }>(
      page,
      'message',
      null,
      'Le patient est sorti ce matin.\n\n> Le message cité\n\n\n  Nous avons revu le traitement avec vous.  ',
      'en',
    );
    assert.equal(text.safeHtml, null);
    assert.equal(
      text.text,
      '[fr-en] Le patient est sorti ce matin.\n\n[fr-en] > Le message cité\n\n[fr-en] Nous avons revu le traitement avec vous.',
    );
    assert.deepEqual(await call(page, 'message', null, 'Hola señor, ¿está bien?', 'fr'), {
      error: 'TranslationUnavailable',
      lines: [],
    });
    await page.context().close();
  },
);

test(
  'a failed engine rejects the request and the next one gets a new engine',
  { timeout: 120_000 },
  async () => {
    const page = await openPage();
    const table = fabricate(['fren']);
    await call(page, 'setUp', updates.origin, table, 'stub');
    await page.evaluate(() => {
      (
        window as unknown as { translationTest: { stub: { failures: number } } }
      ).translationTest.stub.failures = 1;
    });
    assert.deepEqual(await call(page, 'translate', ['Bonjour'], 'fr', 'en', false), {
      error: 'stand-in failure',
    });
    // Queued requests of one engine share its worker; after the failure a new one is built.
    const [a, b] = await Promise.all([
      call(page, 'translate', ['Un'], 'fr', 'en', false),
      call(page, 'translate', ['Deux'], 'fr', 'en', false),
    ]);
    assert.deepEqual([a, b], [{ ok: ['[fr-en] Un'] }, { ok: ['[fr-en] Deux'] }]);
    const built = await page.evaluate(
      () =>
        (window as unknown as { translationTest: { stub: { built: number } } }).translationTest.stub
          .built,
    );
    assert.equal(built, 2);
    await page.context().close();
  },
);
