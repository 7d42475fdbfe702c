import { test } from 'node:test';
import assert from 'node:assert/strict';
import { graphMessage, propertyOf } from './graph-properties.ts';
import { contactFields } from './migration-readers.ts';

test('members of the wrong type read as absent, not as a failure', () => {
  for (const wrong of [{ id: 'x', value: 'y' }, 42, 'texte', null]) {
    const m = { singleValueExtendedProperties: wrong } as never;
    assert.equal(propertyOf(m, 'String 0x1081'), null);
    assert.equal(graphMessage(m).read, false);
  }
  const contact = contactFields({ displayName: 'Jean Dupont', birthday: '2024-13-45T00:00:00Z' });
  assert.equal(contact?.displayName, 'Jean Dupont');
  assert.equal(contact?.birthday, undefined);
  assert.equal(
    contactFields({ displayName: 'Jean', birthday: '1980-02-29T23:00:00Z' })?.birthday,
    '1980-02-29',
  );
});
