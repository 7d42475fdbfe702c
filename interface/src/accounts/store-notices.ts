// The lasting lines about the agent's stores: where their key is kept when
// no system keyring holds it, with a new try of the keyring, and the data
// found unreadable at the start. The page words each case by its kind; the
// key-store tool's own text stays in the log.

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

export type StoreNoticeLine = 'key-store' | 'stores-set-aside';

export interface StoreNoticeDeps {
  agent: Pick<AgentClient, 'keyStoreStatus' | 'keyStoreRetry' | 'storesSetAside'>;
  t: T;
  setLine(name: StoreNoticeLine, text: (() => string) | null, action?: LineAction): void;
  /** Draws the page again over stores that have just opened. */
  reload(): void;
  /** The agent's word that the stores opened without a try of the page (the keyring answered late). */
  onStoresOpened?(listener: () => void): () => void;
}

/** The text for what the agent reports about the store key. */
export function keyStoreTextKey(status: KeyStoreStatusAnswer): string {
  const locked = status.keyring === 'verrouille';
  if (status.kind === 'memoire')
    return locked ? 'accounts.keyStore.locked' : 'accounts.keyStore.memory';
  return locked ? 'accounts.keyStore.fileLocked' : 'accounts.keyStore.file';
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
      ({ notice, reopened }) => (reopened ? deps.reload() : show(notice)),
      () => undefined,
    );
  deps.onStoresOpened?.(() => deps.reload());
  // The answer comes once the keyring tried after the start has answered.
  void agent.keyStoreStatus({}).then(show, () => undefined);
  void agent.storesSetAside({}).then(
    (stores) => {
      if (!Array.isArray(stores) || stores.length === 0) return;
      const shut = stores.find((s) => s.shut);
      if (shut)
        return setLine('stores-set-aside', () => t('accounts.storesShut', { file: shut.aside }));
      const list = setAsideList(stores);
      setLine('stores-set-aside', () => t('accounts.storesSetAside', { stores: list }));
    },
    () => undefined,
  );
}
