import type { MethodModule } from '../catalogue/context.ts';
import { createFeedService } from '../feeds/feed-service.ts';
import { requireText } from './params.ts';

/** Syndication feeds: subscriptions, conditional refresh, entries and OPML. */
export const feedsMethods: MethodModule = (context, define) => {
  const feeds = createFeedService({ store: context.stores.feeds });

  define('feedList', () => feeds.list());
  define('feedAdd', (params) => feeds.add(params));
  define('feedRemove', (params) => {
    feeds.remove(requireText(params, 'id', 'feedRemove'));
  });
  define('feedEntryList', (params) =>
    feeds.entries(requireText(params, 'feedId', 'feedEntryList')),
  );
  define('feedEntryMark', (params) => {
    feeds.mark(
      requireText(params, 'feedId', 'feedEntryMark'),
      requireText(params, 'entryId', 'feedEntryMark'),
      params.unread,
      params.flagged,
    );
  });
  define('feedRefresh', (params) => feeds.refresh(requireText(params, 'feedId', 'feedRefresh')));
  define('feedRefreshAll', () => feeds.refreshAll());
  define('feedUnreadCounts', () => feeds.unreadCounts());
  define('feedOpmlImport', (params) =>
    feeds.importOpml(requireText(params, 'document', 'feedOpmlImport')),
  );
  define('feedOpmlExport', () => feeds.exportOpml());
};
