// Opens "ews" accounts: the SOAP client of the account, its item client, and
// the Exchange mailbox adapter the mail session works with.
import type { ImapDependencies } from '../imap-client.ts';
import { tlsOptions, type TlsPolicy } from '../tls-policy.ts';
import type { MailAuth } from '../credentials.ts';
import { ExchangeMailbox, type ExchangeMailboxOptions } from '../exchange/exchange-mailbox.ts';
import { EwsItemClient } from './ews-item-client.ts';
import { EwsApiError } from './ews-errors.ts';
import { mailErrorKind, type MailErrorKind } from '../error-kinds.ts';
import { createEwsSender } from './ews-sender.ts';
import { accountGate, EwsSoapClient } from './ews-soap.ts';
import { ewsAccountSettings } from './ews-settings.ts';

export interface EwsAccount {
  accountId: string;
  ewsUrl?: string;
  fromAddress?: string;
  auth: MailAuth;
  tls: TlsPolicy;
  ewsSharedMailbox?: string;
}

/** The SOAP client of an account, on the account's shared gate, and the mailbox it reaches. */
export function ewsSoapClient(
  account: EwsAccount,
  deps: Pick<ImapDependencies, 'secrets' | 'anchors'>,
): { soap: EwsSoapClient; mailbox: string; sharedMailbox?: string } {
  const settings = ewsAccountSettings(account);
  const soap = new EwsSoapClient({
    endpoint: settings.endpoint,
    username: settings.username,
    password: () => deps.secrets.get(settings.passwordSecretRef),
    tls: tlsOptions(account.tls, settings.endpoint.hostname, deps),
    gate: accountGate(account.accountId),
  });
  const mailbox = settings.sharedMailbox ?? (account.fromAddress || settings.username);
  return {
    soap,
    mailbox,
    ...(settings.sharedMailbox ? { sharedMailbox: settings.sharedMailbox } : {}),
  };
}

/** The item client of an account, on the account's shared gate. */
export function ewsItemClient(
  account: EwsAccount,
  deps: Pick<ImapDependencies, 'secrets' | 'anchors'>,
): EwsItemClient {
  const { soap, sharedMailbox } = ewsSoapClient(account, deps);
  return new EwsItemClient({ soap, ...(sharedMailbox ? { sharedMailbox } : {}) });
}

export async function openEwsMailbox(
  account: EwsAccount,
  deps: Pick<ImapDependencies, 'secrets' | 'anchors'>,
  options: ExchangeMailboxOptions,
): Promise<ExchangeMailbox> {
  const box = new ExchangeMailbox(account.accountId, ewsItemClient(account, deps), options);
  try {
    await box.listMailboxes();
  } catch (error) {
    await box.close();
    throw error;
  }
  return box;
}

export function ewsSender(
  account: EwsAccount,
  deps: Pick<ImapDependencies, 'secrets' | 'anchors'>,
) {
  return createEwsSender(() => ewsItemClient(account, deps));
}

/** The kind a failed EWS test reports: 401 is a refused login, other EWS errors are unknown. */
export function ewsErrorKind(error: unknown): MailErrorKind {
  if (error instanceof EwsApiError) return error.status === 401 ? 'auth-failed' : 'unknown';
  const cause = (error as { cause?: unknown } | null)?.cause;
  if (cause) return mailErrorKind(cause);
  return mailErrorKind(error);
}

/** Opens an EWS connection for the form's settings, lists its folders and closes it. */
export async function testEwsConnection(
  params: {
    ewsUrl?: unknown;
    username?: unknown;
    passwordSecretRef?: unknown;
    ewsSharedMailbox?: unknown;
  },
  deps: Pick<ImapDependencies, 'secrets' | 'anchors'>,
): Promise<{ ok: true } | { ok: false; errorKind: MailErrorKind }> {
  const text = (v: unknown) => (typeof v === 'string' ? v : undefined);
  const account: EwsAccount = {
    accountId: 'test-ews',
    auth: {
      ...(text(params.username) ? { username: text(params.username)! } : {}),
      ...(text(params.passwordSecretRef)
        ? { passwordSecretRef: text(params.passwordSecretRef)! }
        : {}),
    },
    tls: { mode: 'implicit-tls' },
    ...(text(params.ewsUrl) !== undefined ? { ewsUrl: text(params.ewsUrl)! } : {}),
    ...(text(params.ewsSharedMailbox) ? { ewsSharedMailbox: text(params.ewsSharedMailbox)! } : {}),
  };
  let client: EwsItemClient | null = null;
  try {
    client = ewsItemClient(account, deps);
    await client.listFolders();
    return { ok: true };
  } catch (error) {
    return { ok: false, errorKind: ewsErrorKind(error) };
  } finally {
    client?.close();
  }
}
