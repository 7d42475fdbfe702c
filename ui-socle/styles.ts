// Component style sheets, delivered as texts. Every rule is scoped under the
// application root (html body #app) or has zero specificity (:where), so it
// applies only inside the page's #app element and never beats a product rule.
// Each sheet sits between "socle:<name>:debut" and "socle:<name>:fin" markers
// so that build checks can tell library blocks from product rules.

import { DESIGN_TOKENS_CSS } from './tokens.ts';

function block(name: string, css: string): string {
  return `/* socle:${name}:debut */\n${css.trim()}\n/* socle:${name}:fin */\n`;
}

const APP = 'html body #app';

/** Text sizes; headings and small text at zero specificity; keyboard focus ring. */
export const VIEW_TYPE_SCALE_CSS = block(
  'type-scale',
  `
:root {
  --vd-fs-2xs: 0.6875rem;
  --vd-fs-xs: 0.75rem;
  --vd-fs-sm: 0.8125rem;
  --vd-fs-md: 0.9375rem;
  --vd-fs-lg: 1.2rem;
  --vd-fs-xl: 1.5rem;
}
:where(#app) :where(h1) { font-size: var(--vd-fs-lg); }
:where(#app) :where(h2) { font-size: var(--vd-fs-md); }
:where(#app) :where(h3, h4, h5, h6) { font-size: var(--vd-fs-sm); }
:where(#app) :where(small) { font-size: var(--vd-fs-xs); }
:where(#app) :where(h1, h2, h3, h4, h5, h6, legend) { hyphens: auto; }
:where(#app) :where(:focus-visible) {
  outline: 2px solid var(--vd-focus-ring);
  outline-offset: 2px;
}
`,
);

export const SPINNER_CSS = block(
  'spinner',
  `
${APP} .vd-roue {
  display: inline-block;
  inline-size: 1em;
  block-size: 1em;
  border-radius: 50%;
  border: 2px solid color-mix(in srgb, var(--vd-azure) 25%, transparent);
  border-block-start-color: var(--vd-azure);
  animation: vd-roue 0.8s linear infinite;
  vertical-align: -0.125em;
}
${APP} .vd-roue[data-size="large"] {
  inline-size: 2rem;
  block-size: 2rem;
  border-width: 3px;
}
@keyframes vd-roue { to { transform: rotate(360deg); } }
@media (prefers-reduced-motion: reduce) {
  ${APP} .vd-roue { animation-duration: 2.4s; }
}
`,
);

export const SPINNER_HTML = '<span class="vd-roue" role="presentation" aria-hidden="true"></span>';
export const SPINNER_LARGE_HTML =
  '<span class="vd-roue" data-size="large" role="presentation" aria-hidden="true"></span>';

export const TITLE_BAR_CSS = block(
  'title-bar',
  `
/* The sides keep their items whole; a narrow window narrows the search first. */
${APP} [data-vd-titlebar] {
  display: grid;
  grid-template-columns: minmax(max-content, 1fr) minmax(0, auto) minmax(max-content, 1fr);
  align-items: center;
  gap: var(--vd-space-8);
  block-size: 2.5rem;
  padding-inline: var(--vd-space-8) 0;
  padding-inline-start: calc(var(--vd-space-8) + var(--vd-titlebar-inset-left, 0px));
  background: var(--vd-bg);
  color: var(--vd-text);
  font: var(--vd-fs-sm) var(--vd-font-ui);
  user-select: none;
  -webkit-user-select: none;
  -webkit-app-region: drag;
}
${APP} [data-vd-titlebar-zone] {
  display: flex;
  align-items: center;
  gap: var(--vd-space-4);
  min-inline-size: 0;
  block-size: 100%;
}
${APP} [data-vd-titlebar-zone="center"] { justify-content: center; overflow: hidden; }
${APP} [data-vd-titlebar-zone="left"] > button, ${APP} [data-vd-titlebar-zone="right"] > button { flex: none; }
${APP} [data-vd-titlebar-zone="right"] { justify-content: flex-end; }
${APP} [data-vd-titlebar] button {
  -webkit-app-region: no-drag;
  display: inline-flex;
  align-items: center;
  gap: var(--vd-space-6);
  block-size: 1.875rem;
  min-inline-size: 1.875rem;
  padding-inline: var(--vd-space-6);
  border: 0;
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: inherit;
  font: inherit;
  cursor: default;
}
${APP} [data-vd-titlebar] button svg { inline-size: 1.125rem; block-size: 1.125rem; flex: none; }
${APP} [data-vd-titlebar] button:hover { background: var(--vd-hover); }
${APP} [data-vd-titlebar] button[aria-pressed="true"],
${APP} [data-vd-titlebar] button[aria-current="page"] {
  background: var(--vd-selection);
  color: var(--vd-text);
}
${APP} [data-vd-titlebar] button[data-variant="search"] {
  min-inline-size: min(22rem, 40vw, 100%);
  max-inline-size: 100%;
  justify-content: flex-start;
  background: var(--vd-control-fill);
  color: var(--vd-text-muted);
  border: 1px solid var(--vd-surface-border);
}
${APP} [data-vd-titlebar] button[data-variant="search"] kbd { margin-inline-start: auto; }
${APP} [data-vd-titlebar] button[data-variant="search"] [data-role="titlebar-label"] {
  min-inline-size: 0;
  overflow: hidden;
  text-overflow: ellipsis;
  white-space: nowrap;
}
${APP} [data-vd-titlebar] button[data-variant="primary"] {
  background: var(--vd-action);
  color: var(--vd-action-contrast);
}
${APP} [data-vd-titlebar] button[data-variant="danger"] { color: var(--vd-danger-text); }
${APP} [data-vd-titlebar] button:disabled { opacity: 0.45; pointer-events: none; }
${APP} [data-vd-titlebar] kbd {
  font: var(--vd-fs-2xs) var(--vd-font-mono);
  padding: 0 var(--vd-space-4);
  border-radius: var(--vd-radius-2xs);
  border: 1px solid var(--vd-surface-border);
}
${APP} [data-vd-window-controls-buttons] { display: flex; block-size: 100%; }
${APP} [data-vd-titlebar] [data-vd-window-control] {
  block-size: 100%;
  inline-size: 2.875rem;
  border-radius: 0;
  justify-content: center;
}
${APP} [data-vd-titlebar] [data-vd-window-control="close"]:hover {
  background: var(--vd-danger);
  color: var(--vd-danger-contrast);
}
`,
);

export const RESIZE_HANDLES_CSS = block(
  'resize-handles',
  `
${APP} [data-vd-resize] {
  position: fixed;
  z-index: calc(var(--vd-tooltip-z) - 1);
  -webkit-app-region: no-drag;
  background: transparent;
}
${APP} [data-vd-resize="n"] { inset: 0 10px auto 10px; block-size: 5px; cursor: ns-resize; }
${APP} [data-vd-resize="s"] { inset: auto 10px 0 10px; block-size: 5px; cursor: ns-resize; }
${APP} [data-vd-resize="e"] { inset: 10px 0 10px auto; inline-size: 5px; cursor: ew-resize; }
${APP} [data-vd-resize="w"] { inset: 10px auto 10px 0; inline-size: 5px; cursor: ew-resize; }
${APP} [data-vd-resize="ne"] { inset: 0 0 auto auto; inline-size: 10px; block-size: 10px; cursor: nesw-resize; }
${APP} [data-vd-resize="sw"] { inset: auto auto 0 0; inline-size: 10px; block-size: 10px; cursor: nesw-resize; }
${APP} [data-vd-resize="nw"] { inset: 0 auto auto 0; inline-size: 10px; block-size: 10px; cursor: nwse-resize; }
${APP} [data-vd-resize="se"] { inset: auto 0 0 auto; inline-size: 10px; block-size: 10px; cursor: nwse-resize; }
`,
);

export const STATUS_BAR_CSS = block(
  'status-bar',
  `
${APP} [data-vd-status-bar] {
  position: relative;
  display: flex;
  align-items: center;
  gap: var(--vd-space-8);
  block-size: 1.625rem;
  padding-inline: var(--vd-space-8);
  border-block-start: 1px solid var(--vd-surface-border);
  background: var(--vd-bg);
  color: var(--vd-text-muted);
  font: var(--vd-fs-xs) var(--vd-font-ui);
}
${APP} [data-vd-status-bar] [data-role="status-left"],
${APP} [data-vd-status-bar] [data-role="status-right"] {
  display: flex;
  align-items: center;
  gap: var(--vd-space-8);
  min-inline-size: 0;
}
${APP} [data-vd-status-bar] [data-role="status-right"] { margin-inline-start: auto; }
/* The bar's buttons keep to its height: the controls' 2rem minimum would make
   them stand out of it, and the page could then be scrolled by a few pixels. */
${APP} [data-vd-status-bar] button {
  display: inline-flex;
  align-items: center;
  gap: var(--vd-space-4);
  min-block-size: 0;
  border: 0;
  background: transparent;
  color: inherit;
  font: inherit;
  padding: 0 var(--vd-space-4);
  border-radius: var(--vd-radius-2xs);
}
${APP} [data-vd-status-bar] button:hover { background: var(--vd-hover); }
${APP} [data-vd-status-bar] svg { inline-size: 0.875rem; block-size: 0.875rem; }
${APP} [data-vd-status-bar] [data-tone="warning"] { color: var(--vd-warning-border); }
${APP} [data-vd-status-bar] [data-tone="error"] { color: var(--vd-danger-text); }
${APP} [data-vd-status-bar] [data-state="running"] svg { animation: vd-roue 0.9s linear infinite; }
${APP} #vd-status-panel {
  position: absolute;
  inset-block-end: calc(100% + 4px);
  inset-inline-start: var(--vd-space-8);
  min-inline-size: 18rem;
  max-block-size: 50vh;
  overflow: auto;
  padding: var(--vd-space-8);
  border-radius: var(--vd-radius-sm);
  border: 1px solid var(--vd-surface-border);
  background: var(--vd-bg-elevated);
  color: var(--vd-text);
  box-shadow: var(--vd-shadow-menu);
  z-index: var(--vd-bubble-z);
}
${APP} #vd-status-panel[hidden] { display: none; }
${APP} #vd-status-panel h2 { margin: 0 0 var(--vd-space-6); }
${APP} #vd-status-panel ul { list-style: none; margin: 0; padding: 0; }
${APP} #vd-status-panel li { padding-block: var(--vd-space-4); }
${APP} #vd-status-panel [data-role="activity-detail"] { color: var(--vd-text-muted); }
${APP} #vd-status-panel [data-role="failed-tag"] { color: var(--vd-danger-text); font-weight: 600; }
@media (prefers-reduced-motion: reduce) {
  ${APP} [data-vd-status-bar] [data-state="running"] svg { animation: none; }
}
`,
);

export const NOTICE_BUBBLES_CSS = block(
  'notice-bubbles',
  `
${APP} [data-vd-bubble] {
  position: fixed;
  inset-inline-end: var(--vd-space-16);
  inset-block-end: calc(var(--vd-space-16) + var(--vd-bubble-bottom-margin) + var(--vd-bubble-offset, 0px));
  z-index: var(--vd-bubble-z);
  max-inline-size: min(28rem, calc(100vw - 2rem));
  padding: var(--vd-space-10) var(--vd-space-12);
  padding-inline-end: 2.25rem;
  border-radius: var(--vd-radius-sm);
  border: 1px solid var(--vd-surface-border);
  background: color-mix(in srgb, var(--vd-bg-elevated) var(--vd-glass-strong), transparent);
  backdrop-filter: blur(var(--vd-surface-blur));
  box-shadow: var(--vd-shadow-glass);
  color: var(--vd-text);
  font: var(--vd-fs-sm) var(--vd-font-ui);
  transition: inset-block-end var(--vd-dur-ui) var(--vd-ease-out);
}
${APP} [data-vd-bubble][role="alert"] {
  background: var(--vd-alert-bg);
  border-color: var(--vd-alert-border);
  color: var(--vd-alert-text);
}
${APP} [data-vd-bubble][hidden] { display: none; }
${APP} [data-vd-bubble] [data-role="notice-bubble-close"] {
  position: absolute;
  inset-block-start: var(--vd-space-6);
  inset-inline-end: var(--vd-space-6);
  inline-size: 1.5rem;
  block-size: 1.5rem;
  display: grid;
  place-items: center;
  border: 0;
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: inherit;
}
${APP} [data-vd-bubble] [data-role="notice-bubble-close"]:hover { background: var(--vd-hover); }
${APP} [data-vd-bubble] [data-role="notice-bubble-close"] svg { inline-size: 0.875rem; block-size: 0.875rem; }
${APP} [data-vd-bubble] [data-role="notice-bubble-report"] {
  display: inline-block;
  margin-block-start: var(--vd-space-6);
  border: 1px solid currentColor;
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: inherit;
  font: inherit;
  padding: var(--vd-space-2) var(--vd-space-8);
}
${APP} [data-vd-diagnostics] {
  position: fixed;
  inset: 0;
  display: grid;
  place-items: center;
  background: var(--vd-scrim);
  z-index: var(--vd-dialog-z);
}
${APP} [data-vd-diagnostics] > [role="dialog"] {
  inline-size: var(--vd-popup-width);
  max-block-size: calc(100vh - 4rem);
  overflow: auto;
  display: grid;
  gap: var(--vd-space-10);
  padding: var(--vd-space-20);
  border-radius: var(--vd-radius-md);
  background: var(--vd-bg-elevated);
  color: var(--vd-text);
  box-shadow: var(--vd-shadow-dialog);
  font: var(--vd-fs-sm) var(--vd-font-ui);
}
${APP} [data-vd-diagnostics] textarea {
  font: inherit;
  color: inherit;
  background: var(--vd-bg);
  border: 1px solid var(--vd-field-border);
  border-radius: var(--vd-radius-xs);
  padding: var(--vd-space-6);
}
${APP} [data-vd-diagnostics] pre {
  margin: 0;
  max-block-size: 14rem;
  overflow: auto;
  padding: var(--vd-space-8);
  border-radius: var(--vd-radius-xs);
  background: var(--vd-bg);
  font: var(--vd-fs-2xs) var(--vd-font-mono);
  white-space: pre-wrap;
  overflow-wrap: anywhere;
}
${APP} [data-vd-diagnostics] [data-role="diagnostics-actions"] {
  display: flex;
  flex-wrap: wrap;
  gap: var(--vd-space-8);
  justify-content: flex-end;
}
@media (prefers-reduced-motion: reduce) {
  ${APP} [data-vd-bubble] { transition: none; }
}
`,
);

export const BUSY_INDICATOR_CSS = block(
  'busy-indicator',
  `
:where(#app:has([aria-busy="true"])),
:where(#app:has([aria-busy="true"])) :where(*) { cursor: progress; }
${APP} [data-vd-busy-bubble] {
  display: flex;
  align-items: center;
  gap: var(--vd-space-8);
  padding-inline-end: var(--vd-space-12);
}
${APP} [data-vd-busy-bubble]::before {
  content: "";
  inline-size: 0.875rem;
  block-size: 0.875rem;
  flex: none;
  border-radius: 50%;
  border: 2px solid color-mix(in srgb, var(--vd-azure) 25%, transparent);
  border-block-start-color: var(--vd-azure);
  animation: vd-roue 0.8s linear infinite;
}
@media (prefers-reduced-motion: reduce) {
  ${APP} [data-vd-busy-bubble]::before { animation-duration: 2.4s; }
}
`,
);

export const NOTICE_CARD_CSS = block(
  'notice-card',
  `
${APP} [data-vd-notice] {
  display: block;
  padding: var(--vd-space-10) var(--vd-space-12);
  border-radius: var(--vd-radius-sm);
  border: 1px solid var(--vd-info-border);
  background: var(--vd-info-bg);
  color: var(--vd-info-text);
  font: var(--vd-fs-sm) var(--vd-font-ui);
}
${APP} [data-vd-notice="warning"] {
  border-color: var(--vd-warning-border);
  background: var(--vd-warning-bg);
  color: var(--vd-warning-text);
}
${APP} [data-vd-notice="alert"] {
  border-color: var(--vd-alert-border);
  background: var(--vd-alert-bg);
  color: var(--vd-alert-text);
}
${APP} [data-vd-notice="success"] {
  border-color: var(--vd-success);
  color: var(--vd-success-text);
  background: color-mix(in srgb, var(--vd-success) var(--vd-tint-1), var(--vd-bg-elevated));
}
`,
);

export const AI_MENTION_CSS = block(
  'ai-mention',
  `
${APP} [data-vd-ai-mention] {
  color: var(--vd-text-muted);
  font-size: var(--vd-fs-2xs);
  font-style: italic;
}
${APP} [data-vd-ai-mention="inline"] { display: inline; margin-inline-start: var(--vd-space-6); }
${APP} [data-vd-ai-mention="block"] { display: block; margin-block-start: var(--vd-space-6); }
${APP} [data-vd-ai-generated="true"] {
  border-inline-start: 2px solid color-mix(in srgb, var(--vd-accent) 60%, transparent);
  padding-inline-start: var(--vd-space-8);
}
${APP} [data-role="ai-markdown"] :where(h4) { font-size: var(--vd-fs-sm); margin: var(--vd-space-8) 0 var(--vd-space-4); }
${APP} [data-role="ai-markdown"] :where(code) {
  font-family: var(--vd-font-mono);
  background: var(--vd-control-fill);
  border-radius: var(--vd-radius-2xs);
  padding: 0 var(--vd-space-2);
}
`,
);

export const ASSISTANT_THINKING_CSS = block(
  'assistant-thinking',
  `
${APP} [data-vd-thinking] {
  display: inline-flex;
  align-items: baseline;
  gap: var(--vd-space-6);
  color: var(--vd-text-muted);
  font: var(--vd-fs-sm) var(--vd-font-ui);
}
${APP} [data-vd-thinking] [data-role="thinking-dots"] { display: inline-flex; gap: 3px; }
${APP} [data-vd-thinking] [data-role="thinking-dots"] span {
  inline-size: 5px;
  block-size: 5px;
  border-radius: 50%;
  background: currentColor;
  animation: vd-points 1.2s var(--vd-ease-out) infinite;
}
${APP} [data-vd-thinking] [data-role="thinking-dots"] span:nth-child(2) { animation-delay: 0.15s; }
${APP} [data-vd-thinking] [data-role="thinking-dots"] span:nth-child(3) { animation-delay: 0.3s; }
@keyframes vd-points {
  0%, 80%, 100% { opacity: 0.25; transform: translateY(0); }
  40% { opacity: 1; transform: translateY(-3px); }
}
@media (prefers-reduced-motion: reduce) {
  ${APP} [data-vd-thinking] [data-role="thinking-dots"] span { animation: none; opacity: 0.6; }
}
`,
);

export const TOOLTIP_CSS = block(
  'tooltip',
  `
${APP} [data-vd-tooltip] {
  position: fixed;
  z-index: var(--vd-tooltip-z);
  max-inline-size: 20rem;
  padding: var(--vd-space-4) var(--vd-space-8);
  border-radius: var(--vd-radius-xs);
  border: 1px solid var(--vd-tooltip-border);
  background: var(--vd-tooltip-bg);
  color: var(--vd-tooltip-text);
  font: var(--vd-fs-xs) var(--vd-font-ui);
  pointer-events: none;
  box-shadow: var(--vd-shadow-raised);
}
${APP} [data-vd-tooltip]::after {
  content: "";
  position: absolute;
  inset-inline-start: calc(var(--vd-tooltip-arrow-x, 50%) - 5px);
  inline-size: 8px;
  block-size: 8px;
  background: inherit;
  border: inherit;
  transform: rotate(45deg);
}
${APP} [data-vd-tooltip][data-placement="top"]::after {
  inset-block-end: -5px;
  border-block-start: 0;
  border-inline-start: 0;
}
${APP} [data-vd-tooltip][data-placement="bottom"]::after {
  inset-block-start: -5px;
  border-block-end: 0;
  border-inline-end: 0;
}
`,
);

export const CONTROLS_CSS = block(
  'controls',
  `
${APP} [data-vd-segmented] {
  display: inline-flex;
  gap: 2px;
  padding: 2px;
  border-radius: var(--vd-radius-xs);
  background: var(--vd-control-fill);
}
${APP} [data-vd-segmented] > :where(button, label) {
  border: 0;
  border-radius: var(--vd-radius-2xs);
  padding: var(--vd-space-4) var(--vd-space-10);
  background: transparent;
  color: var(--vd-text);
  font: var(--vd-fs-sm) var(--vd-font-ui);
}
${APP} [data-vd-segmented] > :where([aria-pressed="true"], [aria-checked="true"], [aria-selected="true"], :has(input:checked)) {
  background: var(--vd-control-on);
  box-shadow: var(--vd-control-on-shadow);
}
`,
);

export const SCROLLBARS_CSS = block(
  'scrollbars',
  `
:where(html),
:where(#app) :where(*) {
  scrollbar-width: thin;
  scrollbar-color: var(--vd-scrollbar-thumb) transparent;
}
:where(#app) :where(*)::-webkit-scrollbar { inline-size: 10px; block-size: 10px; }
:where(#app) :where(*)::-webkit-scrollbar-thumb {
  background: var(--vd-scrollbar-thumb);
  border-radius: 10px;
  border: 2px solid transparent;
  background-clip: padding-box;
}
:where(#app) :where(*)::-webkit-scrollbar-thumb:hover { background-color: var(--vd-scrollbar-thumb-hover); }
`,
);

export const DESKTOP_CONTROLS_CSS = block(
  'desktop-controls',
  `
html body #app[data-vd-controls] :where(button, a[data-variant]) {
  display: inline-flex;
  align-items: center;
  justify-content: center;
  gap: var(--vd-space-6);
  min-block-size: 2rem;
  padding: 0 var(--vd-space-12);
  border-radius: var(--vd-radius-xs);
  border: 1px solid var(--vd-field-border);
  background: var(--vd-bg-elevated);
  color: var(--vd-text);
  font: var(--vd-fs-sm) var(--vd-font-ui);
  text-decoration: none;
  transition: background var(--vd-dur-fast) var(--vd-ease-out);
}
html body #app[data-vd-controls] :where(button, a[data-variant]):hover { background: color-mix(in srgb, var(--vd-text) 6%, var(--vd-bg-elevated)); }
html body #app[data-vd-controls] :where(button, a)[data-variant="primary"] {
  background: var(--vd-action);
  border-color: var(--vd-action);
  color: var(--vd-action-contrast);
}
html body #app[data-vd-controls] :where(button, a)[data-variant="quiet"] {
  background: transparent;
  border-color: transparent;
}
html body #app[data-vd-controls] :where(button, a)[data-variant="danger"] {
  background: var(--vd-danger);
  border-color: var(--vd-danger);
  color: var(--vd-danger-contrast);
}
html body #app[data-vd-controls] :where(button:disabled) { opacity: 0.5; }
html body #app[data-vd-controls] :where(a:not([data-variant])) { color: var(--vd-link); }
html body #app[data-vd-controls] :where(input[type="checkbox"]) {
  accent-color: var(--vd-action);
  inline-size: 1rem;
  block-size: 1rem;
}
html body #app[data-vd-controls] :where(input[type="checkbox"][role="switch"]) {
  appearance: none;
  inline-size: 2rem;
  block-size: 1.125rem;
  border-radius: 1rem;
  background: var(--vd-switch-off);
  position: relative;
  transition: background var(--vd-dur-ui) var(--vd-ease-out);
}
html body #app[data-vd-controls] :where(input[type="checkbox"][role="switch"])::before {
  content: "";
  position: absolute;
  inset-block-start: 2px;
  inset-inline-start: 2px;
  inline-size: 0.875rem;
  block-size: 0.875rem;
  border-radius: 50%;
  background: #ffffff;
  transition: transform var(--vd-dur-ui) var(--vd-ease-out);
}
html body #app[data-vd-controls] :where(input[type="checkbox"][role="switch"]:checked) { background: var(--vd-switch-on); }
html body #app[data-vd-controls] :where(input[type="checkbox"][role="switch"]:checked)::before { transform: translateX(0.875rem); }
@media (prefers-reduced-motion: reduce) {
  html body #app[data-vd-controls] :where(*) { transition: none; }
}
`,
);

export const INFO_CARDS_CSS = block(
  'info-cards',
  `
${APP} [data-vd-info-stack] { display: grid; gap: var(--vd-space-8); }
${APP} details[data-vd-info-card] {
  border-radius: var(--vd-radius-sm);
  border: 1px solid var(--vd-surface-border);
  background: var(--vd-bg-card);
  padding: var(--vd-space-8) var(--vd-space-12);
}
${APP} details[data-vd-info-card] > summary {
  display: flex;
  align-items: center;
  gap: var(--vd-space-6);
  list-style: none;
  font-weight: 600;
  cursor: default;
}
${APP} details[data-vd-info-card] > summary::-webkit-details-marker { display: none; }
${APP} details[data-vd-info-card] > summary::after {
  content: "";
  inline-size: 0.4rem;
  block-size: 0.4rem;
  border-inline-end: 1.5px solid currentColor;
  border-block-end: 1.5px solid currentColor;
  transform: rotate(-45deg);
  transition: transform var(--vd-dur-ui) var(--vd-ease-out);
}
${APP} details[data-vd-info-card][open] > summary::after { transform: rotate(45deg); }
${APP} [data-vd-info-card] [data-role="info-row"] {
  display: flex;
  justify-content: space-between;
  gap: var(--vd-space-8);
  padding-block: var(--vd-space-4);
}
${APP} [data-vd-info-card] ul { margin: 0; padding: 0; list-style: none; }
${APP} [data-vd-info-card] li[data-status]::before {
  content: "";
  display: inline-block;
  inline-size: 0.5rem;
  block-size: 0.5rem;
  margin-inline-end: var(--vd-space-6);
  border-radius: 50%;
  background: var(--vd-text-muted);
}
${APP} [data-vd-info-card] li[data-status="ok"]::before { background: var(--vd-success); }
${APP} [data-vd-info-card] li[data-status="warning"]::before { background: var(--vd-warning-border); }
${APP} [data-vd-info-card] li[data-status="error"]::before { background: var(--vd-danger); }
`,
);

export const SIDE_PANELS_CSS = block(
  'side-panels',
  `
${APP} [data-vd-sides] {
  --vd-side-left-col: min(calc(var(--vd-side-left-w, 260px) * var(--vd-text-zoom, 1)), 40%);
  --vd-side-right-col: min(calc(var(--vd-side-right-w, 320px) * var(--vd-text-zoom, 1)), 45%);
  display: grid;
  grid-template-columns: var(--vd-side-left-col) 0 minmax(0, 1fr) 0 var(--vd-side-right-col);
  grid-template-rows: minmax(0, 1fr);
  min-block-size: 0;
  transition: grid-template-columns var(--vd-dur-panel) var(--vd-ease-out);
}
${APP} [data-vd-sides] > * { grid-column: 3; grid-row: 1; }
${APP} [data-vd-sides] > [data-vd-side="left"] { grid-column: 1; }
${APP} [data-vd-sides] > [data-vd-side="right"] { grid-column: 5; }
${APP} [data-vd-sides] > [data-pane="side-left"] { grid-column: 2; }
${APP} [data-vd-sides] > [data-pane="side-right"] { grid-column: 4; }
${APP} [data-vd-sides] > [data-role="pane-splitter"] { margin-inline: -8px; }
${APP} [data-vd-sides][data-vd-left="closed"] > [data-pane="side-left"],
${APP} [data-vd-sides][data-vd-right="closed"] > [data-pane="side-right"] { display: none; }
${APP} [data-vd-sides][data-vd-left="closed"] { --vd-side-left-col: 0px; }
${APP} [data-vd-sides][data-vd-right="closed"] { --vd-side-right-col: 0px; }
${APP} [data-vd-sides] > [data-vd-side] { min-inline-size: 0; overflow: auto; background: var(--vd-plane-side); }
${APP} [data-vd-sides][data-vd-left="closed"] > [data-vd-side="left"],
${APP} [data-vd-sides][data-vd-right="closed"] > [data-vd-side="right"] { display: none; }
@media (prefers-reduced-motion: reduce) {
  ${APP} [data-vd-sides] { transition: none; }
}
`,
);

export const VIEW_LAYOUT_CSS = block(
  'view-layout',
  `
${APP} [data-panel][data-layout="split"] {
  display: flex;
  min-block-size: 0;
  block-size: 100%;
}
${APP} [data-layout="split"] > [data-role="panel-sidebar"] {
  flex: none;
  inline-size: min(calc(var(--vd-pane-folders, 224px) * var(--vd-text-zoom, 1)), 40vw);
  overflow: auto;
  background: var(--vd-plane-side);
}
${APP} [data-layout="split"] [data-list-pane] {
  flex: none;
  inline-size: min(calc(var(--vd-pane-list-width, 320px) * var(--vd-text-zoom, 1)), 45%);
  overflow: auto;
  background: var(--vd-plane-list);
}
${APP} [data-layout="split"] > [data-role="panel-main"] {
  flex: 1 1 0;
  min-inline-size: 0;
  overflow: auto;
  background: var(--vd-plane-detail);
}
${APP} [data-role="pane-splitter"] {
  position: relative;
  flex: none;
  inline-size: 16px;
  margin-inline: -7px;
  z-index: 2;
  cursor: col-resize;
  touch-action: none;
  background: transparent;
}
${APP} [data-role="pane-splitter"]::before {
  content: "";
  position: absolute;
  inset-block: 0;
  inset-inline-start: 7px;
  inline-size: 2px;
  background: var(--vd-surface-border);
  transition: background var(--vd-dur-fast) var(--vd-ease-out);
}
${APP} [data-role="pane-splitter"]:hover::before,
${APP} [data-role="pane-splitter"]:focus-visible::before,
${APP} [data-role="pane-splitter"][data-dragging]::before { background: var(--vd-action); }
${APP} [data-list-pane] [aria-selected="true"],
${APP} [data-list-pane] [data-selected="true"] {
  background: var(--vd-selection);
  box-shadow: inset 3px 0 0 var(--vd-selection-mark);
}
${APP} [data-layout="dock"] {
  display: flex;
  flex-direction: column;
  block-size: 100%;
  min-block-size: 0;
}
${APP} [data-layout="dock"][data-dock-side="right"] { flex-direction: row; }
${APP} [data-layout="dock"] > [data-role="dock-main"] { flex: 1 1 0; min-block-size: 0; min-inline-size: 0; overflow: auto; }
${APP} [data-layout="dock"] > [data-role="pane-splitter"] {
  inline-size: auto;
  block-size: 7px;
  margin: 0;
  cursor: row-resize;
}
${APP} [data-layout="dock"] > [data-role="pane-splitter"]::before {
  inset-inline: 0;
  inset-block-start: 3px;
  inline-size: auto;
  block-size: 1px;
}
${APP} [data-layout="dock"][data-dock-side="right"] > [data-role="pane-splitter"] {
  inline-size: 7px;
  block-size: auto;
  cursor: col-resize;
}
${APP} [data-layout="dock"][data-dock-side="right"] > [data-role="pane-splitter"]::before {
  inset-block: 0;
  inset-inline-start: 3px;
  inline-size: 1px;
  block-size: auto;
}
${APP} [data-layout="dock"] > [data-role="dock-panel"] {
  flex: none;
  display: flex;
  flex-direction: column;
  min-block-size: 0;
  block-size: min(var(--vd-dock-h, 38%), calc(100% - 7.5rem));
  background: var(--vd-plane-detail);
}
${APP} [data-layout="dock"][data-dock-side="right"] > [data-role="dock-panel"] {
  block-size: auto;
  inline-size: min(calc(var(--vd-dock-w, min(340px, 40%)) * var(--vd-text-zoom, 1)), calc(100% - 12rem));
}
${APP} [data-layout="dock"][data-dock-state="min"] > [data-role="dock-panel"] { block-size: auto; }
${APP} [data-layout="dock"][data-dock-side="right"][data-dock-state="min"] > [data-role="dock-panel"] { inline-size: auto; }
${APP} [data-layout="dock"][data-dock-state="min"] > [data-role="dock-panel"] > :not([data-role="dock-head"]) { display: none; }
${APP} [data-layout="dock"][data-dock-state="max"] > :is([data-role="dock-main"], [data-role="pane-splitter"]) { display: none; }
${APP} [data-layout="dock"][data-dock-state="max"] > [data-role="dock-panel"] { flex: 1 1 0; block-size: auto; inline-size: auto; }
${APP} [data-role="dock-head"] {
  display: flex;
  align-items: center;
  gap: var(--vd-space-6);
  padding-inline: var(--vd-space-8);
  min-block-size: 2rem;
  border-block-end: 1px solid var(--vd-surface-border);
}
${APP} [data-role="dock-tabs"] { display: flex; gap: var(--vd-space-2); }
${APP} [data-layout="dock"][data-dock-side="right"][data-dock-state="min"] [data-role="dock-tabs"] [data-role="tab-label"] {
  position: absolute;
  inline-size: 1px;
  block-size: 1px;
  overflow: hidden;
  clip-path: inset(50%);
}
${APP} [data-layout="groups"] { display: flex; block-size: 100%; min-block-size: 0; }
${APP} [data-layout="groups"] > [data-role="editor-group"] {
  flex: 0 0 var(--vd-group-size, calc(100% / var(--vd-groups, 1)));
  min-inline-size: 0;
  overflow: auto;
}
${[0, 1, 2, 3, 4, 5, 6, 7]
  .map(
    (i) =>
      `${APP} [data-layout="groups"] > [data-role="editor-group"]:nth-of-type(${i + 1}) { --vd-group-size: var(--vd-group-${i}-size, calc(100% / var(--vd-groups, 1))); }`,
  )
  .join('\n')}
html body #app:where([data-pane-resizing]),
:where(html[data-pane-resizing]) body #app { user-select: none; }
:where(html[data-pane-resizing="column"]) *, :where(#app[data-pane-resizing="column"]) * { cursor: col-resize !important; }
:where(html[data-pane-resizing="row"]) *, :where(#app[data-pane-resizing="row"]) * { cursor: row-resize !important; }
:where(html[data-pane-resizing]) iframe, :where(#app[data-pane-resizing]) iframe { pointer-events: none; }
:where(html, #app)[data-pane-snap="folders"] [data-role="panel-sidebar"],
:where(html, #app)[data-pane-snap="dock"] [data-role="dock-panel"] { opacity: 0.4; transition: opacity var(--vd-dur-fast) var(--vd-ease-out); }
`,
);

export const SIDE_SECTIONS_CSS = block(
  'side-sections',
  `
${APP} [data-role="side-section"] { display: block; }
${APP} [data-role="side-section-header"] {
  display: flex;
  align-items: center;
  gap: var(--vd-space-4);
  padding: var(--vd-space-6) var(--vd-space-8);
}
${APP} [data-role="side-section-toggle"] {
  display: inline-flex;
  align-items: center;
  gap: var(--vd-space-4);
  flex: 1;
  border: 0;
  background: transparent;
  color: var(--vd-text-muted);
  font: 600 var(--vd-fs-2xs) var(--vd-font-ui);
  text-transform: uppercase;
  letter-spacing: 0.04em;
  padding: 0;
}
${APP} [data-role="side-section-toggle"] svg {
  inline-size: 0.75rem;
  block-size: 0.75rem;
  transition: transform var(--vd-dur-fast) var(--vd-ease-out);
}
${APP} [data-role="side-section"][data-collapsed="true"] [data-role="side-section-toggle"] svg { transform: rotate(-90deg); }
${APP} [data-role="side-section-actions"] { display: flex; gap: var(--vd-space-2); opacity: 0; }
${APP} [data-role="side-section-header"]:is(:hover, :focus-within) [data-role="side-section-actions"] { opacity: 1; }
@media (hover: none) {
  ${APP} [data-role="side-section-actions"] { opacity: 1; }
}
${APP} [data-role="side-section-body"][hidden] { display: none; }
`,
);

/** Colours a product may set for its activity bar. */
export const ACTIVITY_BAR_PRODUCT_TOKENS: readonly string[] = [
  '--vd-nav-bg',
  '--vd-nav-text',
  '--vd-nav-active-bg',
  '--vd-nav-active-text',
];

export const ACTIVITY_BAR_CSS = block(
  'activity-bar',
  `
${APP} [data-component="app-nav"] {
  display: flex;
  flex-direction: column;
  align-items: center;
  gap: var(--vd-space-4);
  inline-size: 3.25rem;
  padding-block: var(--vd-space-8);
  background: var(--vd-nav-bg, var(--vd-plane-side));
  color: var(--vd-nav-text, var(--vd-text-muted));
}
${APP} [data-component="app-nav"] :where(button, a) {
  position: relative;
  display: grid;
  place-items: center;
  inline-size: 2.35rem;
  block-size: 2.35rem;
  border: 0;
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: inherit;
}
${APP} [data-component="app-nav"] :where(button, a) svg { inline-size: 1.25rem; block-size: 1.25rem; }
${APP} [data-component="app-nav"] :where(button, a):hover { background: var(--vd-hover); }
${APP} [data-component="app-nav"] [aria-current="page"] {
  background: var(--vd-nav-active-bg, var(--vd-action));
  color: var(--vd-nav-active-text, var(--vd-action-contrast));
}
${APP} [data-component="app-nav"] [data-nav-bottom] { margin-block-start: auto; }
${APP} [data-component="app-nav"] [data-nav-bottom] ~ [data-nav-bottom] { margin-block-start: 0; }
${APP} [data-component="app-nav"] [role="separator"] {
  inline-size: 60%;
  block-size: 1px;
  background: var(--vd-surface-border);
}
/* Above the icon's top edge, never over the icon, even as "99+". */
${APP} [data-component="app-nav"] [data-role="nav-badge"] {
  position: absolute;
  inset-block-start: calc(50% - 0.625rem - 0.875rem);
  inset-inline-end: -0.25rem;
  min-inline-size: 0.875rem;
  block-size: 0.875rem;
  padding-inline: 3px;
  border-radius: 1rem;
  background: var(--vd-accent-fill);
  color: var(--vd-accent-contrast);
  font: 600 var(--vd-fs-2xs) / 0.875rem var(--vd-font-ui);
  text-align: center;
}
@media (pointer: coarse) {
  ${APP} [data-component="app-nav"] { inline-size: 3.5rem; }
  ${APP} [data-component="app-nav"] :where(button, a) { inline-size: 2.75rem; block-size: 2.75rem; }
}
`,
);

/** Every sheet of the library in the order a page includes them, tokens first. */
export const SOCLE_STYLESHEETS: readonly string[] = [
  DESIGN_TOKENS_CSS,
  VIEW_TYPE_SCALE_CSS,
  SCROLLBARS_CSS,
  SPINNER_CSS,
  TITLE_BAR_CSS,
  RESIZE_HANDLES_CSS,
  STATUS_BAR_CSS,
  NOTICE_BUBBLES_CSS,
  BUSY_INDICATOR_CSS,
  NOTICE_CARD_CSS,
  AI_MENTION_CSS,
  ASSISTANT_THINKING_CSS,
  TOOLTIP_CSS,
  DESKTOP_CONTROLS_CSS,
  // After the desktop controls: a segmented control's buttons are not bordered buttons.
  CONTROLS_CSS,
  INFO_CARDS_CSS,
  SIDE_PANELS_CSS,
  VIEW_LAYOUT_CSS,
  SIDE_SECTIONS_CSS,
  ACTIVITY_BAR_CSS,
];

/** The whole library style sheet as one text. */
export function socleStyleSheet(): string {
  return SOCLE_STYLESHEETS.join('\n');
}
