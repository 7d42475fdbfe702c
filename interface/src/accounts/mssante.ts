// The MSSanté form's own steps: the operator first, then the token sign-in
// check and Pro Santé Connect.

import {
  discoverMailSettings,
  domainOf,
  type DiscoveryPorts,
  type DiscoveryResult,
} from './discovery.ts';
import { findMssanteOperator } from './providers.ts';
import type { AccountAgent, AccountFormValues, AddOutcome } from './add-flows.ts';
import { registerAccount } from './add-flows.ts';
import type { AccountRegistry } from './registry.ts';
import { newAccountId, validateMssanteAccount } from './records.ts';
import { DEFAULT_MSSANTE_TLS, type Endpoints } from './tls-policy.ts';

export type DiscoveryStatus =
  | 'pending'
  | 'provider'
  | 'domain-autoconfig'
  | 'dns-srv'
  | 'mx-provider'
  | 'ews-autodiscover'
  | 'ews-autodiscover-srv'
  | 'microsoft-365'
  | 'not-found'
  | 'invalid-email'
  | 'operator-unavailable';

const STATUS_KEYS: Record<DiscoveryStatus, string> = {
  pending: 'imap.form.discover.pending',
  provider: 'imap.form.discover.found.provider',
  'domain-autoconfig': 'imap.form.discover.found.autoconfig',
  'dns-srv': 'imap.form.discover.found.srv',
  'mx-provider': 'imap.form.discover.found.mx',
  'ews-autodiscover': 'ews.form.discover.found.autodiscover',
  'ews-autodiscover-srv': 'ews.form.discover.found.srv',
  'microsoft-365': 'ews.form.discover.microsoft365',
  'not-found': 'imap.form.discover.notFound',
  'invalid-email': 'imap.form.discover.invalidEmail',
  'operator-unavailable': 'mssante.form.discover.operatorUnavailable',
};

/** The text key of a discovery status; the EWS form has its own pending and not-found texts. */
export function discoveryStatusKey(
  status: DiscoveryStatus,
  form: 'imap' | 'mssante' | 'ews',
): string {
  if (form === 'ews' && status === 'pending') return 'ews.form.discover.pending';
  if (form === 'ews' && status === 'not-found') return 'ews.form.discover.notFound';
  return STATUS_KEYS[status];
}

export interface MssanteDiscovery {
  status: DiscoveryStatus;
  operatorName?: string;
  result?: DiscoveryResult;
}

/** Operator first: a known operator gives its servers, or says it has closed client access. */
export async function discoverMssante(
  email: string,
  operatorName: string | undefined,
  discover: (email: string) => Promise<DiscoveryResult | null> = (e) =>
    discoverMailSettings(e, {} as DiscoveryPorts),
): Promise<MssanteDiscovery> {
  if (!/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email.trim())) return { status: 'invalid-email' };
  const operator = findMssanteOperator(operatorName, email);
  const named = operator ? { operatorName: operator.name } : {};
  if (operator?.noClientAccessSince && operator.domains.includes(domainOf(email)))
    return { status: 'operator-unavailable', ...named };
  if (operator?.servers)
    return {
      status: 'provider',
      ...named,
      result: { source: 'provider', endpoints: { ...operator.servers }, tlsMode: operator.mode },
    };
  const result = await discover(email.trim()).catch(() => null);
  return result ? { status: result.source, ...named, result } : { status: 'not-found', ...named };
}

export type TokenSignIn = 'possible' | 'not-offered' | 'unknown';

/** Whether the IMAP server takes a token: OAUTHBEARER or XOAUTH2 (XOAUTH read as XOAUTH2). */
export async function tokenSignInCheck(
  readMechanisms: (endpoints: Endpoints, tls: unknown) => Promise<unknown>,
  endpoints: Endpoints,
  tls: unknown,
): Promise<TokenSignIn> {
  let answer: { ok?: unknown; mechanisms?: unknown } | null;
  try {
    answer = (await readMechanisms(endpoints, tls)) as typeof answer;
  } catch {
    return 'unknown';
  }
  if (!answer || answer.ok !== true || !Array.isArray(answer.mechanisms)) return 'unknown';
  const offered = answer.mechanisms.map((m) => {
    const upper = String(m).toUpperCase();
    return upper === 'XOAUTH' ? 'XOAUTH2' : upper;
  });
  return offered.includes('OAUTHBEARER') || offered.includes('XOAUTH2')
    ? 'possible'
    : 'not-offered';
}

export interface ProSanteConnectPorts extends AccountAgent {
  readImapAuthMechanisms(endpoints: Endpoints, tls: unknown): Promise<unknown>;
  oauthProviders(): Promise<string[]>;
  oauthSignIn(params: Record<string, unknown>): Promise<unknown>;
}

/** Adds an MSSanté mailbox signed in through Pro Santé Connect. */
export async function addMssanteProSanteConnect(
  values: AccountFormValues,
  context: { registry: AccountRegistry; agent: ProSanteConnectPorts; stillOpen?: () => boolean },
): Promise<AddOutcome | { ok: false; error: string; status?: 'failed' }> {
  const { agent } = context;
  const providers = await agent.oauthProviders().catch(() => [] as string[]);
  if (!providers.includes('pro-sante-connect'))
    return { ok: false, error: 'mssante.form.proSanteConnect.notice' };
  const endpoints: Endpoints = {
    imapHost: values.imapHost.trim(),
    imapPort: Number(values.imapPort),
    smtpHost: values.smtpHost.trim(),
    smtpPort: Number(values.smtpPort),
  };
  const tls = { ...DEFAULT_MSSANTE_TLS, mode: values.mode || 'implicit-tls' };
  if ((await tokenSignInCheck(agent.readImapAuthMechanisms, endpoints, tls)) === 'not-offered')
    return { ok: false, error: 'mssante.form.authMode.tokenNotOffered' };
  let tokenRef = '';
  try {
    const signed = (await agent.oauthSignIn({
      provider: 'pro-sante-connect',
      email: values.email.trim(),
      returnPage: {
        title: 'settings.accounts.oauth.returnPage.title',
        message: 'settings.accounts.oauth.returnPage.message',
      },
    })) as { tokenSecretRef?: unknown } | null;
    tokenRef = typeof signed?.tokenSecretRef === 'string' ? signed.tokenSecretRef : '';
    if (context.stillOpen && !context.stillOpen())
      throw new Error('Assistant refermé pendant la connexion.');
    const rpps = values.rpps?.trim();
    const adeli = values.adeli?.trim();
    const account = validateMssanteAccount({
      type: 'mssante',
      id: newAccountId(),
      displayName: values.displayName.trim(),
      email: values.email.trim(),
      ...(values.operatorName ? { operatorName: values.operatorName } : {}),
      endpoints,
      tls: { ...tls, trustAnchors: 'igc-sante' },
      auth: { kind: 'pro-sante-connect', tokenSecretRef: tokenRef },
      ...(rpps || adeli
        ? { identitePro: { ...(rpps ? { rpps } : {}), ...(adeli ? { adeli } : {}) } }
        : {}),
    });
    const { online } = await registerAccount(account, context.registry, agent);
    return { ok: true, accountId: account.id, online };
  } catch {
    if (tokenRef) await agent.deleteSecret(tokenRef).catch(() => undefined);
    return { ok: false, error: 'mssante.form.error.generic', status: 'failed' };
  }
}
