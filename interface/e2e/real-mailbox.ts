// A built page over the real agent and a Dovecot inbox, with the mailbox
// added through the page's own form, as a user would: the set-up the page
// tests of single features share. The caller gets the page, the agent and
// the mailbox, and everything is stopped afterwards.

import { randomBytes } from 'node:crypto';
import type { Browser, Locator, Page } from 'playwright-core';
import {
  startTestMailServers,
  tempDir,
  type DovecotUser,
  type RunningDovecot,
  type RunningSmtpServer,
  type TestCA,
  type TestMailServers,
  startAgent,
  AgentReplyError,
  type AgentProcess,
} from '@voldrane/testkit';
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

export interface PageAgent {
  agent: AgentProcess;
  /** Calls the agent; an error reply throws its message. */
  call(method: string, params?: unknown): Promise<any>;
  /** Ends the agent's input, gives it five seconds to leave, then kills it and removes its data. */
  stop(): Promise<void>;
}

/** The real agent as the shell starts it: key line first, the test authority trusted. */
export function startPageAgent(ca: TestCA, env: NodeJS.ProcessEnv = {}): PageAgent {
  const data = tempDir('voldrane-mailbox-page-agent-');
  const agent = startAgent({
    NODE_EXTRA_CA_CERTS: ca.certFile,
    VOLDRANE_AGENT_DATA_DIR: data.path,
    VOLDRANE_AGENT_KEY_STDIN: '1',
    ...env,
  });
  agent.write(`${randomBytes(32).toString('hex')}\n`);
  let id = 0;
  return {
    agent,
    call: async (method, params = {}) => {
      const mine = ++id;
      agent.request(mine, method, params);
      // The agent kit's own limit, wide enough for a loaded machine: a call cut
      // short shows in the page as the agent's refusal, not as slowness.
      const reply = await agent.reply(mine);
      if ('error' in reply) throw new AgentReplyError(reply.error);
      return reply.result;
    },
    stop: () => stopAgent({ agent, data }),
  };
}

/** Ends the agent's input, gives it five seconds to leave, then kills it and removes its data. */
export async function stopAgent(started: {
  agent: AgentProcess;
  data: { remove(): void };
}): Promise<void> {
  started.agent.endInput();
  await Promise.race([started.agent.exited(), new Promise((r) => setTimeout(r, 5_000))]);
  started.agent.kill();
  started.data.remove();
}

/** Opens the add form from the set-up screen of a fresh installation. */
export async function openAddForm(page: Page): Promise<Locator> {
  await page
    .locator('[data-component="account-setup"] [data-action="accounts.setup.open"]')
    .click();
  return page.locator('form[data-form="add-imap-account"]');
}

/**
 * Fills the add form with the servers' mailbox, as a user would, and adds
 * it; without an SMTP server the form names a closed port.
 */
export async function fillAddForm(
  form: Locator,
  servers: Pick<TestMailServers, 'dovecot' | 'smtp'>,
  user: DovecotUser = MAILBOX_USER,
): Promise<void> {
  await form.locator('input[name="displayName"]').fill('Cabinet Martin');
  await form.locator('input[name="email"]').fill('dr.martin@cabinet-martin.test');
  await form.locator('input[name="username"]').fill(user.user);
  await form.locator('input[name="password"]').fill(user.password);
  await form.locator('input[name="imapHost"]').fill('127.0.0.1');
  await form.locator('input[name="imapPort"]').fill(String(servers.dovecot.imapsPort));
  await form.locator('input[name="smtpHost"]').fill('127.0.0.1');
  await form.locator('input[name="smtpPort"]').fill(String(servers.smtp?.port ?? 2));
  // The form's texts come from the French catalogue.
  await form.getByRole('button', { name: 'Ajouter la boîte' }).click();
}

/**
 * A message to the mailbox's user, dated 1 December 2026, its Message-ID
 * made from its subject; `headers` go before its content type.
 */
export function messageToMailbox(message: {
  subject: string;
  from: string;
  body: string;
  contentType?: string;
  headers?: string[];
}): string {
  return [
    `From: ${message.from}`,
    'To: dr.martin@cabinet-martin.test',
    `Subject: ${message.subject}`,
    'Date: Tue, 01 Dec 2026 09:00:00 +0000',
    `Message-ID: <${message.subject.replace(/\W+/g, '-')}@test>`,
    ...(message.headers ?? []),
    `Content-Type: ${message.contentType ?? 'text/plain'}; charset=utf-8`,
    '',
    message.body,
    '',
  ].join('\r\n');
}

/** Adds the servers' mailbox through the page's own add form. */
export async function addMailboxThroughForm(
  page: Page,
  servers: Pick<TestMailServers, 'dovecot' | 'smtp'>,
  user: DovecotUser = MAILBOX_USER,
): Promise<void> {
  await fillAddForm(await openAddForm(page), servers, user);
}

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
  const servers = await startTestMailServers({
    users: [MAILBOX_USER],
    prefix: 'voldrane-mailbox-page-home-',
    sources: options.sources,
    smtp: options.smtp,
  });
  const { dovecot, smtp } = servers;
  const { agent, call, stop } = startPageAgent(servers.ca, options.agentEnv);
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
    await addMailboxThroughForm(page, servers);
    await page
      .locator('[data-action="select-folder"][data-folder="INBOX"]')
      .first()
      .waitFor({ timeout: 60_000 });
    await work({ page, call, dovecot, smtp, problems, commands });
  } finally {
    if (relay) clearInterval(relay);
    await page.close();
    await stop();
    await servers.stop();
  }
}
