// A Microsoft mailbox read through Graph, added from the settings screen's
// dialog by an OAuth sign-in in a browser, then given and relieved of the
// Exchange meeting-response grant from its detail: the built interface in
// headless Chromium over the agent (in this process, pointed at the test
// OpenID provider and the test Graph server), the provider's sign-in page
// driven in a second browser page as the user would.

import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { PassThrough } from 'node:stream';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { test } from 'node:test';
import {
  introspectionCheck,
  startGraphServer,
  startOidcProvider,
  tempDir,
} from '@voldrane/testkit';
import { createAgentRpcServer } from '../../agent/src/catalogue/server.ts';
import { OAUTH_PROVIDERS } from '../../agent/src/oauth/providers.ts';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';

const built = chromiumForSuite();

const graphScopes = (() => {
  const g = OAUTH_PROVIDERS.microsoft.graph!;
  return [...new Set([...g.base, ...g.migration, ...g.shared, ...g.meeting, ...g.sharedMeeting])];
})();

/** The agent on two streams in this process: calls by line, events kept. */
async function agentInProcess(options: Parameters<typeof createAgentRpcServer>[2]) {
  const input = new PassThrough();
  const output = new PassThrough();
  const rpc = await createAgentRpcServer(input, output, options);
  const waiting = new Map<number, (line: any) => void>();
  let buffer = '';
  let next = 0;
  output.setEncoding('utf8').on('data', (chunk: string) => {
    buffer += chunk;
    let end: number;
    while ((end = buffer.indexOf('\n')) >= 0) {
      const line = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if ('id' in line) waiting.get(line.id)?.(line);
    }
  });
  const call = (method: string, params: unknown = {}): Promise<any> =>
    new Promise((resolve, reject) => {
      const id = ++next;
      waiting.set(id, (line) => {
        waiting.delete(id);
        if (line.error) reject(new Error(line.error.message));
        else resolve(line.result);
      });
      input.write(`${JSON.stringify({ id, method, params })}\n`);
    });
  return { rpc, call, close: async () => (await rpc.closeAccounts(), await rpc.close()) };
}

test(
  'a Microsoft mailbox added by OAuth sign-in, then meeting responses asked for and withdrawn',
  { timeout: 600_000 },
  async () => {
    const oidc = await startOidcProvider({
      clients: [{ clientId: 'voldrane-graph' }],
      scopes: graphScopes.filter((s) => s.startsWith('https://')),
    });
    const graph = await startGraphServer({
      checkToken: introspectionCheck({
        introspectionUrl: oidc.introspectionUrl,
        client: oidc.introspector,
        scope: 'https://graph.microsoft.com/Mail.ReadWrite',
      }),
    });
    graph.addMessage(
      'f-inbox',
      Buffer.from(
        'From: Dr Lemoine <lemoine@example.org>\r\nTo: jeanne@exemple.test\r\nSubject: Invitation RCP\r\nMessage-ID: <r1@example.org>\r\n\r\nJeudi 14 h.\r\n',
      ),
    );
    const defaults = getCACertificates('default');
    setDefaultCACertificates([...defaults, graph.ca.cert]);
    const folder = tempDir('voldrane-microsoft-page-');
    const clients = join(folder.path, 'oauth-clients.json');
    writeFileSync(clients, JSON.stringify({ microsoft: { clientId: 'voldrane-graph' } }));
    mkdirSync(join(folder.path, 'agent'));
    // Who signs in at the provider next, as the user types it in the built.browser.
    let login = 'jeanne';
    const signIns: string[] = [];
    const logs: string[] = [];
    const agent = await agentInProcess({
      // Its encrypted stores on disk, as the shell's agent has them.
      persistence: {
        dataDir: join(folder.path, 'agent'),
        encryptionKey: randomBytes(32).toString('hex'),
      },
      log: (line) => logs.push(line),
      oauth: {
        clientsFile: clients,
        endpoints: {
          microsoft: { authorizationUrl: oidc.authorizationUrl, tokenUrl: oidc.tokenUrl },
        },
        openBrowser: async (url) => {
          const tab = await built.browser.newPage();
          // The test provider knows only the standard prompts, not Microsoft's account chooser;
          // it grants offline access on a consent prompt.
          const asked = new URL(url);
          if (asked.searchParams.get('prompt') === 'select_account')
            asked.searchParams.set('prompt', 'consent');
          void (async () => {
            await tab.goto(asked.href);
            await tab.fill('input[name="login"]', login);
            await tab.fill('input[name="password"]', 'peu importe');
            await tab.click('button[type="submit"]');
            await tab.waitForSelector('button:has-text("Continue")');
            await tab.click('button[type="submit"]');
            await tab.waitForSelector('main h1');
            signIns.push(login);
            await tab.close();
          })().catch((error: unknown) =>
            signIns.push(`échec : ${url} -> ${tab.url()} ${String(error).slice(0, 80)}`),
          );
        },
      },
      graph: { baseUrl: graph.baseUrl, uploadHosts: ['localhost'] },
    });
    const page = await built.browser.newPage({ viewport: { width: 1280, height: 1000 } });
    const problems = watchProblems(page);
    try {
      // A mailbox the page already has (with none, the panel is the first-run form).
      const { ref } = await agent.call('setSecret', { value: 'inutilise' });
      await agent.call('saveAccountRecord', {
        record: {
          account: {
            type: 'imap',
            id: 'acc_local',
            displayName: 'Cabinet',
            email: 'cabinet@voldrane.test',
            endpoints: { imapHost: '127.0.0.1', imapPort: 9, smtpHost: '127.0.0.1', smtpPort: 9 },
            tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
            auth: { kind: 'password', username: 'cabinet', passwordSecretRef: ref },
          },
          identity: {},
          includeInUnifiedInbox: true,
          specialFolderOverrides: {},
          order: 0,
        },
      });
      const deleted: string[] = [];
      await withFakeShell(page, async (method: string, params: any) => {
        if (method === 'deleteSecret') deleted.push(params.ref);
        return agent.call(method, params);
      });
      await page.goto(built.server.url + '/');
      await page.click('[data-action="app.panel"][data-panel="settings"]');
      await page.waitForSelector('[data-component="settings-screen"]:visible');
      const accounts = page.locator('section[data-section="accounts"]');
      await accounts.locator('[data-action="settings.account.setup.open"]').click();
      await accounts
        .locator('[data-action="settings.account.add-oauth"][data-provider="microsoft"]')
        .click();
      const form = accounts.locator('form[data-form="settings.account.oauth.sign-in"]');
      await form.locator('input[name="purpose"][value="exchange"]').check();
      await form.locator('button[type="submit"]').click();
      await form.waitFor({ state: 'detached' });
      // The provider's tab notes the sign-in once its last page is drawn, which can come
      // after the agent already took the code.
      for (let i = 0; signIns.length === 0 && i < 1800; i++) await page.waitForTimeout(100);
      assert.deepEqual(signIns, ['jeanne']);

      const recordOf = async () =>
        ((await agent.call('listAccountRecords')) as any[]).find(
          (r) => r.account.protocol === 'exchange',
        );
      const added = await recordOf();
      assert.equal(added.account.email, 'jeanne@exemple.test');
      assert.equal(added.account.meetingResponse, undefined);
      const firstToken = added.account.auth.tokenSecretRef;
      // The agent reads the mailbox through Graph with the token the sign-in gave.
      let subjects: string[] = [];
      for (let i = 0; i < 100 && !subjects.includes('Invitation RCP'); i++) {
        const listed = await agent
          .call('listMessages', { accountId: added.account.id, folder: 'INBOX' })
          .catch(() => []);
        const rows = Array.isArray(listed) ? listed : (listed?.messages ?? []);
        subjects = rows.map((m: any) => m.subject);
        if (!subjects.includes('Invitation RCP')) await new Promise((r) => setTimeout(r, 200));
      }
      assert.ok(subjects.includes('Invitation RCP'), JSON.stringify(subjects));

      // The detail offers the grant; signing in as someone else is refused and changes nothing.
      await page.click('[data-action="app.panel"][data-panel="settings"]');
      await accounts.locator(`li[data-account-id="${added.account.id}"]`).click();
      const detail = accounts.locator(
        `[data-role="account-detail"][data-account-id="${added.account.id}"]`,
      );
      const request = detail.locator('[data-action="settings.account.meetingResponse.request"]');
      login = 'paul';
      await request.click();
      await detail
        .locator('[data-role="meeting-response-state"]', {
          hasText: 'Connexion avec un autre compte Microsoft que celui de la boîte.',
        })
        .waitFor();
      assert.equal((await recordOf()).account.auth.tokenSecretRef, firstToken);
      await detail.screenshot({ path: join(SHOTS, 'settings-meeting-wrong-fr.png') });

      // The same address: the account takes the new token, the old one is deleted.
      login = 'jeanne';
      await request.click();
      await detail.locator('[data-role="meeting-response-active"]').waitFor();
      // The grant shows once the account is saved; the step ends, and its line goes, once the
      // account has opened again and the old token is deleted.
      await detail.locator('[data-role="meeting-response-state"]').waitFor({ state: 'detached' });
      const granted = await recordOf();
      assert.equal(granted.account.meetingResponse, true);
      assert.notEqual(granted.account.auth.tokenSecretRef, firstToken);
      assert.ok(deleted.includes(firstToken));
      await detail.screenshot({ path: join(SHOTS, 'settings-meeting-active-fr.png') });

      // Withdrawn: a token without the grant replaces it.
      await detail.locator('[data-action="settings.account.meetingResponse.withdraw"]').click();
      await request.waitFor();
      await detail.locator('[data-role="meeting-response-state"]').waitFor({ state: 'detached' });
      const withdrawn = await recordOf();
      assert.equal(withdrawn.account.meetingResponse, undefined);
      assert.ok(deleted.includes(granted.account.auth.tokenSecretRef));

      // English.
      const language = page.locator('section[data-section="language"]');
      await language.locator('select[name="locale"]').selectOption('en');
      await language.locator('button[type="submit"]').click();
      await page.waitForFunction(() => document.documentElement.lang === 'en');
      await detail.getByText('Allow answers in the calendar').waitFor();
      await detail.screenshot({ path: join(SHOTS, 'settings-meeting-en.png') });
      assert.deepEqual(signIns, ['jeanne', 'paul', 'jeanne']);
      assert.deepEqual(
        problems.filter((p) => !/ERR_|Failed to load/.test(p)),
        [],
      );
    } catch (error) {
      console.error(signIns, logs.slice(-30).join('\n'));
      await page
        .screenshot({ path: join(SHOTS, 'settings-microsoft-failure.png') })
        .catch(() => {});
      throw error;
    } finally {
      await page.close();
      await agent.close().catch(() => undefined);
      setDefaultCACertificates(defaults);
      await graph.close();
      await oidc.stop();
      folder.remove();
    }
  },
);
