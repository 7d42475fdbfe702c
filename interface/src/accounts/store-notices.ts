// The lasting lines about the agent's stores: where their key is kept when
// no system keyring holds it, with advice that matches what the keyring did
// and a new try of it, and the data found unreadable (at the start, or an
// account's cache while the agent runs). The page words each case by its
// kind; the key-store tool's own text stays in the log.

import type {
  AgentClient,
  KeyStoreStatusAnswer,
  SetAsideStoreAnswer,
} from '../host/agent-client.ts';

type T = (key: string, params?: Record<string, string | number>) => string;

/** A button at the end of a status line. */
export interface LineAction {
  label: () => string;
  run: () => void;
}

export type StoreNoticeLine = 'key-store' | 'stores-set-aside' | 'cache-set-aside';

export interface StoreNoticeDeps {
  agent: Pick<
    AgentClient,
    'keyStoreStatus' | 'keyStoreRetry' | 'storesSetAside' | 'storesSetAsideShown'
  >;
  t: T;
  setLine(name: StoreNoticeLine, text: (() => string) | null, action?: LineAction): void;
  /** Draws the page again over stores that have just opened. */
  reload(): void;
  /** The agent's word that the stores opened without a try of the page (the keyring answered late). */
  onStoresOpened?(listener: () => void): () => void;
  /** The agent's word that it set a store aside while running. */
  onStoresSetAside?(listener: () => void): () => void;
  /** The name the user knows an account by. */
  accountName?(accountId: string): string;
}

/**
 * The text for what the agent reports about the store key, by what the
 * keyring did: none answers (install one), none made yet or its making
 * cancelled (make or unlock it), locked (unlock it), or it would not keep
 * the key.
 */
export function keyStoreTextKey(status: KeyStoreStatusAnswer): string {
  if (status.kind === 'memoire') {
    if (status.keyring === 'injoignable') return 'accounts.keyStore.memory';
    if (status.keyring === 'sans-trousseau') return 'accounts.keyStore.noKeyring';
    return 'accounts.keyStore.locked';
  }
  switch (status.keyring) {
    case 'injoignable':
      return 'accounts.keyStore.file';
    case 'sans-trousseau':
      return 'accounts.keyStore.fileNoKeyring';
    case 'refuse':
      return 'accounts.keyStore.fileRefused';
    default:
      return 'accounts.keyStore.fileLocked';
  }
}

/** Each store set aside, named with where its damaged copy is. */
export function setAsideList(stores: SetAsideStoreAnswer[]): string {
  return stores.map((s) => `${s.file} → ${s.aside}`).join(' ; ');
}

const isNotice = (status: unknown): status is KeyStoreStatusAnswer =>
  typeof status === 'object' &&
  status !== null &&
  ((status as KeyStoreStatusAnswer).kind === 'fichier' ||
    (status as KeyStoreStatusAnswer).kind === 'memoire');

export function showStoreNotices(deps: StoreNoticeDeps): void {
  const { agent, t, setLine } = deps;
  const show = (status: KeyStoreStatusAnswer | null): void => {
    if (!isNotice(status)) return setLine('key-store', null);
    const key = keyStoreTextKey(status);
    setLine('key-store', () => t(key), { label: () => t('accounts.keyStore.retry'), run: retry });
  };
  const retry = (): void =>
    void agent.keyStoreRetry({}).then(
      ({ notice, reopened }) => {
        show(notice);
        if (reopened) deps.reload();
      },
      () => undefined,
    );
  deps.onStoresOpened?.(() => {
    setLine('key-store', null);
    deps.reload();
  });
  // The answer comes once the keyring tried after the start has answered.
  void agent.keyStoreStatus({}).then(show, () => undefined);

  // Every store set aside told in this page, kept as lines until it reloads.
  const told = new Map<string, SetAsideStoreAnswer>();
  const name = (id: string) => deps.accountName?.(id) ?? id;
  const readSetAside = (): void =>
    void agent.storesSetAside({}).then(
      (stores) => {
        if (!Array.isArray(stores) || stores.length === 0) return;
        const shut = stores.find((s) => s.shut);
        if (shut)
          return setLine('stores-set-aside', () => t('accounts.storesShut', { file: shut.aside }));
        for (const s of stores) told.set(s.aside, s);
        const all = [...told.values()];
        const global = all.filter((s) => !s.account);
        const caches = all.filter((s) => s.account);
        if (global.length) {
          const list = setAsideList(global);
          setLine('stores-set-aside', () => t('accounts.storesSetAside', { stores: list }));
        }
        if (caches.length)
          setLine('cache-set-aside', () =>
            caches
              .map((s) =>
                t('accounts.cacheSetAside', { account: name(s.account!), aside: s.aside }),
              )
              .join(' '),
          );
        // Shown: the agent tells them no more, at this start or the next.
        void agent
          .storesSetAsideShown({ asides: stores.map((s) => s.aside) })
          .catch(() => undefined);
      },
      () => undefined,
    );
  deps.onStoresSetAside?.(readSetAside);
  readSetAside();
}
