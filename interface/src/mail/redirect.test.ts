import assert from 'node:assert/strict';
import { test } from 'node:test';
import { redirectMessage, redirectRecipients } from './redirect.ts';
import { python } from './testing/python.ts';

test('redirect recipients', () => {
  assert.deepEqual(redirectRecipients('a@x.fr; b@y.fr\nA@X.FR,'), ['a@x.fr', 'b@y.fr']);
  for (const bad of ['', 'élise@x.fr', 'a@x.fr, not an address', 'a@b@c'])
    assert.equal(redirectRecipients(bad), null, bad);
  assert.equal(
    redirectRecipients(Array.from({ length: 51 }, (_v, i) => `p${i}@x.fr`).join(',')),
    null,
  );
});

test('a redirected message carries Resent headers that Python reads', () => {
  const source = [
    'Return-Path: <bounce@x.fr>',
    'Delivered-To: me@chu.example',
    'From: Dr Léa <lea@x.fr>',
    'Bcc: hidden@x.fr,',
    ' other@x.fr',
    'Subject: Résultats',
    'Message-ID: <orig@x.fr>',
    '',
    'Ligne 1',
    'Ligne 2',
  ].join('\n');
  const raw = redirectMessage(new TextEncoder().encode(source), {
    from: 'me@chu.example',
    to: ['a@x.fr', 'b@y.fr'],
    messageId: '<resent-1@chu.example>',
    date: new Date('2026-03-05T10:00:00Z'),
  });
  assert.ok(
    raw.startsWith(
      'Resent-From: me@chu.example\r\nResent-To: a@x.fr,\r\n b@y.fr\r\nResent-Date: Thu, 05 Mar 2026 10:00:00 +0000\r\nResent-Message-ID: <resent-1@chu.example>\r\nFrom: Dr Léa',
    ),
  );
  assert.doesNotMatch(raw, /Return-Path|Delivered-To|Bcc|hidden|other@x/);
  assert.ok(raw.endsWith('\r\n\r\nLigne 1\r\nLigne 2'));
  const parsed = python<Record<string, string>>(
    `
import sys, json, email, email.policy
m = email.message_from_string(json.load(sys.stdin), policy=email.policy.default)
print(json.dumps({k: str(m[k]) for k in ["Resent-To", "Resent-Message-ID", "From", "Subject"]}))
`,
    raw,
  );
  assert.deepEqual(parsed, {
    'Resent-To': 'a@x.fr, b@y.fr',
    'Resent-Message-ID': '<resent-1@chu.example>',
    From: 'Dr Léa <lea@x.fr>',
    Subject: 'Résultats',
  });
});

test('redirect failures', () => {
  const options = { from: 'me@x.fr', to: ['a@x.fr'], messageId: '<r@x.fr>', date: new Date(0) };
  const cases: [Uint8Array, Partial<typeof options>, string][] = [
    [
      Uint8Array.of(0x53, 0x3a, 0x20, 0xe9, 0x0a, 0x0a, 0x62),
      {},
      'Source du message non UTF-8 : redirection impossible sans la modifier.',
    ],
    [new TextEncoder().encode('no header block at all'), {}, 'Source du message sans en-têtes.'],
    [
      new TextEncoder().encode('Subject: x\n\nbody'),
      { from: 'élise@x.fr' },
      'En-tête de redirection invalide (adresse internationalisée ou caractère interdit).',
    ],
  ];
  for (const [raw, extra, message] of cases) {
    assert.throws(() => redirectMessage(raw, { ...options, ...extra }), {
      name: 'UnredirectableMessageError',
      message,
    });
  }
});
