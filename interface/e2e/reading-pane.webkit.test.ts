// The reading pane in the real workstation window (WebKitGTK under Xvfb,
// driven by WebDriver) over the real local agent and a Dovecot mailbox whose
// messages Python's email library and openssl wrote: an HTML newsletter whose
// remote pictures, tracker and scripts loopback servers would see (one plain
// http, one https whose certificate the window's engine trusts, so that a
// picture shown on request does arrive), a message carrying a 31-page PDF made
// by Ghostscript, and an S/MIME signed message.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  APP_ORIGIN,
  mailboxWindowForSuite,
  missingWindow,
  SHOTS_DIR,
  startHttpsServer,
  tempDir,
  waitFor,
  writeMaildir,
  type RunningHttpsServer,
} from '@voldrane/testkit';
import { python } from '../src/mail/testing/python.ts';
import { makeReadingFixtures } from './reading-fixtures.ts';

const user = { user: 'morvan', password: 'secret-morvan' };
// A 1×1 PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);
const ROW = 'li[data-component="message-row"]';
const PANE = '[data-component="reading-pane"]';

/** The three messages as Python's email library writes them; the signed one through openssl cms. */
function writeMessages(
  home: string,
  pdf: Uint8Array,
  logging: string,
  secure: string,
  signer: { certFile: string; keyFile: string },
): void {
  const sources = python<string[]>(
    [
      'import sys, json, base64',
      'from email.message import EmailMessage',
      'data = json.load(sys.stdin)',
      'def base(subject, sender, i):',
      '    m = EmailMessage(); m["From"] = sender; m["To"] = "cabinet@morvan.example"',
      '    m["Subject"] = subject; m["Date"] = "Mon, 01 Jun 2026 1%d:00:00 +0000" % i; m["Message-ID"] = "<r%d@test.example>" % i',
      '    return m',
      'n = base("Lettre du réseau", "Réseau Santé <lettre@reseau.example>", 1)',
      'n["List-Unsubscribe"] = "<mailto:desinscription@reseau.example?subject=unsubscribe>"',
      'n.set_content("Lettre du réseau (texte)")',
      'n.add_alternative(data["html"], subtype="html")',
      'd = base("Documents du patient", "Dr Anne Roy <anne.roy@clinique.example>", 2)',
      'd.set_content("Voici le compte rendu.")',
      'd.add_attachment(base64.b64decode(data["pdf"]), maintype="application", subtype="pdf", filename="compte-rendu.pdf")',
      'print(json.dumps([n.as_string(), d.as_string()]))',
    ].join('\n'),
    {
      pdf: Buffer.from(pdf).toString('base64'),
      html:
        `<html><head><style>.hero{background:url(${logging}/css-bg.png)}</style>` +
        `<meta http-equiv="refresh" content="0;url=${logging}/refresh"></head><body>` +
        `<h1 class="hero">Lettre du réseau de santé</h1>` +
        `<p><img src="${logging}/banner.png" alt="Bannière"></p>` +
        `<img src="${logging}/open.gif" width="1" height="1">` +
        `<p style="background:url(${secure}/fond.png)"><img src="${secure}/photo.png" alt="Photo"></p>` +
        `<img src="${secure}/open.gif" width="1" height="1">` +
        `<form action="${logging}/form"><button>OK</button></form>` +
        `<script>fetch('${logging}/script')</script><p>Fin de la lettre.</p></body></html>`,
    },
  );
  const dir = tempDir('voldrane-smime-');
  try {
    const body = join(dir.path, 'body.txt');
    writeFileSync(
      body,
      'Content-Type: text/plain; charset=utf-8\r\n\r\nMessage signé du laboratoire.\r\n',
    );
    const signed = execFileSync('openssl', [
      'cms',
      '-sign',
      '-in',
      body,
      '-signer',
      signer.certFile,
      '-inkey',
      signer.keyFile,
    ]).toString();
    sources.push(
      'From: Laboratoire <labo@analyses.example>\r\nTo: cabinet@morvan.example\r\nSubject: Résultat signé\r\n' +
        'Date: Mon, 01 Jun 2026 13:00:00 +0000\r\nMessage-ID: <r3@test.example>\r\n' +
        signed.replace(/\r?\n/g, '\r\n'),
    );
  } finally {
    dir.remove();
  }
  const all: (string | Buffer)[] = [...sources, otherWriters()];
  writeMaildir(home, user.user, '', all.length, (i) => ({ flags: '', source: all[i]! }));
}

/**
 * A message as other writers leave it: the mbox postmark kept before the
 * header, a name written as an address, a subject in ISO-2022-JP words side
 * by side, a date whose zone cannot be read, and a forwarded message in
 * 8-bit Shift_JIS from a sender written without brackets.
 */
function otherWriters(): Buffer {
  const forwarded = Buffer.concat([
    Buffer.from(
      'From: Big Bug bb@bug.example\r\nSubject: =?ISO-2022-JP?B?GyRCTT1McxsoQg==?=\r\n' +
        'Content-Type: text/plain; charset=Shift_JIS\r\nContent-Transfer-Encoding: 8bit\r\n\r\n',
    ),
    Buffer.from([0x82, 0xb1, 0x82, 0xf1, 0x82, 0xc9, 0x82, 0xbf, 0x82, 0xcd, 0x0d, 0x0a]),
  ]);
  return Buffer.concat([
    Buffer.from(
      'From x@bureau.example Tue Jun 02 08:00:00 2026\r\n' +
        'From: alice@reseau.example <bob@bureau.example>\r\nTo: cabinet@morvan.example\r\n' +
        'Subject: =?ISO-2022-JP?B?GyRCP0c7IRsoQg==?= =?ISO-2022-JP?B?GyRCTT1McxsoQg==?=\r\n' +
        'Date: Tue, 02 Jun 2026 08:00:00 H0500\r\nMessage-ID: <r4@test.example>\r\n' +
        'MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary="fw"\r\n\r\n' +
        '--fw\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nVoir le message joint.\r\n' +
        '--fw\r\nContent-Type: message/rfc822\r\n\r\n',
    ),
    forwarded,
    Buffer.from('--fw--\r\n'),
  ]);
}

describe('the reading pane in the workstation window', { skip: missingWindow() }, () => {
  let logging: Server;
  const requests: string[] = [];
  let secure: RunningHttpsServer | undefined;
  const secureHits = (): string[] => secure?.hits ?? [];

  before(async () => {
    logging = createServer((req, res) => {
      requests.push(req.url ?? '');
      res.writeHead(404);
      res.end();
    });
    await new Promise<void>((resolve) => logging.listen(0, '127.0.0.1', resolve));
    secure = await startHttpsServer();
    for (const name of ['photo.png', 'open.gif', 'fond.png'])
      secure.route(`/${name}`, { body: PNG, headers: { 'content-type': 'image/png' } });
  });

  const mailbox = mailboxWindowForSuite(async () => {
    const address = logging.address();
    const loggingUrl = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
    const fixtures = await makeReadingFixtures();
    return {
      users: [user],
      prefix: 'voldrane-reading-window-mail-',
      fill: (home, ca) =>
        writeMessages(
          home,
          fixtures.pdf31,
          loggingUrl,
          secure!.origin,
          ca.issue('labo', ['email:labo@analyses.example']),
        ),
      window: {
        homePrefix: 'voldrane-reading-window-',
        certificates: [{ host: '127.0.0.1', certificateFile: secure!.certFile }],
      },
    };
  });
  const { session } = mailbox;

  /** Opens the dock's attachments tab of the message shown, once it offers `action`. */
  const showAttachments = async (action: string) => {
    const tab = `document.querySelector('${PANE} [role="tab"][data-dock-tab="attachments"]')`;
    await waitFor(session, tab, 60_000);
    await session.run(`${tab}.click();`);
    await waitFor(session, `document.querySelector('${PANE} [data-action="${action}"]')`);
  };

  after(async () => {
    await new Promise<void>((resolve) => (logging ? logging.close(() => resolve()) : resolve()));
    await secure?.close();
  });

  test(
    'reads a newsletter safely, previews a PDF and shows a signature as an attachment only',
    { timeout: 600_000 },
    async () => {
      await addAccountsInWindow(mailbox.workstation(), [
        {
          id: 'account_morvan',
          user,
          displayName: 'Cabinet Morvan',
          email: 'cabinet@morvan.example',
        },
      ]);
      await waitFor(session, `document.querySelectorAll('${ROW}').length === 4`);
      const open = (subject: string) =>
        session.run(
          `[...document.querySelectorAll('${ROW} [data-role="subject"]')].find((s) => s.textContent === args[0]).click();`,
          subject,
        );
      mkdirSync(SHOTS_DIR, { recursive: true });

      await open('Lettre du réseau');
      const frame = `${PANE} iframe[data-role="message-html-body"]`;
      await waitFor(
        session,
        `document.querySelector('${frame}')?.contentDocument?.body?.textContent.includes('Fin de la lettre.')`,
        120_000,
      );
      assert.equal(
        await session.run(`return document.querySelector('${frame}').getAttribute('sandbox');`),
        'allow-same-origin',
      );
      await waitFor(session, `document.querySelector('${PANE} [data-role="remote-content"]')`);
      await waitFor(session, `document.querySelector('${PANE} [data-role="unsubscribe"]')`);
      // The body and all it asked for have loaded.
      const loaded = `document.querySelector('${frame}')?.contentDocument?.readyState === 'complete'`;
      await waitFor(session, loaded);
      writeFileSync(join(SHOTS_DIR, 'reading-window-newsletter.png'), await session.screenshot());
      assert.deepEqual(requests, [], 'nothing blocked is fetched');
      assert.deepEqual(secureHits(), [], 'nothing blocked is fetched over https');
      await session.run(
        `document.querySelector('${PANE} [data-action="message.showRemoteContent"]').click();`,
      );
      await waitFor(session, `!document.querySelector('${PANE} [data-role="remote-content"]')`);
      // Shown on request, the https picture comes: the blocking above was the product's doing.
      await waitFor(
        session,
        `${loaded} && document.querySelector('${frame}').contentDocument.querySelector('img[alt="Photo"]')?.complete`,
      );
      for (const until = Date.now() + 180_000; !secureHits().includes('/photo.png');) {
        assert.ok(Date.now() < until, `the shown picture never came: ${secureHits()}`);
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      assert.ok(!secureHits().includes('/open.gif'), `the tracker was asked: ${secureHits()}`);
      // The window's own policy admits no plain-http picture, even allowed: nothing reaches the server.
      assert.deepEqual(requests, []);

      await open('Documents du patient');
      await showAttachments('attachment.preview');
      // Its size in the page's language, as the editor writes sizes.
      assert.match(
        await session.run<string>(
          `return document.querySelector('${PANE} [data-role="attachment-size"]').textContent;`,
        ),
        /^[\d\u202f]+(,\d)? (o|ko|Mo)$/,
      );
      await session.run(
        `document.querySelector('${PANE} [data-action="attachment.preview"]').click();`,
      );
      await waitFor(
        session,
        `document.querySelectorAll('[data-role="preview-pages"] img').length === 30`,
        120_000,
      );
      await waitFor(session, `document.querySelector('[data-role="preview-truncated"]')`);
      writeFileSync(join(SHOTS_DIR, 'reading-window-pdf.png'), await session.screenshot());

      await open('Résultat signé');
      // The pane may still show the report's attachment until the signed message is drawn.
      await waitFor(
        session,
        `[...document.querySelectorAll('${PANE} [data-role="attachment-name"]')].some((n) => n.textContent === 'smime.p7s')`,
        60_000,
      );
      const names = await session.run<string[]>(
        `return [...document.querySelectorAll('${PANE} [data-role="attachment-name"]')].map((n) => n.textContent);`,
      );
      assert.ok(names.includes('smime.p7s'), JSON.stringify(names));
      // No check verified the signature, so no verdict is shown.
      assert.equal(
        await session.run(
          `return document.querySelector('${PANE} [data-role="protection-banner"]') === null;`,
        ),
        true,
      );

      // The header's address opens its menu of links in the window too. What
      // opens, closes or redraws an address menu from here on is noted, for
      // the failure's message: once, on a loaded machine, the menu was found
      // closed after the click.
      await session.run(`
        const trail = (window.__addressMenuTrail = []);
        const note = (what) => trail.push(Math.round(performance.now()) + ' ms: ' + what);
        new MutationObserver((records) => {
          for (const r of records) {
            if (r.type === 'attributes')
              note((r.target.closest('[data-role="sender"]') ? 'sender' : 'other') + ' menu ' + (r.target.hasAttribute('open') ? 'opened' : 'closed'));
            else if ([...r.removedNodes].some((n) => n.matches?.('[data-role="address-menu"]') || n.querySelector?.('[data-role="address-menu"]')))
              note('redrawn around ' + (r.target.getAttribute?.('data-role') ?? r.target.nodeName));
          }
        }).observe(document.getElementById('app'), { subtree: true, childList: true, attributes: true, attributeFilter: ['open'] });
        note('click');
        document.querySelector('${PANE} [data-role="sender"] [data-role="address-menu"] > summary').click();
      `);
      await waitFor(
        session,
        `document.querySelector('${PANE} [data-role="sender"] [data-role="address-menu"][open] [data-action="message.address.addContact"]')?.getBoundingClientRect().height > 0`,
      ).catch(async (error: Error) => {
        const trail = await session
          .run<string[]>('return window.__addressMenuTrail ?? [];')
          .catch(() => []);
        throw new Error(`${error.message}\naddress menus since the click:\n${trail.join('\n')}`);
      });
      writeFileSync(join(SHOTS_DIR, 'reading-window-address-menu.png'), await session.screenshot());
      // Its entries read as menu entries, not as the window's framed buttons.
      assert.deepEqual(
        await session.run(`
          const style = getComputedStyle(document.querySelector('${PANE} [data-role="sender"] [data-role="address-menu"][open] [role="menu"] button'));
          return [style.borderTopWidth, style.justifyContent];
        `),
        ['0px', 'flex-start'],
      );
      await session.run(
        `document.querySelector('${PANE} [data-role="sender"] [data-role="address-menu"] > summary').click();`,
      );

      // The dock's splitter, from the keyboard: the dock grows by three steps. A new
      // message opens with the dock folded to its tabs; its attachments' tab opens it.
      await open('Documents du patient');
      await waitFor(
        session,
        `document.querySelector('${PANE} [data-role="message-subject"]')?.textContent === 'Documents du patient' && document.querySelector('${PANE}').getAttribute('data-dock-state') === 'min'`,
      );
      await showAttachments('attachment.preview');
      const dockHeight = `(document.querySelector('${PANE} [data-role="reading-dock"]')?.getBoundingClientRect().height ?? 0)`;
      await waitFor(
        session,
        `${dockHeight} > 0 && document.querySelector('${PANE} [data-role="pane-splitter"][role="separator"]')`,
        60_000,
      );
      const before = await session.run<number>(`return ${dockHeight};`);
      await session.run(`
        const splitter = document.querySelector('${PANE} [data-role="pane-splitter"][role="separator"]');
        splitter.focus();
        for (let i = 0; i < 3; i += 1)
          splitter.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', bubbles: true }));
      `);
      await waitFor(session, `${dockHeight} >= ${before + 40}`);
      writeFileSync(
        join(SHOTS_DIR, 'reading-window-dock-splitter.png'),
        await session.screenshot(),
      );
      // The page stores the new height a moment later by reading the settings and writing
      // them back; a theme saved in between would be undone by that write.
      const storedHeight = async () =>
        Number(
          (
            (await agentCall(session, 'getSettings', {})) as {
              appearance?: { paneSizes?: Record<string, unknown> };
            }
          ).appearance?.paneSizes?.readingDockHeight ?? 0,
        );
      for (const until = Date.now() + 180_000; (await storedHeight()) < before + 30;) {
        assert.ok(Date.now() < until, `the dock's new height was never stored`);
        await new Promise((resolve) => setTimeout(resolve, 200));
      }

      // A dark theme darkens the body in this engine too; the light background undoes it.
      const settings = (await agentCall(session, 'getSettings', {})) as Record<string, object>;
      await agentCall(session, 'saveSettings', {
        settings: { ...settings, appearance: { ...settings.appearance, theme: 'dark' } },
      });
      await session.navigate(`${APP_ORIGIN}/`);
      await waitFor(session, `document.querySelectorAll('${ROW}').length === 4`);
      await open('Lettre du réseau');
      const bodyFilter = `(() => { const inner = document.querySelector('${frame}')?.contentDocument; return inner?.body?.textContent.includes('Fin de la lettre.') ? getComputedStyle(inner.body).filter : ''; })()`;
      await waitFor(session, `${bodyFilter}.includes('invert(1)')`);
      writeFileSync(join(SHOTS_DIR, 'reading-window-dark-body.png'), await session.screenshot());
      await session.run(
        `document.querySelector('${PANE} [data-action="message.lightBackground"]').click();`,
      );
      await waitFor(session, `${bodyFilter} === 'none'`);
      assert.equal(
        await session.run(`return document.querySelector('${frame}').getAttribute('sandbox');`),
        'allow-same-origin',
      );

      // A click counts where it began, though the toolbar is drawn anew while it is under way.
      const left = await session.run<boolean>(`
        const back = document.querySelector('${PANE} [data-action="message.backToList"]');
        const toolbar = back.closest('[data-role="reading-toolbar"]');
        window.addEventListener('click', () => toolbar.replaceWith(toolbar.cloneNode(true)), { capture: true, once: true });
        back.click();
        return back.closest('${PANE}') === null;`);
      assert.equal(left, true, 'the clicked button left the pane during the click');
      await waitFor(session, `!document.querySelector('${PANE}')`);
    },
  );

  test(
    'a message as other writers leave it shows its real sender, subject and date, and its forwarded message in Shift_JIS',
    { timeout: 300_000 },
    async () => {
      const subject = '診察予約';
      const row = `[...document.querySelectorAll('${ROW}')].find((r) => r.querySelector('[data-role="subject"]')?.textContent === '${subject}')`;
      await waitFor(session, row, 60_000);
      // The name written as an address is shown with the address the message carries.
      assert.match(
        await session.run<string>(`return ${row}.textContent;`),
        /alice@reseau\.example.*<bob@bureau\.example>/,
      );
      // Dated as written, the unreadable zone read as UTC, not at its arrival.
      assert.equal(
        (
          (await agentCall(session, 'listMessages', {
            accountId: 'account_morvan',
            folder: 'INBOX',
            options: {},
          })) as { subject: string; date: string }[]
        ).find((m) => m.subject === subject)?.date,
        '2026-06-02T08:00:00.000Z',
      );
      await session.run(`${row}.querySelector('[data-role="subject"]').click();`);
      await showAttachments('attachment.openMessage');
      await session.run(
        `document.querySelector('${PANE} [data-action="attachment.openMessage"]').click();`,
      );
      await waitFor(
        session,
        `document.querySelector('${PANE} iframe[data-role="attached-message-body"]')?.getAttribute('srcdoc')?.includes('こんにちは')`,
      );
      assert.equal(
        await session.run<string>(
          `return document.querySelector('${PANE} [data-role="attached-message"] figcaption strong').textContent;`,
        ),
        '予約',
      );
      assert.match(
        await session.run<string>(
          `return document.querySelector('${PANE} [data-role="attached-message"] figcaption').textContent;`,
        ),
        /Big Bug <bb@bug\.example>/,
      );
      writeFileSync(
        join(SHOTS_DIR, 'reading-window-other-writers.png'),
        await session.screenshot(),
      );
    },
  );
});
