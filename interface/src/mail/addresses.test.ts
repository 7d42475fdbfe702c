import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  addressDomain,
  belongsToAccount,
  divertedReplyTo,
  externalRecipients,
  formatAddress,
  headerAddresses,
  isAcceptableAddress,
  lookalikeDomain,
  manyRecipientsCount,
  misleadingName,
  parseAddressInput,
  parseAddressList,
  parseAliasLines,
  replyFromAlias,
  sendingAddresses,
  visibleSender,
  type IdentityEntry,
} from './addresses.ts';

test('address lists: comments, quotes, groups and encoded names', () => {
  assert.deepEqual(
    parseAddressList(
      '"Martin, Dr" <martin@chu.example> (cardio (service)), Undisclosed:; team: a@x.fr, =?utf-8?q?L=C3=A9a?= <lea@x.fr>; bare@x.fr, "broken <x> ; junk words',
    ),
    ['"Martin, Dr" <martin@chu.example>', 'a@x.fr', 'Léa <lea@x.fr>', 'bare@x.fr'],
  );
  const cases: [string, string, string][] = [
    ['Jean Dupont', 'j@x.fr', 'Jean Dupont <j@x.fr>'],
    ['Dupont, Jean', 'j@x.fr', '"Dupont, Jean" <j@x.fr>'],
    ['Say "hi"\\', 'j@x.fr', '"Say \\"hi\\"\\\\" <j@x.fr>'],
    ['line\nbreak', 'j@x.fr', 'line break <j@x.fr>'],
    ['', 'j@x.fr', 'j@x.fr'],
  ];
  for (const [name, address, expected] of cases)
    assert.equal(formatAddress(name, address), expected);
  const headers = 'From: A <a@x.fr>\r\nSender: Robot\r\n <robot@list.example>\r\nTo: b@x.fr';
  assert.deepEqual(headerAddresses(headers, 'sender'), [
    { name: 'Robot', address: 'robot@list.example' },
  ]);
  assert.equal(visibleSender(headers), 'Robot <robot@list.example>');
  assert.equal(visibleSender('From: a@x.fr\r\nSender: A@X.FR'), null);
});

test('a hostile domain label decodes without overflowing the stack', () => {
  assert.equal(addressDomain(`x@xn--${'a'.repeat(200_000)}-.fr`), `${'a'.repeat(200_000)}.fr`);
});

test('sender warnings', () => {
  assert.equal(misleadingName('"service@mabanque.fr" <hook@evil.example>'), 'service@mabanque.fr');
  assert.equal(misleadingName('"support@x.fr" <support@x.fr>'), null);
  assert.equal(
    divertedReplyTo('a@chu.example', ['b@mail.chu.example', 'Thief <t@evil.example>']),
    't@evil.example',
  );
  assert.equal(divertedReplyTo('a@mail.chu.example', ['b@chu.example']), null);
  assert.equal(divertedReplyTo('a@chu.example', ['t@evil.example'], ['list']), null);
  const lookalikes: [string, string | null][] = [
    ['x@xn--pypal-4ve.com', 'pаypal.com'], // Cyrillic а mixed with Latin
    ['x@xn--80ak6aa92e.com', 'аррӏе.com'], // all Cyrillic letters that look Latin
    ['x@ex\u200bample.com', 'ex\u200bample.com'],
    ['x@exemple.fr', null],
    ['x@пример.рф', null], // Cyrillic domain with a Cyrillic final label
  ];
  for (const [from, expected] of lookalikes) assert.equal(lookalikeDomain(from), expected, from);
  assert.equal(addressDomain('A@XN--MNCHEN-3YA.DE '), 'münchen.de');
});

const ENTRY: IdentityEntry = {
  account: { email: 'dr.martin@chu.example', displayName: 'Martin' },
  identity: {
    fromName: 'Dr Martin',
    aliases: [{ address: 'cardio@chu.example' }, { address: 'm@cabinet.fr', name: 'Cabinet' }],
  },
};

test('identities and recipients', () => {
  assert.deepEqual(sendingAddresses(ENTRY), [
    { address: 'dr.martin@chu.example', name: 'Dr Martin' },
    { address: 'cardio@chu.example', name: 'Dr Martin' },
    { address: 'm@cabinet.fr', name: 'Cabinet' },
  ]);
  assert.equal(
    replyFromAlias(ENTRY, ['x@y.fr'], ['Cabinet <M@cabinet.fr>'])?.address,
    'm@cabinet.fr',
  );
  assert.equal(belongsToAccount(ENTRY, 'Cardio <CARDIO@chu.example>'), true);
  assert.deepEqual(
    externalRecipients(ENTRY, [
      'a@chu.example',
      'b@sub.chu.example',
      'Ext <X@Other.example>',
      'x@other.example',
      'c@cabinet.fr',
    ]),
    ['x@other.example'],
  );
  const fifteen = Array.from({ length: 15 }, (_v, i) => `p${i}@x.fr`);
  assert.equal(manyRecipientsCount(fifteen.slice(0, 10), [...fifteen.slice(10), 'P0@X.FR']), 15);
  assert.equal(manyRecipientsCount(fifteen.slice(0, 14), []), 0);
});

test('typed alias and address lists', () => {
  assert.deepEqual(
    parseAliasLines(
      'a@x.fr\nDR.MARTIN@chu.example\nA@X.FR\nnot valid\n\nb@y.fr',
      'dr.martin@chu.example',
    ),
    {
      aliases: ['a@x.fr', 'b@y.fr'],
      invalid: ['not valid'],
    },
  );
  assert.deepEqual(parseAddressInput('a@x.fr; b@y.fr\nc@localhost, d@y.fr'), {
    addresses: ['a@x.fr', 'b@y.fr', 'd@y.fr'],
    invalid: ['c@localhost'],
  });
  const acceptable: [string, boolean][] = [
    ['a@b.fr', true],
    ['a b@c.fr', false],
    ['a@@b.fr', false],
    ['a@b', false],
    ['"a"@b.fr', false],
    ['a@b..fr', false],
  ];
  for (const [address, ok] of acceptable) assert.equal(isAcceptableAddress(address), ok, address);
});

test('recipient tips from the agent are cleaned', async () => {
  const { cleanRecipientTips } = await import('./addresses.ts');
  assert.deepEqual(
    cleanRecipientTips([
      {
        address: ' A@X.FR ',
        mailboxFull: 'yes',
        automaticReply: '  Absent\n\n jusqu’au 3  ',
        maxMessageSize: '1048576',
        moderated: true,
      },
      { address: 'b@x.fr', automaticReply: 'x'.repeat(300), maxMessageSize: 1.5 },
      { mailboxFull: true },
      'junk',
    ]),
    [
      {
        address: 'a@x.fr',
        mailboxFull: false,
        automaticReply: 'Absent jusqu’au 3',
        maxMessageSize: 1048576,
        deliveryRestricted: false,
        moderated: true,
        invalidRecipient: false,
      },
      {
        address: 'b@x.fr',
        mailboxFull: false,
        automaticReply: 'x'.repeat(280),
        deliveryRestricted: false,
        moderated: false,
        invalidRecipient: false,
      },
    ],
  );
});
