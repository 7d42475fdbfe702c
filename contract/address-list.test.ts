import { test } from 'node:test';
import assert from 'node:assert/strict';
import { costGrowth } from '@voldrane/testkit';
import { addressEntries, readMailboxes, scanAddressList } from './address-list.ts';

test('a header value splits into its entries where a reader of the header would', () => {
  const cases: [string, string[]][] = [
    ['a@x.fr, b@x.fr', ['a@x.fr', 'b@x.fr']],
    ['"Dupont, Marc" <m@x.fr>; b@x.fr', ['"Dupont, Marc" <m@x.fr>', 'b@x.fr']],
    ['"a \\" , b" <q@x.fr>, c@x.fr', ['"a \\" , b" <q@x.fr>', 'c@x.fr']],
    ['Anne <a,b@x.fr>, c@x.fr', ['Anne <a,b@x.fr>', 'c@x.fr']],
    ['a@x.fr (Anne, (dite) Nan), b@x.fr', ['a@x.fr', 'b@x.fr']],
    ['Équipe: a@x.fr, b@x.fr;, c@x.fr', ['a@x.fr', 'b@x.fr', 'c@x.fr']],
    ['undisclosed-recipients:;', []],
    [' , ,, ', []],
    ['"jamais fermé, a@x.fr', ['"jamais fermé, a@x.fr']],
    ['a@x.fr (jamais fermé, b@x.fr', ['a@x.fr']],
  ];
  for (const [value, entries] of cases) assert.deepEqual(addressEntries(value), entries, value);
});

test('each entry reads as a mailbox: the bracketed address wins, a name alone stays a name', () => {
  const cases: [string, { name: string; address: string }[]][] = [
    [
      '"Dupont, Marc" <m@x.fr>; b@x.fr',
      [
        { name: 'Dupont, Marc', address: 'm@x.fr' },
        { name: '', address: 'b@x.fr' },
      ],
    ],
    // A name written as an address never stands for the address the message carries.
    ['alice@x.fr <bob@y.fr>', [{ name: 'alice@x.fr', address: 'bob@y.fr' }]],
    ['"alice@x.fr" bob@y.fr', [{ name: 'alice@x.fr', address: 'bob@y.fr' }]],
    // Without brackets: the words before the first address are its name, later ones dropped.
    ['Big Bug bb@bug.fr', [{ name: 'Big Bug', address: 'bb@bug.fr' }]],
    ['tim@x.fr concierge@x.fr', [{ name: '', address: 'tim@x.fr' }]],
    ['Anne <a@x.fr> (accueil) suite', [{ name: 'Anne', address: 'a@x.fr' }]],
    ['Anne <a@x.fr', [{ name: 'Anne', address: 'a@x.fr' }]],
    ['a@x.fr (Anne Roy)', [{ name: '', address: 'a@x.fr' }]],
    [
      'Équipe: a@x.fr, =?utf-8?q?Lo=C3=AFc?= <l@x.fr>;',
      [
        { name: '', address: 'a@x.fr' },
        { name: 'Loïc', address: 'l@x.fr' },
      ],
    ],
    // Names alone, with no address to reply to.
    ['Mikel Lindsaar', [{ name: 'Mikel Lindsaar', address: '' }]],
    ['MAILER DAEMON <>', [{ name: 'MAILER DAEMON', address: '' }]],
    ['foo', [{ name: '', address: 'foo' }]],
    ['undisclosed-recipients:;', []],
  ];
  for (const [value, mailboxes] of cases) {
    assert.deepEqual(readMailboxes(value), mailboxes, value);
    assert.deepEqual(
      scanAddressList(value),
      mailboxes.filter((m) => m.address),
      value,
    );
  }
});

test('address lists cost in proportion to their size, with brackets or without', () => {
  const cases: [name: string, make: (n: number) => string][] = [
    [
      'names before bare addresses',
      (n) => Array.from({ length: n }, (_, i) => `Dr N ${i} n${i}@x.fr`).join(', '),
    ],
    ['one entry of many words', (n) => `${'mot '.repeat(n)}a@x.fr`],
    ['quoted names and brackets', (n) => '"Roy, Anne" <a@x.fr>, '.repeat(n)],
  ];
  for (const [name, make] of cases) {
    const growth = costGrowth(readMailboxes, make, 2_000, 8);
    assert.ok(growth < 4, `${name}: ×${growth.toFixed(1)}`);
  }
});
