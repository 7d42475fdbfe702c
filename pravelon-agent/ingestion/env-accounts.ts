/** Mailbox settings declared in the environment, and the Mailiz profile of the MSSanté operator. */

import { discoverImapSettings, domainOfAddress } from './discovery.ts';
import type { ImapAccount } from './imap-account.ts';

/** The operator's Pro Santé Connect endpoint; settings like any other, overridable by _HOST and _PORT. */
export const MAILIZ_PROFILE = {
  host: 'imap.mailiz.mssante.fr',
  imapPort: 143,
  smtpPort: 587,
  notice: 'https://mailiz.mssante.fr',
} as const;

type Env = Readonly<Record<string, string | undefined>>;

function required(env: Env, prefix: string, key: string): string {
  const value = env[`${prefix}_${key}`];
  if (value === undefined || value === '')
    throw new Error(`Variable d'environnement manquante : ${prefix}_${key}`);
  return value;
}

function portOf(env: Env, prefix: string): number | undefined {
  const text = env[`${prefix}_PORT`];
  if (text === undefined || text.trim() === '') return undefined;
  const port = Number(text);
  if (!Number.isInteger(port) || port <= 0 || port > 65535)
    throw new Error(`${prefix}_PORT invalide : ${text}`);
  return port;
}

export function accountFromEnv(env: Env, prefix = 'PRAVELON_IMAP'): ImapAccount {
  const user = required(env, prefix, 'USER');
  const pass = required(env, prefix, 'PASS');
  const label = env[`${prefix}_LABEL`] || undefined;
  const port = portOf(env, prefix);
  const host = env[`${prefix}_HOST`];
  if (host) {
    return { host, user, pass, ...(port ? { port } : {}), ...(label ? { label } : {}) };
  }
  const domain = domainOfAddress(user);
  const guess = domain?.includes('.') ? discoverImapSettings(user) : undefined;
  if (!guess)
    throw new Error(
      `Variable d'environnement manquante : ${prefix}_HOST (adresse « ${user} » non reconnaissable — impossible de deviner le serveur)`,
    );
  return {
    host: guess.host,
    port: port ?? guess.port,
    secure: guess.secure,
    user,
    pass,
    ...(label ? { label } : {}),
  };
}

export function mssanteAccountFromEnv(env: Env, prefix = 'PRAVELON_MSSANTE_IMAP'): ImapAccount {
  if (env[`${prefix}_SECURE`] === 'false')
    throw new Error(
      `${prefix}_SECURE=false refusé : le profil MSSanté exige un transport chiffré de bout en bout`,
    );
  if (env[`${prefix}_PROFILE`] === 'mailiz') {
    if (env[`${prefix}_PASS`])
      throw new Error(
        `${prefix}_PASS refusé sur le profil Mailiz : l'interface historique à mot de passe est décommissionnée (${MAILIZ_PROFILE.notice}). Fournir ${prefix}_TOKEN (jeton Pro Santé Connect).`,
      );
    const user = required(env, prefix, 'USER');
    const accessToken = required(env, prefix, 'TOKEN');
    const label = env[`${prefix}_LABEL`] || undefined;
    return {
      host: env[`${prefix}_HOST`] || MAILIZ_PROFILE.host,
      port: portOf(env, prefix) ?? MAILIZ_PROFILE.imapPort,
      secure: false,
      user,
      accessToken,
      ...(label ? { label } : {}),
    };
  }
  return { ...accountFromEnv(env, prefix), secure: true };
}

export function mailizImapAccountFromCandidate(candidate: {
  readonly address: string;
  readonly token?: string;
  readonly host?: string;
  readonly port?: number;
}): ImapAccount {
  return {
    host: candidate.host || MAILIZ_PROFILE.host,
    port: candidate.port ?? MAILIZ_PROFILE.imapPort,
    secure: false,
    user: candidate.address,
    accessToken: candidate.token ?? '',
  };
}
