// A message typed a moment before the program goes, in the real workstation
// window (WebKitGTK under Xvfb, driven by WebDriver) over the real local agent
// and a Dovecot mailbox: closed as a window manager closes it, or stopped as
// the session's end stops it, the window keeps the message among the drafts
// before it goes (its automatic save would come 1.5 s after the last key),
// and the next start offers it with its text.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  AGENT_ENTRY,
  armXWindowClose,
  findXWindow,
  missingWindow,
  missingXWindow,
  programsIn,
  REPO_NODE,
  saveImapAccount,
  shellHomeEnv,
  skipUnlessPresent,
  startShellWindow,
  startTestMailServers,
  tempDir,
  waitForAccountSetup,
  waitForProgramEnd,
  type TestMailServers,
} from '@voldrane/testkit';
import { resumeDraft, typeNewMessage } from './composer-steps.ts';

const user = { user: 'lemaire', password: 'secret-lemaire' };

describe(
  'the message being written when the program goes',
  { skip: missingWindow() || skipUnlessPresent([missingXWindow()]) },
  () => {
    const home = tempDir('voldrane-window-close-home-');
    let servers: TestMailServers | undefined;
    let env: NodeJS.ProcessEnv;

    before(
      async () => {
        servers = await startTestMailServers({
          users: [user],
          prefix: 'voldrane-window-close-mail-',
          sources: [
            'From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@lemaire.example\r\n' +
              'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
              'Message-ID: <cr-1@example.org>\r\n\r\nBonjour.\r\n',
          ],
        });
        // The same home at every start: the next start finds what the last one kept.
        env = {
          ...shellHomeEnv(home.path),
          VOLDRANE_NODE_BIN: REPO_NODE,
          VOLDRANE_AGENT_ENTRY: AGENT_ENTRY,
          NODE_EXTRA_CA_CERTS: servers.ca.certFile,
        };
        const first = await startShellWindow({ homePrefix: 'voldrane-window-close-unused-', env });
        try {
          await waitForAccountSetup(first.session, 120_000);
          await saveImapAccount(first.session, servers, {
            id: 'account_lemaire',
            user,
            displayName: 'Cabinet Lemaire',
            email: 'cabinet@lemaire.example',
          });
        } finally {
          await first.stop();
        }
        await waitForProgramEnd(home.path);
      },
      { timeout: 300_000 },
    );

    after(async () => {
      await servers?.stop();
      home.remove();
    });

    // The program lives in `home`, whatever temporary home the window's start made beside.
    // Each way of closing is made ready before the typing (finding the window and starting
    // what asks it to close take seconds on a busy machine) so that it comes right after the
    // last key.
    const cases: { how: string; ready: () => Promise<() => Promise<void>> }[] = [
      {
        how: 'the window manager closes the window',
        ready: async () => {
          return armXWindowClose(await findXWindow(home.path));
        },
      },
      {
        how: 'the session ends and stops the program',
        ready: async () => {
          const programs = programsIn(home.path);
          return async () => {
            for (const { pid } of programs) process.kill(pid, 'SIGTERM');
          };
        },
      },
    ];
    for (const [index, c] of cases.entries()) {
      test(
        `the text typed just before ${c.how} is among the drafts at the next start`,
        { timeout: 600_000 },
        async () => {
          const subject = `Résultats du bilan ${index + 1}`;
          const body = 'Le bilan sanguin est normal, à revoir dans six mois.';
          const writing = await startShellWindow({
            homePrefix: 'voldrane-window-close-unused-',
            env,
          });
          try {
            const close = await c.ready();
            await typeNewMessage(writing.session, { subject, body });
            // At once: the automatic save is still to come.
            await close();
            await waitForProgramEnd(home.path);
          } finally {
            await writing.stop();
          }

          const next = await startShellWindow({ homePrefix: 'voldrane-window-close-unused-', env });
          try {
            assert.deepEqual(await resumeDraft(next.session, subject), { subject, body });
          } finally {
            await next.stop();
          }
          await waitForProgramEnd(home.path);
        },
      );
    }
  },
);
