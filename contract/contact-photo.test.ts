import assert from 'node:assert/strict';
import { test } from 'node:test';
import { imageType, photoFromBytes, photoFromDataAddress, photoParts } from './contact-photo.ts';

test('photos are typed by their first bytes', () => {
  const bytes = (...b: number[]) => Uint8Array.from([...b, ...new Array(16).fill(0)]);
  const riff = [...'RIFF'].map((c) => c.charCodeAt(0));
  const webp = [...'WEBP'].map((c) => c.charCodeAt(0));
  for (const [data, type] of [
    [bytes(0xff, 0xd8, 0xff), 'jpeg'],
    [bytes(0x89, 0x50, 0x4e, 0x47), 'png'],
    [bytes(0x47, 0x49, 0x46, 0x38), 'gif'],
    [bytes(...riff, 0, 0, 0, 0, ...webp), 'webp'],
    [bytes(0x3c, 0x73, 0x76, 0x67), null],
  ] as const)
    assert.equal(imageType(data), type);
  assert.match(photoFromBytes(bytes(0xff, 0xd8, 0xff))!, /^data:image\/jpeg;base64,/);
  assert.equal(photoFromBytes(new Uint8Array(150_001).fill(0xff)), null);
  // The claimed type is replaced by the one the bytes show.
  assert.match(
    photoFromDataAddress(`data:image/gif;base64,${btoa('\x89PNG....')}`)!,
    /^data:image\/png/,
  );
  assert.equal(photoFromDataAddress(`data:image/png;base64,${'A'.repeat(200_004)}`), null);
});

test('a checked photo splits into its type and its base64 text', () => {
  const png = photoFromDataAddress(`data:;base64,${btoa('\x89PNG....')}`)!;
  assert.deepEqual(photoParts(png), { type: 'png', base64: btoa('\x89PNG....') });
  for (const text of ['data:image/svg+xml;base64,PHN2Zz4=', 'data:image/png,x', 'image/png'])
    assert.equal(photoParts(text), null, text);
  for (const text of ['data:image/png;base64,!!!!', 'data:image/png;charset=x,AAAA', ''])
    assert.equal(photoFromDataAddress(text), null, text);
});
