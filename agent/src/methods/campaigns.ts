import type { MethodModule } from '../catalogue/context.ts';
import { graphMigrationSource } from '../mail/graph/migration-readers.ts';
import { createCampaignManager, type MigrationMailbox } from '../migration/campaign-manager.ts';
import { MailMigrationUnsupportedError } from '../migration/mailbox-copy.ts';
import { graphDependencies, mailSessions, oauthTokens } from './services.ts';
import { requireText } from './params.ts';

const NO_STORE = "LOMERAND exige le magasin chiffré de l'agent (VOLDRANE_AGENT_DATA_DIR).";

/** Migration campaigns: configurations, start and stop, passes and their status. */
export const campaignsMethods: MethodModule = (context, define) => {
  const store = context.stores.lomerand;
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
        // A Microsoft 365 source's calendars and contacts, read through Graph
        // on the account's own request gate.
        graphReaders: ({ config }) => {
          const ref = config.auth.tokenSecretRef;
          if (!ref) return null;
          const readers = graphMigrationSource(
            { accountId: config.accountId, tokenSecretRef: ref },
            graphDependencies(context),
          );
          return { calendar: readers, contacts: readers };
        },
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
