import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { costGrowth, skipUnlessPresent } from '@voldrane/testkit';
import { personFilter } from './ldap-client.ts';
import { normaliseDirectory } from './ldap-directory.ts';
import {
  type LdapMessage,
  berLength,
  bindRequest,
  element,
  integer,
  message,
  MessageReader,
  readInteger,
  readMessage,
  searchRequest,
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

const LDAP3 = `
import sys
from ldap3.protocol.rfc4511 import LDAPMessage, MessageID, ProtocolOp
from ldap3.operation.bind import bind_operation
from ldap3.operation.search import search_operation
from pyasn1.codec.ber import encoder
from ldap3 import SUBTREE, DEREF_ALWAYS

def message(mid, kind, request):
    m = LDAPMessage()
    m['messageID'] = MessageID(mid)
    m['protocolOp'] = ProtocolOp().setComponentByName(kind, request)
    return encoder.encode(m).hex()

query = sys.argv[1]
attrs = ['displayname', 'cn', 'mail', 'telephonenumber', 'mobile', 'o', 'company', 'title', 'ou', 'department', 'givenname', 'sn']
names = ''.join('(%s=*%s*)' % (a, query) for a in ['displayname', 'cn', 'sn', 'givenname'])
f = '(&(|(mail=*))(|' + names + '(mail=%s*)))' % query
print(message(1, 'bindRequest', bind_operation(3, 'SIMPLE', 'cn=lecteur,dc=cabinet,dc=test', 'mot-de-passe')))
print(message(2, 'searchRequest', search_operation('dc=cabinet,dc=test', f, SUBTREE, DEREF_ALWAYS, attrs, 25, 10, False, True, True)))
`;

function ldap3Missing(): string | false {
  try {
    execFileSync('/usr/bin/python3', ['-c', 'import ldap3'], { stdio: 'ignore' });
    return false;
  } catch {
    return 'no python3-ldap3: install deps/apt-feeds-directory.txt';
  }
}

test(
  'bind and search requests match an independent encoder byte for byte',
  {
    skip: skipUnlessPresent([ldap3Missing()]),
  },
  () => {
    const query = 'Lefèvre';
    const [bind, search] = execFileSync('/usr/bin/python3', ['-c', LDAP3, query], {
      encoding: 'utf8',
    })
      .trim()
      .split('\n');
    const dir = normaliseDirectory({ id: 'a', host: 'h', baseDn: 'dc=cabinet,dc=test' })!;
    assert.equal(
      hex(message(1, bindRequest('cn=lecteur,dc=cabinet,dc=test', 'mot-de-passe'))),
      bind,
    );
    const ours = searchRequest({
      baseDn: dir.baseDn,
      scope: 2,
      sizeLimit: dir.maxResults,
      timeLimit: 10,
      filter: personFilter(dir, query),
      attributes: [
        'displayname',
        'cn',
        'mail',
        'telephonenumber',
        'mobile',
        'o',
        'company',
        'title',
        'ou',
        'department',
        'givenname',
        'sn',
      ],
    });
    assert.equal(hex(message(2, ours)), search);
  },
);

/** The messages the bytes make, handed over in pieces of `size` bytes. */
function messagesOf(bytes: Buffer, size: number): LdapMessage[] {
  const reader = new MessageReader();
  const out: LdapMessage[] = [];
  for (let i = 0; i < bytes.length; i += size) {
    reader.push(bytes.subarray(i, i + size));
    for (let m = reader.next(); m; m = reader.next()) out.push(m);
  }
  assert.equal(reader.held, 0);
  return out;
}

/** A search entry of one attribute holding `size` bytes, then the search's end. */
const bigEntry = (size: number) =>
  Buffer.concat([
    message(
      3,
      element(
        TAG.searchEntry,
        octets('cn=x'),
        sequence(sequence(octets('photo'), element(0x31, octets('a'.repeat(size))))),
      ),
    ),
    response(3, TAG.searchDone, 0),
  ]);

test('messages cut anywhere, however small the pieces, read as whole ones', () => {
  const bytes = Buffer.concat([bigEntry(300), response(4, TAG.searchDone, 4), bigEntry(2)]);
  for (const size of [bytes.length, 200, 7, 1])
    assert.deepEqual(
      messagesOf(bytes, size).map((m) => [
        m.id,
        m.op,
        m.entry?.attributes.get('photo')?.[0]?.length,
      ]),
      [
        [3, TAG.searchEntry, 300],
        [3, TAG.searchDone, undefined],
        [4, TAG.searchDone, undefined],
        [3, TAG.searchEntry, 2],
        [3, TAG.searchDone, undefined],
      ],
      String(size),
    );
  const reader = new MessageReader();
  reader.push(Buffer.from('3084ffffffff', 'hex'));
  assert.throws(() => reader.next(), { message: 'LDAP : message trop volumineux.' });
});

test('a large entry in TCP segments is joined once: 1 MiB against 8 MiB', () => {
  const read = (bytes: Buffer) => assert.equal(messagesOf(bytes, 1460).length, 2);
  const growth = costGrowth(read, bigEntry, 2 ** 20 - 64, 8);
  assert.ok(growth < 2, `×${growth.toFixed(1)}`);
});

test('directories are normalised before any connection', () => {
  const base = { id: ' a ', host: ' ldap.chu.test ' };
  const cases: [object, Partial<ReturnType<typeof normaliseDirectory>> | null][] = [
    [
      base,
      {
        id: 'a',
        host: 'ldap.chu.test',
        name: 'ldap.chu.test',
        port: 636,
        tls: { mode: 'implicit-tls', minVersion: 'TLS1.2' },
        maxResults: 25,
        scope: 'sub',
        enabled: true,
      },
    ],
    [{ ...base, port: 389 }, { tls: { mode: 'starttls', minVersion: 'TLS1.2' } }],
    [
      { ...base, port: 389, tls: { mode: 'implicit-tls', minVersion: 'TLS1.3' } },
      { tls: { mode: 'implicit-tls', minVersion: 'TLS1.3' } },
    ],
    [{ ...base, maxResults: 500 }, { maxResults: 200 }],
    [
      { ...base, attributes: { email: [' Mail ', 'ProxyAddresses'], phone: [] } },
      {
        attributes: { ...normaliseDirectory(base)!.attributes, email: ['mail', 'proxyaddresses'] },
      },
    ],
    [{ ...base, bindDn: 'cn=x' }, null],
    [{ ...base, port: 70000 }, null],
    [{ ...base, scope: 'tree' }, null],
    [{ id: 'a' }, null],
  ];
  for (const [given, expected] of cases) {
    const got = normaliseDirectory(given);
    if (expected === null) assert.equal(got, null, JSON.stringify(given));
    else
      for (const [key, value] of Object.entries(expected))
        assert.deepEqual(got![key as keyof typeof got], value, `${JSON.stringify(given)} ${key}`);
  }
});
