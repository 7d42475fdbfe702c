// The diagnostic report dialog: shows the journal (addresses masked) before
// anything leaves the workstation, then saves it as a file or sends it to
// support, through the beta report guard when the page has one, else by mail.

import {
  requestAiProposal,
  decideAiProposal,
  aiMention,
  type AiDecision,
  type AiProposal,
} from './ai.ts';
import { syncPosedDialog } from './accessibility.ts';
import { warnIfOutsideSocleRoot } from './root-guard.ts';
import { escapeHtml, type Translate } from './keys.ts';
import { DIAGNOSTIC_OPEN_ACTION } from './status-bar.ts';

export { DIAGNOSTIC_OPEN_ACTION };
export const BETA_REPORT_PATH = '/__beta/signaler';
export const DIAGNOSTIC_COMMENT_MAX = 2_000;
export const BETA_REPORT_MAX = 8_000;

/** Replaces every e-mail address by "<adresse>". */
export function redactEmails(text: string): string {
  return text.replace(/[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}/g, '<adresse>');
}

export interface DiagnosticFile {
  name: string;
  type: string;
  text: string;
}

const pad = (n: number): string => String(n).padStart(2, '0');

/** "<product>-journal-YYYYMMDD-HHMM.txt", the time in UTC. */
export function diagnosticFileName(productName: string, date: Date): string {
  const product = productName.toLowerCase().replace(/[^a-z0-9]+/g, '-');
  const stamp = `${date.getUTCFullYear()}${pad(date.getUTCMonth() + 1)}${pad(date.getUTCDate())}-${pad(date.getUTCHours())}${pad(date.getUTCMinutes())}`;
  return `${product}-journal-${stamp}.txt`;
}

export function buildDiagnosticReport(input: {
  productName: string;
  version: string;
  platform: string;
  locale: string;
  journal: string;
  now?: Date;
}): DiagnosticFile {
  const now = input.now ?? new Date();
  const text = [
    `${input.productName} ${input.version}`,
    `Système : ${input.platform}`,
    `Langue : ${input.locale}`,
    `Date : ${now.toISOString()}`,
    '',
    redactEmails(input.journal),
  ].join('\n');
  return {
    name: diagnosticFileName(input.productName, now),
    type: 'text/plain;charset=utf-8',
    text,
  };
}

/** The comment, then the end of the report, within 8,000 characters. */
export function betaReportText(comment: string, report: string, max = BETA_REPORT_MAX): string {
  const head = `${comment.trim() ? `${comment.trim()}\n\n` : ''}--- journal ---\n`;
  const room = Math.max(0, max - head.length);
  return head + (report.length > room ? report.slice(report.length - room) : report);
}

/** Whether the page's origin has a beta report guard: an empty report is answered 400. */
export async function betaGuardReachable(fetchFn: typeof fetch, origin = ''): Promise<boolean> {
  try {
    const response = await fetchFn(`${origin}${BETA_REPORT_PATH}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: '{}',
    });
    return response.status === 400;
  } catch {
    return false;
  }
}

export type DiagnosticOutcome = 'saved' | 'sent' | 'noAccount';

export interface DiagnosticDialogState {
  journal: string | null;
  outcome: DiagnosticOutcome | null;
  supportAddress: string;
  aiAvailable?: boolean;
}

export function renderDiagnosticDialogHtml(
  state: DiagnosticDialogState,
  translate: Translate,
): string {
  const t = (key: string, values?: Record<string, string | number>): string =>
    escapeHtml(translate(key, values));
  const preview =
    state.journal === null
      ? t('socle.diagnostics.loading')
      : state.journal.trim() === ''
        ? t('socle.diagnostics.empty')
        : escapeHtml(redactEmails(state.journal));
  return (
    `<div role="dialog" aria-modal="true" aria-labelledby="vd-diagnostics-title">` +
    `<h2 id="vd-diagnostics-title">${t('socle.diagnostics.title')}</h2>` +
    `<p>${t('socle.diagnostics.intro')}</p>` +
    `<label for="vd-diagnostics-comment">${t('socle.diagnostics.comment')}</label>` +
    `<textarea id="vd-diagnostics-comment" data-role="diagnostics-comment" rows="3" maxlength="${DIAGNOSTIC_COMMENT_MAX}"></textarea>` +
    (state.aiAvailable
      ? `<div data-role="diagnostics-ai"><button type="button" data-role="diagnostics-ai-draft">${t('socle.ai.draft')}</button></div>`
      : '') +
    `<h3>${t('socle.diagnostics.preview')}</h3>` +
    `<pre data-role="diagnostics-preview">${preview}</pre>` +
    `<p data-role="diagnostics-outcome"${state.outcome === 'noAccount' ? ' role="alert"' : ' role="status"'}>${
      state.outcome ? t(`socle.diagnostics.outcome.${state.outcome}`) : ''
    }</p>` +
    `<div data-role="diagnostics-actions">` +
    `<button type="button" data-role="diagnostics-compose" data-variant="primary">${t('socle.diagnostics.compose', { address: state.supportAddress })}</button>` +
    `<button type="button" data-role="diagnostics-save">${t('socle.diagnostics.save')}</button>` +
    `<button type="button" data-role="diagnostics-close">${t('socle.diagnostics.close')}</button>` +
    `</div></div>`
  );
}

export interface DiagnosticMessage {
  to: string;
  subject: string;
  body: string;
  attachment: DiagnosticFile;
}

export interface DiagnosticReportOptions {
  translate: Translate;
  productName: string;
  version: string;
  supportAddress: string;
  platform?: string;
  locale?: string;
  readJournal: () => string | Promise<string>;
  save: (file: DiagnosticFile) => void | Promise<void>;
  /** Answers "no-account" when no mailbox can send. */
  compose: (message: DiagnosticMessage) => void | 'no-account' | Promise<void | 'no-account'>;
  fetch?: typeof fetch;
  /** Drafts the comment from the journal with a sovereign engine. */
  ai?: {
    engine: string;
    author: string;
    draft: (journal: string) => Promise<string>;
    journal: (decision: AiDecision) => void;
  };
  now?: () => Date;
}

export function bindDiagnosticReport(
  root: HTMLElement,
  options: DiagnosticReportOptions,
): () => void {
  warnIfOutsideSocleRoot(root);
  const doc = root.ownerDocument;
  const view = doc.defaultView;
  const now = options.now ?? (() => new Date());
  const t = options.translate;
  let container: HTMLElement | null = null;
  let journal = '';
  let generation = 0;

  const part = (role: string): HTMLElement | null =>
    container?.querySelector<HTMLElement>(`[data-role="${role}"]`) ?? null;
  const comment = (): string =>
    (part('diagnostics-comment') as HTMLTextAreaElement | null)?.value ?? '';
  const report = (): DiagnosticFile =>
    buildDiagnosticReport({
      productName: options.productName,
      version: options.version,
      platform: options.platform ?? view?.navigator.userAgent ?? '',
      locale: options.locale ?? view?.navigator.language ?? '',
      journal,
      now: now(),
    });
  const showOutcome = (outcome: DiagnosticOutcome): void => {
    const line = part('diagnostics-outcome');
    if (!line) return;
    line.setAttribute('role', outcome === 'noAccount' ? 'alert' : 'status');
    line.textContent = t(`socle.diagnostics.outcome.${outcome}`);
  };

  const close = (): void => {
    generation++;
    container?.remove();
    container = null;
    syncPosedDialog(root);
  };

  const open = (): void => {
    if (container) return;
    const mine = ++generation;
    journal = '';
    container = doc.createElement('div');
    container.setAttribute('data-vd-diagnostics', '');
    container.innerHTML = renderDiagnosticDialogHtml(
      {
        journal: null,
        outcome: null,
        supportAddress: options.supportAddress,
        aiAvailable: !!options.ai,
      },
      t,
    );
    root.appendChild(container);
    syncPosedDialog(root);
    void Promise.resolve()
      .then(() => options.readJournal())
      .catch(() => '')
      .then((text) => {
        if (mine !== generation) return;
        journal = typeof text === 'string' ? text : '';
        const preview = part('diagnostics-preview');
        if (preview) {
          preview.textContent =
            journal.trim() === '' ? t('socle.diagnostics.empty') : redactEmails(journal);
        }
      });
  };

  const save = async (): Promise<void> => {
    await options.save(report());
    showOutcome('saved');
  };

  const compose = async (): Promise<void> => {
    const mine = generation;
    const file = report();
    const fetchFn = options.fetch ?? view?.fetch?.bind(view);
    const origin =
      view?.location?.origin && view.location.origin !== 'null' ? view.location.origin : '';
    if (fetchFn && (await betaGuardReachable(fetchFn, origin))) {
      const screen = view?.screen;
      try {
        const response = await fetchFn(`${origin}${BETA_REPORT_PATH}`, {
          method: 'POST',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify({
            type: 'diagnostic',
            texte: betaReportText(comment(), file.text),
            url: view?.location?.href ?? '',
            ecran: `${screen?.width ?? 0}x${screen?.height ?? 0} @${view?.devicePixelRatio ?? 1}`,
            navigateur: view?.navigator.userAgent ?? '',
            erreurs: [],
            capture: null,
          }),
        });
        if (response.status === 201) {
          if (mine === generation) showOutcome('sent');
          return;
        }
      } catch {
        // The guard went away: send by mail instead.
      }
    }
    const body = `${comment()}\n\n${t('socle.diagnostics.mailBody', { file: file.name, version: options.version })}`;
    const answer = await options.compose({
      to: options.supportAddress,
      subject: t('socle.diagnostics.mailSubject', { version: options.version }),
      body,
      attachment: file,
    });
    if (mine !== generation) return;
    if (answer === 'no-account') showOutcome('noAccount');
    else close();
  };

  const draft = async (): Promise<void> => {
    const ai = options.ai;
    const area = part('diagnostics-ai');
    if (!ai || !area) return;
    let proposal: AiProposal;
    try {
      proposal = await requestAiProposal({
        engine: ai.engine,
        author: ai.author,
        journal: ai.journal,
        draft: () => ai.draft(redactEmails(journal)),
      });
    } catch {
      area.innerHTML = `<p role="alert">${escapeHtml(t('socle.ai.failed'))}</p>`;
      return;
    }
    area.innerHTML =
      `${aiMention(t, { variant: 'block' })}<p data-role="diagnostics-ai-proposal" aria-label="${escapeHtml(t('socle.ai.proposal'))}">${escapeHtml(proposal.text)}</p>` +
      `<button type="button" data-role="diagnostics-ai-apply">${escapeHtml(t('socle.ai.apply'))}</button>` +
      `<button type="button" data-role="diagnostics-ai-dismiss">${escapeHtml(t('socle.ai.dismiss'))}</button>`;
    const decide = (decision: 'applied' | 'dismissed'): void => {
      decideAiProposal(proposal, decision, {
        journal: ai.journal,
        apply: (text) => {
          const box = part('diagnostics-comment') as HTMLTextAreaElement | null;
          if (box) box.value = text.slice(0, DIAGNOSTIC_COMMENT_MAX);
        },
      });
      area.innerHTML = '';
    };
    part('diagnostics-ai-apply')?.addEventListener('click', () => decide('applied'));
    part('diagnostics-ai-dismiss')?.addEventListener('click', () => decide('dismissed'));
  };

  const onClick = (event: Event): void => {
    const target = event.target as Element | null;
    if (target?.closest?.(`[data-action="${DIAGNOSTIC_OPEN_ACTION}"]`)) {
      open();
      return;
    }
    const role = target?.closest?.('[data-role]')?.getAttribute('data-role');
    if (!container || !target || !container.contains(target)) return;
    if (role === 'diagnostics-close') close();
    else if (role === 'diagnostics-save') void save().catch(() => undefined);
    else if (role === 'diagnostics-compose') void compose().catch(() => undefined);
    else if (role === 'diagnostics-ai-draft') void draft();
  };
  const onKey = (event: KeyboardEvent): void => {
    if (event.key === 'Escape' && container) {
      event.preventDefault();
      close();
    }
  };
  // Report buttons may sit outside the root (a status bar), so listen on the document.
  doc.addEventListener('click', onClick);
  doc.addEventListener('keydown', onKey);
  return () => {
    doc.removeEventListener('click', onClick);
    doc.removeEventListener('keydown', onKey);
    close();
  };
}
