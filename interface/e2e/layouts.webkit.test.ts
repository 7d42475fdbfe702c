// The mail screen at the window sizes people use, in the real workstation
// window (WebKitGTK under Xvfb) over the real local agent and a Dovecot
// mailbox, in French and in English: at the default 1200×800 the editor's
// actions stay in view and take the click however long the body; at 800×600
// the reading pane still shows lines of the body under its toolbar, above its
// dock, and the title bar's labels stand apart; the dock never covers the
// body's last lines. Screenshots of each are kept to be looked at.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  APP_ORIGIN,
  KEY,
  keyPresses,
  mailboxWindowForSuite,
  missingWindow,
  SHOTS_DIR,
  waitFor,
  type BrowserSession,
} from '@voldrane/testkit';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ROW = 'li[data-component="message-row"]';
const EDITOR = 'form[data-form="compose"]';
const PANE = '[data-component="reading-pane"]';
const LINES = Array.from({ length: 60 }, (_, i) => `Ligne ${i + 1} du compte rendu.`);

/** The window's size, once the page has it. */
async function resize(session: BrowserSession, width: number, height: number): Promise<void> {
  await session.run(`return window.__VOLDRANE__.window.getCurrent().setSize(args[0]);`, {
    width,
    height,
  });
  await waitFor(session, `innerWidth === ${width} && innerHeight === ${height}`, 30_000);
}

/** The interface's language, chosen in the settings, with the page loaded again. */
async function speak(session: BrowserSession, locale: string): Promise<void> {
  const settings = await agentCall<Record<string, Record<string, unknown>>>(session, 'getSettings');
  await agentCall(session, 'saveSettings', {
    settings: { ...settings, language: { ...settings.language, locale } },
  });
  await session.navigate(`${APP_ORIGIN}/`);
  await waitFor(session, `document.documentElement.lang === ${JSON.stringify(locale)}`, 60_000);
  await waitFor(session, `document.querySelector('${ROW}')`, 60_000);
}

async function shoot(session: BrowserSession, name: string): Promise<void> {
  mkdirSync(SHOTS_DIR, { recursive: true });
  writeFileSync(join(SHOTS_DIR, name), await session.screenshot());
}

/** The message opened in the reading pane, its body drawn. */
async function openMessage(session: BrowserSession): Promise<void> {
  await session.run(`document.querySelector('${ROW} [data-role="subject"]').click();`);
  await waitFor(session, `document.querySelector('${PANE} [data-role="message-text-body"]')`);
}

/**
 * Whether the dock leaves the body's last line in view: the reading pane
 * scrolled to its end, that line lies above the dock and is what the page
 * finds there.
 */
function lastLineClear(session: BrowserSession) {
  return session.run<{ lineBottom: number; dockTop: number; found: boolean }>(
    `const main = document.querySelector('${PANE} [data-role="reading-main"]');
     main.scrollTop = main.scrollHeight;
     await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
     const body = document.querySelector('${PANE} [data-role="message-text-body"]');
     const range = document.createRange();
     range.selectNodeContents(body);
     const rects = [...range.getClientRects()];
     const line = rects[rects.length - 1];
     const dock = document.querySelector('${PANE} [data-role="reading-dock"]').getBoundingClientRect();
     const at = document.elementFromPoint(line.left + 4, line.bottom - 4);
     return { lineBottom: line.bottom, dockTop: dock.top, found: body.contains(at) };`,
  );
}

for (const locale of ['fr', 'en']) {
  describe(`the mail screen at its sizes, in ${locale}`, { skip: missingWindow() }, () => {
    const { session } = mailboxWindowForSuite(
      {
        users: [user],
        prefix: `voldrane-layouts-${locale}-mail-`,
        sources: [
          'From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
            'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
            `Message-ID: <cr-1@example.org>\r\n\r\n${LINES.join('\r\n')}\r\n`,
        ],
        window: { homePrefix: `voldrane-layouts-${locale}-`, ownDisplay: true },
      },
      {
        ready: async (workstation) => {
          await addAccountsInWindow(workstation, [
            {
              id: 'account_lemaire',
              user,
              displayName: 'Cabinet Lemaire',
              email: 'cabinet@lemaire.example',
            },
          ]);
          await speak(workstation.session, locale);
        },
        timeout: 300_000,
      },
    );

    test('at 1200×800 the editor keeps its actions in view, however long the body', async () => {
      await resize(session, 1200, 800);
      await session.run(`document.querySelector('[data-action="compose.new"]').click();`);
      await waitFor(session, `document.querySelector('${EDITOR} [data-name="bodyHtml"]')`);
      await session.run(`document.querySelector('${EDITOR} [data-name="bodyHtml"]').focus();`);
      const typed = LINES.slice(0, 40).flatMap((line) => [...line, KEY.enter]);
      await session.actions([keyPresses(...typed)]);
      await waitFor(
        session,
        `document.querySelector('${EDITOR} [data-name="bodyHtml"]').textContent.includes('Ligne 40')`,
      );
      // Then up to the subject to fill it in: the actions stay where they were.
      await session.run(`document.querySelector('${EDITOR} input[name="subject"]').focus();`);
      await session.actions([keyPresses(...'Bilan'.split(''))]);
      await waitFor(
        session,
        `document.querySelector('${EDITOR} input[name="subject"]').value === 'Bilan'`,
      );
      await session.run(
        'await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));',
      );
      await shoot(session, `layouts-compose-1200-${locale}.png`);
      const send = await session.run<{ inView: boolean; takesClick: boolean; where: string }>(
        `const button = document.querySelector('${EDITOR} [data-action="send"]');
         const r = button.getBoundingClientRect();
         const box = document.querySelector('[data-role="composer"]').getBoundingClientRect();
         const at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
         return {
           inView: r.top >= box.top && r.bottom <= box.bottom && r.bottom <= innerHeight,
           takesClick: button.contains(at),
           where: JSON.stringify({ button: r, box, at: at?.outerHTML.slice(0, 80) }),
         };`,
      );
      assert.ok(send.inView && send.takesClick, `the send button is in view: ${send.where}`);
      await session.run(
        `document.querySelector('${EDITOR} [data-action="compose.discard"]').click();`,
      );
      await waitFor(session, `!document.querySelector('${EDITOR}')`, 30_000);
    });

    test('at 800×600 the reading pane shows the body, its dock fits one line and the title bar reads apart', async () => {
      await resize(session, 800, 600);
      try {
        await openMessage(session);
        await waitFor(session, `document.querySelector('${PANE} [data-role="dock-head"]')`);
        await shoot(session, `layouts-reading-800-${locale}.png`);
        const seen = await session.run<{ bodyLines: number; dockSpread: number; dock: string }>(
          `const main = document.querySelector('${PANE} [data-role="reading-main"]');
           main.scrollTop = 0;
           const box = main.getBoundingClientRect();
           const body = document.querySelector('${PANE} [data-role="message-text-body"]');
           const r = body.getBoundingClientRect();
           const shown = Math.max(0, Math.min(r.bottom, box.bottom) - Math.max(r.top, box.top));
           const line = parseFloat(getComputedStyle(body).lineHeight);
           const items = [...document.querySelectorAll('${PANE} [data-role="dock-tabs"] > *, ${PANE} [data-role="dock-commands"] > *, ${PANE} [data-role="dock-overflow"] > summary')]
             .filter((e) => e.offsetParent !== null)
             .map((e) => { const b = e.getBoundingClientRect(); return { text: e.textContent, middle: Math.round(b.top + b.height / 2) }; });
           return { bodyLines: Math.floor(shown / line), dockSpread: Math.max(...items.map((i) => i.middle)) - Math.min(...items.map((i) => i.middle)), dock: JSON.stringify(items) };`,
        );
        assert.ok(seen.bodyLines >= 3, `at least three lines of the body show: ${seen.bodyLines}`);
        // The head's items share one line: their middles lie within a few pixels.
        assert.ok(seen.dockSpread <= 6, `the dock head fits one line: ${seen.dock}`);

        const labels = await session.run<{ apart: boolean; whole: boolean; where: string }>(
          `const item = (id) => document.querySelector('[data-vd-titlebar-item="' + id + '"]');
           const [a, h] = [item('assistant'), item('help')];
           const ra = a.getBoundingClientRect();
           const rh = h.getBoundingClientRect();
           const whole = [a, h].every((b) => {
             const label = b.querySelector('[data-role="titlebar-label"]');
             if (!label) return true;
             const rl = label.getBoundingClientRect();
             const rb = b.getBoundingClientRect();
             return rl.left >= rb.left - 0.5 && rl.right <= rb.right + 0.5;
           });
           return { apart: ra.right <= rh.left, whole, where: JSON.stringify({ assistant: ra, help: rh }) };`,
        );
        assert.ok(labels.apart && labels.whole, `the labels stand apart: ${labels.where}`);

        for (const [width, height] of [
          [800, 600],
          [1200, 800],
        ] as const) {
          await resize(session, width, height);
          const clear = await lastLineClear(session);
          assert.ok(
            clear.found && clear.lineBottom <= clear.dockTop,
            `at ${width}×${height} the last line shows above the dock: ${JSON.stringify(clear)}`,
          );
        }
      } finally {
        await resize(session, 1200, 800);
      }
    });
  });
}
