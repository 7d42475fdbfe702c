// The copilot's task plan shown before anything runs: each step in the
// interface's own words (the message by its subject, the folder by its name),
// then "Faire" runs them in order and each step shows its outcome, or
// "Annuler" drops the plan. Moving and deleting never run without "Faire".

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { REMOTE_PROVIDER } from './ai-client.ts';
import {
  runTasklet,
  type TaskletMail,
  type TaskletPlan,
  type TaskletResult,
  type TaskletStep,
} from './copilot.ts';
import { sidePanelRule, type Translate } from './panel-view.ts';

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

function outcome(result: TaskletResult | undefined, index: number, t: Translate): string {
  if (!result) return '';
  const text =
    result.status === 'failed'
      ? t('tasklet.result.failed', { error: result.error })
      : t(`tasklet.result.${result.status}`);
  // A reply is written by the user in the editor, from a draft asked on demand.
  const draft =
    result.status === 'requiresHost'
      ? ` <button type="button" data-tasklet="draft" data-step="${index}">${escapeHtml(t('tasklet.draft.open'))}</button>`
      : '';
  return ` <span data-role="tasklet-result" data-status="${result.status}">${escapeHtml(text)}</span>${draft}`;
}

export function renderTasklet(model: TaskletModel | null, t: Translate): string {
  if (!model) return '';
  if (model.state === 'cancelled')
    return `<section data-role="tasklet" data-state="cancelled"><p>${escapeHtml(t('tasklet.cancelled'))}</p></section>`;
  const steps = model.plan.steps
    .map(
      (step, i) =>
        `<li data-kind="${step.kind}">${escapeHtml(describeStep(step, model.names, t))}${outcome(model.results[i], i, t)}</li>`,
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

/** The task-plan panel beside the message list: the instruction, then the plan. */
export interface TaskletPanelModel {
  open: boolean;
  availability: 'ready' | 'disabled' | 'unconfigured';
  /** How many of the list's messages the plan may name. */
  count: number;
  pending: boolean;
  error: string | null;
  proposal: TaskletModel | null;
  /** The step whose reply draft is being written, and the last draft failure. */
  drafting: number | null;
  draftError: string | null;
}

export const CLOSED_TASKLET_PANEL: TaskletPanelModel = {
  open: false,
  availability: 'ready',
  count: 0,
  pending: false,
  error: null,
  proposal: null,
  drafting: null,
  draftError: null,
};

export function renderTaskletPanel(model: TaskletPanelModel, t: Translate): string {
  const esc = escapeHtml;
  const head =
    `<header data-role="tasklet-head"><h2 id="vd-tasklet-title">${esc(t('tasklet.panel.title'))}</h2>` +
    `<button type="button" data-tasklet="hide" aria-label="${esc(t('tasklet.close'))}">×</button></header>`;
  if (model.availability !== 'ready')
    return (
      head +
      `<p data-role="tasklet-unavailable" data-state="${model.availability}">${esc(t(model.availability === 'disabled' ? 'app.assistant.disabled' : 'app.assistant.unconfigured'))}</p>` +
      `<button type="button" data-tasklet="settings">${esc(t('app.assistant.openSettings'))}</button>`
    );
  const busy = model.pending || model.proposal?.state === 'running' ? ' disabled' : '';
  const form =
    `<form data-form="tasklet">` +
    `<label for="vd-tasklet-field">${esc(t('tasklet.panel.field', { count: model.count }))}</label>` +
    `<textarea id="vd-tasklet-field" name="instruction" rows="3" placeholder="${esc(t('tasklet.panel.placeholder'))}"></textarea>` +
    `<button type="submit" data-tasklet="plan"${busy}>${esc(t('tasklet.panel.plan'))}</button>` +
    `</form>`;
  const pending = model.pending
    ? `<p role="status" data-role="tasklet-pending">${esc(t('app.assistant.thinking.1'))}</p>`
    : '';
  const error = model.error
    ? `<p role="alert" data-role="tasklet-error">${esc(t(model.error))}</p>`
    : '';
  const drafting =
    model.drafting !== null
      ? `<p role="status" data-role="tasklet-drafting">${esc(t('tasklet.draft.pending'))}</p>`
      : '';
  const draftError = model.draftError
    ? `<p role="alert" data-role="tasklet-draft-error">${esc(model.draftError)}</p>`
    : '';
  return (
    head +
    form +
    pending +
    error +
    renderTasklet(model.proposal, t) +
    drafting +
    draftError +
    (model.proposal
      ? `<p data-role="tasklet-note">${esc(t('app.ai.mention.provider', { provider: REMOTE_PROVIDER.label }))}</p>`
      : '')
  );
}

export const TASKLET_CSS = `${sidePanelRule('[data-role="tasklet-panel"]', { width: 420, zIndex: 40, shadow: true })}html body [data-role="tasklet-panel"][hidden] { display: none; }
html body [data-role="tasklet-head"] { display: flex; align-items: center; gap: var(--vd-space-8); }
html body [data-role="tasklet-head"] h2 { flex: 1; margin: 0; font-size: var(--vd-fs-md); }
html body form[data-form="tasklet"] { display: flex; flex-wrap: wrap; gap: var(--vd-space-6); }
html body form[data-form="tasklet"] label, html body form[data-form="tasklet"] textarea { flex-basis: 100%; }
html body form[data-form="tasklet"] textarea { font: inherit; resize: vertical; }
html body [data-role="tasklet"] {
  padding: var(--vd-space-8) var(--vd-space-10);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
}
html body [data-role="tasklet"] h3 { margin: 0 0 var(--vd-space-4); font-size: var(--vd-fs-sm); }
html body [data-role="tasklet-steps"] { margin: var(--vd-space-4) 0; padding-inline-start: var(--vd-space-16, 16px); }
html body [data-role="tasklet-steps"] li { margin-block: var(--vd-space-4); }
html body [data-role="tasklet-result"] { color: var(--vd-text-muted, inherit); font-style: italic; }
html body [data-role="tasklet-result"][data-status="failed"], html body [data-role="tasklet-error"], html body [data-role="tasklet-draft-error"] { color: var(--vd-alert-text); }
html body [data-role="tasklet-buttons"] { display: flex; gap: var(--vd-space-6); }
html body [data-role="tasklet-note"], html body [data-role="tasklet-unavailable"] { color: var(--vd-text-muted, inherit); font-size: var(--vd-fs-xs); }
`;
