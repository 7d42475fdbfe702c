import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  berLength,
  bindRequest,
  element,
  integer,
  message,
  readInteger,
  readMessage,
  sequence,
  octets,
  enumerated,
  TAG,
} from './ber.ts';

const hex = (b: Buffer) => b.toString('hex');

test('lengths and integers take their shortest form', () => {
  const lengths: [number, string][] = [
    [0, '00'],
    [127, '7f'],
    [128, '8180'],
    [200, '81c8'],
    [256, '820100'],
    [70000, '83011170'],
  ];
  for (const [n, bytes] of lengths) assert.equal(hex(berLength(n)), bytes, String(n));
  const integers: [number, string][] = [
    [0, '020100'],
    [127, '02017f'],
    [128, '02020080'],
    [256, '02020100'],
    [-1, '0201ff'],
    [-129, '0202ff7f'],
    [200, '020200c8'],
  ];
  for (const [n, bytes] of integers) {
    assert.equal(hex(integer(n)), bytes, String(n));
    assert.equal(readInteger(integer(n).subarray(2)), n);
  }
});

test('a simple bind request is written as RFC 4511 lays it out', () => {
  assert.equal(
    hex(message(1, bindRequest('cn=a', 'pw'))),
    // SEQUENCE { id 1, [APPLICATION 0] { version 3, "cn=a", [0] "pw" } }
    '3012020101600d0201030404636e3d6180027077',
  );
});

const response = (id: number, op: number, code: number) =>
  message(id, element(op, enumerated(code), octets(''), octets('diag')));

test('messages are read whole, wait for more bytes, and refuse malformed input', () => {
  const done = response(7, TAG.searchDone, 4);
  const entry = message(
    7,
    element(
      TAG.searchEntry,
      octets('cn=Élodie,dc=test'),
      sequence(sequence(octets('Mail'), element(0x31, octets('e@x.fr'), octets('f@x.fr')))),
    ),
  );
  const both = Buffer.concat([entry, done]);
  for (let cut = 0; cut < entry.length; cut++)
    assert.equal(readMessage(both.subarray(0, cut)), null);
  const first = readMessage(both)!;
  assert.equal(first.message.entry!.dn, 'cn=Élodie,dc=test');
  assert.deepEqual(first.message.entry!.attributes.get('mail'), ['e@x.fr', 'f@x.fr']);
  assert.deepEqual(readMessage(first.rest)!.message.result, {
    code: 4,
    matchedDn: '',
    diagnostic: 'diag',
  });

  const refused: [string, string][] = [
    ['3085', 'LDAP : longueur BER invalide.'],
    ['3080', 'LDAP : longueur BER invalide.'],
    ['3084ffffffff', 'LDAP : message trop volumineux.'],
    ['0401', 'LDAP : message mal formé.'],
    ['3003020101', 'LDAP : message incomplet.'],
    ['30050201016105', 'LDAP : séquence BER tronquée.'],
  ];
  for (const [bytes, text] of refused) {
    assert.throws(
      () => readMessage(Buffer.from(bytes, 'hex')),
      { name: 'LdapProtocolError', message: text },
      bytes,
    );
  }
});
