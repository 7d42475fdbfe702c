// Mounts the settings screen in the panel view: the controller over the page's
// settings service with the services this page has (the agent's secrets,
// accounts, cleaning and vacation replies; the shell's files and updates),
// every registered page, and the operations other screens call.

import type { AddonHost } from '../addons/addon-host.ts';
import type { Frame } from '../app-shell/frame.ts';
import type { HubController } from '../assistant/hub-controller.ts';
import { assistantServices } from '../assistant/settings-services.ts';
import type { AgentListeners } from '../host/agent-events.ts';
import type { MountContext } from '../host/mount-context.ts';
import type { AccountStatus } from '@voldrane/contract/account-status';
import type { AccountState } from '../settings/account-services.ts';
import {
  pageSettingsServices,
  SETTINGS_PAGES,
  type PageSettingsOptions,
  type SettingsServices,
} from '../settings/page-services.ts';
import type { PageSettings } from '../settings/page-settings.ts';
import type { PageHooks } from './mount-page-hooks.ts';
import {
  createSettingsOperations,
  type SettingsOperations,
} from '../settings/settings-operations.ts';
import { createSettingsController, type SettingsController } from '../settings/settings-page.ts';
import { mountSettingsScreen } from '../settings/settings-screen.ts';

export interface MountedSettingsScreen {
  controller: SettingsController<SettingsServices>;
  operations: SettingsOperations;
  /** Reads the accounts again (one was added or changed elsewhere). */
  reloadAccounts(): Promise<void>;
  /** Shows an account's detail in the accounts section (the panel is shown by the caller). */
  openAccount(accountId: string): void;
  /** The add-on host, once mounted: its changes redraw the add-ons page. */
  attachAddons(host: AddonHost): void;
  /** The assistant's hub link, once mounted: the AI page shows its state. */
  attachHub(hub: HubController): void;
}

/** An account's connection as its state card reads it: members absent now are cleared. */
function connectionOf(status: AccountStatus): Pick<AccountState, 'online' | 'refused'> {
  return { online: status.online, refused: status.refused };
}

export function mountSettingsView(
  context: MountContext,
  frame: Frame,
  settings: PageSettings,
  options: PageSettingsOptions & {
    listeners: AgentListeners | null;
    /** The last beta diagnostics upload, as the page hooks hear it. */
    diagnostics?: PageHooks['diagnostics'];
  },
): MountedSettingsScreen {
  const { doc, agent, locale, t } = context;
  const states: Record<string, AccountState> = {};
  let addonHost: AddonHost | null = null;
  let hub: HubController | null = null;
  const { services, accounts, migration } = pageSettingsServices(context, settings, options, {
    accountStates: states,
    addonHost: () => addonHost,
    hubState: () => hub?.getState() ?? { etat: 'inconnu' },
    assistant: agent ? assistantServices(agent, settings.service, t) : {},
    reloadAccounts: () => reloadAccounts(),
  });
  const controller = createSettingsController<SettingsServices>({
    service: settings.service,
    services,
    pages: SETTINGS_PAGES,
    t,
    locale: () => locale.getLocale(),
    onSettings: (record) => settings.adopt(record),
  });
  settings.onApplied((record) => controller.receive(record));
  const screen = mountSettingsScreen(frame.settingsView, controller, t, (listener) =>
    locale.subscribe(listener),
  );
  const operations = createSettingsOperations(controller, {
    accounts: () => accounts,
    ...(services.cleanOfflineCache ? { cleanOfflineCache: services.cleanOfflineCache } : {}),
  });

  const touch = (): void => controller.ops().setState('accounts', {});
  // The events tell changes only: the state of the accounts open is asked whenever the accounts
  // are read again, and when one ends its first sync (a mailbox just added was open before the
  // page heard of it).
  const readStatuses = (): void =>
    void agent?.accountStatuses({}).then(
      (statuses) => {
        for (const [accountId, status] of Object.entries(statuses ?? {}))
          if (states[accountId]?.online === undefined && typeof status?.online === 'boolean')
            states[accountId] = { ...states[accountId], ...connectionOf(status) };
        touch();
      },
      () => undefined,
    );
  options.diagnostics?.subscribe(() => controller.ops().setState('updates', {}));
  services.migration?.subscribe(() => controller.ops().setState('migration', {}));
  options.listeners?.onAccountStatus(({ accountId, ...status }) => {
    states[accountId] = { ...states[accountId], ...connectionOf(status) };
    touch();
  });
  options.listeners?.onFirstSync(({ accountId, status }) => {
    states[accountId] = { ...states[accountId], firstSync: status as AccountState['firstSync'] };
    touch();
    if (states[accountId]?.online === undefined) readStatuses();
    // The folders a rule may name are known once the first synchronisation read them.
    if ((status as AccountState['firstSync'])?.state === 'done') void controller.loadPage('rules');
  });
  options.listeners?.onPendingActionsChange((accountId) => {
    void agent?.listPendingActions({ accountId }).then(
      (actions) => {
        states[accountId] = {
          ...states[accountId],
          pendingActions: Array.isArray(actions) ? actions.length : 0,
        };
        touch();
      },
      () => undefined,
    );
  });
  options.listeners?.onAccountsChanged(
    () => void reloadAccounts().then(() => migration?.refresh().catch(() => undefined)),
  );

  const reloadAccounts = async (): Promise<void> => {
    await accounts?.loadAccounts().catch(() => undefined);
    touch();
    readStatuses();
    // A mailbox added since the rules were read (or the first one) has its rules and folders.
    void controller.loadPage('rules');
  };
  // At the start every page reads what it shows, the rules page with the others.
  void Promise.resolve(accounts?.loadAccounts())
    .catch(() => undefined)
    .then(() => {
      touch();
      readStatuses();
      return controller.load();
    });

  // Escape closes the open detail or editor of the screen first.
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || frame.settingsView.hidden) return;
    if (controller.escape()) event.preventDefault();
  });
  return {
    controller,
    operations,
    reloadAccounts,
    openAccount(accountId) {
      controller.ops().setState('accounts', { selected: accountId, confirmRemove: null });
      screen.showSection('accounts');
    },
    attachHub(link) {
      hub = link;
      link.subscribe(() => controller.ops().setState('aiAssistant', {}));
      controller.ops().setState('aiAssistant', {});
    },
    attachAddons(host) {
      addonHost = host;
      host.subscribe(() => controller.ops().setState('addons', {}));
      controller.ops().setState('addons', {});
    },
  };
}
