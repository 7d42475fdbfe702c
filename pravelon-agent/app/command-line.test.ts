import assert from 'node:assert/strict';
import { test } from 'node:test';
import { parseCommandLine, proxyTimeoutMs } from './command-line.ts';

test('options and their defaults', () => {
  assert.deepEqual(parseCommandLine([]), {
    port: 7845,
    releve: null,
    jours: 30,
    dossier: 'INBOX',
    segurDemo: false,
    sansChiffrement: false,
  });
  const parsed = parseCommandLine([
    '--sans-chiffrement',
    '--inconnue',
    '--port',
    '--base',
    '/tmp/x.db',
    '--port',
    '9000',
    '--releve',
    '5',
    '--jours',
    '7',
    '--dossier',
    'Archives',
    '--segur-demo',
  ]);
  assert.equal(parsed.base, '/tmp/x.db', 'an unknown option eats its value');
  assert.equal(parsed.port, 9000);
  assert.equal(parsed.releve, 5);
  assert.equal(parsed.jours, 7);
  assert.equal(parsed.dossier, 'Archives');
  assert.equal(parsed.segurDemo, true);
  assert.equal(parsed.sansChiffrement, true);
});

test('an unset --releve lets the default apply; any invalid value switches fetching off', () => {
  for (const value of ['abc', '0', '-3', ''])
    assert.equal(parseCommandLine(['--releve', value]).releve, 0);
  assert.equal(parseCommandLine(['--releve']).releve, 0, 'a missing value reads as empty');
});

test('--jours must be a positive integer', () => {
  for (const value of ['0', 'abc', '-1', '2.5'])
    assert.throws(() => parseCommandLine(['--jours', value]), {
      message: `--jours invalide (${value}) — un entier positif est obligatoire`,
    });
});

test('the relay time-out takes one to six digits within 1..600000', () => {
  const cases: [string | undefined, number][] = [
    [undefined, 15000],
    ['', 15000],
    ['0', 15000],
    ['600001', 15000],
    ['1e3', 15000],
    ['15 s', 15000],
    ['+500', 15000],
    ['600000', 600000],
    ['1', 1],
  ];
  for (const [value, ms] of cases) assert.equal(proxyTimeoutMs(value), ms, String(value));
});
