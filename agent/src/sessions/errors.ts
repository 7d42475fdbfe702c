import type { AccountRefusal } from '@voldrane/contract/account-status';
import type { AgentErrorKind } from '@voldrane/contract/agent-error-kinds';
import { mailErrorKind, type MailErrorKind } from '../mail/error-kinds.ts';

export class UnknownAgentAccountError extends Error {
  override name = 'UnknownAgentAccountError';
  constructor(accountId: string) {
    super(`Compte agent inconnu ou non connecté : "${accountId}".`);
  }
}

export class UnknownAgentSubscriptionError extends Error {
  override name = 'UnknownAgentSubscriptionError';
  constructor(id: string) {
    super(`Abonnement agent inconnu ou déjà résilié : "${id}".`);
  }
}

export class AccountOfflineError extends Error {
  override name = 'AccountOfflineError';
  readonly errorKind = 'account-offline';
  readonly errorDetails: { accountId: string };
  constructor(accountId: string) {
    super(
      `Serveur de messagerie injoignable pour le compte "${accountId}" : seul le courrier déjà en cache est disponible.`,
    );
    this.errorDetails = { accountId };
  }
}

export class WorkOfflineWithoutCacheError extends Error {
  override name = 'WorkOfflineWithoutCacheError';
  constructor(accountId: string) {
    super(
      `Compte "${accountId}" jamais synchronisé : rien à afficher tant que « Travailler hors connexion » est actif.`,
    );
  }
}

export class ConnectionRefusedError extends Error {
  override name = 'ConnectionRefusedError';
  readonly errorKind: AgentErrorKind;
  readonly errorDetails: { accountId: string };
  constructor(accountId: string, refusal: AccountRefusal) {
    super(
      `Connexion refusée par le serveur pour le compte "${accountId}" (identifiants ou certificat).`,
    );
    this.errorKind = refusal;
    this.errorDetails = { accountId };
  }
}

const OPEN_FAILURES: Record<MailErrorKind, string> = {
  'auth-failed': 'identifiant ou mot de passe refusé par le serveur',
  'host-unreachable': 'serveur de messagerie injoignable',
  timeout: 'le serveur de messagerie ne répond pas dans le délai',
  'tls-certificate-untrusted': 'certificat du serveur non reconnu',
  'token-not-offered': "le serveur n'annonce pas la connexion par jeton",
  'disk-full': 'disque plein, le courrier reçu ne peut pas être gardé',
  unknown: 'le serveur de messagerie a refusé la connexion',
};

/**
 * An account that could not be opened, with the kind of failure. The mail
 * libraries' own texts ("Command failed") say nothing to the person adding
 * the account; the cause stays attached for the logs.
 */
export class AccountOpenError extends Error {
  override name = 'AccountOpenError';
  readonly kind: MailErrorKind;
  readonly errorKind: AgentErrorKind;
  readonly errorDetails: { accountId: string };
  constructor(accountId: string, kind: MailErrorKind, cause: unknown) {
    super(`Ouverture du compte "${accountId}" impossible : ${OPEN_FAILURES[kind]}.`, { cause });
    this.kind = kind;
    this.errorKind = kind === 'unknown' ? 'connection-failed' : kind;
    this.errorDetails = { accountId };
  }
}

/** A connection failure as the open reports it: the agent's own errors stay as they are. */
export function accountOpenError(accountId: string, error: unknown): unknown {
  if (error instanceof Error && error.name !== 'Error') return error;
  return new AccountOpenError(accountId, sessionErrorKind(error), error);
}

export class MissingAccountCredentialsError extends Error {
  override name = 'MissingAccountCredentialsError';
  constructor() {
    super('Identifiants manquants : mot de passe ou connexion OAuth requis.');
  }
}

export class UnsupportedAccountProtocolError extends Error {
  override name = 'UnsupportedAccountProtocolError';
  constructor(protocol: string) {
    super(
      `Comptes « ${protocol} » pas encore pris en charge par cet agent : seuls les comptes IMAP peuvent être ouverts.`,
    );
  }
}

interface ServerError {
  serverResponseCode?: unknown;
  responseText?: unknown;
  authenticationFailed?: unknown;
}

/**
 * The error kind for logs and statuses. The IMAP library reports a refused
 * login as "Command failed" with a flag, which the message-based reading
 * alone would call "unknown".
 */
export function sessionErrorKind(error: unknown): MailErrorKind {
  if ((error as ServerError | null)?.authenticationFailed && !isUnavailableLogin(error))
    return 'auth-failed';
  return mailErrorKind(error);
}

/** A login the server turned away for now ("UNAVAILABLE", "temporarily unavailable"). */
export function isUnavailableLogin(error: unknown): boolean {
  if (typeof error !== 'object' || error === null) return false;
  const e = error as ServerError;
  return (
    e.serverResponseCode === 'UNAVAILABLE' ||
    (typeof e.responseText === 'string' && /temporarily unavailable/i.test(e.responseText))
  );
}

/** Errors after which the session keeps its cache and tries again later. */
export function isTransient(error: unknown): boolean {
  if (isUnavailableLogin(error)) return true;
  if ((error as ServerError | null)?.authenticationFailed) return false;
  const kind = mailErrorKind(error);
  return kind === 'host-unreachable' || kind === 'timeout';
}

/**
 * What a failed login or connection says of the account, when the server
 * turned it away for good: the same credentials or certificate would be
 * refused again. Anything else (an unreachable server, a time-out, a login
 * refused only for now, a failure of no known kind) is worth trying again.
 */
export function accountRefusal(error: unknown): AccountRefusal | null {
  if (isUnavailableLogin(error)) return null;
  const kind = sessionErrorKind(error);
  return kind === 'auth-failed' ||
    kind === 'tls-certificate-untrusted' ||
    kind === 'token-not-offered'
    ? kind
    : null;
}

const LOG_CODE = /^[A-Za-z0-9_.-]{1,64}$/;

/** The name, numeric status and code of an error, for a log line (never its message). */
export function errorDetail(error: unknown): string {
  const e = (typeof error === 'object' && error !== null ? error : {}) as {
    name?: unknown;
    status?: unknown;
    code?: unknown;
  };
  let detail = typeof e.name === 'string' && e.name ? e.name : 'Error';
  if (typeof e.status === 'number') detail += ` ${e.status}`;
  if (typeof e.code === 'string' && LOG_CODE.test(e.code)) detail += ` ${e.code}`;
  return detail;
}
