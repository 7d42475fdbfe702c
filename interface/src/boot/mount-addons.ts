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
import { renderAddonPanels } from '../addons/panels-view.ts';
import { AccountProvisioningUnavailableError } from '../addons/errors.ts';
import { keepPairing, type Pairing } from '../addons/pravelon/frame-messages.ts';
import {
  FRAME_SLOT,
  renderPravelonEntry,
  type PravelonEntryState,
} from '../addons/pravelon/pravelon-entry.ts';
import {
  createPravelonFrame,
  OPEN_ACCOUNT_WAIT_MS,
  PRAVELON_ADDON_ID,
  PRAVELON_TITLE,
  type PravelonFrame,
} from '../addons/pravelon/pravelon-frame.ts';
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

/** What the PRAVELON frame needs of the page around the add-ons. */
export interface PravelonPageHooks {
  /** Shows the mailbox of this address (any case) when it is not the one shown; resolves once loaded. */
  showAccountOf(address: string): Promise<void>;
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
        if (!(await paired)) throw new AccountProvisioningUnavailableError(PRAVELON_ADDON_ID);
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
  // The PRAVELON entry. The pairing is read once: an agent paired later is seen after a reload.
  let pairing: Pairing | null = null;
  let frame: PravelonFrame | null = null;
  const entry: PravelonEntryState = { entry: 'pravelon', reachable: null };
  const paired: Promise<Pairing | null> = agent
    .pravelonPairing({})
    .then(keepPairing, () => null)
    .then((kept) => {
      pairing = kept;
      if (kept) frame = makeFrame(kept);
      draw();
      follow();
      return kept;
    });
  // The frame lives in a slot the panel's redraws keep: filled once per slot drawn.
  const fillSlot = () => {
    const slot = doc.querySelector(`[data-kept-slot="${FRAME_SLOT}"]`);
    if (!slot || !frame || slot.querySelector('iframe[data-role="addon-app"]')) return;
    slot.replaceChildren(frame.render());
  };
  const draw = () =>
    mail.setPanelRenderer('addons', () => {
      if (!pairing) return renderAddonPanels(host.panels(), t);
      win.queueMicrotask(fillSlot);
      return renderPravelonEntry(host.panels(), entry, t);
    });
  draw();
  // The reachability retry runs while the PRAVELON entry is open.
  let stopWatch: (() => void) | null = null;
  const wanted = () =>
    frame !== null && entry.entry === 'pravelon' && mail.controller.getModel().panel === 'addons';
  const follow = () => {
    if (wanted() && !stopWatch && frame) {
      stopWatch = frame.watch((reachable) => {
        if (!wanted() || entry.reachable === reachable) return;
        entry.reachable = reachable;
        draw();
      });
    } else if (!wanted() && stopWatch) {
      stopWatch();
      stopWatch = null;
    }
  };
  mail.controller.subscribe(follow);
  // The PRAVELON process the frame was opened on has ended: the frame goes with it, and the
  // panel says PRAVELON is not reachable until a new entry finds our own process again.
  listeners?.onPravelonEnded?.(() => {
    frame?.end();
    if (entry.reachable === true) {
      entry.reachable = false;
      draw();
    }
  });
  const openEntry = () => {
    entry.entry = 'pravelon';
    mail.showPanel('addons');
    follow();
    draw();
  };
  doc.addEventListener('click', (event) => {
    const button = (event.target as Element | null)?.closest?.('[data-addon-entry]');
    if (!button) return;
    entry.entry =
      button.getAttribute('data-addon-entry') === PRAVELON_ADDON_ID ? 'pravelon' : 'all';
    follow();
    draw();
  });
  // The bar that leads back to PRAVELON after a message opened from it.
  const backBar = doc.querySelector<HTMLElement>('[data-role="back-to-addon-bar"]');
  const drawBackBar = () => {
    if (!backBar) return;
    const button = doc.createElement('button');
    button.type = 'button';
    button.setAttribute('data-role', 'back-to-addon');
    const chevron = doc.createElement('span');
    chevron.setAttribute('aria-hidden', 'true');
    chevron.textContent = '‹';
    button.append(chevron, t('app.addons.back', { name: PRAVELON_TITLE }));
    button.addEventListener('click', () => {
      backBar.hidden = true;
      openEntry();
    });
    backBar.replaceChildren(button);
  };
  drawBackBar();
  locale.subscribe(drawBackBar);
  mail.controller.subscribe(() => {
    if (backBar && !backBar.hidden && mail.controller.getModel().panel !== 'mail')
      backBar.hidden = true;
  });
  const makeFrame = (kept: Pairing) => {
    const made = createPravelonFrame({
      agent,
      pairing: kept,
      doc,
      win,
      locale: () => locale.getLocale(),
      t,
      openMessage: async (request) => {
        const deadline = Date.now() + OPEN_ACCOUNT_WAIT_MS;
        const before = accounts().shown;
        if (request.account && pravelonHooks) {
          let timer: ReturnType<typeof setTimeout> | undefined;
          await Promise.race([
            pravelonHooks.showAccountOf(request.account),
            new Promise((resolve) => (timer = setTimeout(resolve, OPEN_ACCOUNT_WAIT_MS))),
          ]).finally(() => clearTimeout(timer));
        }
        const reveal = async () =>
          (await mail.controller
            .getList()
            ?.revealMessageByHeader(request.folder, request.messageId, request.uid)) ?? false;
        let found = await reveal();
        // A mailbox just switched to may still be filling its list: the message is looked
        // for again until the same wait runs out.
        while (!found && accounts().shown !== before && Date.now() < deadline) {
          await new Promise((resolve) => setTimeout(resolve, 500));
          found = await reveal();
        }
        if (!found) return false;
        const list = mail.controller.getList();
        void list?.reloadSortingSettings();
        mail.showPanel('mail');
        if (backBar) backBar.hidden = false;
        return true;
      },
    });
    // Every change of language, theme or text size is announced to the frame.
    locale.subscribe(() => made.hello());
    new MutationObserver(() => made.hello()).observe(doc.documentElement, {
      attributes: true,
      attributeFilter: ['data-theme', 'data-text-zoom'],
    });
    win
      .matchMedia?.('(prefers-color-scheme: dark)')
      .addEventListener?.('change', () => made.hello());
    return made;
  };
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
      open: openEntry,
      showSender(address) {
        frame?.showSender(address);
        openEntry();
      },
      paired: () => pairing !== null,
    },
  };
}
