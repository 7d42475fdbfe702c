/** The fetch banner and the agent's health, asked again while the page is shown. */

import { api, ApiError } from './api.ts';
import { renderNoAccount } from './account-form.ts';
import { byId } from './dom.ts';
import { currentProblem } from './fetch-problem.ts';
import { t } from './i18n.ts';
import { flow, state, type Health } from './page-state.ts';

export function renderReleve(): void {
  const box = byId('releve');
  const title = byId('releve-title');
  const note = byId('releve-note');
  const repair = byId('releve-repair');
  const problem = currentProblem();
  repair.hidden = true;
  box.classList.toggle('failing', problem !== null);
  if (problem) {
    box.hidden = false;
    title.textContent = t(`releve.problem.${problem.code}.title`);
    note.textContent = t(`releve.problem.${problem.code}.action`);
    const account = state.accounts.find((a) => a.id === state.accountId);
    repair.hidden =
      state.framed || account?.protocol !== 'imap' || problem.code === 'agent-unreachable';
    return;
  }
  const releve = state.releve;
  if (!releve?.configured) {
    box.hidden = true;
    return;
  }
  box.hidden = false;
  if (releve.lastAt) {
    const time = new Intl.DateTimeFormat(document.documentElement.lang || 'fr', {
      timeStyle: 'short',
    }).format(new Date(releve.lastAt));
    title.textContent = t('releve.lastAt', { time });
    note.textContent = '';
  } else {
    title.textContent = t('releve.pending');
    note.textContent = t('releve.staleNote');
  }
}

/**
 * Whether an answer comes from the process the page was opened on. That
 * process tells its start only to callers it let in (a live session of its
 * own, or one of its tokens), so a program that took the port since cannot
 * name it, whatever session header the page sent it.
 */
function fromOpenedProcess(health: Pick<Health, 'instance'>, opened: string | null): boolean {
  return opened !== null && opened !== '' && health.instance === opened;
}

export async function pollHealth(): Promise<void> {
  const account = state.accountId;
  try {
    const health = await api<Health>(
      account ? `health?account=${encodeURIComponent(account)}` : 'health',
    );
    if (!fromOpenedProcess(health, state.instance)) {
      // Not ours: the agent the page belongs to is gone, and nothing of this answer is used.
      state.unreachableSince ??= new Date().toISOString();
    } else {
      state.unreachableSince = null;
      if (state.accounts.length === 0 && health.accounts > 0) {
        location.reload();
        return;
      }
      if (account === state.accountId) state.releve = account ? health.releve : null;
      state.setup = health.setup;
      state.fentrumConfigured = health.fentrum?.configured === true;
      state.assistantChat = health.hestramo?.assistantChat === true;
    }
  } catch (error) {
    if (error instanceof ApiError && error.network)
      state.unreachableSince ??= new Date().toISOString();
  }
  const emptyList = byId('rows').querySelector('[data-key]') === null;
  renderReleve();
  if (state.accounts.length === 0) renderNoAccount();
  // Before the start has drawn its first view, that first drawing is on its way: asking too would load it twice.
  else if (state.started && emptyList && state.rows.length === 0) void flow.renderView(false);
}
