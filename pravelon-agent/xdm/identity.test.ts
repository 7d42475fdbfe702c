import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { foldIdentityTrait, insKeyValid } from './identity.ts';
import { PYTHON } from './test-archives.ts';

test('folding ignores accents, case, hyphens, apostrophes, commas and blanks', () => {
  const same: Array<[string, string]> = [
    ['LE GALL', 'LEGALL'],
    ['Marie-Anne', 'MARIE ANNE'],
    ["D'Arc", 'D’ARC'],
    ['Hélène', 'HELENE'],
    ['Zoë, Chloé', 'ZOECHLOE'],
  ];
  for (const [a, b] of same)
    assert.equal(foldIdentityTrait(a), foldIdentityTrait(b), `${a} = ${b}`);
  assert.notEqual(foldIdentityTrait('DUPONT'), foldIdentityTrait('DUPOND'));
});

// Bodies of 13 characters; python-stdnum's French NIR computes their keys.
const BODIES = [
  '2940375120005',
  '1850775056123',
  '2951099126111',
  '253072B073004',
  '253072A073004',
  '199122A012345',
  '199122B012345',
  '1000101001001',
];

function stdnumKeys(bodies: string[]): string[] {
  const script =
    'import sys, json\nfrom stdnum.fr import nir\nprint(json.dumps([nir.calc_check_digits(b + "00") for b in json.load(sys.stdin)]))';
  return JSON.parse(
    execFileSync(PYTHON, ['-c', script], { input: JSON.stringify(bodies) }).toString(),
  ) as string[];
}

test('INS keys agree with python-stdnum, Corsican forms included', () => {
  const keys = stdnumKeys(BODIES);
  BODIES.forEach((body, n) => {
    const key = keys[n] as string;
    assert.equal(insKeyValid(body + key), true, `${body} ${key}`);
    const wrong = String((Number(key) + 1) % 100).padStart(2, '0');
    assert.equal(insKeyValid(body + wrong), false, `${body} ${wrong}`);
  });
});

test('a matricule in no known form has an unknown key, never a false one', () => {
  for (const value of [
    '29403751200059',
    '2940375120005911',
    '25307 2B07300470',
    '253072b07300470',
    '25307AB07300470',
    '',
  ])
    assert.equal(insKeyValid(value), undefined, value);
});
