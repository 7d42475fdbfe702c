/**
 * The fourteen events the agent raises to the interface. Each payload is built
 * here, member by member, so that every module sends the same shape in the
 * same member order.
 */
import type { AccountStatus } from '@voldrane/contract/account-status';

export type Notify = (event: string, payload: unknown) => void;

export interface AgentEvents {
  mailChange(subscriptionId: string, event: unknown): void;
  accountStatus(accountId: string, status: AccountStatus): void;
  pendingActions(accountId: string): void;
  firstSync(accountId: string, status: unknown): void;
  pop3Relay(accountId: string, status: unknown): void;
  folderTransfer(accountId: string, progress: unknown): void;
  accountsChanged(needsCredentials: unknown[], conflicts: number): void;
  syncDomainsChanged(domains: { domain: string; applied: number }[]): void;
  pairingRequest(count: number): void;
  hubCommand(id: string, commande: string, nature: string, args: unknown): void;
  hubLost(): void;
  /** The PRAVELON process the frame was opened on has ended (a crash, a restart, a stop). */
  pravelonEnded(): void;
  /** The stores shut for want of their key are open now: the page draws itself again over them. */
  storesOpened(): void;
  /** A store was set aside for damage while the agent ran: the page reads the list again. */
  storesSetAside(): void;
}

export const AGENT_EVENT_NAMES = [
  'mail-change',
  'account-status',
  'pending-actions',
  'first-sync',
  'pop3-relay',
  'folder-transfer',
  'accounts-changed',
  'sync-domains-changed',
  'pairing-request',
  'hub-command',
  'hub-lost',
  'pravelon-ended',
  'stores-opened',
  'stores-set-aside',
] as const;

export function agentEvents(notify: Notify): AgentEvents {
  return {
    mailChange: (subscriptionId, event) => notify('mail-change', { subscriptionId, event }),
    accountStatus: (accountId, { online, refused, nextRetryAt }) =>
      notify('account-status', {
        accountId,
        online,
        ...(refused ? { refused } : {}),
        ...(nextRetryAt ? { nextRetryAt } : {}),
      }),
    pendingActions: (accountId) => notify('pending-actions', { accountId }),
    firstSync: (accountId, status) => notify('first-sync', { accountId, status }),
    pop3Relay: (accountId, status) => notify('pop3-relay', { accountId, status }),
    folderTransfer: (accountId, progress) => notify('folder-transfer', { accountId, progress }),
    accountsChanged: (needsCredentials, conflicts) =>
      notify('accounts-changed', { needsCredentials, conflicts }),
    syncDomainsChanged: (domains) =>
      notify('sync-domains-changed', {
        domains: domains.map(({ domain, applied }) => ({ domain, applied })),
      }),
    pairingRequest: (count) => notify('pairing-request', { count }),
    hubCommand: (id, commande, nature, args) =>
      notify('hub-command', { id, commande, nature, args }),
    hubLost: () => notify('hub-lost', {}),
    pravelonEnded: () => notify('pravelon-ended', {}),
    storesOpened: () => notify('stores-opened', {}),
    storesSetAside: () => notify('stores-set-aside', {}),
  };
}
