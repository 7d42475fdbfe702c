// The message list in the real workstation window (WebKitGTK under Xvfb,
// driven by WebDriver) over the real local agent, which the shell starts with
// its key from the keyring, and a Dovecot mailbox of 3,000 messages: the list
// pages the whole folder, a row opens in the reading pane, a Shift range is
// checked, moved to another folder, and the move is undone. The list draws
// only the rows near view: how many it holds is read from the place of its
// last row, once scrolled to its end. Without a GPU its scrollbar stays shown.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  mailboxWindowForSuite,
  missingWindow,
  reloadAfterFirstSync,
  SHOTS_DIR,
  waitFor,
  type BrowserSession,
} from '@voldrane/testkit';
import { writeReportMailbox } from './report-mailbox.ts';

const COUNT = 3000;
const user = { user: 'martin', password: 'secret-martin' };

const ROW = 'li[data-component="message-row"]';
const LIST = '[data-role="messages-pane-scroll"]';

/** Scrolls the list to its end until its last row is the `n`th of the list. */
const lastRowIs = (session: BrowserSession, n: number, ms?: number) =>
  waitFor(
    session,
    `(() => { const list = document.querySelector('${LIST}'); if (!list) return false; list.scrollTop = list.scrollHeight; const rows = list.querySelectorAll('${ROW}[data-message-id]'); return rows[rows.length - 1]?.getAttribute('aria-posinset') === '${n}'; })()`,
    ms,
  );

/** Scrolls the list back to its top until its first row is drawn. */
const backToTop = (session: BrowserSession) =>
  waitFor(
    session,
    `(() => { const list = document.querySelector('${LIST}'); list.scrollTop = 0; return list.querySelector('${ROW}[data-message-id]')?.getAttribute('aria-posinset') === '1'; })()`,
  );

const subjects = (session: BrowserSession, count: number) =>
  session.run<string[]>(
    `return [...document.querySelectorAll('${ROW} [data-role="subject"]')].slice(0, args[0]).map((s) => s.textContent);`,
    count,
  );

describe('the message list in the workstation window', { skip: missingWindow() }, () => {
  const mailbox = mailboxWindowForSuite({
    users: [user],
    prefix: 'voldrane-list-window-mail-',
    fill: (home) => writeReportMailbox(home, user.user, COUNT),
    window: { homePrefix: 'voldrane-list-window-' },
  });
  const { session } = mailbox;

  test(
    'lists 3,000 messages, opens one, moves a Shift range, undoes the move and groups conversations',
    { timeout: 600_000 },
    async () => {
      // A fresh installation: the account goes to the agent as the add form sends it.
      await addAccountsInWindow(mailbox.workstation(), [
        { id: 'account_martin', user, displayName: 'Cabinet Martin', email: 'martin@example.org' },
      ]);
      // The first synchronisation brings the whole mailbox into the agent's cache;
      // a fresh page then reads the folders and the whole listing.
      await reloadAfterFirstSync(session, 'account_martin');
      await waitFor(
        session,
        `document.querySelector('[data-action="messageList.showMore"]')`,
        60_000,
      );
      await lastRowIs(session, 200);
      await backToTop(session);
      assert.deepEqual(await subjects(session, 3), [
        'Re: Bilan 1499',
        'Bilan 1499',
        'Re: Bilan 1498',
      ]);
      // The folder's unread count, read from the agent once the list settled (grouped as the locale writes it).
      await waitFor(
        session,
        `document.querySelector('[data-action="select-folder"][data-folder="INBOX"] [data-role="folder-unread"]')?.textContent.replace(/\\D/g, '') === '2000'`,
      );
      // Rows past the first page of 500 come from the background paging.
      await session.run(`document.querySelector('[data-action="messageList.showMore"]').click();`);
      await lastRowIs(session, 700);
      assert.equal(
        await session.run(
          `const rows = document.querySelectorAll('${ROW} [data-role="subject"]'); return rows[rows.length - 1].textContent;`,
        ),
        'Bilan 1150',
      );
      await backToTop(session);

      // A plain click opens the newest message in the reading pane.
      const ids = await session.run<string[]>(
        `return [...document.querySelectorAll('${ROW}')].slice(0, 3).map((r) => r.getAttribute('data-message-id'));`,
      );
      await session.run(
        `document.querySelector('${ROW}[data-message-id="' + args[0] + '"] [data-role="subject"]').click();`,
        ids[0],
      );
      await waitFor(
        session,
        `document.querySelector('[data-component="reading-pane"][data-message-id="${ids[0]}"] [data-role="message-body"]')?.textContent.includes('Compte rendu 2999.')`,
      );
      // Shift and a click on the third row checks the range from the open row.
      await session.run(
        `document.querySelector('${ROW}[data-message-id="' + args[0] + '"] [data-role="subject"]')` +
          `.dispatchEvent(new MouseEvent('click', { bubbles: true, shiftKey: true }));`,
        ids[2],
      );
      await waitFor(
        session,
        `document.querySelectorAll('${ROW}[data-checked="true"]').length === 3`,
      );
      assert.equal(
        await session.run(`return document.querySelector('[data-role="bulk-bar"]').textContent;`),
        '3 sélectionné(s)',
      );

      mkdirSync(SHOTS_DIR, { recursive: true });
      writeFileSync(join(SHOTS_DIR, 'message-list-window-checked.png'), await session.screenshot());

      // The toolbar moves the checked rows to another folder.
      await session.run(`
      document.querySelector('[data-role="bulk-move"] select[name="destFolder"]').value = 'Dossiers';
      document.querySelector('[data-action="messageList.bulkMove"]').click();`);
      await waitFor(
        session,
        `document.querySelector('[data-component="undo-banner"]')?.textContent.includes('3 message(s) déplacé(s)')`,
      );
      await waitFor(
        session,
        `document.querySelector('${ROW} [data-role="subject"]')?.textContent === 'Bilan 1498'`,
      );
      assert.equal(
        await session.run(`return document.querySelectorAll('${ROW}[data-checked]').length;`),
        0,
      );
      const moved = (await agentCall(session, 'listMessages', {
        accountId: 'account_martin',
        folder: 'Dossiers',
        options: {},
      })) as { subject: string }[];
      assert.deepEqual(moved.map((m) => m.subject).sort(), [
        'Bilan 1499',
        'Re: Bilan 1498',
        'Re: Bilan 1499',
      ]);
      writeFileSync(join(SHOTS_DIR, 'message-list-window-moved.png'), await session.screenshot());

      // Undo finds the three by Message-ID in the folder and brings them back.
      await session.run(`document.querySelector('[data-action="messageList.undo"]').click();`);
      await waitFor(
        session,
        `!document.querySelector('[data-component="undo-banner"]') && [...document.querySelectorAll('${ROW} [data-role="subject"]')].slice(0, 3).map((s) => s.textContent).join('|') === 'Re: Bilan 1499|Bilan 1499|Re: Bilan 1498'`,
        60_000,
      );
      // Rows on their way out (their leaving motion) no longer carry an id: the
      // rows with one follow each other, each once, down to the 700th.
      assert.equal(
        await session.run(
          `return [...document.querySelectorAll('${ROW}[data-message-id]')].every((r, i) => Number(r.getAttribute('aria-posinset')) === i + 1);`,
        ),
        true,
      );
      await lastRowIs(session, 700);
      await backToTop(session);
      const left = (await agentCall(session, 'listMessages', {
        accountId: 'account_martin',
        folder: 'Dossiers',
        options: {},
      })) as unknown[];
      assert.equal(left.length, 0);
      writeFileSync(join(SHOTS_DIR, 'message-list-window-undone.png'), await session.screenshot());

      // Grouped by conversation, "Bilan n" and "Re: Bilan n" make one row of two.
      await session.run(
        `document.querySelector('[data-action="messageList.toggleThreads"]').click();`,
      );
      await waitFor(
        session,
        `[...document.querySelectorAll('${ROW}[data-message-id]')].slice(0, 2).map((r) => r.querySelector('[data-role="subject"]').textContent + '/' + r.querySelector('[data-role="mark-count"]')?.textContent).join('|') === 'Bilan 1499/2|Bilan 1498/2'`,
      );
      writeFileSync(join(SHOTS_DIR, 'message-list-window-threads.png'), await session.screenshot());

      // Words typed in the search field (Enter) go to the agent's search over its cache.
      await session.run(
        `document.querySelector('[data-action="messageList.toggleThreads"]').click();`,
      );
      await waitFor(session, `!document.querySelector('${ROW} [data-role="mark-count"]')`);
      await session.run(`
      const input = document.querySelector('[data-role="list-search"] input[name="query"]');
      input.value = 'Bilan 1234';
      input.form.requestSubmit();`);
      await waitFor(
        session,
        `document.querySelectorAll('${ROW}[data-message-id]').length > 0 && document.querySelectorAll('${ROW}[data-message-id]').length < 10`,
        60_000,
      );
      // Rows of the folder on their way out (no id any more) are not results.
      const found = await session.run<string[]>(
        `return [...document.querySelectorAll('${ROW}[data-message-id] [data-role="subject"]')].map((s) => s.textContent);`,
      );
      assert.ok(
        found.includes('Bilan 1234') && found.includes('Re: Bilan 1234'),
        found.join(' | '),
      );
      writeFileSync(join(SHOTS_DIR, 'message-list-window-search.png'), await session.screenshot());
      // Choosing the folder ends the search.
      await session.run(
        `document.querySelector('[data-action="select-folder"][data-folder="INBOX"]').click();`,
      );
      await waitFor(
        session,
        `document.querySelector('${ROW}[data-message-id]')?.getAttribute('aria-setsize') === '3000' && document.querySelector('[data-role="list-search"] input').value === ''`,
        60_000,
      );
      await lastRowIs(session, 200);
    },
  );

  test('without a GPU the list keeps its scrollbar shown, so a change of length starts no fade', async () => {
    // A fading overlay scrollbar redraws the window every frame for seconds,
    // in software GL on such a machine. A scrollbar that stays shown takes
    // its width from the list; an overlay one takes none.
    const gpu =
      existsSync('/dev/dri') && readdirSync('/dev/dri').some((n) => n.startsWith('renderD'));
    const width = await session.run<number>(
      `const list = document.querySelector('${LIST}'); const style = getComputedStyle(list);` +
        ` return list.offsetWidth - list.clientWidth - parseFloat(style.borderLeftWidth) - parseFloat(style.borderRightWidth);`,
    );
    if (!gpu) assert.ok(width > 0, `scrollbar ${width} px`);
  });
});
