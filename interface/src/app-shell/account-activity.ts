// What the mail view says about the accounts' background work: the actions
// the agent could not apply to the server yet, and each account's first
// synchronisation, in the pending-actions box and the status footer.

import { readAgentError, type AgentErrorValue } from '@voldrane/contract/agent-error-kinds';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { AgentCallError, agentErrorText } from '../host/agent-caller.ts';
import type { StatusActivity, StatusItem } from '@voldrane/ui-socle/status-bar';

type T = (key: string, params?: Record<string, string | number>) => string;

export interface PendingAction {
  id: string;
  kind: string;
  createdAt: string;
  attempts: number;
  subject: string;
  lastError?: string;
  /** The last failure's kind and details, when it has a kind (a send the server refused). */
  failure?: AgentErrorValue;
  waitingForServer?: boolean;
}

export interface AccountActions {
  accountId: string;
  accountName: string;
  actions: PendingAction[];
}

const KINDS = ['send', 'move', 'delete', 'flags', 'receipt'];

/**
 * Not an action: the agent's word that a send may have been lost with a
 * damaged cache. It has nothing to retry; discarding it says it was read.
 */
const LOST_SEND = 'lost-send';

function actionLabel(action: PendingAction, t: T): string {
  if (action.kind === LOST_SEND) return t('accounts.pending.lostSend');
  return t(`accounts.pending.${KINDS.includes(action.kind) ? action.kind : 'flags'}`, {
    subject: action.subject || t('accounts.pending.noSubject'),
  });
}

export function readPendingActions(value: unknown): PendingAction[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter(
      (a): a is Record<string, unknown> =>
        typeof a === 'object' && a !== null && typeof a.id === 'string',
    )
    .map((a) => {
      const failure = readAgentError({
        kind: a.errorKind,
        message: a.lastError,
        details: a.errorDetails,
      });
      return {
        id: a.id as string,
        kind: typeof a.kind === 'string' ? a.kind : '',
        createdAt: typeof a.createdAt === 'string' ? a.createdAt : '',
        attempts: typeof a.attempts === 'number' ? a.attempts : 0,
        subject: typeof a.subject === 'string' ? a.subject : '',
        ...(typeof a.lastError === 'string' ? { lastError: a.lastError } : {}),
        ...(failure && failure.kind !== 'internal' ? { failure } : {}),
        ...(a.waitingForServer === true ? { waitingForServer: true } : {}),
      };
    });
}

function errorText(action: PendingAction, t: T): string {
  const error = action.lastError ?? '';
  if (action.failure)
    return agentErrorText(
      new AgentCallError(action.failure.kind, error, action.failure.details),
      (key, params) => t(key, params),
    );
  // Said so by an agent that gave refusals no kind yet.
  const refused = /^RecipientsRefused:\s*(.*)$/s.exec(error);
  return refused
    ? t('accounts.pending.recipientsRefused', { addresses: refused[1]!.trim() })
    : error;
}

export interface PendingBoxState {
  busy: boolean;
  /** The action whose abandon waits for confirmation. */
  confirming: string | null;
}

/** The pending-actions box: only actions tried at least once; empty when there are none. */
export function pendingActionsHtml(
  entries: readonly AccountActions[],
  state: PendingBoxState,
  t: T,
): string {
  const shown = entries
    .map((entry) => ({ ...entry, actions: entry.actions.filter((a) => a.attempts >= 1) }))
    .filter((entry) => entry.actions.length > 0);
  const count = shown.reduce((sum, entry) => sum + entry.actions.length, 0);
  if (count === 0) return '';
  const several = shown.length > 1;
  const disabled = state.busy ? ' disabled' : '';
  const lines = shown.flatMap((entry) =>
    entry.actions.map((action) => {
      const ids = `data-account-id="${escapeHtml(entry.accountId)}" data-action-id="${escapeHtml(action.id)}"`;
      const buttons =
        action.kind === LOST_SEND
          ? `<button type="button" data-action="pending-discard-confirm" ${ids}${disabled}>${escapeHtml(t('accounts.pending.lostSendRead'))}</button>`
          : state.confirming === action.id
            ? `<p role="alert">${escapeHtml(t('accounts.pending.discardWarning'))}</p>` +
              `<button type="button" data-action="pending-discard-confirm" ${ids}${disabled}>${escapeHtml(t('accounts.pending.discardConfirm'))}</button>` +
              `<button type="button" data-action="pending-discard-cancel" ${ids}${disabled}>${escapeHtml(t('accounts.pending.keep'))}</button>`
            : `<button type="button" data-action="pending-retry" ${ids}${disabled}>${escapeHtml(t('accounts.pending.retry'))}</button>` +
              `<button type="button" data-action="pending-discard" ${ids}${disabled}>${escapeHtml(t('accounts.pending.discard'))}</button>`;
      return (
        `<li data-action-id="${escapeHtml(action.id)}">` +
        `<span>${escapeHtml(actionLabel(action, t))}</span>` +
        (several ? ` <span class="app-muted">${escapeHtml(entry.accountName)}</span>` : '') +
        (action.waitingForServer
          ? `<span class="app-muted" data-role="pending-error">${escapeHtml(t('accounts.pending.serverUnreachable'))}</span>`
          : action.lastError
            ? `<span class="app-muted" data-role="pending-error">${escapeHtml(errorText(action, t))}</span>`
            : '') +
        `<span data-role="pending-buttons">${buttons}</span></li>`
      );
    }),
  );
  return `<h2>${escapeHtml(t('accounts.pending.title', { count }))}</h2><ul>${lines.join('')}</ul>`;
}

/**
 * Every pending action as a footer activity: failed once tried, else running.
 * A send waiting for its server to answer has not failed: it leaves on its own.
 */
export function pendingActivities(entries: readonly AccountActions[], t: T): StatusActivity[] {
  const several = entries.filter((e) => e.actions.length > 0).length > 1;
  return entries.flatMap((entry) =>
    entry.actions.map((action) => ({
      id: `pending:${action.id}`,
      label: actionLabel(action, t),
      ...(several ? { detail: entry.accountName } : {}),
      state:
        action.attempts >= 1 && action.waitingForServer !== true
          ? ('failed' as const)
          : ('running' as const),
    })),
  );
}

export interface FirstSyncStatus {
  state: 'running' | 'done' | 'retrying' | 'stopped';
  foldersDone: number;
  foldersTotal: number;
  messagesReceived: number;
  reason?: string;
  since?: string;
  nextRetryAt?: string;
}

const REASONS = [
  'host-unreachable',
  'auth-failed',
  'tls-certificate-untrusted',
  'timeout',
  'disk-full',
];

export function readFirstSync(value: unknown): FirstSyncStatus | null {
  const v = value as Partial<FirstSyncStatus> | null;
  if (!v || typeof v !== 'object') return null;
  if (!['running', 'done', 'retrying', 'stopped'].includes(v.state as string)) return null;
  return {
    state: v.state!,
    foldersDone: Number(v.foldersDone) || 0,
    foldersTotal: Number(v.foldersTotal) || 0,
    messagesReceived: Number(v.messagesReceived) || 0,
    ...(typeof v.reason === 'string' ? { reason: v.reason } : {}),
    ...(typeof v.since === 'string' ? { since: v.since } : {}),
    ...(typeof v.nextRetryAt === 'string' ? { nextRetryAt: v.nextRetryAt } : {}),
  };
}

/** A time as hours and minutes in the page's language; empty when it is not one. */
export const hoursMinutes = (iso: string | undefined, locale: string): string => {
  const date = iso ? new Date(iso) : null;
  return date && !Number.isNaN(date.getTime())
    ? new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit' }).format(date)
    : '';
};

/** The footer activity and, for a retrying or stopped synchronisation, its resume item. */
export function firstSyncFooter(
  accountId: string,
  account: string,
  status: FirstSyncStatus,
  t: T,
  locale: string,
): { activity: StatusActivity | null; item: StatusItem | null } {
  if (status.state === 'done') return { activity: null, item: null };
  const reason = t(
    `app.firstSync.reason.${REASONS.includes(status.reason ?? '') ? status.reason : 'unknown'}`,
  );
  let label: string;
  if (status.state === 'running') {
    label = t('app.firstSync.running', {
      account,
      done: status.foldersDone,
      total: status.foldersTotal,
    });
    if (status.messagesReceived > 0)
      label += t('app.firstSync.messages', { count: status.messagesReceived });
  } else if (status.state === 'retrying' && status.reason === 'disk-full') {
    // It goes on by itself once space is freed: no time to give.
    label = t('app.firstSync.waitingForRoom', { account });
  } else if (status.state === 'retrying') {
    label = t('app.firstSync.retrying', {
      account,
      reason,
      time: hoursMinutes(status.nextRetryAt, locale),
    });
  } else {
    label = t('app.firstSync.stopped', {
      account,
      reason,
      time: hoursMinutes(status.since, locale),
    });
  }
  const activity: StatusActivity = {
    id: `first-sync:${accountId}`,
    label,
    state: status.state === 'running' ? 'running' : 'failed',
  };
  const item: StatusItem | null =
    status.state === 'running'
      ? null
      : {
          side: 'left',
          text: label,
          title: t('app.firstSync.resume'),
          tone: status.state === 'stopped' ? 'error' : 'warning',
          action: 'app.firstSync.resume',
        };
  return { activity, item };
}
