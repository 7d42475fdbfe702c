// The copilot's task plan over the messages the list shows, in its own side
// panel: the plan is shown in the interface's words and runs only on "Faire".

import type { AppShellController } from '../app-shell/app-shell.ts';
import type { ComposeController } from '../compose/controller.ts';
import type { AgentClient } from '../host/agent-client.ts';
import type { Json, MountContext } from '../host/mount-context.ts';
import type { SenderCategory } from '../mail/sorting-lists.ts';
import type { AiClient, AiSettings } from './ai-client.ts';
import { createCopilot, REMOTE_PROVIDER } from './copilot.ts';
import { sectionOf } from './settings-list-services.ts';
import { createTaskletPanel, type TaskletPanel } from './tasklet-panel.ts';
import { renderTaskletPanel } from './tasklet-view.ts';

export interface TaskletAside {
  tasklet: TaskletPanel;
  close(): void;
  dispose(): void;
}

export function mountTaskletAside(
  context: Pick<MountContext, 'doc' | 'app' | 'locale' | 't'>,
  parts: {
    controller: AppShellController;
    agent: AgentClient | null;
    compose: ComposeController | null;
    ai: AiClient;
    aiSettings(): Promise<AiSettings>;
    /** The settings record the page holds. */
    held(): Json | null;
    /** Closes the other side panels: one side panel at a time. */
    closeOthers(): Promise<void>;
    openSettings(): void;
  },
): TaskletAside {
  const { doc, app, locale, t } = context;
  const { ai, aiSettings, agent } = parts;
  const copilotNow = async () => {
    const ai$ = await aiSettings().catch(() => null);
    return createCopilot({
      ai,
      consent: ai$?.enabled === true,
      remote: agent && ai$?.configSecretRef ? REMOTE_PROVIDER : null,
      lists: () => {
        const held = parts.held() ?? {};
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
    controller: parts.controller,
    agent,
    compose: parts.compose,
    aiSettings: () => aiSettings(),
    copilot: copilotNow,
    closeOthers: parts.closeOthers,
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
        parts.openSettings();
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
  return {
    tasklet,
    close: closeTasklet,
    dispose() {
      doc.removeEventListener('click', onTaskletClick);
      stopTaskletLocale?.();
      tasklet.dispose();
      taskletAside.remove();
    },
  };
}
