// Renders hostile HTML in headless Chromium, before and after the sanitisers,
// with a loopback server that records every request: what is blocked must
// never be fetched.

import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:http';
import { after, before, test } from 'node:test';
import type { Browser } from 'playwright-core';
import { launchChromium } from '@voldrane/testkit';
import { sanitizeEditableHtml } from './editable-html.ts';
import {
  blockRemoteContent,
  blockTrackers,
  quietBody,
  rewriteLinks,
  showBlockedImageText,
  stripTrackingParameters,
} from './remote-content.ts';

let server: Server;
let origin = '';
let browser: Browser;
const requests: string[] = [];
const pages = new Map<string, string>();

before(async () => {
  server = createServer((req, res) => {
    const path = req.url ?? '';
    if (path.startsWith('/page/')) {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(pages.get(path) ?? '');
      return;
    }
    requests.push(path);
    res.writeHead(404);
    res.end();
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  origin = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await new Promise<void>((resolve) => server.close(() => resolve()));
});

/** Hostile vectors; "U(n)" stands for a remote URL whose path names vector n. */
const VECTORS: string[] = [
  '<img src="U(1)">',
  '<img src=U(2)>',
  '<IMG SRC="U(3)">',
  '<img/src="U(4)">',
  '<img alt="x"src="U(5)">',
  '<img src="&#104;ttp://H(6)">',
  '<img src="http&colon;//H(7)">',
  '<img src="ht&#9;tp://H(8)">',
  '<img src=" &#10; U(9)">',
  '<img src="//H(10)">',
  '<img src="http:\\\\H(11)">',
  '<img srcset="cid:a 10w, U(12) 2000w" sizes="100vw">',
  '<picture><source srcset="U(13)"><img src="cid:x"></picture>',
  '<video poster="U(14)"></video>',
  '<input type="image" src="U(15)">',
  '<link rel="stylesheet" href="U(16)">',
  '<link rel="preload" as="image" href="U(17)">',
  '<table background="U(18)"><tr><td>t</td></tr></table>',
  '<div style="background:url(U(19));width:10px;height:10px">x</div>',
  '<div style="background:u\\72l(U(20));width:10px;height:10px">x</div>',
  '<div style="background-image:url(\'\\68ttp://H(21)\');width:10px;height:10px">x</div>',
  '<div style="background:url(&quot;U(22)&quot;);width:10px;height:10px">x</div>',
  '<div style="background-image:image-set(\'U(23)\' 1x);width:10px;height:10px">x</div>',
  '<div style="background-image:-webkit-image-set(url(U(24)) 1x);width:10px;height:10px">x</div>',
  "<style>@import 'U(25)';</style>",
  '<style>@import url(U(26));</style>',
  "<style>@\\69mport 'U(27)';</style>",
  '<style>.b28{background:url(U(28))}</style><div class="b28" style="width:9px;height:9px">x</div>',
  '<style>@font-face{font-family:f29;src:url(U(29))}.f29{font-family:f29}</style><p class="f29">t</p>',
  '<iframe src="U(30)"></iframe>',
  '<iframe srcdoc="<img src=\'U(31)\'>"></iframe>',
  '<iframe srcdoc="<iframe srcdoc=&quot;<img src=U(32)>&quot;></iframe>"></iframe>',
  '<object data="U(33)"></object>',
  '<embed src="U(34)">',
  '<iframe src="data:text/html,<img src=U(35)>"></iframe>',
  '<svg><image href="U(36)" width="10" height="10"/></svg>',
  '<svg><image xlink:href="U(37)" width="10" height="10"/></svg>',
  '<svg><use href="U(38)#a"/></svg>',
  '<svg><filter id="f39"><feImage href="U(39)"/></filter><rect filter="url(#f39)" width="10" height="10"/></svg>',
  '<!--> <img src="U(40)"> -->',
  '<!-- <a title="--> <img src="U(41)">"> -->',
  '<style><a title="</style><img src=U(42)>"></style>',
  '<textarea><a title="</textarea><img src=U(43)>"></textarea>',
  '<svg><style><img src="U(44)"></style></svg>',
  '<noscript><img src="U(45)"></noscript>',
  '<svg><style>@import url(&#104;ttp://H(46));</style></svg>',
  '<div style="background:url(\\68ttp://H(47));width:10px;height:10px">x</div>',
  "<embed src=\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg'><image href='U(48)' width='9' height='9'/></svg>\">",
  '<table><tr><td background="U(49)">t</td></tr></table>',
  '<img src="cid:ok" srcset="U(50) 1x">',
  '<svg><image href="cid:x" width="9" height="9"><set attributeName="href" to="U(51)"/></image></svg>',
  '<link rel="stylesheet" href="data:text/css,%40import%20url(%22U(52)%22)%3B">',
  '<style>@import url("data:text/css,%40import%20url(%22U(53)%22)%3B");</style>',
  '<div style="background:URL(  \'U(54)\'  );width:9px;height:9px">x</div>',
  '<div style="--bg:url(U(55));background:var(--bg);width:9px;height:9px">x</div>',
  '<div style="background:\\000075rl(U(56));width:9px;height:9px">x</div>',
  '<object data="U(57)" type="image/png"></object>',
  '<video autoplay muted><source src="U(58)"></video>',
  '<iframe srcdoc="<meta http-equiv=refresh content=\'0;url=U(59)\'>"></iframe>',
  '<svg><image href="cid:x" width="9" height="9"><animate attributeName="href" values="cid:y;U(60)" dur="0.1s" fill="freeze"/></image></svg>',
  '<link rel="prefetch" href="U(61)">',
  // Inside SVG and MathML, style and title hold markup: a comment there hides what follows.
  '<svg><style><!--</style><a title="--><img src="U(62)">"></style></svg>',
  '<math><style><!--</style><a title="--><img src="U(63)">"></style></math>',
  '<svg><title><!--</title><a title="--><img src="U(64)">"></title></svg>',
  '<math><title><!--</title><a title="--><img src="U(65)">"></title></math>',
  '<math><mtext><style><!--</style><img src="U(66)">--></style></mtext></math>',
  // ... and character references there are decoded before the CSS is read.
  '<svg><style>.b67{background:u&#114;l(U(67))}</style></svg><div class="b67" style="width:9px;height:9px">x</div>',
  '<svg><style>&#64;import &quot;U(68)&quot;;</style></svg>',
  '<svg><style>@&#x69;mport u&#x72;l&lpar;U(69)&rpar;;</style></svg>',
  // Presentation attributes are CSS values too.
  '<svg width="9" height="9"><rect width="9" height="9" fill="u&#114;l(U(70)#p)"/></svg>',
  '<svg width="9" height="9"><rect width="9" height="9" filter="u&#114;l(U(71)#f)"/></svg>',
  '<svg width="9" height="9"><rect width="9" height="9" mask="u&#114;l(U(72)#m)"/></svg>',
  '<svg width="9" height="9"><rect width="9" height="9" clip-path="u&#114;l(U(73)#c)"/></svg>',
  // A style sheet may end inside url( ... ).
  '<style>.b74{background:url(U(74)</style><div class="b74" style="width:9px;height:9px">x</div>',
];

function fill(html: string): string {
  const host = origin.replace(/^http:\/\//, '');
  return html.replace(/U\((\d+)\)/g, `${origin}/v$1`).replace(/H\((\d+)\)/g, `${host}/v$1`);
}

async function render(html: string, javaScript: boolean): Promise<string[]> {
  requests.length = 0;
  const path = `/page/${pages.size}`;
  pages.set(
    path,
    `<!doctype html><html><head><meta charset="utf-8"></head><body>${html}</body></html>`,
  );
  const context = await browser.newContext({ javaScriptEnabled: javaScript });
  const page = await context.newPage();
  await page.goto(origin + path, { waitUntil: 'load' });
  await page.waitForTimeout(1500);
  await context.close();
  return [...requests];
}

function forDisplay(html: string): string {
  return showBlockedImageText(rewriteLinks(blockRemoteContent(stripTrackingParameters(html)).html));
}

test('every vector fetches when shown as it came', async () => {
  const fetched = await render(VECTORS.map(fill).join('\n'), false);
  const missing = VECTORS.map((_v, i) => `/v${i + 1}`).filter(
    (p) => !fetched.some((r) => r === p || r.startsWith(p + '#') || r.startsWith(p + '?')),
  );
  assert.deepEqual(missing, []);
});

test('after blocking, nothing blocked is fetched', async () => {
  const fetched = await render(forDisplay(VECTORS.map(fill).join('\n')), false);
  assert.deepEqual(fetched, []);
});

test('text that merely looks like CSS leaves no tag it hid unblocked', async () => {
  const html = fill('<p>url(\'U(92) <b title="\' <img src=U(93)>"></b></p>');
  assert.deepEqual(await render(html, false), []);
  assert.deepEqual(await render(forDisplay(html), false), []);
});

test('a meta refresh and a remote base are neutralised', async () => {
  const refresh = fill('<meta http-equiv="refresh" content="0; url=U(90)"><p>x</p>');
  assert.deepEqual(await render(refresh, false), ['/v90']);
  assert.deepEqual(await render(forDisplay(refresh), false), []);
  const base = fill('<base href="U(91)/"><img src="relative.png">');
  assert.deepEqual(await render(base, false), ['/v91/relative.png']);
  assert.deepEqual(
    (await render(forDisplay(base), false)).filter((r) => r.startsWith('/v91')),
    [],
  );
});

test('with remote content allowed, only trackers are kept from fetching', async () => {
  const html = fill(
    [
      '<img src="U(70)/photo.jpg">',
      '<img src="U(71)/track/open.php?u=1">',
      '<img src="U(72)/pixel.gif" width="1" height="1">',
      '<img src="U(73)/hidden.gif" style="display:none">',
      '<div style="background:url(U(74)/email/open/x.gif);width:9px;height:9px">x</div>',
      '<iframe src="data:text/html,<img src=U(75)>"></iframe>',
    ].join(''),
  );
  assert.deepEqual(
    (await render(html, false)).sort(),
    [
      '/v70/photo.jpg',
      '/v71/track/open.php?u=1',
      '/v72/pixel.gif',
      '/v73/hidden.gif',
      '/v74/email/open/x.gif',
      '/v75',
    ].sort(),
  );
  const { html: allowed, trackers } = blockTrackers(html);
  assert.deepEqual(await render(allowed, false), ['/v70/photo.jpg']);
  assert.deepEqual(trackers, ['127.0.0.1']);
});

const SCRIPTED: string[] = [
  '<img src="x" onerror="fetch(\'U(101)\')">',
  '<svg onload="fetch(\'U(102)\')"></svg>',
  '<body onload="fetch(\'U(103)\')">',
  '<details open ontoggle="fetch(\'U(104)\')"><summary>s</summary></details>',
  '<input autofocus onfocus="fetch(\'U(105)\')">',
  '<script>fetch("U(106)")</script>',
  '<iframe src="javascript:fetch(\'U(107)\')"></iframe>',
  '<iframe srcdoc="<script>parent.fetch(\'U(108)\')</script>"></iframe>',
  '<object data="data:text/html,<script>fetch(\'U(109)\')</script>"></object>',
  '<svg><script>fetch("U(110)")</script></svg>',
  '<math><style><img src=x onerror="fetch(\'U(111)\')"></style></math>',
  '<video><source onerror="fetch(\'U(112)\')"></video>',
  '<img src="x" ONERROR="fetch(\'U(113)\')">',
  '<img src=x onerror=fetch(&apos;U(114)&apos;)>',
  '<a href="javascript:fetch(\'U(115)\')" id="l115">l</a><img src=x onerror="document.getElementById(\'l115\').click()">',
  '<style>@import "U(116)";</style>',
  '<img src="U(117)">',
  '<div style="background:url(U(118));width:9px;height:9px">x</div>',
];

test('edited HTML keeps no script and no remote resource', async () => {
  const corpus = SCRIPTED.map(fill).join('\n');
  const raw = await render(corpus, true);
  assert.ok(raw.length >= 12, `the scripted corpus fetched only ${raw.join(' ')}`);
  const cleaned = sanitizeEditableHtml(corpus);
  assert.deepEqual(await render(cleaned, true), []);
  assert.doesNotMatch(
    cleaned,
    /on[a-z]+=|javascript:|<script|<iframe|<object|<svg|<math|@import|url\(/i,
  );
});

/** Links a sender aims at a script, the workstation's own scheme, a file or the body itself. */
const FOREIGN_LINKS: string[] = [
  '<a href="javascript:alert(1)">1</a>',
  '<A HREF="JaVaScRiPt:alert(2)">2</A>',
  '<a href=" java&#x0A;script&colon;alert(3)">3</a>',
  '<a/href=javascript:alert(4)>4</a>',
  "<a href = 'voldrane-app://localhost/#reglages'>5</a>",
  '<a href="voldrane-app:reglages">6</a>',
  '<a href="data:text/html,<script>alert(7)</script>">7</a>',
  '<a href="file:///etc/passwd">8</a>',
  '<a href="//localhost/9">9</a>',
  '<a href="#haut">10</a>',
  '<svg><a href="javascript:alert(11)"><text y="9">11</text></a></svg>',
  '<svg><a xlink:href="javascript:alert(12)"><text y="9">12</text></a></svg>',
  '<map name="m13"><area href="javascript:alert(13)" shape="rect" coords="0,0,9,9"></map>',
  '<a data-voldrane-link="" title="voldrane-app://localhost/">14</a>',
  '<!--><a href="javascript:alert(15)">15</a>-->',
  '<meta http-equiv="refresh" content="0;url=javascript:alert(16)">',
  '<meta http-equiv="Refresh" content="0; URL=\'voldrane-app://localhost/\'">',
  '<a href="https://labo.example/18">18</a>',
  '<a href="mailto:secretariat@labo.example">19</a>',
];

test('in the engine’s own reading of a prepared body, links lead only to the web or a new message', async () => {
  const prepared = quietBody(FOREIGN_LINKS.join('\n'), {
    remoteContentAllowed: false,
    clickableLinks: true,
  }).html;
  const context = await browser.newContext({ javaScriptEnabled: false });
  const page = await context.newPage();
  await page.setContent(`<!doctype html><html><head></head><body>${prepared}</body></html>`);
  const found = await page.evaluate(() => ({
    links: [...document.querySelectorAll('a, area')].flatMap((a) =>
      [
        a.getAttribute('href'),
        a.getAttributeNS('http://www.w3.org/1999/xlink', 'href'),
        a.hasAttribute('data-voldrane-link') ? a.getAttribute('title') : null,
      ].filter((v): v is string => v !== null),
    ),
    refreshes: document.querySelectorAll('meta[http-equiv]').length,
  }));
  await context.close();
  const PANE = 'about:blank#voldrane-link=';
  const leading = found.links.map((v) =>
    v.startsWith(PANE) ? decodeURIComponent(v.slice(PANE.length)) : v,
  );
  assert.deepEqual(leading.sort(), [
    'https://labo.example/18',
    'https://labo.example/18',
    'mailto:secretariat@labo.example',
    'mailto:secretariat@labo.example',
  ]);
  assert.equal(found.refreshes, 0);
});
