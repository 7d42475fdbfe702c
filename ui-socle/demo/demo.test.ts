// The demonstration page in headless Chromium: the library's sheets and
// components as a browser really lays them out, in both themes.

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { build } from 'esbuild';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, serveFiles, type StaticServer } from '@voldrane/testkit';

const here = import.meta.dirname;

// A page shaped like the installer's: the reduced script as a global, then the page script.
const INSTALLER_PAGE = `<!doctype html><html lang="fr"><head><meta charset="utf-8"></head>
<body><div id="app" data-vd-controls><header id="barre"></header><button id="action" data-tooltip="Installer">Installer</button></div>
<script src="/socle.js"></script>
<script>
  window.envois = [];
  const tr = (key) => ({ 'socle.window.close': 'Fermer' })[key] ?? key;
  window.plateforme = socle.detectPlatform(navigator);
  socle.mountTitleBar(document.getElementById('barre'), {
    translate: tr,
    windowControls: { platform: window.plateforme, onAction: (c) => window.envois.push(c) },
  });
  socle.installTooltips(document);
</script></body></html>`;
let browser: Browser;
let server: StaticServer;

before(async () => {
  const bundle = await build({
    entryPoints: [join(here, 'demo.ts')],
    bundle: true,
    format: 'esm',
    target: 'chrome120',
    write: false,
  });
  // The installer page's reduced script: a global `socle`.
  const reduced = await build({
    entryPoints: [join(here, '..', 'socle.ts')],
    bundle: true,
    format: 'iife',
    globalName: 'socle',
    target: 'chrome120',
    write: false,
  });
  server = await serveFiles({
    '/installeur': { type: 'text/html; charset=utf-8', body: INSTALLER_PAGE },
    '/socle.js': {
      type: 'text/javascript; charset=utf-8',
      body: reduced.outputFiles[0]?.contents ?? '',
    },
    '/': { type: 'text/html; charset=utf-8', body: readFileSync(join(here, 'index.html')) },
    '/demo.js': {
      type: 'text/javascript; charset=utf-8',
      body: bundle.outputFiles[0]?.contents ?? '',
    },
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function open(
  query = '',
  options: { colorScheme?: 'light' | 'dark'; reducedMotion?: 'reduce' | 'no-preference' } = {},
): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 }, ...options });
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.url}/${query}`);
  await page.waitForSelector('html[data-demo-ready]');
  assert.deepEqual(errors, []);
  return page;
}

/** The colour of a screenshot pixel, decoded by the browser itself. */
async function pixel(page: Page, png: Buffer, x: number, y: number): Promise<string> {
  return page.evaluate(
    async ({ data, x, y }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d') as CanvasRenderingContext2D;
      context.drawImage(image, 0, 0);
      const [r, g, b] = context.getImageData(x, y, 1, 1).data;
      return `#${[r, g, b].map((c) => (c ?? 0).toString(16).padStart(2, '0')).join('')}`;
    },
    { data: png.toString('base64'), x, y },
  );
}

test('the demo renders in both themes with the title bar on the window background', async () => {
  const shots = process.env.VOLDRANE_SCREENSHOTS;
  for (const [theme, background, text] of [
    ['light', '#f4f2ee', '#1b1d22'],
    ['dark', '#0d1016', '#f4f5f7'],
  ] as const) {
    const page = await open(`?theme=${theme}`);
    const png = await page.screenshot();
    if (shots) {
      mkdirSync(shots, { recursive: true });
      writeFileSync(join(shots, `demo-${theme}.png`), png);
    }
    // An empty stretch of the title bar shows the window background.
    assert.equal(await pixel(page, png, 300, 8), background, theme);
    const colours = await page.evaluate(() => {
      const style = getComputedStyle(document.documentElement);
      return [
        style.getPropertyValue('--vd-bg').trim(),
        getComputedStyle(document.body.querySelector('#app') as Element).color,
      ];
    });
    assert.equal(colours[0], background);
    const [r, g, b] = (colours[1]?.match(/\d+/g) ?? []).map(Number);
    assert.equal(`#${[r, g, b].map((c) => (c ?? 0).toString(16).padStart(2, '0')).join('')}`, text);
    await page.close();
  }
});

test('the title bar spans the top with its controls at the right, and they call back', async () => {
  const page = await open();
  const bar = await page.locator('[data-vd-titlebar]').boundingBox();
  assert.ok(bar);
  assert.deepEqual([bar.x, bar.y, bar.width], [0, 0, 1280]);
  assert.ok(bar.height >= 36 && bar.height <= 48, `height ${bar.height}`);
  const close = await page.locator('[data-vd-window-control="close"]').boundingBox();
  assert.ok(close && Math.round(close.x + close.width) === 1280 && close.y === 0);
  const search = await page.locator('[data-variant="search"]').boundingBox();
  assert.ok(search && Math.abs(search.x + search.width / 2 - 640) < 40, 'search in the centre');
  await page.click('[data-vd-window-control="maximize"]');
  await page.click('[data-vd-window-control="close"]');
  assert.deepEqual(
    await page.evaluate(() => (window as unknown as { __demo: { calls: string[] } }).__demo.calls),
    ['maximize', 'close'],
  );
  await page.close();
});

test('resize handles sit on every edge and corner and never go below 800 × 600', async () => {
  const page = await open();
  const boxes = await page.evaluate(() =>
    [...document.querySelectorAll('[data-vd-resize]')].map((h) => {
      const r = h.getBoundingClientRect();
      return [
        h.getAttribute('data-vd-resize'),
        r.left,
        r.top,
        r.right,
        r.bottom,
        getComputedStyle(h).cursor,
      ];
    }),
  );
  const at = Object.fromEntries(boxes.map((b) => [b[0], b.slice(1)]));
  assert.deepEqual(at.n?.slice(1, 2), [0]);
  assert.deepEqual(at.s?.slice(3, 4), [800]);
  assert.deepEqual(at.e?.slice(2, 3), [1280]);
  assert.deepEqual(at.w?.slice(0, 1), [0]);
  assert.deepEqual(at.se?.slice(2, 4), [1280, 800]);
  assert.deepEqual(at.nw?.slice(0, 2), [0, 0]);
  assert.equal(at.e?.[4], 'ew-resize');
  assert.equal(at.ne?.[4], 'nesw-resize');

  await page.mouse.move(1278, 400);
  await page.mouse.down();
  await page.mouse.move(1200, 400, { steps: 4 });
  await page.mouse.move(700, 400, { steps: 4 });
  await page.mouse.up();
  const rect = await page.evaluate(
    () => (window as unknown as { __demo: { rect: object } }).__demo.rect,
  );
  assert.deepEqual(rect, { x: 100, y: 80, width: 800, height: 800 });
  await page.close();
});

test('the diagnostics dialog holds the focus until Escape, then gives it back', async () => {
  const page = await open();
  await page.focus('#report');
  await page.keyboard.press('Enter');
  await page.waitForSelector('[role="dialog"][aria-modal="true"]');
  for (let i = 0; i < 12; i++) {
    await page.keyboard.press(i % 3 === 2 ? 'Shift+Tab' : 'Tab');
    assert.equal(
      await page.evaluate(() => !!document.activeElement?.closest('[role="dialog"]')),
      true,
      `press ${i}`,
    );
  }
  assert.equal(await page.locator('.demo-body').getAttribute('inert'), '');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('[role="dialog"]').count(), 0);
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'report');
  assert.equal(await page.locator('.demo-body').getAttribute('inert'), null);
  await page.close();
});

test('reduced motion stops the decorative animations', async () => {
  const animation = (page: Page) =>
    page.evaluate(
      () =>
        getComputedStyle(document.querySelector('[data-role="thinking-dots"] span') as Element)
          .animationName,
    );
  const moving = await open('', { reducedMotion: 'no-preference' });
  assert.equal(await animation(moving), 'vd-points');
  await moving.close();
  const still = await open('', { reducedMotion: 'reduce' });
  assert.equal(await animation(still), 'none');
  assert.equal(
    await still.evaluate(
      () => getComputedStyle(document.querySelector('.vd-roue') as Element).animationDuration,
    ),
    '2.4s',
  );
  await still.close();
});

test('tokens follow the theme attribute, the system scheme, text zoom and density', async () => {
  const page = await open('', { colorScheme: 'dark' });
  const read = () =>
    page.evaluate(() => {
      const root = getComputedStyle(document.documentElement);
      const probe = document.createElement('div');
      probe.style.width = 'var(--vd-space-16)';
      document.body.appendChild(probe);
      const space = Number.parseFloat(getComputedStyle(probe).width);
      probe.remove();
      return {
        bg: root.getPropertyValue('--vd-bg').trim(),
        fontSize: root.fontSize,
        list: (document.querySelector('[data-list-pane]') as Element).getBoundingClientRect().width,
        space,
      };
    });
  assert.equal((await read()).bg, '#0d1016', 'system dark');
  await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'light'));
  assert.equal((await read()).bg, '#f4f2ee', 'forced light under a dark system');
  await page.evaluate(() => document.documentElement.setAttribute('data-density', 'compact'));
  // 0.72rem of 16 px, to the layout's 1/64 px.
  assert.ok(Math.abs((await read()).space - 11.52) < 0.02, 'compact space-16 is 0.72rem');
  await page.evaluate(() => document.documentElement.setAttribute('data-text-zoom', '125'));
  const zoomed = await read();
  assert.equal(zoomed.fontSize, '20px');
  assert.equal(zoomed.list, 400);
  await page.close();
});

test('a long action shows the busy bubble, and a notice becomes a bubble with a report', async () => {
  const page = await open();
  const alert = page.locator('[data-role="notice"][data-vd-bubble]');
  assert.equal(
    await alert.locator('[data-role="notice-bubble-report"]').textContent(),
    'Signaler le problème',
  );
  const box = await alert.boundingBox();
  assert.ok(
    box && box.y + box.height <= 800 && box.x + box.width <= 1280,
    'bubble inside the window',
  );
  await page.click('#send');
  await page.waitForSelector('[data-vd-busy-bubble]', { timeout: 2_000 });
  assert.equal(await page.locator('[data-vd-busy-bubble]').textContent(), 'En cours : Envoyer…');
  // The busy bubble is the newest: lowest; the notice moves up above it.
  const busy = await page.locator('[data-vd-busy-bubble]').boundingBox();
  const moved = await alert.boundingBox();
  assert.ok(busy && moved && moved.y + moved.height <= busy.y, 'stacked');
  await page.waitForSelector('[data-vd-busy-bubble]', { state: 'detached', timeout: 3_000 });
  await page.close();
});

test('the folders splitter resizes by keyboard and by drag, and the size is remembered', async () => {
  const page = await open();
  const width = () =>
    page.evaluate(
      () =>
        (document.querySelector('[data-role="panel-sidebar"]') as Element).getBoundingClientRect()
          .width,
    );
  assert.equal(await width(), 224);
  await page.focus('[data-pane="folders"]');
  await page.keyboard.press('Shift+ArrowRight');
  assert.equal(await width(), 288);
  const splitter = await page.locator('[data-pane="folders"]').boundingBox();
  assert.ok(splitter);
  await page.mouse.move(splitter.x + 8, 300);
  await page.mouse.down();
  await page.mouse.move(splitter.x + 8 + 600, 300, { steps: 5 });
  await page.mouse.up();
  assert.equal(await width(), 420);
  await page.reload();
  await page.waitForSelector('html[data-demo-ready]');
  assert.equal(await width(), 420);
  await page.close();
});

test('the installer page uses the reduced global script: platform, title bar and tooltips', async () => {
  const page = await browser.newPage();
  await page.goto(`${server.url}/installeur`);
  assert.equal(
    await page.evaluate(() => (window as unknown as { plateforme: string }).plateforme),
    'linux',
  );
  assert.equal(await page.getAttribute('[data-vd-window-control="close"]', 'aria-label'), 'Fermer');
  await page.click('[data-vd-window-control="minimize"]');
  assert.deepEqual(await page.evaluate(() => (window as unknown as { envois: string[] }).envois), [
    'minimize',
  ]);
  await page.hover('#action');
  await page.waitForSelector('[role="tooltip"]', { timeout: 2_000 });
  assert.equal(await page.textContent('[role="tooltip"]'), 'Installer');
  await page.close();
});

test('the right side panel toggles, closes, resizes to the left and remembers its state', async () => {
  // Without the panel's width transition, sizes can be read at once.
  const page = await open('', { reducedMotion: 'reduce' });
  const side = () =>
    page.evaluate(
      () =>
        (document.querySelector('[data-vd-side="right"]') as Element).getBoundingClientRect().width,
    );
  assert.equal(await side(), 320);
  assert.equal(await page.getAttribute('#assistant', 'aria-expanded'), 'true');
  await page.click('[data-vd-side-close="right"]');
  assert.equal(await side(), 0);
  assert.equal(await page.getAttribute('#assistant', 'aria-expanded'), 'false');
  await page.click('#assistant');
  assert.equal(await side(), 320);
  const splitter = await page.locator('[data-pane="side-right"]').boundingBox();
  assert.ok(splitter);
  await page.mouse.move(splitter.x + splitter.width / 2, 400);
  await page.mouse.down();
  await page.mouse.move(splitter.x + splitter.width / 2 - 100, 400, { steps: 4 });
  await page.mouse.up();
  assert.equal(await side(), 420);
  assert.equal(await page.evaluate(() => localStorage.getItem('vd.side.demo.right.w')), '420');
  await page.click('#assistant');
  await page.reload();
  await page.waitForSelector('html[data-demo-ready]');
  assert.equal(await side(), 0, 'stored closed after reload');
  await page.close();
});
