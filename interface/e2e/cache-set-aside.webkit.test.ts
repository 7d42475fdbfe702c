// A mailbox whose offline cache took 400 damaged bytes overnight, on the page
// of its folders that the account reads as it opens: in the real workstation
// window (WebKitGTK under Xvfb, driven by WebDriver) over the real local
// agent and Dovecot, the next start lists the inbox again from the server
// and says that the copy was set aside and where, in French and in English.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  agentCall,
  AGENT_ENTRY,
  APP_ORIGIN,
  builtProgram,
  missingProgram,
  NO_KEYRING,
  REPO_NODE,
  saveImapAccount,
  shellHomeEnv,
  skipUnlessPresent,
  standInKeyring,
  startShellWindow,
  startTestMailServers,
  tempDir,
  waitFor,
  waitForAccountSetup,
  type BrowserSession,
  type ShellWindow,
  type TestMailServers,
} from '@voldrane/testkit';
import { SqlCipherOfflineStore } from '../../agent/src/stores/offline.ts';
import { en } from '../src/i18n/en/index.ts';
import { fr } from '../src/i18n/fr/index.ts';
import { invert, untilReleased } from './damaged-files.ts';
import { resize, shoot } from './window-steps.ts';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ACCOUNT = 'account_lemaire';
const NAME = 'Cabinet Lemaire';
const ROW = 'li[data-component="message-row"]';
const LINE = '[data-role="cache-set-aside"]';
const RAIL = (panel: string) => `[data-action="app.panel"][data-panel="${panel}"]`;
const PAGE = 4096;
const MESSAGES = 12;

const skip = skipUnlessPresent([missingProgram(builtProgram('shell/voldrane-desktop'))]);

/** The first page past the header that holds the cache's folders, read under its key. */
function foldersPage(path: string, key: string): number {
  const store = new SqlCipherOfflineStore(path, key, () => {});
  try {
    const rows = store.database.all(
      "SELECT pageno FROM dbstat WHERE name = 'folders' AND pageno > 1 ORDER BY pageno",
    ) as { pageno: number }[];
    return rows[0]!.pageno;
  } finally {
    store.close();
  }
}

/** Waits until the agent tells no store set aside any more: the window has told it the line was shown. */
async function untilShownTold(session: BrowserSession): Promise<void> {
  while ((await agentCall<unknown[]>(session, 'storesSetAside')).length > 0)
    await new Promise((r) => setTimeout(r, 200));
}

describe('a mail cache damaged where its account opens, in the window', { skip }, () => {
  const home = tempDir('voldrane-cache-aside-home-');
  const dataDir = join(home.path, 'data', 'eu.voldrane.desktop', 'agent');
  const keyring = standInKeyring('garde');
  let servers: TestMailServers | undefined;
  let shell: ShellWindow | undefined;
  let session: BrowserSession;

  before(
    async () => {
      servers = await startTestMailServers({
        users: [user],
        prefix: 'voldrane-cache-aside-mail-',
        sources: Array.from(
          { length: MESSAGES },
          (_, i) =>
            `From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@lemaire.example\r\n` +
            `Subject: Compte rendu ${i}\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n` +
            `Message-ID: <cr-${i}@example.org>\r\n\r\nBilan ${i}.\r\n`,
        ),
      });
      // The same home both days; the agent's key in a keyring the test can read.
      const env = {
        ...shellHomeEnv(home.path),
        ...keyring.env,
        ...NO_KEYRING,
        VOLDRANE_NODE_BIN: REPO_NODE,
        VOLDRANE_AGENT_ENTRY: AGENT_ENTRY,
        NODE_EXTRA_CA_CERTS: servers.ca.certFile,
      };

      const first = await startShellWindow({ homePrefix: 'voldrane-cache-aside-unused-', env });
      try {
        const page = first.session;
        await waitForAccountSetup(page, 60_000);
        await saveImapAccount(page, servers, {
          id: ACCOUNT,
          user,
          displayName: NAME,
          email: 'cabinet@lemaire.example',
        });
        await page.navigate(`${APP_ORIGIN}/`);
        await waitFor(page, `document.querySelectorAll('${ROW}').length === ${MESSAGES}`, 120_000);
      } finally {
        await first.stop();
      }

      // Overnight: 400 bytes of the page of folders the account reads as it opens.
      const cache = join(dataDir, `${ACCOUNT}.offline.sqlite`);
      await untilReleased(cache);
      const key = Buffer.from(keyring.held()!, 'base64').toString('hex');
      invert(cache, (foldersPage(cache, key) - 1) * PAGE + 1_000, 400);

      shell = await startShellWindow({ homePrefix: 'voldrane-cache-aside-unused-', env });
      session = shell.session;
    },
    { timeout: 420_000 },
  );

  after(async () => {
    await shell?.stop();
    await servers?.stop();
    keyring.remove();
    home.remove();
  });

  test(
    'the inbox is listed again from the server and the window says the copy was set aside, in French and English',
    { timeout: 600_000 },
    async () => {
      await waitFor(session, `document.querySelectorAll('${ROW}').length === ${MESSAGES}`, 240_000);
      const aside = readdirSync(dataDir).filter((n) =>
        n.startsWith(`${ACCOUNT}.offline.sqlite.endommage-`),
      );
      assert.equal(aside.length, 1);
      const said = (catalogue: Record<string, string>) =>
        catalogue['accounts.cacheSetAside']!.replace('{account}', NAME).replace(
          '{aside}',
          join(dataDir, aside[0]!),
        );
      await waitFor(
        session,
        `document.querySelector('${LINE}')?.textContent === ${JSON.stringify(said(fr))}`,
        120_000,
      );
      // Shown: the window told the agent, which tells it no more; the line stays in this page.
      await untilShownTold(session);
      await shoot(session, 'cache-set-aside-fr.png');
      await resize(session, 800, 600);
      await shoot(session, 'cache-set-aside-800-fr.png');
      await resize(session, 1200, 800);

      // In English, as a user chooses it on the Language page.
      await session.run(`document.querySelector(args[0]).click();`, RAIL('settings'));
      await waitFor(
        session,
        `document.querySelector('section[data-section="language"] select[name="locale"]')`,
      );
      await session.run(`
        const select = document.querySelector('section[data-section="language"] select[name="locale"]');
        select.value = 'en';
        select.dispatchEvent(new Event('change', { bubbles: true }));
        document.querySelector('section[data-section="language"] button[type="submit"]').click();`);
      await waitFor(session, `document.documentElement.lang === 'en'`);
      await session.run(`document.querySelector(args[0]).click();`, RAIL('mail'));
      await waitFor(
        session,
        `document.querySelector('${LINE}')?.textContent === ${JSON.stringify(said(en))}`,
        60_000,
      );
      await shoot(session, 'cache-set-aside-en.png');
      await resize(session, 800, 600);
      await shoot(session, 'cache-set-aside-800-en.png');
      await resize(session, 1200, 800);
    },
  );
});
