// Subscriptions: adding, fetching with conditional requests, merging entries
// under the retention rules, importing and exporting OPML.

import { randomUUID } from 'node:crypto';
import type { Feed, FeedEntry, FeedStore } from '../stores/feeds.ts';
import {
  checkHttpsAddress,
  ResponseTooLargeError,
  strictHttpsRequest,
  type StrictRequest,
  type StrictResponse,
} from '../net/strict-https.ts';
import {
  InvalidFeedError,
  parseFeedDocument,
  webAddress,
  type ParsedFeed,
} from './feed-document.ts';
import { readOpml, writeOpml } from './opml.ts';

export const FEED_ACCEPT =
  'application/atom+xml, application/rss+xml, application/rdf+xml;q=0.9, application/xml;q=0.8, text/xml;q=0.8';
export const SNIFF_CHARS = 4_096;
export const MAX_UNREAD_KEPT = 1_000;

const NOT_HTTPS =
  "L'adresse d'un flux doit être une URL https:// (aucun transport en clair : le réseau traversé saurait ce que vous lisez).";
const WITH_CREDENTIALS =
  "L'adresse ne doit pas porter d'identifiants (ils fuiraient dans les journaux et les redirections).";

export type FeedUrlRefusal = 'not-https' | 'credentials';

export class InvalidFeedUrlError extends Error {
  override name = 'InvalidFeedUrlError';
  readonly errorKind = 'feed-address-refused';
  readonly errorDetails: { reason: FeedUrlRefusal };
  constructor(reason: FeedUrlRefusal) {
    super(reason === 'credentials' ? WITH_CREDENTIALS : NOT_HTTPS);
    this.errorDetails = { reason };
  }
}

export class FeedHttpError extends Error {
  override name = 'FeedHttpError';
  readonly status: number;
  readonly url: string;
  constructor(message: string, status: number, url: string) {
    super(message);
    this.status = status;
    this.url = url;
  }
}

/** "feed://" and "feed:https://" become https; the host is lower-cased, the path defaults to "/". */
export function normaliseFeedUrl(text: string): string {
  let t = text.trim();
  if (/^feed:\/\//i.test(t)) t = `https://${t.slice(7)}`;
  else if (/^feed:https:\/\//i.test(t)) t = t.slice(5);
  const m = /^https:\/\/([^\s/]+)(\/\S*)?$/i.exec(t);
  if (!m) throw new InvalidFeedUrlError('not-https');
  if (m[1]!.includes('@')) throw new InvalidFeedUrlError('credentials');
  const check = checkHttpsAddress(`https://${m[1]}${m[2] ?? '/'}`);
  if (!check.ok) throw new InvalidFeedUrlError(check.reason);
  return `https://${m[1]!.toLowerCase()}${m[2] ?? '/'}`;
}

export interface FetchResult {
  notModified: boolean;
  feed?: ParsedFeed;
  etag?: string;
  lastModified?: string;
}

export type Requester = (req: StrictRequest) => Promise<StrictResponse>;

export async function fetchFeed(
  feed: Pick<Feed, 'url'> & { etag?: unknown; lastModified?: unknown },
  request: Requester = strictHttpsRequest,
): Promise<FetchResult> {
  const headers: Record<string, string> = { accept: FEED_ACCEPT };
  if (typeof feed.etag === 'string' && feed.etag) headers['if-none-match'] = feed.etag;
  if (typeof feed.lastModified === 'string' && feed.lastModified) {
    headers['if-modified-since'] = feed.lastModified;
  }
  let answer: StrictResponse;
  try {
    answer = await request({ method: 'GET', url: feed.url, headers });
  } catch (error) {
    if (error instanceof ResponseTooLargeError) {
      throw new FeedHttpError(
        error.announced === null
          ? 'Flux trop volumineux — refusé.'
          : `Flux trop volumineux (${error.announced} octets) — refusé.`,
        200,
        feed.url,
      );
    }
    throw error;
  }
  const { status } = answer;
  if (status === 304) return { notModified: true };
  if (status === 0 || (status >= 300 && status < 400)) {
    throw new FeedHttpError(
      'Le flux répond par une redirection — jamais suivie. Corrigez son adresse.',
      status,
      feed.url,
    );
  }
  if (status < 200 || status >= 300) {
    throw new FeedHttpError(`Le serveur du flux a répondu ${status}.`, status, feed.url);
  }
  const text = (answer.body ?? Buffer.alloc(0)).toString('utf8');
  if (!/<\s*(rss|feed|rdf:rdf)[\s>/]/i.test(text.slice(0, SNIFF_CHARS))) {
    throw new InvalidFeedError(
      "La réponse n'est pas un flux RSS/Atom (page d'accueil, portail captif ou erreur déguisée en 200).",
    );
  }
  const result: FetchResult = { notModified: false, feed: parseFeedDocument(text) };
  const etag = header(answer, 'etag');
  const lastModified = header(answer, 'last-modified');
  if (etag) result.etag = etag;
  if (lastModified) result.lastModified = lastModified;
  return result;
}

const header = (answer: StrictResponse, name: string): string | undefined => {
  const value = answer.headers[name];
  const text = (Array.isArray(value) ? value[0] : value)?.trim();
  return text || undefined;
};

// --- merging -------------------------------------------------------------

const entryTime = (e: FeedEntry) => Date.parse(String(e.publishedAt ?? e.fetchedAt ?? '')) || 0;

export interface MergeOutcome {
  entries: FeedEntry[];
  added: number;
  updated: number;
  purged: number;
}

export function mergeEntries(
  stored: readonly FeedEntry[],
  fetched: ParsedFeed['entries'],
  feedId: string,
  retention: number,
  now: Date,
): MergeOutcome {
  const byId = new Map(stored.map((e) => [e.id, { ...e }]));
  let added = 0;
  let updated = 0;
  for (const item of fetched) {
    const known = byId.get(item.id);
    if (!known) {
      byId.set(item.id, { ...item, feedId, fetchedAt: now.toISOString(), unread: true });
      added++;
      continue;
    }
    const changed = (['title', 'link', 'contentHtml', 'publishedAt'] as const).some(
      (k) => known[k] !== item[k],
    );
    if (changed) {
      const { unread, flagged, markedHere, fetchedAt } = known;
      const next: FeedEntry = { ...item, feedId, fetchedAt, unread };
      if (flagged !== undefined) next.flagged = flagged;
      if (markedHere !== undefined) next.markedHere = markedHere;
      byId.set(item.id, next);
      updated++;
    }
  }
  const all = [...byId.values()].sort((a, b) => entryTime(b) - entryTime(a));
  if (all.length <= retention) return { entries: all, added, updated, purged: 0 };
  // Flagged entries always stay, then unread ones up to a bound, then the newest up to the retention.
  const keep = new Set<FeedEntry>();
  for (const e of all) if (e.flagged === true) keep.add(e);
  for (const e of all) if (e.unread === true && keep.size < MAX_UNREAD_KEPT) keep.add(e);
  for (const e of all) if (keep.size < retention) keep.add(e);
  const entries = all.filter((e) => keep.has(e));
  return { entries, added, updated, purged: all.length - entries.length };
}

// --- the service -----------------------------------------------------------

export interface RefreshResult {
  feedId: string;
  notModified: boolean;
  added: number;
  updated: number;
  purged: number;
}

const trimmed = (value: unknown) =>
  typeof value === 'string' && value.trim() ? value.trim() : undefined;

export function refreshMinutes(feed: Feed): number {
  const n = typeof feed.refreshMinutes === 'number' ? Math.trunc(feed.refreshMinutes) : 60;
  return Number.isFinite(n) ? Math.max(5, n) : 60;
}

function retentionOf(feed: Feed): number {
  const n = typeof feed.retention === 'number' ? Math.trunc(feed.retention) : 200;
  return Number.isFinite(n) ? Math.max(1, n) : 200;
}

export interface FeedServiceOptions {
  store: FeedStore;
  request?: Requester;
  now?: () => Date;
}

export function createFeedService(options: FeedServiceOptions) {
  const { store } = options;
  const now = options.now ?? (() => new Date());
  const request = options.request ?? strictHttpsRequest;

  const newFeed = (url: string, title?: string, folder?: string, homeUrl?: string): Feed => {
    const feed: Feed = { id: `feed_${randomUUID()}`, url, refreshMinutes: 60, retention: 200 };
    if (title) feed.title = title;
    if (folder) feed.folder = folder;
    if (homeUrl) feed.homeUrl = homeUrl;
    return feed;
  };

  const findFeed = (id: string) => store.listFeeds().find((f) => f.id === id);

  async function refresh(feedId: string): Promise<RefreshResult> {
    const feed = findFeed(feedId);
    if (!feed) throw new Error('Flux inconnu — il a peut-être été retiré depuis.');
    let fetched: FetchResult;
    try {
      fetched = await fetchFeed(feed, request);
    } catch (error) {
      feed.lastError = error instanceof Error ? error.message : String(error);
      store.saveFeed(feed);
      throw error;
    }
    const at = now();
    delete feed.lastError;
    if (fetched.notModified || !fetched.feed) {
      feed.lastRefreshAt = at.toISOString();
      store.saveFeed(feed);
      return { feedId, notModified: true, added: 0, updated: 0, purged: 0 };
    }
    const merged = mergeEntries(
      store.listEntries(feedId),
      fetched.feed.entries,
      feedId,
      retentionOf(feed),
      at,
    );
    store.replaceEntries(feedId, merged.entries);
    if (!trimmed(feed.title) && fetched.feed.title) feed.title = fetched.feed.title;
    if (fetched.feed.homeUrl) feed.homeUrl = fetched.feed.homeUrl;
    if (fetched.etag) feed.etag = fetched.etag;
    else delete feed.etag;
    if (fetched.lastModified) feed.lastModified = fetched.lastModified;
    else delete feed.lastModified;
    feed.lastRefreshAt = at.toISOString();
    store.saveFeed(feed);
    const { added, updated, purged } = merged;
    return { feedId, notModified: false, added, updated, purged };
  }

  return {
    list: () => store.listFeeds(),
    add(params: Record<string, unknown>): Feed {
      const url = normaliseFeedUrl(typeof params.url === 'string' ? params.url : '');
      const existing = store.listFeeds().find((f) => f.url === url);
      if (existing) return existing;
      const feed = newFeed(url, trimmed(params.title), trimmed(params.folder));
      store.saveFeed(feed);
      return feed;
    },
    remove: (id: string) => store.deleteFeed(id),
    entries: (feedId: string) => store.listEntries(feedId),
    mark(feedId: string, entryId: string, unread: unknown, flagged: unknown): void {
      const entry = store.listEntries(feedId).find((e) => e.id === entryId);
      if (!entry) {
        throw new Error('Entrée inconnue — elle a peut-être été purgée par la rétention depuis.');
      }
      if (typeof unread === 'boolean') entry.unread = unread;
      if (typeof flagged === 'boolean') entry.flagged = flagged;
      entry.markedHere = true;
      store.saveEntry(feedId, entry);
    },
    refresh,
    async refreshAll(): Promise<RefreshResult[]> {
      const results: RefreshResult[] = [];
      for (const feed of store.listFeeds()) {
        const last = Date.parse(String(feed.lastRefreshAt ?? ''));
        const due =
          !Number.isFinite(last) || now().getTime() - last >= refreshMinutes(feed) * 60_000;
        if (!due) continue;
        try {
          results.push(await refresh(feed.id));
        } catch {
          // Recorded on the feed as its last error.
        }
      }
      return results;
    },
    unreadCounts: () => store.countUnread(),
    importOpml(document: string) {
      const subscriptions = readOpml(document);
      const known = new Set(store.listFeeds().map((f) => f.url));
      let added = 0;
      let skipped = 0;
      const rejected: string[] = [];
      for (const sub of subscriptions) {
        let url: string;
        try {
          url = normaliseFeedUrl(sub.url);
        } catch {
          rejected.push(sub.url);
          continue;
        }
        if (known.has(url)) {
          skipped++;
          continue;
        }
        known.add(url);
        store.saveFeed(
          newFeed(url, trimmed(sub.title), trimmed(sub.folder), webAddress(sub.homeUrl)),
        );
        added++;
      }
      return { added, skipped, rejected };
    },
    exportOpml: () =>
      writeOpml(
        store.listFeeds().map((f) => ({
          url: f.url,
          title: trimmed(f.title),
          homeUrl: trimmed(f.homeUrl),
          folder: trimmed(f.folder),
        })),
        now(),
      ),
  };
}

export type FeedService = ReturnType<typeof createFeedService>;
