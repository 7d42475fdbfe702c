// The feeds panel's controller: the followed feeds by folder with their
// unread counts, the entries of the selected feed, the open entry with its
// remote content blocked, adding, removing, refreshing (also in the
// background) and OPML import and export. Clicks arrive as data-action
// names; the view draws the model.

import {
  blockRemoteContent,
  blockTrackers,
  stripTrackingParameters,
} from '../mail/remote-content.ts';
import { agentErrorKind, type AgentCallError } from '../host/agent-caller.ts';
import type { FeedRefreshResult } from '../host/agent-client.ts';

type Json = Record<string, unknown>;

/** The agent's feed methods as the panel needs them. */
export interface FeedsPort {
  list(): Promise<Json[]>;
  add(url: string): Promise<Json>;
  remove(id: string): Promise<void>;
  entries(feedId: string): Promise<Json[]>;
  mark(
    feedId: string,
    entryId: string,
    change: { unread?: boolean; flagged?: boolean },
  ): Promise<void>;
  refresh(feedId: string): Promise<FeedRefreshResult>;
  refreshAll(): Promise<FeedRefreshResult[]>;
  unreadCounts(): Promise<Record<string, number>>;
  importOpml(document: string): Promise<{ added: number; skipped: number; rejected: string[] }>;
  exportOpml(): Promise<string>;
  openExternal(url: string): Promise<void>;
}

export interface Feed {
  id: string;
  url: string;
  title: string;
  folder: string;
  lastError: string;
  lastRefreshAt: string;
}

export interface FeedEntry {
  id: string;
  feedId: string;
  title: string;
  author: string;
  link: string;
  contentHtml: string;
  publishedAt: string;
  fetchedAt: string;
  unread: boolean;
  flagged: boolean;
}

export interface OpenEntry {
  entry: FeedEntry;
  /** The cleaned HTML the sandboxed frame shows. */
  html: string;
  blockedCount: number;
  trackers: string[];
  allowRemoteContent: boolean;
}

export type FeedsNoticeKind =
  | 'added'
  | 'duplicate'
  | 'removed'
  | 'refreshed'
  | 'imported'
  | 'exported'
  | 'tooLarge'
  | 'invalidUrl'
  | 'error';

export interface FeedsModel {
  feeds: Feed[];
  entries: FeedEntry[];
  unread: Record<string, number>;
  selectedFeedId: string | null;
  open: OpenEntry | null;
  confirm: 'removeFeed' | null;
  addUrl: string;
  addInvalid: boolean;
  pending: boolean;
  notice: {
    kind: FeedsNoticeKind;
    count?: number;
    skipped?: number;
    rejected?: number;
    /** Why an address was refused: its catalogue key under `feeds.notice.invalidUrl`. */
    why?: 'notHttps' | 'credentials';
  } | null;
  canImport: boolean;
  canExport: boolean;
}

export interface PickedText {
  name: string;
  size: number;
  text(): Promise<string>;
}

export interface FeedsOptions {
  port: FeedsPort;
  /** The last opened feed and entry, kept between starts. */
  memory?: {
    read(): { feedId: string; entryId?: string } | null;
    write(value: { feedId: string; entryId?: string }): void;
  };
  /** Picks one file of the given types; null when cancelled. */
  pickFile?: (accept: string) => Promise<PickedText | null>;
  saveFile?: (name: string, text: string, type: string) => Promise<void>;
  /** Runs work after a delay; returns its cancel. */
  after?: (ms: number, work: () => void) => () => void;
}

export const OPML_MAX_BYTES = 2_097_152;
export const OPML_TYPES = '.opml,.xml,text/x-opml,text/xml';
export const FIRST_REFRESH_MS = 60_000;
export const REFRESH_EVERY_MS = 900_000;

const text = (v: unknown) => (typeof v === 'string' ? v : '');

function readFeed(raw: Json): Feed | null {
  if (typeof raw.id !== 'string' || typeof raw.url !== 'string') return null;
  return {
    id: raw.id,
    url: raw.url,
    title: text(raw.title).trim(),
    folder: text(raw.folder).trim(),
    lastError: text(raw.lastError),
    lastRefreshAt: text(raw.lastRefreshAt),
  };
}

function readEntry(raw: Json, feedId: string): FeedEntry | null {
  if (typeof raw.id !== 'string') return null;
  return {
    id: raw.id,
    feedId,
    title: text(raw.title),
    author: text(raw.author),
    link: text(raw.link),
    contentHtml: text(raw.contentHtml),
    publishedAt: text(raw.publishedAt),
    fetchedAt: text(raw.fetchedAt),
    unread: raw.unread !== false,
    flagged: raw.flagged === true,
  };
}

/** What the frame receives: tracking parameters removed, then remote content or trackers blocked. */
export function prepareEntryHtml(contentHtml: string, allowRemoteContent: boolean) {
  const stripped = stripTrackingParameters(contentHtml);
  const trackers = blockTrackers(stripped);
  if (allowRemoteContent)
    return { html: trackers.html, blockedCount: 0, trackers: trackers.trackers };
  const blocked = blockRemoteContent(stripped);
  return { html: blocked.html, blockedCount: blocked.blockedCount, trackers: trackers.trackers };
}

export function feedTitle(feed: Feed): string {
  if (feed.title) return feed.title;
  try {
    return new URL(feed.url).host;
  } catch {
    return '';
  }
}

export type FeedsController = ReturnType<typeof createFeedsController>;

export function createFeedsController(options: FeedsOptions) {
  const { port } = options;
  let model: FeedsModel = {
    feeds: [],
    entries: [],
    unread: {},
    selectedFeedId: null,
    open: null,
    confirm: null,
    addUrl: '',
    addInvalid: false,
    pending: false,
    notice: null,
    canImport: options.pickFile !== undefined,
    canExport: options.saveFile !== undefined,
  };
  const listeners = new Set<(model: FeedsModel) => void>();
  const set = (changes: Partial<FeedsModel>) => {
    model = { ...model, ...changes };
    for (const listener of listeners) listener(model);
  };

  const readFeeds = async () =>
    (await port.list())
      .flatMap((f) => readFeed(f) ?? [])
      .sort((a, b) => feedTitle(a).localeCompare(feedTitle(b)));
  const readEntries = async (feedId: string) =>
    (await port.entries(feedId))
      .flatMap((e) => readEntry(e, feedId) ?? [])
      .sort((a, b) => (b.publishedAt || b.fetchedAt).localeCompare(a.publishedAt || a.fetchedAt));

  async function reload(selected = model.selectedFeedId): Promise<void> {
    const [feeds, unread] = await Promise.all([readFeeds(), port.unreadCounts()]);
    const still = feeds.some((f) => f.id === selected) ? selected : null;
    const entries = still ? await readEntries(still) : [];
    const open =
      model.open && entries.some((e) => e.id === model.open!.entry.id) ? model.open : null;
    set({ feeds, unread, selectedFeedId: still, entries, open });
  }

  /** Settles when the action under way ends. */
  let idle: Promise<void> = Promise.resolve();

  /** Runs one action at a time; a failure shows the error notice and keeps the view. */
  async function run(work: () => Promise<void>): Promise<void> {
    if (model.pending) return;
    set({ pending: true, notice: null });
    let done = (): void => undefined;
    idle = new Promise((resolve) => (done = resolve));
    try {
      await work();
    } catch {
      set({ notice: { kind: 'error' } });
    } finally {
      set({ pending: false });
      done();
    }
  }

  /**
   * Runs an action the user gave something for (a typed address) once the one
   * under way ends, instead of dropping it as a repeated click is dropped.
   */
  async function runAfterCurrent(work: () => Promise<void>): Promise<void> {
    while (model.pending) await idle;
    await run(work);
  }

  async function select(feedId: string): Promise<void> {
    const entries = await readEntries(feedId);
    set({ selectedFeedId: feedId, entries, open: null, confirm: null });
    options.memory?.write({ feedId });
  }

  async function openEntry(entryId: string, allowRemoteContent = false): Promise<void> {
    const entry = model.entries.find((e) => e.id === entryId);
    if (!entry) return;
    if (entry.unread) {
      await port.mark(entry.feedId, entry.id, { unread: false });
      const unread = { ...model.unread };
      unread[entry.feedId] = Math.max(0, (unread[entry.feedId] ?? 1) - 1);
      set({
        unread,
        entries: model.entries.map((e) => (e.id === entry.id ? { ...e, unread: false } : e)),
      });
    }
    const shown = { ...entry, unread: false };
    set({
      open: {
        entry: shown,
        allowRemoteContent,
        ...prepareEntryHtml(entry.contentHtml, allowRemoteContent),
      },
    });
    options.memory?.write({ feedId: entry.feedId, entryId: entry.id });
  }

  async function refreshedNotice(results: readonly FeedRefreshResult[]) {
    const count = results.reduce((sum, r) => sum + r.added, 0);
    await reload();
    set({ notice: { kind: 'refreshed', count } });
  }

  const actions: Record<string, (data: (name: string) => string | null) => Promise<void>> = {
    'feeds.select': (data) => run(() => select(data('data-feed-id') ?? '')),
    'feeds.list': async () => set({ open: null }),
    'feeds.closeEntry': async () => set({ open: null }),
    'feeds.open': (data) => run(() => openEntry(data('data-entry-id') ?? '')),
    'feeds.toggleUnread': (data) =>
      run(async () => {
        const entry = model.entries.find(
          (e) => e.id === (data('data-entry-id') || model.open?.entry.id),
        );
        if (!entry) return;
        await port.mark(entry.feedId, entry.id, { unread: !entry.unread });
        await reload();
      }),
    'feeds.toggleFlag': (data) =>
      run(async () => {
        const entry = model.entries.find(
          (e) => e.id === (data('data-entry-id') || model.open?.entry.id),
        );
        if (!entry) return;
        await port.mark(entry.feedId, entry.id, { flagged: !entry.flagged });
        await reload();
        if (model.open?.entry.id === entry.id)
          set({ open: { ...model.open, entry: { ...model.open.entry, flagged: !entry.flagged } } });
      }),
    'feeds.showRemote': async () => {
      if (model.open) await openEntry(model.open.entry.id, true);
    },
    'feeds.openOriginal': (data) =>
      run(async () => {
        const link = data('data-link') || model.open?.entry.link || '';
        if (/^https?:\/\//i.test(link)) await port.openExternal(link);
      }),
    'feeds.refresh': () =>
      run(async () => {
        if (!model.selectedFeedId) return;
        await refreshedNotice([await port.refresh(model.selectedFeedId)]);
      }),
    'feeds.refreshAll': () =>
      run(async () => {
        const results = await Promise.all(
          model.feeds.map((f) => port.refresh(f.id).catch(() => null)),
        );
        await refreshedNotice(results.filter((r): r is FeedRefreshResult => r !== null));
      }),
    'feeds.remove': async () => {
      if (model.selectedFeedId) set({ confirm: 'removeFeed' });
    },
    'feeds.cancelRemove': async () => set({ confirm: null }),
    'feeds.confirmRemove': () =>
      run(async () => {
        if (!model.selectedFeedId) return;
        await port.remove(model.selectedFeedId);
        set({ confirm: null, selectedFeedId: null, entries: [], open: null });
        await reload(null);
        set({ notice: { kind: 'removed' } });
      }),
    'feeds.import': () =>
      run(async () => {
        const file = await options.pickFile?.(OPML_TYPES);
        if (!file) return;
        if (file.size > OPML_MAX_BYTES) {
          set({ notice: { kind: 'tooLarge' } });
          return;
        }
        const answer = await port.importOpml(await file.text());
        await reload();
        set({
          notice: {
            kind: 'imported',
            count: answer.added,
            skipped: answer.skipped,
            rejected: answer.rejected.length,
          },
        });
      }),
    'feeds.export': () =>
      run(async () => {
        if (model.feeds.length === 0 || !options.saveFile) return;
        await options.saveFile('feeds.opml', await port.exportOpml(), 'text/x-opml');
        set({ notice: { kind: 'exported', count: model.feeds.length } });
      }),
  };

  /** Addresses given and not yet answered: "Suivre" pressed again for one adds it once. */
  const adding = new Set<string>();

  async function add(url: string): Promise<void> {
    const typed = url.trim();
    if (typed === '') {
      set({ addUrl: url, addInvalid: true });
      return;
    }
    if (adding.has(typed)) return;
    adding.add(typed);
    try {
      await addNow(url, typed);
    } finally {
      adding.delete(typed);
    }
  }

  async function addNow(url: string, typed: string): Promise<void> {
    await runAfterCurrent(async () => {
      const known = new Set(model.feeds.map((f) => f.id));
      let raw: Json;
      try {
        raw = await port.add(typed);
      } catch (error) {
        // The agent's refusal of the address itself (not https, with credentials).
        if (agentErrorKind(error) === 'feed-address-refused') {
          const reason = (error as AgentCallError).details.reason;
          const why = reason === 'credentials' ? 'credentials' : 'notHttps';
          set({ addUrl: url, addInvalid: true, notice: { kind: 'invalidUrl', why } });
          return;
        }
        throw error;
      }
      const feed = readFeed(raw);
      if (!feed) throw new Error('feed');
      const duplicate = known.has(feed.id);
      if (!duplicate) await port.refresh(feed.id).catch(() => null);
      await reload(feed.id);
      await select(feed.id);
      set({ addUrl: '', addInvalid: false, notice: { kind: duplicate ? 'duplicate' : 'added' } });
    });
  }

  let stopped = false;
  async function backgroundRefresh(): Promise<void> {
    if (stopped) return;
    const results = await port.refreshAll().catch(() => []);
    const changed = results.some((r) => r.added + r.updated + r.purged > 0);
    if (changed && !model.pending) await reload().catch(() => undefined);
  }

  return {
    actions,
    getModel: () => model,
    subscribe(listener: (model: FeedsModel) => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    has: (action: string) => action in actions,
    runAction: (action: string, data: (name: string) => string | null) =>
      actions[action]?.(data) ?? Promise.resolve(),
    /** The add form's submission. */
    add,
    keepAddUrl: (url: string) => {
      model = { ...model, addUrl: url };
    },
    /** Reads the feeds; reopens the last entry, else selects the first feed with unread entries. */
    load: () =>
      run(async () => {
        await reload();
        const last = options.memory?.read();
        const feed =
          (last && model.feeds.find((f) => f.id === last.feedId)) ||
          model.feeds.find((f) => (model.unread[f.id] ?? 0) > 0);
        if (!feed) return;
        await select(feed.id);
        if (
          last?.feedId === feed.id &&
          last.entryId &&
          model.entries.some((e) => e.id === last.entryId)
        )
          await openEntry(last.entryId);
      }),
    /** The background refresh: first after a minute, then every quarter of an hour. */
    start(): () => void {
      const after = options.after;
      if (!after) return () => undefined;
      stopped = false;
      let cancel = after(FIRST_REFRESH_MS, function tick() {
        void backgroundRefresh().finally(() => {
          if (!stopped) cancel = after(REFRESH_EVERY_MS, tick);
        });
      });
      return () => {
        stopped = true;
        cancel();
      };
    },
    /** The open entry drawn again (the page's appearance changed). */
    refreshAppearance: () => set({}),
  };
}
