// The moments around the main path, in the real workstation window (WebKitGTK
// under Xvfb, driven by WebDriver) over the real local agent, a Dovecot
// mailbox and the test kit's SMTP server, which refuses one recipient with
// 550: the reading pane's move starts on no folder and is undone from the
// list's banner; a file dragged out of a desktop window onto the message body
// (a text/uri-list, as file managers give) is attached and goes out, its
// address never written; a send the server refuses is told refused, in French
// and in English, in a notice that fits the window at 800 × 600.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  APP_ORIGIN,
  dragFilesOnto,
  DRAG_SOURCE,
  mailboxWindowForSuite,
  missingProgram,
  missingWindow,
  missingXKeyboard,
  SHOTS_DIR,
  tempDir,
  waitFor,
  waitForReceived,
  writeMaildir,
  type BrowserSession,
} from '@voldrane/testkit';
import { python } from '../src/mail/testing/python.ts';
import { typeAtBodyStart } from './composer-steps.ts';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ROW = 'li[data-component="message-row"]';
const PANE = '[data-component="reading-pane"]';
const EDITOR = 'form[data-form="compose"]';
const MOVE = `${PANE} form[data-role="move-form"]`;
const REFUSED = 'inconnu@hopital.example';

const message = (i: number, subject: string) =>
  'From: Secrétariat <rdv@clinique.example>\r\nTo: cabinet@lemaire.example\r\n' +
  `Subject: ${subject}\r\nDate: Thu, 10 Dec 2026 0${i}:00:00 +0000\r\n` +
  `Message-ID: <rdv-${i}@clinique.example>\r\n\r\nMerci de confirmer le rendez-vous.\r\n`;

async function shoot(session: BrowserSession, name: string): Promise<void> {
  mkdirSync(SHOTS_DIR, { recursive: true });
  writeFileSync(join(SHOTS_DIR, name), await session.screenshot());
}

const resize = (session: BrowserSession, size: { width: number; height: number }) =>
  session.run(`return window.__VOLDRANE__.window.getCurrent().setSize(args[0]);`, size);

describe(
  'moments around the main path in the workstation window',
  { skip: missingWindow() || missingXKeyboard() || missingProgram(DRAG_SOURCE) },
  () => {
    const mailbox = mailboxWindowForSuite(
      {
        users: [user],
        prefix: 'voldrane-moments-mail-',
        sources: [message(8, 'Demande de rendez-vous'), message(9, 'Report du rendez-vous')],
        fill: (home) => writeMaildir(home, user.user, 'Patients'),
        smtp: { refuse: [REFUSED] },
        // Files are dragged onto the window with the display's pointer: a display of its own.
        window: { homePrefix: 'voldrane-moments-window-', ownDisplay: true },
      },
      {
        timeout: 600_000,
        ready: async (workstation) => {
          // The undo delay of a new installation: a send waits 5 s before it leaves.
          await addAccountsInWindow(
            workstation,
            [
              {
                id: 'account_lemaire',
                user,
                displayName: 'Cabinet Lemaire',
                email: 'cabinet@lemaire.example',
                identity: { fromName: 'Dr Claire Lemaire' },
              },
            ],
            { undoSendSeconds: 5 },
          );
          await waitFor(
            workstation.session,
            `document.querySelectorAll('${ROW}').length === 2`,
            180_000,
          );
        },
      },
    );
    const { session } = mailbox;
    const click = (selector: string) =>
      session.run(`document.querySelector(args[0]).click();`, selector);
    const openRow = async (subject: string) => {
      await session.run(
        `[...document.querySelectorAll('${ROW}')].find((r) => r.textContent.includes(args[0])).querySelector('[data-role="subject"]').click();`,
        subject,
      );
      await waitFor(
        session,
        `document.querySelector('${PANE}')?.textContent.includes(${JSON.stringify(subject)}) && document.querySelector('${MOVE}')`,
        60_000,
      );
    };
    const newMessage = async (to: string, subject: string) => {
      await waitFor(
        session,
        `document.querySelector('[data-action="compose.new"]:not([disabled])')`,
      );
      await click('[data-action="compose.new"]');
      await waitFor(session, `document.querySelector('${EDITOR} [data-name="bodyHtml"]')`);
      await session.run(
        `for (const [name, value] of Object.entries(args[0])) {
           const field = document.querySelector('${EDITOR} [name="' + name + '"]');
           field.value = value;
           field.dispatchEvent(new Event('input', { bubbles: true }));
         }`,
        { to, subject },
      );
    };

    test(
      'the move menu starts on no folder, then on the one last used; the move is undone from the banner',
      { timeout: 300_000 },
      async () => {
        await openRow('Demande de rendez-vous');
        // The move form opens from the reading pane's toolbar.
        await click(`${PANE} details[data-role="move-menu"] > summary`);
        await waitFor(
          session,
          `document.querySelector('${PANE} details[data-role="move-menu"]').open`,
        );
        const menu = () =>
          session.run<{ value: string; label: string; disabled: boolean[] }>(
            `const form = document.querySelector('${MOVE}');
             const select = form.querySelector('select');
             return { value: select.value, label: select.selectedOptions[0].textContent,
               disabled: [...form.querySelectorAll('button')].map((b) => b.disabled) };`,
          );
        assert.deepEqual(await menu(), {
          value: '',
          label: 'Choisir un dossier…',
          disabled: [true, true],
        });
        await shoot(session, 'moments-move-unchosen.png');

        // Chosen as a person does with the keyboard: the list focused, the choice made.
        await session.run(
          `const select = document.querySelector('${MOVE} select');
           select.focus();
           select.value = 'Patients';
           select.dispatchEvent(new Event('change', { bubbles: true }));`,
        );
        await waitFor(
          session,
          `!document.querySelector('${MOVE} [data-action="message.moveTo"]').disabled`,
        );
        await click(`${MOVE} [data-action="message.moveTo"]`);
        await waitFor(
          session,
          `document.querySelector('[data-component="undo-banner"] [data-action="messageList.undo"]') && ![...document.querySelectorAll('${ROW}')].some((r) => r.textContent.includes('Demande de rendez-vous'))`,
          60_000,
        );
        await shoot(session, 'moments-move-undo.png');
        const moved = await mailbox
          .workstation()
          .dovecot.doveadm(['search', '-u', user.user, 'mailbox', 'Patients', 'all']);
        assert.equal(moved.trim().split('\n').filter(Boolean).length, 1);

        await click('[data-component="undo-banner"] [data-action="messageList.undo"]');
        await waitFor(
          session,
          `[...document.querySelectorAll('${ROW}')].some((r) => r.textContent.includes('Demande de rendez-vous'))`,
          60_000,
        );

        // The next message starts on the folder last moved to.
        await openRow('Report du rendez-vous');
        assert.deepEqual(await menu(), {
          value: 'Patients',
          label: 'Patients',
          disabled: [false, false],
        });
      },
    );

    test(
      'a file dragged from the desktop onto the body is attached and goes out; its address is never written',
      { timeout: 300_000 },
      async () => {
        const files = tempDir('voldrane-moments-drop-');
        try {
          const pdf = join(files.path, 'ordonnance signée.pdf');
          const bytes = Buffer.from('%PDF-1.4\n% ordonnance du 10 décembre\n%%EOF\n');
          writeFileSync(pdf, bytes);
          mkdirSync(join(files.path, 'Dossier patient'));
          await newMessage('dupont@example.test', 'Ordonnance');
          await typeAtBodyStart(session, 'Voici l’ordonnance signée.');
          const body = `${EDITOR} [data-name="bodyHtml"]`;
          const middle = () =>
            session.run<{ x: number; y: number }>(
              `const r = document.querySelector(args[0]).getBoundingClientRect();
               return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`,
              body,
            );
          const home = mailbox.workstation().shell.home;
          const dropped = await dragFilesOnto(home, [pdf], await middle());
          assert.deepEqual(dropped, { accepted: true, asked: true });
          await waitFor(
            session,
            `document.querySelector('${EDITOR} [data-role="compose-attachments"]')?.textContent.includes('ordonnance signée.pdf')`,
          );
          // A folder is no attachment: said by name, nothing written.
          await dragFilesOnto(home, [join(files.path, 'Dossier patient')], await middle());
          await waitFor(
            session,
            `document.querySelector('${EDITOR}').textContent.includes("« Dossier patient » n'a pas été joint : ce n'est pas un fichier.")`,
          );
          await shoot(session, 'moments-dropped-file.png');
          const written = await session.run<string>(
            `return document.querySelector(args[0]).innerHTML;`,
            body,
          );
          assert.doesNotMatch(written, /file:|voldrane-moments-drop|Dossier patient/);

          const smtp = mailbox.workstation().smtp!;
          const before = smtp.received().length;
          await click(`${EDITOR} [data-action="send"]`);
          await waitFor(session, `!document.querySelector('${EDITOR}')`);
          const [received] = await waitForReceived(
            { received: () => smtp.received().slice(before) },
            180_000,
          );
          assert.ok(received, 'the message reached the server');
          const attached = python<[string, string][]>(
            `
import sys, json, base64, hashlib, email
from email import policy
m = email.message_from_bytes(base64.b64decode(sys.stdin.read()), policy=policy.default)
print(json.dumps([[p.get_filename(), hashlib.sha256(p.get_payload(decode=True)).hexdigest()] for p in m.iter_attachments()]))`,
            received.raw.toString('base64'),
          );
          assert.deepEqual(attached, [
            ['ordonnance signée.pdf', createHash('sha256').update(bytes).digest('hex')],
          ]);
        } finally {
          files.remove();
        }
      },
    );

    test(
      'a recipient refused with 550 is told refused, never programmed, in French and English, within the window at 800 × 600',
      { timeout: 600_000 },
      async () => {
        const size = await session.run<{ width: number; height: number }>(
          `return { width: outerWidth, height: outerHeight };`,
        );
        const expected = {
          fr: {
            title: 'Envoi refusé : « Convocation »',
            reason:
              "550 5.1.1 : destinataire refusé par le serveur (inconnu@hopital.example). Le message n'est pas parti : corrigez l'adresse, puis envoyez-le de nouveau.",
          },
          en: {
            title: 'Sending refused: “Convocation”',
            reason:
              '550 5.1.1: recipient refused by the server (inconnu@hopital.example). The message was not sent: correct the address, then send it again.',
          },
        };
        await resize(session, { width: 800, height: 600 });
        try {
          for (const language of ['fr', 'en'] as const) {
            if (language === 'en') {
              const settings = await agentCall<Record<string, Record<string, unknown>>>(
                session,
                'getSettings',
                {},
              );
              await agentCall(session, 'saveSettings', {
                settings: { ...settings, language: { ...settings.language, locale: 'en' } },
              });
              await session.navigate(`${APP_ORIGIN}/`);
            }
            await waitFor(session, `innerWidth <= 800 && innerHeight <= 600`);
            // Every change the bar goes through while the send is handled, noted by the page.
            await session.run(`
              window.__notices = [];
              new MutationObserver(() => {
                const notice = document.querySelector('[data-role="send-notice"]');
                if (notice) window.__notices.push(notice.textContent);
              }).observe(document.body, { childList: true, subtree: true, characterData: true });`);
            await newMessage(REFUSED, 'Convocation');
            await click(`${EDITOR} [data-action="send"]`);
            await waitFor(session, `document.querySelector('[data-role="send-refused"]')`, 120_000);
            const said = await session.run<{
              title: string;
              reason: string;
              box: { left: number; right: number; width: number };
              clipped: boolean;
              notices: string[];
            }>(
              `const notice = document.querySelector('[data-role="send-refused"]');
               const r = notice.getBoundingClientRect();
               return {
                 title: notice.querySelector('strong').textContent,
                 reason: notice.querySelector('span').textContent,
                 box: { left: r.left, right: r.right, width: innerWidth },
                 clipped: [...notice.querySelectorAll('*')].some((e) => e.scrollWidth > e.clientWidth + 1 || e.getBoundingClientRect().right > innerWidth),
                 notices: window.__notices,
               };`,
            );
            await shoot(session, `moments-send-refused-800-${language}.png`);
            assert.equal(said.title, expected[language].title);
            assert.equal(said.reason, expected[language].reason);
            assert.ok(
              said.box.left >= 0 && said.box.right <= said.box.width,
              `the notice lies within the window: ${JSON.stringify(said.box)}`,
            );
            assert.equal(said.clipped, false, 'nothing of the notice runs past its box');
            assert.doesNotMatch(said.notices.join('\n'), /programmé|programmed/i);

            // The scheduled sends, opened, show the same reason within the window.
            await click('[data-role="scheduled-sends"] > summary');
            const listed = await session.run<{ text: string; right: number; width: number }>(
              `const item = document.querySelector('[data-role="scheduled-sends"] li');
               return { text: item.querySelector('[role="alert"]').textContent,
                 right: item.closest('ul').getBoundingClientRect().right, width: innerWidth };`,
            );
            await shoot(session, `moments-scheduled-800-${language}.png`);
            assert.equal(listed.text, expected[language].reason);
            assert.ok(listed.right <= listed.width, JSON.stringify(listed));
            await click('[data-role="scheduled-sends"] > summary');

            // Taken back to correct the address; the refusal leaves.
            await click('[data-role="send-refused"] [data-action="scheduled.cancel"]');
            await waitFor(
              session,
              `document.querySelector('${EDITOR} [name="subject"]')?.value === 'Convocation' && !document.querySelector('[data-role="send-refused"]')`,
            );
            await click(`${EDITOR} [data-action="compose.discard"]`);
            await waitFor(session, `!document.querySelector('${EDITOR}')`);
          }
          assert.equal(
            mailbox
              .workstation()
              .smtp!.received()
              .some((m) => m.to.includes(REFUSED)),
            false,
          );
        } finally {
          await resize(session, size);
        }
      },
    );
  },
);
