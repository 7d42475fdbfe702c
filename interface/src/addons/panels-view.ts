// The add-ons screen: one card per panel an add-on shows, its content already
// sanitised by the host, or the host's notice in its place.

import { escapeHtml } from '../mail/html.ts';
import type { PanelView, Translate } from './addon-host.ts';

/** Elements naming a message become reachable by keyboard, announced as links. */
const focusableMessageRefs = (html: string): string =>
  html.replace(
    /<(\w+)(\s[^>]*\bdata-message-ref="[^"]*"[^>]*)>/g,
    '<$1$2 tabindex="0" role="link">',
  );

export function renderAddonPanels(panels: readonly PanelView[], t: Translate): string {
  const cards = panels.map(
    (panel) =>
      `<article class="addon-panel" data-component="addon-panel" data-addon-id="${escapeHtml(panel.addonId)}" data-panel-id="${escapeHtml(panel.panelId)}">` +
      `<header><h2>${escapeHtml(panel.title)}</h2>` +
      `<p class="app-muted">${escapeHtml(t('addons.panels.by', { name: panel.addonName }))}</p></header>` +
      (panel.notice !== null
        ? `<p class="addon-panel-notice" role="status">${escapeHtml(panel.notice)}</p>`
        : `<div class="addon-panel-body" data-role="addon-panel-body">${focusableMessageRefs(panel.html)}</div>`) +
      `</article>`,
  );
  return (
    `<section class="addon-panels" data-panel="addons"><h1>${escapeHtml(t('addons.panels.title'))}</h1>` +
    (cards.length
      ? cards.join('')
      : `<p class="app-muted" data-role="addon-panels-empty">${escapeHtml(t('addons.panels.empty'))}</p>`) +
    `</section>`
  );
}

export const ADDON_PANELS_CSS = `
html body #app .addon-panels {
  display: grid;
  gap: var(--vd-space-16);
  max-inline-size: 48rem;
  margin: var(--vd-space-24) auto var(--vd-space-40);
  padding-inline: var(--vd-space-24);
}
html body #app .addon-panels > h1 { margin: 0; }
html body #app .addon-panel {
  padding: var(--vd-space-16) var(--vd-space-20);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-lg);
  background: var(--vd-bg-card);
  box-shadow: var(--vd-shadow-glass);
}
html body #app .addon-panel > header { display: flex; align-items: baseline; justify-content: space-between; gap: var(--vd-space-12); }
html body #app .addon-panel h2 { margin: 0; font-size: 1rem; }
html body #app .addon-panel-body { margin-block-start: var(--vd-space-12); line-height: 1.5; overflow-wrap: anywhere; }
html body #app .addon-panel-body table { border-collapse: collapse; }
html body #app .addon-panel-body [data-message-ref] { color: var(--vd-accent-text); text-decoration: underline; cursor: pointer; }
html body #app .addon-panel-body ul { padding-inline-start: var(--vd-space-20); }
html body #app .addon-panel-body :where(td, th) { padding: var(--vd-space-4) var(--vd-space-8); border-block-end: 1px solid var(--vd-surface-border); text-align: start; }
html body #app .addon-panel-notice {
  margin: var(--vd-space-12) 0 0;
  padding: var(--vd-space-8) var(--vd-space-12);
  border: 1px solid var(--vd-warning-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-warning-bg);
  color: var(--vd-warning-text);
}
/* the PRAVELON entry: its page in a kept slot, the back bar in the mail view */
html body #app .addon-entry-view { display: flex; flex-direction: column; gap: var(--vd-space-12); padding: var(--vd-space-16) var(--vd-space-24) 0; box-sizing: border-box; }
html body #app .addon-entry-view:not(.addon-entry-app) { max-inline-size: 48rem; margin-inline: auto; }
html body #app .addon-entry-view .addon-panels { margin-block-start: 0; padding-inline: 0; max-inline-size: none; }
html body #app .addon-entry-view .addon-panels > h1 { display: none; }
html body #app .addon-entries { display: flex; gap: var(--vd-space-8); }
html body #app .addon-entry {
  padding: var(--vd-space-4) var(--vd-space-12);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-card);
  color: inherit;
  font: inherit;
  cursor: pointer;
}
html body #app .addon-entry[aria-pressed="true"] { border-color: var(--vd-accent-text); color: var(--vd-accent-text); font-weight: 600; }
html body #app .addon-app-unreachable { margin: 0; color: var(--vd-warning-text); }
html body #app .addon-app-slot [data-addon-app] { display: flex; flex-direction: column; }
html body #app .addon-app-slot iframe[data-role="addon-app"] {
  box-sizing: border-box;
  inline-size: 100%;
  block-size: calc(100vh - 11rem);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-md);
  background: var(--vd-bg-card);
}
html body #app .addon-app-slot [data-loading] iframe[data-role="addon-app"] { visibility: hidden; }
html body #app [data-role="back-to-addon-bar"] { padding: var(--vd-space-4) var(--vd-space-16); }
html body #app [data-role="back-to-addon"] {
  display: inline-flex; align-items: center; gap: var(--vd-space-4);
  padding: var(--vd-space-4) var(--vd-space-12);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-card);
  color: var(--vd-accent-text);
  font: inherit;
  cursor: pointer;
}
`;
