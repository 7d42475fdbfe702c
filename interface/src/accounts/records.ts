// Account records, ordinary and MSSanté, and the checks that make them valid.

import {
  InvalidEwsEndpointError,
  InvalidImapAccountError,
  InvalidMssanteAccountError,
  EWS_PROBLEM_TEXT,
} from './errors.ts';
import {
  checkImapTlsPolicy,
  checkMssanteTlsPolicy,
  DEFAULT_IMAP_TLS,
  DEFAULT_MSSANTE_TLS,
  type Endpoints,
  type TlsSettings,
} from './tls-policy.ts';

/** Marks an account that came from another device without its secret. */
export const AWAITING_CREDENTIALS = 'voldrane:awaiting-credentials';

export type ImapAuth =
  | { kind: 'password'; username?: string; passwordSecretRef: string }
  | { kind: 'oauth2'; username: string; tokenSecretRef: string };

export type MssanteAuth =
  | { kind: 'password'; username?: string; passwordSecretRef: string }
  | { kind: 'pro-sante-connect'; tokenSecretRef: string };

export interface ImapAccount {
  type: 'imap';
  id: string;
  displayName: string;
  email: string;
  provider?: 'gmail' | 'outlook' | 'icloud' | 'ovh';
  endpoints: Endpoints;
  tls: TlsSettings;
  auth: ImapAuth;
  protocol?: 'exchange' | 'ews' | 'pop3';
  ewsUrl?: string;
  pop3DeleteAfterFetch?: true;
  sharedMailbox?: true;
  meetingResponse?: true;
}

export interface MssanteAccount {
  type: 'mssante';
  id: string;
  displayName: string;
  email: string;
  operatorName?: string;
  endpoints: Endpoints;
  tls: TlsSettings & { trustAnchors: 'igc-sante' };
  auth: MssanteAuth;
  identitePro?: { rpps?: string; adeli?: string };
}

export type Account = ImapAccount | MssanteAccount;

/** A mailbox of the national health messaging service, told by its record's type. */
export function isMssanteRecord(account: unknown): boolean {
  return (account as { type?: unknown } | null)?.type === 'mssante';
}

/** "account_" and a random UUID (a random base-36 text and the time where no UUID source exists). */
export function newAccountId(): string {
  const uuid = globalThis.crypto?.randomUUID?.();
  if (uuid) return `account_${uuid}`;
  return `account_${Math.random().toString(36).slice(2)}${Date.now().toString(36)}`;
}

/** Local part, "@", and a domain with a dot. */
export function hasAddressShape(email: string): boolean {
  return /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email);
}

export function isValidHostName(host: string): boolean {
  if (host.length === 0 || host.length > 253) return false;
  if (/^[\d.]+$/.test(host)) return false;
  const labels = host.split('.');
  const label = /^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$/i;
  if (!labels.every((l) => label.test(l))) return false;
  const last = labels[labels.length - 1]!;
  return labels.length > 1 && last.length >= 2;
}

export const isRpps = (value: string) => /^\d{11}$/.test(value);
export const isAdeli = (value: string) => /^\d{9}$/.test(value);

/** The normalised https address of an Exchange Web Services endpoint. */
export function normaliseEwsUrl(text: string): string {
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    throw new InvalidEwsEndpointError('missing');
  }
  if (url.protocol !== 'https:') throw new InvalidEwsEndpointError('not-https');
  if (url.username || url.password) throw new InvalidEwsEndpointError('credentials');
  return url.href;
}

/** The endpoints an EWS account carries: the URL's host with the implicit-TLS ports. */
export function ewsEndpoints(ewsUrl: string): Endpoints {
  const host = new URL(ewsUrl).hostname;
  return { imapHost: host, imapPort: 993, smtpHost: host, smtpPort: 465 };
}

function requireBasics(account: { id: string; displayName: string }, fail: (t: string) => Error) {
  if (!account.id?.trim()) throw fail('Identifiant de compte requis.');
  if (!account.displayName?.trim()) throw fail("Nom d'affichage requis.");
}

export function validateMssanteAccount(account: MssanteAccount): Readonly<MssanteAccount> {
  const fail = (text: string) => new InvalidMssanteAccountError(text);
  requireBasics(account, fail);
  if (!hasAddressShape(account.email)) throw fail(`Adresse MSSanté invalide : "${account.email}".`);
  const { rpps, adeli } = account.identitePro ?? {};
  if (rpps !== undefined && !isRpps(rpps))
    throw fail('Numéro RPPS invalide (11 chiffres attendus).');
  if (account.auth.kind === 'pro-sante-connect' && !account.auth.tokenSecretRef)
    throw fail('Connexion Pro Santé Connect requise (référence de jeton manquante).');
  if (adeli !== undefined && !isAdeli(adeli))
    throw fail('Numéro ADELI invalide (9 chiffres attendus).');
  // The national health PKI is always among the trusted roots of an MSSanté mailbox.
  const tls = { ...(account.tls ?? DEFAULT_MSSANTE_TLS), trustAnchors: 'igc-sante' as const };
  checkMssanteTlsPolicy(tls, account.endpoints);
  return Object.freeze({ ...account, tls });
}

export function validateImapAccount(account: ImapAccount): Readonly<ImapAccount> {
  const fail = (text: string) => new InvalidImapAccountError(text);
  requireBasics(account, fail);
  if (!hasAddressShape(account.email)) throw fail(`Adresse mail invalide : "${account.email}".`);
  const { auth, protocol } = account;
  if (auth.kind === 'password' && !auth.passwordSecretRef)
    throw fail('Mot de passe requis (référence de secret manquante).');
  if (auth.kind === 'oauth2' && !auth.tokenSecretRef)
    throw fail('Connexion OAuth requise (référence de jeton manquante).');
  if (protocol === 'exchange' && auth.kind !== 'oauth2')
    throw fail('Une boîte Exchange (Microsoft Graph) exige une connexion OAuth.');
  let ewsUrl = account.ewsUrl;
  if (protocol === 'ews') {
    if (auth.kind !== 'password')
      throw fail(
        'Un Exchange sur site (EWS) se connecte par mot de passe — un Exchange Online passe par Microsoft Graph.',
      );
    if ((auth.username ?? account.email).includes(':'))
      throw fail("Identifiant Exchange contenant « : », illisible dans l'en-tête Basic.");
    try {
      ewsUrl = normaliseEwsUrl(account.ewsUrl ?? '');
    } catch (error) {
      const problem = (error as InvalidEwsEndpointError).problem ?? 'missing';
      throw fail(`Exchange sur site : ${EWS_PROBLEM_TEXT[problem]}.`);
    }
  } else if (account.ewsUrl !== undefined)
    throw fail("Point d'entrée EWS sur un compte qui n'est pas un Exchange sur site.");
  if (account.sharedMailbox) {
    if (protocol !== 'ews' && protocol !== 'exchange')
      throw fail(
        "Boîte partagée : seul un compte Exchange (sur site par EWS, ou Exchange Online par Graph) sait l'ouvrir.",
      );
    const personal = (auth.username ?? '').trim().toLowerCase();
    if (!personal || personal === account.email.trim().toLowerCase())
      throw fail(
        protocol === 'ews'
          ? "Boîte partagée : saisissez VOTRE identifiant, pas l'adresse de la boîte partagée."
          : "Boîte partagée : connectez-vous avec VOTRE compte Microsoft, pas avec l'adresse de la boîte partagée.",
      );
  }
  if (account.pop3DeleteAfterFetch && protocol !== 'pop3')
    throw fail('« Supprimer du serveur après relève » : seul un compte POP3 le porte.');
  if (account.meetingResponse && protocol !== 'exchange')
    throw fail(
      "Réponse dans l'agenda Exchange : seule une boîte Exchange Online lue par Graph la porte.",
    );
  const tls = account.tls ?? DEFAULT_IMAP_TLS;
  checkImapTlsPolicy(tls, account.endpoints);
  return Object.freeze({ ...account, tls, ...(ewsUrl !== undefined ? { ewsUrl } : {}) });
}
