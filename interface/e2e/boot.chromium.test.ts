// The built interface in headless Chromium, under the window's content
// security policy: the demonstration mode without the shell, and a fake
// shell bridge that answers agent_call from a scripted agent.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { startTestMailServers } from '@voldrane/testkit';
import { UNANSWERED_AGENT_METHODS } from '../src/host/agent-caller.ts';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';
import { accountRecord, scriptedAccount } from './scripted-mailbox.ts';
import { fillAddForm, MAILBOX_USER, openAddForm, startPageAgent } from './real-mailbox.ts';

const built = chromiumForSuite();

const rootToken = (page: Page, name: string) =>
  page.evaluate((n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim(), name);

test('without the shell the page boots on the demonstration mailbox, in French', async () => {
  for (const scheme of ['light', 'dark'] as const) {
    const page = await built.browser.newPage({ viewport: { width: 1280, height: 800 } });
    const problems = watchProblems(page);
    await page.emulateMedia({ colorScheme: scheme, reducedMotion: 'reduce' });
    await page.goto(built.server.url + '/');
    await page.waitForSelector('li[data-component="message-row"]');
    assert.equal(await page.getAttribute('html', 'lang'), 'fr');
    assert.equal(
      await page.getAttribute('[data-action="app.panel"][data-panel="mail"]', 'aria-label'),
      'Courrier',
    );
    assert.match(
      (await page.textContent('[data-role="demo-notice"]')) ?? '',
      /^Mode démonstration/,
    );
    assert.equal(await page.locator('li[data-component="message-row"]').count(), 4);
    assert.equal(await rootToken(page, '--vd-bg'), scheme === 'light' ? '#f4f2ee' : '#0d1016');
    const tokens: [string, string, string][] = [
      ['--vd-action', '#1c2c4a', '#3d6fe8'],
      ['--vd-accent-text', '#86672a', '#ecc57a'],
      ['--vd-surface', 'rgba(255, 255, 255, 0.6)', 'rgba(255, 255, 255, 0.07)'],
      ['--vd-today', '#d70015', '#ff453a'],
      ['--vd-tooltip-bg', '#1b1d22', '#272b36'],
      ['--vd-plane-side', '#f4f2ee', '#141925'],
    ];
    for (const [name, light, dark] of tokens) {
      assert.equal(await rootToken(page, name), scheme === 'light' ? light : dark, name);
    }
    assert.equal(await page.isHidden('[data-role="local-agent-unavailable"]'), true);
    await page.click('li[data-message-id="demo-1"] [data-role="subject"]');
    await page.waitForSelector('[data-component="reading-pane"][data-message-id="demo-1"]');
    assert.match((await page.textContent('[data-role="message-body"]')) ?? '', /bilan biologique/);
    await page.screenshot({ path: join(SHOTS, `boot-demo-${scheme}.png`) });
    if (scheme === 'light') {
      // The sort menu: a field chosen sorts the rows and closes the menu.
      await page.click('[data-role="sort-menu"] > summary');
      await page.click(
        '[data-role="sort-menu"] [data-action="messageList.sort"][data-field="subject"]',
      );
      await page.waitForSelector('[data-role="sort-menu"] > summary:text("Trier : Objet")');
      assert.deepEqual(
        await page.$$eval('li[data-component="message-row"] [data-role="subject"]', (s) =>
          s.map((x) => x.textContent!.slice(0, 12)),
        ),
        ['Compte rendu', 'Rendez-vous ', 'Résultats di', 'Réunion d’in'],
      );
      assert.equal(await page.locator('[data-role="sort-menu"][open]').count(), 0);
      // The list's menu and its drop reach the list: archive by the menu, move by a drag; both undo.
      const row = (subject: string) =>
        page.locator('li[data-component="message-row"][data-message-id]', { hasText: subject });
      await row('Résultats disponibles').click({ button: 'right' });
      await page.click('[data-component="message-context-menu"] [data-action="message.archive"]');
      await row('Résultats disponibles').waitFor({ state: 'detached' });
      assert.equal(
        await page.textContent('[data-component="undo-banner"] span'),
        '1 message(s) archivé(s)',
      );
      await page.click('[data-action="messageList.undo"]');
      await row('Résultats disponibles').waitFor();
      await row('Rendez-vous de suivi confirmé').dragTo(
        page.locator('[data-action="select-folder"][data-folder="Archive"]'),
      );
      await row('Rendez-vous de suivi confirmé').waitFor({ state: 'detached' });
      assert.equal(
        await page.textContent('[data-component="undo-banner"] span'),
        '1 message(s) déplacé(s)',
      );
      await page.click('[data-action="select-folder"][data-folder="Archive"]');
      await row('Rendez-vous de suivi confirmé').waitFor();
      assert.equal(
        await page.locator('li[data-component="message-row"][data-message-id]').count(),
        1,
      );
    }
    // A forced theme wins over the system's; "system" follows it.
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'light'));
    assert.equal(await rootToken(page, '--vd-bg'), '#f4f2ee');
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'system'));
    assert.equal(await rootToken(page, '--vd-bg'), scheme === 'light' ? '#f4f2ee' : '#0d1016');
    await page.evaluate(() => document.documentElement.setAttribute('data-density', 'compact'));
    const space = await page.evaluate(() => {
      const probe = document.createElement('div');
      probe.style.width = 'var(--vd-space-16)';
      document.getElementById('app')!.append(probe);
      const px = parseFloat(getComputedStyle(probe).width);
      probe.remove();
      return px / parseFloat(getComputedStyle(document.documentElement).fontSize);
    });
    assert.ok(Math.abs(space - 0.72) < 0.001, `compact --vd-space-16 is ${space}rem`);
    assert.deepEqual(problems, []);
    await page.close();
  }
});

test('with the shell the page talks to the agent, follows its settings and shows update events', async () => {
  let discarded = false;
  let newMail = false;
  const page = await built.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const problems = watchProblems(page);
  const account = scriptedAccount();
  const commands = await withFakeShell(
    page,
    (method) => {
      switch (method) {
        case 'zortakInstallationIssuer':
          return { etat: 'refuse', motif: 'essai', emetteur: null, fichier: null };
        case 'listAccountRecords':
          return [accountRecord(account)];
        case 'getSettings':
          return {
            language: { locale: 'en' },
            appearance: { theme: 'dark', density: 'compact' },
            updates: { channel: 'beta', installSeed: '0123456789abcdef0123456789abcdef' },
            notifications: { pausedUntil: new Date(Date.now() + 90 * 60_000).toISOString() },
          };
        case 'addAccount':
          return { online: true };
        case 'listFolders':
          return [
            { id: 'account_1:INBOX', path: 'INBOX', name: 'INBOX', specialUse: 'inbox' },
            { id: 'account_1:Sent', path: 'Sent', name: 'Sent', specialUse: 'sent' },
          ];
        case 'subscribe':
          return { subscriptionId: 'sub-1' };
        case 'listMessages':
          return [
            ...(newMail
              ? [
                  {
                    id: 'm2',
                    folder: 'INBOX',
                    from: 'Secrétariat',
                    subject: 'New appointment',
                    date: new Date(Date.now() + 1000).toISOString(),
                    seen: false,
                    snippet: '',
                    hasAttachments: false,
                  },
                ]
              : []),
            {
              id: 'm1',
              folder: 'INBOX',
              from: 'Dr Anne Vidal',
              subject: 'Lab results',
              date: new Date().toISOString(),
              seen: false,
              snippet: 'Results attached',
              hasAttachments: false,
            },
          ];
        case 'listPendingActions':
          return discarded
            ? []
            : [
                {
                  id: 'action_1',
                  kind: 'send',
                  createdAt: new Date().toISOString(),
                  attempts: 2,
                  subject: 'Courrier au Dr Vidal',
                  lastError: 'RecipientsRefused: x@y.example',
                },
              ];
        case 'discardPendingAction':
          discarded = true;
          return null;
        case 'firstSyncStatuses':
          return {
            account_1: { state: 'running', foldersDone: 1, foldersTotal: 4, messagesReceived: 12 },
          };
        case 'getMessage':
          return {
            id: 'm1',
            folder: 'INBOX',
            from: 'Dr Anne Vidal',
            subject: 'Lab results',
            date: new Date().toISOString(),
            seen: true,
            text: 'The results are normal.',
          };
        default:
          return null;
      }
    },
    {
      update_exit_refusals: {
        consecutive: 3,
        version: '0.2.0',
        cause: 'refused',
        at: 1765000000,
        alert: true,
      },
    },
  );
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(built.server.url + '/');
  await page.waitForSelector('li[data-component="message-row"][data-message-id="m1"]');
  await page.waitForFunction(() => document.documentElement.lang === 'en');
  assert.equal(
    await page.getAttribute('[data-panel="mail"][data-action="app.panel"]', 'aria-label'),
    'Mail',
  );
  assert.equal(await page.getAttribute('html', 'data-theme'), 'dark');
  assert.equal(await page.getAttribute('html', 'data-density'), 'compact');
  assert.equal(await rootToken(page, '--vd-bg'), '#0d1016');
  assert.equal(await page.locator('[data-role="demo-notice"]').count(), 0);
  assert.match(
    (await page.textContent('[data-role="update-exit-refused"]')) ?? '',
    /Update 0\.2\.0 has been waiting through 3 exits/,
  );
  assert.match((await page.textContent('[data-vd-status-bar]')) ?? '', /Beta channel/);

  const methods = commands.filter((c) => c.command === 'agent_call').map((c) => c.args.method);
  // Nothing the agent does not answer yet is called.
  for (const held of UNANSWERED_AGENT_METHODS) assert.ok(!methods.includes(held), held);
  const connect = commands.find((c) => c.args?.method === 'addAccount')?.args.params;
  assert.deepEqual(
    {
      accountId: connect.accountId,
      fromAddress: connect.fromAddress,
      passwordSecretRef: connect.passwordSecretRef,
    },
    {
      accountId: 'account_1',
      fromAddress: 'cabinet@morvan.example',
      passwordSecretRef: 'secret-1',
    },
  );
  assert.deepEqual(
    commands.filter((c) => c.command === 'set_composing').map((c) => c.args),
    [{ composing: false }],
  );

  await page.evaluate(() =>
    (window as any).__fakeEmit('voldrane://update-ready', { version: '0.2.0<b>', notes: '' }),
  );
  await page.evaluate(() =>
    (window as any).__fakeEmit('voldrane://update-ready', { version: '0.2.1', notes: '' }),
  );
  assert.equal(
    await page.textContent('#update-banner span'),
    'Mise à jour 0.2.1 prête — elle sera appliquée au prochain démarrage.',
  );
  await page.waitForSelector('[data-role="pending-actions"]:not([hidden])');
  assert.equal(
    await page.textContent('[data-role="pending-actions"] h2'),
    'Actions waiting for the server (1)',
  );
  assert.match((await page.textContent('[data-vd-status-bar]')) ?? '', /2 running|1 running/);
  await page.screenshot({ path: join(SHOTS, 'boot-agent-dark-en.png') });
  await page.click('[data-action="pending-discard"]');
  await page.click('[data-action="pending-discard-confirm"]');
  await page.waitForSelector('[data-role="pending-actions"][hidden]', { state: 'attached' });
  assert.ok(
    commands.some(
      (c) => c.args?.method === 'discardPendingAction' && c.args.params.actionId === 'action_1',
    ),
  );
  await page.click('#update-banner [data-banner-action="dismiss"]');
  assert.equal(await page.isHidden('#update-banner'), true);
  // Paused for 90 minutes: only the presets that end later are offered.
  assert.deepEqual(
    await page.$$eval('[data-role="notifications-paused"] button', (b) =>
      b.map((x) => x.textContent),
    ),
    ['Pause for 2 hours', 'Pause until tomorrow', 'Resume now'],
  );
  await page.click('[data-action="notifications-resume"]');
  await page.waitForSelector('[data-role="notifications-paused"][hidden]', { state: 'attached' });
  const saved = commands.filter((c) => c.args?.method === 'saveSettings').at(-1)?.args
    .params.settings;
  assert.equal(saved?.notifications?.pausedUntil, undefined);
  newMail = true;
  await page.evaluate(() =>
    (window as any).__fakeEmit('voldrane-agent://event', {
      event: 'mail-change',
      payload: { subscriptionId: 'sub-1', event: { kind: 'new' } },
    }),
  );
  await page.waitForSelector('li[data-component="message-row"][data-message-id="m2"]');
  assert.deepEqual(
    await page.$$eval('li[data-component="message-row"]', (rows) =>
      rows.map((r) => r.getAttribute('data-message-id')),
    ),
    ['m2', 'm1'],
  );
  await page.click('[data-vd-status-item="beta"]');
  await page.waitForSelector('#vd-diagnostics-title');
  assert.equal(await page.textContent('#vd-diagnostics-title'), 'Diagnostic report');
  assert.ok(commands.some((c) => c.command === 'read_diagnostic_log'));
  assert.deepEqual(problems, []);
  await page.close();
});

test('a stopped agent shows the local-agent notice and the page stays usable', async () => {
  const page = await built.browser.newPage();
  await withFakeShell(page, (method) => {
    if (method === 'listAccountRecords') throw 'agent local arrêté';
    if (method === 'zortakInstallationIssuer') return { etat: 'refuse', motif: 'essai' };
    return null;
  });
  await page.goto(built.server.url + '/');
  await page.waitForSelector('[data-role="local-agent-unavailable"]:not([hidden])');
  assert.match(
    (await page.textContent('[data-role="local-agent-unavailable"]')) ?? '',
    /^Le service local de messagerie n'a pas démarré.*agent local arrêté$/s,
  );
  assert.equal(await page.textContent('[data-role="local-agent-detail"]'), 'agent local arrêté');
  await page.waitForSelector('[data-component="account-setup"]');
  await page.click('[data-action="app.panel"][data-panel="agenda"]');
  // The agenda panel says its store cannot be read.
  await page.waitForSelector('.agenda[data-panel="agenda"] [data-notice="agenda.notice.error"]');
  await page.close();
});

test('the unified inbox opens when remembered with two accounts; awaiting accounts are never connected', async () => {
  const page = await built.browser.newPage();
  const record = (id: string, secret: string) => ({
    account: {
      id,
      type: 'imap',
      displayName: `Boîte ${id}`,
      email: `${id}@cabinet.example`,
      endpoints: { imapHost: 'imap', imapPort: 993, smtpHost: 'smtp', smtpPort: 465 },
      tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
      auth: { kind: 'password', passwordSecretRef: secret },
    },
  });
  const commands = await withFakeShell(page, (method, params) => {
    switch (method) {
      case 'zortakInstallationIssuer':
        return { etat: 'refuse', motif: 'essai' };
      case 'listAccountRecords':
        return [record('a', 's1'), record('b', 's2'), record('c', 'voldrane:awaiting-credentials')];
      case 'addAccount':
        return { online: true };
      case 'listFolders':
        return [{ path: 'INBOX', name: 'INBOX', specialUse: 'inbox' }];
      case 'listMessages':
        return [
          {
            id: `m-${params.accountId}`,
            from: params.accountId,
            subject: 's',
            date: '2026-12-14T08:00:00Z',
            seen: true,
            snippet: '',
          },
        ];
      default:
        return null;
    }
  });
  await page.addInitScript(() =>
    localStorage.setItem(
      'voldrane.lastView',
      JSON.stringify({ accountId: '*unified*', unifiedRole: 'inbox' }),
    ),
  );
  await page.goto(built.server.url + '/');
  await page.waitForSelector('li[data-component="message-row"][data-message-id="b|m-b"]');
  assert.equal(await page.locator('li[data-component="message-row"]').count(), 2);
  assert.ok(
    !commands.some((c) => c.args?.params?.accountId === 'c'),
    'the awaiting account is never opened',
  );
  const connected = commands
    .filter((c) => c.args?.method === 'addAccount')
    .map((c) => c.args.params.accountId);
  assert.deepEqual(connected.sort(), ['a', 'b']);
  await page.close();
});

test('message body frames fit their width, keep their scroll and hand their links over', async () => {
  {
    const { build } = await import('esbuild');
    const bundle = await build({
      entryPoints: [join(import.meta.dirname, '../src/host/message-frames.ts')],
      bundle: true,
      write: false,
      format: 'iife',
      globalName: 'messageFrames',
    });
    const page = await built.browser.newPage({ viewport: { width: 900, height: 700 } });
    await page.setContent('<div id="app"></div>');
    await page.addScriptTag({ content: bundle.outputFiles[0]!.text });
    await page.evaluate(() => {
      (window as any).links = [];
      (window as any).messageFrames.installMessageFrames(document, (link: unknown) =>
        (window as any).links.push(link),
      );
      const body =
        '<body style="margin:0"><div style="width:1000px;height:3000px">' +
        '<a data-voldrane-link="" title="https://labo.example/resultats?id=7" href="#">résultats</a></div></body>';
      document.getElementById('app')!.innerHTML =
        '<article data-component="reading-pane" data-message-id="m-42">' +
        '<iframe data-role="message-html-body" data-links-clickable="" data-scroll-y="120" sandbox="allow-same-origin"' +
        ' style="width:500px;height:300px"></iframe></article>';
      document.querySelector('iframe')!.srcdoc = body;
    });
    await page.waitForFunction(() => {
      const doc = document.querySelector('iframe')!.contentDocument;
      return Boolean(doc?.documentElement?.style.zoom);
    });
    const state = await page.evaluate(() => {
      const frame = document.querySelector('iframe')!;
      return {
        zoom: frame.contentDocument!.documentElement.style.zoom,
        scroll: frame.contentWindow!.scrollY,
      };
    });
    assert.equal(
      Number(state.zoom),
      0.6,
      'a 1000px body in a 500px frame is zoomed to the floor of 0.6',
    );
    assert.ok(state.scroll > 0, 'the stored scroll position is restored');
    await page.frameLocator('iframe').locator('a').click();
    const links = await page.evaluate(() => (window as any).links);
    assert.equal(links.length, 1);
    assert.equal(links[0].messageId, 'm-42');
    assert.equal(links[0].url, 'https://labo.example/resultats?id=7');
    await page.close();
  }
});

test(
  'the add form of the settings panel adds a Dovecot mailbox through the real agent, which then opens on its inbox',
  { timeout: 600_000 },
  async () => {
    const user = MAILBOX_USER;
    const servers = await startTestMailServers({
      users: [user],
      prefix: 'voldrane-add-home-',
      sources: [
        'From: Dr Lemoine <lemoine@example.org>\r\nTo: dr.martin@cabinet-martin.test\r\n' +
          'Subject: Compte rendu de consultation\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
          'Message-ID: <cr-1@example.org>\r\n\r\nBonjour, voici le compte rendu.\r\n',
      ],
      smtp: true,
    });
    // The real agent as the shell starts it: key line first, the test CA trusted.
    const { agent, call, stop } = startPageAgent(servers.ca);
    const page = await built.browser.newPage({ viewport: { width: 1280, height: 800 } });
    try {
      const commands = await withFakeShell(page, call);
      await page.goto(built.server.url + '/');
      // A fresh installation: the setup view, whose button opens the add form.
      const form = await openAddForm(page);
      await form.waitFor();
      assert.equal(
        await page
          .locator('[data-action="app.panel"][data-panel="settings"][aria-current="page"]')
          .count(),
        1,
      );
      await fillAddForm(form, servers, user);

      // The new mailbox opens on the mail panel, on its inbox.
      const inboxButton = page.locator(
        '[data-role="inbox-screen-folders"] [data-folder="INBOX"][aria-current="true"]',
      );
      await inboxButton.waitFor();
      // No agent events reach this page: the inbox is listed again by hand
      // until the agent's first synchronisation has brought the message in.
      const row = page.locator('[data-component="message-row"]', {
        hasText: 'Compte rendu de consultation',
      });
      for (let tries = 0; !(await row.isVisible()); tries++) {
        assert.ok(tries < 60, await page.locator('#app').innerText());
        await inboxButton.click();
        await row.waitFor({ timeout: 2_000 }).catch(() => undefined);
      }
      assert.equal(await page.locator('.app-account-name').textContent(), 'Cabinet Martin');
      assert.equal(await page.locator('[data-role="add-account-view"]').isVisible(), false);
      assert.equal(await form.count(), 0);

      // The agent holds the record and the password only as a secret reference.
      const records = (await call('listAccountRecords', {})) as {
        account: { email: string; auth: { passwordSecretRef: string } };
      }[];
      assert.equal(records.length, 1);
      assert.equal(records[0]!.account.email, 'dr.martin@cabinet-martin.test');
      assert.match(records[0]!.account.auth.passwordSecretRef, /./);
      assert.notEqual(records[0]!.account.auth.passwordSecretRef, user.password);
      const methods = commands.filter((c) => c.command === 'agent_call').map((c) => c.args.method);
      for (const method of ['setSecret', 'saveAccountRecord', 'addAccount', 'listMessages'])
        assert.ok(methods.includes(method), `${method} in ${methods.join(', ')}`);
      await page.screenshot({ path: join(SHOTS, 'account-added.png') });

      // With an account, the settings panel shows the form only after its button.
      await page.locator('[data-action="app.panel"][data-panel="settings"]').click();
      const add = page.locator('[data-action="settings.account.setup.open"]');
      await add.waitFor();
      assert.equal(await form.count(), 0);
      await add.click();
      // The dialog first: the generic kind opens the form.
      await page.locator('[data-action="settings.account.add-imap"]').click();
      await form.waitFor();
      await form.getByRole('button', { name: 'Annuler' }).click();
      await inboxButton.waitFor();
      assert.equal(await form.count(), 0);
      // The page called nothing the agent does not answer.
      assert.doesNotMatch(agent.stderr(), /UnknownAgentMethodError|Méthode d'agent inconnue/);
    } finally {
      await page.close();
      await stop();
      await servers.stop();
    }
  },
);
