import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import type { Page } from 'playwright-core';
import {
  mailSource,
  startTestMailbox,
  type TestMailbox,
} from '@voldrane/pravelon-ingestion/test-mailbox';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';
import { axeViolations, chromiumForSuite, SHOTS } from './chromium-suite.ts';

const ADDRESS = 'dr.martin@cabinet.test';

let mailbox: TestMailbox;
let run: PravelonRun;
const chromium = chromiumForSuite();

const day = 86_400_000;

before(async () => {
  mailbox = await startTestMailbox(
    [
      mailSource({
        from: 'Laboratoire des Alpes <labo@bio.test>',
        subject: 'Résultats de biologie',
        date: new Date(Date.now() - 2 * day),
        messageId: 'bio-1@bio.test',
        body: 'Bonjour,\nGlycémie à jeun : 1,32 g/l.\nÀ recontrôler dans un mois.\nCordialement',
      }),
      mailSource({
        from: 'Laboratoire des Alpes <labo@bio.test>',
        subject: 'Résultats complémentaires',
        date: new Date(Date.now() - day),
        messageId: 'bio-2@bio.test',
        body: 'Bonjour,\nHbA1c : 7,1 %.\nCordialement',
      }),
      mailSource({
        from: 'Secrétariat Cardiologie <rdv@cardio.test>',
        subject: 'Rendez-vous confirmé',
        date: new Date(Date.now() - 3 * day),
        messageId: 'rdv-1@cardio.test',
        body: 'Votre rendez-vous du 12 mars à 14 h 30 est confirmé.',
      }),
    ],
    { user: ADDRESS, trusted: false },
  );
  run = await runPravelon({ env: { NODE_EXTRA_CA_CERTS: mailbox.ca.certFile } });
});

after(async () => {
  await run?.stop();
  await mailbox?.stop();
});

async function open(locale: string): Promise<Page> {
  const context = await chromium.browser.newContext({
    locale,
    viewport: { width: 1280, height: 800 },
  });
  const page = await context.newPage();
  await page.goto(await run.entryLink());
  return page;
}

/** The accessibility violations axe-core finds on the page as shown. */
async function shot(page: Page, name: string): Promise<void> {
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/${name}.png` });
}

async function fillAdd(page: Page, password: string): Promise<void> {
  await page.fill('#add-address', ADDRESS);
  await page.fill('#add-pass', password);
  await page.click('details.advanced summary');
  await page.fill('#add-host', '127.0.0.1');
  await page.fill('#add-port', String(mailbox.dovecot.imapsPort));
  await page.selectOption('#add-secure', 'yes');
  await page.click('form.account-add button[type=submit]');
}

test('without an account the standalone page asks for a mailbox; a wrong password is flagged on its field', async () => {
  const page = await open('fr-FR');
  await page.waitForSelector('form.account-add');
  assert.equal(await page.textContent('form.account-add h1'), 'Ajouter votre boîte mail');
  assert.equal(await page.textContent('#account-label'), 'aucun compte');
  await shot(page, 'add-fr');

  await fillAdd(page, 'pas-le-bon');
  await page.waitForSelector('#add-alert');
  assert.match((await page.textContent('#add-alert strong')) ?? '', /Identifiants refusés/);
  const pass = page.locator('#add-pass');
  assert.equal(await pass.getAttribute('aria-invalid'), 'true');
  assert.equal(await pass.getAttribute('aria-describedby'), 'add-alert');
  assert.equal(await pass.evaluate((node) => node === document.activeElement), true);
  // What was typed is kept, never the secret.
  assert.equal(await page.inputValue('#add-address'), ADDRESS);
  assert.equal(await page.inputValue('#add-pass'), '');
  await shot(page, 'add-refused-fr');
  assert.deepEqual(await axeViolations(page), []);
  await page.context().close();
});

test('a mailbox added from the form is fetched and its review shows, read and decided in place', async () => {
  const page = await open('fr-FR');
  await page.waitForSelector('form.account-add');
  await fillAdd(page, mailbox.password);
  await page.waitForSelector('#account-label:text("dr.martin@cabinet.test")');
  // The first pass runs at once; a reload shows what it stored.
  const deadline = Date.now() + 180_000;
  while ((await page.locator('#rows .row').count()) === 0) {
    assert.ok(Date.now() < deadline, 'la revue reste vide');
    await page.waitForTimeout(300);
    if ((await page.locator('#rows .row').count()) === 0) await page.reload();
    await page.waitForSelector('#rows:not([aria-busy])');
  }
  const titles = await page.locator('#rows .row .row-title').allTextContents();
  assert.ok(
    titles.some((title) => title.includes('Laboratoire des Alpes')),
    titles.join(' | '),
  );
  assert.equal(await page.textContent('#tab-review'), 'Revue');
  await page.waitForSelector('#reader article.digest');
  assert.equal((await page.locator('#reader .sources li').count()) > 0, true);
  await shot(page, 'review-fr');
  assert.deepEqual(await axeViolations(page), []);

  // The keyboard walks the list and the reader follows.
  await page.focus('#rows .row[aria-selected=true]');
  await page.keyboard.press('End');
  const lastTitle = await page.locator('#rows .row').last().locator('.row-title').textContent();
  assert.equal(await page.textContent('#reader h1'), lastTitle);
  await page.keyboard.press('Home');
  assert.equal(await page.getAttribute('#rows .row >> nth=0', 'aria-selected'), 'true');
  await page.keyboard.press('/');
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'search');
  await page.keyboard.press('Escape');

  // Deleting needs a second click: the first one only arms the button.
  const remove = page.locator('[data-decision=deleted]');
  await remove.click();
  assert.equal(await remove.textContent(), 'Confirmer : retirer pour de bon');
  const before = await page.locator('#rows .row').count();
  await page.mouse.move(5, 5);
  // Left alone, the button disarms by itself; nothing was removed meanwhile.
  await page.waitForFunction(
    () => document.querySelector('[data-decision=deleted]')?.textContent === 'Supprimer',
    undefined,
    { timeout: 180_000 },
  );
  assert.equal(await page.locator('#rows .row').count(), before);

  // "Pris en compte" takes the entry out of the review.
  const first = await page.locator('#rows .row[aria-selected=true] .row-title').textContent();
  await page.click('[data-decision=acknowledged]');
  await page.waitForFunction(
    (title) =>
      ![...document.querySelectorAll('#rows .row-title')].some((n) => n.textContent === title),
    first,
  );
  await page.context().close();
});

test('messages, threads, report and search read the mailbox; a message opens, is followed and marked unread', async () => {
  const page = await open('fr-FR');
  await page.waitForSelector('#rows:not([aria-busy])');

  // Messages of the inbox, the folder marked as the one shown.
  await page.click('#tab-messages');
  await page.waitForSelector('#rows .row >> nth=2');
  assert.equal(await page.getAttribute('#folders .folder', 'aria-current'), 'true');
  await page.click('#rows .row:has-text("Rendez-vous confirmé")');
  await page.waitForSelector('#reader article.message');
  assert.equal(await page.textContent('#reader h1'), 'Rendez-vous confirmé');
  assert.match((await page.textContent('#reader .message-body')) ?? '', /12 mars à 14 h 30/);
  await shot(page, 'messages-fr');
  assert.deepEqual(await axeViolations(page), []);
  await page.click('#reader button:text-is("Suivre")');
  await page.waitForSelector('#reader button:text-is("Ne plus suivre")');
  await page.click('#reader button:text-is("Marquer non lu")');
  await page.waitForSelector('#reader article.message', { state: 'detached' });
  await page.waitForSelector('#rows .row.unread:has-text("Rendez-vous confirmé")');
  // The keyboard walks the messages and the reader follows.
  await page.focus('#rows .row >> nth=0');
  await page.keyboard.press('End');
  const last = await page.locator('#rows .row').last().getAttribute('aria-selected');
  assert.equal(last, 'true');
  await page.waitForSelector('#reader article.message');

  // Threads: while their list loads, the messages' rows are gone (a click on one
  // would open a message under the threads' tab); opening a thread lists its messages.
  let release = () => {};
  const held = new Promise<void>((resolve) => (release = resolve));
  await page.route('**/api/threads?**', async (route) => {
    await held;
    await route.continue();
  });
  await page.click('#tab-threads');
  assert.equal(await page.getAttribute('#rows', 'aria-busy'), 'true');
  assert.equal(await page.locator('#rows .row').count(), 0);
  release();
  await page.click('#rows:not([aria-busy]) .row:has-text("Résultats complémentaires")');
  await page.waitForSelector('#reader article.thread');
  assert.match((await page.textContent('#reader .thread-messages')) ?? '', /HbA1c : 7,1 %/);
  await shot(page, 'threads-fr');
  assert.deepEqual(await axeViolations(page), []);

  // The report reads the review without any decision.
  await page.click('#tab-report');
  await page.waitForSelector('#reader article.digest');
  assert.equal(await page.locator('[data-decision]').count(), 0);
  await shot(page, 'report-fr');
  assert.deepEqual(await axeViolations(page), []);

  // A digest's source opens in the message reader, with the way back.
  await page.click('#reader .source-open >> nth=0');
  await page.waitForSelector('#reader article.message');
  await page.click('#reader button:text-is("Retour au condensé")');
  await page.waitForSelector('#reader article.digest');

  // Search, 180 ms after the last keystroke, and the count for screen readers.
  await page.fill('#search', 'HbA1c');
  await page.waitForSelector('#rows .row:has-text("Résultats complémentaires")');
  assert.equal(await page.locator('#rows .row').count(), 1);
  assert.equal(await page.textContent('#list-status'), '1 résultat.');
  await shot(page, 'search-fr');
  await page.fill('#search', '');
  await page.waitForSelector('#reader article.digest, #rows .row >> nth=1');
  await page.context().close();

  const english = await open('en-GB');
  await english.waitForSelector('#rows:not([aria-busy])');
  assert.deepEqual(await english.locator('#tabs [role=tab]').allTextContents(), [
    'Review',
    'Messages',
    'Threads',
    'Digests',
    'Report',
  ]);
  await english.click('#tab-messages');
  await english.click('#rows .row:has-text("Résultats de biologie")');
  await english.waitForSelector('#reader button:text-is("Mark as unread")');
  await shot(english, 'messages-en');
  assert.deepEqual(await axeViolations(english), []);
  await english.click('#tab-threads');
  await english.click('#rows .row >> nth=0');
  await english.waitForSelector('#reader article.thread');
  await shot(english, 'threads-en');
  await english.click('#tab-report');
  await english.waitForSelector('#reader article.digest');
  await shot(english, 'report-en');
  await english.context().close();
});

test('the settings sheet declares, applies preferences at once, keeps the focus and guards erasure', async () => {
  const page = await open('fr-FR');
  await page.waitForSelector('#rows:not([aria-busy])');
  await page.keyboard.press(',');
  await page.waitForSelector('#sheet:not([hidden]) #sheet-body section');
  assert.equal(await page.textContent('#sheet-title'), 'Réglages');
  assert.match(
    (await page.textContent('#sheet-body')) ?? '',
    /Jamais déclaré — la valeur par défaut s’applique\./,
  );
  assert.deepEqual(await axeViolations(page), []);
  await shot(page, 'settings-fr');

  // A declaration is dated; the medical vocabulary brings the clinical tab's setting along.
  await page.check('#status-sensitive');
  await page.waitForSelector('#sheet-body .hint:text-matches("^Déclaré le")');
  // The theme applies at once.
  await page.selectOption('#set-theme', 'dark');
  await page.waitForFunction(() => document.documentElement.dataset['theme'] === 'dark');
  // Erasure waits for the address, typed exactly.
  const erase = page.locator('#sheet-body button:text-is("Effacer cette boîte")');
  assert.equal(await erase.isDisabled(), true);
  await page.fill('[id^=erase-]', 'dr.martin@cabinet.tes');
  assert.equal(await erase.isDisabled(), true);
  await page.fill('[id^=erase-]', 'dr.martin@cabinet.test');
  assert.equal(await erase.isDisabled(), false);
  // Tab wraps inside the sheet; Escape closes it.
  await page.focus('#sheet-body .sheet-close');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement?.closest('#sheet') !== null), true);
  // The language applies at once, the sheet too.
  await page.selectOption('#set-language', 'en');
  await page.waitForFunction(
    () => document.getElementById('sheet-title')?.textContent === 'Settings',
  );
  assert.equal(await page.textContent('#tab-review'), 'Review');
  await shot(page, 'settings-en-dark');
  assert.deepEqual(await axeViolations(page), []);
  await page.keyboard.press('Escape');
  assert.equal(await page.isHidden('#sheet'), true);
  // Back to what the next tests expect: no language nor theme chosen.
  await page.evaluate(async () => {
    const accounts = (await (await fetch('/api/accounts')).json()) as { id: string }[];
    for (const key of ['displayLanguage', 'theme'])
      await fetch('/api/settings', {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ key, value: null, account: accounts[0]!.id }),
      });
  });
  await page.context().close();
});

test('the page follows the browser’s language when none was chosen', async () => {
  const page = await open('en-GB');
  await page.waitForSelector('#tab-review');
  assert.equal(await page.textContent('#tab-review'), 'Review');
  assert.equal(await page.textContent('#settings-open'), 'Settings');
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  assert.equal(await page.getAttribute('link[rel=manifest]', 'href'), 'manifest.en.json');
  await page.waitForSelector('#rows:not([aria-busy])');
  await shot(page, 'review-en');
  await page.context().close();
});

test('an agent that cannot be reached at start is named as such in the browser’s language', async () => {
  for (const [locale, expected] of [
    ['fr-FR', /^Agent injoignable : /],
    ['en-US', /^Agent unreachable: /],
  ] as const) {
    const context = await chromium.browser.newContext({ locale });
    const page = await context.newPage();
    await page.route('**/api/**', (route) => route.abort('connectionrefused'));
    await page.goto(await run.entryLink());
    const alert = page.locator('#reader [role=alert]');
    await alert.waitFor();
    assert.match((await alert.textContent()) ?? '', expected);
    await context.close();
  }
  // An older agent's refusal without code is explained, never called unreachable.
  const page = await chromium.browser.newPage({ locale: 'fr-FR' });
  await page.route('**/api/health', (route) =>
    route.fulfill({
      status: 400,
      contentType: 'application/json',
      body: '{"error":"route ancienne"}',
    }),
  );
  await page.goto(await run.entryLink());
  const alert = page.locator('#reader [role=alert]');
  await alert.waitFor();
  assert.equal(
    await alert.textContent(),
    'Cette vue n’a pas pu être chargée : Une erreur inattendue s’est produite. Réessayez ; si elle se répète, son détail est noté dans le journal de diagnostic envoyé au support.',
  );
  await page.close();
});

test('"?" opens the help of the view shown; a question gets its grounded answer or "I don\'t know"', async () => {
  for (const [locale, question, expected, unknown] of [
    ['fr-FR', 'Que montrent la revue et le digest ?', /^La revue rassemble/, /^Je ne sais pas/],
    ['en-GB', 'What do the review and the digest show?', /^The review gathers/, /^I don’t know/],
  ] as const) {
    const page = await open(locale);
    await page.waitForSelector('#tab-review[aria-selected=true]');
    await page.waitForSelector('#rows:not([aria-busy])');
    assert.match((await page.textContent('#view-help')) ?? '', expected);
    await page.locator('body').press('?');
    await page.waitForSelector('#sheet:not([hidden]) #help-question');
    assert.match((await page.textContent('.help-view p')) ?? '', expected);
    // From the review the tie between the review and the digests is broken by the view.
    await page.fill('#help-question', question);
    await page.press('#help-question', 'Enter');
    assert.match((await page.textContent('#help-answer')) ?? '', expected);
    await page.fill('#help-question', 'Tokyo ?');
    await page.press('#help-question', 'Enter');
    assert.match((await page.textContent('#help-answer')) ?? '', unknown);
    await shot(page, `help-${locale}`);
    assert.deepEqual(await axeViolations(page), []);
    await page.keyboard.press('Escape');
    assert.equal(await page.isHidden('#sheet'), true);
    await page.context().close();
  }
});
