// Mounts the settings screen in the panel view: the controller over the page's
// settings service with the services this page has (the agent's secrets,
// accounts, cleaning and vacation replies; the shell's files and updates),
// every registered page, and the operations other screens call.

import { accountAgent, addAccountParams } from '../accounts/add-flows.ts';
import { discoverMailSettings, fromAgentDiscovery } from '../accounts/discovery.ts';
import { restoreRegistry, type StoredAccountRecord } from '../accounts/registry.ts';
import type { OAuthSignInParams } from '../host/agent-client.ts';
import type { AddonHost } from '../addons/addon-host.ts';
import type { HubController } from '../assistant/hub-controller.ts';
import { isNotOffered } from '../host/agent-caller.ts';
import { rulesService } from '../mail/rules.ts';
import { LOCK_NOW_EVENT } from '../settings/lock-layer.ts';
import { addonsPage } from '../settings/addons-page.ts';
import { makerPage, makerServices, type MakerServices } from '../settings/maker-pages.ts';
import { producerPage } from '../settings/producer-page.ts';
import { rulesPage } from '../settings/rules-page.ts';
import type { RulesServices } from '../settings/rules-panes.ts';
import { securityPage, type SecurityServices } from '../settings/security-page.ts';
import { sortingPage, type SortingServices } from '../settings/sorting-page.ts';
import type { AgentListeners } from '../host/agent-events.ts';
import { pickFiles, saveFile } from '../host/desktop.ts';
import { ACCOUNT_PAGES } from '../settings/account-pages.ts';
import type { AccountServices, AccountState } from '../settings/account-services.ts';
import { createAccountPersistence } from '../settings/accounts.ts';
import { GENERAL_PAGES } from '../settings/general-pages.ts';
import type { GeneralServices } from '../settings/general-services.ts';
import { createCampaignController } from '../settings/migration-campaigns.ts';
import { MIGRATION_PAGE, type MigrationServices } from '../settings/migration-page.ts';
import {
  createSettingsOperations,
  type SettingsOperations,
} from '../settings/settings-operations.ts';
import {
  createSettingsController,
  type SettingsController,
  type SettingsPage,
} from '../settings/settings-page.ts';
import { mountSettingsScreen } from '../settings/settings-screen.ts';
import type { UnlockPorts } from '../settings/awaiting-credentials.ts';
import type { MeetingResponsePorts } from '../settings/meeting-response.ts';
import { exitRefusedSettingsText, type UpdateController } from '../update/update-controller.ts';
import { migrationCampaigns } from '../settings/campaign-port.ts';
import type { Frame } from '../app-shell/frame.ts';
import type { MountContext } from '../host/mount-context.ts';
import type { PageHooks } from './mount-page-hooks.ts';
import type { PageSettings } from '../settings/page-settings.ts';
import { assistantServices } from '../assistant/settings-services.ts';

export type SettingsServices = GeneralServices &
  AccountServices &
  MigrationServices &
  SecurityServices &
  SortingServices &
  RulesServices & {
    maker?: MakerServices;
    addonHost?(): AddonHost | null;
    addonProposals?(): Promise<{ addonId: string; permission: string }[] | null>;
    declineProposal?(addonId: string, permission: string): Promise<unknown>;
    readCard?(pin: string | null): Promise<unknown>;
    unlock?: UnlockPorts;
  };

/** Every page of the screen: adding a page is one more entry here. */
export const SETTINGS_PAGES: readonly SettingsPage<SettingsServices>[] = [
  ...GENERAL_PAGES,
  ...ACCOUNT_PAGES,
  securityPage,
  sortingPage,
  rulesPage,
  makerPage,
  addonsPage,
  producerPage,
  MIGRATION_PAGE,
];

export interface MountedSettingsScreen {
  controller: SettingsController<SettingsServices>;
  operations: SettingsOperations;
  /** Reads the accounts again (one was added or changed elsewhere). */
  reloadAccounts(): Promise<void>;
  /** The add-on host, once mounted: its changes redraw the add-ons page. */
  attachAddons(host: AddonHost): void;
  /** The assistant's hub link, once mounted: the AI page shows its state. */
  attachHub(hub: HubController): void;
}

export function mountSettingsView(
  context: MountContext,
  frame: Frame,
  settings: PageSettings,
  options: {
    updates: UpdateController | null;
    listeners: AgentListeners | null;
    openAddMailbox?: AccountServices['openAddMailbox'];
    accountsChanged?: () => void;
    /** A mailbox added from the wizard: the shell opens it. */
    onAccountAdded?: (accountId: string) => void;
    /** The maker account as the boot knows it, and its sign-out. */
    maker?: MakerServices;
    /** Settles once the mailboxes are connected (the campaigns resume after it). */
    accountsConnected?: () => Promise<unknown>;
    /** The last beta diagnostics upload, as the page hooks hear it. */
    diagnostics?: PageHooks['diagnostics'];
  },
): MountedSettingsScreen {
  const { doc, agent, bridge, locale, t } = context;
  const secrets = agent ? accountAgent(agent) : undefined;
  const accounts = agent
    ? createAccountPersistence(
        {
          list: () => agent.listAccountRecords({}),
          save: (record) => agent.saveAccountRecord({ record }),
          remove: (accountId) => agent.removeAccountRecord({ accountId }),
        },
        {
          addAccount: (params) => agent.addAccount(params),
          removeAccount: (accountId) => agent.removeAccount({ accountId }),
        },
      )
    : null;
  const states: Record<string, AccountState> = {};
  let addonHost: AddonHost | null = null;
  let hub: HubController | null = null;
  let exitRefusals: unknown = null;
  bridge
    ?.invoke('update_exit_refusals')
    .then((record) => (exitRefusals = record))
    .catch(() => undefined);

  // The campaigns choose among the mailboxes the settings list.
  const migration = agent
    ? createCampaignController({
        port: migrationCampaigns(agent, () =>
          (accounts?.registry().listAccounts() ?? []).map((e) => e.account),
        ),
        ...(options.accountsConnected ? { accountsConnected: options.accountsConnected } : {}),
      })
    : null;
  const services: SettingsServices = {
    settings: settings.service,
    ...(agent
      ? {
          cleanOfflineCache: async (keepDays: number) => {
            const answer = await agent.cleanOfflineCache({ keepDays });
            return { messages: answer.messages, freedBytes: answer.freedBytes };
          },
          vacation: {
            get: (accountId: string) => agent.getVacationResponder({ accountId }),
            set: (accountId: string, responder) =>
              agent.setVacationResponder({ accountId, responder }),
          },
          pop3Relay: async () => {
            const answer = await agent.pop3RelayStatuses({});
            const out: Record<string, { lastSuccess: string | null; failure: string | null }> = {};
            for (const [id, status] of Object.entries(answer ?? {}))
              out[id] = {
                lastSuccess: status?.lastSuccessAt ?? null,
                failure: status?.failure?.reason ?? null,
              };
            return out;
          },
        }
      : {}),
    saveFile: (name, bytes) => saveFile(bridge, doc, bytes, name),
    pickFile: async (accept) => {
      const [file] = await pickFiles(doc, accept);
      return file ? { name: file.filename, data: file.data } : null;
    },
    updates: options.updates,
    updateExitRefusal: () => exitRefusedSettingsText(exitRefusals, t, locale.getLocale()),
    ...(options.diagnostics ? { betaUploadStatus: options.diagnostics.status } : {}),
    ...(agent && bridge ? { hubState: () => hub?.getState() ?? { etat: 'inconnu' } } : {}),
    ...(secrets ? { secrets } : {}),
    ...(agent ? assistantServices(agent, settings.service, t) : {}),
    accounts,
    accountStates: () => states,
    ...(options.openAddMailbox ? { openAddMailbox: options.openAddMailbox } : {}),
    ...(agent && secrets && accounts
      ? {
          wizard: {
            registry: () =>
              restoreRegistry(accounts.listAccounts().map((entry, order) => ({ ...entry, order }))),
            agent: secrets,
            testConnection: (params: Record<string, unknown>) => agent.testConnection(params),
            testEws: (params) => agent.testEwsConnection(params),
            discoverMail: (email: string) =>
              agent
                .discoverMailSettings({ email })
                .then(fromAgentDiscovery, () => null)
                .then((found) => found ?? discoverMailSettings(email)),
            discoverEws: (email: string) => agent.discoverEwsEndpoint({ email }),
            oauthProviders: () => agent.oauthProviders({}),
            oauthSignIn: (params: Record<string, unknown>) =>
              agent.oauthSignIn(params as unknown as OAuthSignInParams),
            readImapAuthMechanisms: (endpoints: unknown, tls: unknown) =>
              agent.readImapAuthMechanisms({ endpoints, tls }),
            onAdded: (accountId: string) => {
              void reloadAccounts();
              options.onAccountAdded?.(accountId);
            },
          },
        }
      : {}),
    ...(options.maker ? makerServices(options.maker) : {}),
    ...(agent && secrets && accounts
      ? {
          meetingResponse: {
            signIn: (params: Record<string, unknown>) =>
              agent.oauthSignIn(params as unknown as OAuthSignInParams),
            drop: (tokenSecretRef: string) => agent.oauthDropMeetingResponse({ tokenSecretRef }),
            // The account opens again with its new token.
            replace: async (account) => {
              await accounts.replaceAccount(account);
              await agent.addAccount(addAccountParams(account));
            },
            deleteSecret: secrets.deleteSecret,
          } satisfies MeetingResponsePorts,
        }
      : {}),
    ...(agent && secrets
      ? {
          unlock: {
            setSecret: secrets.setSecret,
            deleteSecret: secrets.deleteSecret,
            testConnection: (params) => agent.testConnection(params),
            testEws: (params) => agent.testEwsConnection(params),
            readRecord: async (accountId: string) => {
              const records = (await agent.listAccountRecords({})) as unknown;
              return (
                (Array.isArray(records) ? (records as StoredAccountRecord[]) : []).find(
                  (r) => r?.account?.id === accountId,
                ) ?? null
              );
            },
            saveRecord: (record) => agent.saveAccountRecord({ record }),
            open: (account) => agent.addAccount(addAccountParams(account)),
          } satisfies UnlockPorts,
        }
      : {}),
    ...(agent
      ? {
          rules: (accountId: string) => rulesService(agent, accountId),
          applyServerRules: (accountId: string) => agent.applyServerRules({ accountId }),
          folders: async (accountId: string) =>
            (await agent.listFolders({ accountId })).map((f) => ({
              id:
                typeof (f as { id?: unknown }).id === 'string'
                  ? String((f as { id?: unknown }).id)
                  : f.path,
              path: f.path,
              name: f.name,
              specialUse: f.specialUse ?? null,
            })),
          exchange: {
            outlookCategories: (accountId: string) => agent.outlookCategories({ accountId }),
            listFocusOverrides: (accountId: string) => agent.listInboxFocusOverrides({ accountId }),
            removeFocusOverride: (accountId: string, overrideId: string) =>
              agent.removeInboxFocusOverride({ accountId, overrideId }),
          },
          // Proposals come from the domain synchronisation; without it the page shows none.
          addonProposals: async () => {
            try {
              // Proposed grants by add-on, as pairs the page lists.
              const byAddon = await agent.addonGrantProposals({});
              return Object.entries(byAddon ?? {}).flatMap(([addonId, permissions]) =>
                (Array.isArray(permissions) ? permissions : []).map((permission) => ({
                  addonId,
                  permission: String(permission),
                })),
              );
            } catch (error) {
              if (isNotOffered(error)) return null;
              throw error;
            }
          },
          declineProposal: (addonId: string, permission: string) =>
            agent.addonGrantProposalDecline({ addonId, permission }),
        }
      : {}),
    addonHost: () => addonHost,
    lockNow: () => doc.dispatchEvent(new CustomEvent(LOCK_NOW_EVENT)),
    ...(bridge
      ? { readCard: (pin: string | null) => bridge.invoke('cps_read_card', { pin }) }
      : {}),
    accountsChanged: () => {
      options.accountsChanged?.();
      void migration?.refresh().catch(() => undefined);
    },
    migration,
  };

  const controller = createSettingsController<SettingsServices>({
    service: settings.service,
    services,
    pages: SETTINGS_PAGES,
    t,
    locale: () => locale.getLocale(),
    onSettings: (record) => settings.adopt(record),
  });
  settings.onApplied((record) => controller.receive(record));
  mountSettingsScreen(frame.settingsView, controller, t, (listener) => locale.subscribe(listener));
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
            states[accountId] = { ...states[accountId], online: status.online };
        touch();
      },
      () => undefined,
    );
  options.diagnostics?.subscribe(() => controller.ops().setState('updates', {}));
  services.migration?.subscribe(() => controller.ops().setState('migration', {}));
  options.listeners?.onAccountStatus(({ accountId, online }) => {
    states[accountId] = { ...states[accountId], online };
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
