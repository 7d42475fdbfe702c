import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bytesToBase64 } from '@voldrane/contract/base64';
import { emptyDraft } from './draft.ts';
import {
  bytesToBase64Yielding,
  fillPlaceholders,
  individualCopies,
  nameValues,
  sendingRecord,
} from './sending.ts';

test('recipient names read from the address text', () => {
  const cases: [string, { firstName: string; lastName: string; email: string }][] = [
    [
      'Dr Jean Dupont <jd@example.org>',
      { firstName: 'Jean', lastName: 'Dupont', email: 'jd@example.org' },
    ],
    [
      '"Dupont, Jean" <jd@example.org>',
      { firstName: 'Jean', lastName: 'Dupont', email: 'jd@example.org' },
    ],
    [
      'Mme Élise Le Goff <e@example.org>',
      { firstName: 'Élise', lastName: 'Le Goff', email: 'e@example.org' },
    ],
    ['Cabinet <c@example.org>', { firstName: 'Cabinet', lastName: '', email: 'c@example.org' }],
    ['nu@example.org', { firstName: '', lastName: '', email: 'nu@example.org' }],
  ];
  for (const [text, expected] of cases) {
    const values = nameValues(text);
    assert.deepEqual(
      { firstName: values.firstName, lastName: values.lastName, email: values.email },
      expected,
      text,
    );
  }
});

test('placeholders take the values, escaped in HTML; unknown ones stay', () => {
  const values = { firstName: 'Zoé <b>', lastName: 'Roux', name: '', email: 'z@x' };
  assert.equal(
    fillPlaceholders('Bonjour {{prénom}} {{ nom }}, {{inconnu}}', values, false),
    'Bonjour Zoé <b> Roux, {{inconnu}}',
  );
  assert.equal(fillPlaceholders('<p>{{firstName}}</p>', values, true), '<p>Zoé &lt;b&gt;</p>');
});

test('individual copies: one per To and Cc address, the Bcc with the first only', () => {
  const d = emptyDraft('a');
  d.to = 'Dr Jean Dupont <jd@example.org>, roux@example.org';
  d.cc = 'Zoé Martin <zm@example.org>';
  d.bcc = 'archives@cabinet.test';
  d.subject = 'Résultats pour {{prénom}}';
  d.bodyText = 'Bonjour {{firstName}},';
  d.sendIndividually = true;
  d.mergeNames = { 'roux@example.org': { firstName: 'Paul' } };
  const copies = individualCopies(d);
  assert.deepEqual(
    copies.map((c) => [c.to, c.cc, c.bcc, c.subject, c.bodyText]),
    [
      [
        'Dr Jean Dupont <jd@example.org>',
        '',
        'archives@cabinet.test',
        'Résultats pour Jean',
        'Bonjour Jean,',
      ],
      ['roux@example.org', '', '', 'Résultats pour Paul', 'Bonjour Paul,'],
      ['Zoé Martin <zm@example.org>', '', '', 'Résultats pour Zoé', 'Bonjour Zoé,'],
    ],
  );
  assert.deepEqual(individualCopies({ ...d, sendIndividually: false }), [
    { ...d, sendIndividually: false },
  ]);
});

test('the sending record leaves empty parts out and voting to Exchange accounts', () => {
  const d = emptyDraft('a');
  d.to = 'x@example.org';
  d.subject = 'S';
  d.bodyHtml = '<p onclick="x()">Bonjour</p><script>alert(1)</script>';
  d.bodyText = 'Bonjour';
  d.votingOptions = ['Oui', 'Non'];
  d.mode = 'forward';
  d.forwardOf = '<f@x>';
  d.replyBy = '2027-01-04T10:00:00.000Z';
  const imap = sendingRecord(d, { address: 'm@c.test', name: 'Dr Martin', exchange: false }, []);
  assert.deepEqual(imap, {
    from: 'm@c.test',
    fromName: 'Dr Martin',
    subject: 'S',
    to: ['x@example.org'],
    text: 'Bonjour',
    html: '<p>Bonjour</p>',
    forwardOf: '<f@x>',
    flagRequest: { action: null, replyBy: '2027-01-04T10:00:00.000Z' },
  });
  const exchange = sendingRecord(d, { address: 'm@c.test', name: '', exchange: true }, []);
  assert.deepEqual(exchange.votingOptions, ['Oui', 'Non']);
});

test('Base64 by slices equals Base64 at once', async () => {
  const bytes = new Uint8Array(3 * 256 * 1024 * 2 + 5).map((_, i) => (i * 31) % 256);
  let yields = 0;
  const encoded = await bytesToBase64Yielding(bytes, async () => {
    yields++;
  });
  assert.equal(encoded, bytesToBase64(bytes));
  assert.equal(yields, 3);
});
