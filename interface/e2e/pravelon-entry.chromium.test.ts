// The PRAVELON entry of the add-ons panel, in the built page in headless
// Chromium over the real agent and a Dovecot inbox, with the real PRAVELON
// process (its own Dovecot mailbox) on the address the page's policy allows.
// The test plays the pairing the local agent would answer. The frame loads
// in the panel and survives its redraws (a language change reaches it as a
// hello, not a reload); an agent that does not answer shows the built-in
// digest with the unreachable line, then the frame once it answers; a message
// the frame opens is revealed in the mail view with the back bar, which leads
// back to PRAVELON; the reading pane's "sender digest" brings PRAVELON back on
// that sender's entry. Screenshots in French and English are kept for a look by hand.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Browser, Frame, Page } from 'playwright-core';
import { holdFixedPort, type StaticServer } from '@voldrane/testkit';
import {
  mailSource,
  startTestMailbox,
  type TestMailbox,
} from '@voldrane/pravelon-ingestion/test-mailbox';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';
import { serveInChromium, SHOTS } from './built-page.ts';
import { withRealMailbox } from './real-mailbox.ts';

const PRAVELON_PORT = 7845;
let browser: Browser;
let server: StaticServer;
let stop: () => Promise<void>;
let mailbox: TestMailbox;
let run: PravelonRun;

const INBOX = [
  mailSource({
    from: 'Laboratoire des Alpes <labo@bio.test>',
    to: 'dr.martin@cabinet-martin.test',
    subject: 'Résultats de biologie',
    date: new Date(Date.now() - 86_400_000),
    messageId: 'bio-1@bio.test',
    body: 'Bonjour,\nGlycémie à jeun : 1,32 g/l.\nCordialement',
  }),
  mailSource({
    from: 'Secrétariat Cardiologie <rdv@cardio.test>',
    to: 'dr.martin@cabinet-martin.test',
    subject: 'Rendez-vous confirmé',
    date: new Date(Date.now() - 2 * 86_400_000),
    messageId: 'rdv-1@cardio.test',
    body: 'Votre rendez-vous du 12 mars à 14 h 30 est confirmé.',
  }),
];

let releasePort: (() => void) | undefined;

// Other tests listen on the same fixed port: wait for them first. One hook, since
// the runner starts a file's top-level hooks side by side, not one after another.
before(
  async () => {
    releasePort = await holdFixedPort(PRAVELON_PORT);
    await setUp();
  },
  { timeout: 900_000 },
);

async function setUp(): Promise<void> {
  ({ browser, server, stop } = await serveInChromium());
  mailbox = await startTestMailbox(INBOX, { user: 'dr.martin@cabinet.test', trusted: false });
  run = await runPravelon({
    port: PRAVELON_PORT,
    env: { NODE_EXTRA_CA_CERTS: mailbox.ca.certFile, PRAVELON_FRAME_ANCESTOR: server.url },
  });
  // The PRAVELON mailbox is added from its own standalone page, as a user would.
  const standalone = await browser.newPage();
  await standalone.goto(await run.entryLink());
  await standalone.waitForSelector('form.account-add');
  const added = await standalone.evaluate(
    async (body) =>
      (
        await fetch('/api/account/add', {
          method: 'POST',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify(body),
        })
      ).status,
    {
      address: 'dr.martin@cabinet.test',
      pass: mailbox.password,
      host: '127.0.0.1',
      port: mailbox.dovecot.imapsPort,
      secure: true,
    },
  );
  await standalone.close();
  assert.equal(added, 200);
}

after(async () => {
  await run?.stop();
  await mailbox?.stop();
  await stop?.();
  releasePort?.();
});

async function pravelonFrame(page: Page): Promise<Frame> {
  const element = await page.waitForSelector('[data-kept-slot] iframe[data-role="addon-app"]');
  const frame = (await element.contentFrame()) as Frame;
  await frame.waitForSelector('#rows .row');
  return frame;
}

test(
  'PRAVELON opens in the add-ons panel, keeps its frame, and hands a message to the mail view',
  { timeout: 600_000 },
  async () => {
    let responds = false;
    const provisioned: unknown[] = [];
    await withRealMailbox(
      browser,
      server.url,
      {
        sources: INBOX,
        beforePage: async (call) => {
          await call('saveAddonPermissions', {
            grants: {
              'voldrane.pravelon': [
                'mail.subscribe',
                'mail.read',
                'ui.panel',
                'storage.private',
                'net.fetch',
                'account.provision',
              ],
            },
          });
        },
        wrapCall: (call) => async (method, params) => {
          if (method === 'pravelonPairing') return { baseUrl: `http://127.0.0.1:${PRAVELON_PORT}` };
          if (method === 'pravelonResponds') return responds;
          // Each frame opens on a fresh one-time entry, asked with the pairing as the agent asks.
          if (method === 'pravelonEntry') return { url: await run.entryLink() };
          if (method === 'pravelonProvisionAccount') {
            provisioned.push(params);
            return { address: 'dr.martin@cabinet-martin.test' };
          }
          return call(method, params);
        },
      },
      async ({ page, problems }) => {
        // The agent does not answer yet: the built-in digest, headed by the unreachable line.
        await page.locator('[data-action="app.panel"][data-panel="addons"]').click();
        const unreachable = page.locator('[data-role="addon-app-unreachable"]');
        await unreachable.waitFor();
        assert.match(await unreachable.innerText(), /Pravelon ne répond pas/);
        await page.screenshot({ path: join(SHOTS, 'pravelon-entry-start.png') });
        const digest = page.locator('[data-addon-id="voldrane.pravelon"] .addon-panel-body');
        await digest.getByText(/2 expéditeur\(s\) condensé\(s\)/).waitFor();
        assert.match(await digest.innerText(), /Glycémie à jeun : 1,32 g\/l\./);
        await page.screenshot({ path: join(SHOTS, 'pravelon-entry-digest-fr.png') });

        // It answers at the next try: the frame takes the panel's place.
        responds = true;
        const frame = await pravelonFrame(page);
        const element = await page.$('iframe[data-role="addon-app"]');
        assert.equal(
          await element!.getAttribute('sandbox'),
          'allow-scripts allow-same-origin allow-forms allow-downloads allow-popups',
        );
        assert.equal(await element!.getAttribute('referrerpolicy'), 'no-referrer');
        await frame.waitForFunction(() => document.documentElement.lang === 'fr');
        assert.ok(provisioned.length >= 1, 'the mailbox was handed to the paired agent');
        await page.screenshot({ path: join(SHOTS, 'pravelon-entry-frame-fr.png') });

        // The frame asks to open a message of the workstation's mailbox (its address in any case).
        await frame.evaluate(() => ((window as unknown as { kept: boolean }).kept = true));
        await frame.evaluate(() =>
          window.parent.postMessage(
            {
              type: 'pravelon.openMessage',
              v: 1,
              folder: 'INBOX',
              messageId: '<rdv-1@cardio.test>',
              account: 'DR.Martin@cabinet-martin.test',
            },
            '*',
          ),
        );
        const back = page.locator('[data-role="back-to-addon"]');
        await back.waitFor();
        await page
          .locator('[data-component="reading-pane"]')
          .getByText('Rendez-vous confirmé')
          .first()
          .waitFor();
        assert.match(await back.innerText(), /Retour à Pravelon/);
        await page.screenshot({ path: join(SHOTS, 'pravelon-entry-back-fr.png') });
        // Back to PRAVELON: the same page, where the user left it (never reloaded).
        await back.click();
        const again = await pravelonFrame(page);
        assert.equal(
          await again.evaluate(() => (window as unknown as { kept?: boolean }).kept),
          true,
        );
        assert.equal(await page.locator('[data-role="back-to-addon-bar"]').isHidden(), true);

        // The reading pane asks for the shown sender's digest: PRAVELON comes back, told whom.
        await again.evaluate(() => {
          const heard: unknown[] = [];
          (window as unknown as { heard: unknown[] }).heard = heard;
          window.addEventListener('message', (event) => heard.push(event.data));
        });
        await page.click('[data-action="app.panel"][data-panel="mail"]');
        const pane = page.locator('[data-component="reading-pane"]');
        await pane.locator('[data-role="reading-more"] > summary').click();
        await pane
          .locator('[data-role="reading-more"]')
          .getByRole('button', { name: 'Synthèse de l’expéditeur' })
          .click();
        await again.waitForFunction(() =>
          (window as unknown as { heard: { type?: string; address?: string }[] }).heard.some(
            (m) => m.type === 'voldrane.showSender' && m.address === 'rdv@cardio.test',
          ),
        );
        assert.equal(await page.locator('iframe[data-role="addon-app"]').isVisible(), true);
        await page.screenshot({ path: join(SHOTS, 'pravelon-entry-sender-digest-fr.png') });

        // The other add-ons stay one click away.
        await page.locator('[data-addon-entry=""]').click();
        await page.locator('article[data-addon-id="voldrane.pravelon"]').waitFor();
        assert.equal(await page.$('iframe[data-role="addon-app"]'), null);

        // In English, the frame is told so at its load.
        await page.click('[data-action="app.panel"][data-panel="settings"]');
        const language = page.locator('section[data-section="language"]');
        await language.locator('select[name="locale"]').selectOption('en');
        await language.locator('button[type="submit"]').click();
        await page.waitForFunction(() => document.documentElement.lang === 'en');
        await page.locator('[data-action="app.panel"][data-panel="addons"]').click();
        await page.locator('[data-addon-entry="voldrane.pravelon"]').click();
        const english = await pravelonFrame(page);
        await english.waitForFunction(() => document.documentElement.lang === 'en');
        assert.equal(
          await page.locator('.addon-entries [data-addon-entry=""]').innerText(),
          'Add-ons',
        );
        await page.screenshot({ path: join(SHOTS, 'pravelon-entry-frame-en.png') });
        assert.deepEqual(problems, []);
      },
    );
  },
);
