// Organising a message from the reading pane, in the built page in headless
// Chromium over the real agent and Dovecot: pin and VIP land in the settings,
// a tag lands on the server as its keyword, the sender's category is stored,
// a delivery report says who was not reached and why, a laboratory's XDM
// archive and HPRIM report show above the body, a vCard attachment goes
// into the address book, and a sweep moves the sender's messages to the
// trash. Screenshots in French and English are kept for a look by hand.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { readFileSync } from 'node:fs';
import { infoZip } from '@voldrane/xdm/test-archives';
import { python } from '../src/mail/testing/python.ts';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { withRealMailbox } from './real-mailbox.ts';
import { waitUntil } from './reading-steps.ts';

const chromium = chromiumForSuite();

const SOURCES = python<string[]>(`
import json
from email.message import EmailMessage
def crlf(m):
    return m.as_bytes().decode('utf-8').replace('\\n', '\\r\\n')
out = []
for n, month in ((1, 'juin'), (2, 'juillet')):
    m = EmailMessage()
    m['From'] = 'Réseau Santé <info@reseau-sante.test>'
    m['To'] = 'dr.martin@cabinet-martin.test'
    m['Subject'] = f'Lettre de {month}'
    m['Date'] = f'Tue, 0{n} Dec 2026 09:00:00 +0000'
    m['Message-ID'] = f'<lettre{n}@reseau-sante.test>'
    m.set_content(f'Les nouvelles de {month}.')
    out.append(crlf(m))
card = EmailMessage()
card['From'] = 'Anne Morel <anne@clinique.test>'
card['To'] = 'dr.martin@cabinet-martin.test'
card['Subject'] = 'Mes coordonnées'
card['Date'] = 'Wed, 03 Dec 2026 09:00:00 +0000'
card['Message-ID'] = '<carte@clinique.test>'
card.set_content('Ci-joint ma carte.')
card.add_attachment(
    'BEGIN:VCARD\\r\\nVERSION:3.0\\r\\nFN:Anne Morel\\r\\nEMAIL:anne@clinique.test\\r\\nEND:VCARD\\r\\n'.encode(),
    maintype='text', subtype='vcard', filename='anne.vcf')
out.append(crlf(card))
print(json.dumps(out))
`);

// A delivery report as a mail server writes it (multipart/report with a delivery-status part).
const BOUNCE = [
  'From: Mail Delivery System <MAILER-DAEMON@mx.cabinet-martin.test>',
  'To: dr.martin@cabinet-martin.test',
  'Subject: Undelivered Mail Returned to Sender',
  'Date: Thu, 04 Dec 2026 09:00:00 +0000',
  'Message-ID: <bounce@mx.cabinet-martin.test>',
  'MIME-Version: 1.0',
  'Content-Type: multipart/report; report-type=delivery-status; boundary="b1"',
  '',
  '--b1',
  'Content-Type: text/plain; charset=us-ascii',
  '',
  'Your message could not be delivered.',
  '',
  '--b1',
  'Content-Type: message/delivery-status',
  '',
  'Reporting-MTA: dns; mx.cabinet-martin.test',
  '',
  'Final-Recipient: rfc822; absent@hopital.test',
  'Action: failed',
  'Status: 5.1.1',
  'Diagnostic-Code: smtp; 550 5.1.1 User unknown',
  '',
  '--b1--',
  '',
].join('\r\n');

// A laboratory's mail: an IHE XDM archive (made by Info-ZIP) and an HPRIM report in Latin-1.
const CDA = readFileSync(
  new URL('../../pravelon-agent/xdm/fixtures/compte-rendu.xml', import.meta.url),
  'utf8',
);
const HPRIM = [
  'H|^~\\&|LABO01|Laboratoire des Alpes^LBM|ORDO|202603140915|ORU|P|H2.1|20260314091530',
  'P|1|TESTE^Alpha|TESTE-NEE^Alpha|19800301|F|LAB-12345',
  'OBX|1|NM|GLY^Glycémie||1,42|g/L|0,70-1,10|H',
  'OBX|2|NM|CREA^Créatinine||72|µmol/L|45-90|N',
  'L|1',
].join('\r');
const base64Lines = (bytes: Uint8Array) =>
  (
    Buffer.from(bytes)
      .toString('base64')
      .match(/.{1,76}/g) ?? []
  ).join('\r\n');
const LAB = [
  'From: Laboratoire des Alpes <cr@labo-alpes.test>',
  'To: dr.martin@cabinet-martin.test',
  'Subject: Résultats de Mme Teste',
  'Date: Fri, 05 Dec 2026 09:00:00 +0000',
  'Message-ID: <labo@labo-alpes.test>',
  'MIME-Version: 1.0',
  'Content-Type: multipart/mixed; boundary="l1"',
  '',
  '--l1',
  'Content-Type: text/plain; charset=utf-8',
  '',
  'Veuillez trouver les résultats.',
  '--l1',
  'Content-Type: application/zip; name="dossier.zip"',
  'Content-Disposition: attachment; filename="dossier.zip"',
  'Content-Transfer-Encoding: base64',
  '',
  base64Lines(
    infoZip({
      'IHE_XDM/SUBSET01/METADATA.XML': '<SubmitObjectsRequest/>',
      'IHE_XDM/SUBSET01/DOC00001.XML': CDA,
    }),
  ),
  '--l1',
  'Content-Type: application/octet-stream; name="resultats.hpr"',
  'Content-Disposition: attachment; filename="resultats.hpr"',
  'Content-Transfer-Encoding: base64',
  '',
  base64Lines(Uint8Array.from([...HPRIM].map((ch) => ch.charCodeAt(0)))),
  '--l1--',
  '',
].join('\r\n');

const openMessage = async (page: Page, subject: string) => {
  await page.getByText(subject).first().click();
  const pane = page.locator('[data-component="reading-pane"]');
  await pane.locator('[data-role="message-subject"]', { hasText: subject }).waitFor();
  return pane;
};

const fromMore = async (page: Page, name: string | RegExp) => {
  const pane = page.locator('[data-component="reading-pane"]');
  await pane.locator('[data-role="reading-more"] > summary').click();
  await pane.locator('[data-role="reading-more"]').getByRole('button', { name }).click();
};

const settingsOf = async (call: (m: string, p?: unknown) => Promise<unknown>) =>
  (await call('getSettings')) as Record<string, Record<string, unknown>>;

test(
  'pin, VIP, a tag, a category, a delivery report, clinical documents, a vCard and a sweep from the reading pane',
  { timeout: 600_000 },
  () =>
    withRealMailbox(
      chromium.browser,
      chromium.server.url,
      { sources: [...SOURCES, BOUNCE, LAB] },
      async (box) => {
        const { page, call, dovecot, problems } = box;
        let pane = await openMessage(page, 'Lettre de juin');
        await fromMore(page, 'Épingler la conversation');
        await waitUntil(
          async () =>
            ((await settingsOf(call)).sorting?.pinnedMessages as string[] | undefined)?.includes(
              '<lettre1@reseau-sante.test>',
            ) === true,
          'pinned in the settings',
        );
        await fromMore(page, 'Ajouter l’expéditeur aux VIP');
        await waitUntil(
          async () =>
            ((await settingsOf(call)).sorting?.vipSenders as string[] | undefined)?.includes(
              'info@reseau-sante.test',
            ) === true,
          'VIP in the settings',
        );

        // A tag is the message's keyword on the server.
        await pane.locator('[data-role="tags-menu"] > summary').click();
        await pane
          .locator('[data-role="tags-menu"]')
          .getByRole('menuitemcheckbox', { name: 'Important' })
          .click();
        await pane.locator('[data-role="message-tags"] [data-tag="$label1"]').waitFor();
        await waitUntil(
          async () =>
            /\$label1/.test(
              await dovecot.doveadm([
                'fetch',
                '-u',
                'dr.martin',
                'flags',
                'mailbox',
                'INBOX',
                'subject',
                'Lettre de juin',
              ]),
            ),
          'keyword on the server',
        );

        // The sender's category, from its tab.
        await pane.locator('[data-dock-tab="category"][role="tab"]').click();
        await pane.getByRole('button', { name: 'Lettres d’information' }).click();
        await waitUntil(
          async () =>
            (
              (await settingsOf(call)).sorting?.senderCategories as
                Record<string, string> | undefined
            )?.['info@reseau-sante.test'] === 'newsletters',
          'category in the settings',
        );
        await pane.locator('[data-category="newsletters"][aria-pressed="true"]').waitFor();
        await pane.locator('[data-role="reading-more"] > summary').click();
        await page.screenshot({ path: join(SHOTS, 'reading-organise-fr.png') });
        await pane.locator('[data-role="reading-more"] > summary').click();

        // A delivery report names the recipient not reached and why.
        pane = await openMessage(page, 'Undelivered Mail Returned to Sender');
        const report = pane.locator('[data-role="delivery-report"]');
        await report.waitFor();
        assert.match(
          await report.innerText(),
          /Message non distribué[\s\S]*absent@hopital\.test — échec · destinataire inconnu/,
        );
        await page.screenshot({ path: join(SHOTS, 'reading-delivery-report-fr.png') });

        // The laboratory's archive and report show above the body.
        pane = await openMessage(page, 'Résultats de Mme Teste');
        await pane.locator('[data-role="clinical-document"] h2').waitFor();
        assert.match(
          await pane.locator('[data-role="clinical-document"] h2').innerText(),
          /Compte rendu & résultats/,
        );
        const lab = pane.locator('[data-role="lab-report"]');
        await lab.waitFor();
        assert.match(
          await lab.locator('tr[data-abnormal="H"]').innerText(),
          /Glycémie\s+1,42\s+g\/L/,
        );
        // The pane may redraw the table meanwhile: the locator finds the new one.
        await lab.scrollIntoViewIfNeeded().catch(() => lab.scrollIntoViewIfNeeded());
        await page.screenshot({ path: join(SHOTS, 'reading-clinical-fr.png') });

        // A vCard attachment goes into the address book.
        pane = await openMessage(page, 'Mes coordonnées');
        await pane.locator('[data-dock-tab="attachments"][role="tab"]').click();
        await pane.getByRole('button', { name: 'Importer dans les contacts' }).click();
        await pane
          .locator('[data-role="cards-outcome"]', { hasText: '1 contact importé' })
          .waitFor();
        const book = JSON.stringify(await call('addressBookList'));
        assert.match(book, /anne@clinique\.test/);

        // A sweep asks, then moves both letters of the sender to the trash.
        pane = await openMessage(page, 'Lettre de juillet');
        await fromMore(page, 'Balayer les 2 messages de cet expéditeur');
        await pane
          .locator('[data-role="sweep"]')
          .getByRole('button', { name: 'Tout mettre à la corbeille' })
          .click();
        await pane.locator('[data-role="sweep-done"]').waitFor();
        await waitUntil(
          async () =>
            (await dovecot.doveadm(['search', '-u', 'dr.martin', 'mailbox', 'Trash', 'ALL']))
              .trim()
              .split('\n')
              .filter(Boolean).length === 2,
          'both letters in the trash',
        );

        // The same pane in English.
        const settings = await settingsOf(call);
        await call('saveSettings', {
          settings: { ...settings, language: { ...settings.language, locale: 'en' } },
        });
        await page.reload();
        pane = await openMessage(page, 'Mes coordonnées');
        await pane.locator('[data-role="reading-more"] > summary').click();
        await pane
          .locator('[data-role="reading-more"]')
          .getByRole('button', { name: 'Pin conversation' })
          .waitFor();
        await page.screenshot({ path: join(SHOTS, 'reading-organise-en.png') });
        assert.deepEqual(problems, []);
      },
    ),
);
