// Running a quick step on messages: its state actions first (recorded for
// undo), then at most one move, copy, archive or delete, then the task or
// the editor it opens.

import { agentErrorText } from '../host/agent-caller.ts';
import type { AgentClient } from '../host/agent-client.ts';
import type { QuickAction, QuickStep } from '../mail/quick-steps.ts';
import { flagBatch, moveBatch, type BatchTarget, type FlagChange } from './batch.ts';
import type { FolderInfo } from './destinations.ts';
import type { MessageSummary } from './summary.ts';
import { emptyUndo, recordFlagState, recordPin, type UndoBatch } from './undo.ts';

export type ComposeAction = Extract<
  QuickAction,
  { kind: 'reply' | 'replyAll' | 'forward' | 'forwardAsAttachment' | 'newMessage' }
>;

export interface TaskSeed {
  subject: string;
  from: string;
  date: string;
  priority?: string;
  tags: string[];
}

export interface QuickStepDeps {
  agent: AgentClient;
  accountId: string;
  folder: string;
  folders: readonly FolderInfo[];
  /** Keywords of the known tags (built-in labels and custom tags). */
  knownTags: readonly string[];
  tagName: (keyword: string) => string;
  archiveTarget: (m: MessageSummary) => Promise<string | null>;
  /** The trash when it can take the messages, else null (delete is then skipped). */
  trash: string | null;
  pinned: readonly string[];
  savePinned: (list: string[]) => Promise<void>;
  compose?: (action: ComposeAction, messages: readonly MessageSummary[]) => void;
  createTask?: (seed: TaskSeed) => void;
  /** The catalogue, for the reasons a failed step gives; absent, a text shows as its key. */
  t?: (key: string) => string;
}

const COMPOSE_KINDS = new Set([
  'reply',
  'replyAll',
  'forward',
  'forwardAsAttachment',
  'newMessage',
]);

export function composeAction(step: QuickStep): ComposeAction | null {
  return (step.actions.find((a) => COMPOSE_KINDS.has(a.kind)) as ComposeAction | undefined) ?? null;
}

/**
 * Whether a step may run on the checked rows: a step that composes or makes
 * a task needs exactly one single-message row, except forwarding as
 * attachment, which takes every checked message.
 */
export function stepRunsOnRows(step: QuickStep, rows: readonly { count: number }[]): boolean {
  const compose = composeAction(step);
  const task = step.actions.some((a) => a.kind === 'createTask');
  if (!compose && !task) return rows.length > 0;
  if (compose?.kind === 'forwardAsAttachment' && !task) return rows.length > 0;
  return rows.length === 1 && rows[0]!.count === 1;
}

/** Standalone steps: those whose only action composes. */
export function standaloneSteps(steps: readonly QuickStep[], accountId: string): QuickStep[] {
  return steps.filter(
    (s) =>
      s.accountId === accountId && s.actions.length === 1 && COMPOSE_KINDS.has(s.actions[0]!.kind),
  );
}

export interface QuickStepResult {
  batch: UndoBatch;
  reasons: string[];
}

export async function runQuickStep(
  step: QuickStep,
  messages: readonly MessageSummary[],
  deps: QuickStepDeps,
): Promise<QuickStepResult> {
  const batch = emptyUndo('quickStep');
  const reasons: string[] = [];
  const target = (m: MessageSummary): BatchTarget => ({
    accountId: deps.accountId,
    id: m.id,
    folder: m.folder ?? deps.folder,
    ...(m.messageId ? { messageId: m.messageId } : {}),
  });
  const remember = (m: MessageSummary, change: FlagChange) => {
    if (!m.messageId) return;
    const tags: Record<string, boolean> = {};
    for (const t of Object.keys(change.tags ?? {})) tags[t] = (m.tags ?? []).includes(t);
    recordFlagState(batch, {
      accountId: deps.accountId,
      messageId: m.messageId,
      folder: m.folder ?? deps.folder,
      tags,
      ...(change.seen !== undefined ? { seen: m.seen === true } : {}),
      ...(change.flagged !== undefined ? { flagged: m.flagged === true } : {}),
    });
  };
  const flags = async (change: FlagChange) => {
    for (const m of messages) remember(m, change);
    const outcome = await flagBatch(deps.agent, messages.map(target), change, {
      ...(deps.t ? { t: deps.t } : {}),
    });
    reasons.push(...outcome.reasons);
  };
  let pinned = [...deps.pinned];
  let pinsChanged = false;
  for (const action of step.actions) {
    switch (action.kind) {
      case 'markRead':
      case 'markUnread':
        await flags({ seen: action.kind === 'markRead' });
        break;
      case 'flag':
      case 'unflag':
        await flags({ flagged: action.kind === 'flag' });
        break;
      case 'addTag':
        if (deps.knownTags.includes(action.tag)) await flags({ tags: { [action.tag]: true } });
        break;
      case 'clearTags': {
        const present = deps.knownTags.filter((t) =>
          messages.some((m) => (m.tags ?? []).includes(t)),
        );
        if (present.length)
          await flags({ tags: Object.fromEntries(present.map((t) => [t, false])) });
        break;
      }
      case 'pin':
      case 'unpin':
        for (const m of messages) {
          if (!m.messageId) continue;
          const was = pinned.includes(m.messageId);
          recordPin(batch, m.messageId, was);
          pinned = pinned.filter((p) => p !== m.messageId);
          if (action.kind === 'pin') pinned.push(m.messageId);
          pinsChanged = true;
        }
        break;
      default:
        break;
    }
  }
  if (pinsChanged) {
    try {
      await deps.savePinned(pinned);
    } catch (error) {
      reasons.push(agentErrorText(error, deps.t));
    }
  }
  for (const action of step.actions) {
    if (action.kind === 'move' || action.kind === 'archive' || action.kind === 'delete') {
      const dest = new Map<string, string | null>();
      for (const m of messages) {
        if (action.kind === 'move')
          dest.set(
            m.id,
            deps.folders.some((f) => f.path === action.path) &&
              action.path !== (m.folder ?? deps.folder)
              ? action.path
              : null,
          );
        else if (action.kind === 'archive') dest.set(m.id, await deps.archiveTarget(m));
        else dest.set(m.id, deps.trash);
      }
      const outcome = await moveBatch(
        deps.agent,
        messages.map(target),
        (t) => dest.get(t.id) ?? null,
        deps.t ? { t: deps.t } : {},
      );
      reasons.push(...outcome.reasons);
      for (const t of outcome.done)
        if (t.messageId)
          batch.moves.push({
            accountId: t.accountId,
            messageId: t.messageId,
            from: t.folder!,
            to: dest.get(t.id)!,
          });
    } else if (action.kind === 'copy') {
      if (!deps.folders.some((f) => f.path === action.path) || action.path === deps.folder)
        continue;
      for (const m of messages) {
        try {
          const existing = m.messageId
            ? ((await deps.agent.listMessages({
                accountId: deps.accountId,
                folder: action.path,
                options: { messageId: m.messageId },
              })) as { id: string }[])
            : [];
          await deps.agent.copyMessage({
            accountId: deps.accountId,
            messageId: m.id,
            destFolder: action.path,
          });
          if (m.messageId)
            batch.copies.push({
              accountId: deps.accountId,
              messageId: m.messageId,
              from: m.folder ?? deps.folder,
              to: action.path,
              existing: existing.map((e) => e.id),
            });
        } catch (error) {
          reasons.push(agentErrorText(error, deps.t));
        }
      }
    }
  }
  if (
    step.actions.some((a) => a.kind === 'createTask') &&
    messages.length === 1 &&
    deps.createTask
  ) {
    const m = messages[0]!;
    deps.createTask({
      subject: m.subject ?? '',
      from: m.from ?? '',
      date: m.date ?? '',
      ...(m.priority ? { priority: m.priority } : {}),
      tags: (m.tags ?? []).filter((t) => deps.knownTags.includes(t)).map(deps.tagName),
    });
  }
  const compose = composeAction(step);
  if (compose && deps.compose) deps.compose(compose, messages);
  return { batch, reasons };
}
