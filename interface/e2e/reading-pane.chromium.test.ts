// The reading pane as a user meets it in headless Chromium, over a scripted
// agent: an HTML newsletter read safely (a loopback server records every
// request: nothing blocked is fetched), its unsubscribe, read receipt and
// block-sender actions, and attachments made by independent tools previewed
// and saved; the dock keeps its side and state across a restart.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Page } from 'playwright-core';
import { bytesToBase64 } from '@voldrane/contract/base64';
import { python } from '../src/mail/testing/python.ts';
import { numbered, scriptedAgent } from '../src/message-list/scripted-agent.ts';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';
import { waitUntil } from './reading-steps.ts';
import { accountRecord, scriptedAccount } from './scripted-mailbox.ts';
import { makeReadingFixtures, type ReadingFixtures } from './reading-fixtures.ts';

const built = chromiumForSuite();
let fixtures: ReadingFixtures;
let server: Server;
let origin = '';
const requests: string[] = [];

before(async () => {
  fixtures = await makeReadingFixtures();
  server = createServer((req, res) => {
    requests.push(req.url ?? '');
    res.writeHead(404);
    res.end();
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  origin = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
});

after(async () => {
  await new Promise<void>((resolve) => server?.close(() => resolve()));
});

const ACCOUNT = scriptedAccount();

const newsletter = () =>
  '<html><head><meta http-equiv="refresh" content="0;url=' +
  origin +
  '/refresh"><style>.hero{background:url(' +
  origin +
  '/css-bg.png)}</style></head><body>' +
  '<h1 class="hero">Lettre du réseau de santé</h1>' +
  `<p><img src="${origin}/banner.png" alt="Bannière" width="600" height="120"></p>` +
  `<p>Nouvelles recommandations vaccinales : <a href="https://reseau.example/reco?utm_source=mail&amp;id=4">lire</a>.</p>` +
  `<img src="${origin}/open.gif" width="1" height="1">` +
  `<form action="${origin}/form" method="post"><input name="q" value="x"><button>Envoyer</button></form>` +
  `<script>parent.__pwned = true; fetch('${origin}/script')</script>` +
  '</body></html>';

interface Recorded {
  method: string;
  params: any;
}

/** A fake shell over a scripted mailbox: a newsletter, a message with attachments, a plain one. */
async function withReadingMailbox(page: Page, locale: string, stored: { settings: any }) {
  const agent = scriptedAgent({
    account_1: {
      INBOX: numbered(3).map((m, i) => ({
        ...m,
        seen: i !== 0,
        subject: ['Lettre du réseau', 'Documents du patient', 'Invitation : RCP du 10 juin'][i]!,
        from: [
          'Réseau Santé <lettre@reseau.example>',
          'Dr Anne Roy <anne.roy@clinique.example>',
          'Dr Anne Roy <anne.roy@clinique.example>',
        ][i]!,
      })),
      Archives: [],
      Junk: [],
      Trash: [],
    },
  });
  const recorded: Recorded[] = [];
  const attachments: Record<string, { filename: string; mimeType: string; data: Uint8Array }> = {
    '1': { filename: 'compte-rendu.pdf', mimeType: 'application/pdf', data: fixtures.pdf31 },
    '2': {
      filename: 'lettre.docx',
      mimeType: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
      data: fixtures.docx,
    },
    '3': {
      filename: 'resultats.xlsx',
      mimeType: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
      data: fixtures.xlsx,
    },
    '4': { filename: 'patients.csv', mimeType: 'text/csv', data: fixtures.csv1252 },
    '5': { filename: 'radio.png', mimeType: 'image/png', data: fixtures.png },
    '6': {
      filename: 'facture.pdf.exe',
      mimeType: 'application/octet-stream',
      data: new Uint8Array([77, 90, 0, 1]),
    },
    '8': {
      filename: 'invite.ics',
      mimeType: 'text/calendar',
      data: new TextEncoder().encode(fixtures.invitation),
    },
    '7': {
      filename: 'transfert.eml',
      mimeType: 'message/rfc822',
      data: new TextEncoder().encode(
        'From: Labo <labo@analyses.example>\r\nTo: anne.roy@clinique.example\r\nSubject: Résultat joint\r\nDate: Tue, 3 Mar 2026 10:00:00 +0100\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nBilan normal.\r\n',
      ),
    },
  };
  const messages: Record<string, Record<string, unknown>> = {
    m1: {
      id: 'm1',
      folder: 'INBOX',
      subject: 'Lettre du réseau',
      from: ['Réseau Santé <lettre@reseau.example>'],
      to: ['cabinet@morvan.example'],
      date: '2026-06-01T12:00:00.000Z',
      text: null,
      html: newsletter(),
      attachments: [],
      seen: false,
      messageId: '<lettre-42@reseau.example>',
      dispositionNotificationTo: 'lettre@reseau.example',
      listUnsubscribe: { to: 'desinscription@reseau.example', subject: 'unsubscribe', body: '' },
      headerSignals: ['list'],
    },
    m2: {
      id: 'm2',
      folder: 'INBOX',
      subject: 'Documents du patient',
      from: ['Dr Anne Roy <anne.roy@clinique.example>'],
      to: ['cabinet@morvan.example'],
      date: '2026-06-01T11:59:00.000Z',
      text: 'Bonjour,\n\nVoici les documents demandés.\n\nBien à vous,\nAnne Roy',
      html: null,
      attachments: Object.entries(attachments)
        .filter(([id]) => id !== '8')
        .map(([id, a]) => ({
          id,
          filename: a.filename,
          mimeType: a.mimeType,
          size: a.data.length,
        })),
      // A message of more parts than the reader takes: the rest are counted.
      partsNotRead: 98001,
      seen: true,
      messageId: '<docs-1@clinique.example>',
    },
    m3: {
      id: 'm3',
      folder: 'INBOX',
      subject: 'Invitation : RCP du 10 juin',
      from: ['Dr Anne Roy <anne.roy@clinique.example>'],
      to: ['cabinet@morvan.example'],
      date: '2026-06-01T11:58:00.000Z',
      text: 'Vous êtes invité à la RCP.\n\n> Message précédent\n> cité ici',
      html: null,
      attachments: [{ id: '8', filename: 'invite.ics', mimeType: 'text/calendar', size: 600 }],
      seen: true,
      messageId: '<rcp-1@clinique.example>',
    },
  };
  const commands = await withFakeShell(page, async (method, params) => {
    recorded.push({ method, params });
    switch (method) {
      case 'listAccountRecords':
        return [accountRecord(ACCOUNT)];
      case 'getSettings':
        return structuredClone(stored.settings ?? { language: { locale } });
      case 'saveSettings':
        stored.settings = params.settings;
        return params.settings;
      case 'listFolders':
        return [
          { path: 'INBOX', name: 'INBOX', specialUse: 'inbox' },
          { path: 'Archives', name: 'Archives', specialUse: 'archive' },
          { path: 'Junk', name: 'Junk', specialUse: 'junk' },
          { path: 'Trash', name: 'Trash', specialUse: 'trash' },
        ];
      case 'subscribe':
        return { subscriptionId: 'sub-1' };
      case 'getMessage':
        return messages[params.messageId];
      case 'getAttachment':
        return { dataBase64: bytesToBase64(attachments[params.attachmentId]!.data) };
      case 'searchMessages':
        return [];
      case 'prefetchBodies':
        return 0;
      case 'sendMessage':
      case 'sendRaw':
        return { messageId: '<sent@x>' };
      case 'saveRule':
        return params.rule;
      default:
        return agent.call(method, params);
    }
  });
  return { recorded, commands };
}

const frameAttributes = (page: Page, selector: string) =>
  page.$eval(selector, (f) => ({
    sandbox: f.getAttribute('sandbox'),
    srcdoc: f.getAttribute('srcdoc') ?? '',
  }));

test('an HTML newsletter is read safely, unsubscribed from, answered with a receipt, its sender blocked', async () => {
  const page = await built.browser.newPage({ viewport: { width: 1400, height: 900 } });
  const problems = watchProblems(page);
  const stored = {
    settings: { language: { locale: 'fr' }, readReceipts: { offerOnRequest: true } },
  };
  const { recorded } = await withReadingMailbox(page, 'fr', stored);
  await page.goto(built.server.url + '/');
  await page.click('li[data-component="message-row"][data-message-id="m1"]');
  const frame =
    '[data-component="reading-pane"][data-message-id="m1"] iframe[data-role="message-html-body"]';
  await page.waitForSelector(frame);
  const { sandbox, srcdoc } = await frameAttributes(page, frame);
  assert.equal(sandbox, 'allow-same-origin');
  assert.match(
    srcdoc,
    /content="default-src 'none'; style-src 'unsafe-inline'; img-src data:; font-src data:; media-src data:"/,
  );
  assert.match(srcdoc, /<meta name="referrer" content="no-referrer">/);
  assert.doesNotMatch(srcdoc, /utm_source/);
  await page.waitForSelector('[data-role="remote-content"]');
  assert.match((await page.textContent('[data-role="trackers"]')) ?? '', /1 pisteur/);
  assert.ok(recorded.some((r) => r.method === 'setMessageFlags' && r.params.flags.seen === true));
  // The body loaded with all it asked for (the load waits for each request it
  // made), and no refresh is left in it to leave later.
  await page.waitForFunction(
    (frame) =>
      document.querySelector<HTMLIFrameElement>(frame)?.contentDocument?.readyState === 'complete',
    frame,
  );
  assert.doesNotMatch(srcdoc, /\shttp-equiv="?refresh/i);
  await page.screenshot({ path: join(SHOTS, 'reading-newsletter-fr.png') });
  assert.deepEqual(requests, [], 'nothing blocked is fetched');

  // Shown once: the page's own policy still refuses plain-http pictures, and trackers stay out.
  await page.click('[data-action="message.showRemoteContent"]');
  await page.waitForSelector('[data-role="remote-content"]', { state: 'detached' });
  const shown = (await frameAttributes(page, frame)).srcdoc;
  assert.match(shown, /img-src data: https: http:/);
  await page.waitForFunction((frame) => {
    // The body drawn again under the policy that shows remote content.
    const body = document.querySelector<HTMLIFrameElement>(frame)?.contentDocument;
    const policy = body?.querySelector<HTMLMetaElement>(
      'meta[http-equiv="Content-Security-Policy"]',
    );
    return body?.readyState === 'complete' && /img-src data: https:/.test(policy?.content ?? '');
  }, frame);
  assert.doesNotMatch(shown, /\shttp-equiv="?refresh/i);
  assert.deepEqual(requests, [], 'scripts, refreshes and http content never reach the server');
  assert.equal(await page.evaluate(() => (window as any).__pwned), undefined);

  // Unsubscribe by mail, after confirming.
  await page.click('[data-action="message.unsubscribe"]');
  await page.click('[data-action="message.confirmUnsubscribe"]');
  await page.waitForSelector('[data-role="unsubscribe"] [role="status"]');
  const unsubscribe = recorded.find((r) => r.method === 'sendMessage')!;
  assert.deepEqual(unsubscribe.params.message.to, ['desinscription@reseau.example']);

  // The read receipt is a disposition notification that Python's email reads.
  await page.click('[data-action="message.sendReadReceipt"]');
  await page.waitForSelector('[data-role="read-receipt-sent"]');
  const receipt = recorded.find((r) => r.method === 'sendRaw')!.params.message;
  assert.deepEqual(receipt.to, ['lettre@reseau.example']);
  const parsed = JSON.parse(
    execFileSync(
      'python3',
      [
        '-c',
        'import sys,json,email;m=email.message_from_string(sys.stdin.read());' +
          'parts=[p.get_content_type() for p in m.walk()];' +
          'print(json.dumps({"type":m.get_content_type(),"report":m.get_param("report-type"),"subject":str(email.header.make_header(email.header.decode_header(m["subject"]))),"parts":parts,"mid":m["message-id"]}))',
      ],
      { input: receipt.raw },
    ).toString(),
  );
  assert.equal(parsed.type, 'multipart/report');
  assert.equal(parsed.report, 'disposition-notification');
  assert.ok(parsed.parts.includes('message/disposition-notification'));
  assert.equal(parsed.subject, 'Accusé de lecture : Lettre du réseau');
  assert.match(parsed.mid, /^<mdn.*@morvan\.example>$/);

  // Blocking the sender saves a rule to Junk and moves the message there.
  await page.click('[data-role="reading-more"] > summary');
  await page.click('[data-action="message.blockSender"]');
  await page.screenshot({ path: join(SHOTS, 'reading-block-sender-fr.png') });
  await page.click('[data-action="message.confirmBlockSender"][data-block-target="address"]');
  await page.waitForSelector('[data-role="block-sender-done"]');
  const rule = recorded.find((r) => r.method === 'saveRule')!.params.rule;
  assert.equal(rule.name, 'Expéditeur bloqué : lettre@reseau.example');
  assert.deepEqual(rule.actions, [{ kind: 'move', destFolderId: 'Junk' }]);
  assert.ok(recorded.some((r) => r.method === 'moveMessage' && r.params.destFolder === 'Junk'));
  // The body's script was stopped by the sandbox, the plain-http pictures shown once by the
  // page's own policy (both say so); nothing else went wrong.
  const expected = (p: string) =>
    /Blocked script execution in 'about:srcdoc'/.test(p) ||
    (p.startsWith(`Loading the image '${origin}/`) && p.includes(`"img-src 'self' data: https:"`));
  assert.ok(problems.some((p) => /Blocked script execution/.test(p)));
  assert.deepEqual(
    problems.filter((p) => !expected(p)),
    [],
  );
  await page.close();
});

test('attachments preview as pages, documents, tables, text and pictures; risky ones ask; the dock remembers', async () => {
  const page = await built.browser.newPage({ viewport: { width: 1400, height: 900 } });
  const problems = watchProblems(page);
  const stored = { settings: { language: { locale: 'en' } } as any };
  const { recorded, commands } = await withReadingMailbox(page, 'en', stored);
  await page.goto(built.server.url + '/');
  await page.click('li[data-component="message-row"][data-message-id="m2"]');
  const pane = '[data-component="reading-pane"][data-message-id="m2"]';
  await page.waitForSelector(`${pane}[data-layout="dock"][data-dock-state="min"]`);
  await page.click(`${pane} [role="tab"][data-dock-tab="attachments"]`);
  await page.waitForSelector(
    `${pane}[data-dock-state="open"] [role="tabpanel"][data-dock-tab="attachments"]:not([hidden])`,
  );
  await page.click(`${pane} [data-dock-action="max"]`);
  await page.waitForSelector(`${pane}[data-dock-state="max"]`);
  assert.deepEqual(stored.settings.appearance.readingDock, { side: 'bottom', state: 'max' });

  const attachment = (id: string) =>
    `${pane} li[data-role="attachment"][data-attachment-id="${id}"]`;
  assert.equal(
    await page.locator(`${pane} [data-role="parts-not-read"]`).textContent(),
    'Parts of the message not read (too many): 98,001',
  );
  // The disguised program offers no preview and asks before saving.
  assert.equal(
    await page.locator(`${attachment('6')} [data-action="attachment.preview"]`).count(),
    0,
  );
  await page.click(`${attachment('6')} [data-action="attachment.download"]`);
  await page.waitForSelector('[data-role="download-confirm"]');
  assert.equal(commands.filter((c) => c.command === 'save_file_as').length, 0);
  await page.click('[data-action="attachment.cancelDownload"]');

  // 31 pages: 30 drawn and the truncation note.
  await page.click(`${attachment('1')} [data-action="attachment.preview"]`);
  await page.waitForSelector('[data-role="attachment-preview"][data-kind="pdf"]');
  assert.equal(await page.locator('[data-role="preview-pages"] img').count(), 30);
  assert.equal(
    await page.getAttribute('[data-role="preview-pages"] img >> nth=29', 'alt'),
    'Page 30',
  );
  await page.waitForSelector('[data-role="preview-truncated"]');
  await page.screenshot({ path: join(SHOTS, 'reading-preview-pdf-en.png') });

  const documentFrame = 'iframe[data-role="preview-document"]';
  await page.click(`${attachment('2')} [data-action="attachment.preview"]`);
  await page.waitForSelector('[data-role="attachment-preview"][data-kind="document"]');
  const docx = await frameAttributes(page, documentFrame);
  assert.equal(docx.sandbox, '');
  assert.match(
    docx.srcdoc,
    /^<!doctype html><html><head><meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="default-src &#39;none&#39;|^<!doctype html><html><head><meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="default-src 'none'/,
  );
  assert.match(docx.srcdoc, /Compte rendu opératoire/);
  assert.match(docx.srcdoc, /Hémoglobine/);
  await page.frameLocator(documentFrame).locator('text=Compte rendu opératoire').waitFor();
  await page.screenshot({ path: join(SHOTS, 'reading-preview-docx-en.png') });

  await page.click(`${attachment('3')} [data-action="attachment.preview"]`);
  await page.waitForFunction(() =>
    /Résultats/.test(
      document.querySelector('iframe[data-role="preview-document"]')?.getAttribute('srcdoc') ?? '',
    ),
  );
  const sheets = (await frameAttributes(page, documentFrame)).srcdoc;
  assert.ok(sheets.indexOf('<h2>Résultats</h2>') < sheets.indexOf('<h2>Notes</h2>'));
  assert.match(sheets, /<td>2026-03-14<\/td>/);
  assert.equal((sheets.match(/<tr>/g) ?? []).length, 1000 + 1);
  await page.waitForSelector('[data-role="preview-truncated"]');

  await page.click(`${attachment('4')} [data-action="attachment.preview"]`);
  await page.waitForSelector('[data-role="preview-text"]');
  assert.equal(await page.textContent('[data-role="preview-text"]'), 'Nom;Ville\nHélène;Orléans\n');

  await page.click(`${attachment('7')} [data-action="attachment.openMessage"]`);
  await page.waitForSelector('iframe[data-role="attached-message-body"]');
  const attached = await frameAttributes(page, 'iframe[data-role="attached-message-body"]');
  assert.equal(attached.sandbox, '');
  assert.match(attached.srcdoc, /Bilan normal\./);
  await page
    .frameLocator('iframe[data-role="attached-message-body"]')
    .locator('text=Bilan normal.')
    .waitFor();

  // The picture shows inline; saving it goes through the shell's dialog.
  await page.waitForSelector('[data-role="inline-images"] img[data-attachment-id="5"]');
  await page.click(`${attachment('5')} [data-action="attachment.download"]`);
  await waitUntil(
    () => commands.some((c) => c.command === 'save_file_as'),
    'the picture handed to the save dialog',
  );
  assert.deepEqual(
    commands.filter((c) => c.command === 'save_file_as').map((c) => c.args.body),
    [Array.from(fixtures.png)],
  );
  await page.click(`${pane} [data-dock-action="side"]`);
  await page.waitForSelector(`${pane}[data-dock-side="right"]`);
  await page
    .frameLocator('iframe[data-role="attached-message-body"]')
    .locator('text=Bilan normal.')
    .waitFor();
  await page.screenshot({ path: join(SHOTS, 'reading-dock-right-en.png') });
  assert.ok(!recorded.some((r) => r.method === 'setMessageFlags'), 'a read message stays as it is');
  assert.deepEqual(problems, []);
  await page.close();

  // After a restart the dock opens on the side and in the state left.
  const again = await built.browser.newPage({ viewport: { width: 1400, height: 900 } });
  await withReadingMailbox(again, 'en', stored);
  await again.goto(built.server.url + '/');
  await again.click('li[data-component="message-row"][data-message-id="m2"]');
  await again.waitForSelector(`${pane}[data-dock-side="right"][data-dock-state="max"]`);
  await again.close();
});

test('an invitation is answered with an iMIP reply that Python reads', async () => {
  const page = await built.browser.newPage({ viewport: { width: 1280, height: 860 } });
  const problems = watchProblems(page);
  const { recorded } = await withReadingMailbox(page, 'fr', {
    settings: { language: { locale: 'fr' } },
  });
  await page.goto(built.server.url + '/');
  await page.click('li[data-component="message-row"][data-message-id="m3"]');
  await page.waitForSelector('[data-role="invitation"] [data-action="invitation.respond"]');
  assert.match((await page.textContent('[data-role="invitation"] h2')) ?? '', /concertation/);
  // The quoted tail of a text body folds away.
  assert.equal(await page.locator('[data-role="quoted-history"]').count(), 1);
  // The find bar marks the matches of the text body.
  await page.click('[data-role="reading-more"] > summary');
  await page.click('[data-action="message.find"]');
  await page.fill('[data-role="find-bar"] input[name="messageFind"]', 'rcp');
  await page.waitForSelector('[data-role="message-text-body"] mark[data-voldrane-find="current"]');
  assert.equal(await page.textContent('[data-role="find-count"]'), '1 sur 1');
  await page.screenshot({ path: join(SHOTS, 'reading-invitation-fr.png') });
  await page.click('[data-action="message.find.close"]');
  await page.click('[data-action="invitation.respond"][data-response="ACCEPTED"]');
  await page.waitForSelector('[data-role="invitation-sent"]');
  const reply = recorded.find((r) => r.method === 'sendRaw')!.params.message;
  assert.deepEqual(reply.to, ['anne.roy@clinique.example']);
  const read = python<{
    method: string;
    partstat: string;
    attendee: string;
    irt: string;
    mid: string;
  }>(
    [
      'import sys, json, email',
      'from icalendar import Calendar',
      'm = email.message_from_string(json.load(sys.stdin))',
      'part = next(p for p in m.walk() if p.get_content_type() == "text/calendar")',
      'cal = Calendar.from_ical(part.get_payload(decode=True))',
      'ev = next(c for c in cal.walk("VEVENT"))',
      'att = ev["attendee"]',
      'print(json.dumps({"method": str(cal["method"]), "partstat": att.params["partstat"], "attendee": str(att), "irt": m["in-reply-to"], "mid": m["message-id"]}))',
    ].join('\n'),
    reply.raw,
  );
  assert.deepEqual(
    { ...read, mid: read.mid.replace(/_[^@]+@/, '_X@') },
    {
      method: 'REPLY',
      partstat: 'ACCEPTED',
      attendee: 'mailto:cabinet@morvan.example',
      irt: '<rcp-1@clinique.example>',
      mid: '<imip_X@morvan.example>',
    },
  );
  assert.deepEqual(problems, []);
  await page.close();
});
