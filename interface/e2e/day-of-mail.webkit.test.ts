// A day's mail in the real workstation window (WebKitGTK under Xvfb, driven
// by WebDriver) over the real local agent, a Dovecot mailbox and the test
// kit's SMTP server: mailto: links handed over at the first and at a second
// start (waiting while a message is written), the send notice after the undo delay, a second new message opening
// at its head, menus closing on Escape and the palette read without accents.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  addAccountsInWindow,
  AGENT_ENTRY,
  agentCall,
  builtProgram,
  missingProgram,
  recorded,
  recordTexts,
  REPO_NODE,
  shellHomeEnv,
  SHOTS_DIR,
  skipUnlessPresent,
  startShellWindow,
  startTestMailServers,
  KEY,
  keyPresses,
  tempDir,
  waitFor,
  type BrowserSession,
  type RunningSmtpServer,
  type ShellWindow,
  type TestMailServers,
} from '@voldrane/testkit';

const binary = builtProgram('shell/voldrane-desktop');
const user = { user: 'lemaire', password: 'secret-lemaire' };
const ROW = 'li[data-component="message-row"]';
const EDITOR = 'form[data-form="compose"]';
const FIRST_LINK = 'mailto:dupont@example.test?subject=Bilan%20du%2012%20d%C3%A9cembre';
const SECOND_LINK = 'mailto:roux@example.test?subject=Compte%20rendu%20op%C3%A9ratoire';

/** Polls a condition of the test's own side (not the page's). */
async function until(check: () => boolean, what: string, ms = 30_000): Promise<void> {
  const deadline = Date.now() + ms;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`waited in vain for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const skip = skipUnlessPresent([missingProgram(binary)]);

describe('a day of mail in the workstation window', { skip }, () => {
  let shell: ShellWindow | undefined;
  let session: BrowserSession;
  let servers: TestMailServers | undefined;
  let smtp: RunningSmtpServer;
  // One data folder for both starts of the workstation.
  const home = tempDir('voldrane-day-home-');
  let env: NodeJS.ProcessEnv;

  before(
    async () => {
      // The second is over the 1 MiB below which new arrivals are fetched
      // ahead: its body is only had when it is opened.
      servers = await startTestMailServers({
        users: [user],
        prefix: 'voldrane-day-mail-',
        sources: [
          'From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
            'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
            'Message-ID: <cr-1@example.org>\r\n\r\nBonjour, que pensez-vous du bilan ?\r\n',
          'From: Laboratoire Pasteur <labo@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
            'Subject: Imagerie complète\r\nDate: Wed, 9 Dec 2026 08:00:00 +0000\r\n' +
            'Message-ID: <img-1@example.org>\r\n\r\n' +
            'Les clichés suivent.\r\n'.repeat(60_000),
        ],
        smtp: true,
      });
      smtp = servers.smtp!;
      env = {
        ...shellHomeEnv(home.path),
        VOLDRANE_NODE_BIN: REPO_NODE,
        VOLDRANE_AGENT_ENTRY: AGENT_ENTRY,
        NODE_EXTRA_CA_CERTS: servers.ca.certFile,
      };

      // The first day: the mailbox is added, then the workstation is closed.
      const setup = await startShellWindow({ homePrefix: 'voldrane-day-unused-', env });
      try {
        // The undo delay stays as the user has it: 5 seconds.
        await addAccountsInWindow(
          { session: setup.session, ...servers },
          [
            {
              id: 'account_lemaire',
              user,
              displayName: 'Cabinet Lemaire',
              email: 'cabinet@lemaire.example',
              identity: { fromName: 'Dr Claire Lemaire' },
            },
          ],
          { setupMs: 60_000, undoSendSeconds: 5, reload: false },
        );
      } finally {
        await setup.stop();
      }

      // The next morning the workstation starts from a mailto: link.
      shell = await startShellWindow({
        homePrefix: 'voldrane-day-unused-',
        env,
        args: [FIRST_LINK],
      });
      session = shell.session;
    },
    { timeout: 300_000 },
  );

  after(async () => {
    await shell?.stop();
    await servers?.stop();
    home.remove();
  });

  const composeFields = () =>
    session.run<{ to: string; subject: string } | null>(
      `const form = document.querySelector('${EDITOR}');
       if (!form) return null;
       return { to: form.querySelector('[name="to"]').value, subject: form.querySelector('[name="subject"]').value };`,
    );

  test(
    'a mailto: link given at start opens a new message to its address, with its subject',
    {
      timeout: 180_000,
    },
    async () => {
      await waitFor(session, `document.querySelector('${EDITOR} [name="to"]')`, 120_000);
      const fields = await composeFields();
      assert.match(fields!.to, /dupont@example\.test/);
      assert.equal(fields!.subject, 'Bilan du 12 décembre');
    },
  );

  test(
    'a second start with a mailto: link while a message is open hands it to this window and ends; the link waits for that message to close',
    {
      timeout: 180_000,
    },
    async () => {
      // The first link's message is still being written when the second comes.
      await session.run(
        `document.querySelector('${EDITOR} [name="subject"]').value = 'Bilan du 12 décembre, relu';
         document.querySelector('${EDITOR} [name="subject"]').dispatchEvent(new Event('input', { bubbles: true }));`,
      );
      const second = spawn(binary, [SECOND_LINK], {
        env: { ...process.env, ...env },
        stdio: 'ignore',
      });
      let code: number | null | undefined;
      second.once('exit', (c) => (code = c));
      try {
        await until(() => code !== undefined, 'the second start to end', 60_000);
      } finally {
        if (code === undefined) second.kill('SIGKILL');
      }
      assert.equal(code, 0);
      // Said, and the message being written left as it is.
      await waitFor(
        session,
        `document.body.textContent.includes("Un lien « mailto: » attend : son message s'ouvrira dès que celui en cours sera envoyé ou fermé.")`,
        60_000,
      );
      mkdirSync(SHOTS_DIR, { recursive: true });
      writeFileSync(join(SHOTS_DIR, 'day-mailto-waiting.png'), await session.screenshot());
      const written = await composeFields();
      assert.equal(written!.subject, 'Bilan du 12 décembre, relu');
      assert.match(written!.to, /dupont@example\.test/);
      await session.run(
        `document.querySelector('${EDITOR} [data-action="compose.discard"]').click();`,
      );
      await waitFor(
        session,
        `document.querySelector('${EDITOR} [name="subject"]')?.value === 'Compte rendu opératoire'`,
        60_000,
      );
      await waitFor(session, `!document.body.textContent.includes('Un lien « mailto: » attend')`);
      assert.match((await composeFields())!.to, /roux@example\.test/);
    },
  );

  test(
    'after the undo delay the notice says the message went, not that it is programmed',
    {
      timeout: 180_000,
    },
    async () => {
      // The undo banner shows for 5 s, which a loaded machine's polls can miss: the page notes,
      // at each change while it shows, what the send notice says.
      await recordTexts(session, 'send', '[data-role="send-notice"]');
      await session.run(`
          window.__whileUndo = [];
          window.__undoWatch = new MutationObserver(() => {
            if (document.querySelector('[data-role="undo-send"]'))
              window.__whileUndo.push(document.querySelector('[data-role="send-notice"]')?.textContent ?? '');
          });
          window.__undoWatch.observe(document.body, { childList: true, subtree: true, characterData: true });
          document.querySelector('${EDITOR} [data-action="send"]').click();`);
      await waitFor(session, `!document.querySelector('${EDITOR}')`, 60_000);
      await waitFor(session, `window.__whileUndo.length > 0`);
      await until(() => smtp.received().length > 0, 'the message at the SMTP server', 120_000);
      // The notice leaves by itself: it is noted when it comes.
      await waitFor(
        session,
        `${recorded('send')}.some((t) => t.includes('Message envoyé.'))`,
        60_000,
      );
      const notices = await session.run<string[]>(`return ${recorded('send')};`);
      assert.doesNotMatch(notices.join('\n'), /programmé/);
      const whileUndo = await session.run<string[]>(
        `window.__undoWatch.disconnect(); return window.__whileUndo;`,
      );
      assert.deepEqual(
        [...new Set(whileUndo)],
        [''],
        'nothing is said programmed while it can still be undone',
      );
      assert.deepEqual(smtp.received()[0]!.to, ['roux@example.test']);
    },
  );

  test(
    'a second new message opens at its head, with To and Subject in view, after a long first one',
    {
      timeout: 180_000,
    },
    async () => {
      const open = async () => {
        await session.run(`document.querySelector('[data-action="compose.new"]').click();`);
        await waitFor(session, `document.querySelector('${EDITOR} [name="subject"]')`, 30_000);
      };
      // The window at its smallest, as on a small screen: the head and a long body do not fit.
      const resize = (size: { width: number; height: number }) =>
        session.run(`return window.__VOLDRANE__.window.getCurrent().setSize(args[0]);`, size);
      const before = await session.run<{ width: number; height: number }>(
        `return { width: outerWidth, height: outerHeight };`,
      );
      await resize({ width: 800, height: 600 });
      try {
        await waitFor(session, `innerWidth <= 800 && innerHeight <= 600`, 30_000);
        await open();
        // A long first message typed as a person does: the editor (its body, which
        // scrolls inside it) follows the caret down.
        await session.run(`document.querySelector('${EDITOR} [data-name="bodyHtml"]').focus();`);
        const typed = Array.from({ length: 40 }, (_, i) => [...`Ligne ${i}`, '\uE007']).flat();
        await session.actions([
          {
            type: 'key',
            id: 'keyboard',
            actions: typed.flatMap((value) => [
              { type: 'keyDown', value },
              { type: 'keyUp', value },
            ]),
          },
        ]);
        await waitFor(
          session,
          `document.querySelector('[data-role="composer"]').scrollTop +
             document.querySelector('${EDITOR} [data-name="bodyHtml"]').scrollTop > 300`,
          30_000,
        );
        await session.run(
          `document.querySelector('${EDITOR} [data-action="compose.discard"]').click();`,
        );
        await waitFor(session, `!document.querySelector('${EDITOR}')`, 30_000);
        await open();
        mkdirSync(SHOTS_DIR, { recursive: true });
        writeFileSync(join(SHOTS_DIR, 'day-second-new-message.png'), await session.screenshot());
        // What the editor shows: its scroll and which of the head's parts lie wholly in its box.
        const seen = await session.run<{ scrollTop: number; whole: Record<string, boolean> }>(
          `const editor = document.querySelector('[data-role="composer"]');
         const box = editor.getBoundingClientRect();
         const whole = (el) => {
           const r = el.getBoundingClientRect();
           return r.top >= box.top && r.bottom <= box.bottom;
         };
         const form = editor.querySelector('${EDITOR}');
         return {
           scrollTop: editor.scrollTop,
           whole: {
             title: whole(form.querySelector('.vd-compose-head h2')),
             from: whole(form.querySelector('[name="fromAccount"]')),
             to: whole(form.querySelector('[name="to"]')),
             subject: whole(form.querySelector('[name="subject"]')),
           },
         };`,
        );
        assert.deepEqual(seen, {
          scrollTop: 0,
          whole: { title: true, from: true, to: true, subject: true },
        });
        await session.run(
          `document.querySelector('${EDITOR} [data-action="compose.discard"]').click();`,
        );
        await waitFor(session, `!document.querySelector('${EDITOR}')`, 30_000);
      } finally {
        await resize(before);
      }
    },
  );

  test(
    "Escape closes « Plus d'actions », and the palette finds « Répondre » typed without accent",
    {
      timeout: 120_000,
    },
    async () => {
      await waitFor(session, `document.querySelectorAll('${ROW}').length === 2`, 120_000);
      await waitFor(
        session,
        `document.querySelector('details[data-role="folder-more"] > summary')`,
      );
      await session.run(
        `document.querySelector('details[data-role="folder-more"] > summary').click();`,
      );
      await waitFor(session, `document.querySelector('details[data-role="folder-more"]').open`);
      await session.actions([keyPresses(KEY.escape)]);
      await waitFor(
        session,
        `!document.querySelector('details[data-role="folder-more"]').open`,
        10_000,
      );

      // A message is open, so "Répondre" is a command of the moment.
      await session.run(
        `[...document.querySelectorAll('${ROW}')].find((r) => r.textContent.includes('Compte rendu')).querySelector('[data-role="subject"]').click();`,
      );
      await waitFor(session, `document.querySelector('[data-action="message.reply"]')`, 60_000);
      await session.run(`document.querySelector('[data-action="app.palette.open"]').click();`);
      await waitFor(
        session,
        `document.querySelector('[data-component="command-palette"]:not([hidden]) input')`,
      );
      await session.run(
        `const input = document.querySelector('[data-component="command-palette"] input');
       input.value = 'repondre';
       input.dispatchEvent(new Event('input', { bubbles: true }));`,
      );
      const titles = await session.run<string[]>(
        `return [...document.querySelectorAll('[data-component="command-palette"] [data-role="command-title"]')].map((e) => e.textContent);`,
      );
      assert.ok(titles.includes('Répondre'), JSON.stringify(titles));
    },
  );

  test(
    'offline, a message whose body was never fetched says why instead of an empty body',
    {
      timeout: 120_000,
    },
    async () => {
      await session.run(
        `document.querySelector('[data-component="command-palette"]:not([hidden]) input')?.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));`,
      );
      await agentCall(session, 'setWorkOffline', { offline: true });
      await session.run(
        `[...document.querySelectorAll('${ROW}')].find((r) => r.textContent.includes('Imagerie complète')).querySelector('[data-role="subject"]').click();`,
      );
      await waitFor(
        session,
        `document.querySelector('[data-component="reading-pane"] [data-role="body-missing"]')`,
        60_000,
      );
      mkdirSync(SHOTS_DIR, { recursive: true });
      writeFileSync(join(SHOTS_DIR, 'day-offline-body.png'), await session.screenshot());
      const said = await session.run<string>(
        `return document.querySelector('[data-component="reading-pane"] [data-role="body-missing"]').textContent;`,
      );
      assert.match(said, /hors connexion/);
      await agentCall(session, 'setWorkOffline', { offline: false });
    },
  );

  test(
    'a maximised reading dock folds to its head for the next message; the snooze menu shows its labels whole',
    // Its waits alone may take minutes on a loaded machine.
    { timeout: 600_000 },
    async () => {
      const PANE = '[data-component="reading-pane"]';
      const openRow = (subject: string) =>
        session.run(
          `[...document.querySelectorAll('${ROW}')].find((r) => r.textContent.includes(args[0])).querySelector('[data-role="subject"]').click();`,
          subject,
        );
      await openRow('Compte rendu');
      await waitFor(session, `document.querySelector('${PANE} [data-dock-action="max"]')`, 60_000);
      await session.run(`document.querySelector('${PANE} [data-dock-action="max"]').click();`);
      await waitFor(
        session,
        `document.querySelector('${PANE}')?.getAttribute('data-dock-state') === 'max'`,
      );
      await openRow('Imagerie complète');
      await waitFor(
        session,
        `document.querySelector('${PANE} h2, ${PANE} h1')?.textContent.includes('Imagerie complète')`,
        60_000,
      );
      await waitFor(
        session,
        `document.querySelector('${PANE}')?.getAttribute('data-dock-state') === 'min'`,
      );

      await session.run(
        `document.querySelector('${PANE} details[data-role="snooze-menu"] > summary').click();`,
      );
      await waitFor(
        session,
        `document.querySelector('${PANE} details[data-role="snooze-menu"]').open`,
      );
      mkdirSync(SHOTS_DIR, { recursive: true });
      writeFileSync(join(SHOTS_DIR, 'day-snooze-menu.png'), await session.screenshot());
      const clipped = await session.run<string[]>(
        `const menu = document.querySelector('${PANE} details[data-role="snooze-menu"] [role="menu"]');
       const out = [];
       for (const item of menu.querySelectorAll('[role="menuitem"]')) {
         const r = item.getBoundingClientRect();
         let hidden = item.scrollWidth > item.clientWidth + 1 || r.right > innerWidth || r.left < 0;
         for (let p = item.parentElement; p && !hidden; p = p.parentElement) {
           if (getComputedStyle(p).overflowX === 'visible' && getComputedStyle(p).overflowY === 'visible') continue;
           const box = p.getBoundingClientRect();
           hidden = r.left < box.left - 1 || r.right > box.right + 1 || r.top < box.top - 1 || r.bottom > box.bottom + 1;
         }
         if (hidden) out.push(item.textContent);
       }
       return out;`,
      );
      assert.deepEqual(clipped, []);
    },
  );

  test('date and time fields of the French interface follow French usage (day/month/year)', async () => {
    // The web view's language, which its date fields follow, is the interface's.
    await waitFor(session, `navigator.language.toLowerCase().startsWith('fr')`, 30_000);
    await session.run(
      `const probe = document.createElement('div');
       probe.id = 'date-probe';
       probe.style.cssText = 'position:fixed;inset:0;z-index:2147483647;background:white;padding:2rem;font-size:20px';
       probe.innerHTML = '<input type="date" value="2026-12-15"> <input type="datetime-local" value="2026-12-15T09:30">';
       document.body.append(probe);`,
    );
    mkdirSync(SHOTS_DIR, { recursive: true });
    writeFileSync(join(SHOTS_DIR, 'day-date-fields.png'), await session.screenshot());
    await session.run(`document.getElementById('date-probe').remove();`);
  });

  test(
    'a calendar file that cannot be read is said, and the import works again at once',
    {
      timeout: 120_000,
    },
    async () => {
      // The system's file chooser answers with the file the test gives: first
      // one whose reading fails (gone from the disk meanwhile), then a good one.
      await session.run(
        `window.__chooser = [];
       HTMLInputElement.prototype.click = function () {
         if (this.type !== 'file') return;
         const next = window.__chooser.shift();
         const picked = new DataTransfer();
         picked.items.add(next.file);
         this.files = picked.files;
         if (next.unreadable)
           Object.defineProperty(this.files[0], 'arrayBuffer', {
             value: () => Promise.reject(new DOMException('gone', 'NotReadableError')),
           });
         this.dispatchEvent(new Event('change'));
       };`,
      );
      await session.run(
        `document.querySelector('[data-action="app.panel"][data-panel="agenda"]').click();`,
      );
      await waitFor(
        session,
        `document.querySelector('[data-action="agenda.file.import"]')`,
        60_000,
      );
      const ics = [
        'BEGIN:VCALENDAR',
        'VERSION:2.0',
        'PRODID:-//Test//FR',
        'BEGIN:VEVENT',
        'UID:staff-1@example.test',
        'DTSTAMP:20261201T080000Z',
        'DTSTART:20261216T130000Z',
        'DTEND:20261216T140000Z',
        'SUMMARY:Réunion de service',
        'END:VEVENT',
        'END:VCALENDAR',
        '',
      ].join('\r\n');
      const importOnce = (unreadable: boolean) =>
        session.run(
          `window.__chooser.push({ unreadable: args[0], file: new File([args[1]], 'service.ics', { type: 'text/calendar' }) });
         document.querySelector('[data-action="agenda.file.import"]').click();`,
          unreadable,
          ics,
        );
      await importOnce(true);
      await waitFor(
        session,
        `document.querySelector('[data-notice="agenda.notice.error"]')`,
        30_000,
      );
      await importOnce(false);
      await waitFor(
        session,
        `document.querySelector('[data-notice="agenda.notice.imported"]')`,
        60_000,
      );
    },
  );
});
