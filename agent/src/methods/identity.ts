import type { MethodModule } from '../catalogue/context.ts';
import { policyKeysFromEnvironment } from '../settings/organization-policy.ts';
import { POLICY_REFRESH_EVERY_MS, refreshOrganizationPolicy } from '../settings/policy-refresh.ts';
import { settingsHooks, settingsService } from './services.ts';

/** The organisation policy, read on demand, on a timer and when the identity module asks. */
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
};
