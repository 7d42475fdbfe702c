// A reply queued while working offline, then, between two days, the
// account's offline cache damaged on its first page and its journal of
// waiting sends damaged too: in the real workstation window (WebKitGTK under
// Xvfb, driven by WebDriver) over the real local agent and Dovecot, the
// waiting list says in words that a message may have been lost, in French
// and in English, and the line goes once the user says it was read.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  AGENT_ENTRY,
  agentCall,
  APP_ORIGIN,
  builtProgram,
  missingProgram,
  REPO_NODE,
  saveImapAccount,
  shellHomeEnv,
  SHOTS_DIR,
  skipUnlessPresent,
  startShellWindow,
  startTestMailServers,
  tempDir,
  waitFor,
  waitForAccountSetup,
  type BrowserSession,
  type ShellWindow,
  type TestMailServers,
} from '@voldrane/testkit';
import { en } from '../src/i18n/en/index.ts';
import { fr } from '../src/i18n/fr/index.ts';
import { invert, untilReleased } from './damaged-files.ts';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ACCOUNT = 'account_lemaire';
const ROW = 'li[data-component="message-row"]';
const LOST = '[data-role="pending-actions"] li[data-action-id="lost-send"]';
const RAIL = (panel: string) => `[data-action="app.panel"][data-panel="${panel}"]`;

const skip = skipUnlessPresent([missingProgram(builtProgram('shell/voldrane-desktop'))]);

/** The one file of this name under the folder. */
function fileUnder(folder: string, name: string): string {
  const found = (readdirSync(folder, { recursive: true }) as string[]).filter(
    (f) => f.split('/').at(-1) === name,
  );
  assert.equal(found.length, 1, `${name} under ${folder}: ${JSON.stringify(found)}`);
  return join(folder, found[0]!);
}

describe('a waiting send lost with a damaged cache, in the window', { skip }, () => {
  const home = tempDir('voldrane-lost-send-home-');
  let servers: TestMailServers | undefined;
  let shell: ShellWindow | undefined;
  let session: BrowserSession;

  before(
    async () => {
      servers = await startTestMailServers({
        users: [user],
        prefix: 'voldrane-lost-send-mail-',
        sources: [
          'From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
            'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
            'Message-ID: <cr-1@example.org>\r\n\r\nBonjour, que pensez-vous du bilan ?\r\n',
        ],
        smtp: true,
      });
      // The same home both days: the second start finds what the first left.
      const env = {
        ...shellHomeEnv(home.path),
        VOLDRANE_NODE_BIN: REPO_NODE,
        VOLDRANE_AGENT_ENTRY: AGENT_ENTRY,
        NODE_EXTRA_CA_CERTS: servers.ca.certFile,
      };

      // The first day: the mailbox is added and a reply waits, offline.
      const first = await startShellWindow({ homePrefix: 'voldrane-lost-send-unused-', env });
      try {
        const page = first.session;
        await waitForAccountSetup(page, 60_000);
        await saveImapAccount(page, servers, {
          id: ACCOUNT,
          user,
          displayName: 'Cabinet Lemaire',
          email: 'cabinet@lemaire.example',
        });
        await page.navigate(`${APP_ORIGIN}/`);
        await waitFor(page, `document.querySelectorAll('${ROW}').length === 1`, 120_000);
        await agentCall(page, 'setWorkOffline', { offline: true });
        await agentCall(page, 'sendMessage', {
          accountId: ACCOUNT,
          message: { to: ['lemoine@example.org'], subject: 'Re: Compte rendu', body: 'Merci.' },
        });
        const waiting = await agentCall<{ kind: string }[]>(page, 'listPendingActions', {
          accountId: ACCOUNT,
        });
        assert.deepEqual(
          waiting.map((a) => a.kind),
          ['send'],
        );
      } finally {
        await first.stop();
      }

      // Overnight: the cache's first page and the journal are damaged (a log
      // left beside the cache loses its header, so the first page is read
      // from the file).
      const cache = fileUnder(home.path, `${ACCOUNT}.offline.sqlite`);
      await untilReleased(cache);
      invert(cache, 100, 64);
      if (existsSync(`${cache}-wal`)) invert(`${cache}-wal`, 0, 32);
      invert(fileUnder(home.path, `${ACCOUNT}.offline.sends`), 40, 16);

      shell = await startShellWindow({ homePrefix: 'voldrane-lost-send-unused-', env });
      session = shell.session;
    },
    { timeout: 420_000 },
  );

  after(async () => {
    await shell?.stop();
    await servers?.stop();
    home.remove();
  });

  const lostText = () =>
    session.run<string>(`return document.querySelector(args[0])?.textContent ?? '';`, LOST);

  const shoot = async (name: string) => {
    mkdirSync(SHOTS_DIR, { recursive: true });
    writeFileSync(join(SHOTS_DIR, name), await session.screenshot());
  };

  test(
    'the waiting list says a message may have been lost, and the line goes once read',
    { timeout: 600_000 },
    async () => {
      await waitFor(session, `document.querySelector('${LOST}')`, 240_000);
      assert.equal(
        await lostText(),
        fr['accounts.pending.lostSend']! + fr['accounts.pending.lostSendRead']!,
      );
      await shoot('lost-send-window-fr.png');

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
      await waitFor(session, `document.querySelector('${LOST}')?.offsetParent`, 60_000);
      assert.equal(
        await lostText(),
        en['accounts.pending.lostSend']! + en['accounts.pending.lostSendRead']!,
      );
      await shoot('lost-send-window-en.png');

      await session.run(`document.querySelector(args[0]).click();`, `${LOST} button`);
      await waitFor(session, `!document.querySelector('${LOST}')`, 60_000);
      assert.deepEqual(await agentCall(session, 'listPendingActions', { accountId: ACCOUNT }), []);
    },
  );
});
