// Which mailbox the mail view opens: the remembered account or unified view
// when it still stands, else the last account listed, else the placeholder.

export const UNIFIED_ID = '*unified*';
export const LAST_VIEW_KEY = 'voldrane.lastView';
const ROLES = ['inbox', 'sent', 'drafts', 'archive', 'junk', 'trash', 'flagged'];

export function isUnifiedRole(role: unknown): role is string {
  return typeof role === 'string' && (ROLES.includes(role) || /^tag:.+/.test(role));
}

export interface LastView {
  accountId?: string;
  unifiedRole?: string;
  folders: Record<string, string>;
}

export interface StorageLike {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export function readLastView(storage: StorageLike | null): LastView {
  let raw: unknown;
  try {
    raw = JSON.parse(storage?.getItem(LAST_VIEW_KEY) ?? 'null');
  } catch {
    raw = null;
  }
  const v = (typeof raw === 'object' && raw !== null ? raw : {}) as Record<string, unknown>;
  const folders: Record<string, string> = {};
  if (typeof v.folders === 'object' && v.folders !== null) {
    for (const [id, path] of Object.entries(v.folders))
      if (typeof path === 'string') folders[id] = path;
  }
  return {
    ...(typeof v.accountId === 'string' ? { accountId: v.accountId } : {}),
    ...(isUnifiedRole(v.unifiedRole) ? { unifiedRole: v.unifiedRole } : {}),
    folders,
  };
}

/** Merges into what is stored; a failed write is ignored. */
export function writeLastView(storage: StorageLike | null, change: Partial<LastView>): void {
  const current = readLastView(storage);
  const next = {
    ...current,
    ...change,
    folders: { ...current.folders, ...(change.folders ?? {}) },
  };
  try {
    storage?.setItem(LAST_VIEW_KEY, JSON.stringify(next));
  } catch {
    // Storage full or refused: the choice lasts for this page only.
  }
}

export interface ChoosableAccount {
  id: string;
  inUnified: boolean;
}

export type MailboxTarget =
  | { kind: 'placeholder' }
  | { kind: 'unified'; role: string; members: string[] }
  | { kind: 'account'; id: string };

export function chooseMailbox(
  accounts: readonly ChoosableAccount[],
  last: LastView,
): MailboxTarget {
  const fallback = (): MailboxTarget => {
    const lastListed = accounts.at(-1);
    return lastListed ? { kind: 'account', id: lastListed.id } : { kind: 'placeholder' };
  };
  if (last.accountId === UNIFIED_ID) {
    const members = accounts.filter((a) => a.inUnified).map((a) => a.id);
    return members.length >= 2
      ? { kind: 'unified', role: last.unifiedRole ?? 'inbox', members }
      : fallback();
  }
  if (last.accountId && accounts.some((a) => a.id === last.accountId)) {
    return { kind: 'account', id: last.accountId };
  }
  return fallback();
}

/** The key of what the view shows; an unchanged key only refreshes the view. */
export function mailboxKey(target: MailboxTarget, awaitingIds: readonly string[]): string {
  const base =
    target.kind === 'unified'
      ? `${UNIFIED_ID}|${target.role}|${target.members.join(',')}`
      : target.kind === 'account'
        ? target.id
        : 'placeholder';
  return awaitingIds.length ? `${base}|à-ouvrir:${awaitingIds.join(',')}` : base;
}

/** How long opening a message for an address waits for that account's first load. */
export const ACCOUNT_OPEN_WAIT_MS = 15_000;

/** What the wait needs of the mail screen. */
export interface LoadWatch {
  /** The shown account and whether its list has loaded. */
  state(): { accountId: string | null; loaded: boolean };
  subscribe(listener: () => void): () => void;
}

/**
 * Resolves true once the account's mailbox is shown and loaded, false when
 * that has not happened within the wait.
 */
export function waitForFirstLoad(
  watch: LoadWatch,
  accountId: string,
  ms = ACCOUNT_OPEN_WAIT_MS,
): Promise<boolean> {
  return new Promise((resolve) => {
    let stop: (() => void) | null = null;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const settle = (value: boolean): void => {
      clearTimeout(timer);
      stop?.();
      stop = null;
      resolve(value);
    };
    const check = (): boolean => {
      const now = watch.state();
      return now.accountId === accountId && now.loaded;
    };
    if (check()) {
      resolve(true);
      return;
    }
    stop = watch.subscribe(() => {
      if (check()) settle(true);
    });
    timer = setTimeout(() => settle(false), ms);
  });
}

/** The account an address names: its own address or an alias, ignoring case. */
export function accountForAddress<
  A extends { id: string; email: string; aliases?: readonly string[] },
>(accounts: readonly A[], address: string): A | null {
  const wanted = address.trim().toLowerCase();
  if (!wanted) return null;
  return (
    accounts.find(
      (a) =>
        a.email.toLowerCase() === wanted ||
        (a.aliases ?? []).some((alias) => alias.toLowerCase() === wanted),
    ) ?? null
  );
}
