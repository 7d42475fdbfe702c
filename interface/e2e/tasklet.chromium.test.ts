// The copilot's task plan in the built page, in headless Chromium, over the
// real agent, a Dovecot inbox and the test AI service: the list's button
// opens the plan panel, the service plans over the messages shown, the plan
// is shown in the interface's words and runs only on "Faire" (a message
// moved, another flagged, checked in the agent), and a proposed reply opens
// the editor with the service's draft. Screenshots in French and English.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { aiServiceForSuite } from './assistant-service.ts';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { messageToMailbox, withRealMailbox, type RealMailbox } from './real-mailbox.ts';

const chromium = chromiumForSuite();
const assistant = aiServiceForSuite({ apiKey: 'cle-copilote-test', captureExchanges: false });
const connectAssistant = assistant.connect;

const message = (subject: string, from: string, body: string): string =>
  messageToMailbox({ subject, from, body });

interface Listed {
  id: string;
  subject: string;
  flagged?: boolean;
}

async function inbox(call: RealMailbox['call'], folder = 'INBOX'): Promise<Listed[]> {
  const [record] = (await call('listAccountRecords')) as { account: { id: string } }[];
  return (await call('listMessages', {
    accountId: record!.account.id,
    folder,
    options: { limit: 50 },
  })) as Listed[];
}

const taskletPanel = (page: Page) => page.locator('aside[data-role="tasklet-panel"]');

/** The list's button, once the assistant (which answers it) is mounted. */
async function openTaskPlan(page: Page): Promise<void> {
  await page.locator('[data-action="app.assistant.toggle"]').waitFor();
  await page.locator('[data-action="view.tasklet"]').click();
}

test(
  'the task plan is asked over the listed messages, shown in words, and runs only on "Faire"',
  { timeout: 600_000 },
  () =>
    withRealMailbox(
      chromium.browser,
      chromium.server.url,
      {
        sources: [
          message(
            'Facture octobre',
            'Compta <compta@fournisseur.test>',
            'Veuillez trouver la facture.',
          ),
          message(
            'Rendez-vous jeudi',
            'Dr Lemoine <lemoine@clinique.test>',
            'Pouvez-vous confirmer le rendez-vous de jeudi ?',
          ),
        ],
        beforePage: connectAssistant,
      },
      async ({ page, call, problems }) => {
        const [record] = (await call('listAccountRecords')) as { account: { id: string } }[];
        const { path: accounting } = (await call('createFolder', {
          accountId: record!.account.id,
          name: 'Comptabilité',
          parentPath: null,
        })) as { path: string };
        await page.reload();
        const listed = await inbox(call);
        const invoice = listed.find((m) => m.subject === 'Facture octobre')!;
        const visit = listed.find((m) => m.subject === 'Rendez-vous jeudi')!;

        await openTaskPlan(page);
        const aside = taskletPanel(page);
        await aside.locator('textarea[name="instruction"]').waitFor();
        assert.match(await aside.innerText(), /Que faire des messages affichés \(2\)/);

        // The service's plan: one step names a folder it was not given, and is dropped.
        assistant.service.script({
          content: JSON.stringify({
            summary: 'Je range la facture et je prépare la réponse.',
            steps: [
              { kind: 'move', messageId: invoice.id, destFolderId: accounting },
              { kind: 'move', messageId: invoice.id, destFolderId: 'Inventé' },
              { kind: 'setFlag', messageId: visit.id, flagged: true },
              { kind: 'draftReply', messageId: visit.id, instruction: 'confirmer jeudi' },
            ],
          }),
        });
        await aside
          .locator('textarea[name="instruction"]')
          .fill('Range la facture, suis le rendez-vous');
        await aside.locator('textarea[name="instruction"]').press('Enter');
        const steps = aside.locator('[data-role="tasklet-steps"] li');
        await steps.first().waitFor();
        assert.equal(await steps.count(), 3);
        assert.match(
          await steps.nth(0).innerText(),
          /Déplacer « Facture octobre » vers Comptabilité/,
        );
        assert.match(await steps.nth(1).innerText(), /Suivre « Rendez-vous jeudi »/);
        assert.match(
          await steps.nth(2).innerText(),
          /Préparer une réponse à « Rendez-vous jeudi » : confirmer jeudi/,
        );
        const request = assistant.service.requests.filter((r) => r.path === '/v1/chat').at(-1)!;
        assert.match(request.body, /plan-tasklet|Tu planifies des actions/);
        assert.match(request.body, /Messages disponibles/);
        assert.match(request.body, new RegExp(`id=${invoice.id.replace(/[^\w]/g, '.')}`));
        assert.match(request.body, /Range la facture/);
        // Nothing has run yet.
        assert.ok(!(await inbox(call)).find((m) => m.id === visit.id)?.flagged);
        await page.screenshot({ path: join(SHOTS, 'tasklet-fr.png') });

        await aside.getByRole('button', { name: 'Faire' }).click();
        await aside.locator('[data-role="tasklet"][data-state="done"]').waitFor();
        const statuses = await aside
          .locator('[data-role="tasklet-result"]')
          .evaluateAll((els) => els.map((e) => e.getAttribute('data-status')));
        assert.deepEqual(statuses, ['applied', 'applied', 'requiresHost']);
        await page.screenshot({ path: join(SHOTS, 'tasklet-done-fr.png') });
        const after = await inbox(call);
        assert.equal(after.find((m) => m.subject === 'Rendez-vous jeudi')?.flagged, true);
        assert.ok(!after.some((m) => m.subject === 'Facture octobre'));
        assert.ok((await inbox(call, accounting)).some((m) => m.subject === 'Facture octobre'));

        // The proposed reply: the service drafts it, the editor opens it as a reply.
        assistant.service.script({
          content: JSON.stringify({ body: 'Bonjour, je confirme le rendez-vous de jeudi.' }),
        });
        await aside.locator('[data-tasklet="draft"]').click();
        const composer = page.locator('form[data-component="composer"]');
        await composer.waitFor();
        const draftRequest = assistant.service.requests
          .filter((r) => r.path === '/v1/chat')
          .at(-1)!;
        assert.match(draftRequest.body, /confirmer jeudi/);
        assert.match(draftRequest.body, /Pouvez-vous confirmer le rendez-vous/);
        const subject = await composer.locator('input[name="subject"]').inputValue();
        assert.match(subject, /Rendez-vous jeudi/);
        assert.match(await composer.innerText().catch(() => ''), /./);
        const body = await page.evaluate(() => {
          const form = document.querySelector('form[data-component="composer"]');
          const editable = form?.querySelector('[contenteditable="true"]');
          const area = form?.querySelector('textarea');
          return (
            (editable?.textContent ?? '') + ((area as HTMLTextAreaElement | null)?.value ?? '')
          );
        });
        assert.match(body, /je confirme le rendez-vous de jeudi/);
        assert.match(body, /Généré par l'IA/);
        assert.deepEqual(problems, []);
      },
    ),
);

test(
  'without the assistant the task plan says so and offers its settings, in English',
  { timeout: 600_000 },
  () =>
    withRealMailbox(
      chromium.browser,
      chromium.server.url,
      {
        sources: [message('Bilan', 'Labo <labo@analyses.test>', 'Résultats joints.')],
      },
      async ({ page, call }) => {
        const settings = (await call('getSettings')) as Record<string, Record<string, unknown>>;
        await call('saveSettings', {
          settings: { ...settings, language: { ...settings.language, locale: 'en' } },
        });
        await page.reload();
        const before = assistant.service.requests.length;
        await openTaskPlan(page);
        const aside = taskletPanel(page);
        await aside.locator('[data-role="tasklet-unavailable"][data-state="disabled"]').waitFor();
        await aside.getByRole('button', { name: /settings/i }).waitFor();
        await page.screenshot({ path: join(SHOTS, 'tasklet-off-en.png') });
        assert.equal(assistant.service.requests.length, before);

        // Switched on: the plan in English words.
        await connectAssistant(call);
        await page.reload();
        await openTaskPlan(page);
        const [report] = await inbox(call);
        assistant.service.script({
          content: JSON.stringify({
            summary: 'Flag the lab report.',
            steps: [{ kind: 'setFlag', messageId: report!.id, flagged: true }],
          }),
        });
        await aside.locator('textarea[name="instruction"]').fill('Flag the lab report');
        await aside.getByRole('button', { name: 'Propose a plan' }).click();
        await aside.getByText('Flag “Bilan”').waitFor();
        await aside.getByRole('button', { name: 'Do it' }).waitFor();
        await page.screenshot({ path: join(SHOTS, 'tasklet-en.png') });
      },
    ),
);
