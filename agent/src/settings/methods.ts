import type { AgentContext, MethodModule } from '../catalogue/context.ts';
import { requireText } from '../methods/params.ts';
import { checkDraft } from './drafts.ts';
import { policyKeysFromEnvironment, type PolicyKey } from './organization-policy.ts';
import {
  POLICY_REFRESH_EVERY_MS,
  refreshOrganizationPolicy,
  type HttpsGet,
  type IdentityAccess,
} from './policy-refresh.ts';
import { createSettingsService } from './settings-service.ts';
import { buildMessageTemplate } from './templates.ts';

/**
 * Services that arrive with other modules: the sessions re-read their
 * category tags, the identity session gives the issuer and an access token.
 * Until they are plugged in, tags are not re-read and the user counts as
 * signed out.
 */
export interface SettingsHooks {
  rereadCategoryTags?: () => Promise<void> | void;
  identityAccess?: IdentityAccess;
  /** Replaces the pinned policy keys. */
  policyKeys?: readonly PolicyKey[];
  /** Replaces the https GET of the policy (tests with their own CA). */
  policyGet?: HttpsGet;
  /** Set by this module: the identity module runs it once its configuration is set. */
  refreshOrganizationPolicy?: () => Promise<unknown>;
}

function hooksOf(context: AgentContext): SettingsHooks {
  return context.hooks as unknown as SettingsHooks;
}

/** Settings, the organisation policy, drafts, templates and the interface's scheduled tasks. */
export const settingsMethods: MethodModule = (context, define) => {
  const { stores } = context;
  const hooks = hooksOf(context);
  const settings = createSettingsService({
    store: stores.settings,
    rereadCategoryTags: () => hooks.rereadCategoryTags?.(),
    log: context.log,
  });
  const envKeys = policyKeysFromEnvironment();
  const refresh = () =>
    refreshOrganizationPolicy({
      keys: () => hooks.policyKeys ?? envKeys,
      identity: async () => (hooks.identityAccess ? hooks.identityAccess() : null),
      settings,
      get: hooks.policyGet,
    });

  define('getSettings', () => settings.get());
  define('saveSettings', async (params) => {
    await settings.save(params.settings);
  });
  define('organizationPolicyRefresh', () => refresh());
  hooks.refreshOrganizationPolicy = refresh;
  context.background.every('organization-policy', POLICY_REFRESH_EVERY_MS, refresh);

  define('draftList', () => stores.drafts.list());
  define('draftSave', (params) => {
    stores.drafts.save(checkDraft(params.draft));
  });
  define('draftRemove', (params) => {
    stores.drafts.remove(requireText(params, 'id', 'draftRemove'));
  });

  // By name without regard to case; the stable sort keeps insertion order for equal names.
  define('templateList', () =>
    stores.templates.listMessageTemplates().sort((a, b) => {
      const [x, y] = [a.name.toLowerCase(), b.name.toLowerCase()];
      return x < y ? -1 : x > y ? 1 : 0;
    }),
  );
  define('templateSave', (params) => {
    stores.templates.saveMessageTemplate(buildMessageTemplate(params.template));
  });
  define('templateRemove', (params) => {
    stores.templates.deleteMessageTemplate(requireText(params, 'id', 'templateRemove'));
  });

  define('productivityList', () => stores.productivity.list());
  define('productivityGet', (params) =>
    stores.productivity.get(requireText(params, 'id', 'productivityGet')),
  );
  define('productivitySchedule', (params) => {
    const task = params.task as { id?: unknown } | null;
    if (typeof task !== 'object' || task === null || typeof task.id !== 'string' || !task.id)
      throw new TypeError('productivitySchedule : tâche avec identifiant attendue.');
    stores.productivity.schedule(task as { id: string });
  });
  define('productivityCancel', (params) => {
    stores.productivity.cancel(requireText(params, 'id', 'productivityCancel'));
  });
};
