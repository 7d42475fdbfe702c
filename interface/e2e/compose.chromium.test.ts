// The composer in the built interface, in headless Chromium, over the real
// agent, a Dovecot and the test kit's SMTP server: a message written with a
// picked attachment, sent, undone within the delay, sent again and read back
// by Python; then the editor in English. The editor's tools (tables, palettes,
// fonts, find and replace, mentions) write a message Python reads back as
// written. Screenshots are kept for a look by hand.

import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { waitForNoConnection, waitForReceived, type RunningSmtpServer } from '@voldrane/testkit';
import { python } from '../src/mail/testing/python.ts';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { withRealMailbox } from './real-mailbox.ts';
import { waitUntil } from './reading-steps.ts';

const chromium = chromiumForSuite();

interface ComposePage {
  page: Page;
  call(method: string, params?: unknown): Promise<unknown>;
  smtp: RunningSmtpServer;
  problems: string[];
}

/**
 * A page over the real agent with a Dovecot inbox and the test kit's SMTP
 * server, the mailbox added through the page's form; `beforePage` prepares
 * the agent first.
 */
function withComposePage(
  beforePage: ((call: ComposePage['call']) => Promise<void>) | null,
  work: (c: ComposePage) => Promise<void>,
): Promise<void> {
  const source =
    'From: Dr Lemoine <lemoine@example.org>\r\nTo: dr.martin@cabinet-martin.test\r\n' +
    'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
    'Message-ID: <cr-2@example.org>\r\n\r\nBonjour.\r\n';
  return withRealMailbox(
    chromium.browser,
    chromium.server.url,
    { sources: [source], smtp: true, ...(beforePage ? { beforePage } : {}) },
    ({ page, call, smtp, problems }) => work({ page, call, smtp: smtp!, problems }),
  );
}

test(
  'a message written in the page goes out with its attachment; undo holds it back; the editor in English',
  { timeout: 600_000 },
  () =>
    withComposePage(null, async ({ page, call, smtp, problems }) => {
      // The new message, written and given a picked file.
      await page.getByRole('button', { name: 'Nouveau message' }).click();
      const editor = page.locator('form[data-form="compose"]');
      await editor.waitFor();
      await editor.locator('input[name="to"]').fill('Dr Lemoine <lemoine@example.org>');
      await editor.locator('input[name="subject"]').fill('Échographie de Mme Durand 🩺');
      await editor.locator('[data-name="bodyHtml"]').click();
      await page.keyboard.type('Bonjour, voici le compte rendu. ');
      await page.keyboard.press('Control+b');
      await page.keyboard.type('Urgent');
      const pdf = randomBytes(30_000);
      await editor.locator('input[data-role="compose-file"]').setInputFiles({
        name: 'compte-rendu échographie.pdf',
        mimeType: 'application/pdf',
        buffer: pdf,
      });
      await editor.locator('[data-role="compose-attachments"] li').waitFor();
      assert.match(await editor.innerHTML(), /<(b|strong)>Urgent<\/(b|strong)>/);
      await page.screenshot({ path: join(SHOTS, 'compose-editor-fr.png') });

      // Sent with the undo delay (10 s by default): undone, it comes back to the editor.
      await editor.getByRole('button', { name: 'Envoyer', exact: true }).click();
      const undo = page.locator('[data-role="undo-send"]');
      await undo.waitFor();
      await page.screenshot({ path: join(SHOTS, 'compose-undo-fr.png') });
      await undo.getByRole('button', { name: 'Annuler' }).click();
      await editor.waitFor();
      assert.equal(
        await editor.locator('input[name="subject"]').inputValue(),
        'Échographie de Mme Durand 🩺',
      );
      assert.equal(await editor.locator('[data-role="compose-attachments"] li').count(), 1);
      // The end of any send under way: no send task left with the agent (a
      // task leaves once sent or cancelled), no connection open on the server.
      await waitUntil(async () => {
        const tasks = (await call('productivityList', {})) as { payload?: { kind?: string } }[];
        return !tasks.some((task) => task.payload?.kind === 'send');
      }, 'the send task gone');
      await waitForNoConnection(smtp, 60_000);
      assert.equal(smtp.received().length, 0, 'nothing left during the undo delay');

      // Sent again, and let go.
      await editor.getByRole('button', { name: 'Envoyer', exact: true }).click();
      await editor.waitFor({ state: 'detached' });
      const [received] = await waitForReceived(smtp, 180_000);
      assert.ok(received, 'the message reached the server');
      const read = python<{ subject: string; from: string; parts: [string, string][] }>(
        `
import sys, json, base64, hashlib, email
from email import policy
m = email.message_from_bytes(base64.b64decode(json.load(sys.stdin)), policy=policy.default)
print(json.dumps({"subject": str(m["Subject"]), "from": str(m["From"]),
  "parts": [[p.get_filename(), hashlib.sha256(p.get_payload(decode=True)).hexdigest()] for p in m.iter_attachments()]}))
`,
        received.raw.toString('base64'),
      );
      assert.equal(read.subject, 'Échographie de Mme Durand 🩺');
      assert.deepEqual(read.parts, [
        ['compte-rendu échographie.pdf', createHash('sha256').update(pdf).digest('hex')],
      ]);
      await page.locator('[data-role="send-notice"]').waitFor();
      await page.screenshot({ path: join(SHOTS, 'compose-sent-fr.png') });

      // In English: the key "c" opens the editor.
      const settings = (await call('getSettings')) as Record<string, unknown>;
      await call('saveSettings', { settings: { ...settings, language: { locale: 'en' } } });
      await page.reload();
      await page.locator('[data-action="select-folder"][data-folder="INBOX"]').waitFor();
      await page.locator('body').click({ position: { x: 5, y: 400 } });
      await page.keyboard.press('c');
      await editor.waitFor();
      await editor.locator('input[name="to"]').fill('lemoine@example.org');
      await editor.locator('[data-name="bodyHtml"]').click();
      await page.keyboard.type('Please find the report attached.');
      await editor.getByRole('button', { name: 'Send', exact: true }).click();
      await editor.locator('[data-role="compose-warnings"]').waitFor();
      assert.deepEqual(
        await editor
          .locator('[data-role="compose-warnings"] li')
          .evaluateAll((items) => items.map((li) => li.getAttribute('data-warning'))),
        ['without-subject', 'without-attachment'],
      );
      await page.screenshot({ path: join(SHOTS, 'compose-warnings-en.png') });
      await editor.getByRole('button', { name: 'Close' }).click();
      await editor.waitFor({ state: 'detached' });
      // Closed after a change: kept as a draft, offered again.
      await page.locator('[data-role="drafts"] summary').click();
      await page.getByRole('button', { name: 'Resume' }).click();
      await editor.waitFor();
      assert.equal(await editor.locator('input[name="to"]').inputValue(), 'lemoine@example.org');
      assert.deepEqual(problems, []);
    }),
);

test(
  "the editor's tools and a mention write a message that goes out as written; the tools in English",
  { timeout: 600_000 },
  () =>
    withComposePage(
      async (call) => {
        const settings = (await call('getSettings')) as Record<string, unknown>;
        const security = (settings.security ?? {}) as Record<string, unknown>;
        await call('saveSettings', {
          settings: { ...settings, security: { ...security, undoSendSeconds: 0 } },
        });
        await call('addressBookSave', {
          contact: {
            id: 'c1',
            displayName: 'Hélène Lefèvre',
            emails: [{ address: 'helene.lefevre@hopital.test' }],
            phones: [],
            groupIds: [],
            source: 'local',
          },
        });
      },
      async ({ page, call, smtp, problems }) => {
        await page.getByRole('button', { name: 'Nouveau message' }).click();
        const editor = page.locator('form[data-form="compose"]');
        const body = editor.locator('[data-name="bodyHtml"]');
        await editor.locator('input[name="to"]').fill('lemoine@example.org');
        await editor.locator('input[name="subject"]').fill('Suivi de Mme Durand');

        // A heading, then a mention taken from the address book.
        await body.click();
        await page.keyboard.press('Control+Home');
        await page.keyboard.type('Résultats');
        await page.keyboard.press('Shift+Home');
        await editor.locator('[data-editor="formatBlock"]').selectOption('h2');
        await page.keyboard.press('End');
        await page.keyboard.press('Enter');
        await page.keyboard.type('Avis de @hél');
        const mention = page.locator('#vd-mention-suggestions [role="option"]');
        await mention.first().waitFor();
        assert.deepEqual(await mention.locator('strong').allTextContents(), ['Hélène Lefèvre']);
        await page.screenshot({ path: join(SHOTS, 'compose-mention-fr.png') });
        await page.keyboard.press('Enter');
        assert.equal(
          await body.locator('a[href="mailto:helene.lefevre@hopital.test"]').textContent(),
          '@Hélène Lefèvre',
        );
        assert.equal(
          await editor.locator('input[name="to"]').inputValue(),
          'lemoine@example.org, helene.lefevre@hopital.test',
        );

        // Superscript by its key, a colour and a font on a selection.
        await page.keyboard.type('demandé. Dose 10');
        await page.keyboard.press('Control+.');
        await page.keyboard.type('3');
        await page.keyboard.press('Control+.');
        await page.keyboard.type(' UI. Tension haute');
        for (let i = 0; i < 5; i++) await page.keyboard.press('Shift+ArrowLeft');
        await editor.locator('[data-editor="foreColor"]').fill('#c0392b');
        await editor.locator('[data-editor="fontName"]').selectOption('Georgia, serif');
        await body.click();
        await page.keyboard.press('Control+End');

        // A symbol, an emoji, then a table of 2 × 3 given one more column.
        await editor.locator('[data-panel="symbols"]').click();
        await editor.locator('#vd-compose-panel-symbols [data-insert="«"]').click();
        await editor.locator('[data-panel="emojis"]').click();
        assert.equal(await editor.locator('#vd-compose-panel-symbols').isHidden(), true);
        await editor.locator('#vd-compose-panel-emojis [data-insert="🩺"]').click();
        await editor.locator('[data-panel="table"]').click();
        await editor.locator('[data-table="rows"]').fill('2');
        await editor.locator('[data-table="columns"]').fill('3');
        await editor.getByRole('button', { name: 'Insérer le tableau' }).click();
        assert.equal(await body.locator('table tr').count(), 2);
        await body.locator('table td').first().click();
        await page.keyboard.type('Date');
        const tools = editor.locator('[data-role="table-tools"]');
        await tools.waitFor();
        await tools.getByRole('button', { name: 'Colonne à droite' }).click();
        assert.deepEqual(
          await body
            .locator('table tr')
            .evaluateAll((rows) => rows.map((r) => r.querySelectorAll('td').length)),
          [4, 4],
        );

        // Find and replace, and the word count.
        await editor.locator('[data-panel="find"]').click();
        await editor.locator('[data-find="query"]').fill('dose');
        await editor.locator('[data-find="replacement"]').fill('Posologie');
        assert.equal(
          await editor.locator('[data-role="find-count"]').textContent(),
          '1 occurrence',
        );
        await editor.getByRole('button', { name: 'Tout remplacer' }).click();
        assert.equal(
          await editor.locator('[data-role="find-count"]').textContent(),
          '1 remplacement',
        );
        await page.waitForFunction(() =>
          /^\d+ mots$/.test(document.querySelector('[data-role="word-count"]')?.textContent ?? ''),
        );
        await editor.locator('[data-panel="table"]').click();
        await page.screenshot({ path: join(SHOTS, 'compose-tools-fr.png') });

        await editor.getByRole('button', { name: 'Envoyer', exact: true }).click();
        await editor.waitFor({ state: 'detached' });
        const [received] = await waitForReceived(smtp, 180_000);
        assert.ok(received, 'the message reached the server');
        assert.deepEqual([...received.to].sort(), [
          'helene.lefevre@hopital.test',
          'lemoine@example.org',
        ]);
        const html = python<{ html: string }>(
          `
import sys, json, base64, email
from email import policy
m = email.message_from_bytes(base64.b64decode(json.load(sys.stdin)), policy=policy.default)
print(json.dumps({"html": m.get_body(preferencelist=("html",)).get_content()}))
`,
          received.raw.toString('base64'),
        ).html;
        for (const [what, pattern] of [
          ['heading', /<h2>Résultats<\/h2>/],
          ['mention', /<a href="mailto:helene\.lefevre@hopital\.test">@Hélène Lefèvre<\/a>/],
          ['superscript', /10<sup>3<\/sup>/],
          ['colour', /color: rgb\(192, 57, 43\)/],
          ['font', /font-family: georgia, serif/],
          ['symbol and emoji', /«🩺/],
          ['replaced', /Posologie 10/],
          ['table', /<table style="border-collapse: collapse">/],
          ['cell', /<td style="border: 1px solid #b0b0b0; padding: 4px 8px">Date<\/td>/],
        ] as const)
          assert.match(html, pattern, what);

        // In English.
        const settings = (await call('getSettings')) as Record<string, unknown>;
        await call('saveSettings', { settings: { ...settings, language: { locale: 'en' } } });
        await page.reload();
        await page.locator('[data-action="select-folder"][data-folder="INBOX"]').waitFor();
        await page.getByRole('button', { name: 'New message' }).click();
        await editor.locator('[data-panel="find"]').click();
        await editor.getByRole('button', { name: 'Replace all' }).waitFor();
        await editor.locator('[data-panel="emojis"]').click();
        assert.equal(
          await editor.locator('[data-editor="fontSize"] option[value="6"]').textContent(),
          'Huge',
        );
        await page.screenshot({ path: join(SHOTS, 'compose-tools-en.png') });
        assert.deepEqual(problems, []);
      },
    ),
);
