import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import { mailExtrasMethods } from '../methods/mail-extras.ts';
import { methodGroups } from '../testing.ts';

test('sign-ins the providers or the purpose do not allow are refused before any browser opens', async () => {
  const folder = tempDir('voldrane-oauth-refusals-');
  const clientsFile = join(folder.path, 'oauth-clients.json');
  writeFileSync(
    clientsFile,
    JSON.stringify({
      microsoft: { clientId: 'ms' },
      'pro-sante-connect': {
        clientId: 'psc',
        clientSecret: 'interdit',
        tokenExchange: 'https://x.test/',
      },
    }),
  );
  const opened: string[] = [];
  const { stores, call, logs } = methodGroups(
    [mailExtrasMethods],
    {},
    {
      oauth: { clientsFile, openBrowser: async (url) => void opened.push(url) },
    },
  );
  const mailRecord = stores.secrets.set(
    JSON.stringify({ provider: 'microsoft', clientId: 'ms', refreshToken: 'r' }),
  );
  const graphRecord = (extra: object) =>
    stores.secrets.set(
      JSON.stringify({
        provider: 'microsoft',
        clientId: 'ms',
        refreshToken: 'r',
        audience: 'graph',
        ...extra,
      }),
    );
  const cases: [Record<string, unknown>, string][] = [
    [{ provider: 'yahoo' }, 'Fournisseur OAuth inconnu ou application non inscrite.'],
    [{ provider: 'google' }, 'Fournisseur OAuth inconnu ou application non inscrite.'],
    [
      { provider: 'pro-sante-connect', clientId: 'à-moi' },
      'Client confidentiel "pro-sante-connect" : son secret reste au service CALWEND d\'échange, jamais sur ce poste.',
    ],
    [{ provider: 'microsoft', purpose: 'agenda' }, 'Usage de connexion OAuth inconnu.'],
    [
      { provider: 'microsoft', purpose: 'mail', meetingResponse: true },
      'Réponse aux invitations par Exchange : réservée à une boîte lue par Microsoft Graph.',
    ],
    [
      { provider: 'microsoft', purpose: 'exchange', keepScopesOf: graphRecord({}) },
      "Jeton à conserver : réservé à une boîte Graph qui demande l'accès à l'agenda.",
    ],
    [
      {
        provider: 'microsoft',
        purpose: 'exchange',
        meetingResponse: true,
        keepScopesOf: mailRecord,
      },
      "Jeton à conserver : ce n'est pas la boîte Graph de ce fournisseur.",
    ],
    [
      {
        provider: 'microsoft',
        purpose: 'exchange',
        meetingResponse: true,
        keepScopesOf: graphRecord({ sharedMailbox: true }),
      },
      "Jeton à conserver : ce n'est pas la boîte Graph de ce fournisseur.",
    ],
    [
      { provider: 'google', clientId: 'g', purpose: 'exchange' },
      "Ce fournisseur OAuth n'ouvre pas de boîte Exchange (Microsoft Graph).",
    ],
  ];
  for (const [params, message] of cases)
    await assert.rejects(call('oauthSignIn', params), { message }, JSON.stringify(params));
  assert.deepEqual(opened, []);
  // The registration with a secret for the confidential client was dropped at reading.
  assert.deepEqual(await call('oauthProviders'), ['microsoft']);
  assert.ok(
    logs.some((l) => l.startsWith('oauth-clients : pro-sante-connect : clientSecret refusé')),
  );
  folder.remove();
});

test('dropping the meeting grant stores a copy without it, and only for such a record', async () => {
  const { stores, call } = methodGroups([mailExtrasMethods]);
  const record = {
    provider: 'microsoft',
    clientId: 'ms',
    refreshToken: 'r',
    audience: 'graph',
    lomerandSource: true,
  };
  const ref = stores.secrets.set(JSON.stringify({ ...record, meetingResponse: true }));
  const { tokenSecretRef } = (await call('oauthDropMeetingResponse', { tokenSecretRef: ref })) as {
    tokenSecretRef: string;
  };
  assert.notEqual(tokenSecretRef, ref);
  assert.deepEqual(JSON.parse(stores.secrets.get(tokenSecretRef)), record);
  await assert.rejects(call('oauthDropMeetingResponse', { tokenSecretRef }), {
    message:
      "Retrait de l'agenda : ce n'est pas le jeton d'une boîte Graph qui répond dans l'agenda.",
  });
  await assert.rejects(call('oauthDropMeetingResponse', { tokenSecretRef: 3 }), {
    message: "Retrait de l'agenda : référence de jeton attendue.",
  });
});
