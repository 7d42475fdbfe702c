import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createMemoryStoresFactory } from '../stores/account-files.ts';
import { outgoingMessage } from '../messages/sending.ts';
import { searchMessages } from '../messages/search.ts';
import { offlineSession } from '../testing.ts';
import { optionalLimit, optionalObject } from './params.ts';

test('a limit is a whole number from 1 to a million, or left out', () => {
  const refused = 'listMessages : options.limit (entier de 1 à 1000000) attendu.';
  for (const bad of [-5, 0, 'abc', 1.5, 1e12, Number.NaN, Infinity, true, {}])
    assert.throws(() => optionalLimit(bad, 'options.limit', 'listMessages'), { message: refused });
  for (const [given, taken] of [
    [undefined, undefined],
    [null, undefined],
    [1, 1],
    [300, 300],
    [1_000_000, 1_000_000],
  ] as const)
    assert.equal(optionalLimit(given, 'options.limit', 'listMessages'), taken);
  assert.throws(() => optionalObject('abc', 'options', 'listMessages'), {
    message: 'listMessages : options (objet) attendu.',
  });
  assert.deepEqual(optionalObject(undefined, 'options', 'listMessages'), {});
});

test('search criteria and the message to send must be objects', async () => {
  const session = offlineSession('params', createMemoryStoresFactory()('params'));
  for (const criteria of ['x', null, [], 3, undefined])
    await assert.rejects(searchMessages(session, criteria, 10), {
      message: 'searchMessages : criteria (objet) attendu.',
    });
  await assert.rejects(searchMessages(session, { text: 'écho' }, -5), {
    message: 'searchMessages : limit (entier de 1 à 1000000) attendu.',
  });
  assert.deepEqual(await searchMessages(session, { text: 'écho' }, 10), []);
  for (const message of [null, 'texte', [], undefined])
    assert.throws(() => outgoingMessage('params', 'martin@example.org', message), {
      message: 'sendMessage : message (objet) attendu.',
    });
  await session.close();
});
