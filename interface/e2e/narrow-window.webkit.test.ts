// The mail screen leaves room for what is read and written, in the real
// workstation window (WebKitGTK under Xvfb) over the real local agent, a
// Dovecot mailbox and an LDAP directory, in French and in English, at the
// default 1200×800 and at 800×600 (the reading pane as large as the screen
// too), while the keyring's banner stands above the mail: a newsletter with two
// attachments and blocked pictures, opened after the dock was used on the
// message before, shows its body over half the pane (a third at 800×600), its
// toolbar whole, the dock folded with its counts in view and the blocked
// pictures told on one line; a reply at 800×600 keeps its send button in view
// with nothing to scroll sideways; the people suggested under "À" are listed
// whole at both sizes. Screenshots of each are kept to be looked at.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { after, describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  keyPresses,
  mailboxWindowForSuite,
  missingSlapd,
  missingWindow,
  NO_KEYRING,
  mouseClick,
  pointerAt,
  skipUnlessPresent,
  standInKeyring,
  startSlapd,
  waitFor,
  writeMaildir,
  type BrowserSession,
  type RunningSlapd,
} from '@voldrane/testkit';
import { resize, shoot, speak } from './window-steps.ts';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ROW = 'li[data-component="message-row"]';
const PANE = '[data-component="reading-pane"]';
const EDITOR = 'form[data-form="compose"]';
const SIZES = [
  [1200, 800],
  [800, 600],
] as const;
/** The reading pane is also seen with the window as large as the screen. */
const READING_SIZES = [[1600, 1000], ...SIZES] as const;
const SUFFIX = 'dc=hopital,dc=test';
const LDIF = [
  `dn: ou=people,${SUFFIX}\nobjectClass: organizationalUnit\nou: people\n`,
  `dn: uid=lefevre,ou=people,${SUFFIX}\nobjectClass: inetOrgPerson\nuid: lefevre\ncn: Hélène Lefèvre\nsn: Lefèvre\nmail: helene.lefevre@hopital.test\n`,
].join('\n');

const base64Lines = (text: string) =>
  Buffer.from(text).toString('base64').replace(/.{76}/g, '$&\r\n');
const attachment = (name: string) =>
  `--mixed\r\nContent-Type: application/pdf; name="${name}"\r\n` +
  `Content-Disposition: attachment; filename="${name}"\r\nContent-Transfer-Encoding: base64\r\n\r\n` +
  `${base64Lines(`%PDF-1.4\n% ${name}\n%%EOF\n`)}\r\n`;
// Pictures on a port nothing answers: blocked, they are never asked for anyway.
const PARAGRAPHS = Array.from(
  { length: 30 },
  (_, i) => `<p>Paragraphe ${i + 1} de la lettre du réseau de santé.</p>`,
).join('');
const NEWSLETTER_HTML =
  '<html><body><h1>Lettre du réseau</h1>' +
  '<p><img src="http://127.0.0.1:9/banniere.png" alt="Bannière"></p>' +
  '<p><img src="http://127.0.0.1:9/photo.png" alt="Photo"></p>' +
  `${PARAGRAPHS}</body></html>`;
const NEWSLETTER =
  'From: Réseau Santé <lettre@reseau.example>\r\nTo: cabinet@lemaire.example\r\n' +
  'Subject: Lettre du réseau\r\nDate: Thu, 10 Dec 2026 10:00:00 +0000\r\n' +
  'Message-ID: <lettre-1@reseau.example>\r\nMIME-Version: 1.0\r\n' +
  'Content-Type: multipart/mixed; boundary="mixed"\r\n\r\n' +
  '--mixed\r\nContent-Type: multipart/alternative; boundary="alt"\r\n\r\n' +
  '--alt\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n' +
  'Lettre du réseau (texte).\r\n' +
  '--alt\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n' +
  `${base64Lines(NEWSLETTER_HTML)}\r\n--alt--\r\n` +
  attachment('programme.pdf') +
  attachment('inscription.pdf') +
  '--mixed--\r\n';
const REPORT =
  'From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
  'Subject: Compte rendu\r\nDate: Wed, 09 Dec 2026 09:00:00 +0000\r\n' +
  'Message-ID: <cr-1@example.org>\r\nMIME-Version: 1.0\r\n' +
  'Content-Type: multipart/mixed; boundary="mixed"\r\n\r\n' +
  '--mixed\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n' +
  'Voici le compte rendu de la consultation.\r\n' +
  attachment('bilan.pdf') +
  '--mixed--\r\n';

/** The message of that subject opened in the reading pane, its body drawn and its row marked read. */
async function openMessage(session: BrowserSession, subject: string): Promise<void> {
  await session.run(
    `[...document.querySelectorAll('${ROW} [data-role="subject"]')].find((s) => s.textContent === args[0]).click();`,
    subject,
  );
  await waitFor(
    session,
    `document.querySelector('${PANE} [data-role="message-subject"]')?.textContent === ${JSON.stringify(subject)} && document.querySelector('${PANE} [data-role="message-body"]') && document.querySelector('${ROW}[aria-selected="true"]')?.getAttribute('data-unread') === 'false'`,
  );
}

const click = (session: BrowserSession, css: string) =>
  session.actions([pointerAt(css, ...mouseClick())]);

const frames = (session: BrowserSession) =>
  session.run('await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));');

/** What a person sees of the open message: how much of the pane its body fills, and what stands cut. */
function readingRoom(session: BrowserSession) {
  return session.run<{
    bodyShare: number;
    cut: string[];
    sideways: boolean;
    subjectClear: boolean;
    dockState: string | null;
    countShown: string | null;
    noticeLines: number;
    where: string;
  }>(
    `const pane = document.querySelector('${PANE}');
     const main = pane.querySelector('[data-role="reading-main"]');
     main.scrollTop = 0;
     await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
     const p = pane.getBoundingClientRect();
     const m = main.getBoundingClientRect();
     const b = pane.querySelector('[data-role="message-body"]').getBoundingClientRect();
     const shown = Math.max(0, Math.min(b.bottom, m.bottom, innerHeight) - Math.max(b.top, m.top));
     // Every control of the toolbar drawn whole, inside the pane.
     const visible = (e) => e.offsetParent !== null && e.getBoundingClientRect().width > 0;
     const controls = [...pane.querySelectorAll('[data-role="reading-toolbar"] button, [data-role="reading-toolbar"] summary, [data-role="reading-toolbar"] select')]
       .filter((e) => visible(e) && !e.closest('details:not([open]) > :not(summary)'));
     const cut = controls.filter((e) => {
       const r = e.getBoundingClientRect();
       return r.left < m.left - 0.5 || r.right > m.right + 0.5 || e.scrollWidth > e.clientWidth + 1;
     }).map((e) => e.getAttribute('aria-label') || e.textContent.trim());
     const toolbar = pane.querySelector('[data-role="reading-toolbar"]');
     const sideways = [toolbar, ...toolbar.querySelectorAll('*')].some((e) => e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== 'visible') || main.scrollWidth > main.clientWidth + 1;
     const subject = pane.querySelector('[data-role="message-subject"]').getBoundingClientRect();
     const dock = pane.querySelector('[data-role="reading-dock"]')?.getBoundingClientRect();
     const subjectClear = subject.bottom <= (dock ? dock.top : p.bottom) && subject.top >= m.top;
     const tab = pane.querySelector('[role="tab"][data-dock-tab="attachments"]');
     const count = tab?.querySelector('[data-role="tab-count"]');
     const r = count?.getBoundingClientRect();
     const countShown = count && visible(count) && r.left >= p.left && r.right <= p.right && r.bottom <= p.bottom ? count.textContent.trim() : null;
     const notice = pane.querySelector('[data-role="remote-content"]');
     const line = notice ? parseFloat(getComputedStyle(notice).lineHeight) || 20 : 20;
     const items = notice ? [...notice.querySelectorAll(':scope > *')].filter(visible).map((e) => { const r = e.getBoundingClientRect(); return r.top + r.height / 2; }) : [];
     const noticeLines = notice ? (items.every((c) => Math.abs(c - items[0]) <= 4) && notice.querySelector('p').getBoundingClientRect().height < 1.8 * line ? 1 : 2) : 0;
     return {
       bodyShare: shown / p.height, cut, sideways, subjectClear,
       dockState: pane.getAttribute('data-dock-state'), countShown, noticeLines,
       where: JSON.stringify({ pane: p, main: m, body: b, subject, dock, toolbar: toolbar.getBoundingClientRect() }),
     };`,
  );
}

const skip = missingWindow() || skipUnlessPresent([missingSlapd()]);

for (const locale of ['fr', 'en']) {
  describe(`the mail screen in a narrow window and under a banner, in ${locale}`, { skip }, () => {
    // The keyring answers nothing and keeps nothing: its banner stands above the mail. The
    // shell is kept off the session's bus, whose keyring other windows of this run have used.
    const keyring = standInKeyring('oublie');
    let slapd: RunningSlapd | undefined;
    const { session } = mailboxWindowForSuite(
      {
        users: [user],
        prefix: `voldrane-narrow-${locale}-mail-`,
        sources: [REPORT, NEWSLETTER],
        // An archive and a junk folder, as most mailboxes have: their buttons join the toolbar.
        fill: (home) => {
          writeMaildir(home, user.user, 'Archives');
          writeMaildir(home, user.user, 'Junk');
        },
        window: {
          homePrefix: `voldrane-narrow-${locale}-`,
          ownDisplay: true,
          env: { ...keyring.env, ...NO_KEYRING },
        },
      },
      {
        ready: async (workstation) => {
          slapd = await startSlapd({
            ca: workstation.ca,
            suffix: SUFFIX,
            ldif: LDIF,
            altNames: ['IP:127.0.0.1'],
          });
          await addAccountsInWindow(workstation, [
            {
              id: 'account_lemaire',
              user,
              displayName: 'Cabinet Lemaire',
              email: 'cabinet@lemaire.example',
            },
          ]);
          const settings = await agentCall<Record<string, unknown>>(
            workstation.session,
            'getSettings',
          );
          await agentCall(workstation.session, 'saveSettings', {
            settings: {
              ...settings,
              contacts: {
                directories: [
                  {
                    id: 'annuaire',
                    name: 'Annuaire',
                    host: '127.0.0.1',
                    port: slapd.ldapsPort,
                    baseDn: SUFFIX,
                  },
                ],
              },
            },
          });
          await agentCall(workstation.session, 'addressBookSave', {
            contact: {
              id: 'c1',
              displayName: 'Léa Lefort',
              emails: [{ address: 'lea@lefort.test' }],
              phones: [],
              groupIds: [],
              source: 'local',
            },
          });
          await speak(
            workstation.session,
            locale,
            `document.querySelectorAll('${ROW}').length === 2 && document.querySelector('[data-role="key-store"]:not([hidden])')`,
          );
        },
        timeout: 300_000,
      },
    );
    after(async () => {
      await slapd?.stop();
      keyring.remove();
    });

    test('the reading pane shows the message first: its body over half the pane (a third at 800×600), the dock folded with its counts, the blocked pictures told on one line', async (t) => {
      try {
        for (const [width, height] of READING_SIZES) {
          await resize(session, width, height);
          // The dock used on the message before.
          await openMessage(session, 'Compte rendu');
          const tab = `${PANE} [role="tab"][data-dock-tab="attachments"]`;
          await waitFor(session, `document.querySelector('${tab}')`);
          // Clicked in the page: a pointer's press and release can straddle a redraw of the
          // pane on a loaded machine, and the test is about the next message, not this click.
          await session.run(
            `if (document.querySelector('${PANE}').getAttribute('data-dock-state') === 'min')
               document.querySelector('${tab}').click();`,
          );
          await waitFor(
            session,
            `document.querySelector('${PANE}').getAttribute('data-dock-state') === 'open'`,
          );
          await openMessage(session, 'Lettre du réseau');
          await waitFor(
            session,
            `document.querySelector('${PANE} [data-role="remote-content"]') && document.querySelector('${PANE} iframe[data-role="message-html-body"]')?.contentDocument?.body?.textContent.includes('Paragraphe 30')`,
          );
          await frames(session);
          await shoot(session, `narrow-reading-${width}-${locale}.png`);
          const seen = await readingRoom(session);
          const least = width > 800 ? 0.5 : 1 / 3;
          t.diagnostic(
            `${width}×${height} ${locale}: the body fills ${seen.bodyShare.toFixed(2)} of the pane`,
          );
          assert.ok(
            seen.bodyShare >= least,
            `at ${width}×${height} the body fills ${seen.bodyShare.toFixed(2)} of the pane: ${seen.where}`,
          );
          assert.deepEqual(seen.cut, [], `at ${width}×${height} no control of the toolbar is cut`);
          assert.ok(
            !seen.sideways,
            `at ${width}×${height} nothing scrolls sideways: ${seen.where}`,
          );
          assert.ok(
            seen.subjectClear,
            `at ${width}×${height} the subject shows whole: ${seen.where}`,
          );
          assert.equal(
            seen.dockState,
            'min',
            `at ${width}×${height} the dock folds for a new message`,
          );
          assert.equal(seen.countShown, '2', `at ${width}×${height} the attachments' count shows`);
          assert.equal(
            seen.noticeLines,
            1,
            `at ${width}×${height} the blocked pictures are told on one line`,
          );
        }
      } finally {
        await resize(session, 1200, 800);
      }
    });

    test('at 800×600 a reply takes the width and keeps its send button in view, with nothing to scroll sideways', async () => {
      await resize(session, 800, 600);
      try {
        await openMessage(session, 'Compte rendu');
        await click(session, `${PANE} [data-action="message.reply"]`);
        await waitFor(
          session,
          `document.querySelector('${EDITOR} [data-name="bodyHtml"]') && document.querySelector('${EDITOR} input[name="subject"]').value.includes('Compte rendu')`,
        );
        await frames(session);
        await shoot(session, `narrow-reply-800-${locale}.png`);
        const seen = await session.run<{
          sendInView: boolean;
          sideways: boolean;
          toolRows: number;
          actionRows: number;
          bodyLines: number;
          width: number;
          where: string;
        }>(
          `const composer = document.querySelector('[data-role="composer"]');
           const form = composer.querySelector('${EDITOR}');
           const send = form.querySelector('[data-action="send"]');
           const r = send.getBoundingClientRect();
           const box = composer.getBoundingClientRect();
           const at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
           const sendInView = r.top >= box.top && r.bottom <= box.bottom && r.bottom <= innerHeight && r.right <= innerWidth && send.contains(at);
           const sideways = [composer, form, ...form.querySelectorAll('*')].some((e) => e.scrollWidth > e.clientWidth + 1 && ['auto', 'scroll'].includes(getComputedStyle(e).overflowX));
           const rowsOf = (selector) => new Set([...form.querySelectorAll(selector)].filter((e) => e.offsetParent !== null)
             .map((e) => { const b = e.getBoundingClientRect(); return Math.round((b.top + b.height / 2) / 8); })).size;
           const body = form.querySelector('[data-name="bodyHtml"]');
           const line = parseFloat(getComputedStyle(body).lineHeight);
           const view = document.querySelector('.app-shell-mail').getBoundingClientRect();
           return { sendInView, sideways, toolRows: rowsOf('[data-role="compose-toolbar"] > *'), actionRows: rowsOf('footer.vd-compose-actions > *'), bodyLines: Math.floor(body.getBoundingClientRect().height / line),
             width: box.width / view.width,
             where: JSON.stringify({ send: r, composer: box, view, at: at?.outerHTML.slice(0, 80) }) };`,
        );
        assert.ok(seen.sendInView, `the send button is in view and takes the click: ${seen.where}`);
        assert.ok(!seen.sideways, 'nothing in the editor scrolls sideways');
        assert.ok(seen.width >= 0.9, `the editor takes the width of the mail view: ${seen.where}`);
        assert.equal(seen.toolRows, 1, 'the editing tools keep to one row');
        assert.equal(seen.actionRows, 1, 'the actions keep to one row');
        assert.ok(seen.bodyLines >= 4, `the body shows ${seen.bodyLines} lines`);
      } finally {
        await session.run(
          `document.querySelector('${EDITOR} [data-action="compose.discard"]')?.click();`,
        );
        await waitFor(session, `!document.querySelector('${EDITOR}')`, 30_000);
        await resize(session, 1200, 800);
      }
    });

    test('the people suggested under "À" are listed whole at both sizes, under the banner', async () => {
      try {
        for (const [width, height] of SIZES) {
          await resize(session, width, height);
          await click(session, '[data-action="compose.new"]');
          const to = `${EDITOR} input[name="to"]`;
          await waitFor(session, `document.querySelector('${to}')`);
          await click(session, to);
          await session.actions([keyPresses(...'lef'.split(''))]);
          const options = '#vd-recipient-suggestions [role="option"]';
          await waitFor(session, `document.querySelectorAll('${options}').length === 2`, 60_000);
          await frames(session);
          await shoot(session, `narrow-suggestions-${width}-${locale}.png`);
          const seen = await session.run<{ names: string[]; whole: boolean; where: string }>(
            `const list = document.getElementById('vd-recipient-suggestions');
             const l = list.getBoundingClientRect();
             const items = [...list.querySelectorAll('[role="option"]')];
             const whole = list.scrollHeight <= list.clientHeight + 1 && items.every((o) => {
               const r = o.getBoundingClientRect();
               const at = document.elementFromPoint(r.left + 8, r.top + r.height / 2);
               return r.height >= 16 && r.top >= l.top - 0.5 && r.bottom <= l.bottom + 0.5 && r.bottom <= innerHeight && r.right <= innerWidth && o.contains(at);
             });
             return { names: items.map((o) => o.querySelector('strong')?.textContent ?? ''), whole,
               where: JSON.stringify({ list: l, items: items.map((o) => o.getBoundingClientRect()) }) };`,
          );
          assert.deepEqual(seen.names.sort(), ['Hélène Lefèvre', 'Léa Lefort']);
          assert.ok(seen.whole, `at ${width}×${height} each suggestion shows whole: ${seen.where}`);
          await session.run(
            `document.querySelector('${EDITOR} [data-action="compose.discard"]').click();`,
          );
          await waitFor(session, `!document.querySelector('${EDITOR}')`, 30_000);
        }
      } finally {
        await resize(session, 1200, 800);
      }
    });
  });
}
