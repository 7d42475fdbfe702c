/** The fetch's current problem, if any, and the alert that says it with what to do. */

import { el } from './dom.ts';
import { formatDate } from './feedback.ts';
import { t } from './i18n.ts';
import { state } from './page-state.ts';

export function currentProblem(): { code: string; since: string | null } | null {
  if (state.unreachableSince) return { code: 'agent-unreachable', since: state.unreachableSince };
  if (state.accounts.length === 0)
    return state.setup ? { code: state.setup.code, since: null } : null;
  return state.releve?.problem ?? null;
}

function problemDetail(): string | null {
  const raw =
    state.accounts.length === 0 ? (state.setup?.detail ?? null) : (state.releve?.error ?? null);
  if (!raw) return null;
  return raw.length > 160 ? `${raw.slice(0, 159)}…` : raw;
}

export function problemAlert(): HTMLElement | null {
  const problem = currentProblem();
  if (!problem) return null;
  const history = problem.since
    ? `${t('releve.since', { date: formatDate(problem.since, true) })} · ${
        state.releve?.lastAt
          ? t('releve.lastGood', { date: formatDate(state.releve.lastAt, true) })
          : t('releve.neverGood')
      }`
    : null;
  const detail = problemDetail();
  return el(
    'div',
    { class: 'notice notice-warn', role: 'alert' },
    el('strong', {}, t(`releve.problem.${problem.code}.title`)),
    el('p', {}, t(`releve.problem.${problem.code}.action`)),
    history ? el('p', { class: 'muted' }, history) : null,
    detail ? el('p', { class: 'muted' }, t('releve.serverAnswer', { detail })) : null,
  );
}
