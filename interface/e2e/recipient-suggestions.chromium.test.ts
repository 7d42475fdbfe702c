// Recipients suggested while writing, in the built interface in headless
// Chromium, over the real agent with a Dovecot mailbox and a real slapd: a
// group and a contact of the address book come first, then the people the
// LDAP directory finds from three typed letters; the arrow keys and Enter
// (or a click) put the chosen address in the field.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  missingSlapd,
  skipUnlessPresent,
  startSlapd,
  startTestMailServers,
  startKeyedAgent,
} from '@voldrane/testkit';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';
import { addMailboxThroughForm } from './real-mailbox.ts';

const SUFFIX = 'dc=hopital,dc=test';
const LDIF = [
  `dn: ou=people,${SUFFIX}\nobjectClass: organizationalUnit\nou: people\n`,
  `dn: uid=lefevre,ou=people,${SUFFIX}\nobjectClass: inetOrgPerson\nuid: lefevre\ncn: Hélène Lefèvre\nsn: Lefèvre\nmail: helene.lefevre@hopital.test\n`,
].join('\n');
const user = { user: 'dr.martin', password: 'secret-imap' };

const skip = skipUnlessPresent([missingSlapd()]);
const chromium = chromiumForSuite({ skip });

test(
  'people are suggested from the address book and the LDAP directory while writing',
  { skip, timeout: 600_000 },
  async () => {
    const servers = await startTestMailServers({
      users: [user],
      prefix: 'voldrane-suggest-home-',
      sources: [],
      smtp: true,
    });
    const { ca, dovecot } = servers;
    const smtp = servers.smtp!;
    const slapd = await startSlapd({ ca, suffix: SUFFIX, ldif: LDIF, altNames: ['IP:127.0.0.1'] });
    const { agent, data, call } = startKeyedAgent(ca);
    const page = await chromium.browser.newPage({ viewport: { width: 1280, height: 800 } });
    const problems = watchProblems(page);
    try {
      const settings = await call('getSettings');
      await call('saveSettings', {
        settings: {
          ...settings,
          contacts: {
            directories: [
              {
                id: 'annuaire',
                name: 'Annuaire',
                host: '127.0.0.1',
                port: slapd.ldapsPort,
                baseDn: SUFFIX,
              },
            ],
          },
        },
      });
      await call('addressBookSave', {
        contact: {
          id: 'c1',
          displayName: 'Léa Lefort',
          emails: [{ address: 'lea@lefort.test' }],
          phones: [],
          groupIds: [],
          source: 'local',
        },
      });
      await call('addressBookGroupSave', {
        group: { id: 'g1', name: 'Lefort et associés', contactIds: ['c1'] },
      });

      await page.emulateMedia({ reducedMotion: 'reduce' });
      await withFakeShell(page, call);
      await page.goto(chromium.server.url + '/');
      await addMailboxThroughForm(page, { dovecot, smtp });
      await page.locator('[data-action="select-folder"][data-folder="INBOX"]').waitFor();

      await page.getByRole('button', { name: 'Nouveau message' }).click();
      const editor = page.locator('form[data-form="compose"]');
      const to = editor.locator('input[name="to"]');
      const options = page.locator('#vd-recipient-suggestions [role="option"]');
      await to.click();
      await page.keyboard.type('lef');
      // Léa's own suggestion repeats the group's address and is left out.
      await page.waitForFunction(
        () => document.querySelectorAll('#vd-recipient-suggestions [role="option"]').length === 2,
      );
      assert.deepEqual(await options.locator('strong').allTextContents(), [
        'Lefort et associés',
        'Hélène Lefèvre',
      ]);
      await page.screenshot({ path: join(SHOTS, 'recipient-suggestions-fr.png') });
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      assert.equal(await to.inputValue(), 'Hélène Lefèvre <helene.lefevre@hopital.test>, ');
      assert.equal(await page.locator('#vd-recipient-suggestions').isHidden(), true);

      // The address already chosen is not offered again; a click chooses.
      await page.keyboard.type('le');
      await options.first().waitFor();
      assert.deepEqual(await options.locator('strong').allTextContents(), ['Lefort et associés']);
      await options.first().click();
      assert.equal(
        await to.inputValue(),
        'Hélène Lefèvre <helene.lefevre@hopital.test>, lea@lefort.test, ',
      );
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
      agent.kill();
      await Promise.all([servers.stop(), slapd.stop()]);
      data.remove();
    }
  },
);
