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
import type { AccountConfig } from '../sessions/manager.ts';
import type { MailSession } from '../sessions/mail-session.ts';
import type { MailRule } from '@voldrane/contract/mail-rules';
import { OAUTH_PROVIDER_NAMES } from '../oauth/providers.ts';
import { dropMeetingResponse, oauthSignIn } from '../oauth/sign-in.ts';
import { systemBrowserOpener } from '../oauth/external-link.ts';
import {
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

/** OAuth, meeting answers, categories, focus overrides, mail tips and the server-side rules. */
export const mailExtrasMethods: MethodModule = (context, define) => {
  const manager = mailSessions(context);
  const hooks = serverRulesHooks(context);
  const ewsDeps = { secrets: context.stores.secrets, anchors: trustAnchorsFromEnvironment() };
  const ewsRules = ewsServerRules(ewsDeps, () =>
    customTagsOf(context.stores.settings.getSettings()),
  );

  /** The branch that publishes this account's rules: its Exchange side, none, or Sieve. */
  const route = (params: Record<string, unknown>) => {
    const session = namedSession(manager, params);
    const config = manager.config(session.accountId);
    const rules = new MailRuleStore(session.cache.db).list();
    if (config.graphSharedMailbox) return { kind: 'none' as const };
    if (config.protocol === 'ews')
      return { kind: 'exchange' as const, branch: hooks.ewsServerRules ?? ewsRules, config, rules };
    if (config.protocol === 'exchange')
      return { kind: 'exchange' as const, branch: hooks.graphServerRules, config, rules };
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
    if (config.protocol !== 'ews') return null;
    const addresses = mailTipsRecipients(params.recipients);
    if (!addresses.length) return null;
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
    configOf(params);
    return { applied: false };
  });
  define('listInboxFocusOverrides', (params) => {
    configOf(params);
    return null;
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
    configOf(params);
    return { removed: false };
  });
  define('respondToMeeting', async (params) => {
    const response = MEETING_RESPONSES[params.response as keyof typeof MEETING_RESPONSES];
    if (!response)
      throw new Error('Réponse à une invitation : ACCEPTED, TENTATIVE ou DECLINED attendu.');
    const session = namedSession(manager, params);
    const connection = session.connection;
    const messageId = requireText(params, 'messageId', 'respondToMeeting');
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
