// The workstation's own window under WebDriver: its start page comes from the
// embedded interface table under the application's policy, with the bridge.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  builtProgram,
  missingProgram,
  skipUnlessPresent,
  startShellWindow,
  type BrowserSession,
  type ShellWindow,
} from '@voldrane/testkit';

const binary = builtProgram('shell/voldrane-desktop');
const origin = 'voldrane-app://localhost';

describe('the workstation window', { skip: skipUnlessPresent([missingProgram(binary)]) }, () => {
  let shell: ShellWindow | undefined;
  let session: BrowserSession;

  before(async () => {
    shell = await startShellWindow({ binary, homePrefix: 'voldrane-desktop-' });
    session = shell.session;
  });

  after(async () => {
    await shell?.stop();
  });

  test('shows the start page of the embedded interface', async () => {
    assert.equal(await session.run('return location.href;'), `${origin}/`);
    assert.equal(await session.run('return typeof window.__VOLDRANE__;'), 'object');
    const policy = (await session.run(
      'return (await fetch("./index.html")).headers.get("content-security-policy");',
    )) as string;
    assert.match(policy, /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval'/);
    assert.match(
      policy,
      /; frame-src http:\/\/127\.0\.0\.1:7845; object-src 'none'; base-uri 'none'$/,
    );
  });

  test('an unknown address answers the start page', async () => {
    const same = await session.run(`
        const start = await (await fetch('/')).text();
        const other = await (await fetch('/dist/missing.js')).text();
        return start === other && start.length > 0;`);
    assert.equal(same, true);
  });

  test('opens at its settings size, frameless, with the window operations granted', async () => {
    const outcome = await session.run(`
        const w = window.__VOLDRANE__.window.getCurrent();
        return { size: await w.outerSize(), scale: await w.scaleFactor(), label: w.label };`);
    assert.deepEqual(outcome, { size: { width: 1200, height: 800 }, scale: 1, label: 'main' });
    assert.equal(
      await session.run(`return window.__VOLDRANE__.invoke('window.is_decorated');`),
      false,
    );
  });

  test('keeps its window state in the roaming folder', async () => {
    await session.run(
      `return window.__VOLDRANE__.window.getCurrent().setSize({ width: 1000, height: 700 });`,
    );
    // The shell writes the state a moment after the last change; on a busy
    // machine that moment comes late, so the file is read until it changes.
    const file = join(shell!.home, 'config', 'eu.voldrane.desktop', '.window-state.json');
    const width = () =>
      existsSync(file)
        ? (JSON.parse(readFileSync(file, 'utf8')) as { main: { width: number } }).main.width
        : undefined;
    const until = Date.now() + 180_000;
    while (width() !== 1000 && Date.now() < until) await new Promise((r) => setTimeout(r, 100));
    assert.equal(width(), 1000);
  });
});
