// The reading pane's local translation: the offer computed when a message
// opens, the state while it runs, and what the pane draws for it.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { baseLanguage } from '@voldrane/contract/translation-models';
import type { LocalTranslator } from '../translation/local-translator.ts';
import { detectLanguage, type MessageTranslation } from '../translation/message-translation.ts';
import type { ReadingModel } from './reading-model.ts';

export interface LocalTranslationState {
  /** The detected language and the interface's, when a pair joins them. */
  offer: { from: string; to: string } | null;
  pending: boolean;
  error: 'unavailable' | 'failed' | null;
  result: MessageTranslation | null;
}

/** The state of a message just opened: an offer when its language is not the interface's and a pair exists. */
export function initialTranslationState(
  translator: LocalTranslator | undefined,
  message: { text: string; html: string | null },
  locale: string,
): LocalTranslationState | undefined {
  if (!translator) return undefined;
  const from = detectLanguage(message.text, message.html?.trim() ? message.html : null);
  const to = baseLanguage(locale || 'fr');
  const offer = from && from !== to && translator.canTranslate(from, to) ? { from, to } : null;
  return { offer, pending: false, error: null, result: null };
}

/** The model the body is drawn from: the translation's when one is shown. */
export function shownModel(model: ReadingModel, state: LocalTranslationState | undefined) {
  const result = state?.result;
  if (!result) return model;
  return result.safeHtml !== null
    ? { ...model, hasHtml: true, htmlReady: true, safeHtml: result.safeHtml, text: result.text }
    : { ...model, hasHtml: false, safeHtml: '', text: result.text };
}

/** A language's name in the interface language ("allemand"), else its code. */
export function languageName(code: string, locale: string): string {
  try {
    return new Intl.DisplayNames([locale, 'fr'], { type: 'language' }).of(code) ?? code;
  } catch {
    return code;
  }
}

type T = (key: string, params?: Record<string, string | number>) => string;

/** The offer, the running note, the failure or the translated marks, above the body. */
export function localTranslationBlock(
  rowId: string,
  state: LocalTranslationState | undefined,
  t: T,
  locale: string,
): string {
  if (!state) return '';
  const id = ` data-message-id="${escapeHtml(rowId)}"`;
  const key = (k: string) => `readingPane.localTranslation.${k}`;
  const text = (k: string, params?: Record<string, string>) => escapeHtml(t(key(k), params));
  if (state.pending)
    return `<section data-role="local-translation" data-state="pending" role="status" aria-busy="true"><p>${text('pending')}</p></section>`;
  if (state.result) {
    const from = languageName(state.result.from, locale);
    return (
      `<section data-role="local-translation" data-state="result" role="note">` +
      `<p><strong>${text('translatedFrom', { fromLanguage: t(key('fromLanguage'), { language: from }) })}</strong> ` +
      `<span class="app-muted">${text('notice')}</span></p>` +
      `<button type="button" data-action="message.clearLocalTranslation"${id}>${text('backToOriginal')}</button>` +
      '</section>'
    );
  }
  const parts: string[] = [];
  if (state.offer)
    parts.push(
      `<p>${text('offer', { language: languageName(state.offer.from, locale) })} ` +
        `<span class="app-muted">${text('onDevice')}</span></p>` +
        `<button type="button" data-action="message.translateLocal"${id} data-target="${escapeHtml(state.offer.to)}">` +
        `${text('translateTo', { language: languageName(state.offer.to, locale) })}</button>`,
    );
  if (state.error)
    parts.push(`<p role="alert" data-role="local-translation-error">${text(state.error)}</p>`);
  return parts.length
    ? `<section data-role="local-translation" data-state="${state.error ? 'error' : 'offer'}">${parts.join('')}</section>`
    : '';
}

/** Wraps the translated body: in the target language, marked as machine-made. */
export function markTranslatedBody(html: string, state: LocalTranslationState | undefined): string {
  const result = state?.result;
  if (!result) return html;
  return `<div data-role="local-translation-body" lang="${escapeHtml(result.to)}" data-machine-translated="">${html}</div>`;
}
