// The mail screen at the window sizes people use, in the real workstation
// window (WebKitGTK under Xvfb) over the real local agent and a Dovecot
// mailbox, in French and in English: at the default 1200×800 the editor's
// actions stay in view and take the click however long the body; at 800×600
// the reading pane still shows lines of the body under its toolbar, above its
// dock, and the title bar's labels stand apart; the dock never covers the
// body's last lines; a long Cc list wraps with no line starting with a comma,
// and a long appointment title is cut on one line with an ellipsis inside its
// block; the settings scroll only up and down. Screenshots of each are kept
// to be looked at.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  APP_ORIGIN,
  KEY,
  keyPresses,
  mailboxWindowForSuite,
  missingWindow,
  waitFor,
  type BrowserSession,
} from '@voldrane/testkit';
import { resize, shoot, speak } from './window-steps.ts';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ROW = 'li[data-component="message-row"]';
const EDITOR = 'form[data-form="compose"]';
const PANE = '[data-component="reading-pane"]';
const LINES = Array.from({ length: 60 }, (_, i) => `Ligne ${i + 1} du compte rendu.`);
// Names long and short, one with the comma its header quotes.
const CC = [
  '"Roy, Anne" <anne.roy@clinique.example>',
  'Dr Jean-Baptiste Lefèvre-Dumont <jb.lefevre-dumont@chu-grenoble.example>',
  'Secrétariat <secretariat@cabinet.example>',
  'Pr Marie-Hélène Castelnau-Villeneuve <mh.castelnau@hopital-nord.example>',
  'Dr Léa Roux <lea.roux@maison-sante.example>',
  'Laboratoire des Alpes <resultats@labo-alpes.example>',
  'Dr Paul Nguyen <p.nguyen@cardio.example>',
  'Infirmière coordinatrice <ide@had-isere.example>',
  'Dr Sophie Marchand-Oliveira <s.marchand@pediatrie.example>',
  'Pharmacie du Centre <officine@pharmacie-centre.example>',
];
const LONG_TITLE =
  'Réunion de concertation pluridisciplinaire en cancérologie digestive avec les équipes de chirurgie';

/** The message of that subject opened in the reading pane, its body drawn. */
async function openMessage(session: BrowserSession, subject = 'Compte rendu'): Promise<void> {
  await session.run(
    `[...document.querySelectorAll('${ROW} [data-role="subject"]')].find((s) => s.textContent === args[0]).click();`,
    subject,
  );
  await waitFor(
    session,
    `document.querySelector('${PANE} [data-role="message-text-body"]') && document.querySelector('${PANE}').innerText.includes(${JSON.stringify(subject)})`,
  );
}

/**
 * The first visible character of each line the element's text is drawn on:
 * a character drawn left of the one before it starts a new line.
 */
function lineStarts(session: BrowserSession, selector: string) {
  return session.run<{ lines: number; starts: string }>(
    `const walker = document.createTreeWalker(document.querySelector(args[0]), NodeFilter.SHOW_TEXT);
     let starts = '';
     let before = null;
     for (let node; (node = walker.nextNode()); )
       for (let i = 0; i < node.data.length; i++) {
         if (/\\s/.test(node.data[i])) continue;
         const range = document.createRange();
         range.setStart(node, i);
         range.setEnd(node, i + 1);
         const box = range.getClientRects()[0];
         if (!box || !box.width) continue;
         if (!before || box.left < before.left) starts += node.data[i];
         before = box;
       }
     return { lines: starts.length, starts };`,
    selector,
  );
}

/** The Monday of this week, as iCalendar writes a day. */
function thisMonday(): string {
  const day = new Date();
  day.setDate(day.getDate() - ((day.getDay() + 6) % 7));
  const two = (n: number) => String(n).padStart(2, '0');
  return `${day.getFullYear()}${two(day.getMonth() + 1)}${two(day.getDate())}`;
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
          'From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
            `Cc: ${CC.join(',\r\n ')}\r\n` +
            'Subject: Staff élargi\r\nDate: Wed, 09 Dec 2026 09:00:00 +0000\r\n' +
            'Message-ID: <staff-1@example.org>\r\n\r\nÀ tous.\r\n',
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
          await speak(
            workstation.session,
            locale,
            `document.querySelectorAll('${ROW}').length === 2`,
          );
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
          // The pane fits its toolbar and dock to the new size in the frames after
          // the resize: the scroll to the end is measured once that has settled.
          let clear = await lastLineClear(session);
          for (const until = Date.now() + 30_000; Date.now() < until;) {
            if (clear.found && clear.lineBottom <= clear.dockTop) break;
            clear = await lastLineClear(session);
          }
          assert.ok(
            clear.found && clear.lineBottom <= clear.dockTop,
            `at ${width}×${height} the last line shows above the dock: ${JSON.stringify(clear)}`,
          );
        }
      } finally {
        await resize(session, 1200, 800);
      }
    });

    test('at 800×600 the settings scroll only up and down: no field stands out of its pane', async () => {
      await resize(session, 800, 600);
      try {
        await session.run(
          `document.querySelector('[data-action="app.panel"][data-panel="settings"]').click();`,
        );
        await waitFor(
          session,
          `document.querySelector('[data-role="settings-main"] [data-role="shortcut-row"]')`,
        );
        const main = await session.run<{ scrollWidth: number; clientWidth: number }>(
          `const main = document.querySelector('[data-role="settings-main"]');
           return { scrollWidth: main.scrollWidth, clientWidth: main.clientWidth };`,
        );
        assert.ok(main.scrollWidth <= main.clientWidth, `settings ${JSON.stringify(main)}`);
        await session.run(
          `document.querySelector('[data-action="settings.section"][data-section="keyboard"]').click();`,
        );
        await waitFor(
          session,
          `(() => { const s = document.querySelector('section[data-section="keyboard"]').getBoundingClientRect(); const main = document.querySelector('[data-role="settings-main"]').getBoundingClientRect(); return s.top >= main.top - 1 && s.top < main.top + 150; })()`,
        );
        await shoot(session, `layouts-settings-800-${locale}.png`);
      } finally {
        await resize(session, 1200, 800);
        await session.run(
          `document.querySelector('[data-action="app.panel"][data-panel="mail"]')?.click();`,
        );
      }
    });

    test('at 800×600 a long Cc list wraps with no line starting with a comma, and a long appointment title ends in an ellipsis within its block', async () => {
      await resize(session, 800, 600);
      try {
        await openMessage(session, 'Staff élargi');
        const cc = `${PANE} [data-role="header-cc"] dd`;
        await waitFor(session, `document.querySelector('${cc}')`);
        await shoot(session, `layouts-cc-800-${locale}.png`);
        const drawn = await lineStarts(session, cc);
        assert.ok(drawn.lines >= 3, `the Cc list wraps: ${JSON.stringify(drawn)}`);
        assert.ok(!drawn.starts.includes(','), `no line starts with a comma: ${drawn.starts}`);

        // An appointment of this week's Monday in the local agenda the agenda makes on opening.
        await session.run(
          `document.querySelector('[data-action="app.panel"][data-panel="agenda"]').click();`,
        );
        await waitFor(session, `document.querySelector('.agenda-column')`, 60_000);
        const calendars = await agentCall<{ id: string }[]>(session, 'calendarList', {});
        await agentCall(session, 'calendarEventSave', {
          calendarId: calendars[0]!.id,
          icalendar: [
            'BEGIN:VCALENDAR',
            'VERSION:2.0',
            'PRODID:-//Cabinet//Essai//FR',
            'BEGIN:VEVENT',
            `UID:rcp-${locale}@cabinet.example`,
            'DTSTAMP:20261201T080000Z',
            `DTSTART:${thisMonday()}T090000`,
            `DTEND:${thisMonday()}T103000`,
            `SUMMARY:${LONG_TITLE}`,
            'END:VEVENT',
            'END:VCALENDAR',
            '',
          ].join('\r\n'),
        });
        await session.navigate(`${APP_ORIGIN}/`);
        await waitFor(
          session,
          `document.querySelector('[data-action="app.panel"][data-panel="agenda"]')`,
          60_000,
        );
        await session.run(
          `document.querySelector('[data-action="app.panel"][data-panel="agenda"]').click();`,
        );
        const block = `[...document.querySelectorAll('.agenda-block')].find((b) => b.textContent.includes(${JSON.stringify(LONG_TITLE)}))`;
        await waitFor(session, block, 60_000);
        await shoot(session, `layouts-agenda-800-${locale}.png`);
        const title = await session.run<{
          ellipsis: boolean;
          cut: boolean;
          fits: boolean;
          oneLine: boolean;
          where: string;
        }>(
          `const block = ${block};
           const summary = block.querySelector('.agenda-summary');
           const style = getComputedStyle(summary);
           const b = block.getBoundingClientRect();
           const r = summary.getBoundingClientRect();
           return {
             ellipsis: style.textOverflow === 'ellipsis' && style.overflowX === 'hidden',
             cut: summary.scrollWidth > summary.clientWidth,
             fits: r.left >= b.left - 0.5 && r.right <= b.right + 0.5,
             oneLine: r.height < 2 * parseFloat(style.lineHeight || '16') || r.height < 24,
             where: JSON.stringify({ block: b, summary: r, lineHeight: style.lineHeight }),
           };`,
        );
        assert.ok(
          title.ellipsis && title.cut && title.fits && title.oneLine,
          `the title is cut on one line with an ellipsis, inside its block: ${JSON.stringify(title)}`,
        );
        await resize(session, 1200, 800);
        await shoot(session, `layouts-agenda-1200-${locale}.png`);
      } finally {
        await resize(session, 1200, 800);
        await session.run(
          `document.querySelector('[data-action="app.panel"][data-panel="mail"]')?.click();`,
        );
      }
    });
  });
}
