import assert from 'node:assert/strict';
import { test } from 'node:test';
import { avatarInitials, avatarTone, splitSender } from './avatar.ts';

test('initials skip leading titles, or come from the address', () => {
  const cases: [string, string][] = [
    ['"Dr. Anne-Marie Roy" <amr@x.fr>', 'AR'],
    ['Pr Jean de la Fontaine <j@x.fr>', 'JF'],
    ['Mme Élise <e@x.fr>', 'É'],
    ['jean.dupont@hopital.fr', 'JD'],
    ['<marie_claire-martin2@x.fr>', 'MM'],
    ['"Dr" <paul@x.fr>', 'P'],
    ['', ''],
  ];
  for (const [from, expected] of cases) assert.equal(avatarInitials(from), expected, from);
});

test('the tone is h × 31 + code point over the lower-cased address, modulo 8', () => {
  // "ab": h = 97 × 31 + 98 = 3105, 3105 mod 8 = 1.
  assert.equal(avatarTone('AB'), 1);
  // A long address overflows 32 bits: the unsigned wrap keeps it in 0..7.
  let h = 0;
  const long = 'très.longue.adresse.de.messagerie@hopital-universitaire.example.fr';
  for (const c of long) h = (h * 31 + c.codePointAt(0)!) % 2 ** 32;
  assert.equal(avatarTone(long), h % 8);
});

test('the sender’s name and address read back from the agent’s quoted form', () => {
  const cases: [string, { name: string; address: string }][] = [
    [
      '"Dupont, Marc (Dr)" <marc.dupont@example.test>',
      { name: 'Dupont, Marc (Dr)', address: 'marc.dupont@example.test' },
    ],
    [
      '"Cabinet \\"Les Tilleuls\\"" <c@x.fr>',
      { name: 'Cabinet "Les Tilleuls"', address: 'c@x.fr' },
    ],
    ['"a\\\\b" <a@x.fr>', { name: 'a\\b', address: 'a@x.fr' }],
    ['Dr Roy <roy@x.fr>, b@y.fr', { name: 'Dr Roy', address: 'roy@x.fr' }],
    ['seul@x.fr', { name: '', address: 'seul@x.fr' }],
  ];
  for (const [from, expected] of cases) assert.deepEqual(splitSender(from), expected, from);
});
