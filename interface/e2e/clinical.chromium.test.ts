// A clinical report received by mail, in the built page in headless
// Chromium over the real agent and Dovecot: its report tab sends it towards
// the patient record; with no national identity service connected it waits
// in the agent's validation queue with the reason. Screenshots in French and
// English are kept for a look by hand.

import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Browser } from 'playwright-core';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  writeMaildir,
  type StaticServer,
} from '@voldrane/testkit';
import { startAgent } from '../../agent/src/testing.ts';
import { python } from '../src/mail/testing/python.ts';
import { serveInChromium, SHOTS, watchProblems, withFakeShell } from './built-page.ts';

let browser: Browser;
let server: StaticServer;
let stop: () => Promise<void>;

before(async () => {
  ({ browser, server, stop } = await serveInChromium());
});

after(async () => {
  await stop?.();
});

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

test(
  'a report from mail waits in the validation queue with its reason',
  { timeout: 300_000 },
  async () => {
    const user = { user: 'dr.martin', password: 'secret-imap' };
    const ca = makeTestCA();
    const cert = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
    const home = tempDir('voldrane-clinical-home-');
    const data = tempDir('voldrane-clinical-agent-');
    writeMaildir(home.path, user.user, '', 1, () => ({ source: REPORT }));
    const dovecot = await startDovecot({
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      users: [user],
      homeRoot: home.path,
    });
    const agent = startAgent({
      NODE_EXTRA_CA_CERTS: ca.certFile,
      VOLDRANE_AGENT_DATA_DIR: data.path,
      VOLDRANE_AGENT_KEY_STDIN: '1',
    });
    agent.write(`${randomBytes(32).toString('hex')}\n`);
    let id = 0;
    const call = async (method: string, params: unknown = {}): Promise<unknown> => {
      const mine = ++id;
      agent.request(mine, method, params);
      const reply = await agent.reply(mine, 60_000);
      if ('error' in reply) throw new Error(String((reply.error as { message: string }).message));
      return reply.result;
    };
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    const problems = watchProblems(page);
    try {
      await page.emulateMedia({ reducedMotion: 'reduce' });
      await withFakeShell(page, call);
      await page.goto(server.url + '/');
      await page
        .locator('[data-component="account-setup"] [data-action="accounts.setup.open"]')
        .click();
      const account = page.locator('form[data-form="add-imap-account"]');
      await account.locator('input[name="displayName"]').fill('Cabinet Martin');
      await account.locator('input[name="email"]').fill('dr.martin@cabinet-martin.test');
      await account.locator('input[name="username"]').fill(user.user);
      await account.locator('input[name="password"]').fill(user.password);
      await account.locator('input[name="imapHost"]').fill('127.0.0.1');
      await account.locator('input[name="imapPort"]').fill(String(dovecot.imapsPort));
      await account.locator('input[name="smtpHost"]').fill('127.0.0.1');
      await account.locator('input[name="smtpPort"]').fill('2');
      await account.getByRole('button', { name: 'Ajouter la boîte' }).click();
      await page.getByText('Compte rendu de Mme Durand').first().click({ timeout: 60_000 });
      const pane = page.locator('[data-component="reading-pane"]');
      // The report tab shows once the validation module is on (a new record has it off).
      await pane.getByText('Nom de naissance').waitFor();
      assert.equal(await pane.locator('[data-dock-tab="clinical"][role="tab"]').count(), 0);
      const settings = (await call('getSettings')) as Record<string, Record<string, unknown>>;
      await call('saveSettings', {
        settings: { ...settings, health: { ...settings.health, crValidation: true } },
      });
      await page.reload();
      await page.getByText('Compte rendu de Mme Durand').first().click({ timeout: 60_000 });
      await pane.locator('[data-dock-tab="clinical"][role="tab"]').click();
      await pane.getByRole('button', { name: 'Rattacher au dossier patient' }).click();
      const outcome = pane.locator('[data-role="cr-intake-outcome"]');
      await outcome.waitFor({ timeout: 30_000 });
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
    } finally {
      await page.close();
      agent.endInput();
      await Promise.race([agent.exited(), new Promise((r) => setTimeout(r, 5_000))]);
      agent.kill();
      await dovecot.stop();
      data.remove();
      home.remove();
      ca.remove();
    }
  },
);
