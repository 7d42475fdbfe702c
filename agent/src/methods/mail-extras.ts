import type { AgentContext, MethodModule } from '../catalogue/context.ts';
import { resolveCredentials } from '../mail/credentials.ts';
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
import { mailSessions, namedSession } from './services.ts';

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

/** OAuth, meeting answers, categories, focus overrides, mail tips and the server-side rules. */
export const mailExtrasMethods: MethodModule = (context, define) => {
  const manager = mailSessions(context);
  const hooks = serverRulesHooks(context);

  /** The branch that publishes this account's rules: its Exchange side, none, or Sieve. */
  const route = (params: Record<string, unknown>) => {
    const session = namedSession(manager, params);
    const config = manager.config(session.accountId);
    const rules = new MailRuleStore(session.cache.db).list();
    if (config.graphSharedMailbox) return { kind: 'none' as const };
    if (config.protocol === 'ews')
      return { kind: 'exchange' as const, branch: hooks.ewsServerRules, config, rules };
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
      const credentials = await resolveCredentials(config.auth, context.stores.secrets);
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
};
