// The digest reader's translation offer in headless Chromium, served by the
// front's own translation routes over a loopback update server: the button
// per section, German through English, the AI engine for what the local
// models do not cover, and a failure that leaves the button to try again.

import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { pinnedModels, TRANSLATION_MODEL_PATH } from '@voldrane/contract/translation-models';
import { translationSlot } from '@pravelon/app-agent/translation-models';
import { chromiumForSuite } from './chromium-suite.ts';

const engineDir = dirname(
  createRequire(import.meta.url).resolve('@browsermt/bergamot-translator/package.json'),
);
const sha = (b: Buffer) => createHash('sha256').update(b).digest('hex');

const upstreamHits: string[] = [];
const files = new Map<string, Buffer>();
const table: Record<string, Record<string, { name: string; size: number; sha256: string }>> = {};
for (const pair of ['deen', 'enfr', 'elen']) {
  table[pair] = {};
  for (const [kind, name] of [
    ['lex', `lex.50.50.${pair}.s2t.bin`],
    ['model', `model.${pair}.intgemm.alphas.bin`],
    ['vocab', `vocab.${pair}.spm`],
  ]) {
    const bytes = randomBytes(100);
    table[pair][kind!] = { name: name!, size: bytes.length, sha256: sha(bytes) };
    files.set(`${TRANSLATION_MODEL_PATH}/${pair}/${name}`, bytes);
  }
}

let upstream: Server;
let front: Server;
const chromium = chromiumForSuite();
let frontUrl: string;
let cache: string;

const listen = async (server: Server) => {
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const address = server.address();
  return `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
};

before(async () => {
  upstream = createServer((req, res) => {
    upstreamHits.push(req.url ?? '');
    const body = files.get(req.url ?? '');
    if (body) res.writeHead(200).end(body);
    else res.writeHead(404).end();
  });
  const origin = await listen(upstream);
  cache = mkdtempSync(join(tmpdir(), 'pravelon-traduction-page-'));
  const slot = translationSlot({ cacheFolder: cache, origin, models: pinnedModels(table) });
  const bundle = await build({
    entryPoints: [fileURLToPath(new URL('./src/translate.chromium-page.ts', import.meta.url))],
    bundle: true,
    format: 'esm',
    platform: 'browser',
    target: ['es2022'],
    write: false,
    logLevel: 'warning',
  });
  const page =
    '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Condensé</title></head><body><div id="reader"></div><script type="module" src="/page.js"></script></body></html>';
  front = createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    if (url.pathname.startsWith('/traduction/')) return void slot(req, res, url);
    if (url.pathname === '/')
      return void res.writeHead(200, { 'content-type': 'text/html' }).end(page);
    if (url.pathname === '/page.js')
      return void res
        .writeHead(200, { 'content-type': 'text/javascript' })
        .end(bundle.outputFiles[0]!.contents);
    if (url.pathname === '/vendor/bergamot/translator.js')
      return void res
        .writeHead(200, { 'content-type': 'text/javascript' })
        .end(readFileSync(join(engineDir, 'translator.js')));
    res.writeHead(404).end();
  });
  frontUrl = await listen(front);
});

after(async () => {
  front?.closeAllConnections();
  upstream?.closeAllConnections();
  await new Promise((r) => front?.close(r));
  await new Promise((r) => upstream?.close(r));
  rmSync(cache, { recursive: true, force: true });
});

test(
  'the digest reader translates beside each point, on the workstation or by the AI engine',
  { timeout: 120_000 },
  async () => {
    const page = await (await chromium.browser.newContext({ locale: 'fr-FR' })).newPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(frontUrl);
    await page.waitForSelector('body[data-ready]', { state: 'attached' });
    await page.evaluate(() => (window as unknown as { openDigest(): void }).openDigest());
    const synthesis = page.locator('section.synthesis');
    const verify = page.locator('section.to-verify');
    await synthesis.locator('button.translate').waitFor();
    await verify.locator('button.translate').waitFor();
    assert.equal(await synthesis.locator('button.translate').textContent(), 'Traduire en français');

    // A failing engine leaves the button and says so; the next click works.
    await page.evaluate(() => ((window as unknown as { failNext: boolean }).failNext = true));
    await synthesis.locator('button.translate').click();
    await synthesis.locator('[role="alert"]').waitFor();
    assert.match((await synthesis.locator('[role="alert"]').textContent())!, /Réessayez/);
    await synthesis.locator('button.translate:not([disabled])').click();
    await synthesis.locator('p.translation').nth(1).waitFor();
    assert.deepEqual(await synthesis.locator('p.translation').allTextContents(), [
      'Traduction automatique, faite sur ce poste — le texte d’origine fait foi : [de-en-fr] Der Befund ist nicht auffällig und wir sind mit dem Verlauf zufrieden.',
      'Traduction automatique, faite sur ce poste — le texte d’origine fait foi : [el-en-fr] Ο ασθενής είναι καλά',
    ]);
    assert.equal(await synthesis.locator('button.translate').count(), 0);
    const asked = upstreamHits.map((h) => h.split('/').slice(-2)[0]).sort();
    assert.deepEqual([...new Set(asked)], ['deen', 'elen', 'enfr']);

    // The Irish point goes to the AI engine; the French one is already in French.
    await verify.locator('button.translate').click();
    await verify.locator('p.translation').waitFor();
    assert.deepEqual(await verify.locator('p.translation').allTextContents(), [
      'Traduction automatique par Hestramo : (ia) Tá an t-othar go maith inniu',
    ]);
    assert.deepEqual(
      await page.evaluate(() => (window as unknown as { assisted: string[] }).assisted),
      ['Tá an t-othar go maith inniu'],
    );
    assert.deepEqual(errors, []);
  },
);
