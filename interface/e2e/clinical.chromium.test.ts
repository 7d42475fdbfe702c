// A clinical report received by mail, in the built page in headless
// Chromium over the real agent and Dovecot: its report tab sends it towards
// the patient record; with no national identity service connected it waits
// in the agent's validation queue with the reason. Screenshots in French and
// English are kept for a look by hand.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { python } from '../src/mail/testing/python.ts';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { openDockTab } from './reading-steps.ts';
import { withRealMailbox } from './real-mailbox.ts';

const chromium = chromiumForSuite();

const REPORT = python<string>(`
import json
from email.message import EmailMessage
m = EmailMessage()
m['From'] = 'Laboratoire Bioclair <cr@bioclair.mssante.fr>'
m['To'] = 'dr.martin@cabinet-martin.test'
m['Subject'] = 'Compte rendu de Mme Durand'
m['Date'] = 'Tue, 01 Dec 2026 09:00:00 +0000'
m['Message-ID'] = '<cr-durand@bioclair.mssante.fr>'
m.set_content("Nom de naissance : DURAND\\nPrénoms : Anne, Louise\\nNée le 22/07/1984\\nSexe : F\\n")
m.add_attachment(b'%PDF-1.4\\n% compte rendu\\n%%EOF\\n', maintype='application', subtype='pdf', filename='cr-durand.pdf')
print(json.dumps(m.as_bytes().decode('utf-8').replace('\\n', '\\r\\n')))
`);

test('a report from mail waits in the validation queue with its reason', { timeout: 600_000 }, () =>
  withRealMailbox(
    chromium.browser,
    chromium.server.url,
    { sources: [REPORT] },
    async ({ page, call, problems }) => {
      await page.getByText('Compte rendu de Mme Durand').first().click();
      const pane = page.locator('[data-component="reading-pane"]');
      // The report tab shows once the validation module is on (a new record has it off).
      await pane.getByText('Nom de naissance').waitFor();
      assert.equal(await pane.locator('[data-dock-tab="clinical"][role="tab"]').count(), 0);
      const settings = (await call('getSettings')) as Record<string, Record<string, unknown>>;
      await call('saveSettings', {
        settings: { ...settings, health: { ...settings.health, crValidation: true } },
      });
      await page.reload();
      await page.getByText('Compte rendu de Mme Durand').first().click();
      await openDockTab(pane, 'clinical');
      await pane.getByRole('button', { name: 'Rattacher au dossier patient' }).click();
      const outcome = pane.locator('[data-role="cr-intake-outcome"]');
      await outcome.waitFor();
      assert.match(await outcome.innerText(), /file de validation/);
      await page.screenshot({ path: join(SHOTS, 'clinical-intake-fr.png') });

      const [entry] = (await call('crValidationList')) as {
        reasons: string[];
        document: { mimeType: string; loincCode: string };
      }[];
      assert.match(
        entry!.reasons[0]!,
        /^Erreur du téléservice INSi \(La recherche d'une INS par les traits/,
      );
      assert.equal(entry!.document.mimeType, 'application/pdf');
      assert.equal(entry!.document.loincCode, '11488-4');
      assert.deepEqual(problems, []);
    },
  ),
);
