// The contacts panel in the built interface, in headless Chromium, over the
// real agent: a contact typed in the form, cards imported, duplicates merged
// and the merge undone, the export read by Python's vobject, a CardDAV book on
// Radicale linked and synchronised, an LDAP directory on slapd added and
// tested. Screenshots in French and English are kept for a look by hand.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Page } from 'playwright-core';
import {
  makeTestCA,
  missingSlapd,
  skipUnlessPresent,
  startRadicale,
  startSlapd,
  type RunningRadicale,
  type RunningSlapd,
  type TestCA,
  startKeyedAgent,
  type KeyedAgent,
} from '@voldrane/testkit';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';

const USER = { user: 'secretariat', password: 'carnet-secret' };
const BOOK = `/${USER.user}/cabinet/`;
const SUFFIX = 'dc=clinique,dc=test';
const LDIF = `dn: ou=people,${SUFFIX}\nobjectClass: organizationalUnit\nou: people\n`;

const skip = skipUnlessPresent([missingSlapd()]);
let ca: TestCA;
let radicale: RunningRadicale;
let slapd: RunningSlapd;
let keyed: KeyedAgent;

const chromium = chromiumForSuite({ skip });

before(async () => {
  if (skip) return;
  ca = makeTestCA('Voldrane Contacts Panel Test CA');
  [radicale, slapd] = await Promise.all([
    startRadicale({ ca, users: [USER] }),
    startSlapd({ ca, suffix: SUFFIX, ldif: LDIF, altNames: ['IP:127.0.0.1'] }),
  ]);
  await radicale.makeAddressBook(USER, BOOK, 'Carnet du cabinet');
  await radicale.raw(
    USER,
    'PUT',
    `${BOOK}serveur.vcf`,
    'BEGIN:VCARD\r\nVERSION:3.0\r\nUID:serveur-1\r\nFN:Odile Serveur\r\nN:Serveur;Odile;;;\r\nEMAIL:odile@serveur.test\r\nEND:VCARD\r\n',
    { 'content-type': 'text/vcard' },
  );
  keyed = startKeyedAgent(ca);
});

after(async () => {
  keyed?.agent.kill();
  await Promise.all([radicale?.stop(), slapd?.stop()]);
  keyed?.data.remove();
  ca?.remove();
});

const CARDS = [
  'BEGIN:VCARD',
  'VERSION:3.0',
  'FN:Jean Durand',
  'N:Durand;Jean;;;',
  'EMAIL;TYPE=WORK:jean@durand.test',
  'ORG:Clinique du Parc',
  'CATEGORIES:Confrères',
  'END:VCARD',
  'BEGIN:VCARD',
  'VERSION:3.0',
  'FN:Jean  DURAND',
  'EMAIL:j.durand@maison.test',
  'TEL;TYPE=CELL:06 12 34 56 78',
  'BDAY:1975-11-30',
  'END:VCARD',
  'BEGIN:VCARD',
  'VERSION:3.0',
  'FN:<img src=x onerror=alert(1)>',
  'EMAIL:piege@exemple.test',
  'NOTE:<script>alert(2)</script>',
  'END:VCARD',
].join('\r\n');

async function openContacts(page: Page): Promise<void> {
  await page.goto(chromium.server.url + '/');
  await page.click('[data-action="app.panel"][data-panel="contacts"]');
  await page.waitForSelector('[data-component="contacts-panel"]:visible');
}

const names = (page: Page) => page.locator('.contacts-item-name').allTextContents();

test(
  'a person keeps contacts, imports, merges and undoes, exports, links CardDAV and an LDAP directory',
  { skip },
  async () => {
    const created: string[] = [];
    const deleted: string[] = [];
    const call = async (method: string, params: any) => {
      const result = await keyed.call(method, params);
      if (method === 'setSecret') created.push(result.ref);
      if (method === 'deleteSecret') deleted.push(params.ref);
      return result;
    };
    const page = await chromium.browser.newPage({ viewport: { width: 1360, height: 860 } });
    const problems = watchProblems(page);
    const dialogs: string[] = [];
    page.on('dialog', (d) => {
      dialogs.push(d.message());
      void d.dismiss();
    });
    const commands = await withFakeShell(page, call);
    await openContacts(page);
    const panel = page.locator('[data-component="contacts-panel"]');
    await panel.locator('.contacts-empty').waitFor();

    // A contact typed in the form; the birthday without its year.
    await panel.locator('[data-action="contacts.new"]').click();
    const form = panel.locator('form[data-form="contact"]');
    await form.locator('input[name="primaryEmail"]').fill('pas-une-adresse');
    await form.locator('button[type="submit"]').click();
    await form.locator('.contacts-errors').waitFor();
    assert.deepEqual(await form.locator('.contacts-errors li').allTextContents(), [
      'Nom du contact requis.',
      'Adresse mail invalide : « pas-une-adresse ».',
    ]);
    await form.locator('input[name="givenName"]').fill('Hélène');
    await form.locator('input[name="familyName"]').fill('Lefèvre');
    await form.locator('input[name="primaryEmail"]').fill('helene@cabinet.test');
    await form.locator('input[name="phoneNumber"]').first().fill('+33 1 23 45 67 89');
    await form.locator('input[name="birthday"]').fill('1980-03-05');
    await form.locator('input[name="birthdayNoYear"]').check();
    await form.locator('button[type="submit"]').click();
    await panel.locator('.contacts-card h2', { hasText: 'Hélène Lefèvre' }).waitFor();
    assert.match((await panel.locator('.contacts-fields').textContent()) ?? '', /5 mars/);

    // Cards imported from a file; a second import of the same file adds nothing.
    for (const expected of [
      'Contacts importés : 3 (ignorés : 0).',
      'Aucun contact à importer dans ce fichier (ignorés : 3).',
    ]) {
      const chooser = page.waitForEvent('filechooser');
      await panel.locator('[data-action="contacts.import"]').click();
      await (
        await chooser
      ).setFiles({ name: 'export.vcf', mimeType: 'text/vcard', buffer: Buffer.from(CARDS) });
      await page.waitForFunction(
        (text) => document.querySelector('[data-role="contacts-notice"]')?.textContent === text,
        expected,
      );
    }
    assert.deepEqual(await names(page), [
      '<img src=x onerror=alert(1)>',
      'Hélène Lefèvre',
      'Jean  DURAND',
      'Jean Durand',
    ]);

    // Duplicates proposed, merged with what was left out shown, then undone.
    await panel.locator('.contacts-suggestion [data-action="contacts.duplicates"]').click();
    await panel.locator('.contacts-duplicate').waitFor();
    await page.screenshot({ path: join(SHOTS, 'contacts-duplicates-fr.png') });
    await panel.locator('[data-action="contacts.duplicates.merge"]').click();
    await panel.locator('.contacts-merged').waitFor();
    assert.deepEqual(await names(page), [
      '<img src=x onerror=alert(1)>',
      'Hélène Lefèvre',
      'Jean Durand',
    ]);
    const merged = (await keyed.call('addressBookList')).find(
      (c: any) => c.displayName === 'Jean Durand',
    );
    assert.deepEqual(
      merged.emails.map((e: any) => e.address),
      ['jean@durand.test', 'j.durand@maison.test'],
    );
    assert.equal(merged.birthday, '1975-11-30');
    await page.screenshot({ path: join(SHOTS, 'contacts-merged-fr.png') });
    await panel.locator('[data-action="contacts.duplicates.undo"]').click();
    await page.waitForFunction(() => document.querySelectorAll('.contacts-item').length === 4);
    const groups = await keyed.call('addressBookGroupList');
    assert.deepEqual(
      groups.map((g: any) => [g.name, g.contactIds.length]),
      [['Confrères', 1]],
    );

    // The search folds accents and case.
    await panel.locator('[data-role="contacts-search"]').fill('lefevre');
    await page.waitForFunction(() => document.querySelectorAll('.contacts-item').length === 1);
    await panel.locator('[data-role="contacts-search"]').fill('');
    await page.waitForFunction(() => document.querySelectorAll('.contacts-item').length === 4);

    // The vCard export, read by vobject.
    await panel.locator('[data-action="contacts.export"]').click();
    await page.waitForFunction(
      () =>
        document.querySelector('[data-role="contacts-notice"]')?.textContent ===
        'Contacts exportés : 4.',
    );
    const saved = commands.filter((c) => c.command === 'save_file_as').at(-1)!;
    const exported = Buffer.from(saved.args.body).toString('utf8');
    const read = JSON.parse(
      execFileSync(
        '/usr/bin/python3',
        [
          '-c',
          'import sys, json, vobject\nprint(json.dumps(sorted([[c.fn.value, c.contents.get("bday", [None])[0] and c.bday.value] for c in vobject.readComponents(sys.stdin.read())])))',
        ],
        { input: exported, encoding: 'utf8' },
      ),
    );
    assert.deepEqual(read, [
      ['<img src=x onerror=alert(1)>', null],
      ['Hélène Lefèvre', '1604-03-05'],
      ['Jean  DURAND', '1975-11-30'],
      ['Jean Durand', null],
    ]);

    // CardDAV: a wrong password finds nothing and leaves no secret; the right one links and synchronises.
    await panel.locator('[data-role="contacts-sync"]').click();
    await panel.locator('[data-action="contacts.carddav.connect"]').click();
    const dav = panel.locator('form[data-form="carddavServer"]');
    await dav.locator('input[name="serverUrl"]').fill(radicale.origin);
    await dav.locator('input[name="username"]').fill(USER.user);
    await dav.locator('input[name="password"]').fill('mauvais');
    await dav.locator('button[type="submit"]').click();
    await panel.locator('[data-role="contacts-carddav"] [role="alert"]').waitFor();
    assert.deepEqual(deleted, created);
    await dav.locator('input[name="password"]').fill(USER.password);
    await dav.locator('button[type="submit"]').click();
    await panel.locator('[data-action="contacts.carddav.choose"]').click();
    await panel.locator('.contacts-item-name', { hasText: 'Odile Serveur' }).waitFor();
    const pushed = await radicale.raw(USER, 'PROPFIND', BOOK, undefined, { depth: '1' });
    assert.match(pushed.body, /\.vcf/);

    // An LDAP directory over LDAPS, tested.
    await panel.locator('[data-action="contacts.directory.add"]').click();
    const ldap = panel.locator('form[data-form="ldapDirectory"]');
    await ldap.locator('input[name="name"]').fill('Annuaire de la clinique');
    await ldap.locator('input[name="host"]').fill('127.0.0.1');
    await ldap.locator('input[name="port"]').fill(String(slapd.ldapsPort));
    await ldap.locator('input[name="baseDn"]').fill(SUFFIX);
    await ldap.locator('button[type="submit"]').click();
    await panel.locator('[data-action="contacts.directory.test"]').click();
    await panel
      .locator('.contacts-directory .contacts-ok', { hasText: 'L’annuaire répond.' })
      .waitFor();
    const settings = await keyed.call('getSettings');
    assert.equal(settings.contacts.directories[0].port, slapd.ldapsPort);
    assert.equal(settings.contacts.carddav.addressBookUrl.endsWith(BOOK), true);
    await page.screenshot({ path: join(SHOTS, 'contacts-sync-fr.png') });

    // Nothing a card held ran.
    assert.deepEqual(dialogs, []);
    await panel.locator('.contacts-item', { hasText: 'Hélène' }).click();
    await page.screenshot({ path: join(SHOTS, 'contacts-fr.png') });
    assert.deepEqual(problems, []);

    // English.
    await keyed.call('saveSettings', { settings: { ...settings, language: { locale: 'en' } } });
    await openContacts(page);
    await panel.locator('.contacts-item', { hasText: 'Hélène' }).waitFor();
    await panel.locator('.contacts-item', { hasText: 'Hélène' }).click();
    assert.equal(await panel.locator('[data-action="contacts.new"]').textContent(), 'New contact');
    await page.screenshot({ path: join(SHOTS, 'contacts-en.png') });
    await panel.locator('[data-action="contacts.edit"]').click();
    await page.screenshot({ path: join(SHOTS, 'contacts-form-en.png'), fullPage: true });
    await page.close();
  },
);
