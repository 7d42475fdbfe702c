// The contextual help's markup: the ask form, the answer (a topic, the
// service's answer with its cited document, a plan to run, or "I do not
// know" with whom to ask), and the current panel's topics.

import { aiMention } from '@voldrane/ui-socle/ai';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { HELP_TOPICS, type HelpAnswer } from './help.ts';
import { describeAction, sidePanelRule, type Translate } from './panel-view.ts';

export interface HelpModel {
  open: boolean;
  panel: string;
  answer: HelpAnswer | null;
  running: boolean;
  failure: string | null;
  toolTexts: string[];
}

export function renderHelp(model: HelpModel, t: Translate, socleT: Translate): string {
  const topics = HELP_TOPICS.filter((topic) => topic.panel === model.panel);
  const placeholder = topics[0] ? t(topics[0].question) : '';
  const esc = escapeHtml;
  const answer = model.answer;
  let body = '';
  if (answer?.origin === 'catalog')
    body =
      `<div data-role="help-answer" data-origin="catalog"><p><strong>${esc(t(answer.topic.question))}</strong></p>` +
      `<p>${esc(t(answer.topic.answer))}</p><p data-role="help-source">${esc(t('help.source', { source: answer.topic.source }))}</p></div>`;
  else if (answer?.origin === 'hestramo')
    body =
      `<div data-role="help-answer" data-origin="hestramo" data-vd-ai-generated="true"><p>${esc(answer.text)}</p>` +
      `<p data-role="help-source">${esc(t('help.source', { source: answer.source }))}</p>${aiMention(socleT, { provider: 'Hestramo' })}</div>`;
  else if (answer?.origin === 'pending')
    body = `<p role="status" data-role="help-answer" data-origin="pending">${esc(t('help.fallback.pending'))}</p>`;
  else if (answer?.origin === 'unknown')
    body =
      `<div data-role="help-answer" data-origin="unknown"><p>${esc(t('help.ask.unknown'))}</p>` +
      (answer.fallback ? `<p>${esc(t(`help.fallback.${answer.fallback}`))}</p>` : '') +
      `<p>${esc(t('help.ask.contact'))}</p><p data-role="help-source">${esc(t('help.source', { source: 'README.md' }))}</p></div>`;
  else if (answer?.origin === 'plan')
    body =
      `<div data-role="help-answer" data-origin="plan" data-source="${answer.source}"><p>${esc(t('help.plan'))} ${esc(answer.plan.summary)}</p>` +
      `<ul>${answer.plan.actions.map((a) => `<li>${esc(describeAction(a, t))}</li>`).join('')}</ul>` +
      (model.failure ? `<p role="alert">${esc(t(model.failure))}</p>` : '') +
      `<button type="button" data-action="app.copilot.run"${model.running ? ' disabled' : ''}>${esc(t('help.copilot.run'))}</button>` +
      `<button type="button" data-action="app.copilot.cancel"${model.running ? ' disabled' : ''}>${esc(t('help.copilot.cancel'))}</button></div>`;
  const tools = model.toolTexts.length
    ? `<section><h3>${esc(t('help.copilot.tool.result.title'))}</h3>${model.toolTexts.map((x) => `<pre>${esc(x)}</pre>`).join('')}<p>${esc(t('help.copilot.tool.result.note'))}</p></section>`
    : '';
  return (
    `<header data-role="assistant-head"><h2 id="vd-help-title">${esc(t('help.title'))}</h2>` +
    `<button type="button" data-action="app.help.toggle" aria-label="${esc(t('help.close'))}">×</button></header>` +
    `<form data-form="helpAsk"><label class="vd-visually-hidden" for="vd-help-field">${esc(t('help.ask.label'))}</label>` +
    `<input id="vd-help-field" name="question" type="search" placeholder="${esc(placeholder)}">` +
    `<button type="submit">${esc(t('help.ask.submit'))}</button></form>` +
    body +
    tools +
    (topics.length
      ? `<section data-role="help-topics"><h3>${esc(t('help.topics'))}</h3>` +
        topics
          .map(
            (topic) =>
              `<details><summary>${esc(t(topic.question))}</summary><p>${esc(t(topic.answer))}</p></details>`,
          )
          .join('') +
        `</section>`
      : '')
  );
}

export const HELP_CSS = `${sidePanelRule('[data-component="contextual-help"]', { width: 380, zIndex: 39, shadow: false })}html body [data-component="contextual-help"][hidden] { display: none; }
html body form[data-form="helpAsk"] { display: flex; gap: var(--vd-space-6); }
html body form[data-form="helpAsk"] input { flex: 1; font: inherit; }
html body [data-role="help-source"] { font-size: var(--vd-fs-xs); color: var(--vd-text-muted, inherit); }
`;
