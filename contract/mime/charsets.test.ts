import assert from 'node:assert/strict';
import { test } from 'node:test';
import { decodeCharset, decodeHeaderBytes, decodeUtf8Tolerant } from './charsets.ts';
import { utf8Bytes } from './bytes.ts';

test('tolerant UTF-8 gives the first byte of every malformed sequence as Latin-1', () => {
  const cases: [number[], string][] = [
    [[0x63, 0x61, 0x66, 0xc3, 0xa9], 'café'],
    [[0xe9, 0x74, 0xe9], 'été'], // Latin-1 text read as UTF-8
    [[0xc0, 0xaf], 'À¯'], // overlong
    [[0xed, 0xa0, 0x80], 'í\u00a0\u0080'], // surrogate
    [[0xf4, 0x90, 0x80, 0x80], '\u00f4\u0090\u0080\u0080'], // beyond U+10FFFF
    [[0xf0, 0x9f, 0x98], 'ð\u009f\u0098'], // cut short
    [[0xf0, 0x9f, 0x98, 0x80], '😀'],
    [[0xef, 0xbb, 0xbf, 0x61], '\ufeffa'], // a byte order mark stays
    [[0xc3, 0xa9, 0xe9], 'éé'],
  ];
  for (const [bytes, text] of cases) {
    assert.equal(decodeUtf8Tolerant(Uint8Array.from(bytes)), text, bytes.join(','));
    assert.equal(decodeCharset(Uint8Array.from(bytes), 'utf-8'), text, bytes.join(','));
  }
});

test('charset labels: Latin-1 is the real one, Windows-1252 has the euro, unknown labels read as UTF-8', () => {
  const cases: [number[], string, string][] = [
    [[0x80], 'windows-1252', '€'],
    [[0x81, 0x9f], 'cp1252', '\u0081\u0178'],
    [[0x80], 'iso-8859-1', '\u0080'],
    [[0x80, 0xe9], 'latin-1', '\u0080é'],
    [[0xbf], 'iso-8859-2', 'ż'],
    [[0x82, 0xa0], 'shift_jis', 'あ'],
    [[0x63, 0x61, 0x66, 0xe9], 'x-inconnu', 'café'],
    [[...utf8Bytes('żółw')], 'iso-8859-2-unknown', 'żółw'],
    // A label the Encoding Standard refuses to read would give a lone U+FFFD.
    [[...utf8Bytes('żółw')], 'iso-2022-kr', 'żółw'],
  ];
  for (const [bytes, label, text] of cases)
    assert.equal(decodeCharset(Uint8Array.from(bytes), label), text, label);
});

test('raw 8-bit header text: UTF-8, else the declared charset, else UTF-8 with a stray byte, else Windows-1252', () => {
  const cases: [number[], string | undefined, string][] = [
    [[...utf8Bytes('Hélène')], undefined, 'Hélène'],
    [[0x48, 0xe9, 0x6c], 'iso-8859-1', 'Hél'],
    [[0x80, 0x20, 0xe9], undefined, '€ é'],
    // A NUL a server handed over as 0x80 inside UTF-8 text.
    [[0x61, 0x80, ...utf8Bytes('é')], 'utf-8', 'a\uFFFDé'],
    [[0x61, 0x80, 0x62], undefined, 'a\uFFFDb'],
    // UTF-8 with one stray byte stays UTF-8, that byte replaced.
    [[...utf8Bytes('José'), 0xff, ...utf8Bytes(' Smith')], undefined, 'José\uFFFD Smith'],
    [[...utf8Bytes('Hélène'), 0xe9], 'us-ascii', 'Hélène\uFFFD'],
  ];
  for (const [bytes, declared, text] of cases)
    assert.equal(decodeHeaderBytes(Uint8Array.from(bytes), declared), text, text);
});

test('a long UTF-8 text with one Latin-1 byte is read whole', () => {
  const bytes = utf8Bytes(`${'Compte rendu. '.repeat(13_000)}\xe9 fin.`);
  const latin = Uint8Array.from([...bytes.subarray(0, -7), 0xe9, ...utf8Bytes(' fin.')]);
  const text = decodeUtf8Tolerant(latin);
  assert.equal(text.length, 13_000 * 14 + 6);
  assert.ok(text.endsWith('é fin.'));
});
