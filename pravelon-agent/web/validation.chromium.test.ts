import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Page } from 'playwright-core';
import { startTestMailbox, type TestMailbox } from '@voldrane/pravelon-ingestion/test-mailbox';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';
import { addMailbox, axeViolations, chromiumForSuite, SHOTS } from './chromium-suite.ts';

const ADDRESS = 'cabinet@demo.example';
const FIXTURES = join(import.meta.dirname, '..', 'app', 'fixtures', 'clinical');

let mailbox: TestMailbox;
let run: PravelonRun;
const chromium = chromiumForSuite();

before(async () => {
  const fixtures = readdirSync(FIXTURES)
    .filter((name) => name.endsWith('.eml'))
    .sort()
    .map((name) => readFileSync(join(FIXTURES, name)));
  mailbox = await startTestMailbox(fixtures, { user: ADDRESS, trusted: false });
  // The sandbox teleservice answers for the demonstration's patients; the fixtures are dated.
  run = await runPravelon({
    args: ['--segur-demo', '--jours', '3650'],
    env: { NODE_EXTRA_CA_CERTS: mailbox.ca.certFile },
  });
  await addMailbox(run, ADDRESS, mailbox);
});

after(async () => {
  await run?.stop();
  await mailbox?.stop();
});

/** The accessibility violations axe-core finds on the page as shown. */
async function open(locale: string): Promise<Page> {
  const context = await chromium.browser.newContext({
    locale,
    viewport: { width: 1400, height: 900 },
  });
  const page = await context.newPage();
  await page.goto(await run.entryLink());
  await page.waitForSelector('#tab-review');
  return page;
}

test('the clinical tab appears with the medical vocabulary; the scan fills the queue and each reason reads in the page language', async () => {
  const page = await open('fr-FR');
  assert.equal(await page.locator('#tab-validation').count(), 0);
  await page.keyboard.press(',');
  await page.click('#domain-sante');
  await page.waitForSelector('#tab-validation');
  await page.keyboard.press('Escape');
  await page.click('#tab-validation');
  await page.waitForSelector('#validation-scan');
  await page.click('#validation-scan');
  await page.waitForSelector('.toast:text("Messages examinés")');
  await page.waitForSelector('#rows .validation-row');
  const titles = await page.locator('#rows .validation-row .row-meta').allTextContents();
  assert.ok(titles.includes('IRM du genou droit'), titles.join(' | '));
  assert.ok(titles.includes('Bilan de contrôle'), titles.join(' | '));
  assert.match((await page.textContent('.validation-bar')) ?? '', /^3 en attente/);
  assert.match((await page.textContent('#validation-pending')) ?? '', /3 en attente/);
  const irm = page.locator('#rows .validation-row', { hasText: 'IRM du genou droit' });
  assert.match((await irm.textContent()) ?? '', /Aucune identité trouvée par INSi/);

  // Without an INSi identity the entry cannot be confirmed, only dismissed.
  await irm.click();
  await page.waitForSelector('article.validation h1:text("IRM du genou droit")');
  assert.equal(await page.locator('#validation-confirm').count(), 0);
  assert.match(
    (await page.textContent('.validation-decision')) ?? '',
    /ne peut pas être confirmée/,
  );
  await page.fill('#validation-reject-note', 'pas pour ce cabinet');
  await page.click('#validation-reject');
  await page.waitForSelector('.toast:text("Compte rendu écarté")');
  await page.waitForSelector('#rows .validation-row.status-rejected');
  assert.match((await page.textContent('.validation-bar')) ?? '', /^2 en attente · 1 traité/);
  await page.locator('#rows .validation-row.status-rejected').click();
  await page.waitForSelector('#validation-reopen');
  assert.match(
    (await page.textContent('.validation-decision')) ?? '',
    /Écarté par cabinet@demo\.example \(poste local\) le .* — « pas pour ce cabinet »/,
  );
  await page.click('#validation-reopen');
  await page.waitForSelector('.toast:text("Entrée rouverte.")');
  await page
    .waitForFunction(() =>
      document.querySelector('.validation-bar')?.textContent?.startsWith('3 en attente'),
    )
    .catch(async (e) => {
      throw new Error(`${await page.textContent('.validation-bar')} ${e}`);
    });
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/validation-fr.png` });
  await page.context().close();
});

test('a confirmable entry waits for a confidentiality, then files the document under the practitioner’s name', async () => {
  const page = await open('en-GB');
  await page.click('#tab-validation');
  const row = page.locator('#rows .validation-row', { hasText: 'Bilan de contrôle' });
  await row.click();
  await page.waitForSelector('article.validation h1:text("Bilan de contrôle")');
  const reasons = await page.locator('.validation-reasons li').allTextContents();
  assert.ok(
    reasons.some((r) => r.startsWith('Identity traits do not match')),
    reasons.join(' | '),
  );
  assert.match((await page.textContent('.verified')) ?? '', /INS 294037512000591/);
  assert.match((await page.textContent('.claimed')) ?? '', /A claim, never an identity\./);
  const confirm = page.locator('#validation-confirm');
  assert.equal(await confirm.isDisabled(), true);
  assert.match((await confirm.textContent()) ?? '', /^Yes, this is /);
  await page.selectOption('#validation-confidentiality', 'R');
  assert.equal(await confirm.isDisabled(), false);
  assert.deepEqual(await axeViolations(page), []);
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/validation-en.png` });
  await confirm.click();
  await page.waitForSelector('.toast:text("Document delivered to the MSSanté mailbox.")');
  await page.waitForSelector('#validation-reopen');
  assert.match(
    (await page.textContent('.validation-decision')) ?? '',
    /^Confirmed by cabinet@demo\.example \(poste local\) on .* — document 1\.2\.250\./,
  );
  await page.context().close();
});

test('a dismissal note typed while the same entry opens again is kept', async () => {
  const page = await open('fr-FR');
  await page.click('#tab-validation');
  const irm = page.locator('#rows .validation-row', { hasText: 'IRM du genou droit' });
  await irm.click();
  await page.waitForSelector('article.validation h1:text("IRM du genou droit")');
  // The entry is opened again; its answer comes only once a note is being typed.
  const answer = Promise.withResolvers<void>();
  const reopened = (url: URL) => url.pathname.endsWith('/validation') && url.searchParams.has('id');
  await page.route(reopened, async (route) => {
    await answer.promise;
    await route.continue();
  });
  await page.evaluate(() =>
    document.querySelector('article.validation')!.setAttribute('data-first', ''),
  );
  await irm.click();
  await page.fill('#validation-reject-note', 'doublon du compte rendu');
  answer.resolve();
  await page.waitForSelector('article.validation:not([data-first])');
  assert.deepEqual(
    await page.evaluate(() => {
      const note = document.querySelector<HTMLInputElement>('#validation-reject-note')!;
      return { value: note.value, focused: document.activeElement === note };
    }),
    { value: 'doublon du compte rendu', focused: true },
  );
  await page.unroute(reopened);
  await page.click('#validation-reject');
  await page.waitForSelector('#validation-reopen');
  assert.match(
    (await page.textContent('.validation-decision')) ?? '',
    /— « doublon du compte rendu »/,
  );
  await page.click('#validation-reopen');
  await page.waitForSelector('.toast:text("Entrée rouverte.")');
  await page.context().close();
});
