import type { MethodModule } from '../catalogue/context.ts';
import {
  builtInIssuer,
  installationFilePath,
  installationLogLine,
  readCredentialSyncAllowed,
  readInstallationRecord,
} from '../identity/installation.ts';
import {
  awaitCallback,
  beginLogin,
  checkIssuer,
  completeLogin,
  forgetSessionSecrets,
  logoutUrl,
  renewalGuard,
  type IdentityConfig,
  type ZortakSession,
} from '../identity/zortak-client.ts';
import { policyKeysFromEnvironment } from '../settings/organization-policy.ts';
import { POLICY_REFRESH_EVERY_MS, refreshOrganizationPolicy } from '../settings/policy-refresh.ts';
import { identitySyncMethods } from './identity-sync.ts';
import { settingsHooks, settingsService } from './services.ts';

/**
 * The maker account: the installation's issuer, the sign-in at the identity
 * service, the stored session and its renewal; and the organisation policy,
 * read on demand, on a timer and once the identity configuration is set.
 */
export const identityMethods: MethodModule = (context, define) => {
  const hooks = settingsHooks(context);
  const settings = settingsService(context);
  const envKeys = policyKeysFromEnvironment();
  const refresh = () =>
    refreshOrganizationPolicy({
      keys: () => hooks.policyKeys ?? envKeys,
      identity: async () => (hooks.identityAccess ? hooks.identityAccess() : null),
      settings,
      get: hooks.policyGet,
    });

  define('organizationPolicyRefresh', () => refresh());
  hooks.refreshOrganizationPolicy = refresh;
  context.background.every('organization-policy', POLICY_REFRESH_EVERY_MS, refresh);

  const installationPath =
    context.options.installation && 'file' in context.options.installation
      ? (context.options.installation.file ?? null)
      : installationFilePath();
  const issuer = context.options.installation?.issuer;
  const installation = readInstallationRecord(
    installationPath,
    issuer !== undefined ? issuer : builtInIssuer(),
  );
  const credentialSync = readCredentialSyncAllowed(installationPath);
  context.log(installationLogLine(installation));

  const secrets = context.stores.secrets;
  const sessions = context.stores.zortakSession;
  const deps = { secrets, sessions, log: context.log };
  const renew = renewalGuard(deps);
  /** The configuration last given to inventoryConfigure; none until then. */
  let configuration: IdentityConfig | null = null;
  const checked = (params: Record<string, unknown>) => checkIssuer(installation, params.config);

  define('zortakInstallationIssuer', () => installation);
  define('credentialSyncAvailability', () => ({ offered: credentialSync }));
  define('zortakBeginLogin', (params) => beginLogin(checked(params)));
  define('zortakAwaitCallback', (params) => awaitCallback(params));
  define('zortakCompleteLogin', (params) =>
    completeLogin(checked(params), params.request, params.callback, deps),
  );
  define('zortakRefreshSession', (params) => renew(checked(params), params.session));
  define('zortakLogoutUrl', (params) => logoutUrl(checked(params), params.session, secrets));
  define('loadZortakSession', () => sessions.load());
  define('saveZortakSession', (params) => {
    if (typeof params.session !== 'object' || params.session === null)
      throw new Error('Session Zortak attendue.');
    sessions.save(params.session);
  });
  // Signing out forgets the session's tokens too, not only the record naming them.
  define('clearZortakSession', () => {
    forgetSessionSecrets(sessions.load(), secrets);
    sessions.clear();
  });

  // The identity-service access token for every client of the agent; never throws.
  hooks.identityAccess ??= async () => {
    if (!configuration || !sessions.load()) return null;
    try {
      const session: ZortakSession = await renew(configuration);
      return { issuer: configuration.issuerUrl, accessToken: secrets.get(session.accessTokenRef) };
    } catch {
      return null;
    }
  };

  // The inventory and the synchronised domains; inventoryConfigure sets the configuration.
  identitySyncMethods(context, define, {
    configure: (config) => {
      configuration = checkIssuer(installation, config);
    },
    configured: () => configuration !== null,
    credentialSyncAllowed: () => credentialSync,
    scope: () => {
      const subject = (sessions.load() as ZortakSession | null)?.identity?.subject;
      return configuration && typeof subject === 'string' && subject
        ? `${configuration.issuerUrl} ${subject}`
        : null;
    },
  });
};
