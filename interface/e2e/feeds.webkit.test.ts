// The feeds panel in the real workstation window (WebKitGTK under Xvfb, driven
// by WebDriver) over the real local agent: a feed followed from an https test
// server whose entry carries remote content of many kinds, every one pointing
// back at that server, which counts what it is asked. The window's engine
// trusts the server's certificate, so that when the user shows the remote
// content the picture does arrive: nothing asked while blocked is then the
// blocking's doing, not a refused certificate.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  AGENT_ENTRY,
  APP_ORIGIN,
  builtProgram,
  missingProgram,
  saveImapAccount,
  SHOTS_DIR,
  skipUnlessPresent,
  startHttpsServer,
  startShellWindow,
  startTestMailServers,
  waitFor,
  waitForAccountSetup,
  type BrowserSession,
  type RunningHttpsServer,
  type ShellWindow,
  type TestMailServers,
} from '@voldrane/testkit';

const user = { user: 'lebrun', password: 'secret-lebrun' };
const PANEL = '[data-component="feeds-panel"]';
const FRAME = `${PANEL} iframe[data-role="feed-entry-frame"]`;

// A 1×1 PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);

/** Every way an entry's HTML can ask for something remote, each at a path of its own. */
const remoteKinds = (origin: string) =>
  [
    `<style>@import url(${origin}/remote/import.css); .fond{background:url(${origin}/remote/style-bg.png)}</style>`,
    `<link rel="stylesheet" href="${origin}/remote/link.css">`,
    `<link rel="prefetch" href="${origin}/remote/prefetch">`,
    `<link rel="preload" as="image" href="${origin}/remote/preload.png">`,
    `<h2 class="fond">Les nouveautés</h2>`,
    `<p><img src="${origin}/remote/photo.png" alt="Schéma" width="320" height="200"></p>`,
    `<img src="${origin}/remote/pixel.gif" width="1" height="1">`,
    `<img srcset="${origin}/remote/srcset.png 2x" alt="Variante">`,
    `<picture><source srcset="${origin}/remote/source.png"><img alt="Image"></picture>`,
    `<p style="background-image:url(${origin}/remote/inline-bg.png)">Texte sur fond.</p>`,
    `<table background="${origin}/remote/table-bg.png"><tr><td>Cellule</td></tr></table>`,
    `<iframe src="${origin}/remote/iframe"></iframe>`,
    `<video poster="${origin}/remote/poster.png" src="${origin}/remote/video.mp4"></video>`,
    `<audio src="${origin}/remote/audio.mp3"></audio>`,
    `<object data="${origin}/remote/object"></object>`,
    `<embed src="${origin}/remote/embed">`,
    `<svg width="10" height="10"><image href="${origin}/remote/svg.png" width="10" height="10"/></svg>`,
    `<input type="image" src="${origin}/remote/input.png" alt="Bouton">`,
    `<script>fetch('${origin}/remote/script')</script>`,
    `<p>Fin de l’article.</p>`,
  ].join('\n');

const rss = (origin: string) => `<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:content="http://purl.org/rss/1.0/modules/content/">
  <channel>
    <title>Bulletin de cardiologie</title>
    <link>${origin}/</link>
    <item>
      <title>Recommandations HTA 2026</title>
      <link>${origin}/article?id=7</link>
      <guid>hta-2026</guid>
      <pubDate>Tue, 10 Mar 2026 08:30:00 +0100</pubDate>
      <content:encoded><![CDATA[${remoteKinds(origin)}]]></content:encoded>
    </item>
  </channel>
</rss>`;

const skip = skipUnlessPresent([missingProgram(builtProgram('shell/voldrane-desktop'))]);

describe('remote content of a feed entry in the workstation window', { skip }, () => {
  let servers: TestMailServers | undefined;
  let web: RunningHttpsServer | undefined;
  let shell: ShellWindow | undefined;
  let session: BrowserSession;

  before(
    async () => {
      // The workstation opens on its panels once it has a mail account: a Dovecot mailbox gives it one.
      servers = await startTestMailServers({
        users: [user],
        prefix: 'voldrane-feeds-window-mail-',
      });
      web = await startHttpsServer({ ca: servers.ca });
      web.route('/rss.xml', {
        body: rss(web.origin),
        headers: { 'content-type': 'application/rss+xml' },
      });
      for (const name of ['photo.png', 'pixel.gif', 'srcset.png', 'source.png'])
        web.route(`/remote/${name}`, { body: PNG, headers: { 'content-type': 'image/png' } });
      shell = await startShellWindow({
        agent: AGENT_ENTRY,
        homePrefix: 'voldrane-feeds-window-',
        // The agent reaches the feed through the test authority; the window's
        // engine accepts the server's own certificate.
        env: { NODE_EXTRA_CA_CERTS: servers.ca.certFile },
        certificates: [{ host: '127.0.0.1', certificateFile: web.certFile }],
      });
      session = shell.session;
    },
    { timeout: 600_000 },
  );

  after(async () => {
    await shell?.stop();
    await web?.close();
    await servers?.stop();
  });

  const remoteHits = () => web!.hits.filter((path) => path.startsWith('/remote/'));
  /** Clicks once the panel is idle: it runs one action at a time and drops a click while busy. */
  async function click(css: string): Promise<void> {
    await waitFor(
      session,
      `document.querySelector('${PANEL}:not([aria-busy]) ' + ${JSON.stringify(css)})`,
    );
    await session.run(`document.querySelector(args[0]).click();`, `${PANEL} ${css}`);
  }

  /** Waits in the entry's frame until it and all it asked for have loaded. */
  async function frameLoaded(): Promise<void> {
    await waitFor(session, `document.querySelector('${FRAME}')`);
    await session.frame(FRAME);
    try {
      await waitFor(
        session,
        `document.readyState === 'complete' && document.body?.textContent.includes('Fin de l’article.')`,
      );
    } finally {
      await session.frame(null);
    }
  }

  test(
    'an entry asks nothing remote until the user shows its remote content, and then no tracker',
    { timeout: 600_000 },
    async () => {
      await waitForAccountSetup(session);
      await saveImapAccount(session, servers!, {
        id: 'account_lebrun',
        user,
        displayName: 'Cabinet Lebrun',
        email: 'cabinet@lebrun.example',
      });
      await session.navigate(`${APP_ORIGIN}/`);
      await waitFor(
        session,
        `document.querySelector('[data-action="app.panel"][data-panel="feeds"]')`,
      );
      await session.run(
        `document.querySelector('[data-action="app.panel"][data-panel="feeds"]').click();`,
      );
      // The panel takes the form once its first load is over (busy, its button is off).
      await waitFor(
        session,
        `document.querySelector('${PANEL}:not([aria-busy]) form[data-form="feedsAdd"] button[type="submit"]:not([disabled])')`,
      );

      // Followed as a user does: the address typed in the form, then added.
      await session.run(
        `const input = document.querySelector('${PANEL} form[data-form="feedsAdd"] input[name="url"]');
         input.value = args[0];
         input.dispatchEvent(new Event('input', { bubbles: true }));
         document.querySelector('${PANEL} form[data-form="feedsAdd"] button[type="submit"]').click();`,
        `${web!.origin}/rss.xml`,
      );
      await waitFor(
        session,
        `[...document.querySelectorAll('${PANEL} .feeds-entry')].some((b) => b.textContent.includes('Recommandations HTA 2026'))`,
      );
      await click('.feeds-entry[data-entry-id]');

      // Blocked: the frame and everything it asked for have loaded, and the server saw nothing.
      await frameLoaded();
      assert.equal(
        await session.run(`return document.querySelector('${FRAME}').getAttribute('sandbox');`),
        '',
      );
      await waitFor(session, `document.querySelector('${PANEL} [data-role="feeds-blocked"]')`);
      assert.match(
        await session.run<string>(
          `return document.querySelector('${PANEL} [data-role="feeds-blocked"]').textContent;`,
        ),
        /Contenu distant bloqué/,
      );
      mkdirSync(SHOTS_DIR, { recursive: true });
      writeFileSync(join(SHOTS_DIR, 'feeds-window-blocked-fr.png'), await session.screenshot());
      assert.deepEqual(remoteHits(), [], 'nothing remote is asked while blocked');

      // Shown on the user's word: the picture comes from the same server, the tracker never.
      await click('[data-action="feeds.showRemote"]');
      await waitFor(session, `!document.querySelector('${PANEL} [data-role="feeds-blocked"]')`);
      await frameLoaded();
      const deadline = Date.now() + 180_000;
      while (!remoteHits().includes('/remote/photo.png')) {
        assert.ok(
          Date.now() < deadline,
          `the shown picture never reached the server; it saw ${JSON.stringify(web!.hits)}`,
        );
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      writeFileSync(join(SHOTS_DIR, 'feeds-window-shown-fr.png'), await session.screenshot());
      const shown = [...new Set(remoteHits())];
      for (const never of ['/remote/pixel.gif', '/remote/script', '/remote/iframe'])
        assert.ok(!shown.includes(never), `${never} was asked: ${JSON.stringify(shown)}`);
    },
  );
});
