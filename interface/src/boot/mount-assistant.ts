// The assistant: its side panel with the title bar's item and the
// `app.assistant.toggle` command, the contextual help, the copilot's task
// plan, the executor of its plans over the page's services, and the link
// with the desktop hub with its pushed commands.

import { createAgentEvents } from '../host/agent-events.ts';
import { assistantClicks } from '../assistant/assistant-actions.ts';
import { mountAssistantAside } from '../assistant/assistant-aside.ts';
import type { AssistantPanel } from '../assistant/assistant-panel.ts';
import { mountHelpAside } from '../assistant/help-aside.ts';
import { refreshOnUse, type HubController } from '../assistant/hub-controller.ts';
import { createPageHub } from '../assistant/hub-link.ts';
import { createPageAssistant } from '../assistant/page-assistant.ts';
import type { SettingsOperations } from '../assistant/page-services.ts';
import type { IdentityOperations } from '../assistant/signature-services.ts';
import { mountTaskletAside } from '../assistant/tasklet-aside.ts';
import type { Frame } from '../app-shell/frame.ts';
import type { ComposeController } from '../compose/controller.ts';
import type { MountContext } from '../host/mount-context.ts';
import type { PageSettings } from '../settings/page-settings.ts';
import type { PageAddons } from './mount-addons.ts';
import type { PageCommands } from './mount-commands.ts';
import type { MailView } from './mount-mail-view.ts';
import type { PagePlanning } from './mount-planning.ts';

export interface PageAssistant {
  panel: AssistantPanel;
  hub: HubController | null;
  dispose(): void;
}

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
  const { doc, app, agent, t, locale, bridge } = context;
  const { mail, settings, commands } = options;
  const controller = mail.controller;
  const { ai, aiSettings, record, services, panel, helpPanel } = createPageAssistant({
    ...context,
    controller,
    showPanel: (panel) => mail.showPanel(panel),
    settings,
    commands,
    compose: options.compose,
    planning: options.planning,
    tools: options.addons?.tools ?? null,
    accounts: options.accounts,
    operations: options.operations,
  });
  const aside = mountAssistantAside(context, frame.titleBar, {
    panel,
    hub: () => hub,
    openSettings: () => services.openSettings('aiAssistant'),
    closeOthers: () => {
      if (helpPanel.getModel().open) help.toggle(false);
      if (tasklet.tasklet.getModel().open) tasklet.close();
    },
  });
  const draw = aside.draw;
  const help = mountHelpAside(context, frame.titleBar, helpPanel);
  const onClick = assistantClicks({ panel, aside, helpPanel, help, hub: () => hub });
  doc.addEventListener('click', onClick);

  // The hub link (with the agent only).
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
    stopRefresh = refreshOnUse(context.win, hub);
    locale.subscribe(() => void hub.refresh());
  }

  const tasklet = mountTaskletAside(context, {
    controller,
    agent,
    compose: options.compose,
    ai,
    aiSettings,
    held: () => settings.current(),
    closeOthers: async () => {
      if (helpPanel.getModel().open) help.toggle(false);
      if (panel.isOpen()) await panel.toggle(false);
    },
    openSettings: () => services.openSettings('aiAssistant'),
  });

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
      tasklet.dispose();
      help.dispose();
      stopEvents?.();
      stopRefresh?.();
      aside.dispose();
    },
  };
}
