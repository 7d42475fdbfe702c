import assert from 'node:assert/strict';
import { test } from 'node:test';
import { latin1FromBytes } from '../base64.ts';
import { bytesFromLatin1 } from './bytes.ts';
import { decodeTransfer } from './transfer.ts';

test('transfer encodings are read as senders write them', () => {
  const cases: [encoding: string | undefined, body: string, bytes: string][] = [
    ['base64', 'aGVs\r\nbG8*!=IGlnbm9yZWQ=', 'hello'],
    ['BASE64', 'AAEC AwQ', '\x00\x01\x02\x03\x04'],
    ['quoted-printable', 'caf=E9 =\r\nsoft=3D =ZZ', 'café soft= =ZZ'],
    // Blanks a sender left after a soft break's "=".
    ['Quoted-Printable', 'trailing=  \nbreak', 'trailingbreak'],
    ['quoted-printable', 'fin=', 'fin='],
    ['8bit', 'caf\xe9', 'caf\xe9'],
    [undefined, 'tel quel', 'tel quel'],
  ];
  for (const [encoding, body, bytes] of cases)
    assert.equal(latin1FromBytes(decodeTransfer(bytesFromLatin1(body), encoding)), bytes, body);
});
