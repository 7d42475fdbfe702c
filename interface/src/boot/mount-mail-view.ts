// The mail view and the panels beside it: the navigation rail, the folders,
// the message list with its toolbar and the reading pane (the application
// shell's controller), their clicks, drags and context menus, and the form
// that adds an account in the settings panel.

import { scamHooks } from '../reading/scam-port.ts';
import { localPhishing } from '../assistant/local-checks.ts';
import { mountClinical, registerValidationPanel, type PageClinical } from './mount-clinical.ts';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { createAddAccountPanel } from '../accounts/add-account-panel.ts';
import type { AccountFormValues } from '../accounts/add-flows.ts';
import {
  createAppShellController,
  renderInbox,
  renderPanel,
  type AppShellController,
  type Panel,
} from '../app-shell/app-shell.ts';
import { pickImportFiles } from '../app-shell/import-picker.ts';
import { installInboxEvents } from '../app-shell/inbox-events.ts';
import { installMailDragDrop } from '../app-shell/mail-drag-drop.ts';
import {
  builtInPanels,
  createPanelRegistry,
  renderRail,
  type MountedPanel,
  type PanelDefinition,
  type PanelRegistry,
} from '../app-shell/panels.ts';
import type { SidebarLayout } from '../app-shell/sidebar.ts';
import { mountSidebar } from './mount-sidebar.ts';
import { createNewMailCollector, showDesktopNotice } from '../app-shell/new-mail.ts';
import type { NewMailNotice, NotificationSettings } from '../settings/notifications.ts';
import { createDemoAgent } from '../app-shell/demo.ts';
import {
  createEntityActions,
  mountEntityMenus,
  type EntityActionRegistry,
} from '../app-shell/entity-menu.ts';
import { readLastView, writeLastView } from '../app-shell/mailbox-choice.ts';
import { createAgentClient } from '../host/agent-client.ts';
import { printHtml, saveFile, setUnreadBadge, speak } from '../host/desktop.ts';
import { createAttachmentViewer } from '../reading/attachment-viewer.ts';
import { createDock, readDock, refreshDockOverflow, type DockSettings } from '../reading/dock.ts';
import type { ReadingComposeHooks } from '../reading/compose-hooks.ts';
import type { ReadingPaneHooks } from '../reading/hooks.ts';
import { pageTranslator } from '../translation/page-translator.ts';
import { renderReadingPane } from '../reading/view.ts';
import { readingErrorTexts, readingMailTexts } from '../reading/pane-texts.ts';
import { createRenderHost } from '../host/render-host.ts';
import { createPaintMarks } from '../host/paint-marks.ts';
import type { SettingsService } from '../settings/service.ts';
import { createVirtualRows, type VirtualRows } from '../message-list/virtual-rows.ts';
import type { Frame } from './mount-frame.ts';
import type { MountContext } from './mount-context.ts';

export interface MailViewOptions {
  /** The settings service, made after the view; the list reads it once the mailbox opens. */
  settingsService: () => SettingsService;
  /** How many accounts are stored, and their records as the agent keeps them. */
  accounts: () => { count: number; records: unknown };
  /** An account was added through the form. */
  onAccountAdded(accountId: string): Promise<void>;
}

export interface MailView {
  controller: AppShellController;
  /** The message list's lines in and near view. */
  listRows: VirtualRows;
  /** Shows a panel of the rail ('mail', 'settings' …). */
  showPanel(panel: Panel): void;
  /** Closes the add form once its account is added. */
  closeAddForm(): void;
  /** Opens the add form (from the settings screen's accounts page), filled with what is known. */
  openAddForm(values?: Partial<AccountFormValues>, discover?: boolean): void;
  /** Draws a panel of the rail with a feature's own view (in place of the placeholder); redraws now. */
  setPanelRenderer(panel: Panel, render: () => string): void;
  /** Gives the reading pane the editor's answers (reply, forward, snooze…); their controls appear. */
  setComposeHooks(hooks: ReadingComposeHooks): void;
  /** Gives the reading pane what other screens answer (agenda, contacts); their controls appear. */
  setReadingHooks(hooks: Partial<ReadingPaneHooks>): void;
  /** The clinical reports' intake and validation panel (none without an agent). */
  clinical: PageClinical | null;
  /** The panels of the rail; a screen registers its own with a mount function. */
  panels: PanelRegistry;
  /** Registers (or completes) a panel: its mount function draws it when first shown. */
  registerPanel(definition: PanelDefinition): void;
  /** The health setting that shows the validation panel. */
  setCrValidation(on: boolean): void;
  sidebar: SidebarLayout;
  /** A change in an account's inbox: new unread messages are announced. */
  newMail(accountId: string, change: unknown): void;
  /** The settings were read or saved: the window badge follows `notifications.unreadBadge`. */
  settingsApplied(settings: Record<string, unknown>): void;
  /** The actions the entity menus run; a screen registers its own (contacts.select, feeds.open…). */
  entityActions: EntityActionRegistry;
}

export function mountMailView(
  context: MountContext,
  frame: Frame,
  options: MailViewOptions,
): MailView {
  const { app, doc, win, bridge, agent, journal, locale, t, plural, storage } = context;
  const { nav, mailView, panelView, panelContent, settingsView, addAccountView, inbox, statusBar } =
    frame;
  // What the reading pane can use here. Reply, contacts, external links and the
  // other hooks come with the screens that own them; until then their controls stay hidden.
  const synthesis = (win as Window & { speechSynthesis?: SpeechSynthesis }).speechSynthesis;
  // Clinical reports: the reading pane's intake and the validation queue's panel.
  const clinical = agent
    ? mountClinical(
        agent,
        async () => {
          const settings = await options.settingsService().getSettings();
          return (settings.health ?? {}) as Record<string, unknown>;
        },
        undefined,
        () => t('readingPane.crIntake.error.disabled'),
      )
    : null;
  const readingHooks: ReadingPaneHooks = {
    ...(clinical ? { crIntake: clinical.crIntake } : {}),
    // Translation on this device, from the update server the shell names.
    ...(bridge ? { localTranslator: pageTranslator(win, bridge.invoke('update_origin')) } : {}),
    saveAttachment: (file) => saveFile(bridge, doc, file.data, file.filename),
    attachmentViewer: createAttachmentViewer(doc),
    printDocument: (html) =>
      printHtml(doc, html, () => context.journal.noteModalWait(), context.bridge),
    systemPrefersDark: () => win.matchMedia?.('(prefers-color-scheme: dark)').matches === true,
    // The window lets the page write the clipboard; a refusal reaches the pane as an error.
    copyText: async (text) => {
      if (!win.navigator.clipboard) throw new Error('Presse-papiers indisponible.');
      await win.navigator.clipboard.writeText(text);
    },
    ...(synthesis
      ? {
          speech: {
            available: true,
            speak: (text: string, onEnd: () => void) => speak(win, text, locale.getLocale(), onEnd),
            stop: () => synthesis.cancel(),
          },
        }
      : {}),
    // Links leave for the user's browser through the agent, which admits web addresses only.
    ...(agent
      ? {
          openExternalLink: async (url: string) => {
            await agent.openExternalLink({ url });
          },
        }
      : {}),
    ...(agent
      ? {
          findSimilarMessages: (place: { accountId: string; messageId: string }) =>
            agent.findSimilarMessages(place),
        }
      : {}),
    // The copilot's phishing check stays on the workstation; declared legitimate senders are safe.
    assessPhishing: async (message) => {
      const settings = await options.settingsService().getSettings();
      const listed = (settings.security as Record<string, unknown> | undefined)?.legitimateSenders;
      return localPhishing(
        message,
        Array.isArray(listed) ? listed.filter((a): a is string => typeof a === 'string') : [],
      );
    },
    ...(agent
      ? scamHooks(
          agent,
          () => locale.getLocale(),
          async () => {
            const settings = await options.settingsService().getSettings();
            const key = (settings.security as Record<string, unknown> | undefined)
              ?.bristaneReportKey;
            return typeof key === 'string' && key.trim() ? key.trim() : null;
          },
          () => t('readingPane.error.scamNoVerdict'),
        )
      : {}),
  };
  // The dock keeps its side and state in the settings; they are read when the settings are.
  const mirrorDock = (dock: DockSettings): void => {
    doc.documentElement.setAttribute('data-reading-dock-side', dock.side);
    doc.documentElement.setAttribute('data-reading-dock-state', dock.state);
  };
  const dock = createDock(readDock(null), (state) => {
    mirrorDock(state);
    void options
      .settingsService()
      .updateSettings({ appearance: { readingDock: state } })
      .catch((error: unknown) =>
        journal.record(`volet de lecture : réglage non enregistré (${String(error)})`),
      );
  });
  let dockRead = false;
  const readDockSettings = (): void => {
    if (dockRead) return;
    dockRead = true;
    void options
      .settingsService()
      .getSettings()
      .then((settings) => {
        dock.restore(readDock(settings.appearance?.readingDock));
        mirrorDock(dock.getModel());
        schedule();
      })
      .catch(() => (dockRead = false));
  };
  let crValidation = false;
  const panels = createPanelRegistry(builtInPanels({ crValidation: () => crValidation }));
  const controller = createAppShellController({
    isPanel: (id) => panels.has(id) && !panels.get(id).hidden?.(),
    saveFile: (bytes, filename) => saveFile(bridge, doc, bytes, filename),
    pickImportFiles: (pick) => pickImportFiles(doc, pick?.directory === true),
    agent: agent ?? createAgentClient(createDemoAgent()),
    demo: !agent,
    locale: () => locale.getLocale(),
    t,
    settingsService: {
      getSettings: () => options.settingsService().getSettings(),
      updateSettings: (partial) => options.settingsService().updateSettings(partial),
    },
    lastFolder: (accountId) => readLastView(storage).folders[accountId],
    onFolderShown: (accountId, path) => writeLastView(storage, { folders: { [accountId]: path } }),
    reportFailure: ({ total, reasons }) =>
      journal.record(
        `opération en lot : ${reasons.length}/${total} refus (${reasons.join(' ; ')})`,
      ),
    readingHooks,
    journal: (line) => journal.record(line),
  });
  const mailTexts = (): void => controller.reading.setMailTexts(readingMailTexts(t));
  const paneErrorTexts = (): void => controller.reading.setErrorTexts(readingErrorTexts(t));
  mailTexts();
  paneErrorTexts();
  locale.subscribe(paneErrorTexts);
  locale.subscribe(mailTexts);

  const navHost = createRenderHost(nav);
  const inboxHost = createRenderHost(inbox);
  const panelHost = createRenderHost(panelContent);
  const paintMarks = createPaintMarks(win);
  const listRows = createVirtualRows();

  // An editor or confirmation that opens takes the focus (its field, or the cancel button).
  let editorShown: string | null = null;
  const showPanel = (panel: Panel): void => {
    controller.handleAction('app.panel', (name) => (name === 'data-panel' ? panel : null));
  };
  // The ordinary add form in the settings panel: shown while no account
  // exists, or after the add button; an added account is opened at once.
  let addWanted = false;
  const addAccount = createAddAccountPanel({
    view: addAccountView,
    agent,
    t,
    records: () => options.accounts().records,
    onAdded: (accountId) => void options.onAccountAdded(accountId),
    onCancel: () => {
      addWanted = false;
      addAccount.show(false);
      showPanel('mail');
    },
  });

  // The window's unread badge (setting `notifications.unreadBadge`).
  let unreadBadgeOn = true;
  const panelRenderers = new Map<Panel, () => string>();
  // Panels drawn by their own mount function, each in an element of its own.
  const mountedPanels = new Map<string, { host: HTMLElement; mounted: MountedPanel | null }>();
  let shownPanel: string | null = null;
  const showMountedPanel = (panel: string | null): boolean => {
    const definition = panel && panels.has(panel) ? panels.get(panel) : null;
    const wanted = definition?.mount ? definition.id : null;
    if (wanted !== shownPanel) {
      const before = shownPanel ? mountedPanels.get(shownPanel) : undefined;
      if (before) {
        before.host.hidden = true;
        before.mounted?.hidden?.();
      }
      shownPanel = wanted;
      if (wanted && definition?.mount) {
        let entry = mountedPanels.get(wanted);
        if (!entry) {
          const host = doc.createElement('section');
          host.setAttribute('data-panel-host', wanted);
          host.className = 'app-panel-host';
          panelView.append(host);
          entry = { host, mounted: definition.mount(host) ?? null };
          mountedPanels.set(wanted, entry);
        } else entry.mounted?.shown?.();
        entry.host.hidden = false;
      }
    }
    return wanted !== null;
  };
  const render = (): void => {
    const model = controller.getModel();
    panels.setBadge('mail', model.mailUnread);
    navHost.innerHTML = renderRail(panels, model.panel, { t, plural, locale: locale.getLocale() });
    const mail = model.panel === 'mail';
    mailView.hidden = !mail;
    panelView.hidden = mail;
    const settingsPanel = model.panel === 'settings' && agent !== null;
    const settingsShown = model.panel === 'settings';
    if (mail) {
      const pane = model.readingPane;
      if (pane) readDockSettings();
      if (pane && 'model' in pane) dock.messageShown(pane.options.rowId);
      if (pane && 'model' in pane && pane.options.source !== null)
        dock.sourceShown(pane.options.rowId);
      inboxHost.innerHTML = renderInbox(model, t, {
        list: controller.getList()?.getModel() ?? null,
        locale: locale.getLocale(),
        now: new Date(),
        tools: { agent: agent !== null },
        rows: listRows,
        readingHtml: renderReadingPane(pane, {
          t,
          plural,
          locale: locale.getLocale(),
          hooks: readingHooks,
          dock: dock.getModel(),
          selectedTab: (tabs) => dock.selectedTab(tabs),
          canOpenMessages: true,
          canSearch: controller.getList() !== null,
        }),
      });
      listRows.drawn(inbox);
      paintMarks.check(inbox);
      refreshDock();
    }
    const editor = mail ? model.folderEditor : null;
    const editorKey = editor ? `${editor.mode}:${editor.path ?? ''}` : null;
    if (editorKey !== null && editorKey !== editorShown) inboxHost.focusField('[data-autofocus]');
    editorShown = editorKey;
    // Without a mailbox the settings stay reachable (linking this device starts there).
    const addForm = settingsPanel && addWanted;
    // The settings screen fills the panel, except while the add form is open.
    settingsView.hidden = !settingsShown || addForm;
    const ownMount = showMountedPanel(mail || settingsShown ? null : model.panel);
    panelContent.hidden = (settingsShown && !addForm) || ownMount;
    if (!mail && !ownMount)
      // While the add form is open it is the whole screen: no placeholder card above it.
      panelHost.innerHTML = addForm
        ? `<h1 class="app-add-account-title">${escapeHtml(t('accounts.setup.open'))}</h1>`
        : settingsShown
          ? ''
          : (panelRenderers.get(model.panel)?.() ?? renderPanel(model.panel, t));
    addAccount.show(addForm);
    // The window's badge follows the rail's unless the setting turns it off.
    setUnreadBadge(frame.shellWindow, unreadBadgeOn ? model.mailUnread : 0);
  };
  const schedule = (): void => navHost.scheduleRender(render);
  // The dock's head is measured again whenever its size changes (a redraw that
  // brought its items back, a wider pane, a late layout), not only on renders.
  const Observer = doc.defaultView?.ResizeObserver;
  const dockHeadSize = Observer ? new Observer(() => refreshDock()) : null;
  let watchedHead: Element | null = null;
  const refreshDock = (): void => {
    const pane = inbox.querySelector<HTMLElement>(
      '[data-component="reading-pane"][data-layout="dock"]',
    );
    const head = pane?.querySelector('[data-role="dock-head"]') ?? null;
    if (head !== watchedHead) {
      if (watchedHead) dockHeadSize?.unobserve(watchedHead);
      if (head) dockHeadSize?.observe(head);
      watchedHead = head;
    }
    if (pane) refreshDockOverflow(pane);
  };
  win.addEventListener('resize', refreshDock);
  controller.subscribe(schedule);
  locale.subscribe(schedule);
  panels.subscribe(schedule);
  if (clinical) registerValidationPanel(panels, clinical.panel, t, locale);
  const sidebar = mountSidebar(context, frame, {
    mailShown: () => controller.getModel().panel === 'mail',
    settingsService: options.settingsService,
  });
  app.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-action]');
    if (!target || !app.contains(target)) return;
    const action = target.getAttribute('data-action')!;
    if (action === 'accounts.setup.open') {
      addWanted = true;
      schedule();
    }
    if (controller.handleAction(action, (name) => target.getAttribute(name)))
      event.preventDefault();
  });
  // The dock's tabs and buttons, then the reading pane's own actions.
  inboxHost.addEventListener('click', (event) => {
    if (!event.within('[data-component="reading-pane"]')) return;
    const pick = event.target?.closest('[data-dock-pick]') ?? null;
    const tab = event.target?.closest('[data-dock-tab][role="tab"]') ?? null;
    const which = event.target?.closest('[data-dock-action]') ?? null;
    const pane = controller.getModel().readingPane;
    const tabs =
      pane && 'model' in pane
        ? [...inbox.querySelectorAll('[data-role="dock-tabs"] > [role="tab"]')].map(
            (e) => e.getAttribute('data-dock-tab') ?? '',
          )
        : [];
    const chosen = pick?.getAttribute('data-dock-pick') ?? tab?.getAttribute('data-dock-tab');
    if (pick) pick.closest('details')?.toggleAttribute('open', false);
    if (chosen) dock.clickTab(chosen, tabs);
    else if (which) dock.action(which.getAttribute('data-dock-action') ?? '');
    if (chosen || which) {
      event.preventDefault();
      schedule();
    }
  });
  installInboxEvents(inboxHost, controller);
  installMailDragDrop(inboxHost, controller);
  // Escape closes the row menu.
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !controller.getList()?.getModel().contextMenu) return;
    event.preventDefault();
    controller.runListAction('messageList.closeContextMenu', { getAttribute: () => null });
  });
  // Escape closes the open drop-down menus ("Plus d'actions", snooze, …); the
  // keyboard goes back to the menu's button when it was inside.
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    const open = [...app.querySelectorAll('details[open]')].filter((d) =>
      [...d.children].some((c) => c.getAttribute('role') === 'menu'),
    );
    if (open.length === 0) return;
    event.preventDefault();
    const focused = doc.activeElement;
    for (const menu of open) {
      menu.removeAttribute('open');
      if (focused && menu.contains(focused))
        (menu.querySelector('summary') as HTMLElement | null)?.focus();
    }
  });
  // Right clicks on entities: each item runs the screen's own actions, which screens register.
  const entityActions = createEntityActions();
  const FOLDER_ACTIONS: Record<string, string> = {
    'folder.select': 'select-folder',
    'folder.rename': 'folder.rename',
    'folder.delete': 'folder.delete',
    'folder.toggleFavorite': 'folder.toggleFavorite',
    'folder.export': 'folder.export',
    'folder.runRules': 'folder.runRules',
  };
  for (const [name, action] of Object.entries(FOLDER_ACTIONS))
    entityActions.register(name, (attributes) => {
      controller.handleAction(action, (attribute) => attributes[attribute] ?? null);
    });
  mountEntityMenus(app, entityActions.lookup, (key) => t(key));

  // A click on a new-mail notice shows the inbox, and the message when it was one.
  const openNotified = (notice: NewMailNotice): void => {
    showPanel('mail');
    controller.handleAction('select-folder', (name) => (name === 'data-folder' ? 'INBOX' : null));
    if (notice.messageId) void controller.getList()?.revealMessageById('INBOX', notice.messageId);
  };
  const newMail = createNewMailCollector({
    show: (notice) => showDesktopNotice(win, notice, t, openNotified),
    settings: async () => {
      const settings = (await options.settingsService().getSettings()) as Record<
        string,
        Record<string, unknown> | undefined
      >;
      const vips = settings.sorting?.vipSenders;
      const muted = settings.conversations?.muted;
      return {
        notifications: (settings.notifications ?? {}) as NotificationSettings,
        vips: Array.isArray(vips) ? vips.filter((v): v is string => typeof v === 'string') : [],
        muted: Array.isArray(muted) ? muted.filter((v): v is string => typeof v === 'string') : [],
      };
    },
    ...(agent
      ? {
          markRead: (accountId: string, messageId: string) =>
            agent.setMessageFlags({ accountId, messageId, flags: { seen: true } }),
        }
      : {}),
    accountName: (id) => {
      const records = options.accounts().records;
      const found = (Array.isArray(records) ? records : []).find(
        (r: { account?: { id?: string } }) => r?.account?.id === id,
      ) as { account?: { displayName?: string; email?: string } } | undefined;
      return found?.account?.displayName || found?.account?.email || id;
    },
  });
  render();

  if (!agent) {
    const demoItem = (): void =>
      statusBar.setItem('demo', { side: 'left', text: t('app.status.demo'), tone: 'warning' });
    demoItem();
    locale.subscribe(demoItem);
  }

  return {
    controller,
    listRows,
    showPanel,
    closeAddForm: () => {
      addWanted = false;
      addAccount.show(false);
    },
    openAddForm: (values, discover) => {
      addWanted = true;
      addAccount.prefill(values ?? null, discover === true);
      schedule();
    },
    setPanelRenderer: (panel, draw) => {
      panelRenderers.set(panel, draw);
      schedule();
    },
    setComposeHooks: (hooks) => {
      readingHooks.compose = hooks;
      schedule();
    },
    setReadingHooks: (hooks) => {
      Object.assign(readingHooks, hooks);
      schedule();
    },
    clinical,
    panels,
    registerPanel: (definition) => panels.register(definition),
    setCrValidation(on) {
      if (on === crValidation) return;
      crValidation = on;
      // The rail's badge counts the reports waiting as soon as the panel is offered.
      if (on) void clinical?.panel.load();
      // The validation panel shown while its setting is turned off gives way to the mail.
      if (!on && controller.getModel().panel === 'validation') showPanel('mail');
      schedule();
    },
    sidebar,
    entityActions,
    newMail: (accountId, change) => newMail.add(accountId, change),
    settingsApplied(settings) {
      const on =
        (settings.notifications as Record<string, unknown> | undefined)?.unreadBadge !== false;
      if (on === unreadBadgeOn) return;
      unreadBadgeOn = on;
      schedule();
    },
  };
}
