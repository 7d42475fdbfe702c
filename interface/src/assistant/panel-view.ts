// The assistant panel's markup, and each planned action told in the
// interface's own words, so that what will run never rests on the model's
// summary alone.

import { aiMarkdownHtml, aiMention } from '@voldrane/ui-socle/ai';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import type { AssistantModel } from './assistant-panel.ts';
import { actionNature, type Plan, type PlanAction } from './plan.ts';

export type Translate = (key: string, params?: Record<string, string | number>) => string;

const SPECIAL: Record<string, string> = {
  junk: 'help.copilot.folder.junk',
  trash: 'help.copilot.folder.trash',
  archive: 'help.copilot.folder.archive',
};

/** One action in words. */
export function describeAction(action: PlanAction, t: Translate): string {
  const folder = (name: unknown): string => {
    const key = SPECIAL[String(name).toLowerCase()];
    return key ? t(key) : String(name);
  };
  const p = (params: Record<string, unknown>): Record<string, string> =>
    Object.fromEntries(Object.entries(params).map(([k, v]) => [k, String(v ?? '')]));
  switch (action.kind) {
    case 'composeDraft':
      return t('help.copilot.composeDraft', p({ to: (action.to as string[]).join(', ') }));
    case 'createEvent':
      return t(
        'help.copilot.createEvent',
        p({
          title: action.title,
          when: [action.startDay, action.startTime].filter(Boolean).join(' '),
        }),
      );
    case 'createTask':
      return t('help.copilot.createTask', p({ title: action.title, when: action.dueDay ?? '' }));
    case 'renameFolder':
      return t('help.copilot.renameFolder', p({ from: action.from, to: action.to }));
    case 'moveSenderMessages':
    case 'createSenderRule':
      return t(
        `help.copilot.${action.kind}`,
        p({ sender: action.sender, folder: folder(action.folder) }),
      );
    case 'createSortingRule':
      return t(
        'help.copilot.createSortingRule',
        p({
          category: t(`help.copilot.category.${String(action.category)}`),
          folder: action.folder,
        }),
      );
    case 'runCommand':
      return t('help.copilot.runCommand', p({ title: action.title ?? action.command }));
    case 'setSetting':
      return t('help.copilot.setSetting', p({ setting: action.setting, value: action.value }));
    case 'openSettings':
      return t('help.copilot.openSettings', p({ section: action.section }));
    case 'setShortcut':
      return t(
        'help.copilot.setShortcut',
        p({ command: action.command, shortcut: action.shortcut ?? '—' }),
      );
    case 'addonTool':
      return t('help.copilot.addonTool', p({ tool: action.tool }));
    case 'setSenderVip':
    case 'setRemoteContentSender':
      return t(`help.copilot.${action.kind}`, p({ sender: action.sender }));
    default:
      return t(`help.copilot.${action.kind}`, p({ name: action.name ?? action.account ?? '' }));
  }
}

/** A proposal written as a turn: summary, "- " lines and the mark in italics. */
export function proposalText(plan: Plan, mark: string, t: Translate): string {
  return [
    plan.summary,
    ...plan.actions.map((a) => `- ${describeAction(a, t)}`),
    '',
    `_${t(mark)}_`,
  ].join('\n');
}

const button = (role: string, label: string, extra = ''): string =>
  `<button type="button" data-assistant="${role}"${extra}>${escapeHtml(label)}</button>`;

export function renderAssistantPanel(
  model: AssistantModel,
  t: Translate,
  socleT: Translate,
): string {
  const head =
    `<header data-role="assistant-head"><h2 id="vd-assistant-title">${escapeHtml(t('app.assistant.title'))}</h2>` +
    (model.turns.length && !model.proposal?.running
      ? button('clear', t('readingPane.ai.chat.clear'))
      : '') +
    `<button type="button" data-assistant="close" aria-label="${escapeHtml(t('app.assistant.close'))}" data-tooltip="${escapeHtml(t('app.assistant.close'))}">×</button>` +
    `</header>`;
  if (model.availability !== 'ready' && model.turns.length === 0 && !model.proposal) {
    const key =
      model.availability === 'disabled' ? 'app.assistant.disabled' : 'app.assistant.unconfigured';
    return (
      head +
      `<div data-role="assistant-unavailable" data-state="${model.availability}"><p>${escapeHtml(t(key))}</p>` +
      button('settings', t('app.assistant.openSettings')) +
      `</div>` +
      form(model, t)
    );
  }
  const turns = model.turns
    .map((turn) =>
      turn.role === 'user'
        ? `<li data-turn="user"><p>${escapeHtml(turn.content)}</p></li>`
        : `<li data-turn="assistant"${turn.ai ? ' data-vd-ai-generated="true"' : ''}>${aiMarkdownHtml(turn.content)}${turn.ai ? aiMention(socleT, { provider: 'Hestramo' }) : ''}</li>`,
    )
    .join('');
  const tools = model.toolTexts.length
    ? `<section data-role="assistant-tool-results"><h3>${escapeHtml(t('help.copilot.tool.result.title'))}</h3>` +
      model.toolTexts.map((text) => `<pre>${escapeHtml(text)}</pre>`).join('') +
      `<p data-role="tool-note">${escapeHtml(t('help.copilot.tool.result.note'))}</p></section>`
    : '';
  const proposal = model.proposal
    ? `<section data-role="assistant-proposal" data-source="${model.proposal.source}" aria-labelledby="vd-assistant-proposal">` +
      `<p id="vd-assistant-proposal" data-role="proposal-summary">${escapeHtml(model.proposal.plan.summary)}</p>` +
      `<ul>${model.proposal.plan.actions
        .map(
          (a) =>
            `<li data-kind="${escapeHtml(a.kind)}" data-nature="${actionNature(a)}">${escapeHtml(describeAction(a, t))}</li>`,
        )
        .join('')}</ul>` +
      (model.proposal.failure
        ? `<p role="alert" data-role="proposal-failure">${escapeHtml(t(model.proposal.failure.reason))}` +
          (model.proposal.failure.detail
            ? ` <span data-role="failure-detail">${escapeHtml(model.proposal.failure.detail)}</span>`
            : '') +
          `</p>`
        : '') +
      `<div data-role="proposal-buttons">` +
      button(
        'run',
        t('help.copilot.run'),
        model.proposal.running ? ' disabled' : ' class="vd-primary"',
      ) +
      button('cancel', t('help.copilot.cancel'), model.proposal.running ? ' disabled' : '') +
      `</div></section>`
    : '';
  const thinking = model.thinking
    ? `<p role="status" data-role="assistant-thinking">${escapeHtml(t(`app.assistant.thinking.${model.thinking}`))}</p>`
    : '';
  const error = model.error
    ? `<p role="alert" data-role="assistant-error">${escapeHtml(t('app.assistant.error'))}</p>`
    : '';
  const notice =
    model.availability !== 'ready'
      ? `<p data-role="assistant-unavailable" data-state="${model.availability}">${escapeHtml(t(model.availability === 'disabled' ? 'app.assistant.disabled' : 'app.assistant.unconfigured'))} ${button('settings', t('app.assistant.openSettings'))}</p>`
      : '';
  return (
    head +
    `<ol data-role="assistant-turns" aria-live="polite">${turns}</ol>` +
    tools +
    proposal +
    thinking +
    error +
    notice +
    form(model, t)
  );
}

function form(model: AssistantModel, t: Translate): string {
  const busy = model.thinking > 0 || model.proposal?.running === true;
  return (
    `<form data-form="assistantAsk">` +
    `<label class="vd-visually-hidden" for="vd-assistant-field">${escapeHtml(t('app.assistant.field'))}</label>` +
    `<textarea id="vd-assistant-field" name="question" rows="3" placeholder="${escapeHtml(t('app.assistant.placeholder'))}"></textarea>` +
    (model.messageOpen
      ? `<label data-role="attach"><input type="checkbox" name="attachMessage"${model.attachMessage ? ' checked' : ''}> ${escapeHtml(t('app.assistant.attachMessage'))}</label>`
      : '') +
    `<button type="submit" data-assistant="send"${busy ? ' disabled' : ''}>${escapeHtml(t('app.assistant.send'))}</button>` +
    `</form>`
  );
}

/** The rule of a panel standing at the window's end, between title bar and status bar. */
export function sidePanelRule(
  selector: string,
  options: { width: number; zIndex: number; shadow: boolean },
): string {
  return `
html body ${selector} {
  position: fixed;
  inset-block: 40px 28px;
  inset-inline-end: 0;
  z-index: ${options.zIndex};
  inline-size: min(${options.width}px, 100vw);
  display: flex;
  flex-direction: column;
  gap: var(--vd-space-8);
  padding: var(--vd-space-12);
  overflow-y: auto;
  background: var(--vd-bg-card);
  color: var(--vd-text);
  border-inline-start: 1px solid var(--vd-surface-border);${
    options.shadow ? '\n  box-shadow: var(--vd-shadow-lg, 0 0 24px rgba(0,0,0,.15));' : ''
  }
  font-size: var(--vd-fs-sm);
}
`;
}

export const ASSISTANT_CSS = `${sidePanelRule('[data-role="assistant-panel"]', { width: 400, zIndex: 40, shadow: true })}html body [data-role="assistant-panel"][hidden] { display: none; }
html body [data-role="assistant-head"] { display: flex; align-items: center; gap: var(--vd-space-8); }
html body [data-role="assistant-head"] h2 { flex: 1; margin: 0; font-size: var(--vd-fs-md); }
html body [data-role="assistant-turns"] { list-style: none; margin: 0; padding: 0; display: flex; flex-direction: column; gap: var(--vd-space-8); }
html body [data-role="assistant-turns"] li { padding: var(--vd-space-6) var(--vd-space-10); border-radius: var(--vd-radius-sm); }
html body [data-role="assistant-turns"] li p { margin: 0; }
html body [data-turn="user"] { align-self: flex-end; background: var(--vd-accent-bg, var(--vd-bg)); }
html body [data-turn="assistant"] { background: var(--vd-bg); }
html body [data-role="assistant-proposal"] {
  padding: var(--vd-space-8) var(--vd-space-10);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
}
html body [data-role="assistant-proposal"] ul { margin: var(--vd-space-4) 0; padding-inline-start: var(--vd-space-16, 16px); }
html body [data-role="proposal-buttons"], html body form[data-form="assistantAsk"] { display: flex; flex-wrap: wrap; gap: var(--vd-space-6); }
html body form[data-form="assistantAsk"] textarea { flex-basis: 100%; font: inherit; resize: vertical; }
html body [data-role="proposal-failure"], html body [data-role="assistant-error"] { color: var(--vd-alert-text); }
html body [data-role="assistant-unavailable"] { color: var(--vd-text-muted, inherit); }
html body [data-role="assistant-hub"] { font-size: var(--vd-fs-xs); }
html body [data-role="assistant-dictation"] { display: flex; flex-direction: column; align-items: flex-start; gap: var(--vd-space-4); }
html body [data-role="assistant-dictation"] p { margin: 0; }
html body [data-role="assistant-dictation"] [role="alert"] { color: var(--vd-alert-text); }
`;
