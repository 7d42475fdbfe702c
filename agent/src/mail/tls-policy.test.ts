import { test } from 'node:test';
import assert from 'node:assert/strict';
import { getCACertificates } from 'node:tls';
import { MemorySecretStore } from '../stores/secrets.ts';
import { mailErrorKind } from './error-kinds.ts';
import { isHealthMessagingHost, splitPem, tlsOptions } from './tls-policy.ts';
import { MissingImapUsernameError, resolveCredentials } from './credentials.ts';

const ANCHOR = '-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----';

test('the health PKI is trusted when asked, or for servers of the health messaging domain', () => {
  const context = { secrets: new MemorySecretStore(), anchors: { igcSante: [ANCHOR] } };
  const platform = getCACertificates('default').length;
  const cases: [string, object, number | undefined][] = [
    ['imap.mssante.fr', { mode: 'implicit-tls' }, platform + 1],
    ['MSSANTE.FR.', { mode: 'implicit-tls' }, platform + 1],
    ['imap.example.fr', { mode: 'implicit-tls', trustAnchors: 'igc-sante' }, platform + 1],
    ['imap.example.fr', { mode: 'implicit-tls' }, undefined],
    ['mssante.fr.example.org', { mode: 'implicit-tls' }, undefined],
  ];
  for (const [host, policy, expected] of cases) {
    const options = tlsOptions(policy as never, host, context);
    assert.equal((options.ca as string[] | undefined)?.length, expected, host);
  }
  assert.equal(isHealthMessagingHost('x.mssante.fr'), true);
  const strict = tlsOptions(
    { mode: 'starttls', minVersion: 'TLS1.3', rejectUnauthorized: false },
    'h',
    context,
  );
  assert.deepEqual([strict.minVersion, strict.rejectUnauthorized], ['TLSv1.3', false]);
  assert.deepEqual(splitPem(`${ANCHOR}\n${ANCHOR}\n`).length, 2);
});

test('client certificates come from the secret store, complete or refused', () => {
  const secrets = new MemorySecretStore();
  const good = secrets.set(
    JSON.stringify({ pfx: Buffer.from('pkcs12').toString('base64'), passphrase: 'p' }),
  );
  const bad = secrets.set(JSON.stringify({ pfx: '' }));
  const context = { secrets, anchors: { igcSante: [] } };
  const options = tlsOptions(
    { mode: 'implicit-tls', clientCertificateSecretRef: good },
    'h',
    context,
  );
  assert.equal((options.pfx as Buffer).toString(), 'pkcs12');
  assert.throws(
    () => tlsOptions({ mode: 'implicit-tls', clientCertificateSecretRef: bad }, 'h', context),
    {
      message: 'certificat client illisible dans le magasin (pfx ou phrase de passe absents)',
    },
  );
});

test('error kinds: first match wins', () => {
  const cases: [unknown, string][] = [
    [{ code: 'ETOKENNOTOFFERED' }, 'token-not-offered'],
    [{ message: 'getaddrinfo ENOTFOUND imap.x' }, 'host-unreachable'],
    [{ code: 'ECONNREFUSED', message: 'login' }, 'host-unreachable'],
    [{ message: 'Connection timed out' }, 'timeout'],
    [{ code: 'CERT_HAS_EXPIRED' }, 'tls-certificate-untrusted'],
    [{ message: 'TLS peer not trusted' }, 'tls-certificate-untrusted'],
    [{ message: 'Invalid login: 535 Authentication failed' }, 'auth-failed'],
    [{ message: 'invalid_grant' }, 'auth-failed'],
    // A refused IMAP login, as the library reports Dovecot's answer.
    [
      {
        message: 'Command failed',
        responseStatus: 'NO',
        executedCommand: '2 LOGIN "dr.martin" "(* value hidden *)"',
        responseText: 'Authentication failed.',
        serverResponseCode: 'AUTHENTICATIONFAILED',
        authenticationFailed: true,
      },
      'auth-failed',
    ],
    [{ message: 'Command failed', serverResponseCode: 'AUTHENTICATIONFAILED' }, 'auth-failed'],
    [
      { message: 'Command failed', responseStatus: 'NO', executedCommand: '3 AUTHENTICATE PLAIN' },
      'auth-failed',
    ],
    [{ message: 'Command failed', responseStatus: 'NO', executedCommand: '4 SELECT X' }, 'unknown'],
    [
      { message: 'Command failed', serverResponseCode: 'UNAVAILABLE', authenticationFailed: true },
      'unknown',
    ],
    [{ message: 'autre chose' }, 'unknown'],
    ['texte', 'unknown'],
    [null, 'unknown'],
  ];
  for (const [error, kind] of cases)
    assert.equal(mailErrorKind(error), kind, JSON.stringify(error));
});

test('credentials need a user name and a secret', async () => {
  const secrets = new MemorySecretStore();
  const ref = secrets.set('pw');
  assert.deepEqual(await resolveCredentials({ username: 'u', passwordSecretRef: ref }, secrets), {
    user: 'u',
    pass: 'pw',
  });
  await assert.rejects(
    resolveCredentials({ username: ' ', passwordSecretRef: ref }, secrets),
    MissingImapUsernameError,
  );
  assert.deepEqual(
    await resolveCredentials(
      { username: 'u', tokenSecretRef: 't' },
      secrets,
      async (r, audience) => `${r}:${audience}`,
    ),
    { user: 'u', accessToken: 't:mail' },
  );
});
