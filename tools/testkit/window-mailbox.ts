// A Dovecot mailbox (and an SMTP server when asked) under a test authority,
// and the real workstation window over the real agent that trusts it: the
// set-up the mail tests in the window share, with the account added through
// the agent as the add form sends it.

import { AGENT_ENTRY, type AgentCaller } from './agent-process.ts';
import {
  startDovecot,
  writeMaildir,
  type DovecotOptions,
  type DovecotUser,
  type RunningDovecot,
} from './dovecot.ts';
import {
  startShellWindow,
  waitFor,
  type ShellWindow,
  type ShellWindowOptions,
} from './shell-window.ts';
import { startSmtpServer, type RunningSmtpServer } from './smtp.ts';
import { tempDir } from './temp.ts';
import { makeTestCA, type IssuedCertificate, type TestCA } from './tls.ts';
import type { BrowserSession } from './webdriver.ts';

/** Where the window's page lives. */
export const APP_ORIGIN = 'voldrane-app://localhost';

/** Where the screenshots go; looked at by hand after a change of look. */
export const SHOTS_DIR = process.env.VOLDRANE_SHOTS_DIR ?? '/tmp/voldrane-interface-shots';

/** Calls the agent from the window's page, as the interface does, through agent_call. */
export function agentCall<T = unknown>(
  session: BrowserSession,
  method: string,
  params: unknown = {},
): Promise<T> {
  return session.run<T>(
    `return window.__VOLDRANE__.invoke('agent_call', { method: args[0], params: args[1] });`,
    method,
    params,
  );
}

export interface MailServerOptions {
  users: DovecotUser[];
  /** The mail folder's name prefix. */
  prefix: string;
  /** Writes the users' folders (writeMaildir) before the server starts; `ca` may sign their mail. */
  fill?: (homeRoot: string, ca: TestCA) => void;
  /** The first user's inbox, one message a source. */
  sources?: string[];
  /** An SMTP server beside (implicit TLS, the same logins), refusing these recipients with 550. */
  smtp?: boolean | { refuse: string[] };
  /** More of Dovecot's options (extra configuration…). */
  dovecot?: Partial<Omit<DovecotOptions, 'certFile' | 'keyFile' | 'users' | 'homeRoot'>>;
}

export interface TestMailServers {
  ca: TestCA;
  /** The servers' certificate, issued for 127.0.0.1 and localhost. */
  cert: IssuedCertificate;
  dovecot: RunningDovecot;
  smtp: RunningSmtpServer | null;
  /** The folder the users' mail lives in. */
  homeRoot: string;
  /** Stops the servers and removes their mail and authority. */
  stop(): Promise<void>;
}

/** Starts Dovecot (and SMTP when asked) over mail written first, under a fresh test authority. */
export async function startTestMailServers(options: MailServerOptions): Promise<TestMailServers> {
  const ca = makeTestCA();
  const cert = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
  const mail = tempDir(options.prefix);
  const servers: Partial<TestMailServers> = {};
  const stop = async () => {
    await servers.dovecot?.stop();
    await servers.smtp?.stop();
    mail.remove();
    ca.remove();
  };
  try {
    const sources = options.sources;
    if (sources)
      writeMaildir(mail.path, options.users[0]!.user, '', sources.length, (i) => ({
        source: sources[i]!,
      }));
    options.fill?.(mail.path, ca);
    const tls = { certFile: cert.certFile, keyFile: cert.keyFile };
    const [dovecot, smtp] = await Promise.all([
      startDovecot({ ...options.dovecot, ...tls, users: options.users, homeRoot: mail.path }),
      options.smtp
        ? startSmtpServer({
            tls: 'implicit',
            ...tls,
            users: Object.fromEntries(options.users.map((u) => [u.user, u.password])),
            ...(typeof options.smtp === 'object' ? { refuse: options.smtp.refuse } : {}),
          })
        : null,
    ]);
    Object.assign(servers, { dovecot, smtp });
    return { ca, cert, dovecot, smtp, homeRoot: mail.path, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

export type MailboxWindowOptions = MailServerOptions & { window?: ShellWindowOptions };

export interface WindowWithMailbox extends TestMailServers {
  shell: ShellWindow;
  session: BrowserSession;
}

/**
 * The mail servers, then the workstation window over the real agent, which
 * trusts their authority; `stop` ends the window, then the servers.
 */
export async function startWindowWithMailbox(
  options: MailboxWindowOptions,
): Promise<WindowWithMailbox> {
  const servers = await startTestMailServers(options);
  let shell: ShellWindow;
  try {
    shell = await startShellWindow({
      agent: AGENT_ENTRY,
      ...options.window,
      env: { NODE_EXTRA_CA_CERTS: servers.ca.certFile, ...options.window?.env },
    });
  } catch (error) {
    await servers.stop();
    throw error;
  }
  return {
    ...servers,
    shell,
    session: shell.session,
    stop: async () => {
      await shell.stop();
      await servers.stop();
    },
  };
}

export interface ImapAccount {
  id: string;
  user: DovecotUser;
  displayName: string;
  email: string;
  /** Where the IMAP server listens: 127.0.0.1 unless the servers have an address of their own. */
  imapHost?: string;
  /** The SMTP port the account names: the servers' own, else 1 (closed). */
  smtpPort?: number;
  identity?: Record<string, unknown>;
  includeInUnifiedInbox?: boolean;
  order?: number;
}

/** The account record the agent keeps, as the add form saves it. */
export interface SavedImapAccount {
  id: string;
  type: 'imap';
  displayName: string;
  email: string;
  endpoints: { imapHost: string; imapPort: number; smtpHost: string; smtpPort: number };
  tls: { mode: 'implicit-tls'; minVersion: 'TLS1.2'; rejectUnauthorized: true };
  auth: { kind: 'password'; username: string; passwordSecretRef: string };
}

/**
 * Adds an IMAP account of the servers through the agent (from the window's
 * page, or by a call of the test's own), its password in the agent's secrets.
 */
export async function saveImapAccount(
  via: BrowserSession | AgentCaller,
  servers: Pick<TestMailServers, 'dovecot' | 'smtp'>,
  account: ImapAccount,
): Promise<SavedImapAccount> {
  const call: AgentCaller =
    typeof via === 'function' ? via : (method, params) => agentCall(via, method, params);
  const { ref } = (await call('setSecret', { value: account.user.password })) as { ref: string };
  const saved: SavedImapAccount = {
    id: account.id,
    type: 'imap',
    displayName: account.displayName,
    email: account.email,
    endpoints: {
      imapHost: account.imapHost ?? '127.0.0.1',
      imapPort: servers.dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: account.smtpPort ?? servers.smtp?.port ?? 1,
    },
    tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
    auth: { kind: 'password', username: account.user.user, passwordSecretRef: ref },
  };
  await call('saveAccountRecord', {
    record: {
      account: saved,
      identity: account.identity ?? {},
      includeInUnifiedInbox: account.includeInUnifiedInbox ?? true,
      specialFolderOverrides: {},
      order: account.order ?? 0,
    },
  });
  return saved;
}

/** A mailbox as the add form leaves it: its secret, its record, and opened by the agent. */
export async function openImapAccount(
  call: AgentCaller,
  servers: Pick<TestMailServers, 'dovecot' | 'smtp'>,
  account: ImapAccount,
): Promise<SavedImapAccount> {
  const saved = await saveImapAccount(call, servers, account);
  await call('addAccount', {
    accountId: saved.id,
    fromAddress: saved.email,
    username: account.user.user,
    endpoints: saved.endpoints,
    tls: saved.tls,
    passwordSecretRef: saved.auth.passwordSecretRef,
  });
  return saved;
}

/**
 * `call` noting every secret stored and deleted through it, to check that
 * a page leaves none behind.
 */
export function loggingSecrets(call: AgentCaller): {
  call: AgentCaller;
  created: string[];
  deleted: string[];
} {
  const created: string[] = [];
  const deleted: string[] = [];
  return {
    created,
    deleted,
    call: async (method, params) => {
      const result = await call(method, params);
      if (method === 'setSecret') created.push(result.ref);
      if (method === 'deleteSecret') deleted.push(String(params?.ref));
      return result;
    },
  };
}

/** How long a sent message waits for an undo, set through the agent's settings. */
export async function setUndoSendSeconds(session: BrowserSession, seconds: number): Promise<void> {
  const settings = await agentCall<Record<string, Record<string, unknown>>>(
    session,
    'getSettings',
    {},
  );
  await agentCall(session, 'saveSettings', {
    settings: { ...settings, security: { ...settings.security, undoSendSeconds: seconds } },
  });
}

/**
 * A fresh installation's first steps in the window: its account set-up
 * screen (waited for within `setupMs`), the accounts added through the agent
 * as the add form sends them, the undo delay when given, then the page
 * loaded again at its start unless `reload` is false.
 */
export async function addAccountsInWindow(
  workstation: Pick<WindowWithMailbox, 'session' | 'dovecot' | 'smtp'>,
  accounts: ImapAccount[],
  options: { setupMs?: number; undoSendSeconds?: number; reload?: boolean } = {},
): Promise<void> {
  const { session } = workstation;
  await waitForAccountSetup(session, options.setupMs);
  for (const account of accounts) await saveImapAccount(session, workstation, account);
  if (options.undoSendSeconds !== undefined)
    await setUndoSendSeconds(session, options.undoSendSeconds);
  if (options.reload !== false) await session.navigate(`${APP_ORIGIN}/`);
}

/**
 * After an account was added: its first rows drawn (within `rowMs`), its
 * first synchronisation done, then a fresh page that reads the whole cache.
 */
export async function reloadAfterFirstSync(
  session: BrowserSession,
  accountId: string,
  options: { rowMs?: number } = {},
): Promise<void> {
  await waitFor(
    session,
    `document.querySelector('li[data-component="message-row"]')`,
    options.rowMs,
  );
  await waitForFirstSync(session, accountId, 240_000);
  await session.navigate(`${APP_ORIGIN}/`);
}

/** Waits until the window's page shows the account set-up screen of a fresh installation. */
export function waitForAccountSetup(session: BrowserSession, ms?: number): Promise<void> {
  return waitFor(session, `document.querySelector('[data-component="account-setup"]')`, ms);
}

/**
 * Waits, asking the agent every half second, until the account's first
 * synchronisation is done; else fails with the statuses last seen.
 */
export async function waitForFirstSync(
  session: BrowserSession,
  accountId: string,
  ms = 240_000,
): Promise<void> {
  const deadline = Date.now() + ms;
  for (;;) {
    const statuses = await agentCall<Record<string, { state?: string }> | null>(
      session,
      'firstSyncStatuses',
    );
    if (statuses?.[accountId]?.state === 'done') return;
    if (Date.now() > deadline)
      throw new Error(
        `first synchronisation of ${accountId} not done within ${ms} ms: ${JSON.stringify(statuses)}`,
      );
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}
