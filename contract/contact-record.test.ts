import assert from 'node:assert/strict';
import { test } from 'node:test';
import { checkBirthday, isValidEmail, normalisePostalAddress } from './contact-record.ts';

test('a contact address: something, "@", something, ".", something, no blank', () => {
  for (const [address, valid] of [
    ['ana@x.example', true],
    ['a.b+c@sous.domaine.fr', true],
    // Stored cards hold such addresses: they stay editable.
    ['a@b@c.example', true],
    ['a@b', false],
    ['@x.example', false],
    ['ana@.example', false],
    ['ana@x.', false],
    ['ana @x.example', false],
    ['', false],
  ] as const)
    assert.equal(isValidEmail(address), valid, address);
});

test('birthdays: real dates and days without a year', () => {
  for (const [text, expected] of [
    ['2024-02-29', '2024-02-29'],
    ['2023-02-29', null],
    ['--02-29', '--02-29'],
    ['--04-31', null],
    ['0000-01-01', null],
    ['2020-04-31', null],
    ['1990-13-01', null],
    ['1990-00-10', null],
    ['1990-1-10', null],
    ['14/07/1985', null],
  ] as const)
    assert.equal(checkBirthday(text), expected, text);
});

test('a postal address: each part trimmed line by line, nothing when every part is empty', () => {
  const cases: [unknown, unknown][] = [
    [
      { street: ' 1 rue \r\n\n  Bât. B ', locality: 'Lyon', postalCode: 69001 },
      { street: '1 rue\nBât. B', postalCode: '', locality: 'Lyon', region: '', country: '' },
    ],
    [{ street: ' \n ', country: '' }, null],
    [{}, null],
    [null, null],
    ['1 rue de la Paix', null],
  ];
  for (const [value, expected] of cases)
    assert.deepEqual(normalisePostalAddress(value), expected, JSON.stringify(value));
});
