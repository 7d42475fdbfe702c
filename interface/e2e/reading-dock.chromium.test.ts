// The reading dock's splitter and the header's address menu, in the built
// page in headless Chromium over the real agent and Dovecot: dragging the
// dock below half its minimum folds it to its head (and the settings keep
// it folded), and the address menu's entries keep the look of menu entries
// under the window's desktop controls; a similar message opens from the
// unified inbox; all attachments saved as one ZIP after the risk question, and
// the message's source saved, both read back with Python.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { withRealMailbox } from './real-mailbox.ts';
import { waitUntil } from './reading-steps.ts';
import { PYTHON } from '../src/mail/testing/python.ts';

const chromium = chromiumForSuite();

const NOTE = [
  'From: Anne Morel <anne@clinique.test>',
  'To: dr.martin@cabinet-martin.test',
  'Subject: Planning du bloc',
  'Date: Tue, 02 Dec 2026 09:00:00 +0000',
  'Message-ID: <planning@clinique.test>',
  'MIME-Version: 1.0',
  'Content-Type: text/html; charset=utf-8',
  '',
  '<p>Le planning est sur <a href="https://clinique.test/planning">le site</a>.</p>',
  '',
].join('\r\n');

test(
  'the dock dragged below half its minimum folds to its head; address menu entries look like menu entries',
  { timeout: 600_000 },
  async () => {
    await withRealMailbox(
      chromium.browser,
      chromium.server.url,
      { sources: [NOTE] },
      async ({ page, call }) => {
        await page
          .locator('[data-component="message-row"]', { hasText: 'Planning du bloc' })
          .first()
          .click();
        const pane = page.locator('[data-component="reading-pane"]');
        await pane
          .locator('[data-role="message-subject"]', { hasText: 'Planning du bloc' })
          .waitFor();

        // The entries of the address menu: no border, text from the start, as in the other menus.
        const sender = pane.locator('[data-role="sender"] [data-role="address-menu"]');
        await sender.locator('summary').click();
        await sender.getByRole('menuitem').first().waitFor();
        // Found and read in one step in the page: a redraw (the phishing check's
        // late answer, say) draws the open menu anew, and an entry found in an
        // earlier step may then be one no longer in the page.
        const look = await page.evaluate(() => {
          const element = document.querySelector(
            '[data-component="reading-pane"] [data-role="sender"] [data-role="address-menu"] [role="menuitem"]',
          );
          if (!element) return 'no address menu entry drawn';
          const style = getComputedStyle(element);
          return {
            border: style.borderTopWidth,
            justify: style.justifyContent,
            controls: document.getElementById('app')!.hasAttribute('data-vd-controls'),
          };
        });
        assert.deepEqual(look, { border: '0px', justify: 'flex-start', controls: true });
        await page.screenshot({ path: join(SHOTS, 'reading-dock-address-menu-fr.png') });
        await sender.locator('summary').click();

        // Open the dock on a tab, then drag its splitter nearly to the bottom.
        if ((await pane.getAttribute('data-dock-state')) === 'min')
          await pane.locator('[data-dock-tab="links"][role="tab"]').click();
        await waitUntil(
          async () => (await pane.getAttribute('data-dock-state')) === 'open',
          'the dock open',
        );
        const splitter = pane.locator('[data-role="pane-splitter"][data-pane="dock"]');
        const dock = pane.locator('[data-role="reading-dock"]');
        const line = (await splitter.boundingBox())!;
        const area = (await dock.boundingBox())!;
        const x = line.x + line.width / 2;
        await page.mouse.move(x, line.y + line.height / 2);
        await page.mouse.down();
        await page.mouse.move(x, area.y + area.height / 2, { steps: 4 });
        await page.mouse.move(x, area.y + area.height - 10, { steps: 4 });
        assert.equal(
          await page.evaluate(() => document.getElementById('app')!.getAttribute('data-pane-snap')),
          'dock',
        );
        await page.mouse.up();
        await waitUntil(
          async () => (await pane.getAttribute('data-dock-state')) === 'min',
          'the dock folded',
        );
        await waitUntil(async () => {
          const settings = (await call('getSettings')) as {
            appearance?: { readingDock?: { state?: string } };
          };
          return settings.appearance?.readingDock?.state === 'min';
        }, 'the folded dock in the settings');
        await page.screenshot({ path: join(SHOTS, 'reading-dock-folded-fr.png') });
      },
    );
  },
);

const mail = (subject: string, id: string, day: number, body: string) =>
  [
    'From: Laboratoire des Alpes <labo@bio.test>',
    'To: dr.martin@cabinet-martin.test',
    `Subject: ${subject}`,
    `Date: Mon, ${String(day).padStart(2, '0')} Dec 2026 09:00:00 +0000`,
    `Message-ID: <${id}@bio.test>`,
    'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8',
    '',
    body,
    '',
  ].join('\r\n');

test(
  'a similar message opens in the pane from the unified inbox, which keeps its rows',
  { timeout: 600_000 },
  async () => {
    const sources = [
      mail(
        'Bilan thyroïdien Durand',
        'tsh-1',
        1,
        'Bilan thyroïdien de Mme Durand : TSH ultrasensible 6,2 mUI/l, T4 libre normale.',
      ),
      mail(
        'Contrôle TSH Durand',
        'tsh-2',
        8,
        'Contrôle thyroïdien de Mme Durand : TSH ultrasensible 4,1 mUI/l, T4 libre normale.',
      ),
      mail('Congés de fin d’année', 'conges', 9, 'Le laboratoire ferme le 25 décembre.'),
    ];
    await withRealMailbox(
      chromium.browser,
      chromium.server.url,
      {
        sources,
        beforePage: async (call) => {
          const settings = (await call('getSettings')) as Record<string, Record<string, unknown>>;
          await call('saveSettings', {
            settings: { ...settings, aiAssistant: { ...settings.aiAssistant, enabled: true } },
          });
        },
      },
      async ({ page, call }) => {
        // A second account on the same mailbox: the unified inbox is offered.
        const [first] = (await call('listAccountRecords')) as {
          account: Record<string, unknown> & { auth: Record<string, unknown> };
        }[];
        const { ref } = (await call('setSecret', { value: 'secret-imap' })) as { ref: string };
        await call('saveAccountRecord', {
          record: {
            ...first,
            account: {
              ...first!.account,
              id: 'secretariat',
              displayName: 'Secrétariat',
              email: 'secretariat@cabinet-martin.test',
              auth: { ...first!.account.auth, passwordSecretRef: ref },
            },
            includeInUnifiedInbox: true,
            order: 1,
          },
        });
        await page.reload();
        await page.locator('[data-role="favorite-role"][data-unified-role="inbox"]').click();
        const rows = page.locator('[data-component="message-row"]');
        await rows.filter({ hasText: 'Congés de fin d’année' }).nth(1).waitFor();
        const listed = await rows.count();

        await rows.filter({ hasText: 'Bilan thyroïdien Durand' }).first().click();
        const pane = page.locator('[data-component="reading-pane"]');
        await pane
          .locator('[data-role="message-subject"]', { hasText: 'Bilan thyroïdien Durand' })
          .waitFor();
        const tab = pane.locator('[data-dock-tab="similar"][role="tab"]');
        if (
          (await tab.getAttribute('aria-selected')) !== 'true' ||
          (await pane.getAttribute('data-dock-state')) === 'min'
        )
          await tab.click();
        await pane.getByRole('button', { name: 'Chercher des messages proches' }).click();
        const found = pane.locator('[data-role="similar-list"] li', {
          hasText: 'Contrôle TSH Durand',
        });
        await found.waitFor();
        await found.getByRole('button', { name: 'Ouvrir' }).click();
        await pane
          .locator('[data-role="message-subject"]', { hasText: 'Contrôle TSH Durand' })
          .waitFor();
        // Still the unified inbox, with all its rows.
        assert.equal(
          await page
            .locator('[data-role="favorite-role"][data-unified-role="inbox"]')
            .getAttribute('aria-current'),
          'true',
        );
        assert.equal(await rows.count(), listed);
        await page.screenshot({ path: join(SHOTS, 'reading-similar-unified-fr.png') });
      },
    );
  },
);

const FILES = [
  'From: Laboratoire <labo@labo.test>',
  'To: dr.martin@cabinet-martin.test',
  'Subject: Trois fichiers',
  'Date: Wed, 03 Dec 2026 09:00:00 +0000',
  'Message-ID: <trois@labo.test>',
  'MIME-Version: 1.0',
  'Content-Type: multipart/mixed; boundary="t1"',
  '',
  '--t1',
  'Content-Type: text/plain; charset=utf-8',
  '',
  'Trois fichiers joints.',
  '--t1',
  'Content-Type: text/plain; name="note.txt"',
  'Content-Disposition: attachment; filename="note.txt"',
  '',
  'Note du laboratoire.',
  '--t1',
  'Content-Type: text/csv; name="note.txt"',
  'Content-Disposition: attachment; filename="note.txt"',
  '',
  'code;valeur',
  '--t1',
  'Content-Type: application/octet-stream; name="resultats.pdf.exe"',
  'Content-Disposition: attachment; filename="resultats.pdf.exe"',
  'Content-Transfer-Encoding: base64',
  '',
  Buffer.from('MZ pas un vrai programme').toString('base64'),
  '--t1--',
  '',
].join('\r\n');

/** Names and texts of a ZIP, read by Python's own reader. */
const unzip = (bytes: number[]): Record<string, string> =>
  JSON.parse(
    execFileSync(
      PYTHON,
      [
        '-c',
        'import io,json,sys,zipfile\nz=zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))\nassert z.testzip() is None\nprint(json.dumps({n: z.read(n).decode("latin-1") for n in z.namelist()}))',
      ],
      { input: Buffer.from(bytes) },
    ).toString(),
  );

test(
  'all attachments saved as one ZIP once the risky one is confirmed; the source saved as it is',
  { timeout: 600_000 },
  async () => {
    await withRealMailbox(
      chromium.browser,
      chromium.server.url,
      { sources: [FILES] },
      async ({ page, commands, problems }) => {
        await page
          .locator('[data-component="message-row"]', { hasText: 'Trois fichiers' })
          .first()
          .click();
        const pane = page.locator('[data-component="reading-pane"]');
        await pane
          .locator('[data-role="message-subject"]', { hasText: 'Trois fichiers' })
          .waitFor();
        if (await pane.locator('section#dock-panel-attachments').isHidden())
          await pane.locator('[data-dock-tab="attachments"][role="tab"]').click();
        const saves = () => commands.filter((c) => c.command === 'save_file_as');

        // An executable among them: nothing is saved before the user confirms.
        await pane.getByRole('button', { name: 'Tout enregistrer (ZIP)' }).click();
        const confirm = pane.locator('[data-role="download-confirm"]');
        await confirm.waitFor();
        assert.equal(saves().length, 0);
        await confirm.getByRole('button', { name: 'Enregistrer quand même' }).click();
        await waitUntil(async () => saves().length === 1, 'the ZIP saved');
        const files = unzip(saves()[0]!.args.body);
        // Two files of the same name both stay, under distinct names.
        assert.equal(Object.keys(files).length, 3, JSON.stringify(Object.keys(files)));
        assert.ok(Object.keys(files).includes('resultats.pdf.exe'));
        assert.deepEqual(
          Object.entries(files)
            .filter(([name]) => name !== 'resultats.pdf.exe')
            .map(([, text]) => text.trim())
            .sort(),
          ['Note du laboratoire.', 'code;valeur'],
        );
        assert.equal(files['resultats.pdf.exe'], 'MZ pas un vrai programme');

        // The source, byte for byte as the server keeps it.
        await pane.locator('[data-role="reading-more"] > summary').click();
        await pane.getByRole('button', { name: 'Enregistrer la source' }).click();
        await waitUntil(async () => saves().length === 2, 'the source saved');
        const source = Buffer.from(saves()[1]!.args.body as number[]).toString('utf8');
        const parsed = JSON.parse(
          execFileSync(
            PYTHON,
            [
              '-c',
              'import email,json,sys\nm=email.message_from_bytes(sys.stdin.buffer.read())\nprint(json.dumps([m["Subject"], [p.get_filename() for p in m.walk() if p.get_filename()]]))',
            ],
            { input: Buffer.from(source) },
          ).toString(),
        );
        assert.deepEqual(parsed, ['Trois fichiers', ['note.txt', 'note.txt', 'resultats.pdf.exe']]);
        assert.deepEqual(problems, []);
      },
    );
  },
);
