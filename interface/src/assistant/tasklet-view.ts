// The copilot's task plan shown before anything runs: each step in the
// interface's own words (the message by its subject, the folder by its name),
// then "Faire" runs them in order and each step shows its outcome, or
// "Annuler" drops the plan. Moving and deleting never run without "Faire".

import { escapeHtml } from '@voldrane/ui-socle/keys';
import {
  runTasklet,
  type TaskletMail,
  type TaskletPlan,
  type TaskletResult,
  type TaskletStep,
} from './copilot.ts';
import type { Translate } from './panel-view.ts';

/** What the steps name, in words: message subjects and folder names by id. */
export interface TaskletNames {
  subjects: Readonly<Record<string, string>>;
  folders: Readonly<Record<string, string>>;
}

export interface TaskletModel {
  plan: TaskletPlan;
  names: TaskletNames;
  state: 'proposed' | 'running' | 'done' | 'cancelled';
  results: readonly TaskletResult[];
}

/** One step in words. */
export function describeStep(step: TaskletStep, names: TaskletNames, t: Translate): string {
  const subject = names.subjects[step.messageId] || t('tasklet.step.untitled');
  switch (step.kind) {
    case 'move':
      return t('tasklet.step.move', {
        subject,
        folder: names.folders[step.destFolderId] ?? step.destFolderId,
      });
    case 'delete':
      return t('tasklet.step.delete', { subject });
    case 'setFlag':
      return t(step.flagged ? 'tasklet.step.flag' : 'tasklet.step.unflag', { subject });
    case 'setRead':
      return t(step.seen ? 'tasklet.step.read' : 'tasklet.step.unread', { subject });
    case 'draftReply':
      return t('tasklet.step.draftReply', { subject, instruction: step.instruction });
  }
}

function outcome(result: TaskletResult | undefined, t: Translate): string {
  if (!result) return '';
  const text =
    result.status === 'failed'
      ? t('tasklet.result.failed', { error: result.error })
      : t(`tasklet.result.${result.status}`);
  return ` <span data-role="tasklet-result" data-status="${result.status}">${escapeHtml(text)}</span>`;
}

export function renderTasklet(model: TaskletModel | null, t: Translate): string {
  if (!model) return '';
  if (model.state === 'cancelled')
    return `<section data-role="tasklet" data-state="cancelled"><p>${escapeHtml(t('tasklet.cancelled'))}</p></section>`;
  const steps = model.plan.steps
    .map(
      (step, i) =>
        `<li data-kind="${step.kind}">${escapeHtml(describeStep(step, model.names, t))}${outcome(model.results[i], t)}</li>`,
    )
    .join('');
  const summary = model.plan.summary
    ? `<p data-role="tasklet-summary">${escapeHtml(model.plan.summary)}</p>`
    : '';
  const body = model.plan.steps.length
    ? `<ol data-role="tasklet-steps">${steps}</ol>`
    : `<p data-role="tasklet-empty">${escapeHtml(t('tasklet.empty'))}</p>`;
  const buttons =
    model.state === 'done'
      ? `<button type="button" data-tasklet="close">${escapeHtml(t('tasklet.close'))}</button>`
      : (model.plan.steps.length
          ? `<button type="button" data-tasklet="run"${model.state === 'running' ? ' disabled' : ''}>${escapeHtml(t('help.copilot.run'))}</button>`
          : '') +
        `<button type="button" data-tasklet="cancel"${model.state === 'running' ? ' disabled' : ''}>${escapeHtml(t('help.copilot.cancel'))}</button>`;
  return (
    `<section data-role="tasklet" data-state="${model.state}" aria-live="polite">` +
    `<h3>${escapeHtml(t('tasklet.title'))}</h3>${summary}${body}` +
    `<div data-role="tasklet-buttons">${buttons}</div></section>`
  );
}

export interface TaskletProposal {
  model(): TaskletModel | null;
  /** Shows a plan; nothing runs yet. */
  show(plan: TaskletPlan, names: TaskletNames): void;
  /** "Faire": runs the shown plan once; the results per step. */
  run(): Promise<readonly TaskletResult[] | null>;
  /** "Annuler": drops the plan unless it is running. */
  cancel(): void;
  close(): void;
}

export function createTaskletProposal(
  mail: TaskletMail,
  onChange: (model: TaskletModel | null) => void,
): TaskletProposal {
  let current: TaskletModel | null = null;
  const set = (next: TaskletModel | null): void => {
    current = next;
    onChange(current);
  };
  return {
    model: () => current,
    show(plan, names) {
      if (current?.state === 'running') return;
      set({ plan, names, state: 'proposed', results: [] });
    },
    async run() {
      const shown = current;
      if (!shown || shown.state !== 'proposed' || shown.plan.steps.length === 0) return null;
      set({ ...shown, state: 'running' });
      const results = await runTasklet(shown.plan.steps, mail);
      set({ ...shown, state: 'done', results });
      return results;
    },
    cancel() {
      if (current && current.state !== 'running') set({ ...current, state: 'cancelled' });
    },
    close() {
      if (current?.state !== 'running') set(null);
    },
  };
}
