import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createMemoryStoresFactory } from '../stores/account-files.ts';
import { InvalidRecipientError, outgoingMessage } from '../messages/sending.ts';
import { searchMessages } from '../messages/search.ts';
import { offlineSession } from '../testing.ts';
import { optionalLimit, optionalObject, optionalText } from './params.ts';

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

test('a list cursor is a text or nothing', () => {
  for (const bad of [{}, [], 5, true])
    assert.throws(() => optionalText(bad, 'options.cursor', 'listMessages'), {
      name: 'TypeError',
      message: 'listMessages : options.cursor (texte) attendu.',
    });
  assert.equal(optionalText(undefined, 'options.cursor', 'listMessages'), undefined);
  assert.equal(optionalText('c-12', 'options.cursor', 'listMessages'), 'c-12');
});

test('each recipient entry is one address: no second address, no line break', () => {
  const send = (fields: Record<string, unknown>) =>
    outgoingMessage('params', 'martin@example.org', { subject: 's', body: 'b', ...fields });
  const refused = [
    { to: { address: 'a@example.test' } },
    { to: 'a@example.test' },
    { to: ['a@example.test\r\nBcc: evil@example.org'] },
    { cc: ['a@x.test, evil@y.test'] },
    { cc: ['a@x.test; evil@y.test'] },
    { bcc: ['Dr X <a@x.test>, evil@y.test'] },
    { to: ['evil@y.test, Dr <a@x.test>'] },
    { to: [42] },
  ];
  for (const fields of refused)
    assert.throws(() => send(fields), { name: 'InvalidRecipientError' }, JSON.stringify(fields));
  assert.throws(() => send({ cc: ['a@x.test, evil@y.test'] }), {
    message: 'Destinataire invalide (cc) : une seule adresse par entrée, sans retour à la ligne.',
  });
  const kept = send({
    to: ['a@example.test', '"Martin, Jean" <jean@example.test>', 'Dr Durand <d@example.test>', ' '],
  });
  assert.deepEqual(kept.to, [
    'a@example.test',
    '"Martin, Jean" <jean@example.test>',
    'Dr Durand <d@example.test>',
  ]);
  assert.ok(new InvalidRecipientError('x') instanceof Error);
});
