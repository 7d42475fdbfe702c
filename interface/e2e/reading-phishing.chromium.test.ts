// The phishing verdict in the reading pane of the built page, in headless
// Chromium, over the real agent and a Dovecot inbox: a message whose link
// shows one bank and leads elsewhere, with pressing wording, is marked and
// offers no unsubscribe link; an ordinary message is not marked. French and
// English.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { messageToMailbox, withRealMailbox } from './real-mailbox.ts';

const chromium = chromiumForSuite();

const message = (subject: string, from: string, html: string): string =>
  messageToMailbox({
    subject,
    from,
    body: html,
    contentType: 'text/html',
    headers: ['List-Unsubscribe: <mailto:stop@mabanque.test?subject=stop>'],
  });

test(
  'a message that looks like phishing is marked and offers no unsubscribe',
  { timeout: 600_000 },
  () =>
    withRealMailbox(
      chromium.browser,
      chromium.server.url,
      {
        sources: [
          message(
            'Compte suspendu',
            'Ma Banque <alerte@mabanque.test>',
            '<p>Votre compte suspendu sous 24 h.</p><p><a href="https://login.exemple-piege.test/x">https://www.mabanque.fr</a></p>',
          ),
          message(
            'Lettre du réseau',
            'Réseau <lettre@reseau.test>',
            '<p>Les nouvelles du mois.</p>',
          ),
        ],
      },
      async ({ page, call, problems }) => {
        await page.getByText('Compte suspendu').first().click();
        const pane = page.locator('[data-component="reading-pane"]');
        const verdict = pane.locator('[data-role="phishing-verdict"]');
        await verdict.waitFor();
        assert.match(await verdict.innerText(), /hameçonnage/);
        assert.match(await verdict.innerText(), /Un lien affiche une adresse et mène ailleurs/);
        assert.equal(await pane.locator('[data-action="message.unsubscribe"]').count(), 0);
        await page.screenshot({ path: join(SHOTS, 'reading-phishing-fr.png') });

        await page.getByText('Lettre du réseau').first().click();
        await pane.locator('[data-action="message.unsubscribe"]').first().waitFor();
        assert.equal(await pane.locator('[data-role="phishing-verdict"]').count(), 0);

        const settings = (await call('getSettings')) as Record<string, unknown>;
        await call('saveSettings', { settings: { ...settings, language: { locale: 'en' } } });
        await page.reload();
        await page.getByText('Compte suspendu').first().click();
        await pane
          .locator('[data-role="phishing-verdict"]')
          .getByText('looks like phishing')
          .waitFor();
        await page.screenshot({ path: join(SHOTS, 'reading-phishing-en.png') });
        assert.deepEqual(problems, []);
      },
    ),
);
