// Writing and sending in the real workstation window (WebKitGTK under Xvfb,
// driven by WebDriver) over the real local agent, a Dovecot mailbox and the
// test kit's SMTP server: a reply with a picked file, read back with Python's
// email library, and its copy in the server's Sent folder; with encryption
// required in the settings, which this workstation cannot do, a send is
// refused in words and nothing leaves; a reply closed untouched leaves no
// draft; a key command while typing acts where the caret is.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  KEY,
  keyChord,
  keyPresses,
  mailboxWindowForSuite,
  missingWindow,
  recorded,
  recordTexts,
  SHOTS_DIR,
  waitFor,
  waitForReceived,
} from '@voldrane/testkit';
import { python } from '../src/mail/testing/python.ts';
import { caretAtBodyStart, typeAtBodyStart } from './composer-steps.ts';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ROW = 'li[data-component="message-row"]';
const EDITOR = 'form[data-form="compose"]';

describe('writing in the workstation window', { skip: missingWindow() }, () => {
  const mailbox = mailboxWindowForSuite({
    users: [user],
    prefix: 'voldrane-compose-window-mail-',
    sources: [
      'From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
        'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
        'Message-ID: <cr-1@example.org>\r\n\r\nBonjour, que pensez-vous du bilan "complet" ?\r\n',
    ],
    smtp: true,
    window: { homePrefix: 'voldrane-compose-window-' },
  });
  const { session } = mailbox;

  test(
    'a reply with a picked file goes out and is kept in Sent',
    { timeout: 600_000 },
    async () => {
      const workstation = mailbox.workstation();
      const { dovecot } = workstation;
      const smtp = workstation.smtp!;
      // No undo delay: the message leaves when sent.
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
        { undoSendSeconds: 0 },
      );
      await waitFor(session, `document.querySelectorAll('${ROW}').length === 1`);
      await session.run(`document.querySelector('${ROW} [data-role="subject"]').click();`);
      await waitFor(session, `document.querySelector('[data-action="message.reply"]')`);
      await session.run(`document.querySelector('[data-action="message.reply"]').click();`);
      await waitFor(session, `document.querySelector('${EDITOR} [data-name="bodyHtml"]')`);
      assert.equal(
        await session.run(
          `return document.querySelector('${EDITOR} input[name="subject"]').value;`,
        ),
        'Re: Compte rendu',
      );

      // Typed as the keyboard would, and a file given to the picker.
      const file = randomBytes(20_000);
      await typeAtBodyStart(session, 'Le bilan est rassurant, je vous joins le détail.');
      await session.run(
        `const input = document.querySelector('${EDITOR} input[data-role="compose-file"]');
       const bytes = Uint8Array.from(atob(args[0]), (c) => c.charCodeAt(0));
       const picked = new DataTransfer();
       picked.items.add(new File([bytes], 'bilan détaillé.pdf', { type: 'application/pdf' }));
       input.files = picked.files;
       input.dispatchEvent(new Event('change', { bubbles: true }));`,
        file.toString('base64'),
      );
      await waitFor(
        session,
        `document.querySelector('${EDITOR} [data-role="compose-attachments"] li')`,
      );
      mkdirSync(SHOTS_DIR, { recursive: true });
      writeFileSync(join(SHOTS_DIR, 'compose-window-reply.png'), await session.screenshot());
      await session.run(`document.querySelector('${EDITOR} [data-action="send"]').click();`);
      await waitFor(session, `!document.querySelector('${EDITOR}')`);

      const [received] = await waitForReceived(smtp, 180_000);
      assert.ok(received, 'the reply reached the server');
      assert.deepEqual(received.to, ['lemoine@example.org']);
      const read = python<{
        subject: string;
        from: string;
        inReplyTo: string;
        text: string;
        files: [string, string][];
      }>(
        `
import sys, json, base64, hashlib, email
from email import policy
m = email.message_from_bytes(base64.b64decode(sys.stdin.read()), policy=policy.default)
body = m.get_body(preferencelist=("plain", "html"))
print(json.dumps({
  "subject": m["Subject"], "from": m["From"], "inReplyTo": m["In-Reply-To"],
  "text": body.get_content(),
  "files": [[p.get_filename(), hashlib.sha256(p.get_payload(decode=True)).hexdigest()] for p in m.iter_attachments()],
}))`,
        received.raw.toString('base64'),
      );
      assert.equal(read.subject, 'Re: Compte rendu');
      assert.equal(read.from, 'Dr Claire Lemaire <cabinet@lemaire.example>');
      assert.equal(read.inReplyTo, '<cr-1@example.org>');
      assert.match(read.text, /Le bilan est rassurant, je vous joins le détail\./);
      assert.deepEqual(read.files, [
        ['bilan détaillé.pdf', createHash('sha256').update(file).digest('hex')],
      ]);

      // The copy the agent kept in the server's Sent folder.
      let sent = '';
      const until = Date.now() + 180_000;
      while (!sent.includes('Re: Compte rendu') && Date.now() < until) {
        sent = await dovecot
          .doveadm(['fetch', '-u', user.user, 'hdr', 'mailbox', 'Sent'])
          .catch(() => '');
        if (!sent.includes('Re: Compte rendu')) await new Promise((r) => setTimeout(r, 200));
      }
      assert.match(sent, /Subject: Re: Compte rendu/);
    },
  );

  test(
    'with encryption required, a reply is refused in words and nothing leaves',
    { timeout: 300_000 },
    async () => {
      const smtp = mailbox.workstation().smtp!;
      const before = smtp.received().length;
      await session.run(
        `document.querySelector('[data-action="app.panel"][data-panel="settings"]').click();`,
      );
      const form = 'section[data-section="security"] form[data-form="settings.security"]';
      await waitFor(session, `document.querySelector('${form} input[name="requireEncryption"]')`);
      await recordTexts(session, 'saved', '[data-role="settings-status"]');
      await session.run(
        `document.querySelector('${form} input[name="requireEncryption"]').click();
         document.querySelector('${form} button[type="submit"]').click();`,
      );
      await waitFor(session, `${recorded('saved')}.length > 0`);

      await session.run(
        `document.querySelector('[data-action="app.panel"][data-panel="mail"]').click();`,
      );
      await waitFor(session, `document.querySelector('${ROW} [data-role="subject"]')`);
      await session.run(`document.querySelector('${ROW} [data-role="subject"]').click();`);
      await waitFor(session, `document.querySelector('[data-action="message.reply"]')`);
      await session.run(`document.querySelector('[data-action="message.reply"]').click();`);
      await waitFor(session, `document.querySelector('${EDITOR} [data-name="bodyHtml"]')`);
      await typeAtBodyStart(session, 'Résultats confidentiels.');
      await session.run(`document.querySelector('${EDITOR} [data-action="send"]').click();`);
      await waitFor(session, `document.querySelector('${EDITOR} [data-role="compose-error"]')`);
      assert.equal(
        await session.run<string>(
          `return document.querySelector('${EDITOR} [data-role="compose-error"]').textContent;`,
        ),
        'Envoi refusé : « Exiger le chiffrement à l’envoi » est coché, et ce poste ne sait pas chiffrer les messages. Décochez-le dans Réglages › Sécurité pour envoyer.',
      );
      assert.ok(
        await session.run(
          `return Boolean(document.querySelector('${EDITOR} [data-name="bodyHtml"]'));`,
        ),
        'the message stays in the editor',
      );
      writeFileSync(
        join(SHOTS_DIR, 'compose-window-encryption-required.png'),
        await session.screenshot(),
      );
      assert.equal(smtp.received().length, before, 'nothing left in clear');
      await session.run(
        `document.querySelector('${EDITOR} [data-action="compose.discard"]').click();`,
      );
      await waitFor(session, `!document.querySelector('${EDITOR}')`);
    },
  );

  test(
    'a key command acts where the caret is, even when the page hears of the caret late',
    { timeout: 300_000 },
    async () => {
      await session.run(`document.querySelector('${ROW} [data-role="subject"]').click();`);
      await waitFor(session, `document.querySelector('[data-action="message.reply"]')`);
      await session.run(`document.querySelector('[data-action="message.reply"]').click();`);
      await waitFor(session, `document.querySelector('${EDITOR} [data-name="bodyHtml"]')`);
      await caretAtBodyStart(session);
      await session.actions([keyPresses(...'Dose 1')]);
      // A busy page hears that the caret moved only after the next keys: the
      // page's selection events are held back meanwhile, as they come late.
      await session.run(
        `window.heldBack = (event) => event.stopImmediatePropagation();
         window.addEventListener('selectionchange', window.heldBack, true);`,
      );
      await session.actions([keyPresses('0')]);
      await session.actions([keyChord(KEY.control, '.')]);
      await session.actions([keyPresses('3')]);
      await session.actions([keyChord(KEY.control, '.')]);
      await session.actions([keyPresses(...' UI')]);
      await session.run(`window.removeEventListener('selectionchange', window.heldBack, true);`);
      const typed = await session.run<string>(
        `return document.querySelector('${EDITOR} [data-name="bodyHtml"]').innerHTML;`,
      );
      await session.run(
        `document.querySelector('${EDITOR} [data-action="compose.discard"]').click();`,
      );
      await waitFor(session, `!document.querySelector('${EDITOR}')`);
      assert.match(typed, /Dose 10<sup>3<\/sup>(&nbsp;| )UI/, typed.slice(0, 300));
    },
  );

  test('a reply opened and closed untouched leaves no draft', { timeout: 300_000 }, async () => {
    await session.run(`document.querySelector('${ROW} [data-role="subject"]').click();`);
    await waitFor(session, `document.querySelector('[data-action="message.reply"]')`);
    await session.run(`document.querySelector('[data-action="message.reply"]').click();`);
    await waitFor(session, `document.querySelector('${EDITOR} [data-name="bodyHtml"]')`);
    await session.run(`document.querySelector('${EDITOR} [data-action="compose.close"]').click();`);
    await waitFor(session, `!document.querySelector('${EDITOR}')`);
    assert.deepEqual(
      (await agentCall<unknown[]>(session, 'draftList', {})).map((d) =>
        JSON.stringify(d).slice(0, 200),
      ),
      [],
    );
    assert.equal(
      await session.run(`return Boolean(document.querySelector('[data-role="drafts"]'));`),
      false,
    );
  });
});
