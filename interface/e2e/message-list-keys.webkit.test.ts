// The message list and the keyboard in the real workstation window (WebKitGTK
// under Xvfb, driven by WebDriver input actions, so clicks and keys go through
// the engine as a user's do) over the real local agent and a Dovecot mailbox:
// once a message is selected, moving the focus to the search box, the quick
// reply, the palette, compose or the move-to-folder list leaves the list's rows
// drawn (the screenshot shows them and they answer the pointer); the single-key
// shortcuts work from the list and from inside an HTML message's body frame,
// and typing in a text field still types.
// The list draws only the rows near view: scrolled through, and by End and
// Home, the rows in view are drawn at every place.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  addAccountsInWindow,
  KEY,
  keyChord,
  keyPresses,
  mailboxWindowForSuite,
  missingWindow,
  missingXKeyboard,
  pressXKeys,
  mouseClick,
  pointerAt,
  pointerOnto,
  reloadAfterFirstSync,
  SHOTS_DIR,
  waitFor,
  writeMaildir,
} from '@voldrane/testkit';

const COUNT = 600;
const user = { user: 'leroux', password: 'secret-leroux' };

const ROW = 'li[data-component="message-row"]';
const PANE = '[data-component="reading-pane"]';
const COMPOSER = 'form[data-component="composer"]';
const SEARCH = 'form[data-role="list-search"] input[name="query"]';
const QUICK_REPLY = `${PANE} textarea[name="quickReplyBody"]`;
const MOVE_LIST = `${PANE} form[data-role="move-form"] select[name="destFolder"]`;
const rowOf = (id: string) => `${ROW}[data-message-id="${id}"]`;

/**
 * Reports dated one minute apart, every other one read; the newest is an HTML
 * letter (its body is shown in a frame). A folder "Dossiers" to move them to.
 */
function writeMailbox(home: string): void {
  const base = Date.UTC(2026, 0, 1);
  writeMaildir(home, user.user, '', COUNT, (i) => {
    const date = new Date(base + i * 60_000).toUTCString().replace('GMT', '+0000');
    const head =
      `From: Dr Garnier <garnier@example.org>\r\nTo: leroux@example.org\r\n` +
      `Date: ${date}\r\nMessage-ID: <cr-${i}@example.org>\r\n`;
    if (i === COUNT - 1)
      return {
        source:
          `${head}Subject: Lettre du service\r\nMIME-Version: 1.0\r\n` +
          `Content-Type: text/html; charset=utf-8\r\n\r\n` +
          `<html><body><h1>Lettre du service</h1><p>Les consultations reprennent lundi.</p></body></html>\r\n`,
      };
    return {
      flags: i % 2 === 0 ? 'S' : '',
      source: `${head}Subject: Compte rendu ${i}\r\n\r\nCompte rendu de consultation ${i}.\r\n`,
    };
  });
  writeMaildir(home, user.user, 'Dossiers');
}

describe(
  'the message list and the keyboard in the workstation window',
  { skip: missingWindow() || missingXKeyboard() },
  () => {
    const mailbox = mailboxWindowForSuite(
      {
        users: [user],
        prefix: 'voldrane-list-keys-mail-',
        fill: writeMailbox,
        // Its keys come through X: no other test's window may take their focus.
        window: { homePrefix: 'voldrane-list-keys-', ownDisplay: true },
      },
      {
        ready: async (workstation) => {
          mkdirSync(SHOTS_DIR, { recursive: true });
          await addAccountsInWindow(
            workstation,
            [
              {
                id: 'account_leroux',
                user,
                displayName: 'Cabinet Leroux',
                email: 'leroux@example.org',
              },
            ],
            { setupMs: 60_000 },
          );
          await reloadAfterFirstSync(workstation.session, 'account_leroux', { rowMs: 120_000 });
          // The list holds its first 200 rows (and draws those near view).
          await waitFor(
            workstation.session,
            `Number(document.querySelector('${ROW}')?.getAttribute('aria-setsize')) >= 200`,
          );
          // A click lands on a list that has finished loading, as a person's first click does.
          await waitFor(
            workstation.session,
            `document.querySelector('[data-component="message-list"]')?.getAttribute('aria-busy') === 'false'`,
          );
        },
        timeout: 420_000,
      },
    );
    const { session } = mailbox;

    /** A real click in the middle of what `css` finds. */
    const click = (css: string) => session.actions([pointerAt(css, ...mouseClick())]);

    /** What the window's screenshot and the page show over the list. */
    const listSeen = async () => {
      const shot = await session.screenshot();
      const seen = await session.run<{ rows: number; hits: number; colours: number }>(
        `const list = document.querySelector('[data-role="messages-pane-scroll"]');
      const box = list.getBoundingClientRect();
      const rows = [...list.querySelectorAll('${ROW}')].filter((r) => {
        const b = r.getBoundingClientRect();
        return b.height > 0 && b.top >= box.top && b.bottom <= box.bottom;
      });
      let hits = 0;
      for (const r of rows) {
        const b = r.getBoundingClientRect();
        const at = document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2);
        if (at && at.closest('${ROW}') === r) hits += 1;
      }
      const bytes = Uint8Array.from(atob(args[0]), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const scale = image.width / window.innerWidth;
      const w = Math.floor(box.width * scale);
      const h = Math.floor(box.height * scale);
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      const g = canvas.getContext('2d');
      g.drawImage(image, box.left * scale, box.top * scale, w, h, 0, 0, w, h);
      const data = g.getImageData(0, 0, w, h).data;
      const colours = new Set();
      for (let i = 0; i < data.length; i += 4)
        colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      return { rows: rows.length, hits, colours: colours.size };`,
        shot.toString('base64'),
      );
      return { shot, seen };
    };

    /**
     * Whether the rows in view are drawn: the window's screenshot shows more
     * than a plain background over the list, and (unless a dialog covers the
     * page) each row in view is what the pointer meets at its middle. On a
     * busy machine the engine paints what a scroll brought into view a moment
     * after the page has placed it: the window is looked at again until the
     * list shows, for up to a minute, so only a list that stays blank fails.
     */
    const assertPainted = async (where: string, covered = false) => {
      const until = Date.now() + 60_000;
      let { shot, seen } = await listSeen();
      const drawn = () =>
        seen.rows >= 5 && seen.colours > 40 && (covered || seen.hits === seen.rows);
      const first = { at: Date.now(), seen };
      let looks = 1;
      for (; !drawn() && Date.now() < until; looks += 1) ({ shot, seen } = await listSeen());
      if (looks > 1 && drawn())
        console.log(
          `${where}: drawn at look ${looks}, ${Date.now() - first.at} ms after the first, which saw ${JSON.stringify(first.seen)}`,
        );
      const name = where.replace(/\W+/g, '-');
      writeFileSync(join(SHOTS_DIR, `message-list-keys-${name}.png`), shot);
      assert.ok(seen.rows >= 5, `${where}: rows in view ${JSON.stringify(seen)}`);
      // Text, avatars and marks of a dozen rows make hundreds of shades; a blank list a handful.
      assert.ok(seen.colours > 40, `${where}: the list is drawn ${JSON.stringify(seen)}`);
      if (!covered)
        assert.equal(
          seen.hits,
          seen.rows,
          `${where}: the rows answer the pointer ${JSON.stringify(seen)}`,
        );
    };

    const active = () =>
      session.run<string>(
        `const a = document.activeElement; return a ? a.tagName.toLowerCase() + (a.name ? '[name=' + a.name + ']' : '') + (a.closest('${ROW}') ? ' in row' : '') : '';`,
      );

    /** A real click on a row; the reading pane shows its message and the focus is in the list. */
    const selectRow = async (id: string) => {
      // The pointer comes to the row first, as a hand does, and clicks once the row knows it.
      // A row drawn again after the pointer came learns of it only at the next move.
      for (let attempt = 1; ; attempt++) {
        await session.actions([pointerOnto(rowOf(id))]);
        try {
          await waitFor(
            session,
            `document.querySelector('${rowOf(id)}')?.matches(':hover')`,
            20_000,
          );
          break;
        } catch (error) {
          if (attempt === 9) throw error;
        }
      }
      await click(rowOf(id));
      await waitFor(
        session,
        `document.querySelector('${PANE}[data-message-id="${id}"] [data-role="message-body"]')`,
      );
      await waitFor(
        session,
        `document.activeElement?.closest('[data-role="messages-pane-scroll"]')`,
      );
    };

    /** A real click on a text field, a letter typed there and shown, then taken back. */
    const typeInField = async (css: string, name: string) => {
      await click(css);
      await waitFor(session, `document.activeElement?.name === '${name}'`);
      await session.actions([keyPresses('r')]);
      await waitFor(session, `document.activeElement?.value === 'r'`);
      await session.actions([keyPresses(KEY.backspace)]);
    };

    const closeComposer = async () => {
      await click(`${COMPOSER} [data-action="compose.close"]`);
      await waitFor(session, `!document.querySelector('${COMPOSER}')`);
    };

    /** A key pressed on a selected row opens the composer with `subject`; then it is closed. */
    const composeByKey = async (id: string, key: string, subject: string) => {
      await selectRow(id);
      await session.actions([keyPresses(key)]);
      await waitFor(
        session,
        `document.querySelector('${COMPOSER} input[name="subject"]')?.value === '${subject}'`,
      );
      await closeComposer();
    };

    const rowIds = () =>
      session.run<string[]>(
        `return [...document.querySelectorAll('${ROW}[data-message-id]')].map((r) => r.getAttribute('data-message-id'));`,
      );

    test(
      'the rows stay drawn wherever the focus goes once a message is selected',
      { timeout: 300_000 },
      async () => {
        const ids = await rowIds();
        const chosen = ids[2]!;
        await selectRow(chosen);
        await assertPainted('after a click on a row');

        // The focus leaves by the pointer (and Ctrl+K), as a user moves it.
        await typeInField(SEARCH, 'query');
        await assertPainted('search box');

        await selectRow(chosen);
        await click(`${PANE} [data-role="dock-tabs"] [data-dock-tab="quickReply"]`);
        await waitFor(session, `document.querySelector('${QUICK_REPLY}')?.checkVisibility()`);
        await typeInField(QUICK_REPLY, 'quickReplyBody');
        await assertPainted('quick reply');

        await selectRow(chosen);
        await session.actions([keyChord(KEY.control, 'k')]);
        await waitFor(session, `document.activeElement?.getAttribute('role') === 'combobox'`);
        await assertPainted('palette', true);
        await session.actions([keyPresses(KEY.escape)]);
        await waitFor(session, `document.activeElement?.closest('${ROW}')`);
        await assertPainted('palette closed');

        await click('[data-action="compose.new"]');
        await waitFor(session, `document.querySelector('${COMPOSER}')`);
        await assertPainted('compose');
        await closeComposer();
        await assertPainted('compose closed');

        // The move form opened from the toolbar; a click on its list would open the engine's
        // own drop-down: the focus goes there as Tab would take it.
        await selectRow(chosen);
        await click(`${PANE} details[data-role="move-menu"] > summary`);
        await waitFor(
          session,
          `document.querySelector('${PANE} details[data-role="move-menu"]').open`,
        );
        await session.run(`document.querySelector('${MOVE_LIST}').focus();`);
        await waitFor(session, `document.activeElement?.matches('${MOVE_LIST}')`);
        await assertPainted('move-to-folder list');
      },
    );

    test(
      'a list scrolled through draws the rows in view at every place, End and Home included',
      { timeout: 300_000 },
      async () => {
        const LIST = '[data-role="messages-pane-scroll"]';
        await waitFor(session, `document.querySelector('[data-action="messageList.showMore"]')`);
        await click('[data-action="messageList.showMore"]');
        await waitFor(
          session,
          `!document.querySelector('[data-action="messageList.showMore"]') && document.querySelector('${ROW}')?.getAttribute('aria-setsize') === '${COUNT}'`,
        );
        // The rows drawn reach past both edges of the view, where the list has rows to show there.
        const COVERED = `(() => { const list = document.querySelector('${LIST}'); const box = list.getBoundingClientRect(); const rows = [...list.querySelectorAll('${ROW}')].map((r) => r.getBoundingClientRect()); return rows.length > 0 && rows[0].top <= box.top && (rows[rows.length - 1].bottom >= box.bottom || list.scrollTop + list.clientHeight >= list.scrollHeight - 1); })()`;
        /** The places of the rows drawn: count, and whether they follow each other. */
        const drawn = () =>
          session.run<{ count: number; first: number; last: number; inOrder: boolean }>(
            `const places = [...document.querySelectorAll('${ROW}')].map((r) => Number(r.getAttribute('aria-posinset')));
            return { count: places.length, first: places[0], last: places[places.length - 1], inOrder: places.every((p, i) => i === 0 || p === places[i - 1] + 1) };`,
          );
        for (const part of [0.25, 0.5, 0.75, 1]) {
          const top = await session.run<number>(
            `const list = document.querySelector('${LIST}'); list.scrollTop = (list.scrollHeight - list.clientHeight) * args[0]; return list.scrollTop;`,
            part,
          );
          await waitFor(session, COVERED);
          await assertPainted(`scrolled to ${Math.round(part * 100)} % (${top} px)`);
          const rows = await drawn();
          assert.ok(rows.count <= 70 && rows.inOrder, `rows drawn: ${JSON.stringify(rows)}`);
        }
        assert.equal((await drawn()).last, COUNT);

        // Home and End, the focus in the list. The engine scrolls there in steps: the
        // list is judged once the scroll has come to its end and the rows follow it.
        const SETTLED_AT_END = `(() => { const list = document.querySelector('${LIST}'); return list.scrollTop + list.clientHeight >= list.scrollHeight - 1; })()`;
        await session.run(`document.querySelector('${LIST}').focus();`);
        await session.actions([keyPresses(KEY.home)]);
        await waitFor(
          session,
          `document.querySelector('${LIST}').scrollTop === 0 && document.querySelector('${ROW}')?.getAttribute('aria-posinset') === '1' && ${COVERED}`,
        );
        await assertPainted('Home');
        await session.actions([keyPresses(KEY.end)]);
        await waitFor(
          session,
          `${SETTLED_AT_END} && [...document.querySelectorAll('${ROW}')].pop()?.getAttribute('aria-posinset') === '${COUNT}' && ${COVERED}`,
        );
        await assertPainted('End');
        await session.actions([keyPresses(KEY.home)]);
        await waitFor(
          session,
          `document.querySelector('${ROW}')?.getAttribute('aria-posinset') === '1'`,
        );

        // The keys reach rows that were not drawn: Page Down from the first row
        // opens a row far below, drawn and in view.
        await selectRow((await rowIds())[0]!);
        for (let i = 0; i < 6; i += 1) await session.actions([keyPresses(KEY.pageDown)]);
        await waitFor(
          session,
          `(() => { const list = document.querySelector('${LIST}').getBoundingClientRect(); const row = document.querySelector('${ROW}[aria-selected="true"]'); if (!row || Number(row.getAttribute('aria-posinset')) < 50) return false; const b = row.getBoundingClientRect(); return b.top >= list.top && b.bottom <= list.bottom + 1 && document.querySelector('${PANE}')?.getAttribute('data-message-id') === row.getAttribute('data-message-id'); })()`,
        );
        await assertPainted('Page Down');
        // "* u" checks every unread row, drawn or not (half the folder, less the
        // few opened here); "* n" clears them.
        await session.actions([keyPresses('*', 'u')]);
        await waitFor(
          session,
          `(() => { const n = parseInt(document.querySelector('[data-role="bulk-bar"]')?.textContent ?? '', 10); return n > ${COUNT / 2 - 50} && n <= ${COUNT / 2}; })()`,
        );
        await session.actions([keyPresses('*', 'n')]);
        await waitFor(session, `!document.querySelector('[data-role="bulk-bar"]')`);
        await session.run(`document.querySelector('${LIST}').scrollTop = 0;`);
        await waitFor(
          session,
          `document.querySelector('${ROW}')?.getAttribute('aria-posinset') === '1'`,
        );
      },
    );

    test(
      'single-key shortcuts work from the list, and letters typed in a field are typed',
      { timeout: 300_000 },
      async () => {
        const ids = await rowIds();
        const first = ids[4]!;
        await selectRow(first);
        assert.match(await active(), /in row/);

        // Arrow down selects the next row.
        await session.actions([keyPresses(KEY.arrowDown)]);
        await waitFor(
          session,
          `document.querySelector('${rowOf(ids[5]!)}')?.getAttribute('aria-selected') === 'true'`,
        );
        // N goes to the next unread row.
        const unread = await session.run<string>(
          `const rows = [...document.querySelectorAll('${ROW}[data-message-id]')];
        const at = rows.findIndex((r) => r.getAttribute('aria-selected') === 'true');
        return rows.slice(at + 1).find((r) => r.getAttribute('data-unread') === 'true').getAttribute('data-message-id');`,
        );
        await session.actions([keyPresses('n')]);
        await waitFor(
          session,
          `document.querySelector('${rowOf(unread)}')?.getAttribute('aria-selected') === 'true'`,
        );
        await waitFor(session, `document.querySelector('${PANE}[data-message-id="${unread}"]')`);
        const subject = await session.run<string>(
          `return document.querySelector('${rowOf(unread)} [data-role="subject"]').textContent;`,
        );

        // "/" goes to the search box, where letters are typed, not run; V to the move-to-folder list.
        await selectRow(unread);
        await session.actions([keyPresses('/')]);
        await waitFor(session, `document.activeElement?.matches('${SEARCH}')`);
        await session.actions([keyPresses('r')]);
        await waitFor(session, `document.activeElement?.value === 'r'`);
        assert.equal(await session.run(`return !document.querySelector('${COMPOSER}');`), true);
        await session.actions([keyPresses(KEY.backspace)]);
        await selectRow(unread);
        await session.actions([keyPresses('v')]);
        await waitFor(session, `document.activeElement?.matches('${MOVE_LIST}')`);

        // R replies to the selected message; C writes a new one.
        await composeByKey(unread, 'r', `Re: ${subject}`);
        await composeByKey(unread, 'c', '');

        // Delete sends the selected message away.
        await selectRow(unread);
        await session.actions([keyPresses(KEY.delete)]);
        await waitFor(session, `!document.querySelector('${rowOf(unread)}')`, 60_000);
      },
    );

    test(
      'R and Delete typed inside an HTML body frame reach the shortcuts; typed in a field they type',
      { timeout: 300_000 },
      async () => {
        // Keys come from the X server here, as a keyboard's do: WebDriver hands its
        // keys to the engine past the window, where the shell never sees them.
        const press = (...names: string[]) =>
          pressXKeys(mailbox.workstation().shell.home, ...names);
        const ids = await rowIds();
        const letter = ids[0]!;
        assert.equal(
          await session.run(
            `return document.querySelector('${rowOf(letter)} [data-role="subject"]').textContent;`,
          ),
          'Lettre du service',
        );
        const frame = `${PANE} iframe[data-role="message-html-body"]`;
        const intoBody = async (id: string) => {
          await selectRow(id);
          await waitFor(
            session,
            `document.querySelector('${frame}')?.contentDocument?.body?.textContent.includes('reprennent lundi')`,
            60_000,
          );
          await click(frame);
          await waitFor(session, `document.activeElement?.matches('${frame}')`);
        };

        await intoBody(letter);
        await press('r');
        await waitFor(
          session,
          `document.querySelector('${COMPOSER} input[name="subject"]')?.value === 'Re: Lettre du service'`,
          60_000,
        );
        // In the reply, the same key types and opens nothing more.
        await click(`${COMPOSER} input[name="subject"]`);
        await waitFor(session, `document.activeElement?.name === 'subject'`);
        await press('r');
        await waitFor(
          session,
          `document.querySelector('${COMPOSER} input[name="subject"]')?.value === 'Re: Lettre du servicer'`,
        );
        assert.equal(
          await session.run(`return document.querySelectorAll('${COMPOSER}').length;`),
          1,
        );
        await closeComposer();

        // In the search box, letters and Delete edit the query and the list keeps its rows.
        await click(SEARCH);
        await waitFor(session, `document.activeElement?.name === 'query'`);
        await press('r', 'Left', 'Delete');
        await waitFor(session, `document.activeElement?.value === ''`);
        await press('r');
        await waitFor(session, `document.activeElement?.value === 'r'`);
        assert.equal(await session.run(`return !document.querySelector('${COMPOSER}');`), true);
        assert.equal(
          await session.run(`return Boolean(document.querySelector('${rowOf(letter)}'));`),
          true,
        );
        await press('BackSpace');
        await waitFor(session, `document.activeElement?.value === ''`);

        await intoBody(letter);
        await press('Delete');
        await waitFor(session, `!document.querySelector('${rowOf(letter)}')`, 60_000);
      },
    );
  },
);
