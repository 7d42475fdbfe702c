import type { MethodModule } from '../catalogue/context.ts';
import { httpsGetText, ReleaseFeedFetcher, type FetchText } from '../update/feed-fetcher.ts';
import type { TrustedKey } from '../update/release-feed.ts';
import { BUILT_IN_FEED_KEY, FEED_URL, UpdateDecisions } from '../update/update-decisions.ts';
import { settingsService } from './services.ts';

export interface UpdateMethodsConfig {
  feedUrl?: string;
  keys?: readonly TrustedKey[];
  fetchText?: FetchText;
  now?: () => number;
}

/** The settings record, and the update methods over one release-feed fetcher shared by all. */
export function createSettingsUpdatesMethods(config: UpdateMethodsConfig = {}): MethodModule {
  return (context, define) => {
    const settings = settingsService(context);
    define('getSettings', () => settings.get());
    define('saveSettings', async (params) => {
      await settings.save(params.settings);
    });

    const fetcher = new ReleaseFeedFetcher({
      url: config.feedUrl ?? FEED_URL,
      keys: config.keys ?? [BUILT_IN_FEED_KEY],
      dataDir: context.options.persistence?.dataDir,
      fetchText: config.fetchText ?? httpsGetText(),
      now: config.now,
    });
    const decisions = new UpdateDecisions(fetcher, context.stores.settings);
    define('releaseFeed', () => decisions.releaseFeed());
    define('updateCheckEveryMs', () => decisions.checkEveryMs());
    define('updateShouldInstall', (params) => decisions.shouldInstall(params));
    define('updateMayInstallAtExit', (params) => decisions.mayInstallAtExit(params));
  };
}

export const settingsUpdatesMethods: MethodModule = createSettingsUpdatesMethods();
