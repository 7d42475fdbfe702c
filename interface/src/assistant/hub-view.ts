// The desktop hub's block at the foot of the assistant's panel: its state,
// the pairing code's field while it waits to be paired, the forget button
// once paired, and the last refusal.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { HUB_OWN_ERROR_KEYS, type HubState } from './hub-controller.ts';

type Translate = (key: string) => string;

/** A refusal in the page's words when the hub's code is one the page knows. */
function hubErrorText(erreur: string, t: Translate): string {
  const key = HUB_OWN_ERROR_KEYS[erreur];
  return key ? t(key) : erreur;
}

export function renderHubBlock(state: HubState, hubError: string, t: Translate): string {
  // Without a hub on this desktop there is nothing to show.
  if (state.etat === 'absent' || state.etat === 'inconnu') return '';
  const esc = escapeHtml;
  const reason = state.etat === 'erreur' ? hubErrorText(state.erreur, t) : '';
  return (
    `<section data-role="assistant-hub" data-state="${state.etat}"><p>${esc(t(`app.assistant.hub.${state.etat}`))}` +
    (reason ? ` <span data-role="hub-reason">${esc(reason)}</span>` : '') +
    `</p>` +
    (state.etat === 'a-apparier'
      ? `<label>${esc(t('app.assistant.hub.code'))} <input name="hubCode" inputmode="numeric" autocomplete="off" maxlength="7"></label>` +
        `<button type="button" data-assistant="hub-pair">${esc(t('app.assistant.hub.pair'))}</button>`
      : '') +
    (state.etat === 'apparie'
      ? `<button type="button" data-assistant="hub-forget">${esc(t('app.assistant.hub.forget'))}</button>`
      : '') +
    (hubError
      ? `<p role="alert" data-role="hub-error">${esc(hubErrorText(hubError, t))}</p>`
      : '') +
    `</section>`
  );
}
