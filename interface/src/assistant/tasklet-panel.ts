// The copilot's task plan over the messages the list shows, as the tasklet
// panel holds it: the plan asked of the AI service, shown in the interface's
// words, run only on "Faire"; a proposed reply drafted on demand and opened in
// the editor for the user to reread.

import { folderLabel, type AppShellController } from '../app-shell/app-shell.ts';
import type { ComposeController } from '../compose/controller.ts';
import { agentErrorText } from '../host/agent-caller.ts';
import type { AgentClient } from '../host/agent-client.ts';
import { trashDestination } from '../message-list/destinations.ts';
import type { Copilot, CopilotMessage, TaskletMail } from './copilot.ts';
import {
  CLOSED_TASKLET_PANEL,
  createTaskletProposal,
  type TaskletPanelModel,
} from './tasklet-view.ts';

/** The newest messages the list has loaded, at most this many go to the plan. */
const TASKLET_MESSAGES = 50;

export interface TaskletPanel {
  getModel(): TaskletPanelModel;
  subscribe(listener: () => void): () => void;
  open(): Promise<void>;
  close(): void;
  plan(instruction: string): Promise<void>;
  draftReply(index: number): Promise<void>;
  /** Runs the shown plan's steps ("Faire"). */
  run(): Promise<void>;
  /** Drops the shown plan ("Annuler"). */
  cancel(): void;
  /** Puts the shown plan away, the panel staying open. */
  dismiss(): void;
  dispose(): void;
}

export function createTaskletPanel(deps: {
  controller: AppShellController;
  agent: AgentClient | null;
  compose: ComposeController | null;
  /** The AI service's settings as the page holds them (none when unreadable). */
  aiSettings(): Promise<{ enabled?: boolean; configSecretRef?: string | null } | null>;
  /** A copilot over the current settings. */
  copilot(): Promise<Pick<Copilot, 'planTasklet' | 'draft'>>;
  /** Closes the other side panels: one side panel at a time. */
  closeOthers(): Promise<void>;
  t(key: string): string;
}): TaskletPanel {
  const { controller, agent, t } = deps;
  const listeners = new Set<() => void>();
  let tasklet: TaskletPanelModel = CLOSED_TASKLET_PANEL;
  let taskletRequest = 0;
  // The messages and folders the shown plan may name, as they were when it was asked.
  let taskletScope: {
    accountId: string;
    messages: Map<string, { folder: string; from: string; subject: string; date?: string }>;
  } | null = null;
  const setTasklet = (patch: Partial<TaskletPanelModel>): void => {
    tasklet = { ...tasklet, ...patch };
    for (const listener of listeners) listener();
  };
  const listMessages = () =>
    [...(controller.getList()?.loadedMessages() ?? [])]
      .sort((a, b) => String(b.date ?? '').localeCompare(String(a.date ?? '')))
      .slice(0, TASKLET_MESSAGES);
  // The count follows the list while the panel is open (it may still be loading).
  const stopTaskletList = controller.subscribe(() => {
    if (!tasklet.open) return;
    const count = listMessages().length;
    if (count !== tasklet.count) setTasklet({ count });
  });
  const taskletMail: TaskletMail | null = agent
    ? {
        async move(messageId, folder) {
          await agent.moveMessage({
            accountId: taskletScope!.accountId,
            messageId,
            destFolder: folder,
          });
        },
        async delete(messageId) {
          const from = taskletScope!.messages.get(messageId)?.folder ?? '';
          const trash = trashDestination(controller.getModel().folders, from, true);
          if (!trash) throw new Error(t('tasklet.delete.noTrash'));
          await agent.moveMessage({
            accountId: taskletScope!.accountId,
            messageId,
            destFolder: trash,
          });
        },
        async setFlag(messageId, flagged) {
          await agent.setMessageFlags({
            accountId: taskletScope!.accountId,
            messageId,
            flags: { flagged },
          });
        },
        async setRead(messageId, seen) {
          await agent.setMessageFlags({
            accountId: taskletScope!.accountId,
            messageId,
            flags: { seen },
          });
        },
      }
    : null;
  const taskletProposal = createTaskletProposal(taskletMail ?? {}, (proposal) =>
    setTasklet({ proposal }),
  );
  const closeTasklet = (): void => {
    taskletRequest++;
    if (tasklet.proposal?.state === 'running') return;
    taskletProposal.close();
    taskletScope = null;
    setTasklet({ ...CLOSED_TASKLET_PANEL });
  };
  const planTasklet = async (instruction: string): Promise<void> => {
    const accountId = controller.getModel().account?.id;
    if (!instruction.trim() || tasklet.pending || !accountId) return;
    const mine = ++taskletRequest;
    const shown = listMessages();
    const folders = controller.getModel().folders;
    taskletProposal.close();
    setTasklet({ pending: true, error: null, draftError: null, count: shown.length });
    const messages: CopilotMessage[] = shown.map((m) => ({
      id: m.id,
      from: m.from ?? '',
      subject: m.subject ?? '',
      body: m.snippet ?? '',
      folderId: m.folder ?? '',
      ...(m.date ? { date: m.date } : {}),
    }));
    let plan = null;
    try {
      plan = await (
        await deps.copilot()
      ).planTasklet({
        instruction,
        messages,
        folders: folders.map((f) => ({ id: f.path, name: f.name, specialUse: f.specialUse })),
      });
    } catch {
      plan = null;
    }
    if (mine !== taskletRequest) return;
    if (!plan) {
      setTasklet({ pending: false, error: 'tasklet.plan.none' });
      return;
    }
    taskletScope = {
      accountId,
      messages: new Map(
        shown.map((m) => [
          m.id,
          {
            folder: m.folder ?? '',
            from: m.from ?? '',
            subject: m.subject ?? '',
            ...(m.date ? { date: m.date } : {}),
          },
        ]),
      ),
    };
    setTasklet({ pending: false });
    taskletProposal.show(plan, {
      subjects: Object.fromEntries(shown.map((m) => [m.id, m.subject ?? ''])),
      folders: Object.fromEntries(folders.map((f) => [f.path, folderLabel(f, t)])),
    });
  };
  // A proposed reply: the service drafts it from the message, the editor opens
  // it as a reply marked as written by the AI, and the user rereads it.
  const draftReply = async (index: number): Promise<void> => {
    const step = tasklet.proposal?.plan.steps[index];
    const scope = taskletScope;
    if (step?.kind !== 'draftReply' || !scope || !agent || tasklet.drafting !== null) return;
    const compose = deps.compose;
    if (!compose || compose.isComposing()) {
      setTasklet({ draftError: t('tasklet.draft.busy') });
      return;
    }
    setTasklet({ drafting: index, draftError: null });
    try {
      const known = scope.messages.get(step.messageId);
      const full = (await agent.getMessage({
        accountId: scope.accountId,
        messageId: step.messageId,
      })) as { text?: unknown; html?: unknown };
      const body =
        typeof full.text === 'string' && full.text.trim()
          ? full.text
          : typeof full.html === 'string'
            ? full.html
            : '';
      const draft = await (
        await deps.copilot()
      ).draft({
        thread: [
          {
            from: known?.from ?? '',
            subject: known?.subject ?? '',
            body,
            ...(known?.date ? { date: known.date } : {}),
          },
        ],
        instruction: step.instruction,
      });
      if (!draft) throw new Error(t('tasklet.plan.none'));
      const opened = await compose.replyWithText(
        scope.accountId,
        step.messageId,
        `${draft.body}\n\n— ${t('app.ai.mention')}`,
      );
      if (!opened) throw new Error(t('tasklet.draft.busy'));
      setTasklet({ drafting: null });
    } catch (error) {
      setTasklet({
        drafting: null,
        draftError: agentErrorText(error, t),
      });
    }
  };

  return {
    getModel: () => tasklet,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async open() {
      await deps.closeOthers();
      const ai$ = await deps.aiSettings().catch(() => null);
      const availability = !ai$?.enabled
        ? 'disabled'
        : !agent || !ai$.configSecretRef
          ? 'unconfigured'
          : 'ready';
      setTasklet({ open: true, availability, count: listMessages().length });
    },
    close: closeTasklet,
    plan: planTasklet,
    draftReply,
    run: async () => {
      await taskletProposal.run();
      controller.getList()?.refreshMessages();
    },
    cancel: () => taskletProposal.cancel(),
    dismiss: () => taskletProposal.close(),
    dispose: () => stopTaskletList(),
  };
}
