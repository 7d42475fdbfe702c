import assert from 'node:assert/strict';
import { test } from 'node:test';
import { defaultSettings } from './settings-record.ts';

test('each call gives a fresh record, so changing one never changes the defaults', () => {
  const first = defaultSettings();
  first.security!.undoSendSeconds = 0;
  (first.tags!.custom as unknown[]).push({ keyword: 'x' });
  const second = defaultSettings();
  assert.equal(second.security!.undoSendSeconds, 10);
  assert.deepEqual(second.tags, { custom: [] });
  assert.equal(second.language!.locale, 'fr');
});
