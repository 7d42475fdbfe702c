// A day's mail in the real workstation window (WebKitGTK under Xvfb, driven
// by WebDriver) over the real local agent, Dovecot and the test kit's SMTP
// server: a sender whose name holds a comma, answered while the sending
// server is down; after the undo delay the reply waits, says why in words
// once, is never said sent before it leaves, and leaves once the server is
// back, its text part quoting the original, and only then is said sent, by
// a notice that then leaves.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  addAccountsInWindow,
  freePort,
  mailboxWindowForSuite,
  missingWindow,
  recorded,
  recordTexts,
  SHOTS_DIR,
  startSmtpServer,
  waitFor,
  type BrowserSession,
  type RunningSmtpServer,
} from '@voldrane/testkit';
import { python } from '../src/mail/testing/python.ts';
import { typeAtBodyStart } from './composer-steps.ts';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ROW = 'li[data-component="message-row"]';
const PANE = '[data-component="reading-pane"]';
const EDITOR = 'form[data-form="compose"]';
const PENDING = '[data-role="pending-actions"]';

const text = (session: BrowserSession, selector: string) =>
  session.run<string>(`return document.querySelector(args[0])?.textContent ?? '';`, selector);

describe(
  'names with commas and a sending server that was down, in the window',
  { skip: missingWindow() },
  () => {
    const mailbox = mailboxWindowForSuite({
      users: [user],
      prefix: 'voldrane-names-window-mail-',
      sources: [
        'From: "Dupont, Marc (Dr)" <marc.dupont@example.test>\r\n' +
          'To: cabinet@lemaire.example\r\nCc: "Roy, Anne" <anne.roy@example.test>\r\n' +
          'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
          'Message-ID: <cr-virgule@example.test>\r\n\r\nBonjour, que pensez-vous du bilan ?\r\n',
      ],
      window: { homePrefix: 'voldrane-names-window-' },
    });
    const { session } = mailbox;
    let smtp: RunningSmtpServer | undefined;
    let smtpPort: number;

    before(async () => {
      // Nothing listens there until the server comes back.
      smtpPort = await freePort();
    });

    after(async () => {
      await smtp?.stop();
    });

    test(
      'the sender shows whole, a reply goes to one address, and waits in words for its server',
      { timeout: 600_000 },
      async () => {
        await addAccountsInWindow(
          mailbox.workstation(),
          [
            {
              id: 'account_lemaire',
              user,
              displayName: 'Cabinet Lemaire',
              email: 'cabinet@lemaire.example',
              smtpPort,
              identity: { fromName: 'Dr Claire Lemaire' },
            },
          ],
          { setupMs: 60_000, undoSendSeconds: 2 },
        );
        await waitFor(session, `document.querySelectorAll('${ROW}').length === 1`, 120_000);
        await session.run(`document.querySelector('${ROW} [data-role="subject"]').click();`);
        await waitFor(
          session,
          `document.querySelector('${PANE} [data-role="sender"] strong')`,
          60_000,
        );

        assert.equal(
          await text(session, `${PANE} [data-role="sender"] strong`),
          'Dupont, Marc (Dr)',
        );
        assert.equal(
          await text(session, `${PANE} [data-role="sender"] .app-muted`),
          '<marc.dupont@example.test>',
        );
        assert.match(
          await text(session, `${PANE} [data-role="header-cc"] dd`),
          /^Roy, Anne <anne\.roy@example\.test>/,
        );
        assert.deepEqual(
          await session.run(
            `return [...new Set([...document.querySelectorAll(args[0])].map((e) => e.dataset.address))];`,
            `${PANE} [data-role="header-cc"] [data-address]`,
          ),
          ['anne.roy@example.test'],
          'one Cc entry',
        );
        mkdirSync(SHOTS_DIR, { recursive: true });
        writeFileSync(join(SHOTS_DIR, 'names-window-sender.png'), await session.screenshot());

        await session.run(`document.querySelector('[data-action="message.reply"]').click();`);
        await waitFor(
          session,
          `document.querySelector('${EDITOR} [data-name="bodyHtml"]')`,
          30_000,
        );
        assert.equal(
          await session.run(`return document.querySelector('${EDITOR} input[name="to"]').value;`),
          '"Dupont, Marc (Dr)" <marc.dupont@example.test>',
        );
        await typeAtBodyStart(session, 'Bilan rassurant.');
        await recordTexts(session, 'send', '[data-role="send-notice"]');
        await session.run(`document.querySelector('${EDITOR} [data-action="send"]').click();`);
        // The server is down: the reply waits in the outbox, the editor closes.
        await waitFor(session, `!document.querySelector('${EDITOR}')`, 60_000);
        await waitFor(
          session,
          `document.querySelector('${PENDING} [data-role="pending-error"]')`,
          60_000,
        );
        const shown = await text(session, `${PENDING} [data-role="pending-error"]`);
        assert.equal(
          shown,
          "Serveur d'envoi injoignable : le message partira tout seul dès que le serveur répondra.",
        );
        assert.deepEqual(
          await session.run(`return ${recorded('send')};`),
          [],
          'a reply waiting for its server is not said sent, nor programmed',
        );
        assert.equal(
          await session.run(
            `return document.getElementById('app').innerText.split('injoignable').length - 1;`,
          ),
          1,
          'the wait is told once',
        );
        // The footer counts the waiting reply as under way, never as failed.
        const summary = `document.querySelector('[data-role="status-summary"]')?.textContent ?? ''`;
        await waitFor(session, `(${summary}).includes('en cours')`);
        assert.doesNotMatch(await session.run<string>(`return ${summary};`), /échec/);
        writeFileSync(
          join(SHOTS_DIR, 'names-window-outbox-waiting.png'),
          await session.screenshot(),
        );

        smtp = await startSmtpServer({
          tls: 'implicit',
          certFile: mailbox.workstation().cert.certFile,
          keyFile: mailbox.workstation().cert.keyFile,
          users: { [user.user]: user.password },
          port: smtpPort,
        });
        const deadline = Date.now() + 240_000;
        while (smtp.received().length === 0) {
          if (Date.now() > deadline)
            assert.fail(
              `the waiting reply did not leave by itself; the window shows: ${await text(session, PENDING)}`,
            );
          await new Promise((r) => setTimeout(r, 500));
        }
        const [received] = smtp.received();
        assert.deepEqual(received!.to, ['marc.dupont@example.test']);
        const read = python<{ to: string; text: string }>(
          `
import sys, json, base64, email
from email import policy
m = email.message_from_bytes(base64.b64decode(sys.stdin.read()), policy=policy.default)
print(json.dumps({"to": str(m["To"]), "text": m.get_body(preferencelist=("plain",)).get_content()}))`,
          received!.raw.toString('base64'),
        );
        assert.equal(read.to, '"Dupont, Marc (Dr)" <marc.dupont@example.test>');
        assert.match(read.text, /^> Bonjour, que pensez-vous du bilan \?$/m);
        await waitFor(session, `!document.querySelector('${PENDING} li')`, 60_000);
        await waitFor(
          session,
          `${recorded('send')}.some((t) => t.startsWith('Message envoyé.'))`,
          60_000,
        );
        // A toast: it leaves by itself.
        await waitFor(session, `!document.querySelector('[data-role="send-notice"]')`, 60_000);
      },
    );
  },
);
