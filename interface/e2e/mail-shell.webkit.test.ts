// The mail shell in the real workstation window (WebKitGTK under Xvfb, driven
// by WebDriver input actions, so keys and clicks go through the engine as a
// user's do): a real right click and Shift+F10 on a folder open the page's
// own menu and never the engine's, Ctrl+K opens the palette that goes to a
// folder, and the two-key "g i" returns to the inbox.

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  KEY,
  keyChord,
  keyPresses,
  missingWindow,
  mouseClick,
  pointerAt,
  SHOTS_DIR,
  waitFor,
  windowForSuite,
} from '@voldrane/testkit';

const FOLDER = (path: string) =>
  `[data-component="folder-pane"] [data-action="select-folder"][data-folder="${path}"]`;

describe('the mail shell in the workstation window', { skip: missingWindow() }, () => {
  const { session } = windowForSuite({
    homePrefix: 'voldrane-shell-window-',
    // A window another test shows on a shared display takes the focus from this one, and the
    // page's menus close when their window loses it.
    ownDisplay: true,
    agent: join(import.meta.dirname, 'shell-window-agent.mjs'),
    ready: async (session) => {
      await waitFor(session, `document.querySelector('${FOLDER('Cardiologie')}')`);
      // Whether the engine would still show its own menu after the page's handlers ran.
      await session.run(`
          window.__engineMenu = [];
          document.addEventListener('contextmenu', (e) => window.__engineMenu.push(!e.defaultPrevented));
          // Where the focus went, said when the menu does not keep it.
          window.__focusTrail = [];
          document.addEventListener('focusin', (e) => window.__focusTrail.push(e.target.outerHTML.slice(0, 160)));`);
    },
    timeout: 90_000,
  });

  test('a real right click and Shift+F10 open the folder menu, not the engine one', async () => {
    // A redraw of the pane while the window is still starting may take the
    // first menu away: a user would right-click again.
    for (let attempt = 1; ; attempt += 1) {
      await session.actions([pointerAt(FOLDER('Cardiologie'), ...mouseClick(2))]);
      try {
        await waitFor(
          session,
          `document.querySelector('[data-component="entity-context-menu"]')`,
          10_000,
        );
        break;
      } catch (error) {
        if (attempt >= 3) throw error;
      }
    }
    const items = await session.run<string[]>(
      `return [...document.querySelectorAll('[data-component="entity-context-menu"] [role="menuitem"]')].map((b) => b.textContent);`,
    );
    assert.ok(items.length >= 2, items.join());
    const engineMenus = await session.run<boolean[]>('return window.__engineMenu;');
    assert.ok(
      engineMenus.length > 0 && engineMenus.every((shown) => !shown),
      'the engine never shows its own menu',
    );
    mkdirSync(SHOTS_DIR, { recursive: true });
    writeFileSync(join(SHOTS_DIR, 'shell-window-menu-fr.png'), await session.screenshot());
    await session.actions([keyPresses(KEY.escape)]);
    await waitFor(session, `!document.querySelector('[data-component="entity-context-menu"]')`);

    await session.run(`document.querySelector('${FOLDER('Radiologie')}').focus();`);
    await session.actions([keyChord(KEY.shift, KEY.f10)]);
    await waitFor(session, `document.querySelector('[data-component="entity-context-menu"]')`);
    const focus = await session.run<{ inMenu: boolean; active: string; trail: string[] }>(
      `return {
          inMenu: document.activeElement?.closest('[data-component="entity-context-menu"]') != null,
          active: document.activeElement?.outerHTML.slice(0, 160) ?? 'nothing',
          trail: window.__focusTrail.slice(-4),
        };`,
    );
    assert.equal(
      focus.inMenu,
      true,
      `the menu takes the focus; it is on ${focus.active}, after:\n${focus.trail.join('\n')}`,
    );
    await session.actions([keyPresses(KEY.escape)]);
    await waitFor(session, `!document.querySelector('[data-component="entity-context-menu"]')`);
  });

  test('Ctrl+K opens the palette that goes to a folder; "g i" returns to the inbox', async () => {
    await session.run(`document.querySelector('[data-list-pane]').focus();`);
    await session.actions([keyChord(KEY.control, 'k')]);
    await waitFor(session, `document.querySelector('[data-role="palette-dialog"] input')`);
    await session.actions([keyPresses(...'cardio'.split(''), KEY.enter)]);
    await waitFor(
      session,
      `document.querySelector('${FOLDER('Cardiologie')}[aria-current="true"]')`,
    );
    await waitFor(
      session,
      `[...document.querySelectorAll('li[data-component="message-row"]')].some((r) => r.textContent.includes('Échographie'))`,
    );
    await session.run(`document.querySelector('[data-list-pane]').focus();`);
    await session.actions([keyPresses('g', 'i')]);
    await waitFor(session, `document.querySelector('${FOLDER('INBOX')}[aria-current="true"]')`);
  });
});
