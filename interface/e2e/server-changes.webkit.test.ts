// What the server changes under a running workstation, in the real window
// (WebKitGTK under Xvfb, driven by WebDriver input actions) over the real
// local agent and Dovecot, with the page in English: a password changed on
// the server is said as refused (never as offline), and the new one typed in
// the account's settings brings the mail back without a restart; a folder
// deleted on the server, opened from the tree still showing it or chosen as a
// move's destination, is said to be gone. No French sentence reaches the page.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  KEY,
  keyPresses,
  mailboxWindowForSuite,
  missingWindow,
  mouseClick,
  pointerAt,
  reloadAfterFirstSync,
  waitFor,
  writeMaildir,
} from '@voldrane/testkit';
import { en } from '../src/i18n/en/index.ts';
import { resize, shoot, speak } from './window-steps.ts';

const user = { user: 'martin', password: 'ancien-martin' };
const ROW = 'li[data-component="message-row"]';
const PANE = '[data-component="reading-pane"]';
const REFUSED = '[data-role="account-refused"]';
const OFFLINE = '[data-role="account-offline"]';
const PASSWORD_FORM = 'form[data-form="settings.account.password"]';
const folderLink = (path: string) => `[data-action="select-folder"][data-folder="${path}"]`;

const message = (subject: string, i: number) => ({
  source:
    `From: Dr Lemoine <lemoine@example.org>\r\nTo: martin@cabinet.example\r\n` +
    `Subject: ${subject}\r\nDate: ${new Date(Date.UTC(2026, 0, 5, 8) + i * 60_000).toUTCString().replace('GMT', '+0000')}\r\n` +
    `Message-ID: <${subject.replace(/\W/g, '')}-${i}@example.org>\r\n\r\nCompte rendu ${i}.\r\n`,
});

describe('what the server changes under the workstation window', { skip: missingWindow() }, () => {
  let home = '';
  const { session, workstation } = mailboxWindowForSuite(
    {
      users: [user],
      prefix: 'voldrane-server-changes-mail-',
      smtp: true,
      fill: (root) => {
        home = root;
        writeMaildir(root, user.user, '', 3, (i) => message(`Bilan ${i}`, i));
        for (const folder of ['Projets', 'Courriers'])
          writeMaildir(root, user.user, folder, 2, (i) => message(`${folder} ${i}`, i));
      },
      window: { homePrefix: 'voldrane-server-changes-', ownDisplay: true },
    },
    {
      ready: async (started) => {
        await addAccountsInWindow(started, [
          {
            id: 'account_martin',
            user,
            displayName: 'Cabinet Martin',
            email: 'martin@cabinet.example',
          },
        ]);
        await reloadAfterFirstSync(started.session, 'account_martin', { rowMs: 120_000 });
        await speak(started.session, 'en', `document.querySelectorAll('${ROW}').length === 3`);
      },
      timeout: 420_000,
    },
  );

  /** A real click in the middle of what `css` finds. */
  const click = (css: string) => session.actions([pointerAt(css, ...mouseClick())]);
  const text = (css: string) =>
    session.run<string | null>(
      `const found = document.querySelector(args[0]);
       return found && !found.hidden ? found.textContent : null;`,
      css,
    );

  test(
    'a password changed on the server is said as refused, and the new one typed in the settings brings the mail back',
    { timeout: 300_000 },
    async () => {
      const { dovecot, smtp } = workstation();
      // The administrator changes the password and ends the open connections.
      smtp!.setPassword(user.user, 'nouveau-martin');
      await dovecot.setPassword(user.user, 'nouveau-martin');
      const changedAt = Date.now();
      await dovecot.doveadm(['kick', user.user]);
      await waitFor(session, `document.querySelector('${REFUSED}')?.hidden === false`, 60_000);
      console.log(`# the window said the password is refused ${Date.now() - changedAt} ms after`);
      assert.equal(
        await text(REFUSED),
        `${en['accounts.refused.notice']!.replace('{accounts}', 'Cabinet Martin')} ${en['accounts.refused.action']}`,
      );
      assert.equal(await text(OFFLINE), null);
      await shoot(session, 'server-changes-refused-1200-en.png');
      await resize(session, 800, 600);
      await shoot(session, 'server-changes-refused-800-en.png');
      await resize(session, 1200, 800);

      // Its button opens the account's settings, which say so and take the new password.
      await click(`${REFUSED} button[data-role="account-refused-action"]`);
      await waitFor(session, `document.querySelector('${PASSWORD_FORM}')?.offsetParent !== null`);
      assert.equal(
        await text('[data-role="account-state"] [data-fact="password-refused"]'),
        en['help.account.fact.password-refused'],
      );
      await shoot(session, 'server-changes-settings-1200-en.png');
      await click(`${PASSWORD_FORM} input[name="password"]`);
      await session.actions([keyPresses(...'nouveau-martin'.split(''), KEY.enter)]);
      await waitFor(
        session,
        `document.querySelector('[data-role="account-password-result"]')?.textContent === ${JSON.stringify(en['settings.accounts.password.done'])}`,
        120_000,
      );
      await waitFor(session, `document.querySelector('${REFUSED}')?.hidden === true`, 60_000);
      assert.equal(await text(OFFLINE), null);
      await resize(session, 800, 600);
      await shoot(session, 'server-changes-settings-800-en.png');
      await resize(session, 1200, 800);

      // New mail reaches the list: the mailbox works again, with no restart.
      writeFileSync(
        join(home, user.user, 'Maildir', 'new', `${Date.now()}.V1I1M1.test`),
        message('Arrivée après le nouveau mot de passe', 9).source,
      );
      await click('[data-action="app.panel"][data-panel="mail"]');
      await waitFor(
        session,
        `[...document.querySelectorAll('${ROW}')].some((row) => row.textContent.includes('Arrivée après le nouveau mot de passe'))`,
        120_000,
      );
    },
  );

  test(
    'a folder deleted on the server says it is gone when a move targets it or the tree still showing it opens it',
    { timeout: 300_000 },
    async () => {
      const { dovecot } = workstation();
      const accountId = 'account_martin';
      // A message open, its move form offering the folders as they were.
      await waitFor(session, `document.querySelector('${folderLink('Courriers')}') !== null`);
      await click(ROW);
      const move = `${PANE} form[data-role="move-form"]`;
      await waitFor(
        session,
        `document.querySelector('${move} option[value="Courriers"]') !== null`,
      );
      // Deleted by another client; the agent's next check of the mailbox reads the change.
      await dovecot.doveadm(['mailbox', 'delete', '-u', user.user, 'Courriers']);
      await agentCall(session, 'checkMail', { accountId });
      await session.run(
        `const select = document.querySelector('${move} select[name="destFolder"]');
         select.value = 'Courriers';
         select.dispatchEvent(new Event('change', { bubbles: true }));`,
      );
      await click(`${PANE} details[data-role="move-menu"] > summary`);
      await click(`${move} [data-action="message.moveTo"]`);
      const moveError = `${PANE} [data-role="action-error"][data-error-of="move"]`;
      await waitFor(session, `document.querySelector('${moveError}') !== null`, 60_000);
      assert.equal(await text(moveError), en['agent.error.folderNotFound']);
      await shoot(session, 'server-changes-move-gone-1200-en.png');

      // Deleted after the agent last listed the folders: opened from the tree
      // still showing it, it is said gone and leaves the tree.
      await click(`${PANE} [data-action="message.backToList"]`);
      await waitFor(
        session,
        `document.querySelector('${folderLink('Projets')}')?.offsetParent !== null`,
      );
      await dovecot.doveadm(['mailbox', 'delete', '-u', user.user, 'Projets']);
      await click(folderLink('Projets'));
      await waitFor(
        session,
        `document.querySelector('[data-role="list-action-error"]')?.textContent === ${JSON.stringify(en['agent.error.folderNotFound'])}`,
        60_000,
      );
      await waitFor(session, `document.querySelector('${folderLink('Projets')}') === null`);
      await shoot(session, 'server-changes-folder-gone-1200-en.png');
      await resize(session, 800, 600);
      await shoot(session, 'server-changes-folder-gone-800-en.png');
      await resize(session, 1200, 800);
    },
  );
});
