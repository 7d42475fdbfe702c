// The reading pane's rules for the interface style sheet. Every value comes
// from a --vd-* token. The pane fills the reading region: the message scrolls
// above (or beside) the dock, whose size the dock state sets.

import { TAG_COLORS } from '@voldrane/contract/tag-keywords';

const PANE = '[data-component="reading-pane"]';
// The window's desktop controls style every button under #app; the pane's borderless
// entries (menus, dock tabs and commands) must outrank that rule to keep their look.
const OVER = `html body #app ${PANE}`;

export function readingPaneStyleSheet(): string {
  const tones = Array.from(
    { length: 8 },
    (_, i) =>
      `${PANE} [data-role="avatar"][data-tone="${i}"] { background: var(--vd-avatar-${i}); }`,
  ).join('\n');
  const tagColors = TAG_COLORS.map(
    (c) =>
      `${PANE} [data-role="tag"][data-color="${c}"]::before { background: var(--vd-tag-${c}); }`,
  ).join('\n');
  return `
html body #app [data-role="panel-main"]:has(> ${PANE}) { padding: 0; display: flex; min-block-size: 0; overflow: hidden; }
${PANE} { container: reading-pane / inline-size; flex: 1 1 auto; display: flex; flex-direction: column; min-block-size: 0; min-inline-size: 0; }
${PANE}[data-dock-side="right"] { flex-direction: row; }
${PANE} [data-role="reading-main"] {
  flex: 1 1 0; min-block-size: 0; min-inline-size: 0; overflow: auto;
  padding: var(--vd-space-8) var(--vd-space-16) var(--vd-space-12);
  display: flex; flex-direction: column; gap: var(--vd-space-8);
}
/* One row of controls, icons with their labels while they fit (see pane-fit.ts);
   what the menus and the move form offer opens under the row, over the body. */
${PANE} [data-role="reading-toolbar"] { position: relative; display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-2); }
${PANE} [data-role="reading-actions"], ${PANE} [data-role="reading-menus"] { display: contents; }
${PANE} [data-role="reading-menus"] > :first-child { margin-inline-start: auto; }
${PANE} button, ${PANE} select, ${PANE} input[type="text"] {
  min-block-size: 1.75rem; padding: 0 var(--vd-space-8);
  border: 1px solid var(--vd-field-border); border-radius: var(--vd-radius-xs);
  background: transparent; color: var(--vd-text); font: inherit; font-size: var(--vd-fs-xs);
}
${PANE} button:hover { background: var(--vd-hover); }
${PANE} button[aria-pressed="true"] { background: var(--vd-selection); }
${PANE} button[disabled] { opacity: 0.6; }
${OVER} [data-role="reading-toolbar"] > span > button, ${PANE} [data-role="menu-opener"] {
  display: inline-flex; align-items: center; gap: var(--vd-space-4); box-sizing: border-box;
  min-block-size: 1.75rem; padding: 0 var(--vd-space-6); border: 0; border-radius: var(--vd-radius-xs);
  background: transparent; color: var(--vd-text); font-size: var(--vd-fs-xs); white-space: nowrap; cursor: default; list-style: none;
}
${PANE} [data-role="menu-opener"]::-webkit-details-marker { display: none; }
${OVER} [data-role="reading-toolbar"] > span > button:hover, ${PANE} [data-role="menu-opener"]:hover,
${PANE} details[open] > [data-role="menu-opener"] { background: var(--vd-hover); }
${OVER} [data-role="reading-toolbar"] > span > button[aria-pressed="true"] { background: var(--vd-selection); }
${PANE} [data-role="reading-toolbar"] svg, ${PANE} [data-role="menu-opener"] svg { flex: none; inline-size: 1.125rem; block-size: 1.125rem; }
/* Icons alone: each a square the pointer takes easily, the whole row as narrow as it can be. */
${PANE} [data-role="reading-toolbar"][data-compact] [data-role="action-label"], ${PANE} [data-role="remote-content-more"] [data-role="action-label"] { display: none; }
${OVER} [data-role="reading-toolbar"][data-compact] > span > button, ${PANE} [data-role="reading-toolbar"][data-compact] [data-role="menu-opener"] {
  justify-content: center; min-inline-size: 1.5rem; padding: 0 var(--vd-space-4);
}
${PANE} [data-role="reading-toolbar"][data-compact] { gap: 0; }
${PANE} [data-role="reading-toolbar"][data-compact] svg { inline-size: 1rem; block-size: 1rem; }
${PANE} [data-role="reading-toolbar"] details { position: static; }
${PANE} [data-role="reading-toolbar"] details > [role="menu"], ${PANE} [data-role="reading-toolbar"] details > [role="dialog"],
${PANE} [data-role="remote-content-more"] > [role="menu"] {
  position: absolute; inset-block-start: calc(100% + var(--vd-space-2)); inset-inline: auto 0; z-index: var(--vd-dialog-z);
  display: grid; box-sizing: border-box; min-inline-size: min(14rem, 100%); max-inline-size: 100%; padding: var(--vd-space-4);
  border-radius: var(--vd-radius-sm); background: var(--vd-bg-elevated); box-shadow: var(--vd-shadow-menu);
}
${PANE} [data-role="reading-toolbar"] details > [role="dialog"] { padding: var(--vd-space-8); }
${PANE} [data-role="move-form"] { display: flex; flex-wrap: wrap; gap: var(--vd-space-4); margin: 0; }
${PANE} [data-role="move-form"] select { flex: 1 1 10rem; min-inline-size: 0; }
/* The engine lays a details element out as a block: a row keeps the comma beside its address,
   level with its last line when the address wraps. */
${PANE} [data-role="address-item"] { display: inline-flex; align-items: baseline; align-items: last baseline; max-inline-size: 100%; }
${PANE} [data-role="address-item"] > * { min-inline-size: 0; }
${PANE} [data-role="address-menu"] { display: inline; position: relative; }
${PANE} [data-role="address-menu"] > summary { display: inline; cursor: pointer; list-style: none; border-block-end: 1px dotted currentColor; }
${PANE} [data-role="address-menu"] > summary::-webkit-details-marker { display: none; }
${PANE} [data-role="address-menu"] > [role="menu"] {
  position: absolute; inset-inline-start: 0; inset-block-start: 100%; z-index: var(--vd-dialog-z);
  display: grid; min-inline-size: 14rem; padding: var(--vd-space-4);
  border-radius: var(--vd-radius-sm); background: var(--vd-bg-elevated); box-shadow: var(--vd-shadow-menu);
}
${OVER} [data-role="address-menu"] [role="menu"] button { border: 0; background: transparent; text-align: start; justify-content: flex-start; font-weight: 400; }
${OVER} [data-role="address-menu"] [role="menu"] button:hover { background: var(--vd-hover); }
${PANE} [data-role="protection-banner"] { display: flex; flex-wrap: wrap; align-items: flex-start; gap: var(--vd-space-8); }
${OVER} [role="menu"] button { border: 0; text-align: start; justify-content: flex-start; }
${OVER} [role="menu"] button[aria-checked="true"] { font-weight: 600; background: var(--vd-selection); }
${PANE} [data-role="message-header"] h1 { margin: 0 0 var(--vd-space-4); font-size: var(--vd-fs-lg); line-height: 1.3; overflow-wrap: anywhere; }
${PANE} [data-role="message-marks"] { display: flex; gap: var(--vd-space-8); margin: 0 0 var(--vd-space-8); font-size: var(--vd-fs-xs); color: var(--vd-warning-text); }
${PANE} [data-role="sender-block"] { display: flex; gap: var(--vd-space-10); align-items: center; }
${PANE} [data-role="sender-block"] p { margin: 0; overflow-wrap: anywhere; }
${PANE} [data-role="avatar"] {
  flex: none; inline-size: 2.25rem; block-size: 2.25rem; border-radius: 50%;
  display: grid; place-items: center; color: #fff; font-weight: 600; font-size: var(--vd-fs-sm);
}
${tones}
${PANE} [data-role="recipients"] { margin: var(--vd-space-2) 0 0; font-size: var(--vd-fs-sm); }
${PANE} [data-role="recipients"] > div { display: flex; gap: var(--vd-space-6); }
${PANE} [data-role="recipients"] dt { color: var(--vd-text-muted); }
${PANE} [data-role="recipients"] dd { margin: 0; overflow-wrap: anywhere; }
${PANE} [data-role="trust-note"], ${PANE} [data-role="first-contact"] {
  margin: 0; padding: var(--vd-space-6) var(--vd-space-10);
  border: 1px solid var(--vd-warning-border); border-radius: var(--vd-radius-sm);
  background: var(--vd-warning-bg); color: var(--vd-warning-text); font-size: var(--vd-fs-sm);
}
${PANE} [data-role="trust-notes"], ${PANE} [data-role="protection-summary"] { display: grid; grid-template-columns: minmax(0, 1fr); gap: var(--vd-space-4); }
/* The tips before the body keep to one line each; their whole text shows on hover. */
${PANE} [data-role="first-contact"], ${PANE} [data-role="trackers"] { white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
${PANE} [data-role="first-contact"] { padding-block: var(--vd-space-4); }
${PANE} [data-role="scam-verdict"] {
  margin-block: var(--vd-space-8); padding: var(--vd-space-6) var(--vd-space-10);
  border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm); font-size: var(--vd-fs-sm);
}
${PANE} [data-role="scam-verdict"]:not([data-level="aucun_signal"]) {
  border-color: var(--vd-warning-border); background: var(--vd-warning-bg); color: var(--vd-warning-text);
}
${PANE} [data-role="scam-verdict"] p, ${PANE} [data-role="scam-verdict"] ul { margin: 0; }
${PANE} [data-role="phishing-verdict"] {
  margin-block: var(--vd-space-8); padding: var(--vd-space-6) var(--vd-space-10);
  border: 1px solid var(--vd-warning-border); border-radius: var(--vd-radius-sm);
  background: var(--vd-warning-bg); color: var(--vd-warning-text); font-size: var(--vd-fs-sm);
}
${PANE} [data-role="phishing-verdict"] p, ${PANE} [data-role="phishing-verdict"] ul { margin: 0; }
${PANE} [data-role="remote-content"], ${PANE} [data-role="reading-extras"] > section, ${PANE} [data-role="redirect-form"] {
  display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-6);
  padding: var(--vd-space-6) var(--vd-space-10); border-radius: var(--vd-radius-sm);
  background: var(--vd-info-bg); color: var(--vd-info-text); font-size: var(--vd-fs-sm);
}
${PANE} [data-role="remote-content"] p, ${PANE} [data-role="reading-extras"] p { margin: 0; flex: 1 1 16rem; }
/* The blocked pictures are told on one line: the text gives way, its whole shown on hover. */
${PANE} [data-role="remote-content"] { position: relative; flex-wrap: nowrap; padding-block: var(--vd-space-2); }
${PANE} [data-role="remote-content"] > p { flex: 1 1 auto; min-inline-size: 0; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
${PANE} [data-role="remote-content"] > button { flex: none; white-space: nowrap; }
${PANE} [data-role="remote-content-more"] { flex: none; }
${PANE} [data-role="invitation"] {
  display: grid; gap: var(--vd-space-4); padding: var(--vd-space-10) var(--vd-space-12);
  border: 1px solid var(--vd-surface-border); border-inline-start: 3px solid var(--vd-accent);
  border-radius: var(--vd-radius-sm); background: var(--vd-bg-card);
}
${PANE} [data-role="invitation"] h2 { margin: 0; font-size: var(--vd-fs-md); }
${PANE} [data-role="invitation"] p { margin: 0; }
${PANE} [data-role="invitation-answers"] { display: flex; flex-wrap: wrap; gap: var(--vd-space-6); margin-block-start: var(--vd-space-4); }
${PANE} [data-role="find-bar"], ${PANE} [data-role="leaving"] {
  display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-6); margin: 0;
  padding: var(--vd-space-6) var(--vd-space-10); border-radius: var(--vd-radius-sm); background: var(--vd-bg-card);
  border: 1px solid var(--vd-surface-border); font-size: var(--vd-fs-sm);
}
${PANE} [data-role="find-bar"] input { flex: 1 1 12rem; min-block-size: 1.75rem; border: 1px solid var(--vd-field-border); border-radius: var(--vd-radius-xs); padding: 0 var(--vd-space-8); background: transparent; color: var(--vd-text); }
${PANE} [data-role="leaving"] p { margin: 0; flex: 1 1 100%; }
${PANE} [data-role="leaving"] code { flex: 1 1 auto; overflow-wrap: anywhere; }
${PANE} mark[data-voldrane-find="current"] { background: var(--vd-warning-bg); outline: 2px solid var(--vd-warning-border); }
${PANE} [data-role="trackers"] { margin: 0; font-size: var(--vd-fs-xs); color: var(--vd-text-muted); }
${PANE} [data-role="reading-extras"] { display: grid; gap: var(--vd-space-6); }
${PANE} [role="alert"] { color: var(--vd-alert-text); margin: 0; font-size: var(--vd-fs-sm); }
${PANE} [data-role="message-body"] { flex: 1 0 auto; display: flex; flex-direction: column; min-block-size: 16rem; }
${PANE} iframe[data-role="message-html-body"] {
  flex: 1 1 auto; inline-size: 100%; min-block-size: 16rem; border: 0;
  border-radius: var(--vd-radius-sm); background: #fff;
}
${PANE} [data-role="message-text-body"], ${PANE} [data-role="quoted-history"] pre {
  margin: 0; white-space: pre-wrap; overflow-wrap: anywhere; font-family: var(--vd-font-ui); line-height: 1.5;
}
${PANE} [data-role="quoted-history"] { margin-block-start: var(--vd-space-8); color: var(--vd-text-muted); }
${PANE} [data-role="pane-splitter"] { flex: none; block-size: 1px; background: var(--vd-surface-border); }
${PANE}[data-dock-side="right"] [data-role="pane-splitter"] { block-size: auto; inline-size: 1px; }
/* The line stays thin; a wider band around it takes the pointer. */
${PANE} [data-role="pane-splitter"][role="separator"] { position: relative; cursor: row-resize; touch-action: none; }
${PANE}[data-dock-side="right"] [data-role="pane-splitter"][role="separator"] { cursor: col-resize; }
${PANE} [data-role="pane-splitter"][role="separator"]::before { content: ""; position: absolute; inset: -4px 0; }
${PANE}[data-dock-side="right"] [data-role="pane-splitter"][role="separator"]::before { inset: 0 -4px; }
${PANE} [data-role="pane-splitter"][role="separator"]:focus-visible { outline: 2px solid var(--vd-focus-ring, currentColor); outline-offset: 1px; }
${PANE} [data-role="reading-dock"] {
  flex: none; display: flex; flex-direction: column; min-block-size: 0;
  background: var(--vd-bg); font-size: var(--vd-fs-sm);
}
${PANE}[data-dock-side="bottom"][data-dock-state="open"] [data-role="reading-dock"] { block-size: min(calc(var(--vd-dock-h, 260px) * var(--vd-text-zoom, 1)), 60%); }
${PANE}[data-dock-side="bottom"][data-dock-state="max"] [data-role="reading-dock"] { block-size: 85%; }
${PANE}[data-dock-side="right"] [data-role="reading-dock"] { inline-size: min(calc(var(--vd-dock-w, 320px) * var(--vd-text-zoom, 1)), 50%); }
${PANE}[data-dock-side="right"][data-dock-state="max"] [data-role="reading-dock"] { inline-size: 70%; }
${PANE}[data-dock-side="right"][data-dock-state="min"] [data-role="reading-dock"] { inline-size: auto; }
${PANE} [data-role="dock-head"] { display: flex; align-items: center; gap: var(--vd-space-4); padding: var(--vd-space-2) var(--vd-space-8); }
${PANE}[data-dock-side="right"] [data-role="dock-head"] { flex-wrap: wrap; }
${PANE} [data-role="dock-tabs"] { display: flex; flex-wrap: wrap; gap: var(--vd-space-2); flex: 1 1 auto; min-inline-size: 0; }
${OVER} [data-role="dock-tabs"] > [role="tab"] { border: 0; border-radius: var(--vd-radius-xs); }
${OVER} [data-role="dock-tabs"] > [role="tab"][aria-selected="true"] { background: var(--vd-selection); font-weight: 600; }
/* The head keeps to one line: what does not fit is reached from its menu. */
${OVER} [data-dock-overflowed] { display: none; }
${PANE} [data-role="dock-overflow"] { position: relative; }
${PANE} [data-role="dock-overflow"] > [role="menu"] {
  position: absolute; inset-inline-end: 0; z-index: var(--vd-dialog-z);
  display: grid; min-inline-size: 14rem; padding: var(--vd-space-4);
  border-radius: var(--vd-radius-sm); background: var(--vd-bg-elevated); box-shadow: var(--vd-shadow-menu);
}
/* Its mark kept on one line: the head's overflow is measured on the items' lines. */
${PANE} [data-role="dock-overflow"] > summary { white-space: nowrap; }
${PANE} [data-role="dock-commands"] { display: flex; gap: var(--vd-space-2); }
${OVER} [data-role="dock-commands"] > button { border: 0; padding: 0 var(--vd-space-4); }
${PANE}[data-dock-state="min"] [data-role="dock-body"] { display: none; }
${PANE} [data-role="dock-body"] { flex: 1 1 auto; min-block-size: 0; overflow: auto; padding: 0 var(--vd-space-12) var(--vd-space-12); }
${PANE} [data-role="attachment-list"] { list-style: none; margin: 0; padding: 0; display: grid; gap: var(--vd-space-4); }
${PANE} [data-role="attachment"] { display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-8); padding: var(--vd-space-4) 0; border-block-end: 1px solid var(--vd-surface-border); }
${PANE} [data-role="attachment-name"] { flex: 1 1 10rem; overflow-wrap: anywhere; font-weight: 500; }
${PANE} [data-role="attachment-danger"] { color: var(--vd-danger-text); font-size: var(--vd-fs-xs); }
${PANE} [data-role="download-confirm"] { margin-block-start: var(--vd-space-8); padding: var(--vd-space-8); border: 1px solid var(--vd-alert-border); border-radius: var(--vd-radius-sm); background: var(--vd-alert-bg); }
${PANE} [data-role="attachment-preview"], ${PANE} [data-role="attached-message"] { margin: var(--vd-space-10) 0 0; display: grid; gap: var(--vd-space-6); }
${PANE} figcaption { display: flex; align-items: center; justify-content: space-between; gap: var(--vd-space-8); font-weight: 500; }
${PANE} [data-role="preview-pages"] { display: grid; gap: var(--vd-space-8); justify-items: center; }
${PANE} [data-role="preview-pages"] img, ${PANE} [data-role="preview-image"] { max-inline-size: 100%; box-shadow: var(--vd-shadow-raised); background: #fff; }
${PANE} [data-role="preview-document"], ${PANE} [data-role="attached-message-body"] { inline-size: 100%; block-size: 28rem; border: 1px solid var(--vd-surface-border); background: #fff; }
${PANE} [data-role="preview-text"], ${PANE} [data-role="message-source"] { margin: 0; white-space: pre-wrap; overflow-wrap: anywhere; font-family: var(--vd-font-mono); font-size: var(--vd-fs-xs); }
${PANE} [data-role="inline-images"] { display: flex; flex-wrap: wrap; gap: var(--vd-space-8); margin-block-start: var(--vd-space-8); }
${PANE} [data-role="inline-images"] img { max-block-size: 10rem; max-inline-size: 100%; border-radius: var(--vd-radius-xs); }
${PANE} [data-role="quick-reply"] { display: grid; gap: var(--vd-space-6); padding-block-start: var(--vd-space-6); }
${PANE} [data-role="quick-reply"] textarea {
  box-sizing: border-box; inline-size: 100%; padding: var(--vd-space-6) var(--vd-space-8);
  border: 1px solid var(--vd-field-border); border-radius: var(--vd-radius-xs);
  background: transparent; color: var(--vd-text); font: inherit; resize: vertical;
}
${PANE} [data-role="quick-reply"] > div { display: flex; flex-wrap: wrap; gap: var(--vd-space-6); }
${PANE} [data-role="remove-confirm"] { margin-block-start: var(--vd-space-8); padding: var(--vd-space-8); border: 1px solid var(--vd-alert-border); border-radius: var(--vd-radius-sm); background: var(--vd-alert-bg); }
${PANE} [data-role="similar-list"] { margin: var(--vd-space-6) 0 0; padding-inline-start: var(--vd-space-16); display: grid; gap: var(--vd-space-4); }
${PANE} [data-role="link-list"] { margin: 0; padding-inline-start: var(--vd-space-16); display: grid; gap: var(--vd-space-4); }
${PANE} [data-role="link-list"] code { color: var(--vd-text-muted); overflow-wrap: anywhere; font-size: var(--vd-fs-xs); }
${PANE} [data-role="message-tags"] { display: flex; flex-wrap: wrap; gap: var(--vd-space-6); margin: 0 0 var(--vd-space-8); }
${PANE} [data-role="tag"] {
  display: inline-flex; align-items: center; gap: var(--vd-space-4); padding: 0 var(--vd-space-8);
  border: 1px solid var(--vd-surface-border); border-radius: 999px; font-size: var(--vd-fs-xs);
}
${PANE} [data-role="tag"]::before { content: ""; inline-size: 0.5rem; block-size: 0.5rem; border-radius: 50%; background: var(--vd-text-muted); }
${tagColors}
${PANE} [data-role="expiry"], ${PANE} [data-role="flag-request"], ${PANE} [data-role="flag-due"], ${PANE} [data-role="flag-complete"], ${PANE} [data-role="voting-reply"] {
  margin: 0 0 var(--vd-space-6); font-size: var(--vd-fs-sm); color: var(--vd-text-muted);
}
${PANE} [data-role="voting"], ${PANE} [data-role="voting-tally"], ${PANE} [data-role="screener"], ${PANE} [data-role="sweep"], ${PANE} [data-role="delivery-report"], ${PANE} [data-role="flag-due-form"] {
  margin: 0 0 var(--vd-space-8); padding: var(--vd-space-8) var(--vd-space-10);
  border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm); font-size: var(--vd-fs-sm);
}
${PANE} [data-role="voting"] p, ${PANE} [data-role="screener"] p, ${PANE} [data-role="sweep"] p { margin: 0 0 var(--vd-space-6); }
${PANE} [data-role="delivery-report"][data-outcome="failed"] { border-color: var(--vd-alert-border); background: var(--vd-alert-bg); }
${PANE} [data-role="delivery-report"] h2 { margin: 0 0 var(--vd-space-6); font-size: var(--vd-fs-md); }
${PANE} [data-role="delivery-report"] ul { margin: 0 0 var(--vd-space-6); padding-inline-start: var(--vd-space-16); }
${PANE} [data-role="delivery-report"] p { margin: 0 0 var(--vd-space-4); }
${PANE} [data-role="clinical-documents"] { flex: none; display: grid; gap: var(--vd-space-8); margin: 0 0 var(--vd-space-10); }
${PANE} [data-role="clinical-document"] { padding: var(--vd-space-8) var(--vd-space-10); border: 1px solid var(--vd-info-border); border-radius: var(--vd-radius-sm); }
${PANE} [data-role="clinical-document"] h2 { margin: 0 0 var(--vd-space-4); font-size: var(--vd-fs-md); }
${PANE} [data-role="clinical-document"] p { margin: 0 0 var(--vd-space-6); font-size: var(--vd-fs-sm); }
${PANE} [data-role="clinical-text"] { margin: 0; white-space: pre-wrap; font: inherit; font-size: var(--vd-fs-sm); max-block-size: 24rem; overflow: auto; }
${PANE} [data-role="lab-report"] { flex: none; margin: 0 0 var(--vd-space-10); padding: var(--vd-space-8) var(--vd-space-10); border: 1px solid var(--vd-info-border); border-radius: var(--vd-radius-sm); font-size: var(--vd-fs-sm); overflow-x: auto; }
${PANE} [data-role="lab-report"] h2 { margin: 0 0 var(--vd-space-4); font-size: var(--vd-fs-md); }
${PANE} [data-role="lab-report"] table { border-collapse: collapse; }
${PANE} [data-role="lab-report"] th, ${PANE} [data-role="lab-report"] td { padding: var(--vd-space-2) var(--vd-space-8); text-align: start; border-block-end: 1px solid var(--vd-surface-border); }
${PANE} [data-role="lab-report"] tr[data-abnormal] td { font-weight: 600; color: var(--vd-alert-text); }
${PANE} [data-role="category-choices"] { display: flex; flex-wrap: wrap; gap: var(--vd-space-4); }
${PANE} [data-role="flag-due-form"] { display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-6); }
/* A narrow pane keeps its room for the message: closer rows, the sender's name and address
   before the avatar. */
@container reading-pane (max-width: 26rem) {
  ${PANE} [data-role="reading-main"] { padding-inline: var(--vd-space-12); gap: var(--vd-space-4); }
  ${PANE} [data-role="avatar"] { display: none; }
}
`;
}
