// New-item dialogs in the real workstation window (WebKitGTK under Xvfb,
// driven by WebDriver input actions, so clicks and keys go through the engine
// as a person's do) over the real local agent: each dialog takes the focus
// when it opens, what is typed lands in it, Tab never leaves it, Escape
// closes it and the focus goes back to the button that opened it.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  addAccountsInWindow,
  KEY,
  keyPresses,
  mailboxWindowForSuite,
  missingWindow,
  mouseClick,
  pointerAt,
  SHOTS_DIR,
  waitFor,
} from '@voldrane/testkit';

const user = { user: 'lemaire', password: 'secret-lemaire' };

/** Each panel's new-item button and the dialog it opens. */
const DIALOGS = [
  { panel: 'notes', opener: 'notes.newNote', dialog: 'note-editor' },
  { panel: 'tasks', opener: 'tasks.newTask', dialog: 'task-editor' },
  { panel: 'agenda', opener: 'agenda.newEvent', dialog: 'agenda-event-editor' },
];

describe('new-item dialogs in the workstation window', { skip: missingWindow() }, () => {
  const { session } = mailboxWindowForSuite(
    {
      users: [user],
      prefix: 'voldrane-dialogs-window-mail-',
      sources: [
        'From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
          'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
          'Message-ID: <cr-1@example.org>\r\n\r\nBonjour.\r\n',
      ],
      window: { homePrefix: 'voldrane-dialogs-window-', ownDisplay: true },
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
        await waitFor(workstation.session, `document.querySelector('[data-action="app.panel"]')`);
        // Every place the focus goes: while a dialog is open, only its own controls.
        await workstation.session.run(`
          window.__focusTrail = [];
          document.addEventListener('focusin', (e) => window.__focusTrail.push(e.target));`);
      },
      timeout: 300_000,
    },
  );

  for (const { panel, opener, dialog } of DIALOGS) {
    test(`the ${dialog} holds the focus and closes on Escape`, { timeout: 180_000 }, async () => {
      const OPENER = `[data-action="${opener}"]`;
      const DIALOG = `[data-component="${dialog}"]`;
      await session.run(
        `document.querySelector('[data-action="app.panel"][data-panel="${panel}"]').click();`,
      );
      await waitFor(session, `document.querySelector('${OPENER}:not([disabled])')`, 60_000);
      await session.actions([pointerAt(OPENER, ...mouseClick())]);
      await waitFor(session, `document.querySelector('${DIALOG}')`, 30_000);
      const shape = await session.run<{ role: string | null; modal: string | null }>(
        `const d = document.querySelector('${DIALOG}');
         return { role: d.getAttribute('role'), modal: d.getAttribute('aria-modal') };`,
      );
      assert.deepEqual(shape, { role: 'dialog', modal: 'true' });
      await waitFor(session, `document.activeElement?.closest('${DIALOG}') != null`, 30_000).catch(
        async (error) => {
          const active = await session.run<string>(
            `return document.activeElement?.outerHTML.slice(0, 160) ?? 'nothing';`,
          );
          throw new Error(`the dialog did not take the focus, which is on ${active}`, {
            cause: error,
          });
        },
      );

      // Typing goes into the dialog's first field.
      await session.actions([keyPresses(...'Bilan'.split(''))]);
      await waitFor(
        session,
        `document.querySelector('${DIALOG} [name="summary"]').value === 'Bilan'`,
      );
      mkdirSync(SHOTS_DIR, { recursive: true });
      writeFileSync(join(SHOTS_DIR, `dialog-${dialog}.png`), await session.screenshot());

      // More Tabs than the dialog has controls, both ways: the focus never leaves it.
      const controls = await session.run<number>(
        `return document.querySelectorAll('${DIALOG} input, ${DIALOG} select, ${DIALOG} textarea, ${DIALOG} button').length;`,
      );
      await session.run('window.__focusTrail.length = 0;');
      const tabs = Array.from({ length: controls + 3 }, () => KEY.tab);
      await session.actions([keyPresses(...tabs)]);
      await session.actions([
        {
          type: 'key',
          id: 'keyboard',
          actions: [
            { type: 'keyDown', value: KEY.shift },
            ...tabs.flatMap((value) => [
              { type: 'keyDown', value },
              { type: 'keyUp', value },
            ]),
            { type: 'keyUp', value: KEY.shift },
          ],
        },
      ]);
      const trail = await session.run<{ inside: boolean; what: string }[]>(
        `return window.__focusTrail.map((e) => ({
           inside: e.closest('${DIALOG}') != null,
           what: e.outerHTML.slice(0, 100),
         }));`,
      );
      assert.ok(
        trail.every((step) => step.inside),
        `Tab and Shift+Tab stay inside the dialog; the focus went:\n${trail.map((s) => s.what).join('\n')}`,
      );

      await session.actions([keyPresses(KEY.escape)]);
      await waitFor(session, `!document.querySelector('${DIALOG}')`, 30_000);
      await waitFor(session, `document.activeElement?.matches('${OPENER}') === true`, 30_000);
      const inert = await session.run<number>(
        `return document.querySelectorAll('[inert]:not([aria-hidden="true"])').length;`,
      );
      assert.equal(inert, 0, 'nothing stays inert once the dialog is closed');
    });
  }
});
