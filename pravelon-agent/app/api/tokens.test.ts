import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  addonsFromEnv,
  checkAddonManifest,
  praticiensFromEnv,
  resolveToken,
  tokensMatch,
  type AddonManifest,
} from './tokens.ts';

const stamp = { version: '0.1.0', commit: 'abc1234' };

test('practitioner tokens: the forms accepted', () => {
  assert.deepEqual(praticiensFromEnv({ PRAVELON_PRATICIENS: ' t1:p1 , ,t2:p2|dr@cab.test ' }), [
    { token: 't1', ownerId: 'p1' },
    { token: 't2', ownerId: 'p2', email: 'dr@cab.test' },
  ]);
  assert.deepEqual(praticiensFromEnv({}), []);
});

test('practitioner tokens: every refusal', () => {
  const cases: [string, string][] = [
    [
      'sansdeuxpoints',
      'PRAVELON_PRATICIENS mal formé : "sansdeuxpoints" attendu sous la forme jeton:identifiant',
    ],
    [':p1', 'PRAVELON_PRATICIENS mal formé : ":p1" attendu sous la forme jeton:identifiant'],
    ['t1:', 'PRAVELON_PRATICIENS mal formé : "t1:" attendu sous la forme jeton:identifiant'],
    [
      't1: |a@b',
      'PRAVELON_PRATICIENS mal formé : "t1:…" attendu sous la forme jeton:identifiant ou jeton:identifiant|email',
    ],
    [
      't1:p|a@b|c',
      'PRAVELON_PRATICIENS mal formé : "t1:…" attendu sous la forme jeton:identifiant ou jeton:identifiant|email',
    ],
    [
      't1:p|pas-une-adresse',
      'PRAVELON_PRATICIENS mal formé : "t1:…" attendu sous la forme jeton:identifiant ou jeton:identifiant|email',
    ],
    ['t1:p1,t1:p2', 'PRAVELON_PRATICIENS : jeton dupliqué "t1"'],
    ['t1:p1,t2:p1', 'PRAVELON_PRATICIENS : praticien dupliqué "p1"'],
  ];
  for (const [value, message] of cases)
    assert.throws(() => praticiensFromEnv({ PRAVELON_PRATICIENS: value }), { message }, value);
});

const pairing = {
  PRAVELON_ADDON_TOKEN: 'f'.repeat(64),
  PRAVELON_ADDON_ID: 'voldrane.pravelon',
  PRAVELON_ADDON_HOST: 'voldrane',
  PRAVELON_ADDON_CAPABILITIES: 'digest:read, review:read,,account:provision',
  PRAVELON_ADDON_MIN_HOST_VERSION: '0.1.0',
};

test('the add-on block: its manifest takes the installed version and commit', () => {
  assert.deepEqual(addonsFromEnv(stamp, {}), []);
  const [addon] = addonsFromEnv(stamp, {
    ...pairing,
    PRAVELON_ADDON_VERSION: '0.1.0',
    PRAVELON_ADDON_OWNER_ID: 'p1',
  });
  assert.deepEqual(addon, {
    token: 'f'.repeat(64),
    ownerId: 'p1',
    manifest: {
      id: 'voldrane.pravelon',
      host: 'voldrane',
      capabilities: ['digest:read', 'review:read', 'account:provision'],
      sandboxed: true,
      commit: 'abc1234',
      version: '0.1.0',
      minHostVersion: '0.1.0',
    },
  });
  for (const name of ['_ID', '_HOST', '_CAPABILITIES', '_MIN_HOST_VERSION'])
    assert.throws(() => addonsFromEnv(stamp, { ...pairing, [`PRAVELON_ADDON${name}`]: '' }), {
      message: `PRAVELON_ADDON${name} requis dès que PRAVELON_ADDON_TOKEN est posé`,
    });
  assert.throws(() => addonsFromEnv(stamp, { ...pairing, PRAVELON_ADDON_VERSION: '0.2.0' }), {
    message:
      'PRAVELON_ADDON_VERSION (0.2.0) contredit la version du code installé (0.1.0) — retirer la variable',
  });
});

test('the manifest rules, first failing rule first', () => {
  const good: AddonManifest = {
    id: 'x',
    host: 'h',
    capabilities: ['review:read'],
    sandboxed: true,
    commit: null,
    version: '1.2.3',
    minHostVersion: '0.1.0',
  };
  checkAddonManifest(good);
  const cases: [Partial<AddonManifest>, RegExp][] = [
    [{ id: ' ', host: '' }, /manifeste addon refusé : identifiant manquant$/],
    [{ host: ' ' }, /manifeste addon « x » refusé : hôte manquant$/],
    [{ sandboxed: false }, /hors bac à sable/],
    [{ capabilities: [] }, /aucune capacité demandée/],
    [{ version: '1.2' }, /version « 1\.2 » invalide \(attendu x\.y\.z\)/],
    [{ minHostVersion: 'v1' }, /version minimale d'hôte « v1 » invalide/],
    [
      { capabilities: ['review:read', 'store:raw'] },
      /capacité inconnue ou hors contrat « store:raw »/,
    ],
  ];
  for (const [change, message] of cases)
    assert.throws(() => checkAddonManifest({ ...good, ...change }), message);
});

test('tokens: equal length and content, never empty; administration first', () => {
  assert.equal(tokensMatch('', ''), false);
  assert.equal(tokensMatch('abc', 'abcd'), false);
  assert.equal(tokensMatch('é', 'é'), true);
  const same = 'shared';
  assert.deepEqual(resolveToken(same, same, [{ token: same, ownerId: 'p' }], []), {
    kind: 'admin',
  });
  assert.deepEqual(
    resolveToken('t', 'admin', [{ token: 't', ownerId: 'p', role: 'secretariat' }], []),
    {
      kind: 'practitioner',
      ownerId: 'p',
      role: 'secretariat',
    },
  );
  assert.equal(resolveToken('', 'admin', [{ token: '', ownerId: 'p' }], []), null);
});
