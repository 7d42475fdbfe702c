import type { AgentContext } from '../catalogue/context.ts';
import { trustAnchorsFromEnvironment } from '../mail/tls-policy.ts';
import { MailSessionManager } from '../sessions/manager.ts';
import type { PolicyKey } from '../settings/organization-policy.ts';
import type { HttpsGet, IdentityAccess } from '../settings/policy-refresh.ts';
import {
  createSettingsService,
  customTagsOf,
  type SettingsService,
} from '../settings/settings-service.ts';
import { deleteAccountStoreFiles } from '../stores/index.ts';
import { runRules } from '../rules/run-rules.ts';
import { clientsFilePath, readClientRegistrations } from '../oauth/clients-file.ts';
import { createTokenCache, type TokenCache } from '../oauth/token-cache.ts';
import { requireText } from './params.ts';
import type { GraphDependencies } from '../mail/graph/graph-connector.ts';

/**
 * A service several method groups use: the first group that asks for it
 * makes it, every later one gets the same, so state (open sessions, the
 * settings write queue) is never split between groups.
 */
export function sharedService<T>(make: (context: AgentContext) => T): (context: AgentContext) => T {
  const made = new WeakMap<AgentContext, T>();
  return (context) => {
    if (!made.has(context)) made.set(context, make(context));
    return made.get(context)!;
  };
}

/** The installation's OAuth client registrations, read once. */
export const oauthRegistrations = sharedService((context) =>
  readClientRegistrations(
    context.options.oauth?.clientsFile ?? clientsFilePath(process.env),
    context.log,
  ),
);

/**
 * The agent-wide OAuth access-token cache: every IMAP, SMTP, POP3 and Graph
 * connection asks it, so one secret is renewed once for all of them.
 */
export const oauthTokens = sharedService((context): TokenCache =>
  createTokenCache({
    secrets: context.stores.secrets,
    endpoints: context.options.oauth?.endpoints,
    sessionToken: () => identityAccessToken(context),
    log: context.log,
  }),
);

/** The identity-service access token, when the identity module has plugged its access in. */
async function identityAccessToken(context: AgentContext): Promise<string | null> {
  try {
    return (await settingsHooks(context).identityAccess?.())?.accessToken ?? null;
  } catch {
    return null;
  }
}

/** The mail-side access-token provider over the shared cache. */
export function mailTokens(context: AgentContext) {
  return (ref: string, audience: 'mail') => oauthTokens(context).get(ref, audience);
}

/** What Microsoft Graph clients of every account share: the token cache and the endpoint. */
export function graphDependencies(context: AgentContext): GraphDependencies {
  const graph = context.options.graph ?? {};
  return {
    tokens: oauthTokens(context),
    ...(graph.baseUrl ? { baseUrl: graph.baseUrl } : {}),
    ...(graph.uploadHosts ? { uploadHosts: graph.uploadHosts } : {}),
  };
}

/** The mail sessions of every account (accounts and mail groups). */
export const mailSessions = sharedService((context) => {
  const dataDir = context.options.persistence?.dataDir;
  const manager = new MailSessionManager({
    stores: context.stores.accountStores,
    events: context.events,
    openings: context.accounts,
    log: context.log,
    imap: {
      secrets: context.stores.secrets,
      anchors: trustAnchorsFromEnvironment(),
      tokens: mailTokens(context),
    },
    deleteAccountFiles: dataDir ? (id) => deleteAccountStoreFiles(dataDir, id) : undefined,
    customTags: () => customTagsOf(context.stores.settings.getSettings()),
    graph: graphDependencies(context),
    embedder: context.embedder,
    indexDelayMs: context.options.indexDelayMs,
    trace: context.options.trace,
    inboxArrivals: async (session, ids) => {
      const run = runRules(
        session,
        ids,
        customTagsOf(context.stores.settings.getSettings()),
        context.log,
      );
      if (!run.changed) return run.movedIds;
      // Not awaited: the flush replays through the connection, after the
      // synchronisation that brought these messages.
      void manager
        .replays(session.accountId)
        .flush()
        .catch(() => undefined)
        .then(() => {
          const inbox = session.tree.getBySpecialUse('inbox')?.path;
          for (const path of new Set([...(inbox ? [inbox] : []), ...run.movedTo]))
            session.notifyWatchers(path);
        });
      return run.movedIds;
    },
  });
  context.hooks.closeAccounts = () => manager.closeAll();
  context.hooks.cacheDamaged = (accountId, damage) =>
    manager.rebuildDamagedCache(accountId, damage);
  context.onClose('rest', () => manager.closeAll());
  return manager;
});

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
  /** Set by the identity group: the identity module runs it once its configuration is set. */
  refreshOrganizationPolicy?: () => Promise<unknown>;
}

export function settingsHooks(context: AgentContext): SettingsHooks {
  return context.hooks as unknown as SettingsHooks;
}

/** The settings record behind one write queue (settings and identity groups). */
export const settingsService = sharedService((context): SettingsService =>
  createSettingsService({
    store: context.stores.settings,
    rereadCategoryTags: () => {
      const hook = settingsHooks(context).rereadCategoryTags;
      if (hook) return hook();
      mailSessions(context).refreshCategoryTags();
    },
    log: context.log,
  }),
);

/** The session of the account a call names. */
export function namedSession(manager: MailSessionManager, params: Record<string, unknown>) {
  return manager.session(requireText(params, 'accountId', 'Compte'));
}
