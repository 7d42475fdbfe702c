// Dictation in the assistant panel of the built page, in headless Chromium,
// over the real agent, with the shell's dictation program played through the
// page's bridge: what is dictated joins what the field held, in French and
// in English.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { withRealMailbox } from './real-mailbox.ts';

const chromium = chromiumForSuite();

const panel = (page: Page) => page.locator('aside[data-role="assistant-panel"]');
/** One output line of the dictation program, as the shell relays it. */
const say = (page: Page, line: object) =>
  page.evaluate(
    (text) =>
      (window as unknown as { __fakeEmit(e: string, p: unknown): void }).__fakeEmit(
        'voldrane://dictation',
        text,
      ),
    JSON.stringify(line),
  );

test(
  'dictation in the assistant appends to the field, French then English',
  { timeout: 600_000 },
  () =>
    withRealMailbox(
      chromium.browser,
      chromium.server.url,
      {
        sources: [],
        shell: { dictation_available: true, dictation_models_missing: null },
      },
      async ({ page, call, problems }) => {
        await page.locator('[data-action="app.assistant.toggle"]').click();
        const field = panel(page).locator('textarea[name="question"]');
        await field.fill('Crée une tâche');
        await panel(page).getByRole('button', { name: 'Dicter' }).click();
        await say(page, { etat: 'ecoute' });
        await panel(page).getByText('À l’écoute').waitFor();
        await say(page, { texte: 'appeler', final: false });
        await say(page, { texte: 'appeler le labo demain', final: true });
        assert.equal(await field.inputValue(), 'Crée une tâche appeler le labo demain');
        await page.screenshot({ path: join(SHOTS, 'assistant-dictation-fr.png') });
        await panel(page).getByRole('button', { name: 'Arrêter la dictée' }).click();
        await panel(page).getByRole('button', { name: 'Dicter' }).waitFor();
        assert.equal(await field.inputValue(), 'Crée une tâche appeler le labo demain');

        const settings = (await call('getSettings')) as Record<string, unknown>;
        await call('saveSettings', { settings: { ...settings, language: { locale: 'en' } } });
        await page.reload();
        await page.locator('[data-action="app.assistant.toggle"]').click();
        await panel(page).getByRole('button', { name: 'Dictate' }).click();
        await say(page, { erreur: 'autorisation' });
        await panel(page).getByText('Microphone access refused').waitFor();
        await page.screenshot({ path: join(SHOTS, 'assistant-dictation-en.png') });
        assert.deepEqual(problems, []);
      },
    ),
);
