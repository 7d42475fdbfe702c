// The maker-account sign-in from the built page: the real agent, a real
// OpenID Connect provider over https with the test CA, the system browser
// started by the agent (a stub xdg-open that hands the address to a second
// Chromium page), and the loopback redirect back to the agent.

import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { chmodSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  AgentReplyError,
  makeTestCA,
  startOidcProvider,
  tempDir,
  type RunningOidcProvider,
  type TestCA,
  keyedAgentEnv,
  startAgent,
  type AgentProcess,
} from '@voldrane/testkit';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';

let ca: TestCA;
let oidc: RunningOidcProvider;
let agent: AgentProcess;
const data = tempDir('voldrane-signin-');
const opened = join(data.path, 'opened-url');
let nextId = 1;

const call = async (method: string, params: unknown = {}) => {
  const id = nextId++;
  agent.request(id, method, params);
  const reply = await agent.reply(id);
  // Thrown with its kind and details, as the shell passes an agent's error on.
  if (reply.error) throw new AgentReplyError(reply.error);
  return reply.result;
};

const built = chromiumForSuite();

before(async () => {
  ca = makeTestCA();
  const cert = ca.issue('oidc', ['IP:127.0.0.1']);
  oidc = await startOidcProvider({
    tls: { cert: cert.cert, key: cert.key },
    clients: [
      {
        clientId: 'voldrane-desktop',
        redirectUris: ['http://127.0.0.1/auth/callback'],
        postLogoutRedirectUris: ['http://127.0.0.1:7846/'],
      },
    ],
  });
  // The system browser: a program that writes down the one address it is given.
  const bin = join(data.path, 'bin');
  const { mkdirSync } = await import('node:fs');
  mkdirSync(bin);
  writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\n[ "$#" = 1 ] && printf '%s' "$1" > ${opened}\n`);
  chmodSync(join(bin, 'xdg-open'), 0o755);
  agent = startAgent({
    ...keyedAgentEnv(join(data.path, 'agent'), ca),
    PATH: `${bin}:${process.env.PATH}`,
    // The identity service this deployment was built for: the test provider.
    VOLDRANE_IDENTITY_ISSUER: oidc.issuer,
  });
  agent.write(`${randomBytes(32).toString('hex')}\n`);
});

after(async () => {
  agent?.kill();
  await oidc?.stop();
  ca?.remove();
  data.remove();
});

/** The user in the system browser: signs in and consents at the provider. */
async function signInAtProvider(url: string): Promise<string> {
  const context = await built.browser.newContext({ ignoreHTTPSErrors: true });
  const page = await context.newPage();
  try {
    await page.goto(url);
    await page.fill('input[name="login"]', 'dr.morvan');
    await page.fill('input[name="password"]', 'x');
    await page.click('button[type="submit"]');
    await page.waitForSelector('button:has-text("Continue")');
    await page.click('button[type="submit"]');
    await page.waitForSelector('main h1');
    await page.screenshot({ path: join(SHOTS, 'sign-in-return-page.png') });
    return (await page.textContent('main h1')) ?? '';
  } finally {
    await context.close();
  }
}

async function waitForOpened(): Promise<string> {
  for (let i = 0; i < 500; i++) {
    if (existsSync(opened) && readFileSync(opened, 'utf8')) return readFileSync(opened, 'utf8');
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error("le navigateur du système n'a pas été ouvert");
}

test('the sign-in screen signs in through the browser, survives a reload and shows the expired notice after revocation', async () => {
  const page = await built.browser.newPage({ viewport: { width: 1100, height: 760 } });
  const problems = watchProblems(page);
  await withFakeShell(
    page,
    // The installation pins the test provider; everything else is the real agent.
    (method, params) =>
      method === 'zortakInstallationIssuer'
        ? { etat: 'fichier', emetteur: oidc.issuer, fichier: '/etc/voldrane/installation.json' }
        : method === 'getSettings'
          ? { language: { locale: 'en' } }
          : call(method, params),
    {},
    { signedIn: false },
  );
  await page.goto(built.server.url + '/');
  await page.waitForSelector('[data-component="auth-screen"][data-status="signed-out"]');
  // Inside the window's title bar (the window is frameless).
  assert.equal(await page.locator('#app > [data-vd-titlebar]').count(), 1);
  // French whatever the stored language (English here).
  assert.equal(await page.textContent('[data-component="auth-screen"] h1'), 'Connexion');
  assert.equal(
    await page.evaluate(() => document.activeElement?.getAttribute('data-action')),
    'auth.login',
  );
  for (const scheme of ['light', 'dark'] as const) {
    await page.emulateMedia({ colorScheme: scheme });
    await page.screenshot({ path: join(SHOTS, `sign-in-screen-${scheme}.png`) });
  }
  await page.emulateMedia({ colorScheme: 'light' });

  await page.click('[data-action="auth.login"]');
  const url = await waitForOpened();
  assert.ok(url.startsWith(`${oidc.issuer}/auth?response_type=code&client_id=voldrane-desktop&`));
  assert.equal(await signInAtProvider(url), 'Sign-in complete');
  await page.waitForSelector('[data-component="app-nav"]');
  const session = (await call('loadZortakSession')) as {
    identity: { subject: string };
    expiresAt: number;
    refreshTokenRef: string;
  };
  assert.equal(session.identity.subject, 'dr.morvan');

  // Reloaded: the stored session signs in at once.
  await page.reload();
  await page.waitForSelector('[data-component="app-nav"]');
  assert.equal(await page.isHidden('[data-status="session-expired"]'), true);

  // Revoked at the provider and due: the renewal is refused, mail stays, the notice shows.
  const refresh = (await call('loadZortakSession')) as typeof session;
  assert.ok((await oidc.revokeSubject('dr.morvan')) > 0);
  await call('saveZortakSession', { session: { ...refresh, expiresAt: Date.now() - 1000 } });
  await page.reload();
  await page.waitForSelector('[data-component="update-banner"][data-status="session-expired"]');
  // The notice follows the language once the settings are read.
  await page.waitForSelector('html[lang="en"]');
  assert.match(
    (await page.textContent('[data-status="session-expired"]')) ?? '',
    /^CALWEND session expired on this device/,
  );
  await page.screenshot({ path: join(SHOTS, 'sign-in-session-expired.png') });
  await page.click('[data-action="session.dismiss"]');
  assert.equal(await page.isHidden('[data-status="session-expired"]'), true);
  assert.deepEqual(problems, []);
  await page.close();
});
