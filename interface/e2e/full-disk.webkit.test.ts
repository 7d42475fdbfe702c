// A full disk in the real workstation window (WebKitGTK under Xvfb, driven by
// WebDriver) over the real local agent, whose data folder lies on a small
// disk of its own: a draft typed while the disk is full stays in the editor
// with the refusal beside it, in the interface's language, and is saved once
// space is freed, without a restart.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring), as root:
// the small disk is a tmpfs in a mount namespace.

import assert from 'node:assert/strict';
import { after, describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  mailboxWindowForSuite,
  missingSmallDisk,
  missingWindow,
  REPO_NODE,
  skipUnlessPresent,
  startSmallDisk,
  waitFor,
  type SmallDisk,
} from '@voldrane/testkit';
import { resize, shoot, speak } from './window-steps.ts';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ROW = 'li[data-component="message-row"]';
const EDITOR = 'form[data-form="compose"]';
const REFUSAL = `${EDITOR} [data-role="compose-draft-refusal"]`;

describe(
  'a full disk in the workstation window',
  { skip: missingWindow() || skipUnlessPresent([missingSmallDisk()]) },
  () => {
    let disk: SmallDisk | undefined;
    const mailbox = mailboxWindowForSuite(async () => {
      disk = await startSmallDisk();
      return {
        users: [user],
        prefix: 'voldrane-full-disk-window-mail-',
        sources: [
          'From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
            'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
            'Message-ID: <cr-1@example.org>\r\n\r\nBonjour.\r\n',
        ],
        window: {
          homePrefix: 'voldrane-full-disk-window-',
          // The shell starts its agent on the small disk, its data folder there.
          env: {
            VOLDRANE_NODE_BIN: disk.program(REPO_NODE, { VOLDRANE_AGENT_DATA_DIR: disk.path }),
          },
        },
      };
    });
    // After the window's own stop: the agent on the disk has ended by then.
    after(async () => {
      disk?.free();
      await disk?.stop();
    });
    const { session } = mailbox;

    test(
      'a draft refused for a full disk stays in the editor with the refusal beside it, and is saved once space is freed',
      { timeout: 600_000 },
      async () => {
        await addAccountsInWindow(mailbox.workstation(), [
          {
            id: 'account_lemaire',
            user,
            displayName: 'Cabinet Lemaire',
            email: 'cabinet@lemaire.example',
          },
        ]);
        await waitFor(session, `document.querySelectorAll('${ROW}').length === 1`);
        const cases: [string, RegExp, string][] = [
          [
            'fr',
            /^Brouillon non enregistré, le message reste ouvert ici\. Disque plein : libérez de l’espace sur le disque/,
            'Résultats du bilan',
          ],
          [
            'en',
            /^Draft not saved; the message stays open here\. Disk full: free up space on the disk/,
            'Test results',
          ],
        ];
        for (const [locale, refusal, subject] of cases) {
          await speak(session, locale, `document.querySelectorAll('${ROW}').length === 1`);
          await session.run(`document.querySelector('[data-action="compose.new"]').click();`);
          await waitFor(session, `document.querySelector('${EDITOR} [name="subject"]')`);
          disk!.fill();
          // Typed as a person does; the automatic save comes after the last key.
          await session.run(`document.querySelector('${EDITOR} [name="subject"]').focus();`);
          await session.actions([
            {
              type: 'key',
              id: 'keyboard',
              actions: [...subject].flatMap((value) => [
                { type: 'keyDown', value },
                { type: 'keyUp', value },
              ]),
            },
          ]);
          await waitFor(session, `document.querySelector('${REFUSAL}')`, 60_000);
          const shown = await session.run<string>(
            `return document.querySelector('${REFUSAL}').textContent;`,
          );
          assert.match(shown, refusal, locale);
          // Beside the draft, which stays as typed.
          assert.equal(
            await session.run<string>(
              `return document.querySelector('${EDITOR} [name="subject"]').value;`,
            ),
            subject,
          );
          await shoot(session, `full-disk-draft-${locale}.png`);
          const size = await session.run<{ width: number; height: number }>(
            `return { width: innerWidth, height: innerHeight };`,
          );
          await resize(session, 800, 600);
          // On a small screen the refusal lies with the send buttons, below the body: scrolled
          // to until it shows whole (the redraw after the resize may scroll the editor back).
          await waitFor(
            session,
            `((el) => (el.scrollIntoView({ block: 'center', behavior: 'instant' }),
               el.getBoundingClientRect().top >= 0 && el.getBoundingClientRect().bottom <= innerHeight))(
               document.querySelector('${REFUSAL}'))`,
          );
          // Shot once the scroll is painted.
          await session.run(
            'await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));',
          );
          await shoot(session, `full-disk-draft-${locale}-800x600.png`);
          await resize(session, size.width, size.height);

          // Space freed: the next change is saved and the refusal leaves.
          disk!.free();
          await session.actions([
            {
              type: 'key',
              id: 'keyboard',
              actions: [
                { type: 'keyDown', value: '.' },
                { type: 'keyUp', value: '.' },
              ],
            },
          ]);
          await waitFor(session, `!document.querySelector('${REFUSAL}')`, 60_000);
          const drafts = await agentCall<{ fields: { subject?: string } }[]>(session, 'draftList');
          assert.ok(
            drafts.some((d) => d.fields.subject === `${subject}.`),
            `${locale}: the draft is kept`,
          );
          await session.run(
            `document.querySelector('${EDITOR} [data-action="compose.close"]').click();`,
          );
          await waitFor(session, `!document.querySelector('${EDITOR}')`);
        }
      },
    );
  },
);
