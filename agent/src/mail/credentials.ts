import type { SecretStore } from '../stores/secrets.ts';

/** How an account signs in; the secret itself stays in the secret store. */
export interface MailAuth {
  username?: string;
  passwordSecretRef?: string;
  tokenSecretRef?: string;
}

export type MailCredentials =
  { user: string; pass: string } | { user: string; accessToken: string };

/** Gives a current access token for a token reference (the OAuth layer fills it in). */
export type AccessTokenProvider = (tokenSecretRef: string, audience: 'mail') => Promise<string>;

export class MissingImapUsernameError extends Error {
  override name = 'MissingImapUsernameError';
  constructor() {
    super(
      "Identifiant de connexion manquant : ImapAuth.username doit être renseigné par l'appelant (par défaut, l'adresse mail du compte) avant d'utiliser l'adaptateur réseau réel.",
    );
  }
}

export class MissingCredentialsError extends Error {
  override name = 'MissingCredentialsError';
  constructor() {
    super('Aucun secret de connexion : référence de mot de passe ou de jeton attendue.');
  }
}

export async function resolveCredentials(
  auth: MailAuth,
  secrets: Pick<SecretStore, 'get'>,
  tokens?: AccessTokenProvider,
): Promise<MailCredentials> {
  const user = auth.username?.trim();
  if (!user) throw new MissingImapUsernameError();
  if (auth.tokenSecretRef) {
    if (!tokens) throw new MissingCredentialsError();
    return { user, accessToken: await tokens(auth.tokenSecretRef, 'mail') };
  }
  if (auth.passwordSecretRef) return { user, pass: secrets.get(auth.passwordSecretRef) };
  throw new MissingCredentialsError();
}

export function isTokenLogin(
  credentials: MailCredentials,
): credentials is { user: string; accessToken: string } {
  return 'accessToken' in credentials;
}
