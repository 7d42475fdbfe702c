import { test } from 'node:test';
import assert from 'node:assert/strict';
import { addressEntries } from './address-list.ts';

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
