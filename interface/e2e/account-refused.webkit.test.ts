// An account whose password the server refuses, in the real workstation
// window (WebKitGTK under Xvfb, driven by WebDriver) over the real local agent
// and Dovecot: the page says why in the user's language, from its catalogue,
// by the kind of the agent's error; the agent's French words stay in its logs.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  agentCall,
  APP_ORIGIN,
  missingWindow,
  saveImapAccount,
  startWindowWithMailbox,
  waitFor,
  waitForAccountSetup,
  type WindowWithMailbox,
} from '@voldrane/testkit';
import { en } from '../src/i18n/en/index.ts';

const user = { user: 'refus', password: 'secret-refus' };
const ERROR = '[data-role="account-connect-error"]';

describe('a refused account in the workstation window', { skip: missingWindow() }, () => {
  let workstation: WindowWithMailbox | undefined;

  before(
    async () => {
      workstation = await startWindowWithMailbox({
        users: [user],
        prefix: 'voldrane-refused-window-mail-',
      });
    },
    { timeout: 900_000 },
  );

  after(async () => {
    await workstation?.stop();
  });

  test(
    'a refused password is told with the catalogue text of an English page',
    { timeout: 600_000 },
    async () => {
      const { session } = workstation!;
      await waitForAccountSetup(session, 240_000);
      const settings = await agentCall<Record<string, Record<string, unknown>>>(
        session,
        'getSettings',
      );
      await agentCall(session, 'saveSettings', {
        settings: { ...settings, language: { ...settings.language, locale: 'en' } },
      });
      await saveImapAccount(session, workstation!, {
        id: 'account_refus',
        user: { ...user, password: 'pas-le-bon' },
        displayName: 'Cabinet Refus',
        email: 'dr.refus@cabinet.test',
      });
      await session.navigate(`${APP_ORIGIN}/`);
      await waitFor(session, `document.querySelector('${ERROR}')`, 240_000);
      assert.equal(await session.run<string>(`return document.documentElement.lang;`), 'en');
      const shown = await session.run<string>(
        `return document.querySelector('${ERROR}').textContent;`,
      );
      assert.equal(
        shown,
        en['accounts.connectError']!.replace('{account}', 'Cabinet Refus').replace(
          '{reason}',
          en['imap.error.authFailed']!,
        ),
      );
    },
  );
});
