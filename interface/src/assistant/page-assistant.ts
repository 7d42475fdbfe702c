// The assistant over this page: the AI client on the settings the page holds,
// the message open, the planner's context, the services its plans run with,
// and the two panels that ask it (the assistant and the contextual help).

import type { AppShellController } from '../app-shell/app-shell.ts';
import type { Panel } from '../app-shell/shell-model.ts';
import type { commandCatalogue } from '../commands/catalogue.ts';
import type { ComposeController } from '../compose/controller.ts';
import type { AgentClient } from '../host/agent-client.ts';
import type { LocaleStore } from '../i18n/locale-store.ts';
import type { PageSettings } from '../settings/page-settings.ts';
import {
  createAiClient,
  readAiSettings,
  type AiAgent,
  type AiClient,
  type AiSettings,
} from './ai-client.ts';
import { createAssistantPanel, type AssistantPanel } from './assistant-panel.ts';
import { executePlan, type ExecutorServices } from './executor.ts';
import { createHelpPanel, type HelpPanel } from './help-panel.ts';
import { mailServices } from './mail-services.ts';
import { pageServices, type SettingsOperations } from './page-services.ts';
import { describeAction, proposalText } from './panel-view.ts';
import type { PlanAction } from './plan.ts';
import { screenServices, type ScreenServiceDeps } from './screen-services.ts';
import { settingsListServices } from './settings-list-services.ts';
import { signatureServices, type IdentityOperations } from './signature-services.ts';

export const today = (): string => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

export interface AssistantPageParts {
  doc: Document;
  app: HTMLElement;
  agent: AgentClient | null;
  locale: LocaleStore;
  t: (key: string, params?: Record<string, string | number>) => string;
  controller: AppShellController;
  showPanel(panel: Panel): void;
  settings: Pick<PageSettings, 'current' | 'service'>;
  commands: { run(id: string): boolean; catalogue(): ReturnType<typeof commandCatalogue> };
  compose: ComposeController | null;
  planning: ScreenServiceDeps['planning'];
  tools: ScreenServiceDeps['tools'];
  accounts: () => readonly { id: string; email: string; displayName: string }[];
  operations: SettingsOperations & IdentityOperations;
}

export interface PageAssistantParts {
  ai: AiClient;
  aiSettings(): Promise<AiSettings>;
  /** The settings record the page holds: reading it costs no call to the agent. */
  record(): Promise<Record<string, unknown>>;
  services: ExecutorServices;
  panel: AssistantPanel;
  helpPanel: HelpPanel;
}

export function createPageAssistant(parts: AssistantPageParts): PageAssistantParts {
  const { doc, app, agent, t, locale, settings, commands, controller } = parts;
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
    ...mailServices({ controller, agent, showMail: () => parts.showPanel('mail'), t }),
    ...settingsListServices({
      held: () => settings.current(),
      fresh: async () => (await settings.service.getSettings()) as Record<string, unknown>,
      apply: (patch, section) => parts.operations.applySettingsPatch(patch, section),
      accountId: () => controller.getModel().account?.id ?? null,
      t,
    }),
    ...signatureServices(agent, parts.operations, t),
    ...pageServices({
      doc,
      app,
      t,
      runCommand: (id) => commands.run(id),
      showSettings: () => parts.showPanel('settings'),
      operations: parts.operations,
    }),
    ...screenServices({
      agent,
      compose: parts.compose,
      planning: parts.planning,
      tools: parts.tools,
      accounts: parts.accounts,
      showPanel: (panel) => parts.showPanel(panel),
    }),
  };
  function plannerContextNow() {
    return {
      openSender: openMessage()?.sender ?? null,
      folders: controller.getModel().folders,
      mailboxes: parts.accounts().map((a) => ({ name: a.displayName, email: a.email })),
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
  return { ai, aiSettings, record, services, panel, helpPanel };
}
