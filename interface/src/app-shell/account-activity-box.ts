// The accounts' background work in the mail view: the pending-actions box of
// the shown account (retry, discard with confirmation) and each account's
// first synchronisation in the status footer.

import {
  firstSyncFooter,
  pendingActionsHtml,
  pendingActivities,
  readFirstSync,
  readPendingActions,
  type AccountActions,
  type FirstSyncStatus,
} from './account-activity.ts';
import type { AgentListeners } from '../host/agent-events.ts';
import type { Frame } from './frame.ts';
import type { MountContext } from '../host/mount-context.ts';

const PENDING_SETTLE_MS = 250;

export interface AccountActivity {
  /** Reads an account's pending actions again. */
  readPending(accountId: string): Promise<void>;
  /** The account whose pending actions the box shows (none for the unified view). */
  showAccount(accountId: string | null): void;
  render(): void;
  /** Forgets an account that disappeared. */
  forget(accountId: string): void;
}

export function mountAccountActivity(
  context: MountContext,
  frame: Frame,
  listeners: AgentListeners | null,
  options: {
    nameOf(accountId: string): string;
    /** An action is being abandoned: it will never be applied. */
    onDiscarding?(actionId: string): void;
    onDiscarded(): void;
  },
): AccountActivity {
  const { app, agent, locale, t } = context;
  const { pending, statusBar } = frame;
  let shownAccountId: string | null = null;
  const pendingByAccount = new Map<string, AccountActions>();
  const pendingBox = { busy: false, confirming: null as string | null };
  const firstSyncs = new Map<string, FirstSyncStatus>();
  const renderActivity = (): void => {
    const shown = [...pendingByAccount.values()].filter((e) => e.accountId === shownAccountId);
    pending.innerHTML = pendingActionsHtml(shown, pendingBox, t);
    pending.hidden = pending.innerHTML === '';
    const activities = pendingActivities(shown, t);
    for (const [id, status] of firstSyncs) {
      const footer = firstSyncFooter(id, options.nameOf(id), status, t, locale.getLocale());
      if (footer.activity) activities.push(footer.activity);
      statusBar.setItem(`first-sync:${id}`, footer.item);
    }
    statusBar.setActivities(activities);
  };
  locale.subscribe(renderActivity);
  const readPending = async (accountId: string): Promise<void> => {
    if (!agent) return;
    try {
      const actions = readPendingActions(await agent.listPendingActions({ accountId }));
      pendingByAccount.set(accountId, {
        accountId,
        accountName: options.nameOf(accountId),
        actions,
      });
    } catch {
      // Read again at the next change.
    }
    renderActivity();
  };
  const pendingTimers = new Map<string, ReturnType<typeof setTimeout>>();
  if (listeners && agent) {
    listeners.onPendingActionsChange((accountId) => {
      clearTimeout(pendingTimers.get(accountId));
      pendingTimers.set(
        accountId,
        setTimeout(() => void readPending(accountId), PENDING_SETTLE_MS),
      );
    });
    listeners.onFirstSync(({ accountId, status }) => {
      const read = readFirstSync(status);
      if (read) firstSyncs.set(accountId, read);
      renderActivity();
    });
    void agent
      .firstSyncStatuses({})
      .then((statuses) => {
        for (const [id, status] of Object.entries(statuses ?? {})) {
          const read = readFirstSync(status);
          if (read && !firstSyncs.has(id)) firstSyncs.set(id, read);
        }
        renderActivity();
      })
      .catch(() => undefined);
  }
  const runPending = async (request: () => Promise<unknown>, accountId: string): Promise<void> => {
    pendingBox.busy = true;
    renderActivity();
    try {
      await request();
    } catch {
      // The line stays; its last error says why.
    }
    pendingBox.busy = false;
    pendingBox.confirming = null;
    await readPending(accountId);
  };
  app.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-action]');
    if (!target || !agent) return;
    const action = target.getAttribute('data-action');
    const accountId = target.getAttribute('data-account-id') ?? '';
    const actionId = target.getAttribute('data-action-id') ?? '';
    if (action === 'pending-retry' && !pendingBox.busy) {
      void runPending(() => agent.retryPendingActions({ accountId }), accountId);
    } else if (action === 'pending-discard' && !pendingBox.busy) {
      pendingBox.confirming = actionId;
      renderActivity();
    } else if (action === 'pending-discard-cancel') {
      pendingBox.confirming = null;
      renderActivity();
    } else if (action === 'pending-discard-confirm' && !pendingBox.busy) {
      options.onDiscarding?.(actionId);
      void runPending(() => agent.discardPendingAction({ accountId, actionId }), accountId).then(
        options.onDiscarded,
      );
    } else if (action === 'app.firstSync.resume') {
      const id = (target.getAttribute('data-vd-status-item') ?? '').replace(/^first-sync:/, '');
      if (id) void agent.firstSyncResume({ accountId: id }).catch(() => undefined);
    }
  });
  return {
    readPending,
    showAccount: (accountId) => {
      shownAccountId = accountId;
    },
    render: renderActivity,
    forget: (accountId) => {
      pendingByAccount.delete(accountId);
      firstSyncs.delete(accountId);
      statusBar.setItem(`first-sync:${accountId}`, null);
    },
  };
}
