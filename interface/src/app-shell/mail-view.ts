// The mail view and the panels beside it: the navigation rail, the folders,
// the message list with its toolbar and the reading pane (the application
// shell's controller), their clicks, drags and context menus, and the form
// that adds an account in the settings panel.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { createAddAccountPanel } from '../accounts/add-account-panel.ts';
import type { AccountFormValues } from '../accounts/add-flows.ts';
import { createAgentClient } from '../host/agent-client.ts';
import { saveFile, setUnreadBadge } from '../host/desktop.ts';
import type { MountContext } from '../host/mount-context.ts';
import { createPaintMarks } from '../host/paint-marks.ts';
import { createRenderHost } from '../host/render-host.ts';
import { createVirtualRows, type VirtualRows } from '../message-list/virtual-rows.ts';
import type { ReadingComposeHooks } from '../reading/compose-hooks.ts';
import type { ReadingPaneHooks } from '../reading/hooks.ts';
import { readingErrorTexts, readingMailTexts } from '../reading/pane-texts.ts';
import { renderReadingPane } from '../reading/view.ts';
import type { SettingsService } from '../settings/service.ts';
import {
  createAppShellController,
  renderInbox,
  renderPanel,
  type AppShellController,
  type Panel,
} from './app-shell.ts';
import { createDemoAgent } from './demo.ts';
import { wireReadingDock } from './dock-wiring.ts';
import type { EntityActionRegistry } from './entity-menu.ts';
import type { Frame } from './frame.ts';
import { pickImportFiles } from './import-picker.ts';
import { installInboxEvents } from './inbox-events.ts';
import { installMailDragDrop } from './mail-drag-drop.ts';
import { installMailMenus } from './mail-menus.ts';
import { readLastView, writeLastView } from './mailbox-choice.ts';
import { pageNewMail } from './new-mail-notices.ts';
import { createPanelHosts } from './panel-hosts.ts';
import {
  builtInPanels,
  createPanelRegistry,
  renderRail,
  type PanelDefinition,
  type PanelRegistry,
} from './panels.ts';

export interface MailViewOptions {
  /** The settings service, made after the view; the list reads it once the mailbox opens. */
  settingsService: () => SettingsService;
  /** How many accounts are stored, and their records as the agent keeps them. */
  accounts: () => { count: number; records: unknown };
  /** An account was added through the form. */
  onAccountAdded(accountId: string): Promise<void>;
  /** What the reading pane can use here; the screens that own more hooks add theirs. */
  readingHooks: ReadingPaneHooks;
  /** The validation panel is offered: its queue is read for the rail's badge. */
  loadValidation?(): void;
}

export interface MailViewParts {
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
  /** The panels of the rail; a screen registers its own with a mount function. */
  panels: PanelRegistry;
  /** Registers (or completes) a panel: its mount function draws it when first shown. */
  registerPanel(definition: PanelDefinition): void;
  /** The health setting that shows the validation panel. */
  setCrValidation(on: boolean): void;
  /** A change in an account's inbox: new unread messages are announced. */
  newMail(accountId: string, change: unknown): void;
  /** The settings were read or saved: the window badge follows `notifications.unreadBadge`. */
  settingsApplied(settings: Record<string, unknown>): void;
  /** The actions the entity menus run; a screen registers its own (contacts.select, feeds.open…). */
  entityActions: EntityActionRegistry;
}

export function createMailView(
  context: MountContext,
  frame: Frame,
  options: MailViewOptions,
): MailViewParts {
  const { app, doc, win, bridge, agent, journal, locale, t, plural, storage } = context;
  const { nav, mailView, panelView, panelContent, settingsView, addAccountView, inbox } = frame;
  const { readingHooks } = options;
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
        t('messageList.batch.report', {
          count: String(reasons.length),
          total: String(total),
          reasons: reasons.join(' ; '),
        }),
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
  const showMountedPanel = createPanelHosts(doc, panelView, panels);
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
  const { dock, readDockSettings, refreshDock } = wireReadingDock({
    doc,
    win,
    journal,
    inbox,
    inboxHost,
    controller,
    settingsService: options.settingsService,
    schedule,
  });
  controller.subscribe(schedule);
  locale.subscribe(schedule);
  panels.subscribe(schedule);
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
  installInboxEvents(inboxHost, controller);
  installMailDragDrop(inboxHost, controller);
  const entityActions = installMailMenus(doc, app, controller, t);
  // A click on a new-mail notice shows the inbox, and the message when it was one.
  const newMail = pageNewMail(win, t, agent, options, (notice) => {
    showPanel('mail');
    controller.handleAction('select-folder', (name) => (name === 'data-folder' ? 'INBOX' : null));
    if (notice.messageId) void controller.getList()?.revealMessageById('INBOX', notice.messageId);
  });
  render();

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
    panels,
    registerPanel: (definition) => panels.register(definition),
    setCrValidation(on) {
      if (on === crValidation) return;
      crValidation = on;
      // The rail's badge counts the reports waiting as soon as the panel is offered.
      if (on) options.loadValidation?.();
      // The validation panel shown while its setting is turned off gives way to the mail.
      if (!on && controller.getModel().panel === 'validation') showPanel('mail');
      schedule();
    },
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
