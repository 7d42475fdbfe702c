// The reading pane's links to the rest of the workstation, in the built page
// in headless Chromium over the real agent and Dovecot: a clinical document's
// PDF previewed as pages, the quoted history folded inside the body's frame,
// a header address leading to the contacts and to the editor, the dock's
// splitter moved from the keyboard and kept in the settings, the focus back
// on the row after "back to list", and the new copy opened once an
// attachment is removed. Screenshots in French and English for a look by hand.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { infoZip } from '@voldrane/xdm/test-archives';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { makeReadingFixtures } from './reading-fixtures.ts';
import { withRealMailbox } from './real-mailbox.ts';
import { openMessage, waitUntil } from './reading-steps.ts';

const chromium = chromiumForSuite();

const base64Lines = (bytes: Uint8Array) =>
  (
    Buffer.from(bytes)
      .toString('base64')
      .match(/.{1,76}/g) ?? []
  ).join('\r\n');

/** A clinic's mail: an IHE XDM archive whose CDA document carries a 31-page PDF. */
function clinicMail(pdf: Uint8Array): string {
  const cda = readFileSync(
    new URL('../../pravelon-agent/xdm/fixtures/compte-rendu.xml', import.meta.url),
    'utf8',
  ).replace(
    /<component>[\s\S]*<\/component>/,
    `<component><nonXMLBody><text mediaType="application/pdf" representation="B64">${Buffer.from(pdf).toString('base64')}</text></nonXMLBody></component>`,
  );
  return [
    'From: Clinique du Lac <cr@clinique-lac.test>',
    'To: dr.martin@cabinet-martin.test',
    'Subject: Compte rendu opératoire',
    'Date: Mon, 01 Dec 2026 09:00:00 +0000',
    'Message-ID: <cr@clinique-lac.test>',
    'MIME-Version: 1.0',
    'Content-Type: multipart/mixed; boundary="c1"',
    '',
    '--c1',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Le compte rendu est joint.',
    '--c1',
    'Content-Type: application/zip; name="dossier.zip"',
    'Content-Disposition: attachment; filename="dossier.zip"',
    'Content-Transfer-Encoding: base64',
    '',
    base64Lines(
      infoZip({
        'IHE_XDM/SUBSET01/METADATA.XML': '<SubmitObjectsRequest/>',
        'IHE_XDM/SUBSET01/DOC00001.XML': cda,
      }),
    ),
    '--c1--',
    '',
  ].join('\r\n');
}

// A reply written by a webmail: its own lines, then the quoted message.
const REPLY = [
  'From: Anne Morel <anne@clinique.test>',
  'To: dr.martin@cabinet-martin.test',
  'Cc: Secrétariat <secretariat@clinique.test>',
  'Subject: RE: Rendez-vous',
  'Date: Tue, 02 Dec 2026 09:00:00 +0000',
  'Message-ID: <reponse@clinique.test>',
  'MIME-Version: 1.0',
  'Content-Type: text/html; charset=utf-8',
  '',
  '<div>Jeudi 10 h me convient. Écrire au <a href="mailto:rdv@clinique.test?subject=Demande">service</a>.</div>',
  '<div class="gmail_quote"><div>Le lun. 1 déc., Dr Martin a écrit :</div>',
  '<blockquote class="gmail_quote">Pouvez-vous venir jeudi ?</blockquote></div>',
  '',
].join('\r\n');

// Two text files: one is removed, the copy keeps the other.
const TWO_FILES = [
  'From: Laboratoire <labo@labo.test>',
  'To: dr.martin@cabinet-martin.test',
  'Subject: Deux fichiers',
  'Date: Wed, 03 Dec 2026 09:00:00 +0000',
  'Message-ID: <deux@labo.test>',
  'MIME-Version: 1.0',
  'Content-Type: multipart/mixed; boundary="d1"',
  '',
  '--d1',
  'Content-Type: text/plain; charset=utf-8',
  '',
  'Deux fichiers joints.',
  '--d1',
  'Content-Type: text/plain; name="premier.txt"',
  'Content-Disposition: attachment; filename="premier.txt"',
  '',
  'Premier fichier.',
  '--d1',
  'Content-Type: text/plain; name="second.txt"',
  'Content-Disposition: attachment; filename="second.txt"',
  '',
  'Second fichier.',
  '--d1--',
  '',
].join('\r\n');

test(
  'a clinical PDF in pages, the folded quoted history, address links, the dock splitter, back to list and the copy after a removal',
  { timeout: 600_000 },
  async () => {
    const { pdf31 } = await makeReadingFixtures();
    await withRealMailbox(
      chromium.browser,
      chromium.server.url,
      { sources: [clinicMail(pdf31), REPLY, TWO_FILES] },
      async ({ page, call, dovecot, problems }) => {
        // The clinical document's PDF shows its first 30 pages and says the rest is cut.
        let pane = await openMessage(page, 'Compte rendu opératoire');
        const clinical = pane.locator('[data-role="clinical-document"]');
        await clinical.getByRole('button', { name: 'Aperçu du document' }).click();
        await clinical.locator('[data-role="preview-pages"] img').nth(29).waitFor({
          state: 'attached',
          timeout: 120_000,
        });
        assert.equal(await clinical.locator('[data-role="preview-pages"] img').count(), 30);
        assert.equal(
          await clinical.locator('[data-role="preview-pages"] img').first().getAttribute('alt'),
          'Page 1',
        );
        await clinical.locator('[data-role="preview-truncated"]').waitFor();
        await page.screenshot({ path: join(SHOTS, 'reading-clinical-pdf-fr.png') });

        // Back to the list: the keyboard goes on from the row that was read.
        const rowId = await pane.getAttribute('data-message-id');
        await pane.getByRole('button', { name: 'Retour à la liste' }).click();
        await waitUntil(
          () =>
            page.evaluate(
              (id) =>
                document.activeElement?.getAttribute('data-component') === 'message-row' &&
                document.activeElement.getAttribute('data-message-id') === id,
              rowId,
            ),
          'the row focused',
        );

        // The quoted history is folded inside the body's frame; its toggle needs no script.
        pane = await openMessage(page, 'RE: Rendez-vous');
        const body = page.frameLocator('[data-role="message-html-body"]');
        const toggle = body.locator('details[data-voldrane-quoted] > summary');
        await toggle.waitFor();
        assert.equal((await toggle.innerText()).trim(), 'Afficher l’historique cité');
        assert.equal(await body.getByText('Pouvez-vous venir jeudi ?').isVisible(), false);
        await toggle.click();
        await body.getByText('Pouvez-vous venir jeudi ?').waitFor();
        assert.equal((await toggle.innerText()).trim(), 'Masquer l’historique cité');

        // The dock's splitter grows the dock from the keyboard; the size is kept.
        await pane.locator('[data-dock-tab="links"][role="tab"]').click();
        const dock = pane.locator('[data-role="reading-dock"]');
        const splitter = pane.locator('[data-role="pane-splitter"][data-pane="dock"]');
        await splitter.waitFor();
        assert.equal(await splitter.getAttribute('role'), 'separator');
        // The pane may be redrawn meanwhile: the height is read again until there is one.
        const height = async () => (await dock.boundingBox().catch(() => null))?.height ?? 0;
        await waitUntil(async () => (await height()) > 0, 'the dock open');
        const before = await height();
        await splitter.focus();
        for (let i = 0; i < 3; i += 1) await page.keyboard.press('ArrowUp');
        await waitUntil(async () => (await height()) >= before + 40, 'a taller dock');
        await waitUntil(async () => {
          const settings = (await call('getSettings')) as {
            appearance?: { paneSizes?: Record<string, number> };
          };
          return (settings.appearance?.paneSizes?.readingDockHeight ?? 0) >= before + 40;
        }, 'the dock height in the settings');

        // A header address: written to from its menu, or filed in the contacts.
        const sender = pane.locator('[data-role="sender"] [data-role="address-menu"]');
        await sender.locator('summary').click();
        await page.screenshot({ path: join(SHOTS, 'reading-address-menu-fr.png') });
        await sender.getByRole('menuitem', { name: 'Écrire à cette adresse' }).click();
        const editor = page.locator('form[data-form="compose"]');
        await editor.waitFor();
        assert.equal(await editor.locator('input[name="to"]').inputValue(), 'anne@clinique.test');
        await editor.locator('[data-action="compose.discard"]').first().click();
        await editor.waitFor({ state: 'detached' });

        const cc = pane.locator(
          '[data-role="header-cc"] [data-role="address-menu"][data-address="secretariat@clinique.test"]',
        );
        await cc.locator('summary').click();
        await cc.getByRole('menuitem', { name: 'Ajouter aux contacts' }).click();
        const form = page.locator('[data-component="contacts-panel"] form[data-form="contact"]');
        await form.waitFor();
        assert.equal(
          await form.locator('input[name="primaryEmail"]').inputValue(),
          'secretariat@clinique.test',
        );
        await page.locator('[data-action="app.panel"][data-panel="mail"]').first().click();

        // Removing one file deposits a copy without it, and that copy opens.
        pane = await openMessage(page, 'Deux fichiers');
        const first = await pane.getAttribute('data-message-id');
        // The dock stayed open on its first tab: a click on it would fold it.
        if (await pane.locator('section#dock-panel-attachments').isHidden())
          await pane.locator('[data-dock-tab="attachments"][role="tab"]').click();
        await pane
          .locator('[data-role="attachment"]', { hasText: 'premier.txt' })
          .getByRole('button', { name: 'Retirer' })
          .click();
        await pane
          .locator('[data-role="remove-confirm"]')
          .getByRole('button', { name: 'Retirer' })
          .click();
        await waitUntil(
          () =>
            page.evaluate((old) => {
              const shown = document.querySelector('[data-component="reading-pane"]');
              return (
                !!shown
                  ?.querySelector('[data-role="message-subject"]')
                  ?.textContent?.includes('Deux fichiers') &&
                shown.getAttribute('data-message-id') !== old
              );
            }, first),
          'the new copy open',
        );
        // The copy on the server keeps the second file; the first is only its notice.
        const inbox = await dovecot.doveadm([
          'fetch',
          '-u',
          'dr.martin',
          'text',
          'mailbox',
          'INBOX',
          'subject',
          'Deux fichiers',
        ]);
        assert.match(inbox, /text\/x-moz-deleted/);
        assert.match(inbox, /Second fichier\./);
        assert.doesNotMatch(inbox, /Premier fichier\./);
        await waitUntil(
          async () =>
            (await dovecot.doveadm(['search', '-u', 'dr.martin', 'mailbox', 'Trash', 'ALL']))
              .trim()
              .split('\n')
              .filter(Boolean).length === 1,
          'the old copy in the trash',
        );

        // The same controls in English.
        const settings = (await call('getSettings')) as Record<string, Record<string, unknown>>;
        await call('saveSettings', {
          settings: { ...settings, language: { ...settings.language, locale: 'en' } },
        });
        await page.reload();
        pane = await openMessage(page, 'RE: Rendez-vous');
        await page
          .frameLocator('[data-role="message-html-body"]')
          .locator('details[data-voldrane-quoted] > summary', { hasText: 'Show quoted history' })
          .waitFor();
        await pane.locator('[data-role="sender"] [data-role="address-menu"] summary').click();
        await pane.getByRole('menuitem', { name: 'Write to this address' }).waitFor();
        await page.screenshot({ path: join(SHOTS, 'reading-address-menu-en.png') });
        pane = await openMessage(page, 'Compte rendu opératoire');
        await pane.getByRole('button', { name: 'Preview the document' }).click();
        await pane.locator('[data-role="preview-pages"] img').first().waitFor();
        await page.screenshot({ path: join(SHOTS, 'reading-clinical-pdf-en.png') });
        assert.deepEqual(problems, []);
      },
    );
  },
);
