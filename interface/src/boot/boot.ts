// The page's boot: the installation issuer probe, the inline-style carrier,
// the sign-in gate, and the main mount that builds the application shell,
// connects it to the local agent (or to the demonstration mailbox without
// the shell) and starts the page's periodic work.

import { bindDiagnosticReport } from '@voldrane/ui-socle/diagnostic-report';
import { installTooltips } from '@voldrane/ui-socle/tooltips';
import { betaStatusItem, mountStatusBar, type StatusBar } from '@voldrane/ui-socle/status-bar';
import { mountTitleBar } from '@voldrane/ui-socle/title-bar';
import { bindWindowFrame, type PageWindow } from '@voldrane/ui-socle/window-frame';
import { applyPlatform } from '@voldrane/ui-socle/platform';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { createPageLocale, socleTranslate } from '../i18n/index.ts';
import { isLanguageCode } from '../i18n/languages.ts';
import type { LocaleStore } from '../i18n/locale-store.ts';
import { isPaused, pauseUntil, type PauseChoice } from '../settings/notifications.ts';
import { installLockLayer } from '../settings/lock-layer.ts';
import { idleMinutesOf } from '../settings/record.ts';
import { mountAddAccountScreen } from '../accounts/add-account-screen.ts';
import { accountAgent } from '../accounts/add-flows.ts';
import { createAddImapFormController } from '../accounts/add-imap-form.ts';
import {
  createAccountRegistry,
  restoreRegistry,
  type AccountRegistry,
  type StoredAccountRecord,
} from '../accounts/registry.ts';
import {
  createSettingsService,
  memorySettingsStore,
  type SettingsService,
} from '../settings/service.ts';
import { applyAppearance } from '../theme/appearance.ts';
import {
  firstSyncFooter,
  pendingActionsHtml,
  pendingActivities,
  readFirstSync,
  readPendingActions,
  type AccountActions,
  type FirstSyncStatus,
} from '../app-shell/account-activity.ts';
import { createAgentCaller } from '../host/agent-caller.ts';
import {
  createAgentClient,
  type AgentClient,
  type InstallationIssuerAnswer,
} from '../host/agent-client.ts';
import { createAgentEvents, createAgentListeners } from '../host/agent-events.ts';
import { addAccountParams } from '../accounts/connect-params.ts';
import {
  createAppShellController,
  type Panel,
  renderInbox,
  renderNav,
  renderPanel,
  STATUS_LINES,
  type ShownAccount,
  type StatusLine,
} from '../app-shell/app-shell.ts';
import { createDemoAgent, DEMO_ACCOUNT_ID } from '../app-shell/demo.ts';
import type { ListAccount } from '../message-list/controller.ts';
import type { SpecialRole } from '../message-list/destinations.ts';
import {
  routeExternalLinks,
  saveFile,
  setUnreadBadge,
  takeMailtoLinks,
  watchComposing,
} from '../host/desktop.ts';
import { installInlineStyleCarrier } from '../host/inline-style.ts';
import { createMailtoQueue, type MailtoQueue } from '../mail/mailto.ts';
import { installMessageFrames, type BodyLink } from '../host/message-frames.ts';
import { createInterfaceJournal, installJournalHooks } from '../host/journal.ts';
import {
  chooseMailbox,
  isUnifiedRole,
  mailboxKey,
  readLastView,
  UNIFIED_ID,
  writeLastView,
} from '../app-shell/mailbox-choice.ts';
import { newInstallSeed } from '../update/release-feed.ts';
import { createRenderHost } from '../host/render-host.ts';
import { findShellBridge, type ShellBridge } from '../host/shell-bridge.ts';
import {
  createUpdateController,
  exitRefusedText,
  unsupportedVersionText,
  INTERFACE_VERSION,
  type UpdateController,
  type UpdateSettings,
} from '../update/update-controller.ts';

export const ISSUER_PROBE_TIMEOUT_MS = 5000;
export const UNSUPPORTED_CHECK_MS = 15 * 60_000;
/** How often the list checks whether the local day changed. */
export const LIST_DAY_CHECK_MS = 60_000;
export const AWAITING_CREDENTIALS = 'voldrane:awaiting-credentials';
/** Where diagnostic reports and feedback go. */
export const SUPPORT_ADDRESS = 'support@voldrane.eu';

/** The maker's identity service, used until the installation names another. */
export const DEFAULT_ISSUER_URL = 'https://compte.zortak.eu';

export interface IdentityConfiguration {
  issuerUrl: string;
  clientId: 'voldrane-desktop';
  redirectUri: string;
  postLogoutRedirectUri: string;
  scopes: string[];
}

export type InstallationIssuer = InstallationIssuerAnswer;

const builtInIdentity = (issuerUrl = DEFAULT_ISSUER_URL): IdentityConfiguration => ({
  issuerUrl,
  clientId: 'voldrane-desktop',
  redirectUri: 'http://127.0.0.1:7846/auth/callback',
  postLogoutRedirectUri: 'http://127.0.0.1:7846/',
  scopes: ['openid', 'email', 'profile', 'offline_access'],
});

/** The identity configuration that follows from the issuer answer (none when refused). */
export function identityConfiguration(
  issuer: InstallationIssuer | null,
): IdentityConfiguration | null {
  if (!issuer) return builtInIdentity();
  if (issuer.etat === 'refuse') return null;
  return builtInIdentity(
    typeof issuer.emetteur === 'string' && issuer.emetteur ? issuer.emetteur : DEFAULT_ISSUER_URL,
  );
}

/** Races the issuer probe against its deadline; a late or failed answer counts as none. */
export async function probeInstallationIssuer(
  agent: AgentClient | null,
  timeoutMs = ISSUER_PROBE_TIMEOUT_MS,
): Promise<InstallationIssuer | null> {
  if (!agent) return null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const deadline = new Promise<null>((resolve) => {
    timer = setTimeout(() => resolve(null), timeoutMs);
  });
  try {
    const answer = await Promise.race([
      agent.zortakInstallationIssuer({}).then(
        (value) => value,
        () => null,
      ),
      deadline,
    ]);
    const etat = (answer as InstallationIssuer | null)?.etat;
    return etat === 'defaut' || etat === 'fichier' || etat === 'refuse' ? answer : null;
  } finally {
    clearTimeout(timer);
  }
}

/** The gate's answer: mount at once, or after a signed-in session. */
export type SignInGate = (context: {
  app: HTMLElement;
  identity: IdentityConfiguration;
  agent: AgentClient | null;
}) => Promise<void>;

export interface BootOptions {
  /** The maker-account sign-in screen; without it the application mounts at once. */
  signIn?: SignInGate;
}

type Json = Record<string, unknown>;
const section = (settings: Json | null, name: string): Json => {
  const value = settings?.[name];
  return typeof value === 'object' && value !== null ? (value as Json) : {};
};

interface StoredAccount {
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
  return {
    id,
    email,
    displayName,
    ...(aliases.length ? { aliases } : {}),
    ...(typeof identity.color === 'string' ? { color: identity.color } : {}),
    ...(Object.keys(specialFolders).length ? { specialFolders } : {}),
  };
}

function readAccounts(records: unknown): StoredAccount[] {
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
  });
  const agent = bridge ? createAgentClient(journal.wrapCaller(createAgentCaller(bridge))) : null;

  const issuer = await probeInstallationIssuer(agent);
  const identity = identityConfiguration(issuer);

  installInlineStyleCarrier(doc.documentElement);
  installTooltips(doc);

  const app = doc.getElementById('app');
  if (!app) return null;
  if (identity && options.signIn) await options.signIn({ app, identity, agent });
  const confirmHealthy = (): void => {
    bridge?.invoke('confirm_update_healthy').catch(() => undefined);
  };
  const mounted = await mountApplication({ doc, app, bridge, agent, journal, identity });
  confirmHealthy();
  return mounted;
}

interface MountContext {
  doc: Document;
  app: HTMLElement;
  bridge: ShellBridge | null;
  agent: AgentClient | null;
  journal: ReturnType<typeof createInterfaceJournal>;
  identity: IdentityConfiguration | null;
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
}

async function mountApplication(context: MountContext): Promise<MountedApplication> {
  const { doc, app, bridge, agent, journal, identity } = context;
  const win = doc.defaultView!;
  const root = doc.documentElement;
  const locale: LocaleStore = createPageLocale();
  const t = (key: string, params?: Record<string, string | number>) => locale.t(key, params);
  const plural = (key: string, count: number, params?: Record<string, string | number>) =>
    locale.plural(key, count, params);
  const socleT = socleTranslate(locale);
  root.lang = locale.getLocale();

  // 1-2: the frame of the application.
  app.replaceChildren();
  app.setAttribute('data-layout', 'rail');
  const titleBar = doc.createElement('header');
  const banner = doc.createElement('div');
  banner.className = 'app-shell-banner';
  banner.hidden = true;
  const nav = doc.createElement('nav');
  nav.className = 'app-shell-nav';
  nav.setAttribute('data-component', 'app-nav');
  const mailView = doc.createElement('main');
  mailView.className = 'app-shell-view app-shell-mail';
  const panelView = doc.createElement('main');
  panelView.className = 'app-shell-view';
  panelView.hidden = true;
  const panelContent = doc.createElement('div');
  const addAccountView = doc.createElement('section');
  addAccountView.className = 'app-add-account';
  addAccountView.setAttribute('data-role', 'add-account-view');
  addAccountView.hidden = true;
  panelView.append(panelContent, addAccountView);
  const footer = doc.createElement('footer');
  app.append(titleBar, banner, nav, mailView, panelView, footer);

  const backBar = doc.createElement('div');
  backBar.setAttribute('data-role', 'back-to-addon-bar');
  backBar.hidden = true;
  const lines = new Map<StatusLine, HTMLElement>();
  for (const name of STATUS_LINES) {
    const line = doc.createElement('p');
    line.setAttribute('data-role', name);
    line.setAttribute('role', name === 'local-agent-unavailable' ? 'alert' : 'status');
    line.className = 'app-status-line';
    line.hidden = true;
    lines.set(name, line);
  }
  const pending = doc.createElement('div');
  pending.setAttribute('data-role', 'pending-actions');
  pending.hidden = true;
  const inbox = doc.createElement('div');
  inbox.className = 'app-shell-inbox';
  mailView.append(backBar, ...lines.values(), pending, inbox);

  // Each status line is a function of the language; it re-renders on a change.
  const lineTexts = new Map<StatusLine, () => string>();
  const lineDetails = new Map<StatusLine, string>();
  const renderLine = (name: StatusLine): void => {
    const line = lines.get(name)!;
    const text = lineTexts.get(name)?.() ?? '';
    const detail = lineDetails.get(name);
    line.innerHTML = text
      ? escapeHtml(text) +
        (detail ? ` <span data-role="local-agent-detail">${escapeHtml(detail)}</span>` : '')
      : '';
    line.hidden = text === '';
  };
  const setLine = (name: StatusLine, text: (() => string) | null, detail?: string): void => {
    if (text) lineTexts.set(name, text);
    else lineTexts.delete(name);
    if (detail) lineDetails.set(name, detail);
    else lineDetails.delete(name);
    renderLine(name);
  };

  // 4: status footer, title bar and window frame.
  applyPlatform(root);
  const statusBar: StatusBar = mountStatusBar(footer, { translate: socleT });
  const shellWindow = bridge?.currentWindow() ?? null;
  let windowControls;
  if (shellWindow) {
    const pageWindow: PageWindow = {
      minimize: () => shellWindow.minimize(),
      toggleMaximize: () => shellWindow.toggleMaximize(),
      close: () => shellWindow.close(),
      outerPosition: () => shellWindow.outerPosition(),
      outerSize: () => shellWindow.outerSize(),
      scaleFactor: () => shellWindow.scaleFactor(),
      setPosition: (p) => shellWindow.setPosition(p),
      setSize: (s) => shellWindow.setSize(s),
      ...(shellWindow.startDragging ? { startDragging: () => shellWindow.startDragging!() } : {}),
      setBackgroundColor: (hex) =>
        (bridge?.currentWebview() ?? shellWindow).setBackgroundColor?.(hex),
    };
    windowControls = bindWindowFrame(app, pageWindow).windowControls;
  }
  const title = mountTitleBar(titleBar, {
    translate: socleT,
    ...(windowControls ? { windowControls } : {}),
  });
  void title;

  // 7: mailbox source: the agent's, or the demonstration mailbox.
  const listeners = agent && bridge ? createAgentListeners(agent, createAgentEvents(bridge)) : null;
  const controller = createAppShellController({
    agent: agent ?? createAgentClient(createDemoAgent()),
    demo: !agent,
    locale: () => locale.getLocale(),
    // The settings service is made further down; the list reads it once the mailbox opens.
    settingsService: {
      getSettings: () => settingsService.getSettings(),
      updateSettings: (partial) => settingsService.updateSettings(partial),
    },
    lastFolder: (accountId) => readLastView(storage).folders[accountId],
    onFolderShown: (accountId, path) => writeLastView(storage, { folders: { [accountId]: path } }),
    reportFailure: ({ total, reasons }) =>
      journal.record(
        `opération en lot : ${reasons.length}/${total} refus (${reasons.join(' ; ')})`,
      ),
  });

  const navHost = createRenderHost(nav);
  const inboxHost = createRenderHost(inbox);
  const panelHost = createRenderHost(panelContent);

  // The ordinary add form in the settings panel: shown while no account
  // exists, or after the add button; an added account is opened at once.
  let accounts: StoredAccount[] = [];
  let storedRecords: unknown = [];
  let addWanted = false;
  let unmountAddForm: (() => void) | null = null;
  const formHost = createRenderHost(addAccountView);
  const showPanel = (panel: Panel): void => {
    controller.handleAction('app.panel', (name) => (name === 'data-panel' ? panel : null));
  };
  const showAddForm = (show: boolean): void => {
    addAccountView.hidden = !show;
    if (!show || !agent) {
      if (unmountAddForm) {
        unmountAddForm();
        unmountAddForm = null;
        // Replaces any redraw still pending, so the closed form stays empty.
        formHost.scheduleRender(() => (formHost.innerHTML = ''));
      }
      return;
    }
    if (unmountAddForm) return;
    let registry: AccountRegistry;
    try {
      registry = restoreRegistry(
        Array.isArray(storedRecords) ? (storedRecords as StoredAccountRecord[]) : [],
      );
    } catch {
      registry = createAccountRegistry();
    }
    const form = createAddImapFormController({
      agent: accountAgent(agent),
      registry,
      testConnection: (params) => agent.testConnection(params),
      discover: async () => null,
    });
    unmountAddForm = mountAddAccountScreen(formHost, form, t, {
      onAdded: (accountId) => void accountAdded(accountId),
      onCancel: () => {
        addWanted = false;
        showAddForm(false);
        showPanel('mail');
      },
    });
  };
  const accountAdded = async (accountId: string): Promise<void> => {
    addWanted = false;
    showAddForm(false);
    writeLastView(storage, { accountId, unifiedRole: 'inbox' });
    await loadAccounts();
    showPanel('mail');
    await selectMailbox();
  };

  const render = (): void => {
    const model = controller.getModel();
    navHost.innerHTML = renderNav(model, t, plural);
    const mail = model.panel === 'mail';
    mailView.hidden = !mail;
    panelView.hidden = mail;
    const settingsPanel = model.panel === 'settings' && agent !== null;
    if (mail)
      inboxHost.innerHTML = renderInbox(model, t, {
        list: controller.getList()?.getModel() ?? null,
        locale: locale.getLocale(),
        now: new Date(),
      });
    else
      panelHost.innerHTML =
        renderPanel(model.panel, t) +
        (settingsPanel
          ? `<button type="button" data-action="settings.accounts.add">${escapeHtml(t('accounts.setup.open'))}</button>`
          : '');
    showAddForm(settingsPanel && (addWanted || accounts.length === 0));
    setUnreadBadge(shellWindow, model.mailUnread);
  };
  const schedule = (): void => navHost.scheduleRender(render);
  controller.subscribe(schedule);
  locale.subscribe((code) => {
    root.lang = code;
    for (const name of STATUS_LINES) renderLine(name);
    schedule();
  });
  app.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-action]');
    if (!target || !app.contains(target)) return;
    const action = target.getAttribute('data-action')!;
    if (action === 'settings.accounts.add' || action === 'accounts.setup.open') {
      addWanted = true;
      schedule();
    }
    if (controller.handleAction(action, (name) => target.getAttribute(name)))
      event.preventDefault();
  });
  // The list's own actions go to its controller; a right click on a row opens its menu.
  inboxHost.addEventListener('click', (event) => {
    const target = event.target?.closest('[data-action]') ?? null;
    const action = target?.getAttribute('data-action');
    if (!target || !action) {
      if (controller.getList()?.getModel().contextMenu)
        controller.runListAction('messageList.closeContextMenu', { getAttribute: () => null });
      return;
    }
    // A checkbox keeps its own tick; the redraw then agrees with it.
    const box = action === 'messageList.toggleChecked' || action === 'messageList.toggleCheckAll';
    // A choice made in a menu closes it (redraws keep open menus open).
    target.closest('details[open]')?.toggleAttribute('open', false);
    if (controller.runListAction(action, target, event) && !box) event.preventDefault();
  });
  // Enter in the search field searches; the page itself is never submitted.
  inboxHost.addEventListener('submit', (event) => {
    event.preventDefault();
    const form = event.target;
    if (form?.getAttribute('data-role') === 'list-search')
      controller.runListAction('mail.search', form);
  });
  // A row dragged onto a folder of the shown account moves there (the list's drop).
  const MESSAGE_TYPE = 'application/x-voldrane-message';
  const dropFolder = (
    target: { closest(s: string): { getAttribute(n: string): string | null } | null } | null,
  ) => {
    const button = target?.closest('[data-action="select-folder"]') ?? null;
    const model = controller.getModel();
    const path = button?.getAttribute('data-folder');
    const folder = model.folders.find((f) => f.path === path);
    if (!button || !folder || !model.account || model.account.id === UNIFIED_ID) return null;
    if (folder.specialUse === 'all' || folder.specialUse === 'flagged') return null;
    return { button, path: folder.path, accountId: model.account.id };
  };
  inboxHost.addDragEventListener('dragstart', (event) => {
    const id = event.target
      ?.closest('li[data-component="message-row"]')
      ?.getAttribute('data-message-id');
    if (!id || !event.dataTransfer) return;
    event.dataTransfer.setData(MESSAGE_TYPE, id);
    event.dataTransfer.effectAllowed = 'move';
  });
  inboxHost.addDragEventListener('dragover', (event) => {
    if (!event.dataTransfer?.types.includes(MESSAGE_TYPE) || !dropFolder(event.target)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'move';
    event.target
      ?.closest('[data-action="select-folder"]')
      ?.toggleAttribute('data-drop-target', true);
  });
  inboxHost.addDragEventListener('dragleave', (event) => {
    event.target
      ?.closest('[data-action="select-folder"]')
      ?.toggleAttribute('data-drop-target', false);
  });
  inboxHost.addDragEventListener('drop', (event) => {
    const target = dropFolder(event.target);
    const id = event.dataTransfer?.getData(MESSAGE_TYPE);
    if (!target || !id) return;
    event.preventDefault();
    event.target
      ?.closest('[data-action="select-folder"]')
      ?.toggleAttribute('data-drop-target', false);
    const values: Record<string, string> = {
      'data-folder': target.path,
      'data-account-id': target.accountId,
      'data-message-id': id,
    };
    controller.runListAction('message.drop', { getAttribute: (name) => values[name] ?? null });
  });
  inboxHost.addEventListener('contextmenu', (event) => {
    const row = event.target?.closest('li[data-component="message-row"]') ?? null;
    if (!row) return;
    event.preventDefault();
    controller.runListAction('messageList.contextMenu', row, event);
  });
  render();

  if (!agent) {
    const demoItem = (): void =>
      statusBar.setItem('demo', { side: 'left', text: t('app.status.demo'), tone: 'warning' });
    demoItem();
    locale.subscribe(demoItem);
  }

  // 5-6: page-wide hooks.
  installJournalHooks(journal, doc, agent);
  let bodyLinkHandler: ((link: BodyLink) => void) | null = null;
  installMessageFrames(doc, (link) => bodyLinkHandler?.(link));
  bindDiagnosticReport(app, {
    translate: socleT,
    productName: 'VOLDRANE',
    version: INTERFACE_VERSION,
    supportAddress: SUPPORT_ADDRESS,
    locale: locale.getLocale(),
    readJournal: async () => {
      if (!bridge) return '';
      const log = await bridge.invoke('read_diagnostic_log').catch(() => '');
      return typeof log === 'string' ? log : '';
    },
    save: (file) => saveFile(bridge, doc, new TextEncoder().encode(file.text), file.name),
    // No composer is mounted yet: the dialog says no mailbox can send.
    compose: () => 'no-account',
  });
  if (agent) routeExternalLinks(doc, agent);

  // 8: the account records.
  const loadAccounts = async (): Promise<boolean> => {
    if (!agent) return true;
    try {
      storedRecords = await agent.listAccountRecords({});
      accounts = readAccounts(storedRecords);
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
  await loadAccounts();

  // 9-10: updates and settings, through the settings service (in memory without the agent).
  const settingsService: SettingsService = createSettingsService({
    settingsStore: agent
      ? { load: () => agent.getSettings({}), save: (settings) => agent.saveSettings({ settings }) }
      : memorySettingsStore(),
  });
  let settings: Json | null = null;
  let channel: string | null = null;
  locale.subscribe(() => statusBar.setItem('beta', betaStatusItem(channel, socleT)));
  const settingsChanged = (): void => {
    applyAppearance(root, section(settings, 'appearance'));
    const code = section(settings, 'language').locale;
    if (isLanguageCode(code) && code !== locale.getLocale()) void locale.setLocale(code);
    const stored = section(settings, 'updates').channel;
    channel = typeof stored === 'string' ? stored : null;
    statusBar.setItem('beta', betaStatusItem(channel, socleT));
    renderPause();
  };
  const loadSettings = async (): Promise<void> => {
    try {
      settings = (await settingsService.getSettings()) as Json;
    } catch {
      return;
    }
    settingsChanged();
  };
  const changeSettings = async (partial: Json): Promise<void> => {
    try {
      settings = (await settingsService.updateSettings(partial)) as Json;
      settingsChanged();
    } catch {
      // The line keeps its state; the next load tells the truth.
    }
  };

  // The notifications-paused line, with the presets that end later than the pause.
  const pauseLine = lines.get('notifications-paused')!;
  let pauseTimer: ReturnType<typeof setTimeout> | undefined;
  const renderPause = (): void => {
    clearTimeout(pauseTimer);
    const until = section(settings, 'notifications').pausedUntil;
    if (!isPaused(until)) {
      pauseLine.innerHTML = '';
      pauseLine.hidden = true;
      return;
    }
    const end = Date.parse(until as string);
    const when = new Intl.DateTimeFormat(locale.getLocale(), {
      dateStyle: 'medium',
      timeStyle: 'short',
    }).format(new Date(end));
    const presets = (['oneHour', 'twoHours', 'tomorrow'] as const).filter(
      (preset) => Date.parse(pauseUntil(preset)) > end,
    );
    pauseLine.innerHTML =
      `<span>${escapeHtml(t('settings.notifications.pause.until', { when }))}</span>` +
      presets
        .map(
          (preset) =>
            `<button type="button" data-action="notifications-pause" data-preset="${preset}">` +
            `${escapeHtml(t(`settings.notifications.pause.${preset}`))}</button>`,
        )
        .join('') +
      `<button type="button" data-action="notifications-resume">${escapeHtml(t('settings.notifications.resume'))}</button>`;
    pauseLine.hidden = false;
    pauseTimer = setTimeout(renderPause, Math.min(end - Date.now() + 500, 2_147_483_647));
  };
  locale.subscribe(renderPause);
  pauseLine.addEventListener('click', (event) => {
    const button = (event.target as Element | null)?.closest?.('[data-action]');
    const action = button?.getAttribute('data-action');
    if (action === 'notifications-pause') {
      const preset = button!.getAttribute('data-preset') as PauseChoice;
      void changeSettings({ notifications: { pausedUntil: pauseUntil(preset) } });
    } else if (action === 'notifications-resume') {
      void changeSettings({ notifications: { pausedUntil: undefined } });
    }
  });

  const updateSettings = async (): Promise<UpdateSettings> => {
    const updates = section(settings, 'updates');
    const channel = updates.channel === 'beta' ? 'beta' : 'stable';
    let seed =
      typeof updates.installSeed === 'string' && /^[0-9a-f]{32}$/.test(updates.installSeed)
        ? updates.installSeed
        : '';
    if (!seed) {
      seed = newInstallSeed();
      await changeSettings({ updates: { installSeed: seed } });
    }
    return { channel, installSeed: seed };
  };
  const readReleaseFeed = (): Promise<unknown> =>
    agent ? agent.releaseFeed({}) : Promise.resolve(null);
  const updates: UpdateController = createUpdateController({
    bridge,
    readFeed: readReleaseFeed,
    updateSettings,
  });
  if (agent) {
    const checkSupported = async (): Promise<void> => {
      const text = await unsupportedVersionText(readReleaseFeed, t);
      setLine('unsupported-version', text ? () => t('update.unsupported.message') : null);
    };
    void checkSupported();
    win.setInterval(() => void checkSupported(), UNSUPPORTED_CHECK_MS);
  }
  let mailto: MailtoQueue | null = null;
  if (bridge) {
    bridge
      .invoke('update_exit_refusals')
      .then((record) =>
        setLine(
          'update-exit-refused',
          exitRefusedText(record, t) ? () => exitRefusedText(record, t) : null,
        ),
      )
      .catch(() => undefined);
    watchComposing(doc, bridge);
    // The composer attaches itself to this queue when it can take a link.
    const queue = createMailtoQueue(() => controller.handleAction('app.panel', () => 'mail'));
    mailto = queue;
    takeMailtoLinks(bridge, (link) => queue.open(link));
    const refresh = (): void => void updates.refreshPending();
    refresh();
    win.addEventListener('focus', refresh);
    doc.addEventListener('visibilitychange', () => {
      if (doc.visibilityState === 'visible') refresh();
    });
  }
  await loadSettings();

  // The application lock, over the page from the start when a code is set.
  const appLock = (): unknown => section(settings, 'security').appLock;
  const lockStorage = (() => {
    try {
      return win.localStorage;
    } catch {
      const values = new Map<string, string>();
      return {
        getItem: (key: string) => values.get(key) ?? null,
        setItem: (key: string, value: string) => void values.set(key, value),
      };
    }
  })();
  installLockLayer({
    window: win,
    app,
    storage: lockStorage,
    verifier: () => {
      const lock = appLock();
      return typeof lock === 'object' && lock !== null ? (lock as Json).verifier : undefined;
    },
    idleMinutes: () => idleMinutesOf(appLock()),
    t,
  });

  // 12: account events.
  const offline = new Set<string>();
  const renderOffline = (): void => {
    const names = accounts.filter((a) => offline.has(a.id)).map((a) => a.displayName);
    setLine(
      'account-offline',
      names.length ? () => t('accounts.offline.notice', { accounts: names.join(', ') }) : null,
    );
  };
  if (listeners) {
    listeners.onAccountStatus(({ accountId, online }) => {
      if (online) offline.delete(accountId);
      else offline.add(accountId);
      renderOffline();
    });
    listeners.onAccountsChanged(() => {
      void loadAccounts()
        .then(() => selectMailbox())
        .then(loadSettings);
    });
    listeners.onSyncDomainsChanged((domains) => {
      if (!domains.includes('settings')) return;
      void loadSettings();
      // Sorting lists and switches changed elsewhere reach the shown list.
      void controller.getList()?.reloadSortingSettings();
    });
    if (identity) void agent?.inventoryConfigure({ config: identity }).catch(() => undefined);
  }

  // Pending actions of the shown account and first synchronisations, in the
  // pending-actions box and the status footer.
  let shownAccountId: string | null = null;
  const pendingByAccount = new Map<string, AccountActions>();
  const pendingBox = { busy: false, confirming: null as string | null };
  const firstSyncs = new Map<string, FirstSyncStatus>();
  const nameOf = (id: string): string => accounts.find((a) => a.id === id)?.displayName ?? id;
  const renderActivity = (): void => {
    const shown = [...pendingByAccount.values()].filter((e) => e.accountId === shownAccountId);
    pending.innerHTML = pendingActionsHtml(shown, pendingBox, t);
    pending.hidden = pending.innerHTML === '';
    const activities = pendingActivities(shown, t);
    for (const [id, status] of firstSyncs) {
      const footer = firstSyncFooter(id, nameOf(id), status, t, locale.getLocale());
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
      pendingByAccount.set(accountId, { accountId, accountName: nameOf(accountId), actions });
    } catch {
      // Read again at the next change.
    }
    renderActivity();
  };
  const pendingTimers = new Map<string, ReturnType<typeof setTimeout>>();
  const PENDING_SETTLE_MS = 250;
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
      void runPending(() => agent.discardPendingAction({ accountId, actionId }), accountId).then(
        () => void controller.getList()?.refreshMessages(),
      );
    } else if (action === 'app.firstSync.resume') {
      const id = (target.getAttribute('data-vd-status-item') ?? '').replace(/^first-sync:/, '');
      if (id) void agent.firstSyncResume({ accountId: id }).catch(() => undefined);
    }
  });

  // 16: select and open the mailbox.
  const connections = new Map<string, Promise<boolean>>();
  const inboxWatches = new Map<string, () => void>();
  const connect = (account: StoredAccount): Promise<boolean> => {
    let attempt = connections.get(account.id);
    if (!attempt) {
      attempt = agent!.addAccount(addAccountParams(account.record)).then(
        (answer) => {
          const online = answer?.online === true;
          if (online) offline.delete(account.id);
          else offline.add(account.id);
          renderOffline();
          void readPending(account.id);
          // A change in the account's inbox refreshes the list (at most once per pause).
          inboxWatches.get(account.id)?.();
          inboxWatches.set(
            account.id,
            listeners!.watchFolder(account.id, 'INBOX', () => controller.mailChanged(account.id)),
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
  const storage = (() => {
    try {
      return win.localStorage;
    } catch {
      return null;
    }
  })();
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
    const real = accounts.filter((a) => a.id !== DEMO_ACCOUNT_ID);
    // 1: forget the accounts that disappeared.
    const present = new Set(real.map((a) => a.id));
    for (const gone of [...known].filter((id) => !present.has(id))) {
      connections.delete(gone);
      inboxWatches.get(gone)?.();
      inboxWatches.delete(gone);
      offline.delete(gone);
      pendingByAccount.delete(gone);
      firstSyncs.delete(gone);
      statusBar.setItem(`first-sync:${gone}`, null);
      void agent.removeAccount({ accountId: gone }).catch(() => undefined);
    }
    known = present;
    renderOffline();
    // 2: connect every account that has its credentials.
    for (const account of real.filter((a) => !a.awaiting))
      void connect(account).catch(() => undefined);
    // 3-4: the target and its key.
    const target = chooseMailbox(real, readLastView(storage));
    const awaitingIds = real.filter((a) => a.awaiting).map((a) => a.id);
    const key = mailboxKey(target, awaitingIds);
    if (key === shownKey) return;
    shownKey = key;
    if (target.kind === 'placeholder') {
      shownAccountId = null;
      renderActivity();
      await controller.openMailbox(null);
      return;
    }
    // 5: open the target's accounts.
    journal.record(
      `vue du courrier : ${target.kind === 'unified' ? 'boîte unifiée' : 'une boîte'}`,
    );
    const members = real.filter((a) =>
      target.kind === 'unified' ? target.members.includes(a.id) : a.id === target.id,
    );
    shownAccountId = target.kind === 'account' ? target.id : null;
    if (target.kind === 'account') void readPending(target.id);
    if (members.every((a) => a.awaiting)) {
      controller.showAwaiting();
      return;
    }
    const attempts = await Promise.allSettled(members.filter((a) => !a.awaiting).map(connect));
    const failure = attempts.find((r): r is PromiseRejectedResult => r.status === 'rejected');
    const shown: ShownAccount =
      target.kind === 'unified'
        ? { id: UNIFIED_ID, name: t(`inbox.folder.${target.role}`) }
        : { id: target.id, name: members[0]!.displayName };
    await controller.openMailbox({
      shown,
      accounts: members.filter((a) => !a.awaiting).map((a) => a.list),
      ...(target.kind === 'unified' ? { role: target.role } : {}),
    });
    if (failure && attempts.every((r) => r.status === 'rejected')) {
      const first = members.find((a) => !a.awaiting)!;
      controller.showError(
        t('accounts.connectError', {
          account: first.displayName,
          reason: (failure.reason as Error)?.message ?? String(failure.reason),
        }),
      );
    }
  };
  app.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-action="select-account"]');
    if (!target) return;
    const accountId = target.getAttribute('data-account-id');
    if (!accountId) return;
    const role = target.getAttribute('data-unified-role');
    writeLastView(storage, { accountId, unifiedRole: isUnifiedRole(role) ? role : 'inbox' });
    void selectMailbox();
  });
  await selectMailbox();

  // Relative dates, due headings and day filters follow the local day.
  win.setInterval(() => controller.getList()?.refreshToday(), LIST_DAY_CHECK_MS);

  // 17: offline retention.
  const keepDays = section(settings, 'storage').offlineRetentionDays;
  if (agent && typeof keepDays === 'number' && [30, 90, 180, 365].includes(keepDays)) {
    await Promise.allSettled([...connections.values()]);
    await agent.cleanOfflineCache({ keepDays }).catch(() => undefined);
  }
  return {
    locale,
    updates,
    mailto,
    agent,
    settings: settingsService,
    setBodyLinkHandler: (handler) => {
      bodyLinkHandler = handler;
    },
  };
}
