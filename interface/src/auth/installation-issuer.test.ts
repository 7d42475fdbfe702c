import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createAgentClient } from '../host/agent-client.ts';
import { identityConfiguration, probeInstallationIssuer } from './installation-issuer.ts';

test('the issuer probe: an answer in time, a late one, a failure', async () => {
  const answer = {
    etat: 'fichier',
    emetteur: 'https://id.hopital.example',
    motif: '',
    fichier: 'x',
  };
  assert.deepEqual(
    await probeInstallationIssuer(
      createAgentClient(async () => answer),
      50,
    ),
    answer,
  );
  const late = () => new Promise((resolve) => setTimeout(() => resolve(answer), 100));
  assert.equal(await probeInstallationIssuer(createAgentClient(late), 20), null);
  assert.equal(
    await probeInstallationIssuer(
      createAgentClient(async () => Promise.reject(new Error('x'))),
      50,
    ),
    null,
  );
  assert.equal(await probeInstallationIssuer(null), null);
});

test('the identity configuration follows the issuer answer', () => {
  assert.equal(identityConfiguration({ etat: 'refuse', motif: 'signature' }), null);
  assert.equal(
    identityConfiguration({ etat: 'fichier', emetteur: 'https://id.example' })?.issuerUrl,
    'https://id.example',
  );
  // No answer, or the agent's default: the build's identity service, and none without one.
  assert.equal(identityConfiguration(null, null), null);
  assert.equal(identityConfiguration(null), null, 'this build names no identity service');
  assert.equal(
    identityConfiguration(
      { etat: 'refuse', motif: 'aucun service', sansService: true },
      'https://id.build',
    ),
    null,
  );
  assert.equal(
    identityConfiguration({ etat: 'defaut', emetteur: 'https://id.agent' }, 'https://id.build')
      ?.issuerUrl,
    'https://id.agent',
  );
  const builtIn = identityConfiguration(null, 'https://id.build');
  assert.deepEqual(builtIn, {
    issuerUrl: 'https://id.build',
    clientId: 'voldrane-desktop',
    redirectUri: 'http://127.0.0.1:7846/auth/callback',
    postLogoutRedirectUri: 'http://127.0.0.1:7846/',
    scopes: ['openid', 'email', 'profile', 'offline_access'],
  });
});
