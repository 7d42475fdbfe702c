// The add-on host, with the agent only: the catalogue kept in the settings,
// the grants kept by the agent, the signed feed read through the agent, one
// worker per delivered add-on, and the add-ons panel of the rail.

import { createAddonHost, type AddonHost } from '../addons/addon-host.ts';
import {
  createAssistantToolRegistry,
  type AssistantToolRegistry,
} from '../addons/assistant-tools.ts';
import { builtInAddons } from '../addons/builtin/index.ts';
import { createCatalogue } from '../addons/catalogue.ts';
import { AccountProvisioningUnavailableError } from '../addons/errors.ts';
import { PRAVELON_ADDON_ID } from '../addons/pravelon/pravelon-frame.ts';
import { mountPravelonEntry, type PravelonPageHooks } from '../addons/pravelon/pravelon-panel.ts';
import { createPermissionStore } from '../addons/permissions.ts';
import type { AgentListeners } from '../host/agent-events.ts';
import { checkReleaseFeed } from '../update/release-feed.ts';
import type { UpdateController, UpdateSettings } from '../update/update-controller.ts';
import { addonGrants, addonMail, netFetchJson } from '../addons/agent-port.ts';
import { section, type Json, type MountContext } from '../host/mount-context.ts';
import type { PageSettings } from '../settings/page-settings.ts';
import type { MailView } from './mount-mail-view.ts';

export interface PageAddons {
  host: AddonHost;
  /** The assistant's tools offered by add-ons. */
  tools: AssistantToolRegistry;
  /** The PRAVELON entry: opened, or asked to show one sender's digest. */
  pravelon?: { open(): void; showSender(address: string): void; paired(): boolean };
}

export function mountAddons(
  context: MountContext,
  mail: MailView,
  settings: PageSettings,
  updates: { updates: UpdateController; feedSettings: () => Promise<UpdateSettings> },
  listeners: AgentListeners | null,
  accounts: () => { shown: string | null; all: readonly string[] },
  pravelonHooks?: PravelonPageHooks,
): PageAddons | null {
  const { agent, locale, t, win, doc, journal } = context;
  if (!agent) return null;
  const tools = createAssistantToolRegistry();
  const addonSettings = {
    read: async () => section(settings.current(), 'addons'),
    write: (addons: Json) => settings.change({ addons }),
  };
  const log = (line: string) => {
    journal.record(line);
    console.warn(line);
  };
  const host = createAddonHost({
    catalogue: createCatalogue({
      builtIns: builtInAddons(),
      settings: addonSettings,
      readFeed: async () => checkReleaseFeed(await agent.releaseFeed({})),
      feedContext: async () => ({
        ...(await updates.feedSettings()),
        hostVersion: updates.updates.currentVersion,
      }),
      log,
    }),
    permissions: createPermissionStore(addonGrants(agent)),
    tools,
    settings: addonSettings,
    accounts,
    mailFor: (accountId) => addonMail(agent, accountId, listeners),
    netFetchJson: netFetchJson(agent),
    locale: {
      getLocale: () => locale.getLocale(),
      subscribe: (listener) => locale.subscribe(() => listener(locale.getLocale())),
    },
    t,
    // Accounts go to the PRAVELON agent of this workstation, only when one is paired.
    provisioning: {
      read: async () => {
        throw new AccountProvisioningUnavailableError(PRAVELON_ADDON_ID);
      },
      deliver: async (accountId) => {
        if (!(await pravelon.paired))
          throw new AccountProvisioningUnavailableError(PRAVELON_ADDON_ID);
        return agent.pravelonProvisionAccount({ accountId });
      },
      otherAccounts: (accountId) => accounts().all.filter((id) => id !== accountId),
    },
    startWorker: () => new Worker(new URL('./addon-worker.js', import.meta.url)),
    log,
    every: (ms, work) => {
      const timer = win.setInterval(work, ms);
      return () => win.clearInterval(timer);
    },
  });
  const pravelon = mountPravelonEntry(context, {
    agent,
    host,
    shell: {
      panel: () => mail.controller.getModel().panel,
      subscribe: (listener) => mail.controller.subscribe(listener),
      list: () => mail.controller.getList(),
      showPanel: (panel) => mail.showPanel(panel),
      setPanelRenderer: (panel, render) => mail.setPanelRenderer(panel, render),
    },
    listeners,
    accounts,
    ...(pravelonHooks ? { hooks: pravelonHooks } : {}),
  });
  const draw = pravelon.draw;
  host.subscribe(draw);
  // A message an add-on's panel names opens in the mail view, by click, Enter or Space.
  const openFromPanel = (event: Event) => {
    const target = (event.target as Element | null)?.closest?.(
      '.addon-panel-body [data-message-ref]',
    );
    if (!target) return;
    if (event instanceof KeyboardEvent && event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    const id = target.getAttribute('data-message-ref') ?? '';
    const folder = target.getAttribute('data-message-folder') || 'INBOX';
    mail.showPanel('mail');
    mail.controller.handleAction('select-folder', (name) =>
      name === 'data-folder' ? folder : null,
    );
    void mail.controller.getList()?.revealMessageById(folder, id);
  };
  doc.addEventListener('click', openFromPanel);
  doc.addEventListener('keydown', openFromPanel);
  // The mailbox shown, or the accounts, changed: add-ons follow their account.
  let shown = accounts().shown;
  mail.controller.subscribe(() => {
    if (accounts().shown === shown) return;
    shown = accounts().shown;
    void host.refresh();
  });
  listeners?.onAccountsChanged(() => void host.refresh());
  listeners?.onSyncDomainsChanged((domains) => {
    if (domains.includes('addon-permissions')) void host.grantsChanged();
  });
  void host.start().catch((error: unknown) => log(`[voldrane] modules : ${String(error)}`));
  return {
    host,
    tools,
    pravelon: {
      open: pravelon.open,
      showSender: pravelon.showSender,
      paired: pravelon.isPaired,
    },
  };
}
