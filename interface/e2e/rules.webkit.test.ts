// Sorting rules in the real workstation window (WebKitGTK under Xvfb, driven
// by WebDriver) over the real local agent and Dovecot: the first mailbox
// added through the first screen's form, then a rule that moves a sender's
// messages, its folders offered by the names the folder tree shows.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  mailboxWindowForSuite,
  missingWindow,
  waitFor,
  waitForAccountSetup,
} from '@voldrane/testkit';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ADD_FORM = 'form[data-form="add-imap-account"]';
const RULES = 'section[data-section="rules"]';
const RULE_FORM = `${RULES} form[data-form="settings.rule.save"]`;

describe('sorting rules in the workstation window', { skip: missingWindow() }, () => {
  const mailbox = mailboxWindowForSuite({
    users: [user],
    prefix: 'voldrane-rules-window-mail-',
    sources: [
      'From: Laboratoire <labo@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
        'Subject: Résultats\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
        'Message-ID: <labo-1@example.org>\r\n\r\nVos résultats sont disponibles.\r\n',
    ],
    smtp: true,
    window: { homePrefix: 'voldrane-rules-window-' },
  });
  const { session } = mailbox;

  test(
    'after the first mailbox is added from the first screen, a move rule offers its folders by name',
    { timeout: 600_000 },
    async () => {
      const { dovecot, smtp } = mailbox.workstation();
      await waitForAccountSetup(session);
      await session.run(
        `document.querySelector('[data-component="account-setup"] [data-action="accounts.setup.open"]').click();`,
      );
      await waitFor(session, `document.querySelector('${ADD_FORM} input[name="imapHost"]')`);
      // Filled as the keyboard leaves it: the value, then the field's input event.
      await session.run(
        `for (const [name, value] of Object.entries(args[0])) {
           const field = document.querySelector('${ADD_FORM} input[name="' + name + '"]');
           field.value = value;
           field.dispatchEvent(new Event('input', { bubbles: true }));
           field.dispatchEvent(new Event('change', { bubbles: true }));
         }
         [...document.querySelectorAll('${ADD_FORM} button')]
           .find((b) => b.textContent.trim() === 'Ajouter la boîte').click();`,
        {
          displayName: 'Cabinet Lemaire',
          email: 'cabinet@lemaire.example',
          username: user.user,
          password: user.password,
          imapHost: '127.0.0.1',
          imapPort: String(dovecot.imapsPort),
          smtpHost: '127.0.0.1',
          smtpPort: String(smtp!.port),
        },
      );
      await waitFor(session, `document.querySelector('li[data-component="message-row"]')`);

      await session.run(
        `document.querySelector('[data-action="app.panel"][data-panel="settings"]').click();`,
      );
      await waitFor(session, `document.querySelector('${RULE_FORM} select[name="folder.0"]')`);
      await session.run(`document.querySelector('${RULES}').scrollIntoView();`);
      const offered = `[...document.querySelectorAll('${RULE_FORM} select[name="folder.0"] option')].map((o) => o.textContent)`;
      await waitFor(session, `${offered}.includes('Boîte de réception')`);
      const names = await session.run<string[]>(`return ${offered};`);
      for (const [raw, shown] of [
        ['INBOX', 'Boîte de réception'],
        ['Sent', 'Envoyés'],
        ['Trash', 'Corbeille'],
      ] as const)
        assert.ok(
          names.includes(shown) && !names.includes(raw),
          `${raw} offered as ${shown}: ${names.join(', ')}`,
        );

      // The rule saved moves the laboratory's messages to the trash, and says so by name.
      await session.run(
        `const form = document.querySelector('${RULE_FORM}');
         const set = (name, value) => {
           const field = form.querySelector('[name="' + name + '"]');
           field.value = value;
           field.dispatchEvent(new Event('input', { bubbles: true }));
           field.dispatchEvent(new Event('change', { bubbles: true }));
         };
         set('name', 'Laboratoire');
         set('value.0', 'labo@example.org');
         set('kind.0', 'move');
         set('folder.0', [...form.querySelector('select[name="folder.0"]').options]
           .find((o) => o.textContent === 'Corbeille').value);
         form.querySelector('button[type="submit"]').click();`,
      );
      await waitFor(session, `document.querySelector('${RULES} [data-role="rule-summary"]')`);
      assert.match(
        await session.run<string>(
          `return document.querySelector('${RULES} [data-role="rule-summary"]').textContent;`,
        ),
        /déplacer vers Corbeille$/,
      );
      assert.equal(
        await session.run(
          `return Boolean(document.querySelector('${RULES} [data-role="rule-invalid"]'));`,
        ),
        false,
      );
    },
  );
});
