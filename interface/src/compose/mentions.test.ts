// Mentions in the body: what counts as a mention being typed, and the To
// field once a mentioned person is taken.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mentionQuery, toWithMention } from './mentions.ts';

test('a mention is an at sign at the start or after a blank or an opening bracket', () => {
  const long = 'a'.repeat(41);
  for (const [before, expected] of [
    ['@mar', { query: 'mar', start: 0 }],
    ['Bonjour @Lemoine', { query: 'Lemoine', start: 8 }],
    ['voir (@dupont', { query: 'dupont', start: 6 }],
    ['voir [@dupont', { query: 'dupont', start: 6 }],
    ['Merci\u00a0@Éloïse', { query: 'Éloïse', start: 6 }],
    ['dr.martin@cabinet', null],
    ['@', null],
    ['@mar tin', null],
    ['@mar,', null],
    ['@a;b', null],
    ['@a<b', null],
    [`@${long}`, null],
    [`@${long.slice(1)}`, { query: long.slice(1), start: 0 }],
  ] as const)
    assert.deepEqual(mentionQuery(before), expected, before);
});

test('a mentioned address joins To unless it already is a recipient', () => {
  const cases: [{ to: string; cc: string; bcc: string }, string, string][] = [
    [{ to: '', cc: '', bcc: '' }, 'lemoine@example.org', 'lemoine@example.org'],
    [
      { to: 'Dr Martin <martin@example.org>', cc: '', bcc: '' },
      'lemoine@example.org',
      'Dr Martin <martin@example.org>, lemoine@example.org',
    ],
    [{ to: 'a@example.org, ', cc: '', bcc: '' }, 'b@example.org', 'a@example.org, b@example.org'],
    [
      { to: 'x@example.org', cc: 'Lemoine@Example.org', bcc: '' },
      'lemoine@example.org',
      'x@example.org',
    ],
    [
      { to: 'x@example.org', cc: '', bcc: 'LEMOINE@example.org' },
      'lemoine@example.org',
      'x@example.org',
    ],
    [
      { to: 'Dr L <LEMOINE@example.org>', cc: '', bcc: '' },
      'lemoine@example.org',
      'Dr L <LEMOINE@example.org>',
    ],
  ];
  for (const [fields, address, to] of cases)
    assert.equal(toWithMention(fields, address), to, JSON.stringify(fields));
});
