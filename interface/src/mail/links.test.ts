import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  extractLinks,
  extractMailtoLinks,
  extractTextAddresses,
  extractTextLinks,
  parseMailtoUrl,
} from './links.ts';

test('links whose text names another host are flagged', () => {
  const links = extractLinks(
    [
      '<a href="https://secure-login.example/bank?utm_source=x&amp;id=2">www.mabanque.fr</a>',
      '<a href="https://www.mabanque.fr/compte">mabanque.fr</a>',
      '<a href="https://espace.mabanque.fr/">https://www.mabanque.fr</a>',
      '<a href="http://user:pw@xn--mabnque-bya.fr:8080/">Votre <b>espace</b></a>',
      '<a href="https://secure-login.example/bank?id=2">again</a>',
      '<a href="mailto:x@y.fr">mail</a>',
    ].join(''),
  );
  assert.deepEqual(
    links.map((l) => [l.url, l.host, l.secure, l.credentials, l.international, l.shownHost]),
    [
      [
        'https://secure-login.example/bank?id=2',
        'secure-login.example',
        true,
        false,
        false,
        'mabanque.fr',
      ],
      ['https://www.mabanque.fr/compte', 'www.mabanque.fr', true, false, false, undefined],
      ['https://espace.mabanque.fr/', 'espace.mabanque.fr', true, false, false, undefined],
      [
        'http://user:pw@xn--mabnque-bya.fr:8080/',
        'xn--mabnque-bya.fr',
        false,
        true,
        true,
        undefined,
      ],
    ],
  );
  assert.deepEqual(
    extractTextLinks('Voir https://a.example/x?gclid=1, puis http:\\\\b.example/y.').map(
      (l) => l.url,
    ),
    ['https://a.example/x'],
  );
  assert.equal(extractLinks('<a href="https://x.example/">x</a>'.repeat(1)).length, 1);
  const many = Array.from(
    { length: 120 },
    (_v, i) => `<a href="https://h${i}.example/">t</a>`,
  ).join('');
  assert.equal(extractLinks(many).length, 100);
});

test('address links', () => {
  const entries = extractMailtoLinks(
    '<a href="mailto:support@banque.example?subject=Re%3A%0Aurgent">service@mabanque.fr</a><a href="mailto:bad">x</a>',
  );
  assert.deepEqual(entries, [
    {
      address: 'support@banque.example',
      subject: 'Re: urgent',
      text: 'service@mabanque.fr',
      shownAddress: 'service@mabanque.fr',
    },
  ]);
  assert.deepEqual(
    extractTextAddresses('Écrire à dr.martin@chu.example ou dr.martin@chu.example.').map(
      (e) => e.address,
    ),
    ['dr.martin@chu.example'],
  );
});

test('mailto requests', () => {
  assert.deepEqual(
    parseMailtoUrl(
      'mailto:a@x.fr,A@X.FR?cc=b@x.fr,a@x.fr&bcc=a@x.fr,c@x.fr&subject=Bonjour%0D%0Ala&body=l1%0D%0Al2%0Dl3&in-reply-to=%3Cid@x%3E',
    ),
    {
      to: ['a@x.fr'],
      cc: ['b@x.fr'],
      bcc: ['c@x.fr'],
      subject: 'Bonjour la',
      body: 'l1\nl2\nl3',
      inReplyTo: '<id@x>',
      hiddenRecipients: true,
    },
  );
  assert.deepEqual(parseMailtoUrl('mailto:?to=a@x.fr&bcc=a@x.fr')?.bcc, []);
  const refused = [
    'https://x.fr',
    'mailto:',
    'mailto:not-an-address',
    'mailto:a@x.fr' + '?body='.padEnd(200_001, 'x'),
  ];
  for (const url of refused) assert.equal(parseMailtoUrl(url), null, url.slice(0, 40));
  const many = Array.from({ length: 60 }, (_v, i) => `p${i}@x.fr`).join(',');
  assert.equal(parseMailtoUrl(`mailto:${many}`)?.to.length, 50);
});
