// The page's boot: the installation issuer probe, the inline-style carrier,
// the sign-in gate, then the application's mount, which calls each region's
// mount (mount-*.ts) in turn, connected to the local agent or, without the
// shell, to the demonstration mailbox.

import { installTooltips } from '@voldrane/ui-socle/tooltips';
import { createPageLocale, socleTranslate } from '../i18n/index.ts';
import type { LocaleStore } from '../i18n/locale-store.ts';
import { writeLastView } from '../app-shell/mailbox-choice.ts';
import { createAgentCaller } from '../host/agent-caller.ts';
import { createAgentClient, type AgentClient } from '../host/agent-client.ts';
import {
  identityConfiguration,
  probeInstallationIssuer,
  type IdentityConfiguration,
  type InstallationIssuer,
} from '../auth/installation-issuer.ts';
import { createAgentEvents, createAgentListeners } from '../host/agent-events.ts';
import { pageDayTimers, watchLocalDay } from '../host/day-timer.ts';
import { installInlineStyleCarrier } from '../host/inline-style.ts';
import { createInterfaceJournal, type InterfaceJournal } from '../host/journal.ts';
import type { BodyLink } from '../host/message-frames.ts';
import { findShellBridge, type ShellBridge } from '../host/shell-bridge.ts';
import type { MailtoQueue } from '../mail/mailto.ts';
import type { SettingsService } from '../settings/service.ts';
import type { UpdateController } from '../update/update-controller.ts';
import { mountAccountActivity } from '../app-shell/account-activity-box.ts';
import { mountAddons, type PageAddons } from './mount-addons.ts';
import { mountAppLock } from './mount-app-lock.ts';
import { mountCommands, type PageCommands } from './mount-commands.ts';
import { mountCompose } from './mount-compose.ts';
import { mountContacts, type PageContacts } from './mount-contacts.ts';
import { screenReadingHooks } from '../reading/screen-hooks.ts';
import { readingComposeHooks } from '../reading/answer-hooks.ts';
import type { ComposeEntryPoints } from '../compose/entry-points.ts';
import { section, type MountContext } from '../host/mount-context.ts';
import type { FeedsController } from '../feeds/feeds-controller.ts';
import { mountFeeds } from './mount-feeds.ts';
import { mountFrame } from '../app-shell/frame.ts';
import { showStoreNotices } from '../accounts/store-notices.ts';
import { mountMailboxes, type AccountList } from '../app-shell/mailboxes.ts';
import { mountMailView } from './mount-mail-view.ts';
import { mountPageHooks } from './mount-page-hooks.ts';
import { mountPlanning, type PagePlanning } from './mount-planning.ts';
import type { BirthdayContact } from '../agenda/agenda-model.ts';
import { mountSettings } from './mount-settings.ts';
import { mountSettingsView, type MountedSettingsScreen } from './mount-settings-screen.ts';
import { mountUpdates } from './mount-updates.ts';
import { isPaused } from '../settings/notifications.ts';
import { mountDevicePairing } from './mount-device-pairing.ts';
import { mountSessionNotice } from './mount-session-notice.ts';
import type { SignInOutcome } from './mount-sign-in.ts';
import { closedMakerAccount, makerAccount } from './mount-maker-account.ts';
import { mountAssistant } from './mount-assistant.ts';

/** The gate's answer: mount at once, or after a signed-in session. */
export type SignInGate = (context: {
  app: HTMLElement;
  identity: IdentityConfiguration;
  agent: AgentClient | null;
  bridge: ShellBridge | null;
}) => Promise<SignInOutcome | null | void>;

export interface BootOptions {
  /** The maker-account sign-in screen; without it the application mounts at once. */
  signIn?: SignInGate;
}

/** Starts the boot once the document has loaded. */
export function startWhenReady(doc: Document, run: () => unknown): void {
  if (doc.readyState === 'loading')
    doc.addEventListener('DOMContentLoaded', () => void run(), { once: true });
  else void run();
}

export async function boot(
  doc: Document,
  options: BootOptions = {},
): Promise<MountedApplication | null> {
  const win = doc.defaultView!;
  const bridge = findShellBridge(win);
  const journal = createInterfaceJournal({
    now: () => Date.now(),
    visible: () => doc.visibilityState === 'visible',
    focused: () => doc.hasFocus(),
    after: (ms, work) => {
      const timer = win.setTimeout(work, ms);
      return () => win.clearTimeout(timer);
    },
  });
  const agent = bridge ? createAgentClient(journal.wrapCaller(createAgentCaller(bridge))) : null;

  const issuer = await probeInstallationIssuer(agent);
  const identity = identityConfiguration(issuer);

  installInlineStyleCarrier(doc.documentElement);
  installTooltips(doc);

  const app = doc.getElementById('app');
  if (!app) return null;
  const signedIn =
    identity && options.signIn
      ? ((await options.signIn({ app, identity, agent, bridge })) ?? null)
      : null;
  const confirmHealthy = (): void => {
    bridge?.invoke('confirm_update_healthy').catch(() => undefined);
  };
  const mounted = await mountApplication({
    issuer,
    doc,
    app,
    bridge,
    agent,
    journal,
    identity,
    signedIn,
  });
  confirmHealthy();
  return mounted;
}

interface BootContext {
  /** The installation's issuer answer (null: the built-in one). */
  issuer: InstallationIssuer | null;
  doc: Document;
  app: HTMLElement;
  bridge: ShellBridge | null;
  agent: AgentClient | null;
  journal: InterfaceJournal;
  identity: IdentityConfiguration | null;
  signedIn: SignInOutcome | null;
}

/** What the mounted application hands to the features built on it. */
export interface MountedApplication {
  locale: LocaleStore;
  updates: UpdateController;
  /** The queue of mailto links the composer takes (with the shell only). */
  mailto: MailtoQueue | null;
  /** The local agent (with the shell only). */
  agent: AgentClient | null;
  settings: SettingsService;
  /** The reading pane takes the links followed inside message bodies. */
  setBodyLinkHandler(handler: (link: BodyLink) => void): void;
  /** The keyboard commands: the palette, and the runner and catalogue of the assistant. */
  commands: PageCommands;
  /** The settings screen's operations (zoom steps, pane sizes, the assistant's changes…). */
  settingsOperations: MountedSettingsScreen['operations'];
  /** The add-on host and the assistant's tools (with the agent only). */
  addons: PageAddons | null;
  /** Signs out of the maker account and reloads onto the sign-in screen (settings' action). */
  signOut(): Promise<void>;
  /** The composer's entry points (replies, forwards, snooze, follow-up …), with the agent only. */
  compose: ComposeEntryPoints | null;
  /** The address book and the contacts panel's controller (with the agent only). */
  contacts: PageContacts | null;
  /** The feeds panel's controller (with the agent only). */
  feeds: FeedsController | null;
  /** The agenda, tasks and notes panels: what menus, commands and the reading pane call. */
  planning: PagePlanning | null;
}

async function mountApplication(boot: BootContext): Promise<MountedApplication> {
  const { doc, app, bridge, agent, journal, identity, signedIn } = boot;
  const win = doc.defaultView!;
  const mountedSignOut = async (): Promise<void> => {
    await signedIn?.controller.logout();
    if (signedIn?.controller.getModel().status === 'signed-out') win.location.reload();
  };
  const locale: LocaleStore = createPageLocale();
  doc.documentElement.lang = locale.getLocale();
  const context: MountContext = {
    doc,
    win,
    app,
    bridge,
    agent,
    journal,
    locale,
    t: (key, params) => locale.t(key, params),
    plural: (key, count, params) => locale.plural(key, count, params),
    socleT: socleTranslate(locale),
    storage: (() => {
      try {
        return win.localStorage;
      } catch {
        return null;
      }
    })(),
  };

  const frame = mountFrame(context);
  if (signedIn?.sessionExpired)
    mountSessionNotice(context, frame.banner, () => mail.showPanel('settings'));
  const list: AccountList = { accounts: [], records: [] };
  const listeners = agent && bridge ? createAgentListeners(agent, createAgentEvents(bridge)) : null;
  // The regions below reach each other through these, set as they mount.
  let settings: ReturnType<typeof mountSettings> | null = null;
  let mailboxes: ReturnType<typeof mountMailboxes> | null = null;
  let settingsScreen: MountedSettingsScreen | null = null;

  const mail = mountMailView(context, frame, {
    settingsService: () => settings!.service,
    accounts: () => ({ count: list.accounts.length, records: list.records }),
    onAccountAdded: (accountId) => accountAdded(accountId),
  });
  async function accountAdded(accountId: string): Promise<void> {
    mail.closeAddForm();
    writeLastView(context.storage, { accountId, unifiedRole: 'inbox' });
    await mailboxes!.loadAccounts();
    void settingsScreen?.reloadAccounts();
    mail.showPanel('mail');
    await mailboxes!.selectMailbox();
    // A mailto: link that waited for a mailbox opens now.
    mailto?.retry();
  }
  const { controller } = mail;
  const hooks = mountPageHooks(context);
  // A link followed in a message body asks the reading pane, which confirms before leaving.
  hooks.setBodyLinkHandler(
    (link) =>
      void controller.reading.runAction('message.link.inBody', {
        getAttribute: (name) =>
          name === 'data-message-id' ? link.messageId : name === 'data-url' ? link.url : null,
      }),
  );
  const activity = mountAccountActivity(context, frame, listeners, {
    nameOf: (id) => list.accounts.find((a) => a.id === id)?.displayName ?? id,
    onDiscarding: (actionId) => compose?.controller.forgetWaitingSend(actionId),
    onDiscarded: () => void controller.getList()?.refreshMessages(),
  });
  mailboxes = mountMailboxes(context, frame, {
    list,
    controller,
    listeners,
    activity,
    reloadSettings: () => settings!.load(),
    onInboxChange: (accountId, change) => mail.newMail(accountId, change),
    openAccountSettings: (accountId) => {
      mail.showPanel('settings');
      settingsScreen?.openAccount(accountId);
    },
  });
  listeners?.onFolderTransfer?.(({ accountId, progress }) =>
    controller.folderTransfer(accountId, progress),
  );
  await mailboxes.loadAccounts();
  // Where the agent keeps the key of the stores, and the data found unreadable at the start.
  if (agent)
    showStoreNotices({
      agent,
      t: context.t,
      setLine: (name, text, action) => frame.setLine(name, text, undefined, action),
      // The message being written is kept in the opened stores before the
      // page is drawn again; a save still refused leaves the editor as it is.
      reload: () =>
        void (compose?.controller.keepDraft() ?? Promise.resolve(true)).then((kept) => {
          if (kept) context.win.location.reload();
        }),
      onStoresOpened: listeners?.onStoresOpened,
      onStoresSetAside: listeners?.onStoresSetAside,
      accountName: (id) => list.accounts.find((a) => a.id === id)?.displayName ?? id,
    });

  settings = mountSettings(context, frame.statusBar, frame.lines.get('notifications-paused')!);
  settings.onApplied((applied) => mail.settingsApplied(applied));
  const updateParts = mountUpdates(context, frame, settings, () =>
    controller.handleAction('app.panel', () => 'mail'),
  );
  const { updates, mailto } = updateParts;
  await settings.load();
  mail.setCrValidation(section(settings.current(), 'health').crValidation === true);
  // Settled once the mailboxes are connected: the migration campaigns resume after it.
  let connected: () => void = () => undefined;
  const accountsConnected = new Promise<void>((resolve) => (connected = resolve));
  settingsScreen = mountSettingsView(context, frame, settings, {
    updates,
    listeners,
    accountsConnected: () => accountsConnected,
    diagnostics: hooks.diagnostics,
    ...(agent ? { openAddMailbox: (values, discover) => mail.openAddForm(values, discover) } : {}),
    accountsChanged: () => void mailboxes!.loadAccounts(),
    onAccountAdded: (accountId) => void accountAdded(accountId),
    ...(signedIn && identity
      ? {
          maker: makerAccount(signedIn, identity, boot.issuer, agent, () => mountedSignOut()),
        }
      : agent && !identity
        ? { maker: closedMakerAccount(boot.issuer) }
        : {}),
  });
  const compose = agent
    ? mountCompose(context, frame, {
        agent,
        shell: controller,
        records: () => list.records,
        settings,
        mailto,
        log: (line) => journal.record(line),
      })
    : null;
  // A message that waited for its server is told sent once it left the outbox.
  if (compose)
    listeners?.onPendingActionsChange(
      (accountId) => void compose.controller.outboxChanged(accountId),
    );
  if (compose)
    mail.setComposeHooks({
      ...readingComposeHooks(compose.entryPoints),
      // An address of the message opens the editor from the message's account.
      writeTo: (source, to) =>
        void compose.controller.composeDraft({
          to: to.address,
          subject: to.subject,
          body: '',
          fromAccountId: source.accountId,
        }),
    });
  const contacts = mountContacts(context, mail, settings, compose);
  const feeds = mountFeeds(context, mail);
  const appLock = mountAppLock(context, settings);
  const loaded = settings;
  const commands = mountCommands(
    context,
    frame,
    () => {
      const shortcuts = section(loaded.current(), 'keyboard').shortcuts;
      const overrides: Record<string, string> = {};
      if (typeof shortcuts === 'object' && shortcuts !== null)
        for (const [id, text] of Object.entries(shortcuts))
          if (typeof text === 'string') overrides[id] = text;
      return overrides;
    },
    {
      zoomText: (step) => void settingsScreen!.operations.stepTextZoom(step),
      list: {
        rows: () => mail.controller.getList()?.getModel().messageList.items ?? null,
        checked: () =>
          mail.controller.getList()?.getModel().messageList.options.selection.checkedIds ?? [],
        selected: () =>
          mail.controller.getList()?.getModel().messageList.options.selectedId ?? null,
        reveal: (id) => void mail.listRows.reveal(id),
        check: (ids) =>
          void mail.controller.runListAction('messageList.checkRows', {
            getAttribute: (name) => (name === 'data-message-ids' ? JSON.stringify(ids) : null),
          }),
      },
      appLock,
      notificationPause: {
        paused: () => isPaused(section(loaded.current(), 'notifications').pausedUntil),
        pause: (kind) => void settingsScreen!.operations.setNotificationPause(kind),
        resume: () => void settingsScreen!.operations.setNotificationPause(null),
      },
    },
  );
  if (listeners && identity)
    void agent?.inventoryConfigure({ config: identity }).catch(() => undefined);
  if (agent && listeners && identity)
    mountDevicePairing(context, frame, agent, listeners, () => mail.showPanel('settings'));

  await mailboxes.selectMailbox();
  void mailboxes.connectionsSettled().then(() => connected());
  const addons = mountAddons(
    context,
    mail,
    settings,
    updateParts,
    listeners,
    () => ({
      shown: controller.getModel().account?.id ?? null,
      all: list.accounts.map((a) => a.id),
    }),
    {
      // The PRAVELON frame names a mailbox by its address.
      showAccountOf: async (address) => {
        const wanted = address.trim().toLowerCase();
        const account = list.accounts.find((a) => (a.email ?? '').trim().toLowerCase() === wanted);
        if (!account || account.id === controller.getModel().account?.id) return;
        await mailboxes?.openInboxFor(address);
      },
    },
  );
  const planning = mountPlanning(
    context,
    frame,
    mail,
    settings,
    () => {
      const first = list.accounts.find((a) => a.email);
      return first ? { accountId: first.id, email: first.email, name: first.displayName } : null;
    },
    () => list.records,
    contacts ? async () => (await contacts.book.list()) as BirthdayContact[] : null,
  );
  // The reading pane's invitation and vCard controls use the agenda and the address book.
  mail.setReadingHooks(
    screenReadingHooks({
      planning,
      contacts,
      pravelon: addons?.pravelon ?? null,
      showPanel: (panel) => mail.showPanel(panel),
      t: (key) => locale.t(key),
    }),
  );
  if (addons) settingsScreen.attachAddons(addons.host);
  const assistant = mountAssistant(context, frame, {
    mail,
    settings,
    commands,
    compose: compose?.controller ?? null,
    planning,
    addons,
    accounts: () => list.accounts,
    operations: settingsScreen.operations,
  });
  if (assistant.hub) settingsScreen.attachHub(assistant.hub);
  // Relative dates, due headings and day filters follow the local day.
  watchLocalDay(pageDayTimers(win), () => controller.getList()?.refreshToday());

  // The offline copies older than the chosen retention are removed once connected.
  const keepDays = section(settings.current(), 'storage').offlineRetentionDays;
  if (agent && typeof keepDays === 'number' && [30, 90, 180, 365].includes(keepDays)) {
    await mailboxes.connectionsSettled();
    await agent.cleanOfflineCache({ keepDays }).catch(() => undefined);
  }
  return {
    locale,
    updates,
    mailto,
    agent,
    settings: settings.service,
    setBodyLinkHandler: hooks.setBodyLinkHandler,
    commands,
    settingsOperations: settingsScreen.operations,
    addons,
    signOut: mountedSignOut,
    compose: compose?.entryPoints ?? null,
    contacts,
    feeds,
    planning,
  };
}
