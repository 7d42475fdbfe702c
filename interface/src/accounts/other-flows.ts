// The Exchange and provider sign-in add flows, and the notices the ordinary
// form shows for some providers.

import { registerAccount, type AccountAgent, type AddOutcome } from './add-flows.ts';
import { InvalidImapAccountError } from './errors.ts';
import {
  ewsEndpoints,
  newAccountId,
  normaliseEwsUrl,
  validateImapAccount,
  type ImapAccount,
} from './records.ts';
import {
  MICROSOFT_CONSUMER_IMAP_HOSTS,
  providerByKey,
  providerForEmail,
  type MailProvider,
} from './providers.ts';
import type { AccountRegistry } from './registry.ts';
import { DEFAULT_IMAP_TLS } from './tls-policy.ts';

export interface EwsFormValues {
  displayName: string;
  email: string;
  ewsUrl: string;
  username?: string;
  password: string;
  sharedMailbox?: boolean;
}

const EWS_URL_KEYS = {
  missing: 'ews.form.ewsUrl.error.missing',
  'not-https': 'ews.form.ewsUrl.error.notHttps',
  credentials: 'ews.form.ewsUrl.error.credentials',
} as const;

/** Adds an Exchange mailbox on premises, reached through Exchange Web Services. */
export async function addEwsAccount(
  values: EwsFormValues,
  context: { registry: AccountRegistry; agent: AccountAgent; keptPasswordRef?: string },
): Promise<AddOutcome> {
  const errors: Record<string, string> = {};
  for (const field of ['displayName', 'email', 'ewsUrl', 'password'] as const) {
    // A password the form already stored is not asked again.
    if (field === 'password' && context.keptPasswordRef) continue;
    if (!values[field]?.trim()) errors[field] = `ews.form.${field}.label`;
  }
  let ewsUrl = '';
  if (!errors.ewsUrl) {
    try {
      ewsUrl = normaliseEwsUrl(values.ewsUrl);
    } catch (error) {
      errors.ewsUrl = EWS_URL_KEYS[(error as { problem: keyof typeof EWS_URL_KEYS }).problem];
    }
  }
  const email = values.email.trim();
  const username = values.username?.trim() ?? '';
  if ((username || email).includes(':')) errors.username = 'ews.form.username.error.colon';
  if (values.sharedMailbox && (!username || username.toLowerCase() === email.toLowerCase()))
    errors.username = 'ews.form.sharedMailbox.error.username';
  if (Object.keys(errors).length) return { ok: false, fieldErrors: errors };
  let passwordRef: string | undefined = context.keptPasswordRef;
  try {
    if (values.password) passwordRef = await context.agent.setSecret(values.password);
    const account = validateImapAccount({
      type: 'imap',
      id: newAccountId(),
      displayName: values.displayName.trim(),
      email,
      endpoints: ewsEndpoints(ewsUrl),
      tls: { ...DEFAULT_IMAP_TLS },
      auth: {
        kind: 'password',
        ...(username && username !== email ? { username } : {}),
        passwordSecretRef: passwordRef ?? '',
      },
      protocol: 'ews',
      ewsUrl,
      ...(values.sharedMailbox ? { sharedMailbox: true as const } : {}),
    });
    const { online } = await registerAccount(account, context.registry, context.agent);
    return { ok: true, accountId: account.id, online };
  } catch {
    return {
      ok: false,
      error: 'ews.form.error.generic',
      field: 'email',
      ...(passwordRef ? { passwordRef } : {}),
    };
  }
}

export type OAuthPurpose =
  'exchange' | 'exchange-shared' | 'exchange-lomerand-source' | 'lomerand-source';

/**
 * The record after a Google or Microsoft sign-in: the provider's servers, a
 * token sign-in, Graph for an Exchange purpose, and a shared mailbox's own address.
 */
export function oauthAccount(
  provider: 'google' | 'microsoft',
  signedIn: { email: string; tokenSecretRef: string; displayName?: string },
  options: { purpose?: OAuthPurpose; sharedMailbox?: string; meetingResponse?: boolean } = {},
): Readonly<ImapAccount> {
  const table = providerByKey(provider === 'google' ? 'gmail' : 'outlook') as MailProvider;
  const graph = options.purpose === 'exchange' || options.purpose === 'exchange-shared';
  const shared = options.sharedMailbox?.trim();
  if (options.meetingResponse && !graph)
    throw new InvalidImapAccountError(
      "Réponse dans l'agenda Exchange : seule une boîte Exchange Online lue par Graph la porte.",
    );
  return validateImapAccount({
    type: 'imap',
    id: newAccountId(),
    displayName: shared || signedIn.displayName || signedIn.email,
    email: shared || signedIn.email,
    provider: table.key!,
    endpoints: {
      imapHost: table.imapHost,
      imapPort: table.imapPort,
      smtpHost: table.smtpHost,
      smtpPort: table.smtpPort,
    },
    tls: { ...DEFAULT_IMAP_TLS, mode: table.mode },
    auth: { kind: 'oauth2', username: signedIn.email, tokenSecretRef: signedIn.tokenSecretRef },
    ...(graph ? { protocol: 'exchange' as const } : {}),
    ...(shared ? { sharedMailbox: true as const } : {}),
    ...(options.meetingResponse ? { meetingResponse: true as const } : {}),
  });
}

/** The notice above the ordinary form's servers, if any. */
export function providerNoticeKey(email: string, imapHost: string): string | null {
  const provider = providerForEmail(email);
  const host = imapHost.trim().toLowerCase();
  if (provider?.key === 'outlook' || MICROSOFT_CONSUMER_IMAP_HOSTS.includes(host))
    return 'imap.error.password.microsoft';
  if (!provider?.appPassword) return null;
  if (provider.key === 'icloud') return 'imap.error.appPassword.icloud';
  if (provider.key === 'gmail') return 'imap.error.appPassword.gmail';
  return 'imap.error.appPassword';
}

/** After an iCloud password account, the same password can open its calendars and contacts. */
export function offersICloudDav(account: ImapAccount): boolean {
  const host = account.endpoints.imapHost.trim().toLowerCase().replace(/\.$/, '');
  return (
    account.auth.kind === 'password' &&
    (host === 'imap.mail.me.com' || host.endsWith('.imap.mail.me.com'))
  );
}
