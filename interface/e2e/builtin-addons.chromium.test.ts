// The two add-ons that come with the interface, in the built page in headless
// Chromium over the real agent and a Dovecot whose inbox holds messages made
// by Python's email package: the scam alerts and the invoices each list what
// they should, an alert opens its message by keyboard, the reading pane's
// scam check judges that message, and both panels read in English. Screenshots are kept for a look by hand.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { python } from '../src/mail/testing/python.ts';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { openDockTab } from './reading-steps.ts';
import { withRealMailbox } from './real-mailbox.ts';

const chromium = chromiumForSuite();

/** The inbox, oldest first, written by Python's email package. */
const FIXTURES = python<string[]>(`
import json
from email.message import EmailMessage
from email.utils import format_datetime
from datetime import datetime, timezone

def message(n, sender, subject, text, html=None, attachment=None):
    m = EmailMessage()
    m['From'] = sender
    m['To'] = 'dr.martin@cabinet-martin.test'
    m['Subject'] = subject
    m['Date'] = format_datetime(datetime(2026, 12, n, 9, 0, tzinfo=timezone.utc))
    m['Message-ID'] = '<fixture-%d@example.org>' % n
    m.set_content(text)
    if html:
        m.add_alternative(html, subtype='html')
    if attachment:
        m.add_attachment(b'MZ' + bytes(64), maintype='application', subtype='octet-stream', filename=attachment)
    return m.as_bytes().decode('utf-8').replace('\\n', '\\r\\n')

print(json.dumps([
    message(1, 'Dr Lemoine <lemoine@example.org>', 'Compte rendu opératoire', 'Bonjour, voici le compte rendu.'),
    message(2, 'Service client <alerte@banque-secure.example>', 'Dernier avertissement',
            'Votre compte suspendu sous 24 h.',
            '<p>Votre compte suspendu sous 24 h. Confirmez votre mot de passe sur '
            '<a href="https://collecte.example.net/login">www.ma-banque.fr</a></p>'),
    message(3, 'Laboratoire <labo@exemple-labo.test>', 'Résultats', 'Voir la pièce jointe.', attachment='resultats.pdf.exe'),
    message(4, 'Fournisseur <compta@fournisseur.test>', 'Facture n° 2026-114', 'Ci-joint notre facture.'),
    message(5, 'Mairie <accueil@mairie.test>', 'Votre préfacture de décembre', 'Bonjour.'),
]))
`);

test(
  'scam alerts and invoices list the inbox, open a message and read in English',
  { timeout: 600_000 },
  () =>
    withRealMailbox(
      chromium.browser,
      chromium.server.url,
      {
        sources: FIXTURES,
        // The user granted both add-ons what their manifests ask.
        beforePage: async (call) => {
          await call('saveAddonPermissions', {
            grants: {
              'voldrane.bristane': ['mail.subscribe', 'mail.read', 'ui.panel', 'storage.private'],
              'voldrane.quirdel': ['mail.subscribe', 'ui.panel', 'storage.private'],
            },
          });
        },
      },
      async ({ page, call, problems }) => {
        await page.locator('[data-action="app.panel"][data-panel="addons"]').click();
        const alerts = page.locator('[data-addon-id="voldrane.bristane"] .addon-panel-body');
        const invoices = page.locator('[data-addon-id="voldrane.quirdel"] .addon-panel-body');
        await alerts.getByText('Messages analysés : 5').waitFor();
        await invoices.getByText('Messages analysés : 5').waitFor();
        const alertText = await alerts.innerText();
        assert.match(alertText, /Alertes à examiner : 2/);
        assert.match(alertText, /Dernier avertissement/);
        assert.match(alertText, /resultats\.pdf\.exe/);
        assert.match(alertText, /« www\.ma-banque\.fr » pointe en réalité vers/);
        assert.doesNotMatch(alertText, /Compte rendu opératoire|Facture/);
        const invoiceText = await invoices.innerText();
        assert.match(invoiceText, /Factures signalées : 1/);
        assert.match(invoiceText, /« Facture »/);
        assert.doesNotMatch(invoiceText, /préfacture/);
        await page.screenshot({ path: join(SHOTS, 'builtin-addons-fr.png'), fullPage: true });

        // Enter on an alert's subject opens that message in the mail view.
        const subject = alerts.locator('[data-message-ref]', { hasText: 'Résultats' });
        await subject.focus();
        await page.keyboard.press('Enter');
        await page
          .locator('[data-panel="mail"], [data-component="reading-pane"]')
          .getByText('Résultats')
          .first()
          .waitFor();

        // The reading pane's scam tab asks the agent's engine about the real message.
        const pane = page.locator('[data-component="reading-pane"]');
        await openDockTab(pane, 'scam');
        await pane.getByRole('button', { name: 'Analyser le message' }).click();
        const verdict = pane.locator('[data-role="scam-verdict"]');
        await verdict.waitFor();
        assert.notEqual(await verdict.getAttribute('data-level'), 'aucun_signal');
        assert.match(await verdict.innerText(), /Analyse anti-arnaque/);
        assert.match(await verdict.innerText(), /resultats\.pdf\.exe/);
        await pane.getByRole('button', { name: 'Spam' }).click();
        await pane
          .locator('[data-role="scam-report-outcome"], [data-error-of="scamReport"]')
          .waitFor();
        await page.screenshot({ path: join(SHOTS, 'reading-scam-fr.png') });

        const settings = (await call('getSettings')) as Record<string, unknown>;
        await call('saveSettings', { settings: { ...settings, language: { locale: 'en' } } });
        await page.reload();
        await page.locator('[data-action="select-folder"][data-folder="INBOX"]').waitFor();
        await page.locator('[data-action="app.panel"][data-panel="addons"]').click();
        await alerts.getByText('Alerts to review: 2').waitFor();
        await invoices.getByText('Invoices spotted: 1').waitFor();
        await page.screenshot({ path: join(SHOTS, 'builtin-addons-en.png'), fullPage: true });
        assert.deepEqual(problems, []);
      },
    ),
);
