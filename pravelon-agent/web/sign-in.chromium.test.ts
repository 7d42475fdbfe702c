// Sign-in of the standalone page with the real issuer (npm oidc-provider)
// driven through its own login pages by Chromium, against the real built
// PRAVELON process: the sign-in screen in the browser's language, the
// registration link, the round trip, and the page once signed in.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { freePort, startOidcProvider, type RunningOidcProvider } from '@voldrane/testkit';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';
import { axeViolations, chromiumForSuite, SHOTS } from './chromium-suite.ts';

let oidc: RunningOidcProvider;
let run: PravelonRun;
const chromium = chromiumForSuite();

before(async () => {
  const port = await freePort();
  oidc = await startOidcProvider({
    clients: [{ clientId: 'pravelon', redirectUris: ['http://127.0.0.1/auth/callback'] }],
  });
  run = await runPravelon({
    port,
    env: {
      PRAVELON_OIDC_ISSUER: oidc.issuer,
      PRAVELON_OIDC_CLIENT_ID: 'pravelon',
      PRAVELON_OIDC_REDIRECT_URI: `http://127.0.0.1:${port}/auth/callback`,
    },
  });
});

after(async () => {
  await run?.stop();
  await oidc?.stop();
});

test('the sign-in screen speaks the browser’s language and leads through the issuer back to the page', async () => {
  const english = await chromium.browser.newPage({ locale: 'en-GB' });
  await english.goto(run.origin);
  await english.waitForSelector('section.signin h1');
  assert.equal(await english.textContent('section.signin h1'), 'Sign-in required');
  assert.equal(await english.textContent('section.signin a.primary'), 'Sign in with Zortak');
  if (SHOTS) await english.screenshot({ path: `${SHOTS}/signin-en.png` });
  await english.close();

  const context = await chromium.browser.newContext({ locale: 'fr-FR' });
  const page = await context.newPage();
  await page.goto(run.origin);
  await page.waitForSelector('section.signin h1');
  assert.equal(await page.textContent('section.signin h1'), 'Connexion requise');
  const register = page.locator('section.signin a[target=_blank]');
  assert.equal(await register.textContent(), 'Créer un compte Zortak');
  assert.equal(await register.getAttribute('href'), `${new URL(oidc.issuer).origin}/registration`);
  assert.deepEqual(await axeViolations(page), []);
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/signin-fr.png` });
  // The API refuses the page until it signs in.
  assert.equal(await page.evaluate(async () => (await fetch('/api/accounts')).status), 401);

  await page.click('section.signin a.primary');
  await page.fill('input[name="login"]', 'dr.martin@cabinet.test');
  await page.fill('input[name="password"]', 'x');
  await page.click('button[type="submit"]');
  await page.waitForSelector('button:has-text("Continue")');
  await page.click('button[type="submit"]');
  // Back on the page, signed in: no mailbox yet, so the add form.
  await page.waitForSelector('form.account-add');
  const status = await page.evaluate(async () => (await fetch('/auth/status')).json());
  assert.equal(status.authenticated, true);
  assert.equal(status.email, 'dr.martin@cabinet.test');
  assert.equal(await page.evaluate(async () => (await fetch('/api/accounts')).status), 200);
  await context.close();
});
