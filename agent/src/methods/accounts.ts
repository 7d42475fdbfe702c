import type { MethodModule } from '../catalogue/context.ts';
import {
  ICLOUD_SERVERS,
  NotAnICloudMailboxError,
  icloudDavSecretRef,
  isICloudMailHost,
} from '../mail/icloud.ts';
import { createPop3Client } from '../mail/pop3-client.ts';
import { alignRules } from '../rules/rule-records.ts';
import { MailRuleStore } from '../rules/rule-store.ts';
import { createConnectionTester } from '../mail/tester.ts';
import { testEwsConnection } from '../mail/ews/ews-connector.ts';
import {
  DEFAULT_TLS_POLICY,
  trustAnchorsFromEnvironment,
  type TlsPolicy,
} from '../mail/tls-policy.ts';
import { cleanOfflineCache } from '../messages/message-transport.ts';
import { checkAccountRecord } from '../stores/accounts.ts';
import { discoverEwsEndpoint, discoverMailSettings } from '../oauth/discovery.ts';
import { requireText } from './params.ts';
import { mailSessions, mailTokens, namedSession, oauthTokens } from './services.ts';

interface Endpoints {
  imapHost: string;
  imapPort: number;
  smtpHost: string;
  smtpPort: number;
}

function endpointsOf(value: unknown): Endpoints | null {
  const e = value as Partial<Endpoints> | null;
  if (typeof e !== 'object' || e === null) return null;
  if (typeof e.imapHost !== 'string' || !Number.isInteger(e.imapPort)) return null;
  return e as Endpoints;
}

function policyOf(value: unknown): TlsPolicy {
  return typeof value === 'object' && value !== null ? (value as TlsPolicy) : DEFAULT_TLS_POLICY;
}

const UNKNOWN = { ok: false, errorKind: 'unknown' } as const;

interface PasswordAccount {
  email?: unknown;
  protocol?: unknown;
  type?: unknown;
  endpoints?: { imapHost?: unknown };
  auth?: { kind?: unknown; username?: unknown; passwordSecretRef?: unknown };
}

/**
 * Secrets, account records, the account forms' tests and the accounts' mail
 * sessions (opening, connection state, quota, offline cache).
 */
export const accountsMethods: MethodModule = (context, define) => {
  const { stores } = context;

  // Write-only access to the secret store: the interface gets references, never values.
  define('setSecret', (params) => ({
    ref: stores.secrets.set(requireText(params, 'value', 'setSecret')),
  }));
  const discovery = context.options.oauth?.discovery;
  define('discoverMailSettings', (params) => discoverMailSettings(params.email, discovery));
  define('discoverEwsEndpoint', (params) => discoverEwsEndpoint(params.email, discovery));

  define('deleteSecret', (params) => {
    const ref = requireText(params, 'ref', 'deleteSecret');
    stores.secrets.delete(ref);
    oauthTokens(context).forget(ref);
  });

  // The stored account records; every change is carried to the user's other devices.
  define('listAccountRecords', () => stores.accounts.listAccountRecords());
  define('saveAccountRecord', (params) => {
    stores.accounts.saveAccountRecord(checkAccountRecord(params.record));
    context.scheduleFullSync();
  });
  define('removeAccountRecord', (params) => {
    const accountId = requireText(params, 'accountId', 'removeAccountRecord');
    stores.accounts.removeAccountRecord(accountId);
    context.hooks.forgetPravelonHandover(accountId);
    context.scheduleFullSync();
  });

  // The same application password serves iCloud's calendars and contacts: the
  // credentials are stored once more, as the CalDAV/CardDAV secret.
  define('icloudDavCredentials', (params) => {
    const accountId = requireText(params, 'accountId', 'icloudDavCredentials');
    const record = stores.accounts.listAccountRecords().find((r) => r.account.id === accountId);
    const account = record?.account as PasswordAccount | undefined;
    const isImap =
      account !== undefined &&
      (account.protocol === undefined || account.protocol === 'imap') &&
      (account.type === undefined || account.type === 'imap');
    if (
      !account ||
      !isImap ||
      account.auth?.kind !== 'password' ||
      typeof account.auth.passwordSecretRef !== 'string' ||
      !isICloudMailHost(account.endpoints?.imapHost)
    ) {
      throw new NotAnICloudMailboxError();
    }
    const password = stores.secrets.get(account.auth.passwordSecretRef);
    const named = typeof account.auth.username === 'string' ? account.auth.username.trim() : '';
    const username = named || String(account.email ?? '');
    const credentialsSecretRef = icloudDavSecretRef(accountId);
    stores.secrets.setAt(credentialsSecretRef, JSON.stringify({ username, password }));
    return { credentialsSecretRef, servers: { ...ICLOUD_SERVERS } };
  });

  // The account forms' tests: the incoming server and SMTP, and the mechanisms a server offers.
  const tlsContext = {
    secrets: stores.secrets,
    anchors: trustAnchorsFromEnvironment(),
    tokens: mailTokens(context),
  };
  const tester = createConnectionTester(tlsContext);
  const pop3 = createPop3Client(tlsContext);
  define('testConnection', async (params) => {
    const endpoints = endpointsOf(params.endpoints);
    if (!endpoints) return { imap: UNKNOWN, smtp: UNKNOWN };
    const tls = policyOf(params.tls);
    const auth = {
      username: typeof params.username === 'string' ? params.username : undefined,
      passwordSecretRef:
        typeof params.passwordSecretRef === 'string' ? params.passwordSecretRef : undefined,
      tokenSecretRef: typeof params.tokenSecretRef === 'string' ? params.tokenSecretRef : undefined,
    };
    // A POP3 account names its POP3 server in the IMAP fields.
    const incoming =
      params.protocol === 'pop3'
        ? pop3.test({ host: endpoints.imapHost, port: endpoints.imapPort, tls, auth })
        : tester.testImap(endpoints, tls, auth);
    const smtp =
      typeof endpoints.smtpHost === 'string' && Number.isInteger(endpoints.smtpPort)
        ? tester.testSmtp(endpoints, tls, auth)
        : Promise.resolve(UNKNOWN);
    const [imap, smtpResult] = await Promise.all([incoming, smtp]);
    return { imap, smtp: smtpResult };
  });
  define('testEwsConnection', (params) => testEwsConnection(params, tlsContext));
  define('readImapAuthMechanisms', async (params) => {
    const endpoints = endpointsOf(params.endpoints);
    if (!endpoints) return UNKNOWN;
    return tester.readImapAuthMechanisms(endpoints, policyOf(params.tls));
  });

  const manager = mailSessions(context);
  const session = (params: Record<string, unknown>) => namedSession(manager, params);
  define('addAccount', async (params) => {
    const opened = await manager.addAccount(params);
    // The record may carry rules changed on another device since the last open.
    try {
      const rules = new MailRuleStore(manager.session(opened.accountId).cache.db);
      if (alignRules(stores.accounts, rules, opened.accountId)) context.scheduleFullSync();
    } catch (error) {
      context.log(`[regles] alignement impossible : ${(error as Error).name}`);
    }
    return opened;
  });
  define('removeAccount', async (params) => {
    await manager.removeAccount(requireText(params, 'accountId', 'removeAccount'));
  });
  define('firstSyncStatuses', () => manager.firstSyncStatuses());
  define('accountStatuses', () => manager.accountStatuses());
  define('firstSyncResume', (params) => {
    session(params).firstSyncResume();
  });
  define('pop3RelayStatuses', () => manager.pop3RelayStatuses());
  define('setWorkOffline', (params) => manager.setWorkOffline(params.offline === true));
  define('checkMail', async (params) => {
    const s = session(params);
    // A POP3 account's check asks its server first; what comes reaches the cache by itself.
    await manager.pop3Relay(s.accountId)?.run();
    return { online: await s.checkMail() };
  });
  define('mailboxQuota', (params) => session(params).mailboxQuota());
  define('smtpSizeLimit', (params) => session(params).smtpSizeLimit());
  define('cleanOfflineCache', (params) => {
    let accounts = 0;
    let messages = 0;
    let freedBytes = 0;
    for (const s of manager.openSessions()) {
      accounts++;
      const r = cleanOfflineCache(s, params.keepDays);
      messages += r.messages;
      freedBytes += r.freedBytes;
    }
    return { accounts, messages, freedBytes };
  });
};
