// The installation's identity service: the agent's answer on the issuer
// this installation names (or refuses), raced against a deadline so a silent
// agent never holds the page, and the sign-in configuration that follows.

import type { AgentClient, InstallationIssuerAnswer } from '../host/agent-client.ts';

export const ISSUER_PROBE_TIMEOUT_MS = 5000;

/** The identity service this build names (`VOLDRANE_IDENTITY_ISSUER` when built), if any. */
declare const __VOLDRANE_IDENTITY_ISSUER__: string | undefined;
export const BUILT_IN_ISSUER_URL: string | null =
  typeof __VOLDRANE_IDENTITY_ISSUER__ === 'string' && __VOLDRANE_IDENTITY_ISSUER__
    ? __VOLDRANE_IDENTITY_ISSUER__
    : null;

export interface IdentityConfiguration {
  issuerUrl: string;
  clientId: 'voldrane-desktop';
  redirectUri: string;
  postLogoutRedirectUri: string;
  scopes: string[];
}

export type InstallationIssuer = InstallationIssuerAnswer;

const identityFor = (issuerUrl: string): IdentityConfiguration => ({
  issuerUrl,
  clientId: 'voldrane-desktop',
  redirectUri: 'http://127.0.0.1:7846/auth/callback',
  postLogoutRedirectUri: 'http://127.0.0.1:7846/',
  scopes: ['openid', 'email', 'profile', 'offline_access'],
});

/**
 * The identity configuration that follows from the issuer answer: none when
 * refused, and none when neither the answer nor this build names a service.
 */
export function identityConfiguration(
  issuer: InstallationIssuer | null,
  builtIn: string | null = BUILT_IN_ISSUER_URL,
): IdentityConfiguration | null {
  if (issuer?.etat === 'refuse') return null;
  const named = typeof issuer?.emetteur === 'string' && issuer.emetteur ? issuer.emetteur : builtIn;
  return named ? identityFor(named) : null;
}

/** Races the issuer probe against its deadline; a late or failed answer counts as none. */
export async function probeInstallationIssuer(
  agent: AgentClient | null,
  timeoutMs = ISSUER_PROBE_TIMEOUT_MS,
): Promise<InstallationIssuer | null> {
  if (!agent) return null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const deadline = new Promise<null>((resolve) => {
    timer = setTimeout(() => resolve(null), timeoutMs);
  });
  try {
    const answer = await Promise.race([
      agent.zortakInstallationIssuer({}).then(
        (value) => value,
        () => null,
      ),
      deadline,
    ]);
    const etat = (answer as InstallationIssuer | null)?.etat;
    return etat === 'defaut' || etat === 'fichier' || etat === 'refuse' ? answer : null;
  } finally {
    clearTimeout(timer);
  }
}
