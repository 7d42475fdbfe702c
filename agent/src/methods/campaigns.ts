import type { AgentContext, MethodModule } from '../catalogue/context.ts';
import {
  createCampaignManager,
  type GraphReaders,
  type MigrationMailbox,
} from '../migration/campaign-manager.ts';
import { MailMigrationUnsupportedError } from '../migration/mailbox-copy.ts';
import { mailSessions, oauthTokens, sharedService } from './services.ts';
import { requireText } from './params.ts';

const NO_STORE = "LOMERAND exige le magasin chiffré de l'agent (VOLDRANE_AGENT_DATA_DIR).";

/**
 * What other modules plug into the campaigns: the Microsoft Graph reader of
 * calendars and contacts sets `graphReaders` when it registers, and Microsoft
 * 365 sources then copy them too (until then, mail only).
 */
export const campaignHooks = sharedService(
  (_context: AgentContext): { graphReaders: GraphReaders | null } => ({ graphReaders: null }),
);

/** Migration campaigns: configurations, start and stop, passes and their status. */
export const campaignsMethods: MethodModule = (context, define) => {
  const store = context.stores.lomerand;
  const hooks = campaignHooks(context);
  const manager = store
    ? createCampaignManager({
        store,
        accounts: {
          config: (accountId) => mailSessions(context).config(accountId),
          openMailbox: async (accountId) => {
            const connection = await mailSessions(context).openMailbox(accountId);
            if (!connection.fetchBody) {
              connection.close();
              throw new MailMigrationUnsupportedError();
            }
            return connection as MigrationMailbox;
          },
        },
        calendars: context.stores.calendars,
        contacts: context.stores.contacts,
        accessToken: (ref, audience) => oauthTokens(context).get(ref, audience),
        graphReaders: (account) => hooks.graphReaders?.(account) ?? null,
        log: context.log,
      })
    : null;
  if (manager) context.onClose('campaigns', () => manager.stopAll());
  const need = () => {
    if (!manager) throw new Error(NO_STORE);
    return manager;
  };
  const interval = (value: unknown): number | undefined => {
    if (value === undefined || value === null) return undefined;
    if (typeof value !== 'number')
      throw new TypeError('lomerandStart : intervalMinutes (nombre) attendu.');
    return value;
  };

  define('lomerandStart', (params) =>
    need().start({
      campaignId: requireText(params, 'campaignId', 'lomerandStart'),
      sourceAccountId: requireText(params, 'sourceAccountId', 'lomerandStart'),
      targetAccountId: requireText(params, 'targetAccountId', 'lomerandStart'),
      intervalMinutes: interval(params.intervalMinutes),
    }),
  );
  define('lomerandRunNow', (params) =>
    need().runNow(requireText(params, 'campaignId', 'lomerandRunNow')),
  );
  define('lomerandStatus', (params) =>
    need().status(requireText(params, 'campaignId', 'lomerandStatus')),
  );
  define('lomerandStop', async (params) => {
    await need().stop(requireText(params, 'campaignId', 'lomerandStop'));
  });
  define('lomerandConfigList', () => need().configList());
  define('lomerandConfigSave', (params) => need().configSave(params));
  define('lomerandConfigRemove', (params) =>
    need().configRemove(requireText(params, 'campaignId', 'lomerandConfigRemove')),
  );
};
