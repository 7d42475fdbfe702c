import type { AgentContext, MethodModule } from '../catalogue/context.ts';
import { resolveCredentials } from '../mail/credentials.ts';
import { mailTipsRecipients } from '../mail/addresses.ts';
import { ExchangeMailbox } from '../mail/exchange/exchange-mailbox.ts';
import { ewsItemClient, ewsSoapClient } from '../mail/ews/ews-connector.ts';
import { applyEwsRules } from '../mail/ews/ews-inbox-rules.ts';
import { customTagsOf } from '../settings/settings-service.ts';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import {
  ewsCategories,
  ewsMailTips,
  getEwsVacation,
  setEwsVacation,
} from '../mail/ews/ews-extras.ts';
import { requireText } from './params.ts';
import { trustAnchorsFromEnvironment } from '../mail/tls-policy.ts';
import { MailRuleStore } from '../rules/rule-store.ts';
import {
  applySieveRules,
  getSieveVacation,
  setSieveVacation,
  type SieveAccount,
} from '../rules/sieve-publisher.ts';
import type { AccountConfig } from '../sessions/account-config.ts';
import type { MailSession } from '../sessions/mail-session.ts';
import type { MailRule } from '@voldrane/contract/mail-rules';
import { OAUTH_PROVIDER_NAMES } from '../oauth/providers.ts';
import { dropMeetingResponse, oauthSignIn } from '../oauth/sign-in.ts';
import { systemBrowserOpener } from '../oauth/external-link.ts';
import { graphRequester } from '../mail/graph/graph-connector.ts';
import { applyGraphRules } from '../mail/graph/graph-inbox-rules.ts';
import {
  getGraphVacation,
  graphCategories,
  graphMailTips,
  listFocusOverrides,
  removeFocusOverride,
  setFocusOverride,
  setGraphVacation,
} from '../mail/graph/graph-extras.ts';
import type { GraphRequester } from '../mail/graph/graph-request.ts';
import { parseTokenRecord } from '../oauth/token-record.ts';
import {
  graphDependencies,
  mailSessions,
  mailTokens,
  namedSession,
  oauthRegistrations,
  settingsHooks,
} from './services.ts';

const UNSUPPORTED = { ok: false, reason: 'unsupported' } as const;

/** The server-side rules and responder of one Exchange branch (EWS or Graph). */
export interface ExchangeServerRules {
  getVacationResponder(config: AccountConfig): Promise<unknown>;
  setVacationResponder(
    config: AccountConfig,
    responder: unknown,
    rules: readonly MailRule[],
  ): Promise<unknown>;
  applyServerRules(config: AccountConfig, rules: readonly MailRule[]): Promise<unknown>;
}

/**
 * Where the Exchange transports plug in their branch; until they do, those
 * accounts answer "unsupported".
 */
export interface ServerRulesHooks {
  ewsServerRules?: ExchangeServerRules;
  graphServerRules?: ExchangeServerRules;
}

export function serverRulesHooks(context: AgentContext): ServerRulesHooks {
  return context.hooks as unknown as ServerRulesHooks;
}

const MEETING_RESPONSES = {
  ACCEPTED: 'accept',
  TENTATIVE: 'tentative',
  DECLINED: 'decline',
} as const;

/** The EWS branch: automatic replies and inbox rules. */
function ewsServerRules(
  deps: Parameters<typeof ewsSoapClient>[1],
  customTags: () => CustomTag[],
): ExchangeServerRules {
  const withSoap = async <T>(
    config: AccountConfig,
    work: (soap: ReturnType<typeof ewsSoapClient>) => Promise<T>,
  ) => {
    let client: ReturnType<typeof ewsSoapClient>;
    try {
      client = ewsSoapClient(config, deps);
    } catch {
      return { ok: false, reason: 'insecure' } as const;
    }
    try {
      return await work(client);
    } finally {
      client.soap.close();
    }
  };
  return {
    getVacationResponder: (config) => withSoap(config, (c) => getEwsVacation(c.soap, c.mailbox)),
    setVacationResponder: (config, responder) =>
      withSoap(config, (c) => setEwsVacation(c.soap, c.mailbox, responder)),
    applyServerRules: (config, rules) =>
      withSoap(config, (c) => {
        // Local folder ids are "<account>:<path>".
        const prefix = `${config.accountId}:`;
        const folderPaths = new Map<string, string>();
        for (const rule of rules)
          for (const action of rule.actions)
            if (action.kind === 'move' && action.destFolderId.startsWith(prefix))
              folderPaths.set(action.destFolderId, action.destFolderId.slice(prefix.length));
        return applyEwsRules(c.soap, c.mailbox, {
          rules,
          folderPaths,
          customTags: customTags(),
          exchangeFolderIds: async () => {
            const box = new ExchangeMailbox('inbox-rules', ewsItemClient(config, deps));
            try {
              await box.listMailboxes();
              return box.folderIds();
            } finally {
              await box.close();
            }
          },
        });
      }),
  };
}

/** The Graph branch: automatic replies and inbox rules of an "exchange" account. */
function graphServerRules(
  requester: (config: AccountConfig) => GraphRequester,
  customTags: () => CustomTag[],
  folderIds: (config: AccountConfig) => Promise<ReadonlyMap<string, string>>,
): ExchangeServerRules {
  const withGraph = async <T>(
    config: AccountConfig,
    work: (graph: GraphRequester) => Promise<T>,
  ) => {
    let graph: GraphRequester;
    try {
      graph = requester(config);
    } catch {
      return { ok: false, reason: 'failed' } as const;
    }
    return work(graph);
  };
  return {
    getVacationResponder: (config) => withGraph(config, getGraphVacation),
    setVacationResponder: (config, responder) =>
      withGraph(config, (graph) => setGraphVacation(graph, responder)),
    applyServerRules: (config, rules) =>
      withGraph(config, (graph) => {
        const prefix = `${config.accountId}:`;
        const folderPaths = new Map<string, string>();
        for (const rule of rules)
          for (const action of rule.actions)
            if (action.kind === 'move' && action.destFolderId.startsWith(prefix))
              folderPaths.set(action.destFolderId, action.destFolderId.slice(prefix.length));
        return applyGraphRules(graph, {
          rules,
          folderPaths,
          customTags,
          exchangeFolderIds: () => folderIds(config),
        });
      }),
  };
}

/** OAuth, meeting answers, categories, focus overrides, mail tips and the server-side rules. */
export const mailExtrasMethods: MethodModule = (context, define) => {
  const manager = mailSessions(context);
  const hooks = serverRulesHooks(context);
  const ewsDeps = { secrets: context.stores.secrets, anchors: trustAnchorsFromEnvironment() };
  const ewsRules = ewsServerRules(ewsDeps, () =>
    customTagsOf(context.stores.settings.getSettings()),
  );

  const graphDeps = () => graphDependencies(context);
  const graphOf = (config: AccountConfig) => graphRequester(config, graphDeps());
  const graphRules = graphServerRules(
    graphOf,
    () => customTagsOf(context.stores.settings.getSettings()),
    async (config) => {
      // The open session's adapter knows the folder ids already.
      const connection = manager.session(config.accountId).connection;
      if (connection instanceof ExchangeMailbox) {
        await connection.listMailboxes();
        return connection.folderIds();
      }
      return new Map<string, string>();
    },
  );
  /** An "exchange" account read in its own right (not a shared mailbox), or null. */
  const ownGraph = (params: Record<string, unknown>) => {
    const config = configOf(params);
    return config.protocol === 'exchange' && !config.graphSharedMailbox ? config : null;
  };

  /** The branch that publishes this account's rules: its Exchange side, none, or Sieve. */
  const route = (params: Record<string, unknown>) => {
    const session = namedSession(manager, params);
    const config = manager.config(session.accountId);
    const rules = new MailRuleStore(session.cache.db).list();
    if (config.graphSharedMailbox) return { kind: 'none' as const };
    if (config.protocol === 'ews')
      return { kind: 'exchange' as const, branch: hooks.ewsServerRules ?? ewsRules, config, rules };
    if (config.protocol === 'exchange')
      return {
        kind: 'exchange' as const,
        branch: hooks.graphServerRules ?? graphRules,
        config,
        rules,
      };
    return { kind: 'sieve' as const, session, config, rules };
  };

  const sieveAccount = async (
    session: MailSession,
    config: AccountConfig,
    rules: MailRule[],
  ): Promise<SieveAccount | null> => {
    try {
      const credentials = await resolveCredentials(
        config.auth,
        context.stores.secrets,
        mailTokens(context),
      );
      return {
        login: {
          host: config.endpoints.imapHost,
          tls: config.tls,
          context: { secrets: context.stores.secrets, anchors: trustAnchorsFromEnvironment() },
          credentials,
        },
        rules,
        folderPaths: new Map(session.tree.list().map((f) => [f.id, f.path])),
      };
    } catch {
      return null;
    }
  };
  const FAILED = { ok: false, reason: 'failed' } as const;

  define('getVacationResponder', async (params) => {
    const to = route(params);
    if (to.kind === 'none') return UNSUPPORTED;
    if (to.kind === 'exchange')
      return to.branch ? to.branch.getVacationResponder(to.config) : UNSUPPORTED;
    const account = await sieveAccount(to.session, to.config, to.rules);
    return account ? getSieveVacation(account) : FAILED;
  });
  define('setVacationResponder', async (params) => {
    const to = route(params);
    if (to.kind === 'none') return UNSUPPORTED;
    if (to.kind === 'exchange')
      return to.branch
        ? to.branch.setVacationResponder(to.config, params.responder, to.rules)
        : UNSUPPORTED;
    const account = await sieveAccount(to.session, to.config, to.rules);
    return account ? setSieveVacation(account, params.responder) : FAILED;
  });
  define('applyServerRules', async (params) => {
    const to = route(params);
    if (to.kind === 'none') return UNSUPPORTED;
    if (to.kind === 'exchange')
      return to.branch ? to.branch.applyServerRules(to.config, to.rules) : UNSUPPORTED;
    const account = await sieveAccount(to.session, to.config, to.rules);
    return account ? applySieveRules(account) : FAILED;
  });

  /** The account's configuration, or the unknown-account error. */
  const configOf = (params: Record<string, unknown>) =>
    manager.config(requireText(params, 'accountId', 'Compte'));

  define('recipientMailTips', async (params) => {
    if (manager.workOffline) return null;
    const config = configOf(params);
    if (config.protocol !== 'ews' && config.protocol !== 'exchange') return null;
    const addresses = mailTipsRecipients(params.recipients);
    if (!addresses.length) return null;
    if (config.protocol === 'exchange') {
      try {
        return await graphMailTips(graphOf(config), addresses);
      } catch {
        return null;
      }
    }
    try {
      const client = ewsSoapClient(config, ewsDeps);
      try {
        return await ewsMailTips(client.soap, client.mailbox, addresses);
      } finally {
        client.soap.close();
      }
    } catch {
      return null;
    }
  });
  define('outlookCategories', async (params) => {
    if (manager.workOffline) return null;
    const config = configOf(params);
    if (ownGraph(params)) return graphCategories(graphOf(config));
    if (config.protocol !== 'ews') return null;
    const client = ewsSoapClient(config, ewsDeps);
    try {
      return await ewsCategories(client.soap, client.sharedMailbox);
    } finally {
      client.soap.close();
    }
  });
  define('setInboxFocusOverride', (params) => {
    if (params.focus !== 'focused' && params.focus !== 'other')
      throw new Error('Classement « Prioritaire » / « Autres » : focused ou other attendu.');
    if (typeof params.sender !== 'string')
      throw new Error('Règle par expéditeur : adresse attendue.');
    const config = ownGraph(params);
    if (!config || manager.workOffline) return { applied: false };
    return setFocusOverride(graphOf(config), params.sender, params.focus);
  });
  define('listInboxFocusOverrides', (params) => {
    const config = ownGraph(params);
    if (!config || manager.workOffline) return null;
    return listFocusOverrides(graphOf(config));
  });
  define('removeInboxFocusOverride', (params) => {
    const id = params.overrideId;
    if (
      typeof id !== 'string' ||
      id.length < 1 ||
      id.length > 512 ||
      /[\s\u0000-\u001f\u007f]/.test(id)
    )
      throw new Error('Règle par expéditeur : identifiant illisible.');
    const config = ownGraph(params);
    if (!config || manager.workOffline) return { removed: false };
    return removeFocusOverride(graphOf(config), id);
  });
  define('respondToMeeting', async (params) => {
    const response = MEETING_RESPONSES[params.response as keyof typeof MEETING_RESPONSES];
    if (!response)
      throw new Error('Réponse à une invitation : ACCEPTED, TENTATIVE ou DECLINED attendu.');
    const session = namedSession(manager, params);
    const connection = session.connection;
    const messageId = requireText(params, 'messageId', 'respondToMeeting');
    const config = manager.config(session.accountId);
    if (config.protocol === 'exchange' && config.auth.tokenSecretRef) {
      // Answering in the calendar needs the grant the user gave at sign-in.
      let granted = false;
      try {
        granted =
          parseTokenRecord(context.stores.secrets.get(config.auth.tokenSecretRef))
            .meetingResponse === true;
      } catch {
        granted = false;
      }
      if (!granted) return { handled: false, denied: true };
    }
    if (!(connection instanceof ExchangeMailbox)) return { handled: false };
    const row = session.cache.db.get<{ folder_id: string; uid: number | null }>(
      'SELECT folder_id, uid FROM messages WHERE id = ?',
      messageId,
    );
    const folder = row ? session.tree.list().find((f) => f.id === row.folder_id) : undefined;
    if (!row || row.uid === null || !folder) return { handled: false };
    const answer = await connection.respondToMeeting(folder.path, row.uid, response);
    return answer === 'denied'
      ? { handled: false, denied: true }
      : { handled: answer === 'answered' };
  });
  const oauth = context.options.oauth ?? {};
  define('oauthSignIn', (params) =>
    oauthSignIn(params, {
      secrets: context.stores.secrets,
      registrations: () => oauthRegistrations(context),
      endpoints: oauth.endpoints,
      openBrowser: oauth.openBrowser ?? systemBrowserOpener(),
      sessionToken: async () => {
        try {
          return (await settingsHooks(context).identityAccess?.())?.accessToken ?? null;
        } catch {
          return null;
        }
      },
      log: context.log,
      timeoutMs: oauth.signInTimeoutMs,
    }),
  );
  define('oauthProviders', () => {
    const registered = oauthRegistrations(context);
    return OAUTH_PROVIDER_NAMES.filter((name) => registered[name]?.clientId);
  });
  define('oauthDropMeetingResponse', (params) =>
    dropMeetingResponse(params.tokenSecretRef, context.stores.secrets),
  );
};
