// The add-ons panel with a paired PRAVELON agent: two entries, PRAVELON (its
// page in a slot the panel's redraws keep, or the built-in digest while the
// agent does not answer) and the other add-ons' cards.

import { escapeAttribute, escapeHtml } from '../../mail/html.ts';
import type { PanelView, Translate } from '../addon-host.ts';
import { renderAddonPanels } from '../panels-view.ts';
import { PRAVELON_ADDON_ID, PRAVELON_TITLE } from './pravelon-frame.ts';

export const FRAME_SLOT = 'pravelon-frame';

export interface PravelonEntryState {
  /** The entry shown: PRAVELON, or every add-on's card. */
  entry: 'pravelon' | 'all';
  /** The last reachability answer ('stranger': another program holds the port); null before the first. */
  reachable: boolean | 'stranger' | null;
}

export function renderPravelonEntry(
  panels: readonly PanelView[],
  state: PravelonEntryState,
  t: Translate,
): string {
  const entryButton = (sub: string, label: string, on: boolean) =>
    `<button type="button" class="addon-entry" data-addon-entry="${escapeAttribute(sub)}" aria-pressed="${on}">${escapeHtml(label)}</button>`;
  const nav =
    `<nav class="addon-entries" aria-label="${escapeAttribute(t('app.addons.entries'))}">` +
    entryButton(PRAVELON_ADDON_ID, PRAVELON_TITLE, state.entry === 'pravelon') +
    entryButton('', t('addons.panels.title'), state.entry === 'all') +
    `</nav>`;
  if (state.entry === 'all')
    return `<div class="addon-entry-view" data-sub="">${nav}${renderAddonPanels(panels, t)}</div>`;
  if (state.reachable === true)
    return (
      `<div class="addon-entry-view addon-entry-app" data-sub="${PRAVELON_ADDON_ID}">${nav}` +
      `<div class="addon-app-slot" data-kept-slot="${FRAME_SLOT}"></div></div>`
    );
  const own = panels.filter((panel) => panel.addonId === PRAVELON_ADDON_ID);
  return (
    `<div class="addon-entry-view" data-sub="${PRAVELON_ADDON_ID}">${nav}` +
    (state.reachable === false
      ? `<p class="addon-app-unreachable" role="status" data-role="addon-app-unreachable">${escapeHtml(t('app.addons.appUnreachable', { name: PRAVELON_TITLE }))}</p>`
      : state.reachable === 'stranger'
        ? `<p class="addon-app-unreachable" role="alert" data-role="addon-app-stranger">${escapeHtml(t('app.addons.portTaken', { name: PRAVELON_TITLE }))}</p>`
        : '') +
    renderAddonPanels(own, t) +
    `</div>`
  );
}
