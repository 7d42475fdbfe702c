import type { MailAuth } from '../credentials.ts';
import { EwsAccountConfigError, InvalidEwsEndpointError } from './ews-errors.ts';

export interface EwsAccountSettings {
  endpoint: URL;
  username: string;
  passwordSecretRef: string;
  sharedMailbox?: string;
}

const ADDRESS = /^[^\s<>@]+@[^\s<>@]+\.[^\s<>@]+$/;

/** Checks an "ews" account's configuration: an https endpoint without credentials, a password login. */
export function ewsAccountSettings(config: {
  accountId: string;
  ewsUrl?: string;
  fromAddress?: string;
  auth: MailAuth;
  ewsSharedMailbox?: string;
}): EwsAccountSettings {
  const id = config.accountId;
  let endpoint: URL;
  try {
    endpoint = new URL(config.ewsUrl ?? '');
  } catch {
    throw new InvalidEwsEndpointError(
      id,
      "point d'entrée EWS absent ou illisible (attendu : https://…/EWS/Exchange.asmx)",
    );
  }
  if (endpoint.protocol !== 'https:')
    throw new InvalidEwsEndpointError(
      id,
      "point d'entrée EWS sans TLS — identifiants et courriels partiraient en clair",
    );
  if (endpoint.username || endpoint.password)
    throw new InvalidEwsEndpointError(
      id,
      "le point d'entrée EWS ne doit pas contenir d'identifiant",
    );
  if (!config.auth.passwordSecretRef || config.auth.tokenSecretRef)
    throw new EwsAccountConfigError(
      id,
      'connexion par mot de passe seulement — un Exchange Online se connecte par Microsoft Graph.',
    );
  const username = config.auth.username?.trim() || config.fromAddress?.trim() || '';
  if (!username || username.includes(':'))
    throw new EwsAccountConfigError(
      id,
      "identifiant absent, ou contenant « : » (illisible dans l'en-tête Basic).",
    );
  const settings: EwsAccountSettings = {
    endpoint,
    username,
    passwordSecretRef: config.auth.passwordSecretRef,
  };
  const shared = config.ewsSharedMailbox?.trim();
  if (shared) {
    if (!ADDRESS.test(shared))
      throw new EwsAccountConfigError(id, 'adresse de la boîte partagée illisible.');
    if (shared.toLowerCase() === username.toLowerCase())
      throw new EwsAccountConfigError(
        id,
        "une boîte partagée s'ouvre avec l'identifiant PERSONNEL de l'utilisateur, pas avec l'adresse de la boîte.",
      );
    settings.sharedMailbox = shared;
  }
  return settings;
}
