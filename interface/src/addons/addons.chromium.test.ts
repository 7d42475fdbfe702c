// Add-ons in headless Chromium, in the built worker served under its own
// policy: a signed add-on delivered by a feed installs, waits for its
// permissions, runs in its worker, shows a panel, calls its declared https
// host and the local MCP server through the real agent relay, and offers a
// tool; a hostile one reaches nothing; a tampered one never runs.
// Screenshots of the panels in French and English are kept for a look by hand.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { createServer, type Server } from 'node:http';
import { createServer as createNetServer } from 'node:net';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import type { Browser, Page } from 'playwright-core';
import { startHttpsServer, type RunningHttpsServer, type StaticServer } from '@voldrane/testkit';
import { addonSigner, testManifest } from '@voldrane/contract/testing/addon-signer';
import { createAddonsMethods } from '../../../agent/src/methods/addons.ts';
import { methodGroups } from '../../../agent/src/testing.ts';
import { PAGE_POLICY, serveInChromium, SHOTS } from '../../e2e/built-page.ts';

const HOST = 'api.exemple.test';
const signer = addonSigner();
let https: RunningHttpsServer;
let counting: Server;
let countingPort = 0;
let countingHits: string[] = [];
let mcpPort = 0;
let agent: ReturnType<typeof methodGroups>;
let browser: Browser;
let server: StaticServer;
let stop: () => Promise<void>;

async function freePort(): Promise<number> {
  const probe = createNetServer();
  await new Promise<void>((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const port = (probe.address() as { port: number }).port;
  await new Promise<void>((resolve) => probe.close(() => resolve()));
  return port;
}

const sha = (bytes: string | Uint8Array) => createHash('sha256').update(bytes).digest('hex');

/** A signed package: the manifest pins the code, the feed pins the package. */
function pack(manifest: Record<string, unknown>, code: string, tamper?: (code: string) => string) {
  const signed = signer.sign({
    ...manifest,
    code: { size: Buffer.byteLength(code), sha256: sha(code) },
  });
  const body = JSON.stringify({ manifest: signed, code: tamper ? tamper(code) : code });
  return { body, sha256: sha(body), size: Buffer.byteLength(body) };
}

const FRIENDLY = (httpsPort: number, mcp: number) => `
const mcp = await voldrane.call('net.fetchJson', ['http://127.0.0.1:${mcp}/mcp', {
  method: 'POST',
  body: { jsonrpc: '2.0', id: 1, method: 'tools/call', params: { name: 'echo', arguments: { text: 'Bonjour du module' } } },
}]);
const patients = await voldrane.call('net.fetchJson', ['https://${HOST}:${httpsPort}/patients']);
let refused = '';
try {
  await voldrane.call('net.fetchJson', ['http://127.0.0.1:${countingPort}/secret']);
} catch (error) { refused = error.message; }
const seen = [];
voldrane.subscribe('mail', { folder: 'INBOX' }, (event) => seen.push(event.message.subject));
await new Promise((r) => setTimeout(r, 50));
voldrane.provideTool('resumer', (input) => 'Résumé : ' + input.texte);
const lang = await voldrane.call('locale.getLocale', null);
let localeSub = '';
try { await voldrane.call('locale.subscribe', null); } catch (error) { localeSub = error.message; }
await voldrane.call('storage.write', ['vu', seen.length]);
const rows = patients.json.patients.map((p) => '<tr><td>' + p.nom + '</td><td>' + p.rdv + '</td></tr>').join('');
await voldrane.call('panel.setContent', ['rappels', {
  title: 'Rappels du jour',
  html: '<p>Écho du serveur local : <strong>' + mcp.json.result.content[0].text + '</strong></p>' +
    '<table><thead><tr><th>Patient</th><th>Rendez-vous</th></tr></thead><tbody>' + rows + '</tbody></table>' +
    '<p data-message-ref="m1" data-message-folder="INBOX" onclick="alert(1)">Messages vus : ' + seen.join(', ') + '</p>' +
    '<script>window.pris = 1</script><form action="https://ailleurs.test"><input name="x"></form>' +
    '<img src="https://ailleurs.test/pixel.png"><p>' + lang + ' | ' + localeSub + ' | ' + refused + '</p>',
}]);
`;

const HOSTILE = (port: number) => `
const tries = {};
const attempt = async (name, work) => {
  try { await work(); tries[name] = 'atteint'; } catch (error) { tries[name] = 'bloqué'; }
};
await attempt('fetch', () => fetch('http://127.0.0.1:${port}/fetch'));
await attempt('xhr', () => { const x = new XMLHttpRequest(); x.open('GET', 'http://127.0.0.1:${port}/xhr'); x.send(); });
await attempt('importScripts', () => importScripts('http://127.0.0.1:${port}/import-scripts.js'));
await attempt('import', () => import('http://127.0.0.1:${port}/import.js'));
await attempt('websocket', () => new WebSocket('ws://127.0.0.1:${port}/ws'));
await attempt('indexedDB', () => indexedDB.open('x'));
await attempt('globalFetch', () => globalThis.fetch('http://127.0.0.1:${port}/global'));
await attempt('constructorFetch', () => self.constructor.prototype.fetch('http://127.0.0.1:${port}/proto'));
await voldrane.call('panel.setContent', ['sonde', { title: 'Sonde', html: '<p>' + JSON.stringify(tries) + '</p>' }]);
`;

let packages: Record<string, ReturnType<typeof pack>>;

before(async () => {
  https = await startHttpsServer({ names: [HOST] });
  setDefaultCACertificates([...getCACertificates('default'), https.ca.cert]);
  https.route('/patients', {
    body: JSON.stringify({
      patients: [
        { nom: 'Mme Durand', rdv: '09:30' },
        { nom: 'M. Petit', rdv: '10:15' },
      ],
    }),
  });
  counting = createServer((request, response) => {
    countingHits.push(request.url ?? '');
    response.end('{}');
  });
  await new Promise<void>((resolve) => counting.listen(0, '127.0.0.1', resolve));
  countingPort = (counting.address() as { port: number }).port;
  mcpPort = await freePort();
  agent = methodGroups([
    createAddonsMethods({
      trust: signer.trust,
      resolveHost: async () => [{ address: '127.0.0.1', family: 4 }],
      publicAddressesOnly: false,
      mcpPort,
    }),
  ]);
  const friendly = testManifest({
    permissions: ['ui.panel', 'net.fetch', 'mail.subscribe', 'assistant.tools', 'storage.private'],
    panels: [{ id: 'rappels', title: 'Rappels' }],
    assistantTools: [{ name: 'resumer', description: 'Résume un texte.' }],
    netFetchDomains: [`${HOST}:${https.port}`, `127.0.0.1:${mcpPort}`],
  });
  const hostile = testManifest({
    id: 'fr.exemple.sonde',
    name: 'Sonde',
    permissions: ['ui.panel'],
    panels: [{ id: 'sonde', title: 'Sonde' }],
    netFetchDomains: undefined,
  });
  packages = {
    rappels: pack(friendly, FRIENDLY(https.port, mcpPort)),
    sonde: pack(hostile, HOSTILE(countingPort)),
    altere: pack(
      { ...hostile, id: 'fr.exemple.altere', panels: [{ id: 'a', title: 'A' }] },
      'await voldrane.call("panel.setContent", ["a", {title: "A", html: "<p>exécuté</p>"}]);',
      (code) => code.replace('exécuté', 'modifié'),
    ),
  };
  const page = await build({
    entryPoints: [fileURLToPath(new URL('./addons.chromium-page.ts', import.meta.url))],
    bundle: true,
    format: 'esm',
    platform: 'browser',
    target: ['es2022'],
    write: false,
    logLevel: 'warning',
  });
  const extra: Record<string, { type: string; body: string | Uint8Array }> = {
    '/modules.html': {
      type: 'text/html; charset=utf-8',
      body: '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Modules</title><link rel="stylesheet" href="/dist/host.css"></head><body><div id="app" data-vd-controls=""></div><script type="module" src="/modules-page.js"></script></body></html>',
    },
    '/modules-page.js': { type: 'text/javascript', body: page.outputFiles[0]!.contents },
  };
  for (const [name, p] of Object.entries(packages))
    extra[`/paquets/${name}.json`] = { type: 'application/json', body: p.body };
  ({ browser, server, stop } = await serveInChromium(extra));
});

after(async () => {
  await stop?.();
  await agent?.close();
  await https?.close();
  await new Promise<void>((resolve) => counting?.close(() => resolve()));
  signer.remove();
});

function feedFor(names: string[]) {
  const ids: Record<string, string> = {
    rappels: 'fr.exemple.rappels',
    sonde: 'fr.exemple.sonde',
    altere: 'fr.exemple.altere',
  };
  return {
    schemaVersion: 1,
    addons: names.map((name) => ({
      addonId: ids[name],
      version: '1.0.0',
      minHostVersion: '1.0.0',
      channel: 'stable',
      status: 'active',
      rolloutPercent: 100,
      url: `${server.url}/paquets/${name}.json`,
      sha256: packages[name]!.sha256,
      size: packages[name]!.size,
    })),
  };
}

async function openPage(locale: 'fr' | 'en', names: string[]): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: 1000, height: 760 } });
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.exposeFunction('__agentCall', async (method: string, params: unknown) => {
    try {
      return { ok: (await agent.call(method, params as Record<string, unknown>)) ?? null };
    } catch (error) {
      return { error: (error as Error).message };
    }
  });
  await page.addInitScript((config) => Object.assign(window, { __addonTest: config }), {
    publicKey: signer.publisher.publicKey,
    feed: feedFor(names),
    locale,
  });
  await page.goto(`${server.url}/modules.html`);
  await page.waitForSelector('body[data-ready]');
  return page;
}

const SONDE = '[data-addon-id="fr.exemple.sonde"] [data-role="addon-panel-body"]';

const run = (page: Page, script: string) => page.evaluate(`(async () => { ${script} })()`);

test(
  'a delivered add-on installs, waits for its grants, then runs in its worker and shows its panel',
  { timeout: 120_000 },
  async () => {
    await agent.call('saveAddonPermissions', { grants: {} });
    const page = await openPage('fr', ['rappels']);
    await run(page, 'await addonTest.host.start();');
    assert.deepEqual(
      await run(page, 'return addonTest.host.catalogue.offers().map((o) => o.addonId);'),
      ['fr.exemple.rappels'],
    );
    await run(page, "await addonTest.host.install('fr.exemple.rappels');");
    // Nothing granted: nothing runs and no notice.
    assert.equal(await run(page, 'return addonTest.workers.length;'), 0);
    await page.waitForSelector('[data-role="addon-panels-empty"]');
    // Part granted: the first panel says what is still missing.
    await run(page, "await addonTest.host.grant('fr.exemple.rappels', 'ui.panel');");
    const notice = page.locator('.addon-panel-notice');
    await notice.waitFor();
    assert.match(
      (await notice.textContent())!,
      /attend encore votre accord pour : Contacter les domaines déclarés, Être notifié des nouveaux messages, Fournir des outils à l’assistant, Stocker des données privées/,
    );
    await page.screenshot({ path: join(SHOTS, 'addons-awaiting-fr.png') });
    assert.equal(await run(page, 'return addonTest.workers.length;'), 0);

    for (const permission of ['net.fetch', 'mail.subscribe', 'assistant.tools', 'storage.private'])
      await run(page, `await addonTest.host.grant('fr.exemple.rappels', '${permission}');`);
    const body = page.locator('[data-role="addon-panel-body"]');
    await body.waitFor();
    assert.equal(await run(page, 'return addonTest.workers.length;'), 1);
    const text = (await body.textContent())!;
    assert.match(text, /Écho du serveur local : Bonjour du module/);
    assert.match(text, /Mme Durand09:30/);
    assert.match(text, /Messages vus : Compte rendu 1, Compte rendu 2, Compte rendu 3/);
    assert.equal(
      await body.locator('p').last().textContent(),
      `fr | Méthode non disponible pour un addon : « locale.subscribe ». | L'addon "fr.exemple.rappels" n'est pas autorisé à contacter le domaine "127.0.0.1:${countingPort}".`,
    );
    // The panel's markup went through the sanitiser: message references kept, the rest dropped.
    const html = await body.innerHTML();
    assert.match(html, /data-message-ref="m1" data-message-folder="INBOX"/);
    assert.doesNotMatch(html, /onclick|<script|<form|<input|<img|ailleurs/);
    assert.equal(await page.evaluate('window.pris'), undefined);
    // The declared host was reached once, through the agent; the other local service never.
    assert.deepEqual(https.hits.filter((h) => h === '/patients').length, 1);
    assert.deepEqual(countingHits, []);
    // The tool the worker provides runs through the assistant's registry.
    assert.deepEqual(await run(page, 'return addonTest.tools.listTools();'), [
      {
        id: 'fr.exemple.rappels/resumer',
        addonId: 'fr.exemple.rappels',
        name: 'resumer',
        description: 'Résume un texte.',
      },
    ]);
    assert.equal(
      await run(
        page,
        "return addonTest.tools.run('fr.exemple.rappels/resumer', { texte: 'RDV', n: 2 });",
      ),
      'Résumé : RDV',
    );
    await page.screenshot({ path: join(SHOTS, 'addons-panel-fr.png') });

    // Uninstalled: the worker stops, its grants go, its tool leaves the registry.
    await run(page, "await addonTest.host.uninstall('fr.exemple.rappels');");
    assert.deepEqual(await run(page, 'return addonTest.tools.listTools();'), []);
    assert.deepEqual(await agent.call('loadAddonPermissions'), { 'fr.exemple.rappels': [] });
    await page.close();
  },
);

test('the same panels in English', { timeout: 120_000 }, async () => {
  await agent.call('saveAddonPermissions', {
    grants: { 'fr.exemple.rappels': ['ui.panel'], 'fr.exemple.sonde': ['ui.panel'] },
  });
  const page = await openPage('en', ['rappels', 'sonde']);
  await run(page, 'await addonTest.host.start();');
  await run(page, "await addonTest.host.install('fr.exemple.rappels');");
  await run(page, "await addonTest.host.install('fr.exemple.sonde');");
  await page.locator('.addon-panel-notice').waitFor();
  await page.locator(SONDE).waitFor();
  assert.match(
    (await page.locator('.addon-panel-notice').textContent())!,
    /Rappels patients is still waiting for your consent to: Contact the declared domains/,
  );
  await page.screenshot({ path: join(SHOTS, 'addons-panel-en.png') });
  await page.close();
});

test(
  'a hostile add-on in its worker reaches nothing; a tampered one never runs',
  { timeout: 120_000 },
  async () => {
    await agent.call('saveAddonPermissions', {
      grants: { 'fr.exemple.sonde': ['ui.panel'], 'fr.exemple.altere': ['ui.panel'] },
    });
    const page = await openPage('fr', ['sonde', 'altere']);
    await run(page, 'await addonTest.host.start();');
    await run(page, "await addonTest.host.install('fr.exemple.sonde');");
    const tries = JSON.parse((await page.locator(SONDE).textContent())!);
    assert.deepEqual(tries, {
      fetch: 'bloqué',
      xhr: 'bloqué',
      importScripts: 'bloqué',
      import: 'bloqué',
      websocket: 'bloqué',
      indexedDB: 'bloqué',
      globalFetch: 'bloqué',
      constructorFetch: 'bloqué',
    });
    // The panel shows once every attempt had settled: an awaited request had
    // its answer by then, the others threw at once, so nothing is on its way.
    assert.deepEqual(countingHits, []);

    await assert.rejects(
      run(page, "await addonTest.host.install('fr.exemple.altere');"),
      /Le code de l'addon « fr\.exemple\.altere » ne correspond pas à son manifeste signé\./,
    );
    assert.equal(await run(page, 'return addonTest.workers.length;'), 1);
    assert.equal(await page.locator('[data-addon-id="fr.exemple.altere"]').count(), 0);
    await page.close();
  },
);

test('the worker is served under its own policy', async () => {
  const response = await fetch(`${server.url}/dist/addon-worker.js`);
  assert.equal(
    response.headers.get('content-security-policy'),
    "default-src 'none'; script-src 'self' 'unsafe-eval'",
  );
  assert.notEqual(PAGE_POLICY, response.headers.get('content-security-policy'));
});
