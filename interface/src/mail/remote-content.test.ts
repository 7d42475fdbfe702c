import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  blockRemoteContent,
  blockTrackers,
  quietBody,
  removeTrackingParameters,
  rewriteLinks,
  showBlockedImageText,
  stripTrackingParameters,
} from './remote-content.ts';

test('remote resources are moved aside and counted', () => {
  const cases: [string, string, number][] = [
    [
      '<img srcset="https://x.example/a.png 1x, cid:b 2x" alt="logo">',
      '<img data-voldrane-blocked-srcset="https://x.example/a.png 1x, cid:b 2x" alt="logo">',
      1,
    ],
    [
      '<img src="cid:ok"><img src="data:image/png;base64,AA">',
      '<img src="cid:ok"><img src="data:image/png;base64,AA">',
      0,
    ],
    [
      '<img src="//cdn.example/x" srcset="http://a/1 1x">',
      '<img data-voldrane-blocked-src="//cdn.example/x" data-voldrane-blocked-srcset="http://a/1 1x">',
      1,
    ],
    [
      '<iframe src="data:text/html,<b>x</b>"></iframe>',
      '<iframe data-voldrane-blocked-src="data:text/html,<b>x</b>"></iframe>',
      1,
    ],
    [
      '<base href="https://evil.example/">',
      '<base data-voldrane-blocked-href="https://evil.example/">',
      0,
    ],
    [
      '<meta http-equiv="refresh" content="5; URL=\'https://x.example/\'">',
      '<meta data-voldrane-blocked-http-equiv="refresh" data-voldrane-blocked-content="5; URL=\'https://x.example/\'">',
      1,
    ],
    [
      '<meta name="referrer" content="unsafe-url">',
      '<meta data-voldrane-blocked-name="referrer" data-voldrane-blocked-content="unsafe-url">',
      0,
    ],
    [
      '<a referrerpolicy="unsafe-url" href="#">a</a>',
      '<a data-voldrane-blocked-referrerpolicy="unsafe-url" href="#">a</a>',
      0,
    ],
    [
      '<td background="http://x/bg.gif">',
      '<td data-voldrane-blocked-background="http://x/bg.gif">',
      1,
    ],
  ];
  for (const [input, html, count] of cases) {
    assert.deepEqual(blockRemoteContent(input), { html, blockedCount: count }, input);
  }
});

test('CSS URLs are blocked whatever their escapes, with the blocking comment', () => {
  const cases: [string, string][] = [
    [
      '<style>p{background:url(https://t.example/a.gif)}</style>',
      '<style>p{background:url() /* bloqué par VOLDRANE : https://t.example/a.gif */}</style>',
    ],
    [
      '<div style="background:url(\\68ttps://t.example/b)">',
      '<div style="background:url() /* bloqué par VOLDRANE : https://t.example/b */">',
    ],
    [
      '<style>@import "http://t.example/s.css";</style>',
      '<style>/* bloqué par VOLDRANE : http://t.example/s.css */;</style>',
    ],
    [
      '<style>p{background:url("http://t.example/x*/y")}</style>',
      '<style>p{background:url() /* bloqué par VOLDRANE : http://t.example/x*∕y */}</style>',
    ],
    ['<p style="color:red">', '<p style="color:red">'],
  ];
  for (const [input, expected] of cases)
    assert.equal(blockRemoteContent(input).html, expected, input);
  const set = blockRemoteContent(
    '<div style="background-image:image-set(&quot;https://t.example/1x.png&quot; 1x)">',
  );
  assert.equal(set.blockedCount, 1);
  assert.doesNotMatch(set.html, /"https:/);
});

test('srcdoc documents are cleaned recursively and their counts added', () => {
  const html =
    '<iframe srcdoc="<img src=&quot;https://a.example/1&quot;><iframe srcdoc=&quot;<img src=https://a.example/2>&quot;></iframe>"></iframe>';
  const result = blockRemoteContent(html);
  assert.equal(result.blockedCount, 2);
  assert.doesNotMatch(result.html, /(?<!blocked-)src=/);
});

test('trackers only: marketing hosts, open-tracking paths and invisible pixels', () => {
  const html = [
    '<img src="https://news.example/photo.jpg">',
    '<img src="https://x.list-manage.com/track/open.php?u=1">',
    '<img src="https://shop.example/email/open/abc">',
    '<img src="https://shop.example/p.gif" width="1" height="1">',
    '<img src="https://shop.example/q.gif" style="display:none">',
    '<div style="background:url(https://tr.sendgrid.net/o.gif)"></div>',
  ].join('');
  const { html: out, trackers } = blockTrackers(html);
  assert.deepEqual(trackers, ['x.list-manage.com', 'shop.example', 'tr.sendgrid.net']);
  assert.match(out, /^<img src="https:\/\/news\.example\/photo\.jpg">/);
  assert.equal((out.match(/data-voldrane-blocked-src=/g) ?? []).length, 4);
});

test('tracking parameters and pings', () => {
  assert.equal(
    stripTrackingParameters(
      '<a href="https://b.example/p?utm_source=mail&amp;id=7#top" ping="https://t.example/p">x</a>',
    ),
    '<a href="https://b.example/p?id=7#top" data-voldrane-blocked-ping="https://t.example/p">x</a>',
  );
  const cases: [string, string][] = [
    ['https://a.example/?fbclid=1', 'https://a.example/'],
    ['https://a.example/?a=1&UTM_Medium=x&b=2', 'https://a.example/?a=1&b=2'],
    ['https://a.example/?mc_eid=1;keep=2', 'https://a.example/?keep=2'],
    ['https://a.example/path#frag', 'https://a.example/path#frag'],
  ];
  for (const [input, expected] of cases) assert.equal(removeTrackingParameters(input), expected);
});

test('links go through the reading pane; blocked images show their text', () => {
  const html = '<a href="https://b.example/x" target="_blank" download title="fake">b</a>';
  assert.equal(
    rewriteLinks(html, 'about:blank#voldrane-link='),
    '<a data-voldrane-link="https://b.example/x" title="https://b.example/x" href="about:blank#voldrane-link=https%3A%2F%2Fb.example%2Fx" target="_self">b</a>',
  );
  assert.equal(
    rewriteLinks(html),
    '<a target="_blank" download data-voldrane-link="https://b.example/x" title="https://b.example/x">b</a>',
  );
  assert.equal(
    showBlockedImageText('<img data-voldrane-blocked-src="https://x/y" alt="Logo &amp; <co>">'),
    '<img data-voldrane-blocked-src="https://x/y" alt="Logo &amp; <co>"><span data-voldrane-blocked-alt="">Logo &amp; &lt;co&gt;</span>',
  );
});

test('links and refreshes leading anywhere but the web or a new message leave the body', () => {
  const pane = (url: string) =>
    `data-voldrane-link="${url}" title="${url}" href="about:blank#voldrane-link=${encodeURIComponent(url)}" target="_self"`;
  const cases: [string, string][] = [
    ['<a href="javascript:alert(1)">a</a>', '<a>a</a>'],
    // Entities, a tab and capitals inside the scheme are read as the engine reads them.
    ['<a href=" JaVa&#x09;ScRiPt&colon;alert(1)">a</a>', '<a>a</a>'],
    ['<a href="voldrane-app://localhost/#reglages">b</a>', '<a>b</a>'],
    ['<a href="data:text/html,<b>x</b>">c</a>', '<a>c</a>'],
    ['<a href="file:///etc/passwd">d</a>', '<a>d</a>'],
    ['<a href="#haut">e</a><a href>f</a>', '<a>e</a><a>f</a>'],
    // The pane's own mark, written by the sender to have a click handed over.
    [
      '<a data-voldrane-link="" title="javascript:alert(1)">g</a>',
      '<a title="javascript:alert(1)">g</a>',
    ],
    [
      '<svg><a xlink:href="javascript:alert(1)"><text>h</text></a></svg>',
      '<svg><a><text>h</text></a></svg>',
    ],
    [
      '<map><area href="voldrane-app://localhost/" shape="rect" coords="0,0,9,9"></map>',
      '<map><area shape="rect" coords="0,0,9,9"></map>',
    ],
    ['<a href="https://b.example/x">web</a>', `<a ${pane('https://b.example/x')}>web</a>`],
    [
      '<a href="mailto:dr@cabinet.test">courriel</a>',
      `<a ${pane('mailto:dr@cabinet.test')}>courriel</a>`,
    ],
    ['<meta http-equiv="refresh" content="0;url=javascript:alert(1)">', '<meta>'],
    ['<meta http-equiv="Refresh" content="0; URL=\'voldrane-app://localhost/\'">', '<meta>'],
    ['<meta http-equiv="refresh" content="5">', '<meta>'],
    [
      '<meta http-equiv="refresh" content="0;url=https://x.example/">',
      '<meta data-voldrane-blocked-http-equiv="refresh" data-voldrane-blocked-content="0;url=https://x.example/">',
    ],
  ];
  for (const [input, expected] of cases)
    assert.equal(
      quietBody(input, { remoteContentAllowed: false, clickableLinks: true }).html,
      expected,
      input,
    );
});
