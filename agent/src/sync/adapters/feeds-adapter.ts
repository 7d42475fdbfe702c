// The feeds domain: the subscriptions, and per feed the read and flagged
// marks of its entries, keyed by a short hash of the entry id. A mark stops
// travelling 180 days after its entry's day, unless it is flagged.

import { hash53Base36 } from '@voldrane/contract/hash53';
import type { Feed, FeedEntry, FeedStore } from '../../stores/feeds.ts';
import type { DomainAdapter } from '../domain-merge.ts';

const DAY_MS = 86_400_000;
export const MARK_ALIVE_DAYS = 180;
const READ = 1;
const FLAGGED = 2;

type Marks = Record<string, number>;
const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const asMarks = (v: unknown): Marks => {
  const out: Marks = {};
  if (isObject(v))
    for (const [k, n] of Object.entries(v))
      if (Number.isSafeInteger(n) && (n as number) >= 0) out[k] = n as number;
  return out;
};

function entryDay(entry: FeedEntry, today: number): number {
  const time = Date.parse(String(entry.publishedAt ?? entry.fetchedAt ?? ''));
  return Number.isFinite(time) ? Math.floor(time / DAY_MS) : today;
}

const bitsOf = (entry: FeedEntry) =>
  (entry.unread === false ? READ : 0) | (entry.flagged === true ? FLAGGED : 0);

export function feedsAdapter(feeds: FeedStore, now: () => number = Date.now): DomainAdapter {
  const today = () => Math.floor(now() / DAY_MS);
  const alive = (n: number) =>
    (n & FLAGGED) !== 0 || Math.floor(n / 4) >= today() - MARK_ALIVE_DAYS;
  return {
    list() {
      const out = new Map<string, unknown>();
      for (const feed of feeds.listFeeds()) {
        out.set(`feed:${feed.id}`, feed);
        const marks: Marks = {};
        for (const entry of feeds.listEntries(feed.id))
          if (entry.unread === false || entry.flagged === true || entry.markedHere === true)
            marks[hash53Base36(entry.id)] = entryDay(entry, today()) * 4 + bitsOf(entry);
        out.set(`state:${feed.id}`, marks);
      }
      return out;
    },
    claim(id, value, base) {
      if (!id.startsWith('state:')) return value;
      const old = asMarks(base);
      const out: Marks = {};
      for (const [k, n] of Object.entries(old)) if (alive(n)) out[k] = n;
      for (const [k, n] of Object.entries(asMarks(value))) {
        const kept = old[k] !== undefined ? Math.floor(old[k] / 4) * 4 + (n & 3) : n;
        if (alive(kept)) out[k] = kept;
        else delete out[k];
      }
      return out;
    },
    merge(id, local, remote, base) {
      if (!id.startsWith('state:')) return remote;
      const [l, r, b] = [asMarks(local), asMarks(remote), asMarks(base)];
      const out: Marks = {};
      for (const k of new Set([...Object.keys(l), ...Object.keys(r)])) {
        const n = l[k] !== b[k] && r[k] === b[k] ? l[k] : r[k];
        if (n !== undefined) out[k] = n;
      }
      return out;
    },
    put(id, value) {
      if (id.startsWith('feed:')) {
        const feed = value as Feed | null;
        if (!isObject(feed) || feed.id !== id.slice(5) || typeof feed.url !== 'string')
          return false;
        try {
          feeds.saveFeed(feed);
        } catch {
          return false;
        }
        return true;
      }
      if (!id.startsWith('state:')) return false;
      const feedId = id.slice(6);
      const marks = asMarks(value);
      let changed = false;
      for (const entry of feeds.listEntries(feedId)) {
        const n = marks[hash53Base36(entry.id)];
        if (n === undefined || (n & 3) === bitsOf(entry)) continue;
        feeds.saveEntry(feedId, {
          ...entry,
          unread: (n & READ) === 0,
          flagged: (n & FLAGGED) !== 0,
        });
        changed = true;
      }
      return changed;
    },
    remove(id) {
      if (id.startsWith('feed:')) feeds.deleteFeed(id.slice(5));
    },
  };
}
