import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  mailSource,
  startTestMailbox,
  type TestMailbox,
} from '@voldrane/pravelon-ingestion/test-mailbox';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';
import { addMailbox, callPage, chromiumForSuite } from './chromium-suite.ts';

const CABINET = 'dr.martin@cabinet.test';
const PERSONAL = 'claire.martin@perso.test';

let cabinet: TestMailbox;
let personal: TestMailbox;
let run: PravelonRun;
const chromium = chromiumForSuite();

before(async () => {
  const day = 86_400_000;
  cabinet = await startTestMailbox(
    [
      mailSource({
        from: 'Laboratoire des Alpes <labo@bio.test>',
        subject: 'Résultats de biologie',
        date: new Date(Date.now() - day),
        messageId: 'bio-1@bio.test',
        body: 'Glycémie à jeun : 1,32 g/l.',
      }),
    ],
    { user: CABINET, trusted: false },
  );
  personal = await startTestMailbox(
    [
      mailSource({
        from: 'Club de voile <club@voile.test>',
        to: PERSONAL,
        subject: 'Régate de dimanche',
        date: new Date(Date.now() - day),
        messageId: 'regate-1@voile.test',
        body: 'Départ à 10 h 15 du ponton nord.',
      }),
    ],
    { user: PERSONAL, trusted: false },
  );
  // Each mailbox has its own authority: the agent trusts both.
  const authorities = join(mkdtempSync(join(tmpdir(), 'pravelon-cas-')), 'cas.pem');
  writeFileSync(
    authorities,
    readFileSync(cabinet.ca.certFile, 'utf8') + readFileSync(personal.ca.certFile, 'utf8'),
  );
  run = await runPravelon({ env: { NODE_EXTRA_CA_CERTS: authorities } });
  await addMailbox(run, CABINET, cabinet);
  await addMailbox(run, PERSONAL, personal);
});

after(async () => {
  await run?.stop();
  await personal?.stop();
  await cabinet?.stop();
});

test('the account label moves to the next mailbox; the review gathers the chosen mailboxes and keeps one', async () => {
  const context = await chromium.browser.newContext({
    locale: 'fr-FR',
    viewport: { width: 1400, height: 900 },
  });
  const page = await context.newPage();
  await page.goto(await run.entryLink());
  await page.waitForSelector('#rows:not([aria-busy]) .row');
  const first = await page.textContent('#account-label');
  assert.ok(first === CABINET || first === PERSONAL, first ?? '');
  const other = first === CABINET ? PERSONAL : CABINET;
  const otherSender = other === CABINET ? 'Laboratoire des Alpes' : 'Club de voile';
  const firstSender = other === CABINET ? 'Club de voile' : 'Laboratoire des Alpes';

  // Messages of the first mailbox; the label then shows the other one's.
  await page.click('#tab-messages');
  await page.waitForSelector(`#rows:not([aria-busy]) .row:has-text("${firstSender}")`);
  await page.click('#account-label');
  await page.waitForSelector(`#account-label:text-is("${other}")`);
  await page.waitForSelector(`#rows:not([aria-busy]) .row:has-text("${otherSender}")`);
  assert.equal(await page.locator(`#rows .row:has-text("${firstSender}")`).count(), 0);
  assert.equal(
    await page.getAttribute('#account-label', 'title'),
    `Changer de compte (actuel : ${other})`,
  );
  // Cyclic: back to the first.
  await page.click('#account-label');
  await page.waitForSelector(`#account-label:text-is("${first}")`);

  // The review: no mailbox chosen is the current one's; choosing both gathers them.
  await page.click('#tab-review');
  await page.waitForSelector('#review-mailboxes');
  // The review's list arrives after its mailbox choice is drawn.
  await page.waitForSelector('#rows:not([aria-busy]) .row');
  assert.equal(await page.locator('#rows .row').count(), 1);
  const boxes = page.locator('#review-mailboxes input[type=checkbox]');
  assert.equal(await boxes.count(), 2);
  // Two quick ticks, the second before the choice is drawn again: both are kept.
  await page.evaluate(
    (labels) => {
      for (const text of labels)
        [...document.querySelectorAll('#review-mailboxes label')]
          .find((label) => label.textContent?.includes(text))!
          .querySelector('input')!
          .click();
    },
    [first, other],
  );
  await page.waitForFunction(() => document.querySelectorAll('#rows .row').length === 2);
  // The last one chosen cannot be unchecked.
  await page.uncheck(`#review-mailboxes label:has-text("${first}") input`);
  await page.waitForFunction(() => document.querySelectorAll('#rows .row').length === 1);
  assert.equal(await page.isDisabled(`#review-mailboxes label:has-text("${other}") input`), true);
  assert.match((await page.textContent('#rows')) ?? '', new RegExp(otherSender));
  // The choice is each account's setting, kept by the agent.
  const accounts = (await callPage(run, '/api/accounts')).json as unknown as {
    id: string;
    address: string;
  }[];
  for (const a of accounts) {
    const settings = (await callPage(run, `/api/settings?account=${encodeURIComponent(a.id)}`))
      .json;
    assert.equal(settings['effective']['inReview'], a.address === other, a.address);
  }
  await context.close();
});
