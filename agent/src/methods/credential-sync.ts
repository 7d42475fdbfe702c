import type { AgentContext, Define } from '../catalogue/context.ts';
import {
  createCredentialSync,
  type CredentialSync,
  type PortableSecretPort,
} from '../sync/credential-sync.ts';
import { settingsHooks } from './services.ts';

/** The identity the identity group holds: its configuration and the signed-in subject. */
export interface IdentityHold {
  /** Sets the configuration after its issuer check (throws when refused). */
  configure: (config: unknown) => void;
  configured: () => boolean;
  /** The issuer, a blank and the identity subject; null without a session. */
  scope: () => string | null;
  /** Whether the installation allows credential synchronisation. */
  credentialSyncAllowed?: () => boolean;
}

/** The credential envelope operations and the live credential synchronisation. */
export function credentialSyncMethods(
  context: AgentContext,
  define: Define,
  identity: IdentityHold,
  portable: () => PortableSecretPort | undefined,
): CredentialSync {
  const credentials = createCredentialSync({
    store: context.stores.credentialSync,
    accounts: context.stores.accounts,
    secrets: context.stores.secrets,
    access: async () => (await settingsHooks(context).identityAccess?.()) ?? null,
    allowed: identity.credentialSyncAllowed?.() ?? false,
    configured: identity.configured,
    scope: identity.scope,
    portable,
    onAccountsChanged: () => context.events.accountsChanged([], 0),
  });

  define('credentialSyncEnable', (params) => credentials.enable(params.confirm));
  define('credentialSyncRestore', (params) => credentials.restore(params.recoveryKey));
  define('credentialSyncRotate', (params) => credentials.rotate(params.recoveryKey, params.revoke));
  define('credentialSyncSeals', () => credentials.seals());
  define('credentialSyncLiveStatus', () => credentials.status());
  define('credentialSyncLiveEnable', (params) => credentials.liveEnable(params.confirm));
  define('credentialSyncLiveRestore', (params) => credentials.liveRestore(params.recoveryKey));
  define('credentialSyncLiveDisable', () => {
    credentials.disable();
    return null;
  });
  define('credentialSyncLiveNow', () => credentials.synchronise());
  return credentials;
}
