import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fasterThanLinear, repeated } from '@voldrane/testkit';
import {
  findInHtml,
  findInText,
  insKeyValid,
  readSensitivity,
  redundantMessages,
  senderAuthentication,
  sensitiveData,
  sensitivityHeader,
  splitQuoted,
} from './content-checks.ts';
import { python } from './testing/python.ts';

test('sensitive numbers agree with python-stdnum', () => {
  const candidates = [
    '4111111111111111',
    '4111111111111112',
    '5500005555555559',
    '378282246310005',
    '6011111111111117',
    'FR7630006000011234567890189',
    'FR7630006000011234567890188',
    'DE89370400440532013000',
    'GB82WEST12345698765432',
    '185057800608491',
    '185057800608436',
    '269059912345662',
    '269052B12345618',
    '269052A12345688',
    '269052A12345618',
  ].map((c) => c.replace(/ /g, ''));
  const reference = python<Record<string, [boolean, boolean, boolean]>>(
    `
import sys, json
from stdnum import luhn, iban
from stdnum.fr import nir
out = {}
for c in json.load(sys.stdin):
    card = c.isdigit() and 13 <= len(c) <= 19 and c[0] in "23456" and luhn.is_valid(c)
    out[c] = [card, iban.is_valid(c), c[0] in "123478" and nir.is_valid(c)]
print(json.dumps(out))
`,
    candidates,
  );
  for (const c of candidates) {
    const kinds = sensitiveData(c);
    const [card, iban, nir] = reference[c]!;
    assert.deepEqual(
      [kinds.includes('payment-card'), kinds.includes('iban'), kinds.includes('social-security')],
      [card, iban, nir],
      c,
    );
  }
});

test('sensitive numbers inside sentences, split by blanks, dots and hyphens', () => {
  const cases: [string, string[]][] = [
    ['Ma carte : 4111 1111 1111 1111, merci', ['payment-card']],
    [
      'IBAN FR76 3000 6000 0112 3456 7890 189 et NIR 1.85.05.78.006.084-91',
      ['iban', 'social-security'],
    ],
    ['Tel 01 23 45 67 89 et dossier 2026-0042', []],
    ['deux  blancs 4111  1111 1111 1111', []],
  ];
  for (const [text, kinds] of cases) assert.deepEqual(sensitiveData(text), kinds, text);
  assert.equal(insKeyValid('2690520A1234556'), false);
});

test('own and quoted text', () => {
  const cases: [string, string, string][] = [
    [
      'Merci !\n\nLe 3 mars, Léa a écrit :\n> Bonjour\n>\n> A+\n',
      'Merci !',
      'Le 3 mars, Léa a écrit :\n> Bonjour\n>\n> A+\n',
    ],
    [
      'Réponse\n-----Original Message-----\nFrom: x',
      'Réponse',
      '-----Original Message-----\nFrom: x',
    ],
    ['Réponse\n' + '_'.repeat(24) + '\nDe : x', 'Réponse', '_'.repeat(24) + '\nDe : x'],
    ['> tout cité\n> encore', '', '> tout cité\n> encore'],
    ['> cité au début\nréponse après', '> cité au début\nréponse après', ''],
  ];
  for (const [text, own, quoted] of cases)
    assert.deepEqual(splitQuoted({ text }), { own, quoted }, text);
  const html =
    '<p>Ok</p><div class="gmail_quote">Le x a écrit<blockquote type="cite">avant</blockquote></div>';
  assert.deepEqual(splitQuoted({ html }), { own: '<p>Ok</p>', quoted: html.slice(9) });
  assert.equal(
    splitQuoted({ html: '<p>Ok</p><blockquote type="cite">x</blockquote><p>after</p>' }).quoted,
    '',
  );
});

test('redundant messages of a thread', () => {
  const thread = [
    {
      id: '1',
      messageId: '<1@x>',
      date: '2026-01-01T10:00:00Z',
      hasAttachments: false,
      text: 'Pouvez-vous confirmer le rendez-vous ?',
    },
    {
      id: '2',
      messageId: '<2@x>',
      inReplyTo: '<1@x>',
      date: '2026-01-01T11:00:00Z',
      hasAttachments: false,
      text: 'Oui.\n\nLe 1 janv., A a écrit :\n> Pouvez-vous confirmer\n> le rendez-vous ?',
    },
    {
      id: '3',
      messageId: '<3@x>',
      date: '2026-01-01T12:00:00Z',
      hasAttachments: true,
      text: 'Pièce jointe',
    },
  ];
  assert.deepEqual(redundantMessages(thread), ['1']);
});

test('find in a message folds case, accents and ligatures', () => {
  assert.deepEqual(findInText('Cœur & École — l’ECOLE', 'ecole', 1), {
    html: 'Cœur &amp; <mark data-voldrane-find="">École</mark> — l’<mark data-voldrane-find="current" tabindex="-1">ECOLE</mark>',
    count: 2,
  });
  const html = '<p>R&eacute;sum&eacute; <b>fin</b>al</p><script>final</script><p>Final</p>';
  const found = findInHtml(html, 'final', 0);
  assert.equal(found.count, 2);
  assert.equal(
    found.html,
    '<p>R&eacute;sum&eacute; <b><mark data-voldrane-find="current" tabindex="-1">fin</mark></b><mark data-voldrane-find="current">al</mark></p><script>final</script><p><mark data-voldrane-find="">Final</mark></p>',
  );
  assert.equal(findInHtml(html, 'resume', 0).count, 1);
  assert.equal(findInText("l'avis", 'l’avis').count, 1);
});

test('sender authentication verdicts', () => {
  const header = (value: string) => `Authentication-Results: ${value}\r\n`;
  const cases: [string, ReturnType<typeof senderAuthentication>][] = [
    [
      header('mx.chu.example; dmarc=fail (p=reject) header.from=x.fr'),
      { server: 'mx.chu.example', method: 'dmarc' },
    ],
    [
      header('mx.chu.example; spf=fail; dkim=none; dmarc=none'),
      { server: 'mx.chu.example', method: 'spf' },
    ],
    [header('mx.chu.example; spf=fail; dkim=pass'), null],
    [header('mx.chu.example (comment (nested)); spf=softfail spf=pass'), null],
    [header('mx.chu.example; spf=pass') + header('other.example; dmarc=fail'), null],
    ['Subject: none\r\n', null],
  ];
  for (const [headers, expected] of cases)
    assert.deepEqual(senderAuthentication(headers), expected, headers);
  assert.equal(readSensitivity('Company-Confidential'), 'confidential');
  assert.equal(sensitivityHeader('private'), 'Private');
});

test('finding in an HTML body costs time linear in it, whatever markup it leaves open', () => {
  const cases = [
    ['tags never closed', repeated('<a ')],
    ['end tags never closed', repeated('</b')],
    ['declarations never closed', repeated('<!')],
    ['a tag, then tags never closed', (n: number) => `<p>${repeated('<b ')(n)}`],
  ] as const;
  assert.deepEqual(
    fasterThanLinear((html: string) => findInHtml(html, 'ab'), cases),
    [],
  );
  // A comment left open still runs to the end, past the last ">".
  assert.equal(findInHtml('<p>ab</p> ab <!-- ab', 'ab').count, 2);
});

test('splitting off the quoted part costs time linear in the body, whatever tags it leaves open', () => {
  const cases = [
    ['div tags with an id never closed', (n: number) => `${repeated('<div id=')(n)}>`],
    ['div tags with a class never closed', (n: number) => `${repeated('<div class="')(n)}>`],
    ['blockquote tags never closed', (n: number) => `${repeated('<blockquote ')(n)}>`],
    ['class attributes without a quote class', (n: number) => `<div ${repeated('class=')(n)}>`],
  ] as const;
  assert.deepEqual(
    fasterThanLinear((html: string) => splitQuoted({ html }), cases),
    [],
  );
  const reply = '<p>Merci</p><div class="x gmail_quote"><blockquote>avant</blockquote></div>';
  assert.equal(splitQuoted({ html: reply }).own, '<p>Merci</p>');
});
