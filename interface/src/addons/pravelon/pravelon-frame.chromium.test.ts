// The PRAVELON frame in headless Chromium, across real origins: the host page
// on one loopback port, the framed page on another, and a stray page on a
// third. The framed page here records what it hears and speaks for the frame.

import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { build } from 'esbuild';
import type { Browser, Frame, Page } from 'playwright-core';
import { launchChromium, serveFiles, type StaticServer } from '@voldrane/testkit';

const FRAMED = `<!doctype html><meta charset="utf-8"><p>cadre</p><script>
window.heard = [];
addEventListener('message', (e) => heard.push({ origin: e.origin, data: e.data }));
window.say = (data) => parent.postMessage(data, '*');
</script>`;

let host: StaticServer;
let pravelon: StaticServer;
let stray: StaticServer;
let browser: Browser;

before(async () => {
  const bundle = await build({
    entryPoints: [fileURLToPath(new URL('./pravelon-frame.chromium-page.ts', import.meta.url))],
    bundle: true,
    format: 'esm',
    write: false,
    logLevel: 'warning',
  });
  pravelon = await serveFiles({ '/': { type: 'text/html; charset=utf-8', body: FRAMED } });
  stray = await serveFiles({ '/': { type: 'text/html; charset=utf-8', body: FRAMED } });
  host = await serveFiles({
    '/host.html': {
      type: 'text/html; charset=utf-8',
      body: `<!doctype html><meta charset="utf-8"><div id="panel"></div>
<iframe id="stray" src="${stray.url}/"></iframe><iframe id="twin" src="${pravelon.url}/"></iframe>
<script type="module" src="/host.js"></script>`,
    },
    '/host.js': { type: 'text/javascript', body: bundle.outputFiles[0]!.text },
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await Promise.all([host?.stop(), pravelon?.stop(), stray?.stop()]);
});

async function openHost(responds: string): Promise<{ page: Page; frame: Frame }> {
  const page = await browser.newPage();
  await page.goto(
    `${host.url}/host.html?pravelon=${encodeURIComponent(pravelon.url)}&responds=${responds}`,
  );
  const element = await page.waitForSelector('iframe[data-role=addon-app]');
  const frame = (await element.contentFrame())!;
  await page.waitForSelector('[data-addon-app]:not([data-loading])');
  return { page, frame };
}

const heard = (frame: Frame) =>
  frame.evaluate(
    () =>
      (window as unknown as { heard: { origin: string; data: Record<string, unknown> }[] }).heard,
  );

async function until<T>(read: () => Promise<T>, ok: (value: T) => boolean): Promise<T> {
  for (const end = Date.now() + 60_000; Date.now() < end;) {
    const value = await read();
    if (ok(value)) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
  return read();
}

test('the frame is sandboxed on the paired address and hears a hello, then the waiting sender', async () => {
  const { page, frame } = await openHost('yes');
  const element = page.locator('iframe[data-role=addon-app]');
  assert.equal(
    await element.getAttribute('sandbox'),
    'allow-scripts allow-same-origin allow-forms allow-downloads allow-popups',
  );
  assert.equal(await element.getAttribute('referrerpolicy'), 'no-referrer');
  // The frame opens on the one-time entry the agent asked of its own child.
  assert.equal(await element.getAttribute('src'), `${pravelon.url}/#entree=billet-unique`);
  const messages = await until(
    () => heard(frame),
    (m) => m.length >= 2,
  );
  assert.deepEqual(
    messages.map((m) => m.data),
    [
      { type: 'voldrane.hello', v: 1, appearance: { theme: 'dark', locale: 'en', textZoom: 1.25 } },
      { type: 'voldrane.showSender', v: 1, address: 'labo@bio.test' },
    ],
  );
  assert.ok(messages.every((m) => m.origin === host.url));
  // The token of the pairing never reaches the frame.
  assert.doesNotMatch(JSON.stringify(messages), /jamais-transmis/);
  await page.close();
});

test('the frame’s gestures reach the agent and their answers come back; strays get nothing', async () => {
  const { page, frame } = await openHost('yes');
  await until(
    () => heard(frame),
    (m) => m.length >= 2,
  );
  const gesture = {
    v: 1,
    type: 'pravelon.messageAction',
    requestId: 'r-1',
    folder: 'INBOX',
    messageId: '<m@x.test>',
    uid: 4,
    account: 'Dr@X.test',
    action: 'move',
    destFolder: 'Archives',
  };
  // The same request from another origin, and from a window of the right origin that is not the frame.
  await page.frameLocator('#stray').locator('p').waitFor();
  await page.frameLocator('#twin').locator('p').waitFor();
  for (const id of ['stray', 'twin']) {
    const other = (await (await page.$(`#${id}`))!.contentFrame())!;
    await other.evaluate((data) => (window as unknown as { say(d: unknown): void }).say(data), {
      ...gesture,
      requestId: `r-${id}`,
    });
  }
  await frame.evaluate(
    (data) => (window as unknown as { say(d: unknown): void }).say(data),
    gesture,
  );
  await frame.evaluate(() =>
    (window as unknown as { say(d: unknown): void }).say({
      v: 1,
      type: 'pravelon.listFolders',
      requestId: 'r-2',
      account: 'dr@x.test',
    }),
  );
  await frame.evaluate(() =>
    (window as unknown as { say(d: unknown): void }).say({
      v: 1,
      type: 'pravelon.openMessage',
      folder: 'INBOX',
      messageId: '<connu@x.test>',
      uid: 4,
      account: 'dr@x.test',
    }),
  );
  await frame.evaluate(() =>
    (window as unknown as { say(d: unknown): void }).say({
      v: 1,
      type: 'pravelon.messageAction',
      requestId: 'r-3',
      folder: 'INBOX',
      messageId: '<m@x.test>',
      uid: 0,
      account: 'dr@x.test',
      action: 'trash',
    }),
  );
  // A last request ends the exchange: the host handles the messages in turn,
  // so an answer to a stray or to the refused gesture would come before its.
  await frame.evaluate(() =>
    (window as unknown as { say(d: unknown): void }).say({
      v: 1,
      type: 'pravelon.listFolders',
      requestId: 'r-end',
      account: 'dr@x.test',
    }),
  );
  const messages = await until(
    () => heard(frame),
    (m) => m.some((message) => message.data['requestId'] === 'r-end'),
  );
  const folders = [
    { path: 'INBOX', name: 'Réception', specialUse: 'inbox' },
    { path: 'Archives', name: 'Archives', specialUse: null },
  ];
  const answers = messages.slice(2).map((m) => m.data);
  assert.deepEqual(
    answers,
    [
      { type: 'voldrane.messageAction.result', v: 1, requestId: 'r-1', done: true },
      { type: 'voldrane.folders', v: 1, requestId: 'r-2', folders },
      { type: 'voldrane.openMessage.result', v: 1, found: true },
      { type: 'voldrane.folders', v: 1, requestId: 'r-end', folders },
    ],
    JSON.stringify(messages),
  );
  const calls = await page.evaluate(() =>
    window.agentCalls.filter(
      (c) => !['pravelonResponds', 'pravelonEntry'].includes((c as unknown[])[0] as string),
    ),
  );
  assert.deepEqual(calls, [
    [
      'appMessageAction',
      {
        account: 'dr@x.test',
        folder: 'INBOX',
        uid: 4,
        messageId: '<m@x.test>',
        action: 'move',
        destFolder: 'Archives',
      },
    ],
    ['appFolderTargets', { account: 'dr@x.test' }],
    ['appFolderTargets', { account: 'dr@x.test' }],
  ]);
  await page.close();
});

test('an agent that does not answer, or whose check fails, keeps the frame away until it answers', async () => {
  // "no" answers false once, then true: the retry five seconds later shows the frame.
  const { page } = await openHost('no');
  assert.deepEqual(await page.evaluate(() => window.reachability), [false, true]);
  await page.close();
  const failing = await browser.newPage();
  await failing.goto(
    `${host.url}/host.html?pravelon=${encodeURIComponent(pravelon.url)}&responds=throws`,
  );
  await failing.waitForFunction(() => window.reachability.length > 0);
  assert.deepEqual(await failing.evaluate(() => window.reachability), [false]);
  assert.equal(await failing.locator('iframe[data-role=addon-app]').count(), 0);
  await failing.close();
});

test('another program holding PRAVELON’s port is never framed and the check says so', async () => {
  const page = await browser.newPage();
  await page.goto(
    `${host.url}/host.html?pravelon=${encodeURIComponent(pravelon.url)}&responds=stranger`,
  );
  await page.waitForFunction(() => window.reachability.length > 0);
  assert.deepEqual(await page.evaluate(() => window.reachability), ['stranger']);
  assert.equal(await page.locator('iframe[data-role=addon-app]').count(), 0);
  await page.close();
});
