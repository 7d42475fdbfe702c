// The feeds' port over the agent.

import type { AgentClient } from '../host/agent-client.ts';
import type { FeedsPort } from './feeds-controller.ts';

/** Followed feeds and their entries, and the system browser for an article's page. */
export function feeds(agent: AgentClient): FeedsPort {
  return {
    list: () => agent.feedList({}),
    add: (url) => agent.feedAdd({ url }),
    remove: (id) => agent.feedRemove({ id }),
    entries: (feedId) => agent.feedEntryList({ feedId }),
    mark: (feedId, entryId, change) => agent.feedEntryMark({ feedId, entryId, ...change }),
    refresh: (feedId) => agent.feedRefresh({ feedId }),
    refreshAll: () => agent.feedRefreshAll({}),
    unreadCounts: () => agent.feedUnreadCounts({}),
    importOpml: (document) => agent.feedOpmlImport({ document }),
    exportOpml: () => agent.feedOpmlExport({}),
    openExternal: (url) => agent.openExternalLink({ url }).then(() => undefined),
  };
}
