/** The help sheet: shortcuts, the current view's help and answers to a typed question. */

import { api } from './api.ts';
import { byId, el } from './dom.ts';
import { askHelp, type ChatAnswer } from './help-chat.ts';
import { firstSentence, helpFor, type HelpState } from './help.ts';
import { t } from './i18n.ts';
import { state } from './page-state.ts';
import { closeSheet, holdReturn } from './sheet.ts';

const QUESTION_MAX = 200;

function helpState(): HelpState {
  return {
    accounts: state.accounts.length,
    releve: state.releve,
    formatTime: (iso) =>
      new Intl.DateTimeFormat(document.documentElement.lang || 'fr', {
        timeStyle: 'short',
      }).format(new Date(iso)),
  };
}

export function openHelp(): void {
  holdReturn();
  byId('sheet-title').textContent = t('help.title');
  const help = helpFor(state.view, helpState());
  // The first sentence shows; the rest folds away with the account's state.
  const first = firstSentence(help.text);
  const rest = help.text.slice(first.length).trim();
  const question = el('input', {
    type: 'text',
    id: 'help-question',
    maxlength: String(QUESTION_MAX),
    placeholder: t('help.ask.placeholder'),
    autocomplete: 'off',
  });
  const answer = el('div', { id: 'help-answer', role: 'status' });
  const form = el(
    'form',
    { class: 'help-ask' },
    el('label', { for: question.id }, t('help.ask.label')),
    question,
    el('button', { type: 'submit' }, t('help.ask.button')),
  );
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    void askHelp(answer, {
      question: question.value.slice(0, QUESTION_MAX),
      view: state.view,
      state: helpState(),
      account: state.accountId,
      assistant: state.assistantChat,
      // Open only while its decision bar is still shown in the reader.
      openEntry: () => (state.openEntry?.bar.isConnected ? state.openEntry.entry : null),
      post: (body) => api<ChatAnswer>('assistant-chat', { method: 'POST', body }),
    });
  });
  const close = el(
    'button',
    { type: 'button', class: 'quiet-button sheet-close' },
    t('common.close'),
  );
  close.addEventListener('click', closeSheet);
  byId('sheet-body').replaceChildren(
    el(
      'section',
      { class: 'help-view' },
      el('p', {}, first),
      rest || help.stateLine
        ? el(
            'details',
            {},
            el('summary', {}, t('tabs.' + state.view)),
            rest ? el('p', {}, rest) : null,
            help.stateLine ? el('p', { class: 'hint' }, help.stateLine) : null,
          )
        : null,
    ),
    el('section', {}, form, answer),
    el(
      'section',
      {},
      el('h3', {}, t('shortcuts.title')),
      el(
        'ul',
        { class: 'shortcuts' },
        ...['search', 'openSettings', 'help', 'navigateList', 'navigateTabs', 'close'].map((k) =>
          el('li', {}, t(`shortcuts.${k}`)),
        ),
      ),
    ),
    close,
  );
  byId('sheet').hidden = false;
  question.focus();
}
