// The feeds panel in the built interface, in headless Chromium, over the real
// agent and a Node https server: an RSS 2.0 feed followed, an entry read with
// its remote images, tracker, script and form kept from the network until the
// user shows remote content (the tracker never), OPML imported (a file too
// large refused before the agent) and exported for Python's xml.etree, the
// last entry reopened, a feed removed. Screenshots in French and English.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Page } from 'playwright-core';
import {
  makeTestCA,
  startHttpsServer,
  type RunningHttpsServer,
  type TestCA,
  startKeyedAgent,
  type KeyedAgent,
} from '@voldrane/testkit';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';

let ca: TestCA;
let web: RunningHttpsServer;
let keyed: KeyedAgent;

// A 1×1 PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);

const rss = (origin: string) => `<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:content="http://purl.org/rss/1.0/modules/content/">
  <channel>
    <title>Bulletin de cardiologie</title>
    <link>${origin}/</link>
    <item>
      <title>Recommandations HTA 2026</title>
      <link>${origin}/article?utm_source=flux&amp;id=7</link>
      <guid>hta-2026</guid>
      <pubDate>Tue, 10 Mar 2026 08:30:00 +0100</pubDate>
      <author>redaction@cardio.test (Dr Émilie Roux)</author>
      <content:encoded><![CDATA[<h2>Les nouveautés</h2><p>Seuils révisés, voir la <a href="${origin}/pdf?utm_campaign=x&amp;n=1">fiche</a>.</p>
<img src="${origin}/remote/photo.png" alt="Schéma" width="320" height="200">
<img src="${origin}/remote/pixel.gif" width="1" height="1">
<script>fetch('${origin}/remote/script')</script>
<form action="${origin}/remote/form"><input name="q"><button>Envoyer</button></form>
<p style="background:url(${origin}/remote/background.png)">Fin de l’article.</p>]]></content:encoded>
    </item>
    <item>
      <title>Congrès annuel</title>
      <link>${origin}/congres</link>
      <guid>congres-2026</guid>
      <pubDate>Mon, 02 Feb 2026 14:00:00 GMT</pubDate>
      <description>Inscriptions ouvertes.</description>
    </item>
  </channel>
</rss>`;

const atom = `<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom">
  <title>Veille pharmacovigilance</title>
  <id>urn:veille:pv</id>
  <updated>2026-03-01T10:00:00Z</updated>
  <entry><title>Alerte lot 42</title><id>urn:veille:pv:42</id><updated>2026-03-01T10:00:00Z</updated><content type="html">&lt;p&gt;Rappel de lot.&lt;/p&gt;</content></entry>
</feed>`;

const chromium = chromiumForSuite();

before(async () => {
  ca = makeTestCA('Voldrane Feeds Panel Test CA');
  web = await startHttpsServer({ ca });
  web.route('/rss.xml', {
    body: rss(web.origin),
    headers: { 'content-type': 'application/rss+xml' },
  });
  web.route('/atom.xml', { body: atom, headers: { 'content-type': 'application/atom+xml' } });
  for (const name of ['photo.png', 'pixel.gif', 'background.png'])
    web.route(`/remote/${name}`, { body: PNG, headers: { 'content-type': 'image/png' } });
  keyed = startKeyedAgent(ca);
});

after(async () => {
  keyed?.agent.kill();
  await web?.close();
  keyed?.data.remove();
  ca?.remove();
});

const remoteHits = () => web.hits.filter((path) => path.startsWith('/remote/'));

async function openFeeds(page: Page): Promise<void> {
  await page.goto(chromium.server.url + '/');
  await page.click('[data-action="app.panel"][data-panel="feeds"]');
  await page.waitForSelector('[data-component="feeds-panel"]:visible');
}

const noticeIs = (page: Page, text: string) =>
  page
    .waitForFunction(
      (expected) => document.querySelector('[data-role="feeds-notice"]')?.textContent === expected,
      text,
    )
    .catch(async (error) => {
      console.log(
        'NOTICE',
        await page
          .locator('[data-role="feeds-notice"]')
          .textContent()
          .catch(() => null),
      );
      throw error;
    });

test('feeds are followed and read with remote content blocked, OPML goes in and out', async () => {
  // The page trusts the test server only for the remote content it is allowed to show.
  const context = await chromium.browser.newContext({
    viewport: { width: 1360, height: 860 },
    ignoreHTTPSErrors: true,
  });
  const page = await context.newPage();
  const problems = watchProblems(page);
  const dialogs: string[] = [];
  page.on('dialog', (d) => {
    dialogs.push(d.message());
    void d.dismiss();
  });
  const commands = await withFakeShell(page, (method, params) => {
    if (process.env.DEBUG_FEEDS) console.log('CALL', method, JSON.stringify(params));
    return keyed.call(method, params);
  });
  await openFeeds(page);
  const panel = page.locator('[data-component="feeds-panel"]');

  // Adding: empty, not https, then the feed; a second time it is a duplicate.
  await panel.locator('form[data-form="feedsAdd"] button[type="submit"]').click();
  assert.equal(await panel.locator('input[name="url"]').getAttribute('aria-invalid'), 'true');
  await panel.locator('input[name="url"]').fill('http://clair.test/flux');
  await panel.locator('form[data-form="feedsAdd"] button[type="submit"]').click();
  await panel.locator('[data-role="feeds-notice"][data-kind="invalidUrl"]').waitFor();
  assert.match(
    (await panel.locator('[data-role="feeds-notice"]').textContent()) ?? '',
    /^Cette adresse de flux n’est pas acceptée\. L'adresse d'un flux doit être une URL https:\/\//,
  );
  await panel.locator('input[name="url"]').fill(`${web.origin}/rss.xml`);
  await panel.locator('form[data-form="feedsAdd"] button[type="submit"]').click();
  await noticeIs(page, 'Flux ajouté.');
  await panel.locator('.feeds-entry', { hasText: 'Recommandations HTA 2026' }).waitFor();
  assert.equal(await panel.locator('.feeds-feed[aria-current] .feeds-count').textContent(), '2');
  await panel.locator('input[name="url"]').fill(`${web.origin}/rss.xml`);
  await panel.locator('form[data-form="feedsAdd"] button[type="submit"]').click();
  await noticeIs(page, 'Vous suivez déjà ce flux.');
  assert.equal(web.hits.filter((p) => p === '/rss.xml').length, 1);

  // Reading: marked read, nothing remote fetched, nothing run.
  await panel.locator('.feeds-entry', { hasText: 'Recommandations HTA 2026' }).click();
  const frame = panel.locator('iframe[data-role="feed-entry-frame"]');
  await frame.waitFor();
  assert.equal(await frame.getAttribute('sandbox'), '');
  assert.equal(await frame.getAttribute('referrerpolicy'), 'no-referrer');
  const body = page.frameLocator('iframe[data-role="feed-entry-frame"]').locator('body');
  await body.locator('h2', { hasText: 'Les nouveautés' }).waitFor();
  assert.equal(await body.locator('script, form').count(), 0);
  assert.doesNotMatch((await body.innerHTML()) ?? '', /utm_/);
  assert.match(
    (await panel.locator('[data-role="feeds-blocked"]').textContent()) ?? '',
    /Contenu distant bloqué/,
  );
  // Loaded with all it fetches (the load waits for each request it made):
  // nothing blocked has left, and nothing will.
  // (Asked from here: the frame runs no script of its own to poll with.)
  const entryHolds = async (check: () => boolean) => {
    for (const until = Date.now() + 180_000; ; await new Promise((r) => setTimeout(r, 100))) {
      const entry = await (await frame.elementHandle())?.contentFrame();
      if (entry && (await entry.evaluate(check).catch(() => false))) return;
      assert.ok(Date.now() < until, 'the entry never loaded');
    }
  };
  await entryHolds(() => document.readyState === 'complete');
  assert.deepEqual(remoteHits(), []);
  assert.equal(await panel.locator('.feeds-feed[aria-current] .feeds-count').textContent(), '1');
  const entries = await keyed.call('feedEntryList', {
    feedId: (await keyed.call('feedList'))[0].id,
  });
  assert.equal(entries.find((e: any) => e.title === 'Recommandations HTA 2026').unread, false);
  await page.screenshot({ path: join(SHOTS, 'feeds-blocked-fr.png') });

  // Shown on request: the images come, the tracker, script and form never.
  await panel.locator('[data-action="feeds.showRemote"]').click();
  await page.waitForFunction(() => !document.querySelector('[data-role="feeds-blocked"]'));
  // The entry is drawn again in a new frame; its picture loaded with the page.
  await entryHolds(() => {
    const image = document.querySelector<HTMLImageElement>('img[alt="Schéma"]');
    return document.readyState === 'complete' && !!image?.complete && image.naturalWidth > 0;
  });
  assert.deepEqual([...new Set(remoteHits())], ['/remote/photo.png']);
  await page.screenshot({ path: join(SHOTS, 'feeds-fr.png') });

  // The article's own page goes to the system browser through the agent.
  const opened: string[] = [];
  const original = keyed.call;
  keyed.call = async (method, params) => {
    if (method === 'openExternalLink') {
      opened.push(params?.url as string);
      return null;
    }
    return original(method, params);
  };
  await panel.locator('[data-action="feeds.openOriginal"]').click();
  for (let i = 0; i < 3600 && opened.length === 0; i++) await page.waitForTimeout(50);
  keyed.call = original;
  assert.deepEqual(opened, [`${web.origin}/article?utm_source=flux&id=7`]);

  // OPML: a file too large is refused before the agent; one that fits is imported.
  const importOpml = async (name: string, text: string | Buffer) => {
    const chooser = page.waitForEvent('filechooser');
    await panel.locator('[data-action="feeds.import"]').click();
    await (await chooser).setFiles({ name, mimeType: 'text/x-opml', buffer: Buffer.from(text) });
  };
  await importOpml('enorme.opml', Buffer.alloc(2.5 * 1024 * 1024, 0x20));
  await noticeIs(page, 'Ce fichier OPML dépasse 2 Mio : il n’a pas été lu.');
  assert.equal(commands.filter((c) => c.args?.method === 'feedOpmlImport').length, 0);
  await importOpml(
    'abonnements.opml',
    `<?xml version="1.0"?><opml version="2.0"><head><title>x</title></head><body><outline text="Santé publique"><outline type="rss" text="Pharmacovigilance" xmlUrl="${web.origin}/atom.xml"/></outline><outline type="rss" text="Déjà" xmlUrl="${web.origin}/rss.xml"/><outline type="rss" text="Clair" xmlUrl="http://clair.test/rss"/></body></opml>`,
  );
  await noticeIs(page, 'Import OPML : 1 ajouté(s), 1 déjà suivi(s), 1 refusé(s).');
  await panel.locator('.feeds-folder', { hasText: 'Santé publique' }).waitFor();

  // Export, read by Python's xml.etree.
  await panel.locator('[data-action="feeds.export"]').click();
  await noticeIs(page, 'Liste des flux exportée (2).');
  const saved = commands.filter((c) => c.command === 'save_file_as').at(-1)!;
  const urls = JSON.parse(
    execFileSync(
      '/usr/bin/python3',
      [
        '-c',
        'import sys, json, xml.etree.ElementTree as ET\nroot = ET.fromstring(sys.stdin.buffer.read())\nprint(json.dumps(sorted(o.get("xmlUrl") for o in root.iter("outline") if o.get("xmlUrl"))))',
      ],
      { input: Buffer.from(saved.args.body) },
    ).toString('utf8'),
  );
  assert.deepEqual(urls, [`${web.origin}/atom.xml`, `${web.origin}/rss.xml`]);

  // Refresh all: the Atom feed's entry arrives.
  await panel.locator('[data-action="feeds.refreshAll"]').click();
  await noticeIs(page, 'Flux actualisés. Nouveaux articles : 1.');

  // The last entry is reopened at the next start.
  await openFeeds(page);
  await panel.locator('.feeds-article h2', { hasText: 'Recommandations HTA 2026' }).waitFor();

  // Removing asks first.
  await panel.locator('.feeds-feed', { hasText: 'Pharmacovigilance' }).click();
  await panel.locator('[data-action="feeds.remove"]').click();
  await panel.locator('[data-action="feeds.cancelRemove"]').click();
  await panel.locator('[data-action="feeds.remove"]').click();
  await panel.locator('[data-action="feeds.confirmRemove"]').click();
  await noticeIs(page, 'Flux retiré.');
  assert.equal((await keyed.call('feedList')).length, 1);
  assert.deepEqual(dialogs, []);
  assert.deepEqual(
    problems.filter((p) => !/Content Security Policy|net::ERR/.test(p)),
    [],
  );
  assert.ok(!remoteHits().some((p) => /pixel|script|form/.test(p)));

  // English.
  const settings = await keyed.call('getSettings');
  await keyed.call('saveSettings', { settings: { ...settings, language: { locale: 'en' } } });
  await openFeeds(page);
  await panel.locator('.feeds-entry', { hasText: 'Recommandations HTA 2026' }).click();
  await panel.locator('.feeds-article').waitFor();
  assert.equal(
    await panel.locator('[data-action="feeds.refreshAll"]').textContent(),
    'Refresh all',
  );
  await page.screenshot({ path: join(SHOTS, 'feeds-en.png') });
  await context.close();
});
