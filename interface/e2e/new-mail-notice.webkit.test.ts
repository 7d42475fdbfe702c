// A new message announced on the desktop, in the real workstation window
// (WebKitGTK under Xvfb) over the real local agent and a Dovecot mailbox: the
// desktop's notification server (the tests' own, on a bus of this test's)
// receives the notice with the program's default action, and the user's click
// on it shows that message in the window.
//
// Run it inside tools/testkit/session-run.

import assert from 'node:assert/strict';
import { chownSync, renameSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  addAccountsInWindow,
  missingProgram,
  missingWindow,
  NOTIFICATION_SERVER,
  reloadAfterFirstSync,
  startNotificationServer,
  startSessionBus,
  startWindowWithMailbox,
  waitFor,
  writeMaildir,
  type NotificationServer,
  type SessionBus,
  type WindowWithMailbox,
} from '@voldrane/testkit';

const user = { user: 'roux', password: 'secret-roux' };
const PANE = '[data-component="reading-pane"]';
const SUBJECT = 'Résultats du bilan de Mme Roux';

/** A message delivered into the inbox while the server runs, as its delivery agent does. */
function deliver(homeRoot: string, source: string): void {
  const inbox = join(homeRoot, user.user, 'Maildir');
  const owner = statSync(inbox);
  const name = `${Date.now()}.Mnotice.test`;
  writeFileSync(join(inbox, 'tmp', name), source);
  chownSync(join(inbox, 'tmp', name), owner.uid, owner.gid);
  renameSync(join(inbox, 'tmp', name), join(inbox, 'new', name));
}

test(
  'a click on the notice of a new message shows that message in the window',
  { skip: missingWindow() || missingProgram(NOTIFICATION_SERVER), timeout: 900_000 },
  async () => {
    let bus: SessionBus | undefined;
    let server: NotificationServer | undefined;
    let workstation: WindowWithMailbox | undefined;
    try {
      // A bus of its own, with its keyring: the notification service is one per bus.
      bus = await startSessionBus();
      server = await startNotificationServer(bus.env);
      workstation = await startWindowWithMailbox({
        users: [user],
        prefix: 'voldrane-notice-mail-',
        fill: (home) =>
          writeMaildir(home, user.user, '', 1, () => ({
            flags: 'S',
            source:
              'From: Dr Garnier <garnier@example.org>\r\nTo: roux@example.org\r\n' +
              'Date: Mon, 14 Dec 2026 09:00:00 +0000\r\nMessage-ID: <ancien@example.org>\r\n' +
              'Subject: Compte rendu ancien\r\n\r\nDéjà lu.\r\n',
          })),
        window: {
          homePrefix: 'voldrane-notice-',
          env: { DBUS_SESSION_BUS_ADDRESS: bus.env.DBUS_SESSION_BUS_ADDRESS },
        },
      });
      const { session } = workstation;
      await addAccountsInWindow(
        workstation,
        [{ id: 'account_roux', user, displayName: 'Cabinet Roux', email: 'roux@example.org' }],
        { setupMs: 120_000 },
      );
      await reloadAfterFirstSync(session, 'account_roux', { rowMs: 180_000 });
      await waitFor(session, `document.querySelector('li[data-component="message-row"]')`);

      deliver(
        workstation.homeRoot,
        'From: Laboratoire Central <labo@example.org>\r\nTo: roux@example.org\r\n' +
          'Date: Wed, 16 Dec 2026 10:00:00 +0000\r\nMessage-ID: <bilan-roux@example.org>\r\n' +
          `Subject: ${SUBJECT}\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n` +
          'Hémoglobine 13,2 g/dl.\r\n',
      );
      const notice = await server.notice(SUBJECT, 300_000);
      assert.deepEqual(notice.actions, ['default', 'Ouvrir']);
      assert.match(notice.body, /Laboratoire Central/);
      // Until the click the new message is not open.
      assert.equal(
        await session.run<boolean>(
          `return (document.querySelector('${PANE}')?.textContent ?? '').includes('Hémoglobine');`,
        ),
        false,
      );
      server.click(notice.id);
      await waitFor(
        session,
        `(document.querySelector('${PANE}')?.textContent ?? '').includes('Hémoglobine 13,2')`,
      );
      assert.match(
        await session.run<string>(`return document.querySelector('${PANE}').textContent;`),
        new RegExp(SUBJECT),
      );
    } finally {
      await workstation?.stop();
      await server?.stop();
      await bus?.stop();
    }
  },
);
