// The import of a "Local Folders" directory into a POP3 account, in the built
// interface over the real agent and a Dovecot POP3 server: the account is
// added through the page's form, the directory (written by Python's mailbox
// module, with its summary files beside the mail files) is picked whole, the
// folders are created along their ".sbd" parents and the messages deposited,
// as the agent then lists them.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { startTestMailServers, tempDir } from '@voldrane/testkit';
import { python } from '../src/mail/testing/python.ts';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';
import { startPageAgent } from './real-mailbox.ts';

const chromium = chromiumForSuite();

const raw = (subject: string) =>
  `From: Laboratoire <labo@example.org>\r\nTo: dr.martin@cabinet-martin.test\r\n` +
  `Subject: ${subject}\r\nDate: Mon, 1 Jun 2026 09:00:00 +0000\r\n` +
  `Message-ID: <${subject.replace(/\W/g, '')}@example.org>\r\n\r\nRésultats joints.\r\n`;

/** A Thunderbird-like "Local Folders" directory made with Python's mailbox module. */
function writeLocalFolders(root: string): void {
  python<null>(
    `import json, mailbox, os, sys
from email import message_from_string
root = sys.argv[1] if len(sys.argv) > 1 else json.load(sys.stdin)
def box(path, subjects):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mb = mailbox.mbox(path)
    for s in subjects:
        msg = mailbox.mboxMessage(message_from_string(
            'From: Laboratoire <labo@example.org>\\nSubject: %s\\nDate: Tue, 2 Jun 2026 10:00:00 +0000\\n\\nTexte de %s\\n' % (s, s)))
        msg.set_from('labo@example.org')
        mb.add(msg)
    mb.flush(); mb.close()
lf = os.path.join(root, 'Local Folders')
box(os.path.join(lf, 'Inbox'), ['Ancien bilan', 'Ancienne radio'])
box(os.path.join(lf, 'Patients.sbd', 'Cardiologie'), ['Echo cardiaque'])
box(os.path.join(lf, 'Patients'), [])
open(os.path.join(lf, 'Inbox.msf'), 'w').write('// summary, not mail')
open(os.path.join(lf, 'Patients.sbd', 'Cardiologie.msf'), 'w').write('// summary')
print('null')`,
    root,
  );
}

test(
  'a Local Folders directory imported into a POP3 account creates its folders and deposits its messages',
  { timeout: 600_000 },
  async () => {
    const user = { user: 'dr.martin', password: 'secret-pop' };
    const files = tempDir('voldrane-local-folders-files-');
    writeLocalFolders(files.path);
    const servers = await startTestMailServers({
      users: [user],
      prefix: 'voldrane-local-folders-home-',
      sources: [raw('Nouveau résultat')],
      dovecot: { pop3: {} },
    });
    const { dovecot } = servers;
    const { call, stop } = startPageAgent(servers.ca);
    const page = await chromium.browser.newPage({ viewport: { width: 1280, height: 860 } });
    const problems = watchProblems(page);
    try {
      await withFakeShell(page, call);
      await page.emulateMedia({ reducedMotion: 'reduce' });
      await page.goto(chromium.server.url + '/');
      await page
        .locator('[data-component="account-setup"] [data-action="accounts.setup.open"]')
        .click();
      const form = page.locator('form[data-form="add-imap-account"]');
      await form.locator('input[name="displayName"]').fill('Cabinet Martin');
      await form.locator('input[name="email"]').fill('dr.martin@cabinet-martin.test');
      await form.locator('input[name="username"]').fill(user.user);
      await form.locator('input[name="password"]').fill(user.password);
      await form.locator('input[name="pop3"]').check();
      await form.locator('input[name="imapHost"]').fill('127.0.0.1');
      await form.locator('input[name="imapPort"]').fill(String(dovecot.pop3sPort));
      await form.locator('input[name="smtpHost"]').fill('127.0.0.1');
      await form.locator('input[name="smtpPort"]').fill('2');
      await form.getByRole('button', { name: 'Ajouter la boîte' }).click();
      await page.locator('[data-action="select-folder"][data-folder="INBOX"]').first().waitFor();
      const [record] = await call('listAccountRecords');
      const accountId: string = record.account.id;
      assert.equal(record.account.protocol, 'pop3');

      const chooser = page.waitForEvent('filechooser');
      await page.click('[data-role="folder-more"] > summary');
      await page.click('[data-role="folder-more"] [data-action="folder.importLocal"]');
      await (await chooser).setFiles(join(files.path, 'Local Folders'));
      await page.waitForSelector(
        '[data-role="folder-result"][data-tool="import"]:not([aria-busy])',
        {
          timeout: 120_000,
        },
      );
      assert.equal(
        await page.textContent('[data-role="folder-result"] p'),
        '3 messages importés, 0 en échec, 1 fichiers ignorés.',
      );

      // The folders exist in the account's local mailbox and hold the messages.
      const folders: { path: string; name: string; parentPath?: string | null }[] = await call(
        'listFolders',
        { accountId },
      );
      const cardio = folders.find((f) => f.name === 'Cardiologie');
      assert.ok(cardio, 'Cardiologie was created');
      const parent = folders.find((f) => f.path === cardio.parentPath);
      assert.equal(parent?.name, 'Patients');
      const subjects = async (folder: string) =>
        (
          (await call('listMessages', { accountId, folder, options: { limit: 50 } })) as {
            subject: string;
          }[]
        )
          .map((m) => m.subject)
          .sort();
      assert.deepEqual(await subjects(cardio.path), ['Echo cardiaque']);
      const inbox = await subjects('INBOX');
      assert.ok(inbox.includes('Ancien bilan') && inbox.includes('Ancienne radio'), inbox.join());
      await page.waitForSelector(`[data-component="folder-pane"] [data-folder="${parent!.path}"]`);
      await page.screenshot({ path: join(SHOTS, 'local-folders-import-fr.png') });
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
      await stop();
      await servers.stop();
      files.remove();
    }
  },
);
