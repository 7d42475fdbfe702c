// Diagnostics of the beta programme: masking and the log tail as tables, the
// interface's probe lines, then the minute loop and the methods against the
// test identity service (uploads stored, erased once on leaving beta).

import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { startIdentityService, tempDir } from '@voldrane/testkit';
import { methodGroups } from '../testing.ts';
import { diagnosticsMethods } from '../methods/diagnostics.ts';
import {
  clientFailureLine,
  createDiagnosticsLoop,
  diagnosticDeviceId,
  diagnosticsClient,
  LOG_TAIL_BYTES,
  maskOutgoing,
  newInterfaceProbeLines,
  readLogTail,
} from './beta-diagnostics.ts';

describe('masking', () => {
  const cases: [string, string][] = [
    ['GET https://api.exemple.fr/a?cle=1 : 500', 'GET https://[hôte]/a?[…] : 500'],
    ['sonde http://127.0.0.1:7845/api/etat ok', 'sonde http://127.0.0.1:7845/api/etat ok'],
    ['http://localhost.exemple.fr/x', 'http://[hôte]/x'],
    ['imaps://dr.martin@imap.exemple.fr:993/INBOX#3', 'imaps://[hôte]/INBOX#[…]'],
    ['(voir https://exemple.fr/doc)', '(voir https://[hôte]/doc)'],
    ['de dr.martin@cabinet.fr à « anne.durand@clinique.fr »', 'de [adresse] à « [adresse] »'],
  ];
  for (const [text, masked] of cases) test(text, () => assert.equal(maskOutgoing(text), masked));
  test('a long text keeps its last 500,000 bytes, never half a character', () => {
    const masked = maskOutgoing(`é${'é'.repeat(300_000)}`);
    assert.ok(Buffer.byteLength(masked) <= 500_000);
    assert.ok(!masked.includes('\uFFFD'));
  });
});

test('the log tail: the previous file then the current one, cut at a whole line', async () => {
  const dir = tempDir('voldrane-diag-');
  try {
    const log = join(dir.path, 'agent.log');
    writeFileSync(join(dir.path, 'agent.1.log'), 'ancienne ligne\n');
    writeFileSync(log, 'ligne récente\n');
    assert.equal(await readLogTail(log), 'ancienne ligne\nligne récente\n');
    writeFileSync(log, `${'x'.repeat(LOG_TAIL_BYTES)}\nfin\n`);
    assert.equal(await readLogTail(log), 'fin\n');
    assert.equal(await readLogTail(join(dir.path, 'absent.log')), 'ancienne ligne\n');
  } finally {
    dir.remove();
  }
});

test("the interface's probe lines: new ones once, none older than the start", () => {
  const a = '2026-12-14T10:00:00.000Z [interface] boot 120 ms';
  const b = '2026-12-14T10:05:00.000Z [interface] liste 40 ms';
  assert.deepEqual(newInterfaceProbeLines('', `${a}\nautre chose\n${b}`, '2026-12-14T10:01'), [b]);
  assert.deepEqual(newInterfaceProbeLines(`${a}\n${b}`, `${a}\n${b}`), []);
});

test('a batch failure line: five reasons at most, addresses hidden', () => {
  assert.equal(
    clientFailureLine(3, ['refus de dr.martin@cabinet.fr', 'délai']),
    "[coque] échec d'une action groupée sur 3 message(s) : refus de <adresse> | délai",
  );
  assert.equal(
    clientFailureLine('x', null),
    "[coque] échec d'une action groupée sur 0 message(s) : sans raison",
  );
});

test('the minute loop uploads in beta every 15 minutes at most and erases once on leaving', async () => {
  const service = await startIdentityService({ tokens: { 'jeton-1': 'sujet-1' } });
  try {
    let signedIn = false;
    let channel = 'beta';
    let clock = 0;
    const client = diagnosticsClient(
      async () => (signedIn ? { issuer: service.issuer, accessToken: 'jeton-1' } : null),
      diagnosticDeviceId('/donnees', 'poste-test'),
    );
    const loop = createDiagnosticsLoop({
      client,
      channel: () => channel,
      readLog: async () => 'connexion à https://imap.exemple.fr/ refusée\n\n',
      appVersion: '1.4.0',
      probes: () => '2026-12-14T10:00:00.000Z [interface] boot',
      now: () => clock,
    });
    await loop.tick();
    assert.equal(loop.status(), 'not-signed-in');
    signedIn = true;
    clock += 60_000;
    await loop.tick();
    assert.equal(loop.status(), 'sent');
    assert.deepEqual(service.diagnostics('sujet-1'), {
      deviceId: diagnosticDeviceId('/donnees', 'poste-test'),
      product: 'voldrane',
      content:
        'connexion à https://[hôte]/ refusée\n\n\n2026-12-14T10:00:00.000Z [interface] boot\n— envoyé par VOLDRANE 1.4.0 —\n',
    });
    const puts = () => service.requests.filter((r) => r.method === 'PUT').length;
    clock += 14 * 60_000;
    await loop.tick();
    assert.equal(puts(), 1);
    channel = 'stable';
    await loop.tick();
    await loop.tick();
    assert.equal(service.requests.filter((r) => r.method === 'DELETE').length, 1);
    assert.equal(service.diagnostics('sujet-1'), null);
  } finally {
    await service.stop();
  }
});

test('the methods: uploads checked and masked, probe lines written once', async () => {
  const service = await startIdentityService({ tokens: { 'jeton-2': 'sujet-2' } });
  try {
    const agent = methodGroups([diagnosticsMethods], {
      identityAccess: async () => ({ issuer: service.issuer, accessToken: 'jeton-2' }),
    });
    assert.equal(
      await agent.call('betaDiagnosticsUpload', { product: 'autre', text: 'x' }),
      'failed',
    );
    assert.equal(
      await agent.call('betaDiagnosticsUpload', { product: 'pravelon', text: '  ' }),
      'failed',
    );
    assert.equal(
      await agent.call('betaDiagnosticsUpload', { product: 'pravelon', text: 'de a@b.fr' }),
      'sent',
    );
    assert.equal(service.diagnostics('sujet-2')?.content, 'de [adresse]');
    assert.equal(await agent.call('betaDiagnosticsErase', {}), 'erased');
    assert.equal(await agent.call('betaDiagnosticsStatus', {}), null);
    const line = `${new Date(Date.now() + 60_000).toISOString()} [interface] sonde`;
    await agent.call('betaInterfaceProbes', { text: line });
    await agent.call('betaInterfaceProbes', { text: line });
    assert.equal(agent.logs.filter((l) => l === line).length, 1);
  } finally {
    await service.stop();
  }
});
