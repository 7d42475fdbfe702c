// The mailboxes the mail view shows: the account records kept by the agent,
// each account connected once, the mailbox chosen (the remembered one, the
// unified view or the placeholder), the lines of the accounts offline or
// refused by their server, and the agent's account events. Without the shell
// the demonstration mailbox opens.

import type { AppShellController, ShownAccount } from './app-shell.ts';
import { DEMO_ACCOUNT_ID } from './demo.ts';
import {
  chooseMailbox,
  accountForAddress,
  isUnifiedRole,
  waitForFirstLoad,
  mailboxKey,
  readLastView,
  UNIFIED_ID,
  writeLastView,
} from './mailbox-choice.ts';
import { addAccountParams } from '../accounts/connect-params.ts';
import { AWAITING_CREDENTIALS, isMssanteRecord } from '../accounts/records.ts';
import type { AccountStatus } from '@voldrane/contract/account-status';
import { agentErrorTextKey } from '@voldrane/contract/agent-error-kinds';
import { agentErrorText } from '../host/agent-caller.ts';
import type { AgentListeners } from '../host/agent-events.ts';
import { ACCOUNT_OPENED_MARK, ACCOUNTS_READ_MARK, markStep } from '../host/paint-marks.ts';
import type { ListAccount } from '../message-list/controller.ts';
import type { SpecialRole } from '../message-list/destinations.ts';
import type { AccountActivity } from './account-activity-box.ts';
import { hoursMinutes } from './account-activity.ts';
import type { Frame } from './frame.ts';
import type { Json, MountContext } from '../host/mount-context.ts';

export interface StoredAccount {
  id: string;
  displayName: string;
  email: string;
  record: Json;
  inUnified: boolean;
  awaiting: boolean;
  /** What the message list knows of the account. */
  list: ListAccount;
}

function listAccount(id: string, displayName: string, email: string, entry: Json): ListAccount {
  const identity = (entry.identity ?? {}) as Json;
  const aliases = Array.isArray(identity.aliases)
    ? identity.aliases
        .map((a) => (a as Json | null)?.address)
        .filter((a): a is string => typeof a === 'string')
    : [];
  const overrides = (entry.specialFolderOverrides ?? {}) as Record<string, unknown>;
  const specialFolders: Partial<Record<SpecialRole, string>> = {};
  for (const [role, path] of Object.entries(overrides))
    if (typeof path === 'string' && path) specialFolders[role as SpecialRole] = path;
  // As the editor signs: the identity's name, else the account's when it is not the address.
  const named = typeof identity.fromName === 'string' ? identity.fromName.trim() : '';
  const fromName = named || (displayName.trim() !== email ? displayName.trim() : '');
  return {
    id,
    email,
    displayName,
    ...(fromName ? { fromName } : {}),
    ...(aliases.length ? { aliases } : {}),
    ...(typeof identity.color === 'string' ? { color: identity.color } : {}),
    ...(Object.keys(specialFolders).length ? { specialFolders } : {}),
    ...(isExchange(entry) ? { exchange: true } : {}),
    ...(isMssanteRecord(entry.account) ? { mssante: true } : {}),
  };
}

/** Exchange, EWS and Graph accounts carry flag dates and the focused inbox. */
function isExchange(entry: Json): boolean {
  const protocol = ((entry.account ?? {}) as Json).protocol;
  return protocol === 'exchange' || protocol === 'ews' || protocol === 'graph';
}

export function readAccounts(records: unknown): StoredAccount[] {
  if (!Array.isArray(records)) return [];
  return records
    .filter((entry): entry is Json => typeof (entry as Json)?.account === 'object')
    .map((entry, index) => ({ entry, account: entry.account as Json, index }))
    .filter(({ account }) => typeof account?.id === 'string')
    .sort(
      (x, y) =>
        (typeof x.entry.order === 'number' ? x.entry.order : x.index) -
        (typeof y.entry.order === 'number' ? y.entry.order : y.index),
    )
    .map(({ entry, account }) => {
      const auth = (account.auth ?? {}) as Json;
      const id = account.id as string;
      const displayName = String(account.displayName ?? account.email ?? account.id);
      const email = String(account.email ?? '');
      return {
        id,
        displayName,
        email,
        list: listAccount(id, displayName, email, entry),
        record: account,
        inUnified: entry.includeInUnifiedInbox !== false,
        awaiting:
          auth.passwordSecretRef === AWAITING_CREDENTIALS ||
          auth.tokenSecretRef === AWAITING_CREDENTIALS,
      };
    });
}

/** The stored accounts, read by the other mounts. */
export interface AccountList {
  accounts: StoredAccount[];
  records: unknown;
}

export interface Mailboxes {
  /** Reads the account records again; false when the agent did not answer. */
  loadAccounts(): Promise<boolean>;
  /** Connects the accounts and opens the chosen mailbox (again when it changed). */
  selectMailbox(): Promise<void>;
  /**
   * Opening a message from elsewhere for an address: switches to that
   * account's inbox and waits at most 15 s for its first load (true when loaded).
   */
  openInboxFor(address: string): Promise<boolean>;
  /** Resolves once every connection attempt made so far has settled. */
  connectionsSettled(): Promise<unknown>;
}

export function mountMailboxes(
  context: MountContext,
  frame: Frame,
  parts: {
    list: AccountList;
    controller: AppShellController;
    listeners: AgentListeners | null;
    activity: AccountActivity;
    /** The synchronised settings changed elsewhere, or the accounts did. */
    reloadSettings(): Promise<void>;
    /** A change reported in an account's inbox (new-mail notices). */
    onInboxChange?(accountId: string, change: unknown): void;
    /** Opens the account's settings, where a refused password is replaced. */
    openAccountSettings?(accountId: string): void;
  },
): Mailboxes {
  const { app, agent, journal, t, storage, locale } = context;
  const { list, controller, listeners, activity } = parts;
  const { setLine } = frame;

  const loadAccounts = async (): Promise<boolean> => {
    if (!agent) return true;
    try {
      list.records = await agent.listAccountRecords({});
      list.accounts = readAccounts(list.records);
      markStep(context.win, ACCOUNTS_READ_MARK);
      controller.setMailboxes(
        list.accounts
          .filter((a) => a.id !== DEMO_ACCOUNT_ID)
          .map((a) => ({
            id: a.id,
            name: a.displayName,
            inUnified: a.inUnified,
            ...(a.list.color ? { color: a.list.color } : {}),
            ...(a.record.protocol === 'pop3' ? { pop3: true } : {}),
          })),
      );
      setLine('local-agent-unavailable', null);
      return true;
    } catch (error) {
      setLine(
        'local-agent-unavailable',
        () => t('accounts.localAgent.unavailable'),
        (error as Error)?.message ?? String(error),
      );
      return false;
    }
  };

  // What each account's connection is, as the agent last told it.
  const statuses = new Map<string, AccountStatus>();
  const renderOffline = (): void => {
    const shown = list.accounts.filter((a) => statuses.has(a.id));
    const status = (a: StoredAccount) => statuses.get(a.id)!;
    // Offline is only what the server cannot be reached for: the agent tries again on its own.
    const offline = shown.filter((a) => !status(a).online && !status(a).refused);
    const retries = offline
      .map((a) => status(a).nextRetryAt)
      .filter((at): at is string => typeof at === 'string')
      .sort();
    setLine(
      'account-offline',
      offline.length
        ? () =>
            t('accounts.offline.notice', {
              accounts: offline.map((a) => a.displayName).join(', '),
            }) +
            (retries[0]
              ? ` ${t('accounts.offline.nextTry', { time: hoursMinutes(retries[0], locale.getLocale()) })}`
              : '')
        : null,
    );
    // Refused: nothing is tried again until the user acts; a password is typed in the settings.
    const byPassword = (a: StoredAccount) => ((a.record.auth ?? {}) as Json).kind === 'password';
    const passwords = shown.filter((a) => status(a).refused === 'auth-failed' && byPassword(a));
    const others = shown.filter((a) => status(a).refused && !passwords.includes(a));
    const open = parts.openAccountSettings;
    setLine(
      'account-refused',
      passwords.length || others.length
        ? () =>
            [
              ...(passwords.length
                ? [
                    t('accounts.refused.notice', {
                      accounts: passwords.map((a) => a.displayName).join(', '),
                    }),
                  ]
                : []),
              ...others.map((a) =>
                t('accounts.connectError', {
                  account: a.displayName,
                  // A sign-in refused: the mailbox is connected again from its settings.
                  reason: t(
                    status(a).refused === 'auth-failed'
                      ? agentErrorTextKey('oauth-record-invalid')
                      : agentErrorTextKey(status(a).refused!),
                  ),
                }),
              ),
            ].join(' ')
        : null,
      undefined,
      passwords.length && open
        ? { label: () => t('accounts.refused.action'), run: () => open(passwords[0]!.id) }
        : undefined,
    );
  };

  // Each account is connected once; a change in its inbox refreshes the list.
  const connections = new Map<string, Promise<boolean>>();
  const inboxWatches = new Map<string, () => void>();
  const connect = (account: StoredAccount): Promise<boolean> => {
    let attempt = connections.get(account.id);
    if (!attempt) {
      attempt = agent!.addAccount(addAccountParams(account.record)).then(
        (answer) => {
          markStep(context.win, ACCOUNT_OPENED_MARK);
          // The agent's own word on the account, when it came first, says more.
          if (!statuses.has(account.id))
            statuses.set(account.id, { online: answer?.online === true });
          renderOffline();
          void activity.readPending(account.id);
          // A change in the account's inbox refreshes the list (at most once per pause).
          inboxWatches.get(account.id)?.();
          inboxWatches.set(
            account.id,
            listeners!.watchFolder(account.id, 'INBOX', (change) => {
              controller.mailChanged(account.id);
              parts.onInboxChange?.(account.id, change);
            }),
          );
          return true;
        },
        (error) => {
          connections.delete(account.id);
          throw error;
        },
      );
      connections.set(account.id, attempt);
    }
    return attempt;
  };

  let shownKey: string | null = null;
  let known = new Set<string>();
  const selectMailbox = async (): Promise<void> => {
    if (!agent) {
      if (shownKey === null) {
        shownKey = DEMO_ACCOUNT_ID;
        await controller.openMailbox({
          shown: { id: DEMO_ACCOUNT_ID, name: t('accounts.demo.name') },
          accounts: [{ id: DEMO_ACCOUNT_ID, email: 'demo@voldrane.example' }],
        });
      }
      return;
    }
    const real = list.accounts.filter((a) => a.id !== DEMO_ACCOUNT_ID);
    // Forget the accounts that disappeared.
    const present = new Set(real.map((a) => a.id));
    for (const gone of [...known].filter((id) => !present.has(id))) {
      connections.delete(gone);
      inboxWatches.get(gone)?.();
      inboxWatches.delete(gone);
      statuses.delete(gone);
      activity.forget(gone);
      void agent.removeAccount({ accountId: gone }).catch(() => undefined);
    }
    known = present;
    renderOffline();
    // Connect every account that has its credentials.
    for (const account of real.filter((a) => !a.awaiting))
      void connect(account).catch(() => undefined);
    // The mailbox to show, and the key that says whether it changed.
    const target = chooseMailbox(real, readLastView(storage));
    const awaitingIds = real.filter((a) => a.awaiting).map((a) => a.id);
    const key = mailboxKey(target, awaitingIds);
    if (key === shownKey) return;
    shownKey = key;
    if (target.kind === 'placeholder') {
      activity.showAccount(null);
      activity.render();
      await controller.openMailbox(null);
      return;
    }
    // Open the target's accounts.
    journal.record(
      `vue du courrier : ${target.kind === 'unified' ? 'boîte unifiée' : 'une boîte'}`,
    );
    const members = real.filter((a) =>
      target.kind === 'unified' ? target.members.includes(a.id) : a.id === target.id,
    );
    activity.showAccount(target.kind === 'account' ? target.id : null);
    if (target.kind === 'account') void activity.readPending(target.id);
    if (members.every((a) => a.awaiting)) {
      controller.showAwaiting();
      return;
    }
    const attempts = await Promise.allSettled(members.filter((a) => !a.awaiting).map(connect));
    // Another mailbox was chosen while these accounts connected: it is the one to show.
    if (shownKey !== key) return;
    const failure = attempts.find((r): r is PromiseRejectedResult => r.status === 'rejected');
    const shown: ShownAccount =
      target.kind === 'unified'
        ? { id: UNIFIED_ID, name: t(`inbox.folder.${target.role}`) }
        : { id: target.id, name: members[0]!.displayName };
    await controller.openMailbox({
      shown,
      accounts: members.filter((a) => !a.awaiting).map((a) => a.list),
      counted: real.filter((a) => !a.awaiting).map((a) => a.list),
      ...(target.kind === 'unified' ? { role: target.role } : {}),
    });
    if (failure && attempts.every((r) => r.status === 'rejected')) {
      const first = members.find((a) => !a.awaiting)!;
      controller.showError(
        t('accounts.connectError', {
          account: first.displayName,
          reason: agentErrorText(failure.reason, t),
        }),
      );
    }
  };

  if (listeners) {
    listeners.onAccountStatus(({ accountId, ...status }) => {
      const was = statuses.get(accountId);
      statuses.set(accountId, status);
      renderOffline();
      // What the shown mailbox read of the server while it was not connected is read again.
      if (status.online && was && !was.online) controller.accountConnected(accountId);
    });
    listeners.onAccountsChanged(() => {
      void loadAccounts()
        .then(() => selectMailbox())
        .then(parts.reloadSettings);
    });
    listeners.onSyncDomainsChanged((domains) => {
      if (!domains.includes('settings')) return;
      void parts.reloadSettings();
      // Sorting lists and switches changed elsewhere reach the shown list.
      void controller.getList()?.reloadSortingSettings();
    });
  }

  app.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-action="select-account"]');
    if (!target) return;
    const accountId = target.getAttribute('data-account-id');
    if (!accountId) return;
    const role = target.getAttribute('data-unified-role');
    writeLastView(storage, { accountId, unifiedRole: isUnifiedRole(role) ? role : 'inbox' });
    void selectMailbox();
  });

  return {
    loadAccounts,
    selectMailbox,
    connectionsSettled: () => Promise.allSettled([...connections.values()]),
    async openInboxFor(address) {
      const account = accountForAddress(
        list.accounts.map((a) => ({ ...a.list, id: a.id })),
        address,
      );
      if (!account) return false;
      writeLastView(storage, { accountId: account.id, unifiedRole: 'inbox' });
      const loaded = waitForFirstLoad(
        {
          state: () => {
            const model = controller.getModel();
            const listModel = controller.getList()?.getModel();
            return {
              accountId: model.account?.id ?? null,
              loaded:
                !model.loading && listModel !== undefined && !listModel.messageList.options.loading,
            };
          },
          subscribe: (listener) => controller.subscribe(listener),
        },
        account.id,
      );
      void selectMailbox();
      return loaded;
    },
  };
}
