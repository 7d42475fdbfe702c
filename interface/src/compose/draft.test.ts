import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  addToField,
  base64Length,
  emptyDraft,
  estimateSize,
  forwardSubject,
  replyRecipients,
  replySubject,
  replyThreading,
  uniqueFilename,
  type AnsweredMessage,
} from './draft.ts';

test('reply and forward subjects keep an existing prefix', () => {
  const cases: [string, string, string][] = [
    ['Compte rendu', 'Re: Compte rendu', 'Fwd: Compte rendu'],
    ['RE: Compte rendu', 'RE: Compte rendu', 'Fwd: RE: Compte rendu'],
    ['  re : bilan', '  re : bilan', 'Fwd:   re : bilan'],
    ['Fw: résultats', 'Re: Fw: résultats', 'Fw: résultats'],
    ['FWD: scanner', 'Re: FWD: scanner', 'FWD: scanner'],
    ['', 'Re: ', 'Fwd: '],
  ];
  for (const [subject, reply, forward] of cases) {
    assert.equal(replySubject(subject), reply, subject);
    assert.equal(forwardSubject(subject), forward, subject);
  }
});

const message = (extra: Partial<AnsweredMessage>): AnsweredMessage => ({
  from: 'Dr Lemoine <lemoine@example.org>',
  to: ['Martin <martin@cabinet.test>', 'secretariat@cabinet.test'],
  cc: ['Dr Roux <roux@example.org>', 'martin@cabinet.test'],
  subject: 'Bilan',
  messageId: '<b1@example.org>',
  inReplyTo: null,
  references: [],
  ...extra,
});

test('reply recipients leave out the account’s own addresses and aliases', () => {
  const own = ['martin@cabinet.test', 'secretariat@cabinet.test'];
  const cases: [
    string,
    Partial<AnsweredMessage>,
    'reply' | 'reply-all' | 'reply-list',
    { to: string[]; cc: string[] },
  ][] = [
    ['reply to the sender', {}, 'reply', { to: ['Dr Lemoine <lemoine@example.org>'], cc: [] }],
    [
      'reply to all: the To and Cc of the message, without own addresses',
      {},
      'reply-all',
      { to: ['Dr Lemoine <lemoine@example.org>'], cc: ['Dr Roux <roux@example.org>'] },
    ],
    [
      'Reply-To wins over From',
      { replyTo: ['Standard <standard@example.org>'] },
      'reply',
      { to: ['Standard <standard@example.org>'], cc: [] },
    ],
    [
      'one’s own sent message goes to its recipients',
      { from: 'martin@cabinet.test', to: ['Patient <p@example.net>'], cc: ['roux@example.org'] },
      'reply-all',
      { to: ['Patient <p@example.net>'], cc: ['roux@example.org'] },
    ],
    [
      'a list reply goes to List-Post only',
      { listPost: 'liste@groupe.example' },
      'reply-list',
      { to: ['liste@groupe.example'], cc: [] },
    ],
    [
      'a sender also in Cc is named once',
      { cc: ['lemoine@example.org'] },
      'reply-all',
      { to: ['Dr Lemoine <lemoine@example.org>'], cc: [] },
    ],
    [
      'names holding commas, as the agent quotes them, stay one recipient each',
      {
        from: '"Dupont, Marc (Dr)" <marc.dupont@example.test>',
        to: ['martin@cabinet.test'],
        cc: ['"Roy, Anne" <anne.roy@example.test>'],
      },
      'reply-all',
      {
        to: ['"Dupont, Marc (Dr)" <marc.dupont@example.test>'],
        cc: ['"Roy, Anne" <anne.roy@example.test>'],
      },
    ],
    [
      'an address without a domain, or empty, is no reply target',
      {
        from: 'MAILER DAEMON <>',
        to: ['XX', 'martin@cabinet.test'],
        cc: ['foo', 'roux@example.org'],
      },
      'reply-all',
      { to: [], cc: ['roux@example.org'] },
    ],
    [
      'a sender without domain leaves the reply to fill in',
      { from: 'foo' },
      'reply',
      { to: [], cc: [] },
    ],
    [
      'a name written as an address: the reply goes to the address the message carries',
      { from: '"alice@reseau.example" <bob@bureau.example>' },
      'reply',
      { to: ['"alice@reseau.example" <bob@bureau.example>'], cc: [] },
    ],
    [
      'every author of the message is answered',
      { from: 'Anne <anne@example.org>, Marc <marc@example.net>' },
      'reply',
      { to: ['Anne <anne@example.org>', 'Marc <marc@example.net>'], cc: [] },
    ],
  ];
  for (const [what, extra, mode, expected] of cases)
    assert.deepEqual(replyRecipients(message(extra), own, mode), expected, what);
});

test('threading headers follow the answered message, valid ids only, its own id last', () => {
  assert.deepEqual(
    replyThreading(
      message({ references: ['<a@x>', 'garbage', '<a@x>', '<b1@example.org>', '<c@x>'] }),
    ),
    { inReplyTo: '<b1@example.org>', references: ['<a@x>', '<c@x>', '<b1@example.org>'] },
  );
  assert.deepEqual(replyThreading(message({ inReplyTo: '<p@x>' })), {
    inReplyTo: '<b1@example.org>',
    references: ['<p@x>', '<b1@example.org>'],
  });
  assert.deepEqual(replyThreading(message({ messageId: null })), { inReplyTo: '', references: [] });
});

test('a picked file whose name is taken gets a number before its extension', () => {
  const taken = ['bilan.pdf', 'Bilan (2).pdf', 'notes'];
  assert.equal(uniqueFilename(taken, 'BILAN.pdf'), 'BILAN (3).pdf');
  assert.equal(uniqueFilename(taken, 'notes'), 'notes (2)');
  assert.equal(uniqueFilename(taken, 'scanner.png'), 'scanner.png');
});

test('the size estimate counts Base64 lines of attachments', () => {
  assert.equal(base64Length(0), 0);
  assert.equal(base64Length(57), 76 + 2);
  assert.equal(base64Length(1_000), 1_336 + 2 * 17);
  const d = emptyDraft('a');
  d.subject = 'abc';
  d.bodyHtml = '<p>x</p>';
  d.bodyText = 'ignored in HTML mode';
  d.attachments = [{ filename: 'f', mimeType: 'x/y', data: new Uint8Array(1_000) }];
  assert.equal(estimateSize(d), 3 + 8 + 1_370);
  // 900 KB of attachment stays below the point where the server's limit is asked.
  d.attachments = [{ filename: 'f', mimeType: 'x/y', data: new Uint8Array(700_000) }];
  assert.ok(estimateSize(d) < 1_048_576);
});

test('automatic copies are added once, whatever the case', () => {
  assert.equal(
    addToField('a@x.test', ['A@X.test', 'b@x.test', 'b@x.test'], ['a@x.test']),
    'a@x.test, b@x.test',
  );
  assert.equal(addToField('', ['c@x.test'], []), 'c@x.test');
});
