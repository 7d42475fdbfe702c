import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import {
  isEnvironment,
  isProviderName,
  type OAuthEnvironment,
  type OAuthProviderName,
} from './providers.ts';

/** The installation's client registration for one provider. */
export interface ClientRegistration {
  clientId: string;
  clientSecret?: string;
  tokenExchange?: string;
  environment?: OAuthEnvironment;
}

export type ClientRegistrations = Partial<Record<OAuthProviderName, ClientRegistration>>;

/**
 * Where the registrations are: `VOLDRANE_OAUTH_CLIENTS_FILE` when set, else
 * beside the agent in the installation's resources.
 */
export function clientsFilePath(
  env: NodeJS.ProcessEnv,
  installationRoot = dirname(process.execPath),
): string {
  return (
    env.VOLDRANE_OAUTH_CLIENTS_FILE || join(installationRoot, 'resources/agent/oauth-clients.json')
  );
}

function isHttpsAddress(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  try {
    const url = new URL(value);
    return url.protocol === 'https:' && url.hostname !== '' && !url.username && !url.password;
  } catch {
    return false;
  }
}

/** Checks one entry; answers the registration or the problem that drops it. */
function checkEntry(name: string, entry: unknown): ClientRegistration | string {
  if (!isProviderName(name)) return `fournisseur inconnu : ${name}`;
  if (typeof entry !== 'object' || entry === null || Array.isArray(entry))
    return `${name} : clientId ou clientSecret invalide`;
  const e = entry as Record<string, unknown>;
  if (e.environment !== undefined && !isEnvironment(e.environment))
    return `${name} : environnement inconnu`;
  if (typeof e.clientId !== 'string' || e.clientId.trim() === '')
    return `${name} : clientId ou clientSecret invalide`;
  if (
    e.clientSecret !== undefined &&
    (typeof e.clientSecret !== 'string' || e.clientSecret.trim() === '')
  )
    return `${name} : clientId ou clientSecret invalide`;
  if (name === 'pro-sante-connect') {
    if (e.clientSecret !== undefined)
      return `${name} : clientSecret refusé dans le poste (décision du 2026-10-15 : il reste au service CALWEND)`;
    if (!isHttpsAddress(e.tokenExchange))
      return `${name} : client confidentiel sans service d'échange https (tokenExchange)`;
  }
  return {
    clientId: e.clientId,
    ...(typeof e.clientSecret === 'string' ? { clientSecret: e.clientSecret } : {}),
    // Only the confidential client goes through an exchange service.
    ...(name === 'pro-sante-connect' ? { tokenExchange: e.tokenExchange as string } : {}),
    ...(isEnvironment(e.environment) ? { environment: e.environment } : {}),
  };
}

/** Reads and checks the registrations; each problem is logged and drops its entry. */
export function readClientRegistrations(
  path: string,
  log: (line: string) => void,
): ClientRegistrations {
  let text: string;
  try {
    text = readFileSync(path, 'utf8');
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === 'ENOENT') return {};
    log('oauth-clients : oauth-clients.json illisible');
    return {};
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    log('oauth-clients : oauth-clients.json illisible');
    return {};
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) {
    log('oauth-clients : contenu non objet');
    return {};
  }
  const registrations: ClientRegistrations = {};
  for (const [name, entry] of Object.entries(parsed)) {
    const checked = checkEntry(name, entry);
    if (typeof checked === 'string') log(`oauth-clients : ${checked}`);
    else registrations[name as OAuthProviderName] = checked;
  }
  return registrations;
}
