import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import type { Page } from 'playwright-core';
import { startQuarnelServer, type RunningQuarnelServer } from '@voldrane/testkit';
import {
  mailSource,
  startTestMailbox,
  type TestMailbox,
} from '@voldrane/pravelon-ingestion/test-mailbox';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';
import { addMailbox, axeViolations, callPage, chromiumForSuite, SHOTS } from './chromium-suite.ts';

const ADDRESS = 'dr.martin@cabinet.test';
const QUARNEL_KEY = 'cle-quarnel-page';

let mailbox: TestMailbox;
let quarnel: RunningQuarnelServer;
let run: PravelonRun;
let account: string;
const chromium = chromiumForSuite();

before(async () => {
  const day = 86_400_000;
  mailbox = await startTestMailbox(
    [
      mailSource({
        from: 'Banque des Alpes <service@banque-alpes.example>',
        subject: 'Virement urgent',
        date: new Date(Date.now() - day),
        messageId: 'virement-1@banque.test',
        body: 'Merci de régler la facture aujourd’hui même par virement.',
      }),
      mailSource({
        from: 'Secrétariat Cardiologie <rdv@cardio.test>',
        subject: 'Rendez-vous confirmé',
        date: new Date(Date.now() - 2 * day),
        messageId: 'rdv-1@cardio.test',
        body: 'Votre rendez-vous du 12 mars à 14 h 30 est confirmé.',
      }),
      [
        'From: Laboratoire des Alpes <labo@bio.test>',
        'To: dr.martin@cabinet.test',
        'Subject: Compte rendu joint',
        `Date: ${new Date(Date.now() - 3 * day).toUTCString()}`,
        'Message-ID: <cr-joint@bio.test>',
        'MIME-Version: 1.0',
        'Content-Type: multipart/mixed; boundary="sep"',
        '',
        '--sep',
        'Content-Type: text/plain; charset=utf-8',
        '',
        'Veuillez trouver le compte rendu ci-joint.',
        '--sep',
        'Content-Type: text/plain; charset=utf-8; name="compte-rendu.txt"',
        'Content-Disposition: attachment; filename="compte-rendu.txt"',
        '',
        'Glycémie à jeun : 1,10 g/l.',
        '--sep',
        'Content-Type: image/png; name="scan.png"',
        'Content-Disposition: attachment; filename="scan.png"',
        'Content-Transfer-Encoding: base64',
        '',
        'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
        '--sep--',
        '',
      ].join('\r\n'),
    ],
    { user: ADDRESS, trusted: false },
  );
  quarnel = await startQuarnelServer({ ca: mailbox.ca, apiKey: QUARNEL_KEY });
  // Failing until the test asks: a pass after a fetch then stores no verdict.
  quarnel.mode = 'panne';
  run = await runPravelon({
    env: {
      NODE_EXTRA_CA_CERTS: mailbox.ca.certFile,
      PRAVELON_QUARNEL_URL: quarnel.origin,
      PRAVELON_QUARNEL_KEY: QUARNEL_KEY,
    },
  });
  account = await addMailbox(run, ADDRESS, mailbox);
  // Content may leave for the scam check only once the installation is declared.
  await callPage(run, '/api/settings', { key: 'clientStatus', value: 'standard', account });
});

after(async () => {
  await run?.stop();
  await quarnel?.close();
  await mailbox?.stop();
});

async function openMessage(locale: string, subject: string): Promise<Page> {
  const context = await chromium.browser.newContext({
    locale,
    viewport: { width: 1400, height: 900 },
  });
  const page = await context.newPage();
  await page.goto(await run.entryLink());
  await page.waitForSelector('#rows:not([aria-busy])');
  await page.click('#tab-messages');
  await page.click(`#rows:not([aria-busy]) .row:has-text("${subject}")`);
  await page.waitForSelector(`#reader h1:text-is("${subject}")`);
  return page;
}

test('the kind line says what the kind rests on and takes a correction for the whole sender', async () => {
  const page = await openMessage('fr-FR', 'Rendez-vous confirmé');
  await page.waitForSelector('#reader .kind-label');
  assert.equal(await page.textContent('#reader .kind-label'), 'Rendez-vous');
  assert.match((await page.textContent('#reader .kind-basis')) ?? '', /^d’après/);
  assert.deepEqual(await axeViolations(page), []);
  await page.check('#reader .kind-sender');
  await page.selectOption('#reader .kind-fix', 'administratif');
  await page.waitForSelector('.toast:text("Type corrigé : Administratif.")');
  await page.waitForSelector('#reader .kind-basis:text-is("vous l’avez corrigé")');
  assert.equal(await page.textContent('#reader .kind-label'), 'Administratif');
  // The correction for the sender is kept as a rule of that account.
  const rules = (await callPage(run, `/api/kind-rules?account=${encodeURIComponent(account)}`))
    .json;
  assert.match(JSON.stringify(rules), /rdv@cardio\.test|cardio\.test/);
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/kind-line-fr.png` });
  await page.context().close();
});

test('the scam check never reads as safe before or without a verdict; its verdict shows level, signals and gaps', async () => {
  const page = await openMessage('fr-FR', 'Virement urgent');
  const badge = page.locator('#reader .quarnel-badge');
  await badge.waitFor();
  assert.match(
    (await badge.textContent()) ?? '',
    /^Analyse indisponible — cela ne veut pas dire que le message est sain/,
  );
  // A service failing stays "unavailable"; once it answers, its verdict shows.
  await page.click('#reader .quarnel button:text-is("Analyser avec Quarnel")');
  await page.waitForSelector('#reader .quarnel button:text-is("Analyser avec Quarnel"):enabled');
  assert.match((await badge.textContent()) ?? '', /^Analyse indisponible/);
  quarnel.mode = 'verdict';
  await page.click('#reader .quarnel button:text-is("Analyser avec Quarnel")');
  await page.waitForSelector('#reader .quarnel-suspect');
  assert.equal(
    await page.textContent('#reader .quarnel-badge'),
    'Suspect · moteur 3.2.0 · 1 vérification non évaluée',
  );
  assert.equal(
    await page.textContent('#reader .quarnel-signals'),
    'Paiement pressant — Le message exige un virement le jour même.',
  );
  assert.deepEqual(await axeViolations(page), []);
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/quarnel-fr.png` });
  await page.context().close();

  // Stored: the English page shows the same verdict without asking the service again.
  const asked = quarnel.requests.length;
  const english = await openMessage('en-GB', 'Virement urgent');
  await english.waitForSelector('#reader .quarnel-suspect');
  assert.equal(
    await english.textContent('#reader .quarnel-badge'),
    'Suspicious · engine 3.2.0 · 1 check not evaluated',
  );
  assert.equal(quarnel.requests.length, asked);
  if (SHOTS) await english.screenshot({ path: `${SHOTS}/quarnel-en.png` });
  await english.context().close();
});

test('the side dock lists the sources with their scam-check level, and keeps its side and size', async () => {
  const context = await chromium.browser.newContext({
    locale: 'fr-FR',
    viewport: { width: 1400, height: 900 },
  });
  const page = await context.newPage();
  await page.goto(await run.entryLink());
  await page.waitForSelector('#rows:not([aria-busy])');
  await page.click('#tab-digests');
  await page.click('#rows:not([aria-busy]) .row:has-text("Banque des Alpes")');
  const dock = page.locator('#reader aside.dock');
  await dock.waitFor();
  assert.equal(await page.textContent('#dock-tab-sources'), 'Sources');
  assert.match((await page.textContent('#dock-panel-sources')) ?? '', /Virement urgent/);
  // The previous test stored a verdict for this message; no Fentrum: no related tab.
  await page.waitForSelector('#dock-panel-sources .quarnel-suspect:text-is("Suspect")');
  assert.equal(await page.locator('#dock-tab-related').count(), 0);
  assert.deepEqual(await axeViolations(page), []);

  // Under the reader, then kept so from one reader (and one visit) to the next.
  await page.click('#reader .dock-move');
  assert.equal(await dock.getAttribute('data-side'), 'bottom');
  await page.reload();
  await page.waitForSelector('#reader aside.dock[data-side=bottom]');
  await page.click('#reader .dock-minimise');
  assert.equal(await page.isHidden('#reader .dock-panels'), true);
  assert.equal(await page.getAttribute('#reader .dock-minimise', 'aria-pressed'), 'true');
  await page.click('#reader .dock-maximise');
  assert.equal(await page.isHidden('#reader .reader-main'), true);
  assert.equal(await page.isVisible('#dock-panel-sources'), true);
  await page.click('#reader .dock-maximise');
  assert.equal(await page.isVisible('#reader .reader-main'), true);
  await page.click('#reader .dock-move');

  // A message's attachments: the readable ones, then those no summary reads.
  await page.click('#tab-messages');
  await page.click('#rows:not([aria-busy]) .row:has-text("Compte rendu joint")');
  await page.waitForSelector('#dock-tab-attachments');
  assert.deepEqual(await page.locator('#dock-panel-attachments li').allTextContents(), [
    'compte-rendu.txt',
    'scan.png — illisible sans OCR, jamais résumée',
  ]);
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/dock-attachments-fr.png` });
  // The tabs answer the arrows.
  await page.focus('#dock-tab-attachments');
  await page.keyboard.press('End');
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'dock-tab-attachments');
  await context.close();
});

test('the settings sheet shows what sorting learned, the practitioners and the installation, and forgets a rule', async () => {
  const context = await chromium.browser.newContext({
    locale: 'fr-FR',
    viewport: { width: 1400, height: 900 },
  });
  const page = await context.newPage();
  await page.goto(await run.entryLink());
  await page.waitForSelector('#rows:not([aria-busy])');
  await page.keyboard.press(',');
  // The correction of the first test, for the whole sender.
  const learned = page.locator('#settings-learned li');
  await learned.first().waitFor();
  assert.match(
    (await learned.first().textContent()) ?? '',
    /^Administratif — pour l’expéditeur rdv@cardio\.test · corrigé par vous · /,
  );
  // Without a site listener the front serves no workstation list: no section.
  assert.equal(await page.locator('#settings-workstations').count(), 0);
  assert.match(
    (await page.textContent('#settings-installation')) ?? '',
    /Magasin non chiffré.*dr\.martin@cabinet\.test — aucun praticien rattaché/,
  );
  // A practitioner is declared with Enter, and listed.
  await page.fill('#practitioner-new', 'Dr Claire Martin');
  await page.press('#practitioner-new', 'Enter');
  await page.waitForSelector('#settings-practitioners li:text-is("Dr Claire Martin")');
  assert.equal(
    await page.evaluate(() => document.activeElement?.id),
    'practitioner-new',
    'the field keeps the focus for the next one',
  );
  assert.deepEqual(await axeViolations(page), []);
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/settings-practice-fr.png`, fullPage: true });
  // Forgetting each rule (the message's and the sender's) empties the list.
  for (let left = await learned.count(); left > 0; left--) {
    await learned.first().locator('button:text-is("Oublier")').click();
    await page.waitForFunction(
      (n) => document.querySelectorAll('#settings-learned li').length === n,
      left - 1,
    );
  }
  await page.waitForSelector('#settings-learned p:text-matches("^Aucune règle de tri")');
  const rules = (await callPage(run, `/api/kind-rules?account=${encodeURIComponent(account)}`))
    .json;
  assert.deepEqual(rules, []);
  await context.close();
});
