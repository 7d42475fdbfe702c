// The assistant's way into the other screens: a draft opened in the editor,
// a new task or event in the planning's forms, an add-on's tool, a calendar
// made. Each is offered only when its screen is mounted.

import { LOCAL_IDS } from '../calendar/collections.ts';
import type { ComposeController } from '../compose/controller.ts';
import type { AgentClient } from '../host/agent-client.ts';
import type { ExecutorServices } from './executor.ts';

export interface ScreenServiceDeps {
  agent: AgentClient | null;
  compose: ComposeController | null;
  planning: {
    newTask(values: { summary: string; dueDay?: string }): void;
    newEvent(values: {
      summary: string;
      attendees?: string;
      startDay?: string;
      startTime?: string;
      allDay?: boolean;
    }): void;
    agenda: { load(): Promise<unknown> };
  } | null;
  tools: { run(tool: string, input: Record<string, string>): Promise<string> } | null;
  accounts(): readonly { id: string; email: string; displayName: string }[];
  showPanel(panel: 'agenda' | 'tasks'): void;
}

export function screenServices(
  deps: ScreenServiceDeps,
): Pick<
  ExecutorServices,
  'mailboxes' | 'composeDraft' | 'newTask' | 'newEvent' | 'runTool' | 'createCalendar'
> {
  const { agent, compose, planning, tools } = deps;
  return {
    mailboxes: () => deps.accounts(),
    ...(compose
      ? {
          composeDraft: (draft: { to: string[]; subject: string; body: string; from?: string }) => {
            if (compose.isComposing()) return false;
            const from = draft.from
              ? deps.accounts().find((a) => a.email.toLowerCase() === draft.from!.toLowerCase())
              : undefined;
            return compose.composeDraft({
              to: draft.to.join(', '),
              subject: draft.subject,
              body: draft.body,
              ...(from ? { fromAccountId: from.id } : {}),
            });
          },
        }
      : {}),
    ...(planning
      ? {
          newTask: (values: { title: string; dueDay?: string }) => {
            deps.showPanel('tasks');
            planning.newTask({
              summary: values.title,
              ...(values.dueDay ? { dueDay: values.dueDay } : {}),
            });
          },
          newEvent: (values: {
            title: string;
            attendees: string[];
            startDay?: string;
            startTime?: string;
          }) => {
            deps.showPanel('agenda');
            planning.newEvent({
              summary: values.title,
              ...(values.attendees.length ? { attendees: values.attendees.join(', ') } : {}),
              ...(values.startDay ? { startDay: values.startDay } : {}),
              ...(values.startTime ? { startTime: values.startTime, allDay: false } : {}),
            });
          },
        }
      : {}),
    ...(tools
      ? {
          runTool: (tool: string, input: Record<string, string>) => tools.run(tool, input),
        }
      : {}),
    ...(agent
      ? {
          async createCalendar(name: string) {
            await agent.calendarSave({
              calendar: {
                id: `${LOCAL_IDS.events}.${crypto.randomUUID()}`,
                displayName: name,
                color: null,
                caldavUrl: null,
                readOnly: false,
                visible: true,
              },
            });
            deps.showPanel('agenda');
            await planning?.agenda.load();
          },
        }
      : {}),
  };
}
