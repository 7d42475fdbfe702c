// PRAVELON's page on a store of many messages (BENCH_MESSAGES, default
// 100000), run by hand inside a desktop session:
//   tools/testkit/session-run node pravelon-agent/web/page.bench.ts
// The store is filled through its own records (one transaction), then the
// real built PRAVELON process serves it on the frame address. The page is
// timed in headless Chromium (top level) and in the workstation's real window
// (WebKitGTK under WebDriver, in a frame sandboxed as the workstation's own):
// time to the first review row after the page's navigation start, a view
// switch (tab click to the new view's first row, review and messages) and a digest reader's
// opening (row click to the reader's new content). Printed side by side.

import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Frame } from 'playwright-core';
import {
  builtProgram,
  launchChromium,
  missingProgram,
  startShellWindow,
  tempDir,
  waitFor,
  type BrowserSession,
} from '@voldrane/testkit';
import { Accounts, Folders, Messages, Store } from '@voldrane/pravelon-store';
import { runPravelon } from '@pravelon/app-agent/test-process';

const root = fileURLToPath(new URL('../..', import.meta.url));
const count = Number(process.env.BENCH_MESSAGES ?? 100_000);
const ROUNDS = 3;
const PORT = 7845;
const SANDBOX = 'allow-scripts allow-same-origin allow-forms allow-downloads allow-popups';
const day = 86_400_000;

// The store, as the process opens it with --sans-chiffrement.
const data = tempDir('pravelon-page-bench-');
const filled = performance.now();
const store = Store.open({
  path: join(data.path, 'pravelon.db'),
  encryption: {
    kind: 'plaintext',
    acknowledged: true,
    reason: 'développement — chiffrement désactivé explicitement via --sans-chiffrement',
  },
});
const accountId = new Accounts(store).upsertAccount({
  address: 'dr.martin@cabinet.test',
  label: 'Cabinet',
  protocol: 'imap',
  channel: 'mail',
}).id;
const folders = new Folders(store);
const inbox = folders.upsertFolder({ accountId, path: 'INBOX', name: 'INBOX', role: 'inbox' });
folders.upsertFolder({ accountId, path: 'Trash', name: 'Trash', role: 'trash' });
const messages = new Messages(store);
const now = Date.now();
store.transaction(() => {
  for (let i = 0; i < count; i++)
    messages.upsertMessage(
      {
        id: `bench-${i}`,
        channel: 'mail',
        from: { address: `labo${i % 400}@bio.test`, kind: 'email', name: `Laboratoire ${i % 400}` },
        to: [{ address: 'dr.martin@cabinet.test', kind: 'email' }],
        date: new Date(now - 20 * day + Math.floor((i * 20 * day) / count)).toISOString(),
        subject: `Résultats ${i}`,
        bodyText: `Glycémie à jeun : 1,${i % 90} g/l.\nConclusion : ${i % 7 === 0 ? 'à recontrôler' : 'normale'}.`,
        attachments: [],
      },
      { folderId: inbox.id },
    );
});
store.close();
console.log(`${count} messages écrits en ${Math.round(performance.now() - filled)} ms`);

const run = await runPravelon({
  port: PORT,
  dataDir: data.path,
  env: { PRAVELON_FRAME_ANCESTOR: 'voldrane-app://localhost' },
});
// The review is built once for the account before any page asks for it (its
// first page, as the page asks). A build longer than the front's relay wait
// answers 504; it is asked again until it answers.
for (let attempt = 1; attempt <= 5; attempt++) {
  const built = performance.now();
  const warm = await fetch(`${run.origin}/api/review?account=${accountId}&limit=20`, {
    headers: await run.pageHeaders(),
  });
  await warm.arrayBuffer();
  console.log(`revue demandée en ${Math.round(performance.now() - built)} ms (${warm.status})`);
  if (warm.ok) break;
}

// The page's side of each measure: a script body run in the PRAVELON document,
// resolving with milliseconds. Old rows and readers are marked so that only new
// content counts.
const FIRST_REVIEW = `
  const until = performance.now() + 120000;
  while (!document.querySelector('#rows .row')) {
    if (performance.now() > until) throw new Error('pas de revue');
    await new Promise((r) => requestAnimationFrame(r));
  }
  return performance.now();`;
const SWITCH = `
  for (const row of document.querySelectorAll('#rows .row')) row.dataset.old = '1';
  const started = performance.now();
  document.getElementById('tab-' + args[0]).click();
  const until = started + 180000;
  while (!document.querySelector('#rows .row:not([data-old])')) {
    if (performance.now() > until) throw new Error('vue ' + args[0] + ' vide');
    await new Promise((r) => requestAnimationFrame(r));
  }
  return performance.now() - started;`;
const OPEN_DIGEST = `
  const reader = document.getElementById('reader');
  for (const node of reader.children) node.dataset.old = '1';
  const rows = document.querySelectorAll('#rows .row');
  const started = performance.now();
  rows[args[0] % rows.length].click();
  const until = started + 180000;
  while (!reader.querySelector(':scope > :not([data-old]):not(.empty)')) {
    if (performance.now() > until) throw new Error('lecteur non ouvert');
    await new Promise((r) => requestAnimationFrame(r));
  }
  return performance.now() - started;`;

type Runner = <T>(body: string, ...args: unknown[]) => Promise<T>;
interface Figures {
  firstReview: number;
  switches: number[];
  opens: number[];
}

async function measure(runIn: Runner): Promise<Figures> {
  // Each figure is printed as it comes: a view that never answers still leaves the others.
  const timed = async (label: string, body: string, ...args: unknown[]) => {
    const ms = await runIn<number>(body, ...args);
    console.log(`  ${label} : ${ms.toFixed(0)} ms`);
    return ms;
  };
  const firstReview = await timed('première revue', FIRST_REVIEW);
  const opens: number[] = [];
  for (let i = 0; i < ROUNDS; i++) opens.push(await timed('lecteur', OPEN_DIGEST, i));
  const switches: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    switches.push(await timed('vers messages', SWITCH, 'messages'));
    switches.push(await timed('vers revue', SWITCH, 'review'));
  }
  const figures = { firstReview, switches, opens };
  console.log(JSON.stringify(figures));
  return figures;
}

async function inChromium(): Promise<Figures> {
  console.log('Chromium');
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    await page.goto(await run.entryLink());
    const frame: Frame = page.mainFrame();
    return await measure((body, ...args) =>
      frame.evaluate(
        ({ body, args }) => new Function('args', `return (async () => {${body}})();`)(args),
        { body, args },
      ),
    );
  } finally {
    await browser.close();
  }
}

async function inWindow(): Promise<Figures> {
  console.log('fenêtre réelle');
  const shell = await startShellWindow({
    homePrefix: 'pravelon-page-bench-',
    agent: join(root, 'interface/e2e/scripted-agent.mjs'),
  });
  const session: BrowserSession = shell.session;
  try {
    await waitFor(session, `document.querySelector('[data-component="message-row"]')`);
    // The frame as the workstation makes it, over the whole window.
    await session.run(
      `const frame = document.createElement('iframe');
      frame.id = 'bench-frame';
      frame.setAttribute('sandbox', args[1]);
      frame.setAttribute('referrerpolicy', 'no-referrer');
      frame.style.cssText = 'position:fixed;inset:0;width:100vw;height:100vh;z-index:99999;background:#fff';
      frame.src = args[0];
      document.body.append(frame);`,
      run.origin,
      SANDBOX,
    );
    await session.frame('#bench-frame');
    return await measure((body, ...args) => session.run(body, ...args));
  } finally {
    await shell.stop();
  }
}

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
};
const cell = (value: number | undefined) =>
  value === undefined ? '—'.padStart(12) : `${value.toFixed(0)} ms`.padStart(12);

try {
  const chromium = await inChromium();
  const binary = builtProgram('shell/voldrane-desktop');
  const absent = missingProgram(binary);
  const window = absent ? null : await inWindow();
  if (absent) console.log(`fenêtre réelle non mesurée : ${absent}`);
  console.log(`\n${'mesure'.padEnd(40)}${'Chromium'.padStart(12)}${'fenêtre'.padStart(12)}`);
  const line = (label: string, pick: (f: Figures) => number) =>
    console.log(
      `${label.padEnd(40)}${cell(pick(chromium))}${cell(window ? pick(window) : undefined)}`,
    );
  line('première revue (depuis la navigation)', (f) => f.firstReview);
  line('changement de vue (médiane)', (f) => median(f.switches));
  line('changement de vue (max)', (f) => Math.max(...f.switches));
  line('ouverture du lecteur (médiane)', (f) => median(f.opens));
  line('ouverture du lecteur (max)', (f) => Math.max(...f.opens));
} finally {
  await run.stop();
  data.remove();
}
