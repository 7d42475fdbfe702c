import assert from 'node:assert/strict';
import { test } from 'node:test';
import { latin1FromBytes } from '../base64.ts';
import { readHeaderBlock } from './header-block.ts';

test('a header block: postmarks and blank-led lines passed over, the first of a repeated field counts', () => {
  const cases: [source: string, fields: [string, string][], body: string][] = [
    [
      'From x@y.fr Tue May 10 11:28:07 2005\r\nFrom: a@y.fr\r\nSubject: s\r\n\r\nbody',
      [
        ['from', 'a@y.fr'],
        ['subject', 's'],
      ],
      'body',
    ],
    // A postmark inside the block is passed over too; "From :" is a field.
    [
      'Subject: s\nFrom y@z.fr Tue May 10 11:28:07 2005\nFrom : a@y.fr\n\nbody',
      [
        ['subject', 's'],
        ['from', 'a@y.fr'],
      ],
      'body',
    ],
    // Lines led by blanks before the first field continue nothing.
    [' \r\n\t x: y\r\nSubject: s\r\n  suite\r\n\r\nbody', [['subject', 's  suite']], 'body'],
    // A body that begins at once is no header.
    ['Hello: no\r\nthere\r\n', [['hello', 'no']], 'there\r\n'],
    ['Just a line\r\n', [], 'Just a line\r\n'],
  ];
  for (const [source, fields, body] of cases) {
    const block = readHeaderBlock(source);
    assert.deepEqual(block.fields, fields, source);
    assert.equal(latin1FromBytes(block.body), body, source);
  }
  const repeated = readHeaderBlock(
    'Content-Type: multipart/mixed; boundary=x\r\nSubject: un\r\nContent-Type: text/plain\r\nSubject: deux\r\n\r\n',
  );
  assert.equal(repeated.headers.get('content-type'), 'multipart/mixed; boundary=x');
  assert.equal(repeated.headers.get('subject'), 'un');
});
