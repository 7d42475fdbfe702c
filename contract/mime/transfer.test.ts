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
    // uuencode, under the names old mailers give it; text before "begin" is not data.
    ['x-uuencode', 'begin 644 a.txt\r\n%:&5L;&\\ \r\n`\r\nend\r\n', 'hello'],
    ['X-UUE', 'See below.\nbegin 600 b.bin\n$8V%FZ0``\n`\nend\n', 'caf\xe9'],
    // Trailing blanks a mailer stripped read as the zeros they stood for.
    ['uuencode', 'begin 644 z\n#\n`\nend\n', '\x00\x00\x00'],
    // An empty line ends the data, as does "end" with blanks after it.
    ['uue', 'begin 644 a\n%:&5L;&\\\n\n%:&5L;&\\\nend\n', 'hello'],
    ['x-uuencode', 'begin 644 a\n%:&5L;&\\\nend  \n%:&5L;&\\\n', 'hello'],
    // Never uuencoded: no "begin" line.
    ['x-uuencode', 'plain words\r\nend\r\n', 'plain words\r\nend\r\n'],
    [undefined, 'tel quel', 'tel quel'],
  ];
  for (const [encoding, body, bytes] of cases)
    assert.equal(latin1FromBytes(decodeTransfer(bytesFromLatin1(body), encoding)), bytes, body);
});
