// The maker account as the settings screen shows it: who is signed in, the
// issuer the installation uses, its account page, the sign-out, and the
// agent's inventory, credential and device-pairing methods.

import type { AgentClient } from '../host/agent-client.ts';
import type { MakerServices } from '../settings/maker-pages.ts';
import type { IdentityConfiguration, InstallationIssuer } from '../auth/installation-issuer.ts';
import type { SignInOutcome } from './mount-sign-in.ts';

export function makerAccount(
  signedIn: SignInOutcome,
  identity: IdentityConfiguration,
  issuer: InstallationIssuer | null,
  agent: AgentClient | null,
  signOut: () => Promise<void>,
): MakerServices {
  // The client answers every method name; these methods are called by name from the page.
  const byName = agent as unknown as Record<string, (params: unknown) => Promise<unknown>> | null;
  return {
    session: () => {
      const model = signedIn.controller.getModel();
      if (model.status !== 'signed-in' && !signedIn.sessionExpired) return null;
      const who = model.identity;
      return {
        label: who?.displayName || who?.email || who?.subject || '',
        expired: signedIn.sessionExpired,
      };
    },
    issuer:
      issuer?.etat === 'refuse'
        ? { source: 'refuse', motif: issuer.motif ?? '' }
        : {
            source: issuer?.etat === 'fichier' ? 'fichier' : 'defaut',
            url: identity.issuerUrl,
          },
    dashboard: `${identity.issuerUrl.replace(/\/+$/, '')}/account`,
    signOut,
    // A renewed sign-in goes through the sign-in screen.
    reconnect: () => void signOut(),
    ...(agent
      ? { openLink: (url: string) => void agent.openExternalLink({ url }).catch(() => undefined) }
      : {}),
    ...(byName ? { inventory: (method: string, params = {}) => byName[method]!(params) } : {}),
  };
}

/**
 * The maker account where this installation has none (no identity service, or
 * a refused installation file): the settings say so and offer nothing of it.
 */
export function closedMakerAccount(issuer: InstallationIssuer | null): MakerServices {
  return {
    session: () => null,
    issuer:
      issuer?.etat === 'refuse' && !issuer.sansService
        ? { source: 'refuse', motif: issuer.motif ?? '' }
        : { source: 'aucun' },
    dashboard: null,
    signOut: async () => undefined,
  };
}
