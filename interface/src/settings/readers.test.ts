import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  paneSize,
  readDensity,
  readMarkAsReadDelaySeconds,
  readTextZoom,
  readUndoSendSeconds,
  readUpdateChannel,
  spellingLanguage,
  zoomStep,
} from './readers.ts';

test('stored values outside their choices read as the default', () => {
  assert.equal(readDensity('énorme'), 'comfortable');
  assert.equal(readDensity('compact'), 'compact');
  assert.equal(readTextZoom(105), 100);
  assert.equal(readUndoSendSeconds(15), 10);
  assert.equal(readUpdateChannel('nightly'), 'stable');
  assert.equal(readMarkAsReadDelaySeconds(121), 5);
  assert.equal(readMarkAsReadDelaySeconds(120), 120);
  assert.deepEqual(
    [zoomStep(200, 1), zoomStep(80, -1), zoomStep(110, 1), zoomStep('x', -1)],
    [200, 80, 125, 90],
  );
  assert.equal(spellingLanguage({ spellCheck: false, locale: 'de' }), null);
  assert.equal(spellingLanguage({ spellCheckLocale: 'xx', locale: 'de' }), 'de');
  assert.equal(spellingLanguage({ spellCheckLocale: 'it', locale: 'de' }), 'it');
  assert.deepEqual(
    [paneSize('folders', 100.4), paneSize('folders', 300.6), paneSize('autre', 10)],
    [160, 301, null],
  );
});
