// Loading a folder from the agent: a first page of 500, then, when it is
// full, the whole folder in pages of 300 merged with what changed meanwhile;
// listings of several accounts merged newest first; refreshes that never
// pile up.

import { LISTING_ASKED_MARK, LISTING_READ_MARK, markStep } from '../host/paint-marks.ts';
import type { AgentClient } from '../host/agent-client.ts';
import { runAtOnce, SLICE_ITEMS, type Sliced } from './slices.ts';
import {
  makeUnifiedId,
  newestFirst,
  SharedTexts,
  sharedSummary,
  timeOf,
  type MessageSummary,
} from './summary.ts';

export const FIRST_PAGE = 500;
export const BACKGROUND_PAGE = 300;
export const SEARCH_PAGE = 250;

export class LoadReplacedError extends Error {
  override name = 'LoadReplacedError';
  constructor() {
    super('chargement remplacé');
  }
}

/** Shared by every listing of the page, so that pages of one folder share their texts. */
const sharedTexts = new SharedTexts();

function summaries(value: unknown): MessageSummary[] {
  if (!Array.isArray(value)) return [];
  const out: MessageSummary[] = [];
  for (const m of value)
    if (!!m && typeof m === 'object' && typeof m.id === 'string')
      out.push(sharedSummary(m as MessageSummary, sharedTexts));
  return out;
}

export async function listMessages(
  agent: AgentClient,
  accountId: string,
  folder: string,
  options: { limit?: number; cursor?: string; messageId?: string },
): Promise<MessageSummary[]> {
  return summaries(await agent.listMessages({ accountId, folder, options }));
}

/** The newest 500 of a folder; `full` when the page came back full. */
export async function firstPage(
  agent: AgentClient,
  accountId: string,
  folder: string,
): Promise<{ messages: MessageSummary[]; full: boolean }> {
  markStep(null, LISTING_ASKED_MARK);
  const messages = await listMessages(agent, accountId, folder, { limit: FIRST_PAGE });
  markStep(null, LISTING_READ_MARK);
  return { messages, full: messages.length >= FIRST_PAGE };
}

/**
 * The whole folder, 300 at a time, each page after the last id of the one
 * before; it stops at a short page, a page that adds nothing, or a page
 * without a last id. `isCurrent` false after any page abandons the load.
 */
export async function wholeFolder(
  agent: AgentClient,
  accountId: string,
  folder: string,
  isCurrent: () => boolean,
): Promise<MessageSummary[]> {
  const all: MessageSummary[] = [];
  const seen = new Set<string>();
  let cursor: string | undefined;
  for (;;) {
    const options: { limit: number; cursor?: string } = { limit: BACKGROUND_PAGE };
    if (cursor !== undefined) options.cursor = cursor;
    const raw = await agent.listMessages({ accountId, folder, options });
    if (!isCurrent()) throw new LoadReplacedError();
    const page = Array.isArray(raw) ? (raw as unknown[]) : [];
    let added = 0;
    for (const m of summaries(page)) {
      if (seen.has(m.id)) continue;
      seen.add(m.id);
      all.push(m);
      added += 1;
    }
    if (page.length < BACKGROUND_PAGE || added === 0) break;
    const last = (page[page.length - 1] as { id?: unknown } | null)?.id;
    if (typeof last !== 'string' || last === '') break;
    cursor = last;
  }
  return all;
}

/**
 * The whole listing in place of the first page, keeping what happened
 * meanwhile: rows of the first page that left the current list stay gone,
 * the current version of a message wins, and current messages the whole
 * listing lacks (arrived since) come first.
 */
export function mergeWholeListing(
  first: readonly MessageSummary[],
  current: readonly MessageSummary[],
  whole: readonly MessageSummary[],
): MessageSummary[] {
  return runAtOnce(mergeWholeListingSliced(first, current, whole));
}

/** `mergeWholeListing` in steps (see slices.ts). */
export function* mergeWholeListingSliced(
  first: readonly MessageSummary[],
  current: readonly MessageSummary[],
  whole: readonly MessageSummary[],
): Sliced<MessageSummary[]> {
  const firstIds = new Set(first.map((m) => m.id));
  const currentById = new Map(current.map((m) => [m.id, m]));
  const wholeIds = new Set<string>();
  for (let i = 0; i < whole.length; i += 1) {
    wholeIds.add(whole[i]!.id);
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  const arrived = current.filter((m) => !wholeIds.has(m.id));
  const merged = arrived;
  for (let i = 0; i < whole.length; i += 1) {
    const m = whole[i]!;
    const now = currentById.get(m.id);
    if (now) merged.push(now);
    else if (!firstIds.has(m.id)) merged.push(m);
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  return merged;
}

/**
 * After an operation: the fresh newest page joined with the older messages
 * loaded before (dated at or before the page's oldest, not in it). Null when
 * one of those older messages was touched: the whole folder must be read.
 */
export function joinNewestPage(
  page: readonly MessageSummary[],
  previous: readonly MessageSummary[],
  touched: ReadonlySet<string>,
): MessageSummary[] | null {
  return runAtOnce(joinNewestPageSliced(page, previous, touched));
}

/** `joinNewestPage` in steps (see slices.ts). */
export function* joinNewestPageSliced(
  page: readonly MessageSummary[],
  previous: readonly MessageSummary[],
  touched: ReadonlySet<string>,
): Sliced<MessageSummary[] | null> {
  const pageIds = new Set(page.map((m) => m.id));
  let oldest = Infinity;
  for (const m of page) {
    const t = timeOf(m.date);
    if (!Number.isNaN(t) && t < oldest) oldest = t;
  }
  const joined = [...page];
  for (let i = 0; i < previous.length; i += 1) {
    const m = previous[i]!;
    if (!pageIds.has(m.id)) {
      const t = timeOf(m.date);
      if (!Number.isNaN(t) && t <= oldest) {
        if (touched.has(m.id)) return null;
        joined.push(m);
      }
    }
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  return joined;
}

export interface AccountInfo {
  id: string;
  displayName?: string;
  color?: string;
}

/** Marks a summary as one of the unified view: account fields and a unified id. */
export function unifiedSummary(account: AccountInfo, m: MessageSummary): MessageSummary {
  const out: MessageSummary = { ...m, id: makeUnifiedId(account.id, m.id), accountId: account.id };
  if (account.color !== undefined) out.accountColor = account.color;
  if (account.displayName !== undefined) out.accountDisplayName = account.displayName;
  return out;
}

/**
 * Asks every account at once; failed accounts are left out unless all
 * failed (then the first failure is raised); newest first, cut to `limit`.
 */
export async function mergeAccounts(
  accounts: readonly AccountInfo[],
  fetch: (account: AccountInfo) => Promise<MessageSummary[]>,
  limit = Infinity,
): Promise<{ messages: MessageSummary[]; counts: number[] }> {
  const answers = await Promise.allSettled(accounts.map((a) => fetch(a)));
  const ok = answers.some((a) => a.status === 'fulfilled');
  if (!ok && answers.length > 0) throw (answers[0] as PromiseRejectedResult).reason;
  const messages: MessageSummary[] = [];
  const counts: number[] = [];
  answers.forEach((answer, i) => {
    if (answer.status !== 'fulfilled') {
      counts.push(0);
      return;
    }
    counts.push(answer.value.length);
    for (const m of answer.value) messages.push(unifiedSummary(accounts[i]!, m));
  });
  messages.sort(newestFirst);
  return { messages: messages.slice(0, limit), counts };
}

/** The unified inbox (or a unified role): each account's folder, 500 each; partial when one was full. */
export async function listUnified(
  agent: AgentClient,
  accounts: readonly (AccountInfo & { folder: string })[],
): Promise<{ messages: MessageSummary[]; partial: boolean }> {
  const { messages, counts } = await mergeAccounts(accounts, (a) =>
    listMessages(agent, a.id, (a as AccountInfo & { folder: string }).folder, {
      limit: FIRST_PAGE,
    }),
  );
  return { messages, partial: counts.some((n) => n >= FIRST_PAGE) };
}

/** A search (or a smart role) over several accounts: 250 each, merged, 250 kept. */
export async function searchAccounts(
  agent: AgentClient,
  accounts: readonly AccountInfo[],
  criteria: unknown,
  unified: boolean,
): Promise<MessageSummary[]> {
  const { messages } = await mergeAccounts(
    accounts,
    async (a) =>
      summaries(await agent.searchMessages({ accountId: a.id, criteria, limit: SEARCH_PAGE })),
    SEARCH_PAGE,
  );
  return unified
    ? messages
    : messages.map((m) => ({ ...m, id: m.id.slice(m.id.indexOf('|') + 1) }));
}

/** At most one run at a time; calls during a run cause exactly one more run after it. */
export function singleRun(run: () => Promise<void>): () => Promise<void> {
  let running: Promise<void> | null = null;
  let again = false;
  const start = (): Promise<void> => {
    running = (async () => {
      try {
        do {
          again = false;
          await run().catch(() => undefined);
        } while (again);
      } finally {
        running = null;
      }
    })();
    return running;
  };
  return () => {
    if (running) {
      again = true;
      return running;
    }
    return start();
  };
}

export interface Timers {
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export const REFRESH_PAUSE_MS = 3000;

/**
 * The first call runs at once; calls during the run or the pause after it
 * cause exactly one more run once the pause is over.
 */
export function throttle(
  run: () => Promise<void>,
  timers: Timers,
  pauseMs = REFRESH_PAUSE_MS,
): { call: () => void; dispose: () => void } {
  let busy = false;
  let pending = false;
  let timer: unknown = null;
  let disposed = false;
  const go = (): void => {
    busy = true;
    pending = false;
    void run()
      .catch(() => undefined)
      .then(() => {
        if (disposed) return;
        timer = timers.setTimeout(() => {
          timer = null;
          busy = false;
          if (pending && !disposed) go();
        }, pauseMs);
      });
  };
  return {
    call: () => {
      if (disposed) return;
      if (busy) pending = true;
      else go();
    },
    dispose: () => {
      disposed = true;
      if (timer !== null) timers.clearTimeout(timer);
    },
  };
}

/** The page's own timers. */
export const realTimers: Timers = {
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

/** The messages by id, in steps (see slices.ts). */
export function* indexById(
  messages: readonly MessageSummary[],
): Sliced<Map<string, MessageSummary>> {
  const byId = new Map<string, MessageSummary>();
  for (let i = 0; i < messages.length; i += 1) {
    byId.set(messages[i]!.id, messages[i]!);
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  return byId;
}
