// The assistant: its side panel with the title bar's item and the
// `app.assistant.toggle` command, the `assistant.ask` buttons other screens
// draw (their question in `data-prompt`), the executor of its plans over the
// page's services, the AI client, and the link with the desktop hub with
// its pushed commands.

import { APP_NAV_ICONS } from '@voldrane/ui-socle/icons';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { createAiClient, readAiSettings, type AiAgent } from '../assistant/ai-client.ts';
import { createAssistantPanel, type AssistantPanel } from '../assistant/assistant-panel.ts';
import { createCopilot, REMOTE_PROVIDER } from '../assistant/copilot.ts';
import { renderTaskletPanel } from '../assistant/tasklet-view.ts';
import { createTaskletPanel } from '../assistant/tasklet-panel.ts';
import { renderHubBlock } from '../assistant/hub-view.ts';
import { createPageHub } from '../assistant/hub-link.ts';
import { createDictationControl, renderDictation } from '../assistant/dictation-control.ts';
import { createDictation, dictationEngine, dictationLanguageTag } from '../host/dictation.ts';
import { detectPlatform } from '@voldrane/ui-socle/platform';
import { executePlan, type ExecutorServices } from '../assistant/executor.ts';
import { mailServices } from '../assistant/mail-services.ts';
import { pageServices, type SettingsOperations } from '../assistant/page-services.ts';
import { screenServices } from '../assistant/screen-services.ts';
import { sectionOf, settingsListServices } from '../assistant/settings-list-services.ts';
import { signatureServices, type IdentityOperations } from '../assistant/signature-services.ts';
import { refreshOnUse, type HubController } from '../assistant/hub-controller.ts';
import { describeAction, proposalText, renderAssistantPanel } from '../assistant/panel-view.ts';
import { renderHelp } from '../assistant/help-view.ts';
import { createHelpPanel } from '../assistant/help-panel.ts';
import type { PlanAction } from '../assistant/plan.ts';
import type { ComposeController } from '../compose/controller.ts';
import type { SenderCategory } from '../mail/sorting-lists.ts';
import { createAgentEvents } from '../host/agent-events.ts';
import type { PageAddons } from './mount-addons.ts';
import type { PageCommands } from './mount-commands.ts';
import type { Frame } from './mount-frame.ts';
import type { MailView } from './mount-mail-view.ts';
import type { MountContext } from './mount-context.ts';
import type { PagePlanning } from './mount-planning.ts';
import type { PageSettings } from './mount-settings.ts';

export interface PageAssistant {
  panel: AssistantPanel;
  hub: HubController | null;
  dispose(): void;
}

const today = (): string => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

export function mountAssistant(
  context: MountContext,
  frame: Frame,
  options: {
    mail: MailView;
    settings: PageSettings;
    commands: PageCommands;
    compose: ComposeController | null;
    planning: PagePlanning | null;
    addons: PageAddons | null;
    accounts: () => readonly { id: string; email: string; displayName: string }[];
    operations: SettingsOperations & IdentityOperations;
  },
): PageAssistant {
  const { doc, win, app, agent, t, socleT, locale, bridge } = context;
  const { mail, settings, commands } = options;
  const controller = mail.controller;
  // The record the page holds: reading it costs no call to the agent.
  const record = async (): Promise<Record<string, unknown>> =>
    settings.current() ?? (await settings.service.getSettings());
  const aiSettings = async () => readAiSettings(await record());
  const ai = createAiClient(agent as unknown as AiAgent | null, aiSettings);

  const openMessage = (): { sender: string; text: string } | null => {
    const selected = controller.getModel().selected;
    if (!selected) return null;
    const address = /<([^>]+)>/.exec(selected.from)?.[1] ?? selected.from;
    return {
      sender: address.trim(),
      text: `De: ${selected.from}\nObjet: ${selected.subject}\n\n${selected.text}`,
    };
  };
  const services: ExecutorServices = {
    ...mailServices({ controller, agent, showMail: () => mail.showPanel('mail'), t }),
    ...settingsListServices({
      held: () => settings.current(),
      fresh: async () => (await settings.service.getSettings()) as Record<string, unknown>,
      apply: (patch, section) => options.operations.applySettingsPatch(patch, section),
      accountId: () => controller.getModel().account?.id ?? null,
      t,
    }),
    ...signatureServices(agent, options.operations, t),
    ...pageServices({
      doc,
      app,
      t,
      runCommand: (id) => commands.run(id),
      showSettings: () => mail.showPanel('settings'),
      operations: options.operations,
    }),
    ...screenServices({
      agent,
      compose: options.compose,
      planning: options.planning,
      tools: options.addons?.tools ?? null,
      accounts: options.accounts,
      showPanel: (panel) => mail.showPanel(panel),
    }),
  };
  function plannerContextNow() {
    return {
      openSender: openMessage()?.sender ?? null,
      folders: controller.getModel().folders,
      mailboxes: options.accounts().map((a) => ({ name: a.displayName, email: a.email })),
      today: today(),
      commands: commands.catalogue(),
    };
  }
  const confirmText = (action: PlanAction): string =>
    t('app.assistant.confirm.action', { action: describeAction(action, t) });

  const panel = createAssistantPanel({
    ai,
    settings: aiSettings,
    history: agent
      ? {
          load: () => agent.assistantHistoryLoad({}),
          save: (turns) => agent.assistantHistorySave({ turns }),
        }
      : null,
    plannerContext: () => plannerContextNow(),
    commands: () => commands.catalogue(),
    openMessage,
    describeForProposal: (plan) => plan.actions.map((a) => describeAction(a, t)),
    execute: (plan) => executePlan(plan, services, { confirmText }),
    language: () => locale.getLocale(),
    today,
    text: (key) => t(key),
    proposalTurnText: (plan, mark) => proposalText(plan, mark, t),
  });

  // The side panel.
  const aside = doc.createElement('aside');
  aside.setAttribute('data-role', 'assistant-panel');
  aside.setAttribute('aria-labelledby', 'vd-assistant-title');
  aside.hidden = true;
  app.append(aside);
  let typed = '';
  const draw = (): void => {
    const model = panel.getModel();
    aside.hidden = !model.open;
    if (!model.open) {
      void dictationControl?.stop();
      return;
    }
    const field = aside.querySelector<HTMLTextAreaElement>('textarea[name="question"]');
    const focused = field !== null && doc.activeElement === field;
    aside.innerHTML =
      renderAssistantPanel(model, t, socleT) +
      (dictationControl ? renderDictation(dictationControl.getState(), t, escapeHtml) : '') +
      (hub ? renderHubBlock(hub.getState(), hubError, t) : '');
    const again = aside.querySelector<HTMLTextAreaElement>('textarea[name="question"]');
    if (again) {
      again.value = typed;
      if (focused) again.focus();
    }
    const turns = aside.querySelector('[data-role="assistant-turns"]');
    turns?.lastElementChild?.scrollIntoView?.({ block: 'nearest' });
  };
  // Dictation into the field, where the platform has a dictation engine.
  const dictation = createDictation(
    bridge,
    dictationEngine(detectPlatform(win.navigator), win.navigator.userAgent),
  );
  const dictationControl = dictation
    ? createDictationControl({
        dictation,
        language: () =>
          dictationLanguageTag(win.navigator.language ?? '', locale.getLocale().split('-')[0]!),
        read: () => typed,
        write: (text) => {
          typed = text;
          const field = aside.querySelector<HTMLTextAreaElement>('textarea[name="question"]');
          if (field) field.value = text;
        },
      })
    : null;
  panel.subscribe(draw);
  dictationControl?.subscribe(() => draw());
  const stopLocale = locale.subscribe(draw);
  const send = (): void => {
    const field = aside.querySelector<HTMLTextAreaElement>('textarea[name="question"]');
    const question = field?.value ?? '';
    if (!question.trim() || panel.getModel().thinking) return;
    void dictationControl?.stop();
    typed = '';
    if (field) field.value = '';
    void panel.send(question);
  };
  const openPanel = async (): Promise<void> => {
    if (helpPanel.getModel().open) toggleHelp(false);
    if (tasklet.getModel().open) closeTasklet();
    await panel.toggle(true);
    void dictationControl?.probe().catch(() => undefined);
    aside.querySelector<HTMLTextAreaElement>('textarea[name="question"]')?.focus();
  };
  aside.addEventListener('submit', (event) => {
    event.preventDefault();
    send();
  });
  aside.addEventListener('keydown', (event) => {
    const target = event.target as HTMLElement;
    if (event.key === 'Enter' && !event.shiftKey && target.matches('textarea[name="question"]')) {
      event.preventDefault();
      send();
    }
    if (event.key === 'Escape') {
      event.preventDefault();
      void panel.toggle(false);
    }
  });
  // What is typed outlives the redraws.
  aside.addEventListener('input', (event) => {
    const field = event.target as HTMLTextAreaElement;
    if (field.name === 'question') typed = field.value;
  });
  aside.addEventListener('change', (event) => {
    const box = event.target as HTMLInputElement;
    if (box.name === 'attachMessage') panel.setAttach(box.checked);
  });
  aside.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-assistant]');
    if (!target) return;
    event.preventDefault();
    switch (target.getAttribute('data-assistant')) {
      case 'run':
        void panel.run();
        break;
      case 'cancel':
        panel.cancel();
        break;
      case 'clear':
        panel.clear();
        break;
      case 'close':
        void panel.toggle(false);
        break;
      case 'settings':
        void panel.toggle(false);
        services.openSettings('aiAssistant');
        break;
      case 'hub-pair': {
        const code = aside.querySelector<HTMLInputElement>('input[name="hubCode"]')?.value ?? '';
        void hub?.pair(code.replace(/\s+/g, '')).then((answer) => {
          hubError = answer.ok ? '' : answer.erreur;
          draw();
        });
        break;
      }
      case 'hub-forget':
        void hub?.forget();
        break;
      case 'dictate':
        void dictationControl?.toggle();
        break;
      case 'dictation-install':
        void dictationControl?.install();
        break;
    }
  });

  // Title bar item, the toggle command and the ask buttons of other screens.
  const titleItem = (): void =>
    frame.titleBar.setItem('assistant', {
      side: 'right',
      action: 'app.assistant.toggle',
      label: t('app.assistant.title'),
      icon: (APP_NAV_ICONS as Readonly<Record<string, string>>).aiAssistant ?? '',
      pressed: panel.isOpen(),
    });
  titleItem();
  panel.subscribe(titleItem);
  const stopTitle = locale.subscribe(titleItem);
  const onClick = (event: MouseEvent): void => {
    const target = (event.target as Element | null)?.closest?.('[data-action]');
    if (!target || aside.contains(target)) return;
    // Another panel shown closes the help's answer (a pending plan is dropped).
    if (target.getAttribute('data-action') === 'app.panel' && helpPanel.getModel().open)
      helpPanel.set({
        answer: null,
        panel: target.getAttribute('data-panel') ?? helpPanel.getModel().panel,
      });
    const action = target.getAttribute('data-action');
    if (action === 'app.assistant.toggle') {
      event.preventDefault();
      if (panel.isOpen()) {
        void panel.toggle(false);
        return;
      }
      // A paired hub opens its own window first; the panel answers when it cannot.
      if (hub?.getState().etat === 'apparie')
        void hub.open().then((answer) => (answer.ok ? undefined : openPanel()));
      else void openPanel();
    }
    if (action === 'app.help.toggle') {
      event.preventDefault();
      toggleHelp();
      helpItem();
      return;
    }
    if (action === 'app.help.askAbout') {
      event.preventDefault();
      const question = target.getAttribute('data-question') ?? '';
      toggleHelp(true);
      if (question.trim()) void helpPanel.ask(question);
      return;
    }
    if (action === 'app.copilot.run') {
      event.preventDefault();
      void helpPanel.runPlan();
      return;
    }
    if (action === 'app.copilot.cancel') {
      event.preventDefault();
      helpPanel.cancel();
      return;
    }
    if (action === 'assistant.ask') {
      event.preventDefault();
      const prompt = target.getAttribute('data-prompt') ?? '';
      const attach = target.getAttribute('data-attach-message') === 'true';
      if (helpPanel.getModel().open) toggleHelp(false);
      if (!prompt.trim()) {
        void openPanel();
        return;
      }
      // A question that cannot be sent yet waits in the field for the user.
      void panel.ask(prompt, attach).then(() => {
        const sent = panel
          .getModel()
          .turns.some((turn) => turn.role === 'user' && turn.content === prompt.trim());
        if (!sent) {
          typed = prompt;
          draw();
        }
      });
    }
  };
  doc.addEventListener('click', onClick);

  // The contextual help: its own side panel, toggled by the title bar's help item.
  const helpAside = doc.createElement('aside');
  helpAside.setAttribute('data-component', 'contextual-help');
  helpAside.setAttribute('aria-labelledby', 'vd-help-title');
  helpAside.hidden = true;
  app.append(helpAside);
  const helpPanel = createHelpPanel({
    ai,
    aiSettings,
    remote: agent !== null,
    plannerContext: () => plannerContextNow(),
    openMessage,
    commands: () => commands.catalogue(),
    today,
    currentPanel: () => controller.getModel().panel,
    language: () => locale.getLocale(),
    online: () => doc.defaultView?.navigator.onLine !== false,
    execute: (plan) => executePlan(plan, services, { confirmText }),
    closeAssistant: () => {
      if (panel.isOpen()) void panel.toggle(false);
    },
    t,
  });
  const drawHelp = (): void => {
    const help = helpPanel.getModel();
    helpAside.hidden = !help.open;
    if (!help.open) return;
    const field = helpAside.querySelector<HTMLInputElement>('input[name="question"]');
    const value = field?.value ?? '';
    helpAside.innerHTML = renderHelp(help, t, socleT);
    const again = helpAside.querySelector<HTMLInputElement>('input[name="question"]');
    if (again) again.value = value;
  };
  helpPanel.subscribe(drawHelp);
  const toggleHelp = (open = !helpPanel.getModel().open): void => {
    helpPanel.toggle(open);
    if (open) helpAside.querySelector<HTMLInputElement>('input[name="question"]')?.focus();
  };
  helpAside.addEventListener('submit', (event) => {
    event.preventDefault();
    const question =
      helpAside.querySelector<HTMLInputElement>('input[name="question"]')?.value ?? '';
    void helpPanel.ask(question);
  });
  helpAside.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') toggleHelp(false);
  });
  const helpItem = (): void =>
    frame.titleBar.setItem('help', {
      side: 'right',
      action: 'app.help.toggle',
      label: t('help.title'),
      pressed: helpPanel.getModel().open,
    });
  helpItem();
  const stopHelpLocale = locale.subscribe(() => {
    helpItem();
    drawHelp();
  });

  // The hub link (with the agent only).
  let hubError = '';
  const hub =
    agent && bridge
      ? createPageHub({
          agent,
          app,
          controller,
          compose: options.compose,
          commands,
          accounts: options.accounts,
          record,
          saveSettings: async (patch) =>
            settings.adopt(await settings.service.updateSettings(patch)),
          confirm: (text) => services.confirm(text),
          t,
        })
      : null;
  let stopEvents: (() => void) | null = null;
  let stopRefresh: (() => void) | null = null;
  if (hub && bridge) {
    hub.subscribe(() => draw());
    stopEvents = createAgentEvents(bridge).subscribe(({ event, payload }) => {
      if (event === 'hub-lost') hub.lost();
      if (event === 'hub-command') void hub.command(payload);
    });
    void hub.start();
    stopRefresh = refreshOnUse(win, hub);
    locale.subscribe(() => void hub.refresh());
  }

  // The copilot's task plan over the messages the list shows: the plan is
  // shown in the interface's words and runs only on "Faire".
  const copilotNow = async () => {
    const ai$ = await aiSettings().catch(() => null);
    return createCopilot({
      ai,
      consent: ai$?.enabled === true,
      remote: agent && ai$?.configSecretRef ? REMOTE_PROVIDER : null,
      lists: () => {
        const held = settings.current() ?? {};
        const security = sectionOf(held, 'security');
        return {
          senderCategories: sectionOf(sectionOf(held, 'sorting'), 'senderCategories') as Record<
            string,
            SenderCategory
          >,
          legitimateSenders: Array.isArray(security.legitimateSenders)
            ? security.legitimateSenders.filter((a): a is string => typeof a === 'string')
            : [],
        };
      },
    });
  };
  const tasklet = createTaskletPanel({
    controller,
    agent,
    compose: options.compose,
    aiSettings: () => aiSettings(),
    copilot: copilotNow,
    closeOthers: async () => {
      if (helpPanel.getModel().open) toggleHelp(false);
      if (panel.isOpen()) await panel.toggle(false);
    },
    t,
  });
  const taskletAside = doc.createElement('aside');
  taskletAside.setAttribute('data-role', 'tasklet-panel');
  taskletAside.setAttribute('aria-labelledby', 'vd-tasklet-title');
  taskletAside.hidden = true;
  app.append(taskletAside);
  let taskletTyped = '';
  const drawTasklet = (): void => {
    const model = tasklet.getModel();
    taskletAside.hidden = !model.open;
    if (!model.open) return;
    taskletAside.innerHTML = renderTaskletPanel(model, t);
    const field = taskletAside.querySelector<HTMLTextAreaElement>('textarea[name="instruction"]');
    if (field) field.value = taskletTyped;
  };
  tasklet.subscribe(drawTasklet);
  const stopTaskletLocale = locale.subscribe(drawTasklet);
  const openTasklet = async (): Promise<void> => {
    await tasklet.open();
    taskletAside.querySelector<HTMLTextAreaElement>('textarea[name="instruction"]')?.focus();
  };
  const closeTasklet = (): void => tasklet.close();
  taskletAside.addEventListener('input', (event) => {
    const field = event.target as HTMLTextAreaElement;
    if (field.name === 'instruction') taskletTyped = field.value;
  });
  taskletAside.addEventListener('submit', (event) => {
    event.preventDefault();
    void tasklet.plan(taskletTyped);
  });
  taskletAside.addEventListener('keydown', (event) => {
    const target = event.target as HTMLElement;
    if (
      event.key === 'Enter' &&
      !event.shiftKey &&
      target.matches('textarea[name="instruction"]')
    ) {
      event.preventDefault();
      void tasklet.plan(taskletTyped);
    }
    if (event.key === 'Escape') closeTasklet();
  });
  taskletAside.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-tasklet]');
    if (!target) return;
    event.preventDefault();
    switch (target.getAttribute('data-tasklet')) {
      case 'run':
        void tasklet.run();
        break;
      case 'cancel':
        tasklet.cancel();
        break;
      case 'close':
        tasklet.dismiss();
        break;
      case 'hide':
        closeTasklet();
        break;
      case 'settings':
        closeTasklet();
        services.openSettings('aiAssistant');
        break;
      case 'draft':
        void tasklet.draftReply(Number(target.getAttribute('data-step')));
        break;
      case 'plan':
        void tasklet.plan(taskletTyped);
        break;
    }
  });
  const onTaskletClick = (event: MouseEvent): void => {
    const target = (event.target as Element | null)?.closest?.('[data-action="view.tasklet"]');
    if (!target) return;
    event.preventDefault();
    if (tasklet.getModel().open) closeTasklet();
    else void openTasklet();
  };
  doc.addEventListener('click', onTaskletClick);

  // The PRAVELON agent learns whether a summary engine is configured; the same value is sent once.
  let sentRef: string | null | undefined;
  const sendEngine = async (): Promise<void> => {
    if (!agent) return;
    const ref = (await aiSettings().catch(() => null))?.configSecretRef ?? null;
    if (ref === sentRef) return;
    sentRef = ref;
    await agent.pravelonSummaryEngine({ configSecretRef: ref }).catch(() => undefined);
  };
  void sendEngine();
  settings.onApplied(() => void sendEngine());

  return {
    panel,
    hub,
    dispose() {
      doc.removeEventListener('click', onClick);
      doc.removeEventListener('click', onTaskletClick);
      stopTaskletLocale?.();
      tasklet.dispose();
      taskletAside.remove();
      stopLocale?.();
      stopTitle?.();
      stopHelpLocale?.();
      helpAside.remove();
      stopEvents?.();
      stopRefresh?.();
      aside.remove();
    },
  };
}
