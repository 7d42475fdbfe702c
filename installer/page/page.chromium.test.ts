// The built installer page alone in headless Chromium, with a stand-in for
// the program's window.ipc: what it sends, and how it answers the program's calls.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, serveFiles, tempDir, type StaticServer } from '@voldrane/testkit';
import { buildPage } from './build.ts';

let browser: Browser;
let server: StaticServer;
const out = tempDir('voldrane-installer-page-');

before(async () => {
  await buildPage(out.path, '1.2.3');
  server = await serveFiles({
    '/': { type: 'text/html; charset=utf-8', body: readFileSync(join(out.path, 'index.html')) },
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  out.remove();
});

async function open(language: string): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: 640, height: 470 } });
  await page.addInitScript((langue) => {
    const w = window as unknown as { LANGUE: string; envois: string[]; ipc: unknown };
    w.LANGUE = langue;
    w.envois = [];
    w.ipc = { postMessage: (body: string) => w.envois.push(JSON.parse(body).c) };
  }, language);
  await page.goto(server.url + '/');
  return page;
}

const sent = (page: Page) =>
  page.evaluate(() => (window as unknown as { envois: string[] }).envois);

test('the page says it is ready, then sends the commands its buttons and keys stand for', async () => {
  const page = await open('fr');
  assert.deepEqual(await sent(page), ['pret']);
  assert.equal(await page.textContent('.marque p'), 'Messagerie · version 1.2.3');
  await page.click('#modifier');
  await page.keyboard.press('Enter');
  assert.deepEqual(await sent(page), ['pret', 'choisir', 'lancer']);
  assert.deepEqual(
    await page.evaluate(() =>
      ['modifier', 'annuler', 'action'].map(
        (id) => (document.getElementById(id) as HTMLButtonElement).disabled,
      ),
    ),
    [true, true, true],
  );
  // Running: a second start cannot be asked for, and Escape does nothing.
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  assert.deepEqual(await sent(page), ['pret', 'choisir', 'lancer']);
  await page.evaluate(() => (window as unknown as { termine: () => void }).termine());
  await page.keyboard.press('Enter');
  assert.deepEqual((await sent(page)).at(-1), 'ouvrir');
  await page.close();
});

test('progress and failure texts are translated with their values', async () => {
  const page = await open('de');
  await page.evaluate(() => {
    const w = window as unknown as { progres: (k: string, p: number, ...v: string[]) => void };
    w.progres('VOLDRANE sera installé dans son propre dossier : {0}', 0, '/home/a/VOLDRANE');
  });
  assert.equal(
    await page.textContent('#msg'),
    'VOLDRANE wird in einem eigenen Ordner installiert: /home/a/VOLDRANE',
  );
  await page.evaluate(() => {
    const w = window as unknown as { echec: (k: string, ...v: string[]) => void };
    w.echec('Copie incomplète ({0} fichiers) : la version en place est gardée.', '2');
  });
  assert.equal(
    await page.textContent('#msg'),
    'Installation fehlgeschlagen:\nUnvollständige Kopie (2 Dateien): Die installierte Version bleibt erhalten.',
  );
  assert.equal(await page.getAttribute('#msg', 'role'), 'alert');
  assert.equal(await page.textContent('#action'), 'Erneut versuchen');
  // A page error reaches the program's log.
  await page.evaluate(() =>
    setTimeout(() => {
      throw new Error('essai');
    }),
  );
  await page.waitForFunction(() =>
    (window as unknown as { envois: string[] }).envois.includes('erreur'),
  );
  await page.close();
});
