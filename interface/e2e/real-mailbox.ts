// A built page over the real agent and a Dovecot inbox, with the mailbox
// added through the page's own form, as a user would: the set-up the page
// tests of single features share. The caller gets the page, the agent and
// the mailbox, and everything is stopped afterwards.

import { randomBytes } from 'node:crypto';
import type { Browser, Page } from 'playwright-core';
import {
  makeTestCA,
  startDovecot,
  startSmtpServer,
  tempDir,
  writeMaildir,
  type RunningDovecot,
  type RunningSmtpServer,
} from '@voldrane/testkit';
import { startAgent } from '../../agent/src/testing.ts';
import { watchProblems, withFakeShell } from './built-page.ts';

export interface RealMailbox {
  page: Page;
  /** Calls the real agent; an error reply throws its message. */
  call(method: string, params?: unknown): Promise<unknown>;
  dovecot: RunningDovecot;
  /** The mailbox's SMTP server, when asked for (else the form names a closed port). */
  smtp: RunningSmtpServer | null;
  /** Errors the page wrote to its console. */
  problems: string[];
  /** The shell commands the page sent (file saves…), bytes as `body`. */
  commands: { command: string; args: any }[];
}

export const MAILBOX_USER = { user: 'dr.martin', password: 'secret-imap' };

/** Runs `work` on a page whose inbox holds `sources`; `beforePage` prepares the agent first. */
export async function withRealMailbox(
  browser: Browser,
  url: string,
  options: {
    sources: string[];
    /** An SMTP server for the mailbox (implicit TLS, the same login). */
    smtp?: boolean;
    beforePage?: (call: RealMailbox['call']) => Promise<void>;
    /** More environment for the agent (a hub's runtime folder…). */
    agentEnv?: NodeJS.ProcessEnv;
    /** Relays the agent's events to the page, as the shell does. */
    forwardEvents?: boolean;
    /** Answers some methods in the agent's place (a peer the test plays); the rest reach the agent. */
    wrapCall?: (call: RealMailbox['call']) => RealMailbox['call'];
    /** The shell's answers to its own commands (dictation…), by command name. */
    shell?: Record<string, unknown>;
  },
  work: (mailbox: RealMailbox) => Promise<void>,
): Promise<void> {
  const user = MAILBOX_USER;
  const ca = makeTestCA();
  const cert = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
  const home = tempDir('voldrane-mailbox-page-home-');
  const data = tempDir('voldrane-mailbox-page-agent-');
  writeMaildir(home.path, user.user, '', options.sources.length, (i) => ({
    source: options.sources[i]!,
  }));
  const [dovecot, smtp] = await Promise.all([
    startDovecot({
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      users: [user],
      homeRoot: home.path,
    }),
    options.smtp
      ? startSmtpServer({
          tls: 'implicit',
          certFile: cert.certFile,
          keyFile: cert.keyFile,
          users: { [user.user]: user.password },
        })
      : null,
  ]);
  const agent = startAgent({
    NODE_EXTRA_CA_CERTS: ca.certFile,
    VOLDRANE_AGENT_DATA_DIR: data.path,
    VOLDRANE_AGENT_KEY_STDIN: '1',
    ...options.agentEnv,
  });
  agent.write(`${randomBytes(32).toString('hex')}\n`);
  let id = 0;
  const call = async (method: string, params: unknown = {}): Promise<unknown> => {
    const mine = ++id;
    agent.request(mine, method, params);
    const reply = await agent.reply(mine, 60_000);
    if ('error' in reply) throw new Error(String((reply.error as { message: string }).message));
    return reply.result;
  };
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const problems = watchProblems(page);
  let relayed = 0;
  const relay = options.forwardEvents
    ? setInterval(() => {
        const events = agent.messages().filter((m) => 'event' in m);
        for (const message of events.slice(relayed))
          void page
            .evaluate((m) => (window as any).__fakeEmit?.('voldrane-agent://event', m), message)
            .catch(() => undefined);
        relayed = events.length;
      }, 50)
    : null;
  try {
    await options.beforePage?.(call);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    const commands = await withFakeShell(
      page,
      options.wrapCall ? options.wrapCall(call) : call,
      options.shell,
    );
    await page.goto(url + '/');
    await page
      .locator('[data-component="account-setup"] [data-action="accounts.setup.open"]')
      .click();
    const account = page.locator('form[data-form="add-imap-account"]');
    await account.locator('input[name="displayName"]').fill('Cabinet Martin');
    await account.locator('input[name="email"]').fill('dr.martin@cabinet-martin.test');
    await account.locator('input[name="username"]').fill(user.user);
    await account.locator('input[name="password"]').fill(user.password);
    await account.locator('input[name="imapHost"]').fill('127.0.0.1');
    await account.locator('input[name="imapPort"]').fill(String(dovecot.imapsPort));
    await account.locator('input[name="smtpHost"]').fill('127.0.0.1');
    await account.locator('input[name="smtpPort"]').fill(String(smtp?.port ?? 2));
    await account.getByRole('button', { name: 'Ajouter la boîte' }).click();
    await page
      .locator('[data-action="select-folder"][data-folder="INBOX"]')
      .first()
      .waitFor({ timeout: 60_000 });
    await work({ page, call, dovecot, smtp, problems, commands });
  } finally {
    if (relay) clearInterval(relay);
    await page.close();
    agent.endInput();
    await Promise.race([agent.exited(), new Promise((r) => setTimeout(r, 5_000))]);
    agent.kill();
    await Promise.all([dovecot.stop(), smtp?.stop()]);
    data.remove();
    home.remove();
    ca.remove();
  }
}
