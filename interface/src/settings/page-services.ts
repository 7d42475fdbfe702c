// The settings screen's pages and the services they use in this page: the
// agent's secrets, accounts, cleaning, vacation replies, rules and add-on
// proposals; the shell's files, updates and health card.

// Mounts the settings screen in the panel view: the controller over the page's
// settings service with the services this page has (the agent's secrets,
// accounts, cleaning and vacation replies; the shell's files and updates),
// every registered page, and the operations other screens call.

import { accountAgent, addAccountParams } from '../accounts/add-flows.ts';
import { discoverMailSettings, fromAgentDiscovery } from '../accounts/discovery.ts';
import { restoreRegistry, type StoredAccountRecord } from '../accounts/registry.ts';
import type { AddonHost } from '../addons/addon-host.ts';
import { isNotOffered } from '../host/agent-caller.ts';
import type { OAuthSignInParams } from '../host/agent-client.ts';
import { pickFiles, saveFile } from '../host/desktop.ts';
import type { MountContext } from '../host/mount-context.ts';
import { rulesService } from '../mail/rules.ts';
import { exitRefusedSettingsText, type UpdateController } from '../update/update-controller.ts';
import { ACCOUNT_PAGES } from './account-pages.ts';
import type { AccountServices, AccountState } from './account-services.ts';
import { createAccountPersistence } from './accounts.ts';
import { addonsPage } from './addons-page.ts';
import type { UnlockPorts } from './awaiting-credentials.ts';
import { migrationCampaigns } from './campaign-port.ts';
import { GENERAL_PAGES } from './general-pages.ts';
import type { GeneralServices } from './general-services.ts';
import { LOCK_NOW_EVENT } from './lock-layer.ts';
import { makerPage, makerServices, type MakerServices } from './maker-pages.ts';
import type { MeetingResponsePorts } from './meeting-response.ts';
import { createCampaignController } from './migration-campaigns.ts';
import { MIGRATION_PAGE, type MigrationServices } from './migration-page.ts';
import type { PageSettings } from './page-settings.ts';
import { producerPage } from './producer-page.ts';
import { rulesPage } from './rules-page.ts';
import type { RulesServices } from './rules-panes.ts';
import { securityPage, type SecurityServices } from './security-page.ts';
import type { SettingsPage } from './settings-page.ts';
import { sortingPage, type SortingServices } from './sorting-page.ts';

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

export interface PageSettingsOptions {
  updates: UpdateController | null;
  openAddMailbox?: AccountServices['openAddMailbox'];
  accountsChanged?: () => void;
  /** A mailbox added from the wizard: the shell opens it. */
  onAccountAdded?: (accountId: string) => void;
  /** The maker account as the boot knows it, and its sign-out. */
  maker?: MakerServices;
  /** Settles once the mailboxes are connected (the campaigns resume after it). */
  accountsConnected?: () => Promise<unknown>;
  /** The last beta diagnostics upload. */
  diagnostics?: { status(): string | null };
}

export function pageSettingsServices(
  context: Pick<MountContext, 'doc' | 'agent' | 'bridge' | 'locale' | 't'>,
  settings: PageSettings,
  options: PageSettingsOptions,
  state: {
    accountStates: Record<string, AccountState>;
    addonHost(): AddonHost | null;
    hubState?: GeneralServices['hubState'];
    /** The AI assistant page's services (with the agent only). */
    assistant: Partial<SettingsServices>;
    reloadAccounts(): Promise<void>;
  },
): {
  services: SettingsServices;
  accounts: ReturnType<typeof createAccountPersistence> | null;
  migration: ReturnType<typeof createCampaignController> | null;
} {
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
    ...(agent && bridge && state.hubState ? { hubState: state.hubState } : {}),
    ...(secrets ? { secrets } : {}),
    ...state.assistant,
    accounts,
    accountStates: () => state.accountStates,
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
              void state.reloadAccounts();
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
    addonHost: state.addonHost,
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
  return { services, accounts, migration };
}
