import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser } from 'playwright-core';
import {
  launchChromium,
  freePort,
  makeTestCA,
  startDovecot,
  startOidcProvider,
  startSmtpServer,
  tempDir,
  type RunningDovecot,
  type RunningOidcProvider,
  type RunningSmtpServer,
  type TestCA,
} from '@voldrane/testkit';
import { openImapClient } from '../mail/imap-client.ts';
import { verifySmtp } from '../mail/smtp-transport.ts';
import { isTransient, sessionErrorKind } from '../sessions/errors.ts';
import { mailExtrasMethods } from '../methods/mail-extras.ts';
import { methodGroups } from '../testing.ts';
import { createTokenCache } from './token-cache.ts';
import type { EndpointOverrides } from './providers.ts';

const GMAIL_SCOPE = 'https://mail.google.com/';
let ca: TestCA;
let oidc: RunningOidcProvider;
let dovecot: RunningDovecot;
let relay: RunningSmtpServer;
let submissionPort: number;
let browser: Browser;
const folder = tempDir('voldrane-oauth-');

before(async () => {
  ca = makeTestCA();
  oidc = await startOidcProvider({
    clients: [{ clientId: 'voldrane-mail' }],
    scopes: [GMAIL_SCOPE],
  });
  const conf = join(folder.path, 'dovecot-oauth2.conf.ext');
  const introspection = new URL(oidc.introspectionUrl);
  introspection.username = oidc.introspector.clientId;
  introspection.password = oidc.introspector.clientSecret;
  writeFileSync(
    conf,
    `introspection_mode = post\nintrospection_url = ${introspection.href}\nusername_attribute = sub\nactive_attribute = active\nactive_value = true\n`,
    { mode: 0o644 },
  );
  const cert = ca.issue('imap', ['IP:127.0.0.1']);
  // Dovecot's submission service checks the token the same way, then relays to a recording server.
  relay = await startSmtpServer({
    tls: 'starttls',
    certFile: cert.certFile,
    keyFile: cert.keyFile,
  });
  submissionPort = await freePort();
  dovecot = await startDovecot({
    certFile: cert.certFile,
    keyFile: cert.keyFile,
    mechanisms: 'plain login xoauth2 oauthbearer',
    extraConfig: `passdb {
  driver = oauth2
  mechanisms = xoauth2 oauthbearer
  args = ${conf}
}
protocols = imap submission
auth_failure_delay = 0
hostname = localhost
submission_relay_host = 127.0.0.1
submission_relay_port = ${relay.port}
submission_relay_trusted = yes
submission_relay_ssl = starttls
submission_relay_ssl_verify = no
service submission-login {
  chroot =
  inet_listener submission {
    address = 127.0.0.1
    port = ${submissionPort}
  }
}
`,
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await Promise.all([oidc?.stop(), dovecot?.stop(), relay?.stop()]);
  ca?.remove();
  folder.remove();
});

const endpoints = (): EndpointOverrides => ({
  google: { authorizationUrl: oidc.authorizationUrl, tokenUrl: oidc.tokenUrl },
});

/** The user's browser: signs in on the provider's page and consents. */
async function signInInBrowser(url: string, seen: string[]): Promise<void> {
  seen.push(url);
  const page = await browser.newPage();
  void (async () => {
    await page.goto(url);
    await page.fill('input[name="login"]', 'dr.martin');
    await page.fill('input[name="password"]', 'peu importe');
    await page.click('button[type="submit"]');
    await page.waitForSelector('button:has-text("Continue")');
    await page.click('button[type="submit"]');
    await page.waitForSelector('main h1');
    seen.push(await page.title());
    await page.close();
  })().catch((error: unknown) => seen.push(`échec du navigateur : ${String(error)}`));
}

test('an OAuth sign-in in the browser gives a token record whose access token logs in to IMAP and submission, is renewed, and ends refused once revoked', async () => {
  const seen: string[] = [];
  const { stores, call } = methodGroups(
    [mailExtrasMethods],
    {},
    {
      oauth: { endpoints: endpoints(), openBrowser: async (url) => signInInBrowser(url, seen) },
    },
  );
  const answer = (await call('oauthSignIn', {
    provider: 'google',
    clientId: 'voldrane-mail',
    purpose: 'mail',
    returnPage: { title: 'Boîte connectée', message: 'Revenez dans VOLDRANE.' },
  })) as { tokenSecretRef: string; email?: string };
  assert.equal(answer.email, 'dr.martin@exemple.test');
  const authorization = new URL(seen[0]!);
  assert.equal(authorization.searchParams.get('code_challenge_method'), 'S256');
  assert.equal(authorization.searchParams.get('access_type'), 'offline');
  assert.match(authorization.searchParams.get('redirect_uri')!, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  const record = JSON.parse(stores.secrets.get(answer.tokenSecretRef)) as Record<string, string>;
  assert.equal(record.provider, 'google');
  assert.equal(record.clientId, 'voldrane-mail');
  assert.ok(record.refreshToken);

  const cache = createTokenCache({ secrets: stores.secrets, endpoints: endpoints() });
  const login = async (tokens = (ref: string, audience: 'mail') => cache.get(ref, audience)) => {
    const client = await openImapClient(
      {
        accountId: 'oauth',
        endpoints: { imapHost: '127.0.0.1', imapPort: dovecot.imapsPort },
        tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
        auth: { username: 'dr.martin', tokenSecretRef: answer.tokenSecretRef },
      },
      {
        secrets: stores.secrets,
        anchors: { igcSante: [ca.cert] },
        tokens,
      },
    );
    await client.logout();
  };
  await login();
  // SMTP: the submission service checks the same token at the provider.
  const submit = (tokens: (ref: string, audience: 'mail') => Promise<string>) =>
    verifySmtp(
      {
        endpoints: { smtpHost: '127.0.0.1', smtpPort: submissionPort },
        tls: { mode: 'starttls', trustAnchors: 'igc-sante' },
        auth: { username: 'dr.martin', tokenSecretRef: answer.tokenSecretRef },
      },
      { secrets: stores.secrets, anchors: { igcSante: [ca.cert] }, tokens },
    );
  await submit((ref, audience) => cache.get(ref, audience));
  await assert.rejects(submit(async () => 'jeton-inconnu'));
  // The server itself checks the token at the provider.
  await assert.rejects(
    login(async () => 'jeton-inconnu'),
    (e: unknown) => sessionErrorKind(e) === 'auth-failed',
  );

  // Renewed between two logins: the provider rotates the refresh token, which is written back.
  cache.expire(answer.tokenSecretRef);
  await login();
  const rotated = JSON.parse(stores.secrets.get(answer.tokenSecretRef)) as Record<string, string>;
  assert.notEqual(rotated.refreshToken, record.refreshToken);

  await oidc.revoke(rotated.refreshToken!, { clientId: 'voldrane-mail' });
  cache.expire(answer.tokenSecretRef);
  const refused = await login().then(
    () => null,
    (error: unknown) => error,
  );
  assert.equal((refused as Error).name, 'OAuthGrantRejectedError');
  assert.match(
    (refused as Error).message,
    /^Connexion OAuth refusée par le fournisseur \(400, invalid_grant\)/,
  );
  assert.equal(sessionErrorKind(refused), 'auth-failed');
  assert.equal(isTransient(refused), false);
  assert.deepEqual(JSON.parse(stores.secrets.get(answer.tokenSecretRef)), rotated);
});
