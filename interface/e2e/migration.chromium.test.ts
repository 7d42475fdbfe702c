// The migration section of the built interface, in headless Chromium, against
// the real agent and two Dovecot mailboxes: a campaign is started from the
// form, copies mail, runs once more on demand, is resumed by the page after
// the agent restarts, and is stopped. Screenshots in French and English.

import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Page } from 'playwright-core';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  writeMaildir,
  type RunningDovecot,
  type TestCA,
  keyedAgentEnv,
  startAgent,
  type AgentProcess,
} from '@voldrane/testkit';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';

const USERS = [
  { user: 'ancien', name: 'Cabinet (ancienne boîte)' },
  { user: 'nouveau', name: 'Cabinet (nouvelle boîte)' },
];
const CAMPAIGN = 'lomerand:ancien->nouveau';

let ca: TestCA;
let dovecot: RunningDovecot;
const home = tempDir('voldrane-migration-home-');
const data = tempDir('voldrane-migration-data-');
const key = randomBytes(32).toString('hex');
let agent: AgentProcess;
let nextId = 1;
const calls: string[] = [];

const call = async (method: string, params: unknown = {}) => {
  calls.push(method);
  const id = nextId++;
  agent.request(id, method, params);
  const reply = await agent.reply(id);
  if (reply.error) throw new Error((reply.error as { message: string }).message);
  return reply.result;
};

/** The agent on the test's data; the page connects the mailboxes it lists. */
function startOnData(): void {
  agent = startAgent(keyedAgentEnv(data.path, ca));
  agent.write(`${key}\n`);
}

/** Both mailboxes' records, as the settings keep them. */
async function saveRecords(): Promise<void> {
  const { ref } = (await call('setSecret', { value: 'pw' })) as { ref: string };
  for (const [order, { user, name }] of USERS.entries()) {
    const account = {
      type: 'imap',
      id: user,
      displayName: name,
      email: `${user}@cabinet.test`,
      endpoints: {
        imapHost: '127.0.0.1',
        imapPort: dovecot.imapsPort,
        smtpHost: '127.0.0.1',
        smtpPort: 1,
      },
      tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
      auth: { kind: 'password', username: user, passwordSecretRef: ref },
    };
    await call('saveAccountRecord', {
      record: {
        account,
        identity: { color: '#3b6fd6' },
        includeInUnifiedInbox: true,
        specialFolderOverrides: {},
        order,
      },
    });
  }
}

const built = chromiumForSuite();

before(async () => {
  ca = makeTestCA('Voldrane Migration Page CA');
  writeMaildir(home.path, 'ancien', '', 3, (i) => ({
    source:
      `From: secretariat@cabinet.test\r\nTo: ancien@cabinet.test\r\nSubject: Compte rendu ${i + 1}\r\n` +
      `Date: Thu, 10 Dec 2026 0${i + 1}:00:00 +0000\r\nMessage-ID: <cr-${i + 1}@cabinet.test>\r\n\r\nBonjour.\r\n`,
  }));
  writeMaildir(home.path, 'nouveau', '', 0);
  dovecot = await startDovecot({
    ...ca.issue('127.0.0.1', ['IP:127.0.0.1']),
    homeRoot: home.path,
    users: USERS.map(({ user }) => ({ user, password: 'pw' })),
  });
  startOnData();
  await saveRecords();
});

after(async () => {
  agent?.kill();
  await dovecot?.stop();
  home.remove();
  data.remove();
  ca?.remove();
});

const section = (page: Page) => page.locator('section[data-section="migration"]');

async function openMigration(page: Page): Promise<void> {
  await page.goto(built.server.url + '/');
  await page.click('[data-action="app.panel"][data-panel="settings"]');
  await page.waitForSelector('[data-component="settings-screen"]:visible');
  await page.click('.settings-nav [data-action="settings.section"][data-section="migration"]');
  await section(page).locator('form[data-form="lomerand.start"]').waitFor();
}

test(
  'a campaign is started, run, resumed after an agent restart and stopped from the migration section',
  { timeout: 600_000 },
  async () => {
    const page = await built.browser.newPage({ viewport: { width: 1200, height: 1000 } });
    const problems = watchProblems(page);
    await withFakeShell(page, (method, params) => call(method, params));
    await openMigration(page);
    const migration = section(page);
    const form = migration.locator('form[data-form="lomerand.start"]');
    const notice = migration.locator('[data-role="lomerand-notice"]');

    // The same mailbox on both sides: refused on the page.
    calls.length = 0;
    await form.locator('select[name="source"]').selectOption('ancien');
    await form.locator('select[name="target"]').selectOption('ancien');
    await form.locator('button[type="submit"]').click();
    await notice.waitFor();
    assert.equal(
      await notice.textContent(),
      'Choisissez deux boîtes différentes pour la source et la cible.',
    );
    assert.ok(!calls.includes('lomerandStart'), calls.join(', '));

    // Started: the first pass copies the three messages; calendars and contacts are not copied.
    await form.locator('select[name="target"]').selectOption('nouveau');
    await form.locator('button[type="submit"]').click();
    const card = migration.locator(
      `[data-role="lomerand-campaign"][data-campaign-id="${CAMPAIGN}"]`,
    );
    await card.waitFor();
    await page.waitForFunction(
      () =>
        document.querySelector('[data-role="lomerand-campaign"]')?.getAttribute('data-health') ===
        'ok',
    );
    assert.equal(await notice.textContent(), 'Campagne de migration démarrée.');
    assert.match(
      (await card.locator('strong').textContent()) ?? '',
      /^Cabinet \(ancienne boîte\) <ancien@cabinet\.test> → Cabinet \(nouvelle boîte\)/,
    );
    assert.equal(await card.locator('tr[data-volet="mail"] td').nth(1).textContent(), '3');
    assert.equal(await card.locator('[data-role="lomerand-skipped"]').isVisible(), true);

    await card.locator('[data-action="lomerand.runNow"]').click();
    await page.waitForFunction(
      () =>
        document.querySelector('[data-role="lomerand-notice"]')?.textContent === 'Copie terminée.',
    );
    assert.equal(await card.locator('tr[data-volet="mail"] td').last().textContent(), '3');
    await migration.scrollIntoViewIfNeeded();
    await migration.screenshot({ path: join(SHOTS, 'migration-fr.png') });

    // The agent restarts: the page connects both mailboxes again, then resumes the stored campaign.
    agent.endInput();
    await agent.exited();
    await startOnData();
    assert.equal(((await call('lomerandStatus', { campaignId: CAMPAIGN })) as any).running, false);
    await openMigration(page);
    await card.locator('[data-action="lomerand.stop"]').waitFor();
    assert.equal(((await call('lomerandStatus', { campaignId: CAMPAIGN })) as any).running, true);
    assert.equal(await card.locator('[data-role="lomerand-resume-error"]').count(), 0);

    // In English.
    await page.click('.settings-nav [data-action="settings.section"][data-section="language"]');
    const language = page.locator('section[data-section="language"]');
    await language.locator('select[name="locale"]').selectOption('en');
    await language.locator('button[type="submit"]').click();
    await page.waitForFunction(() => document.documentElement.lang === 'en');
    await page.click('.settings-nav [data-action="settings.section"][data-section="migration"]');
    await migration.locator('text=Copy now').waitFor();
    await migration.screenshot({ path: join(SHOTS, 'migration-en.png') });

    // Stopped: the campaign and its configuration are gone, nothing runs.
    await card.locator('[data-action="lomerand.stop"]').click();
    await migration.locator('[data-role="lomerand-empty"]').waitFor();
    assert.equal(await notice.textContent(), 'Migration campaign stopped.');
    assert.deepEqual(await call('lomerandConfigList'), []);
    assert.equal(((await call('lomerandStatus', { campaignId: CAMPAIGN })) as any).running, false);
    assert.deepEqual(
      problems.filter((p) => !/ERR_|Failed to load/.test(p)),
      [],
    );
    await page.close();
  },
);
