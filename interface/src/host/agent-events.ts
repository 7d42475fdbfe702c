// The agent's events as the page hears them: the shell relays each one on a
// single bridge event; the readers below turn the ones the mail view follows
// into typed values and drop the malformed.

import { readAccountStatus, type AccountStatus } from '@voldrane/contract/account-status';
import type { AgentClient } from './agent-client.ts';
import type { ShellBridge } from './shell-bridge.ts';

type Json = Record<string, unknown>;
type Listener<T> = (value: T) => void;

const asRecord = (value: unknown): Json =>
  typeof value === 'object' && value !== null ? (value as Json) : {};

export interface AgentEvent {
  event: string;
  payload: unknown;
}

/** Each subscription listens once more to the shell's agent event; every subscriber sees every event. */
export interface AgentEventSource {
  subscribe(handler: (event: AgentEvent) => void): () => void;
}

export const AGENT_EVENT = 'voldrane-agent://event';

export function createAgentEvents(bridge: ShellBridge): AgentEventSource {
  return {
    subscribe(handler) {
      let removed = false;
      let remove: (() => void) | null = null;
      bridge
        .listen(AGENT_EVENT, (payload) => {
          const message = payload as Partial<AgentEvent> | null;
          if (removed || !message || typeof message.event !== 'string') return;
          handler({ event: message.event, payload: message.payload ?? null });
        })
        .then((unlisten) => {
          if (removed) unlisten();
          else remove = unlisten;
        })
        .catch(() => undefined);
      return () => {
        if (removed) return;
        removed = true;
        remove?.();
      };
    },
  };
}

export interface AccountStatusEvent extends AccountStatus {
  accountId: string;
}

export interface AccountEvent<T = unknown> {
  accountId: string;
  status: T;
}

/** Listener registrations over the agent's events; each answers its removal. */
export interface AgentListeners {
  onAccountStatus(listener: Listener<AccountStatusEvent>): () => void;
  onAccountsChanged(listener: Listener<void>): () => void;
  /** The synchronised domains that changed elsewhere (settings, contacts…). */
  onSyncDomainsChanged(listener: Listener<string[]>): () => void;
  onFirstSync(listener: Listener<AccountEvent>): () => void;
  /** The account whose pending actions changed. */
  onPendingActionsChange(listener: Listener<string>): () => void;
  /** A new device's pairing requests changed: their count. */
  onPairingRequest(listener: Listener<number>): () => void;
  /** Watches a folder; the returned stop, called once, removes the listener and unsubscribes. */
  watchFolder(accountId: string, folder: string, listener: Listener<unknown>): () => void;
  /** The progress of a folder moved between a mailbox and its archive. */
  onFolderTransfer?(listener: Listener<{ accountId: string; progress: unknown }>): () => void;
  /** The PRAVELON process the frame was opened on has ended. */
  onPravelonEnded?(listener: Listener<void>): () => void;
  /** The stores shut for want of their key opened once the keyring answered. */
  onStoresOpened?(listener: Listener<void>): () => void;
  /** A store was set aside for damage while the agent ran (an account's cache). */
  onStoresSetAside?(listener: Listener<void>): () => void;
}

export function createAgentListeners(agent: AgentClient, events: AgentEventSource): AgentListeners {
  const on =
    <T>(name: string, read: (payload: Json) => T | null) =>
    (listener: Listener<T>): (() => void) =>
      events.subscribe(({ event, payload }) => {
        if (event !== name) return;
        const value = read(asRecord(payload));
        if (value !== null) listener(value);
      });
  const accountEvent = (payload: Json, status: unknown): AccountEvent | null =>
    typeof payload.accountId === 'string' ? { accountId: payload.accountId, status } : null;

  // One listener to the mail changes, shared by every watched folder.
  const folderListeners = new Map<string, Listener<unknown>>();
  let mailChanges: (() => void) | null = null;
  const watchMailChanges = (): void => {
    mailChanges ??= events.subscribe(({ event, payload }) => {
      if (event !== 'mail-change') return;
      const { subscriptionId, event: change } = asRecord(payload);
      if (typeof subscriptionId === 'string') folderListeners.get(subscriptionId)?.(change);
    });
  };

  return {
    onAccountStatus: on('account-status', (p) => {
      const status = readAccountStatus({ ...p, online: p.online === true });
      return typeof p.accountId === 'string' && status
        ? { accountId: p.accountId, ...status }
        : null;
    }),
    onAccountsChanged: on('accounts-changed', () => undefined),
    onSyncDomainsChanged: on('sync-domains-changed', (p) => {
      const domains = (Array.isArray(p.domains) ? p.domains : [])
        .map((entry: unknown) => asRecord(entry).domain)
        .filter((domain): domain is string => typeof domain === 'string');
      return domains.length > 0 ? domains : null;
    }),
    onFirstSync: on('first-sync', (p) => accountEvent(p, p.status)),
    onFolderTransfer: on('folder-transfer', (p) =>
      typeof p.accountId === 'string' ? { accountId: p.accountId, progress: p.progress } : null,
    ),
    onPendingActionsChange: on('pending-actions', (p) =>
      typeof p.accountId === 'string' ? p.accountId : null,
    ),
    onPravelonEnded: on('pravelon-ended', () => undefined),
    onStoresOpened: on('stores-opened', () => undefined),
    onStoresSetAside: on('stores-set-aside', () => undefined),
    onPairingRequest: on('pairing-request', (p) =>
      typeof p.count === 'number' && Number.isSafeInteger(p.count) ? p.count : null,
    ),
    watchFolder(accountId, folder, listener) {
      watchMailChanges();
      let stopped = false;
      let subscriptionId: string | null = null;
      const unsubscribe = (id: string): void => {
        agent.unsubscribe({ subscriptionId: id }).catch(() => undefined);
      };
      agent
        .subscribe({ accountId, folder })
        .then((answer) => {
          const id = asRecord(answer).subscriptionId;
          if (typeof id !== 'string') return;
          subscriptionId = id;
          if (stopped) unsubscribe(id);
          else folderListeners.set(id, listener);
        })
        .catch(() => undefined);
      return () => {
        if (stopped) return;
        stopped = true;
        if (subscriptionId !== null) {
          folderListeners.delete(subscriptionId);
          unsubscribe(subscriptionId);
        }
      };
    },
  };
}
