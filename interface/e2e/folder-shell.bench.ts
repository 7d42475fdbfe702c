// The benchmark of the mail shell's folder side in the built interface, in
// headless Chromium behind a shell bridge: an account of 10 folders and one
// of 5,000 (nested three deep). It times the tree's first drawing after the
// folder list arrives, the redraw after expanding a folder, a key press
// through the dispatcher (which binds a fresh registry holding one
// "folder.goto:" command per folder), and the palette's filtering per typed
// character. Run: node interface/e2e/folder-shell.bench.ts

import { createDemoAgent } from '../src/app-shell/demo.ts';
import { serveInChromium, withFakeShell } from './built-page.ts';

const SIZES = [10, 5000];
const REPEAT = 15;

function folders(count: number): Record<string, unknown>[] {
  const list: Record<string, unknown>[] = [
    { path: 'INBOX', name: 'INBOX', specialUse: 'inbox', delimiter: '/', parentPath: null },
  ];
  // Tops of 10 children of 10 children each, until the count is reached.
  for (let i = 0; list.length < count; i += 1) {
    const top = `Dossier ${i}`;
    list.push({ path: top, name: top, specialUse: null, delimiter: '/', parentPath: null });
    for (let j = 0; j < 10 && list.length < count; j += 1) {
      const mid = `${top}/Sous-dossier ${j}`;
      list.push({
        path: mid,
        name: `Sous-dossier ${j}`,
        specialUse: null,
        delimiter: '/',
        parentPath: top,
      });
      for (let k = 0; k < 10 && list.length < count; k += 1)
        list.push({
          path: `${mid}/Patient ${k}`,
          name: `Patient ${k}`,
          specialUse: null,
          delimiter: '/',
          parentPath: mid,
        });
    }
  }
  return list.map((f) => ({
    ...f,
    id: f.path,
    accountId: 'account_1',
    subscribed: true,
    namespace: 'personal',
  }));
}

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
};

const chromium = await serveInChromium();
const results: Record<string, Record<number, number>> = {};
const record = (name: string, size: number, value: number) => {
  results[name] ??= {};
  results[name]![size] = value;
};
try {
  for (const size of SIZES) {
    const list = folders(size);
    const demo = createDemoAgent();
    let listedAt = 0;
    const page = await chromium.browser.newPage({ viewport: { width: 1280, height: 800 } });
    await withFakeShell(page, async (method, params) => {
      switch (method) {
        case 'listAccountRecords':
          return [
            {
              account: {
                id: 'account_1',
                type: 'imap',
                displayName: 'Banc',
                email: 'banc@example.org',
                endpoints: {
                  imapHost: 'imap.example',
                  imapPort: 993,
                  smtpHost: 'smtp.example',
                  smtpPort: 465,
                },
                tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
                auth: { kind: 'password', passwordSecretRef: 's' },
              },
              identity: {},
              includeInUnifiedInbox: true,
              order: 0,
            },
          ];
        case 'zortakInstallationIssuer':
          return { etat: 'refuse', motif: 'banc', emetteur: null, fichier: null };
        case 'subscribe':
          return { subscriptionId: 'sub-1' };
        case 'listFolders':
          listedAt = Date.now();
          return list;
        case 'folderUnreadCounts':
          return {};
        default:
          return demo(method, { ...params, ...(params?.accountId ? { accountId: 'demo' } : {}) });
      }
    });
    await page.goto(chromium.server.url + '/');
    await page.waitForSelector('[data-role="folder-row"]');
    const drawnAt = await page.evaluate(() => Date.now());
    record('tree after listFolders (ms, one run)', size, drawnAt - listedAt);

    // The in-page time of one event: from the first capture listener to the last bubbling one.
    await page.evaluate(() => {
      const w = window as unknown as { __times: number[]; __start: number };
      w.__times = [];
      for (const type of ['keydown', 'input', 'click'] as const) {
        window.addEventListener(type, () => (w.__start = performance.now()), true);
        window.addEventListener(type, () => {
          // The redraws that follow run on the next frame.
          requestAnimationFrame(() => w.__times.push(performance.now() - w.__start));
        });
      }
    });
    const times = async (): Promise<number[]> =>
      page.evaluate(() => (window as unknown as { __times: number[] }).__times.splice(0));

    const toggle = '[data-action="folder.toggle"][data-folder="Dossier 0"]';
    for (let i = 0; i < REPEAT; i += 1) await page.click(toggle);
    record(
      'expand or collapse a folder, to the next frame (ms, median)',
      size,
      median(await times()),
    );

    await page.locator('li[data-component="message-row"]').first().click();
    await times();
    for (let i = 0; i < REPEAT; i += 1) await page.keyboard.press('q');
    record('key press through the dispatcher (ms, median)', size, median(await times()));

    await page.keyboard.press('Control+k');
    const input = page.locator('[data-component="command-palette"] input');
    await input.waitFor();
    await times();
    await input.pressSequentially('patient 9');
    record('palette filtering per character (ms, median)', size, median(await times()));
    await page.close();
  }
} finally {
  await chromium.stop();
}

const pad = (text: string, width: number) => text.padEnd(width);
console.log(pad('measure', 62) + SIZES.map((s) => pad(`${s} folders`, 16)).join(''));
for (const [name, bySize] of Object.entries(results))
  console.log(pad(name, 62) + SIZES.map((s) => pad((bySize[s] ?? NaN).toFixed(1), 16)).join(''));
