// Adding an account from a form: required fields, the password stored in the
// agent, a valid record, the record saved and the account opened.

import { bytesToBase64 } from '@voldrane/contract/base64';
import type { AgentClient } from '../host/agent-client.ts';
import type { AccountRegistry, Identity } from './registry.ts';
import {
  newAccountId,
  validateImapAccount,
  validateMssanteAccount,
  type ImapAccount,
  type MssanteAccount,
} from './records.ts';
import { findMssanteOperator, providerForEmail } from './providers.ts';

export const CLIENT_CERTIFICATE_TYPES = '.p12,.pfx,application/x-pkcs12';
export const CLIENT_CERTIFICATE_MAX_BYTES = 65_536;

import { DEFAULT_IMAP_TLS, DEFAULT_MSSANTE_TLS } from './tls-policy.ts';

/** The agent methods an add flow uses. */
export interface AccountAgent {
  setSecret(value: string): Promise<string>;
  deleteSecret(ref: string): Promise<unknown>;
  saveAccountRecord(record: unknown): Promise<unknown>;
  removeAccountRecord(accountId: string): Promise<unknown>;
  addAccount(params: Record<string, unknown>): Promise<unknown>;
}

/** The add flow's agent methods over the agent client. */
export function accountAgent(agent: AgentClient): AccountAgent {
  return {
    setSecret: async (value) => {
      const answer = (await agent.setSecret({ value })) as { ref?: unknown } | null;
      if (typeof answer?.ref !== 'string' || !answer.ref)
        throw new Error('référence de secret absente');
      return answer.ref;
    },
    deleteSecret: (ref) => agent.deleteSecret({ ref }),
    saveAccountRecord: (record) => agent.saveAccountRecord({ record }),
    removeAccountRecord: (accountId) => agent.removeAccountRecord({ accountId }),
    addAccount: (params) => agent.addAccount(params),
  };
}

export interface AccountFormValues {
  displayName: string;
  email: string;
  username?: string;
  password?: string;
  imapHost: string;
  imapPort: string;
  smtpHost: string;
  smtpPort: string;
  mode?: string;
  pop3?: boolean;
  /** Checked by default: leaving mail on the server. */
  pop3LeaveOnServer?: boolean;
  operatorName?: string;
  /** The organisation certificate (PKCS#12) and its passphrase, MSSanté only. */
  clientCertificate?: { bytes: Uint8Array; passphrase: string };
  rpps?: string;
  adeli?: string;
}

export type AddOutcome =
  | { ok: true; accountId: string; online: boolean | null }
  | { ok: false; fieldErrors: Record<string, string> }
  | { ok: false; error: string; field: 'email'; passwordRef?: string };

const IMAP_REQUIRED = [
  'displayName',
  'email',
  'imapHost',
  'smtpHost',
  'password',
  'imapPort',
  'smtpPort',
] as const;

/** Missing fields (their label key) and wrong ones ("invalid"). */
export function fieldErrors(
  values: AccountFormValues,
  passwordKept: boolean,
): Record<string, string> {
  const errors: Record<string, string> = {};
  for (const field of IMAP_REQUIRED) {
    if (field === 'password' && passwordKept) continue;
    const value = values[field];
    if (typeof value !== 'string' || value.trim() === '')
      errors[field] = `imap.form.${field}.label`;
  }
  for (const field of ['imapPort', 'smtpPort'] as const) {
    if (errors[field]) continue;
    const port = Number(values[field]);
    if (!Number.isInteger(port) || port < 1 || port > 65535) errors[field] = 'invalid';
  }
  return errors;
}

/** The parameters `addAccount` takes for a record and its secret. */
export function addAccountParams(account: ImapAccount | MssanteAccount): Record<string, unknown> {
  const auth = account.auth as {
    username?: string;
    passwordSecretRef?: string;
    tokenSecretRef?: string;
  };
  const params: Record<string, unknown> = {
    accountId: account.id,
    fromAddress: account.email,
    username: auth.username ?? account.email,
    endpoints: account.endpoints,
    tls: account.tls,
  };
  if (auth.passwordSecretRef) params.passwordSecretRef = auth.passwordSecretRef;
  if (auth.tokenSecretRef) params.tokenSecretRef = auth.tokenSecretRef;
  if (account.type === 'imap') {
    if (account.protocol) params.protocol = account.protocol;
    if (account.ewsUrl) params.ewsUrl = account.ewsUrl;
    if (account.pop3DeleteAfterFetch) params.pop3DeleteAfterFetch = true;
    if (account.sharedMailbox && account.protocol === 'ews')
      params.ewsSharedMailbox = account.email;
    if (account.sharedMailbox && account.protocol === 'exchange')
      params.graphSharedMailbox = account.email;
  }
  return params;
}

/**
 * Registers a validated account: the registry entry, its stored record, then
 * the agent opens it. When any step fails, what was done is taken back.
 */
export async function registerAccount(
  account: ImapAccount | MssanteAccount,
  registry: AccountRegistry,
  agent: AccountAgent,
  identity: Partial<Identity> = {},
): Promise<{ online: boolean | null }> {
  registry.addAccount(account, { identity });
  let saved = false;
  try {
    const record = registry.snapshot().find((r) => r.account.id === account.id);
    await agent.saveAccountRecord(record);
    saved = true;
    const answer = (await agent.addAccount(addAccountParams(account))) as {
      online?: unknown;
    } | null;
    return { online: typeof answer?.online === 'boolean' ? answer.online : null };
  } catch (error) {
    // Half an account is worse than none: the entry and its record go again.
    registry.removeAccount(account.id);
    if (saved) await agent.removeAccountRecord(account.id).catch(() => undefined);
    throw error;
  }
}

/** Adds an ordinary mailbox (IMAP or POP3) from the form. */
export async function addImapAccount(
  values: AccountFormValues,
  context: {
    registry: AccountRegistry;
    agent: AccountAgent;
    keptPasswordRef?: string;
    onAdded?: (account: ImapAccount) => Promise<void> | void;
  },
): Promise<AddOutcome> {
  const errors = fieldErrors(values, Boolean(context.keptPasswordRef));
  if (Object.keys(errors).length) return { ok: false, fieldErrors: errors };
  let passwordRef = context.keptPasswordRef;
  try {
    if (values.password) passwordRef = await context.agent.setSecret(values.password);
    const email = values.email.trim();
    const username = values.username?.trim();
    const provider = providerForEmail(email)?.key;
    const draft: ImapAccount = {
      type: 'imap',
      id: newAccountId(),
      displayName: values.displayName.trim(),
      email,
      ...(provider ? { provider } : {}),
      endpoints: {
        imapHost: values.imapHost.trim(),
        imapPort: Number(values.imapPort),
        smtpHost: values.smtpHost.trim(),
        smtpPort: Number(values.smtpPort),
      },
      tls: { ...DEFAULT_IMAP_TLS, mode: values.mode || 'implicit-tls' },
      auth: {
        kind: 'password',
        ...(username && username !== email ? { username } : {}),
        passwordSecretRef: passwordRef ?? '',
      },
      ...(values.pop3 ? { protocol: 'pop3' as const } : {}),
      ...(values.pop3 && values.pop3LeaveOnServer === false
        ? { pop3DeleteAfterFetch: true as const }
        : {}),
    };
    const account = validateImapAccount(draft);
    await context.onAdded?.(account);
    const { online } = await registerAccount(account, context.registry, context.agent);
    return { ok: true, accountId: account.id, online };
  } catch {
    // The password stays kept: the user corrects the form without typing it again.
    return {
      ok: false,
      error: 'imap.form.error.generic',
      field: 'email',
      ...(passwordRef ? { passwordRef } : {}),
    };
  }
}

/** Adds an MSSanté mailbox signed in by password. */
export async function addMssantePasswordAccount(
  values: AccountFormValues,
  context: { registry: AccountRegistry; agent: AccountAgent; keptPasswordRef?: string },
): Promise<AddOutcome> {
  const errors = fieldErrors(values, Boolean(context.keptPasswordRef));
  for (const key of Object.keys(errors))
    errors[key] = errors[key]!.replace('imap.form.', 'mssante.form.');
  if (Object.keys(errors).length) return { ok: false, fieldErrors: errors };
  if (findMssanteOperator(values.operatorName, values.email)?.proSanteConnectOnly)
    return { ok: false, error: 'mssante.form.operator.pscOnly', field: 'email' };
  const certificate = values.clientCertificate;
  if (
    certificate &&
    (certificate.bytes.length === 0 || certificate.bytes.length > CLIENT_CERTIFICATE_MAX_BYTES)
  )
    return {
      ok: false,
      fieldErrors: { clientCertificate: 'mssante.form.clientCertificate.invalid' },
    };
  let passwordRef = context.keptPasswordRef;
  let certificateRef: string | undefined;
  try {
    if (values.password) passwordRef = await context.agent.setSecret(values.password);
    if (certificate)
      certificateRef = await context.agent.setSecret(
        JSON.stringify({
          pfx: bytesToBase64(certificate.bytes),
          passphrase: certificate.passphrase,
        }),
      );
    const email = values.email.trim();
    const username = values.username?.trim();
    const rpps = values.rpps?.trim();
    const adeli = values.adeli?.trim();
    const account = validateMssanteAccount({
      type: 'mssante',
      id: newAccountId(),
      displayName: values.displayName.trim(),
      email,
      ...(values.operatorName ? { operatorName: values.operatorName } : {}),
      endpoints: {
        imapHost: values.imapHost.trim(),
        imapPort: Number(values.imapPort),
        smtpHost: values.smtpHost.trim(),
        smtpPort: Number(values.smtpPort),
      },
      tls: {
        ...DEFAULT_MSSANTE_TLS,
        mode: values.mode || 'implicit-tls',
        trustAnchors: 'igc-sante',
        ...(certificateRef ? { clientCertificateSecretRef: certificateRef } : {}),
      },
      auth: {
        kind: 'password',
        ...(username && username !== email ? { username } : {}),
        passwordSecretRef: passwordRef ?? '',
      },
      ...(rpps || adeli
        ? { identitePro: { ...(rpps ? { rpps } : {}), ...(adeli ? { adeli } : {}) } }
        : {}),
    });
    const { online } = await registerAccount(account, context.registry, context.agent);
    return { ok: true, accountId: account.id, online };
  } catch {
    if (certificateRef) await context.agent.deleteSecret(certificateRef).catch(() => undefined);
    return {
      ok: false,
      error: 'mssante.form.error.generic',
      field: 'email',
      ...(passwordRef ? { passwordRef } : {}),
    };
  }
}
