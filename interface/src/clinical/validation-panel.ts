// The validation queue's panel: the reports waiting for a person, each with
// why it waits, what the identity service said and the proposed patient
// records. A record can be chosen only when the identity is qualified; a
// rejection needs a reason. One resolution per entry at a time.

import { isQualifiedIns, type InsResult } from '@voldrane/xdm';
import { agentErrorText } from '../host/agent-caller.ts';
import { escapeHtml } from '../mail/html.ts';
import type {
  DepositPlan,
  DepositStatus,
  ValidationEntry,
  ValidationQueueStore,
} from './reports.ts';

type Translate = (key: string, params?: Record<string, string | number>) => string;

export type ValidationNotice =
  | 'resolved'
  | 'resolved.deposited'
  | 'resolved.depositFailed'
  | 'resolved.producerMissing'
  | 'rejected'
  | 'error';

export interface ValidationPanelModel {
  entries: ValidationEntry[];
  loading: boolean;
  /** The entries whose resolution or rejection runs now. */
  busy: ReadonlySet<string>;
  notice: { kind: ValidationNotice; detail?: string } | null;
}

export interface ValidationPanelOptions {
  queue: ValidationQueueStore;
  /** Sends a route-A deposit once an entry is resolved, when the page can send one. */
  deposit?: (plan: DepositPlan) => Promise<DepositStatus>;
  /** The catalogue, for the failures the notice tells; absent, a text shows as its key. */
  t?: (key: string) => string;
}

export function createValidationPanel(options: ValidationPanelOptions) {
  let model: ValidationPanelModel = { entries: [], loading: false, busy: new Set(), notice: null };
  const listeners = new Set<() => void>();
  const set = (change: Partial<ValidationPanelModel>) => {
    model = { ...model, ...change };
    for (const listener of [...listeners]) listener();
  };
  const busy = (id: string, on: boolean) => {
    const next = new Set(model.busy);
    if (on) next.add(id);
    else next.delete(id);
    set({ busy: next });
  };

  const load = async (): Promise<void> => {
    set({ loading: true });
    try {
      const entries = (await options.queue.list())
        .filter((e) => e.status === 'pending')
        .sort((a, b) => a.createdAt.localeCompare(b.createdAt));
      set({ entries, loading: false });
    } catch (error) {
      set({ loading: false, notice: { kind: 'error', detail: agentErrorText(error, options.t) } });
    }
  };

  const resolve = async (entryId: string, patientId: string): Promise<void> => {
    if (model.busy.has(entryId)) return;
    busy(entryId, true);
    try {
      const plan = await options.queue.resolve(entryId, patientId);
      let kind: ValidationNotice = 'resolved';
      let detail: string | undefined;
      if (plan.kind === 'deposit' && plan.route === 'mssante-voie-a' && options.deposit) {
        const sent = await options.deposit(plan);
        if (sent.status === 'sent') kind = 'resolved.deposited';
        else if (sent.status === 'producer-missing') kind = 'resolved.producerMissing';
        else if (sent.status === 'send-failed') {
          kind = 'resolved.depositFailed';
          detail = sent.error;
        }
      }
      set({ notice: detail ? { kind, detail } : { kind } });
    } catch (error) {
      set({ notice: { kind: 'error', detail: agentErrorText(error, options.t) } });
    } finally {
      busy(entryId, false);
      await load();
    }
  };

  const reject = async (entryId: string, reason: string): Promise<void> => {
    if (model.busy.has(entryId) || !reason.trim()) return;
    busy(entryId, true);
    try {
      await options.queue.reject(entryId, reason.trim());
      set({ notice: { kind: 'rejected' } });
    } catch (error) {
      set({ notice: { kind: 'error', detail: agentErrorText(error, options.t) } });
    } finally {
      busy(entryId, false);
      await load();
    }
  };

  return {
    getModel: () => model,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    load,
    resolve,
    reject,
    /** Runs a control's action; answers whether it was one of the panel's. */
    handleAction(action: string, data: (name: string) => string | null): boolean {
      if (action === 'crValidation.resolve') {
        void resolve(data('data-entry-id') ?? '', data('data-patient-id') ?? '');
        return true;
      }
      if (action === 'crValidation.reject') {
        void reject(data('data-entry-id') ?? '', data('reason') ?? '');
        return true;
      }
      if (action === 'crValidation.refresh') {
        void load();
        return true;
      }
      return false;
    },
  };
}

export type ValidationPanel = ReturnType<typeof createValidationPanel>;

function insLine(entry: ValidationEntry, t: Translate): string {
  const ins = entry.insResult;
  if (!ins) return '';
  const reason = 'reason' in ins && typeof ins.reason === 'string' ? ins.reason : '';
  const key = isQualifiedIns(ins as InsResult)
    ? 'qualified'
    : ins.status === 'no-match'
      ? 'noMatch'
      : ins.status === 'error'
        ? 'error'
        : 'notQualified';
  return `<p data-role="ins-status" data-ins="${key}">${escapeHtml(t(`crValidation.entry.ins.${key}`, { reason }))}</p>`;
}

function entryView(
  entry: ValidationEntry,
  model: ValidationPanelModel,
  t: Translate,
  locale: string,
): string {
  const id = escapeHtml(entry.id);
  const qualified = isQualifiedIns(entry.insResult as InsResult);
  const busy = model.busy.has(entry.id) ? ' disabled aria-busy="true"' : '';
  let received = entry.createdAt;
  try {
    received = new Intl.DateTimeFormat(locale, { dateStyle: 'medium', timeStyle: 'short' }).format(
      new Date(entry.createdAt),
    );
  } catch {
    // The stored time as written.
  }
  const candidates = entry.candidateMatches.map((match) => {
    const name =
      (match.candidate as { displayName?: string }).displayName || match.candidate.patientId;
    return (
      `<li data-patient-id="${escapeHtml(match.candidate.patientId)}"><span>${escapeHtml(name)}</span> ` +
      `<span class="app-muted">${escapeHtml(t(`crValidation.entry.candidate.confidence.${match.confidence}`))}</span>` +
      (qualified
        ? ` <button type="button" data-action="crValidation.resolve" data-entry-id="${id}" data-patient-id="${escapeHtml(match.candidate.patientId)}"${busy}>${escapeHtml(t('crValidation.entry.resolve'))}</button>`
        : '') +
      '</li>'
    );
  });
  return (
    `<article class="cr-validation-entry" data-entry-id="${id}">` +
    `<header><h2>${escapeHtml(entry.document.title)}</h2>` +
    `<p class="app-muted">${escapeHtml(entry.document.loincDisplayName)} · ${escapeHtml(t('crValidation.entry.received', { at: received }))}</p></header>` +
    insLine(entry, t) +
    `<ul data-role="reasons">${entry.reasons.map((r) => `<li>${escapeHtml(r)}</li>`).join('')}</ul>` +
    (candidates.length
      ? `<h3>${escapeHtml(t('crValidation.entry.candidates'))}</h3><ul data-role="candidates">${candidates.join('')}</ul>`
      : `<p class="app-muted">${escapeHtml(t('crValidation.entry.noCandidates'))}</p>`) +
    (qualified
      ? ''
      : `<p data-role="resolve-blocked">${escapeHtml(t('crValidation.entry.resolve.blocked'))}</p>`) +
    `<form data-form="crValidation.reject" data-entry-id="${id}">` +
    `<label>${escapeHtml(t('crValidation.entry.reject.reason'))} <input type="text" name="reason" required></label> ` +
    `<button type="submit"${busy}>${escapeHtml(t('crValidation.entry.reject'))}</button></form>` +
    '</article>'
  );
}

export function renderValidationPanel(
  model: ValidationPanelModel,
  t: Translate,
  locale: string,
): string {
  const notice = model.notice
    ? `<p role="${model.notice.kind === 'error' || model.notice.kind === 'resolved.depositFailed' ? 'alert' : 'status'}" data-role="cr-validation-notice">${escapeHtml(t(`crValidation.notice.${model.notice.kind}`, { detail: model.notice.detail ?? '' }))}</p>`
    : '';
  const body = model.entries.length
    ? model.entries.map((e) => entryView(e, model, t, locale)).join('')
    : `<p class="app-muted" data-role="cr-validation-empty">${escapeHtml(t(model.loading ? 'crValidation.loading' : 'crValidation.empty'))}</p>`;
  return (
    `<section class="cr-validation" data-panel="validation"><h1>${escapeHtml(t('crValidation.title'))}</h1>` +
    notice +
    body +
    '</section>'
  );
}

export const VALIDATION_PANEL_CSS = `
html body #app .cr-validation { display: grid; gap: var(--vd-space-16); max-inline-size: 52rem; margin: var(--vd-space-24) auto var(--vd-space-40); padding-inline: var(--vd-space-24); }
html body #app .cr-validation > h1 { margin: 0; }
html body #app .cr-validation-entry { padding: var(--vd-space-16) var(--vd-space-20); border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-lg); background: var(--vd-bg-card); box-shadow: var(--vd-shadow-glass); display: grid; gap: var(--vd-space-8); }
html body #app .cr-validation-entry h2 { margin: 0; font-size: 1rem; }
html body #app .cr-validation-entry h3 { margin: 0; font-size: var(--vd-fs-sm); }
html body #app .cr-validation-entry header p, html body #app .cr-validation-entry > p { margin: 0; }
html body #app .cr-validation-entry ul { margin: 0; padding-inline-start: var(--vd-space-20); }
html body #app .cr-validation-entry [data-role="candidates"] li { display: flex; gap: var(--vd-space-8); align-items: baseline; }
html body #app .cr-validation-entry [data-role="resolve-blocked"] { padding: var(--vd-space-6) var(--vd-space-10); border: 1px solid var(--vd-warning-border); border-radius: var(--vd-radius-sm); background: var(--vd-warning-bg); color: var(--vd-warning-text); font-size: var(--vd-fs-sm); }
html body #app .cr-validation-entry form { display: flex; gap: var(--vd-space-8); align-items: center; flex-wrap: wrap; }
`;
