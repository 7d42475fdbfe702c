import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import type { Page } from 'playwright-core';
import { startAiService, type RunningAiService } from '@voldrane/testkit';
import {
  mailSource,
  startTestMailbox,
  type TestMailbox,
} from '@voldrane/pravelon-ingestion/test-mailbox';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';
import { addMailbox, chromiumForSuite, SHOTS } from './chromium-suite.ts';

const ADDRESS = 'dr.chat@cabinet.test';
const AI_KEY = 'cle-de-test-hestramo-0123456789';

let mailbox: TestMailbox;
let ai: RunningAiService;
/** One PRAVELON without an assistant, one wired to the test AI service. */
let plain: PravelonRun;
let wired: PravelonRun;
const chromium = chromiumForSuite();

before(async () => {
  mailbox = await startTestMailbox(
    [
      mailSource({
        from: 'Laboratoire des Alpes <labo@bio.test>',
        subject: 'Résultats de biologie',
        date: new Date(Date.now() - 86_400_000),
        messageId: 'bio-chat@bio.test',
        body: 'Bonjour,\nGlycémie à jeun : 1,32 g/l.\nCordialement',
      }),
    ],
    { user: ADDRESS, trusted: false },
  );
  ai = await startAiService({ keys: [AI_KEY] });
  const env = { NODE_EXTRA_CA_CERTS: mailbox.ca.certFile };
  plain = await runPravelon({ env });
  wired = await runPravelon({
    env: {
      ...env,
      PRAVELON_HESTRAMO_URL: ai.endpoint,
      PRAVELON_HESTRAMO_LOCATION: 'local',
      PRAVELON_HESTRAMO_OPERATOR: 'user',
      PRAVELON_HESTRAMO_KEY: AI_KEY,
    },
  });
  await addMailbox(plain, ADDRESS, mailbox);
  await addMailbox(wired, ADDRESS, mailbox);
});

after(async () => {
  await plain?.stop();
  await wired?.stop();
  await ai?.stop();
  await mailbox?.stop();
});

/** The review with its first entry open in the reader, then the help sheet. */
async function openHelp(run: PravelonRun, locale: string): Promise<Page> {
  const context = await chromium.browser.newContext({
    locale,
    viewport: { width: 1280, height: 800 },
  });
  const page = await context.newPage();
  await page.goto(await run.entryLink());
  await page.waitForSelector('#reader article.digest [data-decision=acknowledged]');
  await page.locator('body').press('?');
  await page.waitForSelector('#sheet:not([hidden]) #help-question');
  return page;
}

async function ask(page: Page, question: string): Promise<void> {
  await page.fill('#help-question', question);
  await page.press('#help-question', 'Enter');
}

const chats = () => ai.requests.filter((r) => r.path === '/v1/chat');

test('without an assistant the local answer shows and nothing leaves', async () => {
  const page = await openHelp(plain, 'fr-FR');
  await ask(page, 'Que fait la revue ?');
  await page.waitForSelector('#help-answer p.help-view');
  assert.match((await page.textContent('#help-answer')) ?? '', /La revue rassemble/);
  assert.equal(await page.locator('#help-answer [data-vd-ai-generated]').count(), 0);
  assert.equal(chats().length, 0);
  await page.context().close();
});

test('a failing assistant falls back to the local answer with its note; Cancel runs nothing', async () => {
  const page = await openHelp(wired, 'en-GB');
  ai.script({ content: 'I can mark it.', actions: ['review.acknowledge'] });
  await ask(page, 'Mark this entry');
  await page.waitForSelector('#help-answer .help-command');
  await shot(page, 'help-chat-en');
  assert.equal(await page.textContent('#help-answer .help-command p'), 'Do: Taken into account?');
  await page.click('#help-answer [data-role=command-cancel]');
  assert.equal(await page.locator('#help-answer .help-command').count(), 0);
  assert.equal(await page.locator('#reader [data-decision=acknowledged]').count(), 1);
  ai.script({ status: 500 });
  await ask(page, 'What is the review?');
  await page.waitForSelector('#help-answer .help-degraded');
  assert.equal(
    await page.textContent('#help-answer .help-degraded'),
    'Hestramo cannot be reached: local answer, without AI.',
  );
  assert.equal(await page.locator('#help-answer [data-vd-ai-generated]').count(), 0);
  assert.match((await page.textContent('#help-answer p')) ?? '', /review/i);
  await page.context().close();
});

test('an answer arriving after another question is dropped', async () => {
  const page = await openHelp(wired, 'fr-FR');
  ai.script({ content: 'Première réponse.', delayMs: 1500 }, { content: 'Seconde réponse.' });
  // The first answer's end: its whole reply received by the page, then a turn
  // of the page's tasks, where it would be shown.
  const firstAnswered = page.waitForEvent('requestfinished', (request) =>
    (request.postData() ?? '').includes('Première question'),
  );
  await ask(page, 'Première question');
  await ask(page, 'Seconde question');
  await page.waitForSelector('#help-answer .help-ai:has-text("Seconde réponse.")');
  await firstAnswered;
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve)));
  assert.doesNotMatch((await page.textContent('#help-answer')) ?? '', /Première réponse/);
  await page.context().close();
});

test('with the assistant, the answer shows as AI help and its gesture runs only once confirmed', async () => {
  const page = await openHelp(wired, 'fr-FR');
  const title = await page.textContent('#rows .row[aria-selected=true] .row-title');
  const acknowledged: string[] = [];
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === '/api/acknowledge') acknowledged.push(request.method());
  });
  // Every sentence the waiting bubble shows, as it shows it.
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { seen: string[] }).seen = seen;
    new MutationObserver(() => {
      const text = document.querySelector('[data-vd-thinking] [data-role=thinking-text]');
      if (text?.textContent && !seen.includes(text.textContent)) seen.push(text.textContent);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  ai.script({
    content:
      '**Pris en compte** range l’entrée.\n- jusqu’au prochain message\n<img src=x onerror="document.title=1">',
    actions: ['review.acknowledge'],
  });
  await ask(page, 'Comment ranger cette entrée ?');
  await page.waitForSelector('#help-answer .help-ai[data-vd-ai-generated=true]');
  const answer = page.locator('#help-answer .help-ai');
  assert.equal(await answer.locator('strong').textContent(), 'Pris en compte');
  assert.equal(await answer.locator('li').textContent(), 'jusqu’au prochain message');
  assert.equal(await answer.locator('img').count(), 0, 'markup from the answer stays text');
  assert.equal(
    await answer.locator('[data-vd-ai-mention]').textContent(),
    'Réponse générée par Hestramo (IA).',
  );
  assert.deepEqual(await page.evaluate(() => (window as unknown as { seen: string[] }).seen), [
    'Je lis votre question…',
  ]);
  assert.equal(await page.locator('[data-vd-thinking]').count(), 0);

  // The written help and the question went out, with the one gesture that fits now.
  const sent = JSON.parse(chats().at(-1)!.body) as {
    messages: { role: string; content: string }[];
    actions?: { name: string }[];
  };
  const turn = sent.messages[1]!.content;
  assert.match(turn, /^\[aide\/revue\] La revue rassemble/);
  assert.match(turn, /\[GET \/api\/health\] La dernière relève a réussi/);
  assert.match(turn, /\n\nQuestion de l'utilisateur : Comment ranger cette entrée \?$/);
  assert.deepEqual(
    sent.actions?.map((a) => a.name),
    ['review.acknowledge'],
  );

  // Proposed, not done: the entry stays until "Faire".
  assert.equal(await page.textContent('#help-answer .help-command p'), 'Faire : Pris en compte ?');
  assert.equal(await page.locator('#reader [data-decision=acknowledged]').count(), 1);
  await shot(page, 'help-chat-fr');
  await page.click('#help-answer [data-role=command-do]');
  await page.waitForSelector('#help-answer .help-command p:text-is("C’est fait.")');
  // Done once, by the click alone: a gesture run before it would show here.
  assert.deepEqual(acknowledged, ['POST']);
  await page.keyboard.press('Escape');
  await page.waitForFunction(
    (t) => ![...document.querySelectorAll('#rows .row-title')].some((n) => n.textContent === t),
    title,
  );
  await page.context().close();
});

async function shot(page: Page, name: string): Promise<void> {
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/${name}.png` });
}
