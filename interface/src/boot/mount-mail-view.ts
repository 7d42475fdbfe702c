// The mail view and the panels beside it: the navigation rail, the folders,
// the message list with its toolbar and the reading pane (the application
// shell's controller), their clicks, drags and context menus, and the form
// that adds an account in the settings panel.

import { scamHooks } from '../reading/scam-port.ts';
import { localPhishing } from '../assistant/local-checks.ts';
import { mountClinical, type PageClinical } from './mount-clinical.ts';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { mountAddAccountScreen } from '../accounts/add-account-screen.ts';
import { accountAgent, type AccountFormValues } from '../accounts/add-flows.ts';
import { discoverMailSettings, fromAgentDiscovery } from '../accounts/discovery.ts';
import { createAddImapFormController } from '../accounts/add-imap-form.ts';
import {
  createAccountRegistry,
  restoreRegistry,
  type AccountRegistry,
  type StoredAccountRecord,
} from '../accounts/registry.ts';
import {
  createAppShellController,
  renderInbox,
  renderPanel,
  type AppShellController,
  type Panel,
} from '../app-shell/app-shell.ts';
import type { ImportFile } from '../app-shell/folder-operations.ts';
import { isWithin } from '../app-shell/folder-manage.ts';
import {
  builtInPanels,
  createPanelRegistry,
  renderRail,
  type MountedPanel,
  type PanelDefinition,
  type PanelRegistry,
} from '../app-shell/panels.ts';
import type { SidebarLayout } from '../app-shell/sidebar.ts';
import { MESSAGE_IMPORT_ACCEPT } from '../mail/message-files.ts';
import { mountSidebar } from './mount-sidebar.ts';
import { renderValidationPanel } from '../clinical/validation-panel.ts';
import { createNewMailCollector, showDesktopNotice } from '../app-shell/new-mail.ts';
import type { NotificationSettings } from '../settings/notifications.ts';
import { createDemoAgent } from '../app-shell/demo.ts';
import {
  createEntityActions,
  mountEntityMenus,
  type EntityActionRegistry,
} from '../app-shell/entity-menu.ts';
import { readLastView, UNIFIED_ID, writeLastView } from '../app-shell/mailbox-choice.ts';
import { parseUnifiedId } from '../message-list/summary.ts';
import { createAgentClient } from '../host/agent-client.ts';
import { printHtml, saveFile, setUnreadBadge, speak } from '../host/desktop.ts';
import { createAttachmentViewer } from '../reading/attachment-viewer.ts';
import { createDock, readDock, refreshDockOverflow, type DockSettings } from '../reading/dock.ts';
import type { ReadingComposeHooks } from '../reading/compose-hooks.ts';
import type { ReadingPaneHooks } from '../reading/hooks.ts';
import { pageTranslator } from '../translation/page-translator.ts';
import { renderReadingPane } from '../reading/view.ts';
import { createRenderHost, cssEscape, type SimpleEvent } from '../host/render-host.ts';
import { createPaintMarks } from '../host/paint-marks.ts';
import type { SettingsService } from '../settings/service.ts';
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

const MESSAGE_TYPE = 'application/x-voldrane-message';
const FOLDER_TYPE = 'application/x-voldrane-folder';
const FAVORITE_TYPE = 'application/x-voldrane-favorite';

/** The account of a message id of the unified list ("" when unreadable). */
function unifiedAccountOf(id: string): string {
  try {
    return parseUnifiedId(id).accountId;
  } catch {
    return '';
  }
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
    printDocument: (html) => printHtml(doc, html),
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
  const mailTexts = (): void =>
    controller.reading.setMailTexts({
      receiptSubjectPrefix: t('readingPane.readReceipt.subjectPrefix'),
      receiptBody: t('readingPane.readReceipt.body'),
      blockRuleName: t('readingPane.blockSender.ruleName'),
      blockRuleNameDomain: t('readingPane.blockSender.ruleNameDomain'),
      removalNotice: t('readingPane.attachments.remove.notice'),
      invitationSubject: t('readingPane.invitation.subject'),
      invitationReplyBody: t('readingPane.invitation.replyBody'),
      invitationResponses: {
        ACCEPTED: t('readingPane.invitation.response.ACCEPTED'),
        TENTATIVE: t('readingPane.invitation.response.TENTATIVE'),
        DECLINED: t('readingPane.invitation.response.DECLINED'),
      },
    });
  const paneErrorTexts = (): void =>
    controller.reading.setErrorTexts({
      junkMissing: t('readingPane.error.junkMissing'),
      linkRefused: t('readingPane.error.linkRefused'),
      removalImpossible: t('readingPane.error.removalImpossible'),
      senderWithoutAddress: t('readingPane.error.senderWithoutAddress'),
      pinnedFull: t('readingPane.error.pinnedFull'),
      noConversationId: t('readingPane.error.noConversationId'),
      dueInvalid: t('readingPane.error.dueInvalid'),
      trashMissing: t('readingPane.error.trashMissing'),
      destinationMissing: t('readingPane.error.destinationMissing'),
      saveUnavailable: t('readingPane.error.saveUnavailable'),
      snoozeNoMessageId: t('readingPane.error.snoozeNoMessageId'),
      snoozeAlready: t('readingPane.error.snoozeAlready'),
      vipFull: t('readingPane.error.vipFull'),
      screenerFull: t('readingPane.error.screenerFull'),
      noAddressDecision: t('readingPane.error.noAddressDecision'),
      noAddressCategory: t('readingPane.error.noAddressCategory'),
      noAddressVip: t('readingPane.error.noAddressVip'),
    });
  mailTexts();
  paneErrorTexts();
  locale.subscribe(paneErrorTexts);
  locale.subscribe(mailTexts);

  const navHost = createRenderHost(nav);
  const inboxHost = createRenderHost(inbox);
  const panelHost = createRenderHost(panelContent);
  const paintMarks = createPaintMarks(win);

  // The ordinary add form in the settings panel: shown while no account
  // exists, or after the add button; an added account is opened at once.
  let addWanted = false;
  let unmountAddForm: (() => void) | null = null;
  let addForm: ReturnType<typeof createAddImapFormController> | null = null;
  // What the settings screen's dialog knows: filled in once the form exists.
  let prefill: { values: Partial<AccountFormValues>; discover: boolean } | null = null;
  const applyPrefill = (): void => {
    if (!addForm || !prefill) return;
    const { values, discover } = prefill;
    prefill = null;
    addForm.edit(values);
    if (discover) void addForm.discover();
  };
  // An editor or confirmation that opens takes the focus (its field, or the cancel button).
  let editorShown: string | null = null;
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
        addForm = null;
        // Replaces any redraw still pending, so the closed form stays empty.
        formHost.scheduleRender(() => (formHost.innerHTML = ''));
      }
      return;
    }
    if (unmountAddForm) return;
    const storedRecords = options.accounts().records;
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
      // The agent looks further (autoconfig, SRV, MX); the built-in providers answer without it.
      discover: (email) =>
        agent
          .discoverMailSettings({ email })
          .then(fromAgentDiscovery, () => null)
          .then((found) => found ?? discoverMailSettings(email)),
    });
    addForm = form;
    unmountAddForm = mountAddAccountScreen(
      formHost,
      form,
      t,
      {
        onAdded: (accountId) => void options.onAccountAdded(accountId),
        onCancel: () => {
          addWanted = false;
          showAddForm(false);
          showPanel('mail');
        },
      },
      // The agent relays POP3 mailboxes into a local mailbox.
      { pop3: true },
    );
    applyPrefill();
  };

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
    showAddForm(addForm);
    // The window's badge follows the rail's unless the setting turns it off.
    setUnreadBadge(frame.shellWindow, unreadBadgeOn ? model.mailUnread : 0);
  };
  const schedule = (): void => navHost.scheduleRender(render);
  const refreshDock = (): void => {
    const pane = inbox.querySelector<HTMLElement>(
      '[data-component="reading-pane"][data-layout="dock"]',
    );
    if (pane) refreshDockOverflow(pane);
  };
  win.addEventListener('resize', refreshDock);
  controller.subscribe(schedule);
  locale.subscribe(schedule);
  panels.subscribe(schedule);
  // The clinical validation queue is the validation panel, with its pending count as badge.
  if (clinical) {
    const { panel } = clinical;
    const badge = (): void => panels.setBadge('validation', panel.getModel().entries.length);
    panel.subscribe(badge);
    panels.register({
      id: 'validation',
      titleKey: 'app.panel.validation',
      mount(host) {
        const draw = (): void => {
          host.innerHTML = renderValidationPanel(panel.getModel(), t, locale.getLocale());
        };
        const stops = [panel.subscribe(draw), locale.subscribe(draw)];
        host.addEventListener('click', (event) => {
          const target = (event.target as Element | null)?.closest?.('[data-action]');
          if (!target || !host.contains(target)) return;
          if (
            panel.handleAction(target.getAttribute('data-action') ?? '', (n) =>
              target.getAttribute(n),
            )
          )
            event.preventDefault();
        });
        host.addEventListener('submit', (event) => {
          const form = event.target as HTMLFormElement;
          if (form.getAttribute('data-form') !== 'crValidation.reject') return;
          event.preventDefault();
          const reason =
            (form.elements.namedItem('reason') as HTMLInputElement | null)?.value ?? '';
          panel.handleAction('crValidation.reject', (n) =>
            n === 'reason' ? reason : form.getAttribute(n),
          );
        });
        draw();
        void panel.load();
        return {
          shown: () => void panel.load(),
          dispose: () => stops.forEach((stop) => stop()),
        };
      },
    });
  }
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
    const inPane = event.target?.closest('[data-component="reading-pane"]') ?? null;
    if (!inPane) return;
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
  // The list's own actions go to its controller; a right click on a row opens its menu.
  inboxHost.addEventListener('click', (event) => {
    const target = event.target?.closest('[data-action]') ?? null;
    const readingAction = target?.getAttribute('data-action') ?? '';
    if (
      target &&
      controller.reading.has(readingAction) &&
      target.closest('[data-component="reading-pane"]')
    ) {
      target.closest('details[open]')?.toggleAttribute('open', false);
      event.preventDefault();
      const back = readingAction === 'message.backToList';
      const rowId = target.getAttribute('data-message-id') ?? '';
      void controller.reading.runAction(readingAction, target).then(() => {
        // Back in the list, the keyboard goes on from the row that was read.
        if (back)
          inboxHost.focusField(
            `[data-component="message-row"][data-message-id="${cssEscape(rowId)}"]`,
          );
      });
      return;
    }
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
  // What is typed in the folder editor outlives the redraws of the list loading meanwhile.
  const keepEditorFields = (event: SimpleEvent): void => {
    const form = event.target?.closest('form[data-role="folder-editor"]') ?? null;
    if (!form) return;
    const field = (name: string) => {
      const value = form.getFormFieldValue(name);
      return typeof value === 'string' ? value : '';
    };
    controller.keepFolderEditorFields({ name: field('name'), parent: field('parent') });
  };
  inboxHost.addEventListener('input', keepEditorFields);
  // The quick reply keeps what is typed while the pane redraws.
  inboxHost.addEventListener('input', (event) => {
    const field = event.target?.closest('[data-role="quick-reply"]') ?? null;
    if (field) void controller.reading.runAction('message.quickReply.input', field);
  });
  // What is typed in the find bar searches the open message at once.
  inboxHost.addEventListener('input', (event) => {
    const field = event.target?.closest('[data-action="message.find.input"]') ?? null;
    if (field) void controller.reading.runAction('message.find.input', field);
  });
  inboxHost.addEventListener('change', keepEditorFields);
  // Enter in the search field searches; the page itself is never submitted.
  inboxHost.addEventListener('submit', (event) => {
    event.preventDefault();
    const form = event.target;
    if (form?.getAttribute('data-form') === 'message.find')
      void controller.reading.runAction('message.find.next', form);
    if (form?.getAttribute('data-form') === 'message.redirect')
      void controller.reading.runAction('message.redirect.send', form);
    if (form?.getAttribute('data-form') === 'message.sendToCrIntake')
      void controller.reading.runAction('message.sendToCrIntake', form);
    if (form?.getAttribute('data-role') === 'list-search')
      controller.runListAction('mail.search', form);
    if (form?.getAttribute('data-role') === 'folder-editor') {
      const field = (name: string) => {
        const value = form.getFormFieldValue(name);
        return typeof value === 'string' ? value : '';
      };
      void controller.submitFolderEditor({ name: field('name'), parent: field('parent') });
    }
  });
  // A row dragged onto a folder of the shown account moves there (the list's drop).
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
  // A folder row dragged onto another row moves under it; onto the pane, to the root.
  let draggedFolder: string | null = null;
  const folderDropTarget = (
    target: { closest(s: string): { getAttribute(n: string): string | null } | null } | null,
  ): { parent: string } | null => {
    const model = controller.getModel();
    if (draggedFolder === null || !model.account || model.account.id === UNIFIED_ID) return null;
    const button = target?.closest('[data-action="select-folder"]') ?? null;
    if (!button) return target?.closest('[data-component="folder-pane"]') ? { parent: '' } : null;
    const path = button.getAttribute('data-folder') ?? '';
    const folder = model.folders.find((f) => f.path === path);
    // The dragged folder and its subtree are no targets, nor the all and flagged views.
    if (!folder || folder.specialUse === 'all' || folder.specialUse === 'flagged') return null;
    if (isWithin(model.folders, path, draggedFolder)) return null;
    return { parent: path };
  };
  // A favourite dragged onto another takes its place; a message dropped on a
  // favourite moves there when the favourite is of the message's account.
  let draggedFavorite: string | null = null;
  const favoriteAt = (
    target: { closest(s: string): { getAttribute(n: string): string | null } | null } | null,
  ) => target?.closest('[data-role="favorite-folder"]') ?? null;
  inboxHost.addDragEventListener('dragstart', (event) => {
    const favorite = favoriteAt(event.target);
    const index = favorite?.getAttribute('data-favorite-index');
    if (favorite && index != null && event.dataTransfer) {
      draggedFavorite = index;
      event.dataTransfer.setData(FAVORITE_TYPE, index);
      event.dataTransfer.effectAllowed = 'move';
    }
  });
  inboxHost.addDragEventListener('dragover', (event) => {
    const favorite = favoriteAt(event.target);
    const types = event.dataTransfer?.types ?? [];
    if (!favorite || !event.dataTransfer) return;
    if (types.includes(FAVORITE_TYPE) || types.includes(MESSAGE_TYPE)) {
      event.preventDefault();
      event.dataTransfer.dropEffect = 'move';
      event.target
        ?.closest('[data-role="favorite-folder"]')
        ?.toggleAttribute('data-drop-target', true);
    }
  });
  inboxHost.addDragEventListener('dragleave', (event) => {
    event.target
      ?.closest('[data-role="favorite-folder"]')
      ?.toggleAttribute('data-drop-target', false);
  });
  inboxHost.addDragEventListener('drop', (event) => {
    const favorite = favoriteAt(event.target);
    if (!favorite || !event.dataTransfer) return;
    event.target
      ?.closest('[data-role="favorite-folder"]')
      ?.toggleAttribute('data-drop-target', false);
    const to = favorite.getAttribute('data-favorite-index') ?? '';
    if (event.dataTransfer.types.includes(FAVORITE_TYPE) && draggedFavorite !== null) {
      event.preventDefault();
      const values: Record<string, string> = { 'data-from': draggedFavorite, 'data-to': to };
      draggedFavorite = null;
      controller.handleAction('folder.favorites.move', (name) => values[name] ?? null);
      return;
    }
    const id = event.dataTransfer.getData(MESSAGE_TYPE);
    const model = controller.getModel();
    if (!id || !model.account) return;
    event.preventDefault();
    const favoriteAccount = favorite.getAttribute('data-account-id') ?? '';
    const messageAccount =
      model.account.id === UNIFIED_ID ? unifiedAccountOf(id) : model.account.id;
    if (favoriteAccount !== messageAccount) {
      controller.handleAction('folder.favorites.crossAccount', () => null);
      return;
    }
    const values: Record<string, string> = {
      'data-folder': favorite.getAttribute('data-folder') ?? '',
      'data-account-id': favoriteAccount,
      'data-message-id': id,
    };
    controller.runListAction('message.drop', { getAttribute: (name) => values[name] ?? null });
  });
  inboxHost.addDragEventListener('dragstart', (event) => {
    if (draggedFavorite !== null && favoriteAt(event.target)) return;
    const folderRow = event.target?.closest('[data-action="select-folder"]') ?? null;
    const path = folderRow?.getAttribute('data-folder');
    if (folderRow && path && event.dataTransfer) {
      draggedFolder = path;
      event.dataTransfer.setData(FOLDER_TYPE, path);
      event.dataTransfer.effectAllowed = 'move';
      return;
    }
    const id = event.target
      ?.closest('li[data-component="message-row"]')
      ?.getAttribute('data-message-id');
    if (!id || !event.dataTransfer) return;
    event.dataTransfer.setData(MESSAGE_TYPE, id);
    event.dataTransfer.effectAllowed = 'move';
  });
  inboxHost.addDragEventListener('dragend', () => {
    draggedFolder = null;
    draggedFavorite = null;
  });
  inboxHost.addDragEventListener('dragover', (event) => {
    if (event.dataTransfer?.types.includes(FOLDER_TYPE)) {
      if (!folderDropTarget(event.target)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'move';
      event.target
        ?.closest('[data-action="select-folder"]')
        ?.toggleAttribute('data-drop-target', true);
      return;
    }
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
    const folderTarget = event.dataTransfer?.types.includes(FOLDER_TYPE)
      ? folderDropTarget(event.target)
      : null;
    if (folderTarget && draggedFolder !== null) {
      event.preventDefault();
      event.target
        ?.closest('[data-action="select-folder"]')
        ?.toggleAttribute('data-drop-target', false);
      const values: Record<string, string> = {
        'data-folder': draggedFolder,
        'data-parent': folderTarget.parent,
      };
      draggedFolder = null;
      controller.handleAction('folder.drop', (name) => values[name] ?? null);
      return;
    }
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
  inboxHost.addEventListener('contextmenu', (event) => {
    const row = event.target?.closest('li[data-component="message-row"]') ?? null;
    if (!row) return;
    event.preventDefault();
    controller.runListAction('messageList.contextMenu', row, event);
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

  const newMail = createNewMailCollector({
    show: (notice) => showDesktopNotice(win, notice, t),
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
    showPanel,
    closeAddForm: () => {
      addWanted = false;
      showAddForm(false);
    },
    openAddForm: (values, discover) => {
      prefill = values ? { values, discover: discover === true } : null;
      addWanted = true;
      applyPrefill();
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

/**
 * Picked message files, each read only when the import reaches it; a picked
 * directory (a "Local Folders" one) names its files by their path inside it.
 */
function pickImportFiles(doc: Document, directory: boolean): Promise<ImportFile[]> {
  return new Promise((resolve) => {
    const input = doc.createElement('input');
    input.type = 'file';
    input.multiple = true;
    if (directory) input.webkitdirectory = true;
    else input.accept = MESSAGE_IMPORT_ACCEPT;
    input.hidden = true;
    const finish = (): void => {
      const files = [...(input.files ?? [])];
      input.remove();
      resolve(
        files.map((file) => ({
          name: (directory && file.webkitRelativePath) || file.name,
          size: file.size,
          read: async () => new Uint8Array(await file.arrayBuffer()),
        })),
      );
    };
    input.addEventListener('change', finish, { once: true });
    input.addEventListener('cancel', finish, { once: true });
    doc.body.append(input);
    input.click();
  });
}
