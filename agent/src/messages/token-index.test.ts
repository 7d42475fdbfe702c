import { test } from 'node:test';
import assert from 'node:assert/strict';
import { foldText } from './search-text.ts';
import { TokenIndex, tokensOf } from './token-index.ts';

test('tokens are the runs of letters and digits, wherever the text is from', () => {
  assert.deepEqual(tokensOf('dr42@example.org, dr42'), ['dr42', 'example', 'org']);
  assert.deepEqual(tokensOf(foldText('Échographie — 1,42 g/L')), [
    'echographie',
    '1',
    '42',
    'g',
    'l',
  ]);
  // Letters outside the first plane and scripts without blanks stay whole runs.
  assert.deepEqual(tokensOf('𝐀𝐁 c 東京都'), ['𝐀𝐁', 'c', '東京都']);
});

test('the index names every message holding a needle as a substring, and few others', () => {
  const texts = [
    'compte rendu ecole dr42 <dr42@example.org>',
    'compte rendu bilan dr420 <dr420@example.org>',
    'compte rendu ecole dr7 <dr7@example.org> tension arterielle',
    'rendez-vous 東京都',
  ];
  const index = new TokenIndex();
  texts.forEach((text, serial) => index.add(serial, text));
  // Message 4 has a body not read yet: it may hold anything.
  index.addUnknown(4);
  const cases: [string[], number[] | undefined][] = [
    [['ecole'], [0, 2, 4]],
    [['col'], [0, 2, 4]],
    [['dr42@exa'], [0, 1, 4]],
    [['r42@example.org'], [0, 1, 4]],
    [
      ['ecole', 'dr42'],
      [0, 4],
    ],
    [['rendez-vous'], [3, 4]],
    [['京都'], [3, 4]],
    [['introuvable'], [4]],
    // Nothing to look for: every message may hold it.
    [['@', '--'], undefined],
  ];
  for (const [needles, expected] of cases) {
    const found = index.candidates(needles);
    assert.deepEqual(found?.serials(), expected, needles.join(' '));
    // Whatever the index names, every text that holds the needles is among it.
    for (const [serial, text] of texts.entries())
      if (needles.every((n) => text.includes(n)))
        assert.ok(found === undefined || found.has(serial));
  }
  // Needles looked for in texts that are always added whole (subject,
  // senders, recipients) leave out the message whose body is not read.
  assert.deepEqual(index.candidates(['dr42@exa'], true)?.serials(), [0, 1]);
  assert.deepEqual(index.candidates(['introuvable'], true)?.serials(), []);
  // Once its body is read, a message is named only by what it holds.
  index.addRest(4, 'radiographie');
  index.addRest(4, 'scanner');
  assert.deepEqual(index.candidates(['introuvable'])?.serials(), []);
  assert.deepEqual(index.candidates(['radio'])?.serials(), [4]);
  assert.deepEqual(index.candidates(['scanner'])?.serials(), []);
});
