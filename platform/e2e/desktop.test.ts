// The workstation's own window under WebDriver: its start page comes from the
// embedded interface table under the application's policy, with the bridge.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  startWebKitSession,
  startXvfb,
  tempDir,
  type BrowserSession,
  type VirtualDisplay,
} from '@voldrane/testkit';

const buildDir = resolve(
  process.env.VOLDRANE_BUILD_DIR ?? join(import.meta.dirname, '..', '..', 'build'),
);
const binary = join(buildDir, 'shell', 'voldrane-desktop');
const origin = 'voldrane-app://localhost';

describe(
  'the workstation window',
  { skip: !existsSync(binary) && `no ${binary}: build the C++ programs first` },
  () => {
    let display: VirtualDisplay | undefined;
    let session: BrowserSession;
    const home = tempDir('voldrane-desktop-');

    before(async () => {
      if (!process.env.DISPLAY) display = await startXvfb();
      session = await startWebKitSession({
        binary,
        args: ['--automation'],
        env: {
          ...(display ? { DISPLAY: display.display } : {}),
          HOME: home.path,
          XDG_DATA_HOME: join(home.path, 'data'),
          XDG_CONFIG_HOME: join(home.path, 'config'),
          XDG_CACHE_HOME: join(home.path, 'cache'),
        },
      });
      await session.navigate(`${origin}/`);
    });

    after(async () => {
      await session?.stop();
      await display?.stop();
      home.remove();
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
      await new Promise((r) => setTimeout(r, 1_000));
      const file = join(home.path, 'config', 'eu.voldrane.desktop', '.window-state.json');
      const state = JSON.parse(readFileSync(file, 'utf8')) as { main: { width: number } };
      assert.equal(state.main.width, 1000);
    });
  },
);
