// The interface's style sheet: the UI library's tokens and component rules
// first, then the rules of the product's own screens. Every value comes from
// a --vd-* token.

import { SETTINGS_CSS } from './settings-styles.ts';
import { socleStyleSheet } from '@voldrane/ui-socle/styles';
import { ADDON_PANELS_CSS } from '../addons/panels-view.ts';
import { VALIDATION_PANEL_CSS } from '../clinical/validation-panel.ts';
import { AGENDA_CSS } from '../agenda/styles.ts';
import { AUTH_CSS } from '../auth/styles.ts';
import { DEVICE_PAIRING_CSS } from '../auth/device-pairing-prompt.ts';
import { composeStyleSheet } from '../compose/styles.ts';
import { CONTACTS_CSS } from '../contacts/contacts-view.ts';
import { FEEDS_CSS } from '../feeds/feeds-view.ts';
import { messageListStyleSheet } from '../message-list/styles.ts';
import { readingPaneStyleSheet } from '../reading/styles.ts';
import { mailShellStyleSheet } from '../app-shell/styles.ts';
import { ASSISTANT_CSS } from '../assistant/panel-view.ts';
import { TASKLET_CSS } from '../assistant/tasklet-view.ts';
import { CONFIRM_CSS } from '../assistant/confirm-dialog.ts';
import { HELP_CSS } from '../assistant/help-view.ts';

const APP = 'html body #app';

export const APP_SHELL_CSS = `
/* The mounted application scrolls inside its panes, never as a page. */
html:has(> body > #app[data-layout="rail"]) { overflow: hidden; }
${APP}[data-layout="rail"] {
  display: grid;
  grid-template-columns: auto minmax(0, 1fr);
  grid-template-rows: auto auto minmax(0, 1fr) auto;
  block-size: 100vh;
  padding: 0;
  background: var(--vd-bg);
  color: var(--vd-text);
  font-family: var(--vd-font-ui);
  font-size: var(--vd-fs-md);
}
${APP} > [data-vd-titlebar] { grid-column: 1 / -1; grid-row: 1; }
${APP} > .app-shell-banner { grid-column: 1 / -1; grid-row: 2; }
${APP} > .app-shell-nav { grid-column: 1; grid-row: 3; }
${APP} > .app-shell-view { grid-column: 2; grid-row: 3; min-block-size: 0; display: flex; flex-direction: column; }
${APP} > .app-shell-view[hidden] { display: none; }
${APP} > [data-vd-status-bar] { grid-column: 1 / -1; grid-row: 4; }
${APP} .app-status-line {
  margin: var(--vd-space-8) var(--vd-space-12) 0;
  padding: var(--vd-space-8) var(--vd-space-12);
  border: 1px solid var(--vd-warning-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-warning-bg);
  color: var(--vd-warning-text);
  font-size: var(--vd-fs-sm);
}
${APP} .app-status-line[role="alert"] {
  border-color: var(--vd-alert-border);
  background: var(--vd-alert-bg);
  color: var(--vd-alert-text);
}
${APP} .app-status-line[hidden] { display: none; }
${APP} .app-status-line > button { margin-inline-start: var(--vd-space-8); font: inherit; }
${APP} [data-role="local-agent-detail"] { font-family: var(--vd-font-mono); font-size: var(--vd-fs-xs); }
${APP} [data-role="pending-actions"] {
  margin: var(--vd-space-8) var(--vd-space-12) 0;
  padding: var(--vd-space-8) var(--vd-space-12);
  border: 1px solid var(--vd-warning-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-card);
  font-size: var(--vd-fs-sm);
}
${APP} [data-role="pending-actions"][hidden] { display: none; }
${APP} [data-role="pending-actions"] h2 { margin: 0 0 var(--vd-space-6); font-size: var(--vd-fs-sm); }
${APP} [data-role="pending-actions"] ul { list-style: none; margin: 0; padding: 0; }
${APP} [data-role="pending-actions"] li {
  display: flex;
  flex-wrap: wrap;
  align-items: center;
  gap: var(--vd-space-4) var(--vd-space-12);
  padding-block: var(--vd-space-4);
}
${APP} [data-role="pending-actions"] li p { flex-basis: 100%; margin: 0; color: var(--vd-warning-text); }
${APP} [data-role="pending-buttons"] { display: inline-flex; gap: var(--vd-space-6); margin-inline-start: auto; }
${APP} [data-role="pending-buttons"] button {
  padding: var(--vd-space-2) var(--vd-space-10);
  border: 1px solid var(--vd-field-border);
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: var(--vd-text);
  font: inherit;
}
${APP} .app-shell-inbox { flex: 1 1 0; min-block-size: 0; display: flex; flex-direction: column; }
${APP} .app-demo-notice {
  margin: var(--vd-space-8) var(--vd-space-12) 0;
  padding: var(--vd-space-6) var(--vd-space-12);
  border: 1px solid var(--vd-info-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-info-bg);
  color: var(--vd-info-text);
  font-size: var(--vd-fs-sm);
}
/*
 * The split's rounded corners are cut by the two outer panes, each on its own
 * side, not by the split: a rounded cut around the list's scroll box is
 * redrawn at every scrolled frame, which without a GPU costs the window more
 * than the list itself. Each pane clips itself; the split clips again only
 * where the list reaches a corner (app-shell/styles.ts).
 */
${APP} .app-mail-split {
  --vd-mail-split-inner-radius: calc(var(--vd-radius-md) - 1px);
  flex: 1 1 0;
  margin: var(--vd-space-8) var(--vd-space-12) var(--vd-space-12);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-md);
  background: var(--vd-bg-elevated);
}
${APP} .app-mail-split > [data-role="panel-sidebar"] {
  padding: var(--vd-space-12) var(--vd-space-8);
  border-start-start-radius: var(--vd-mail-split-inner-radius);
  border-end-start-radius: var(--vd-mail-split-inner-radius);
}
${APP} .app-mail-split > [data-role="panel-main"] {
  border-start-end-radius: var(--vd-mail-split-inner-radius);
  border-end-end-radius: var(--vd-mail-split-inner-radius);
}
${APP} .app-account-name {
  margin: 0 0 var(--vd-space-8);
  padding-inline: var(--vd-space-8);
  color: var(--vd-text-muted);
  font-size: var(--vd-fs-xs);
  font-weight: 600;
  text-transform: uppercase;
  letter-spacing: 0.04em;
}
${APP} .app-folders { list-style: none; margin: 0; padding: 0; }
${APP} .app-folders button {
  display: block;
  inline-size: 100%;
  padding: var(--vd-space-6) var(--vd-space-8);
  border: 0;
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: var(--vd-text);
  font: inherit;
  font-size: var(--vd-fs-sm);
  text-align: start;
}
${APP} .app-folders button:hover { background: var(--vd-hover); }
${APP} .app-folders button[aria-current="true"] { background: var(--vd-selection); font-weight: 600; }
${APP} .app-folders button[data-drop-target] { outline: 2px dashed var(--vd-action); outline-offset: -2px; }
${APP} .app-folders button { display: flex; align-items: center; gap: var(--vd-space-8); }
${APP} .app-folders [data-role="folder-name"] { flex: 1; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
${APP} .app-folders [data-role="folder-unread"] { color: var(--vd-accent-text); font-size: var(--vd-fs-xs); font-weight: 600; }
/* Folder management: a row of small tools under the tree, the editor beneath. */
${APP} [data-role="folder-manage"] {
  display: flex;
  flex-wrap: wrap;
  gap: var(--vd-space-4);
  margin-block-start: var(--vd-space-12);
  padding-block-start: var(--vd-space-8);
  border-block-start: 1px solid var(--vd-surface-border);
}
${APP} [data-role="folder-manage"] button,
${APP} .app-folder-editor-actions button:not(.vd-primary) {
  padding: var(--vd-space-4) var(--vd-space-8);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: var(--vd-text);
  font: inherit;
  font-size: var(--vd-fs-xs);
}
${APP} [data-role="folder-manage"] button:hover { background: var(--vd-hover); }
${APP} [data-role="folder-editor"],
${APP} [data-role="folder-delete-confirm"] {
  display: grid;
  gap: var(--vd-space-8);
  margin-block-start: var(--vd-space-8);
  padding: var(--vd-space-12);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-card);
  font-size: var(--vd-fs-sm);
}
${APP} [data-role="folder-editor"] label { display: grid; gap: var(--vd-space-4); }
${APP} [data-role="folder-editor"] input,
${APP} [data-role="folder-editor"] select { font: inherit; min-inline-size: 0; }
${APP} [data-role="folder-delete-confirm"] p { margin: 0; }
${APP} [data-role="folder-editor-error"] { margin: 0; color: var(--vd-danger-text); }
${APP} .app-folder-editor-actions { display: flex; justify-content: flex-end; gap: var(--vd-space-8); }
${APP} .app-folder-editor-actions .vd-danger {
  border: 0;
  background: var(--vd-danger);
  color: var(--vd-danger-contrast);
}
/* The list pane holds the list's toolbar over the list, which scrolls by itself. */
${APP} .app-mail-split > [data-list-pane] {
  display: flex;
  flex-direction: column;
  inline-size: min(calc(var(--vd-pane-list-width, 440px) * var(--vd-text-zoom, 1)), 50%);
  min-block-size: 0;
  overflow: hidden;
  border-inline: 1px solid var(--vd-surface-border);
}
${APP} [data-list-pane] > [data-component="message-list"] { flex: 1 1 0; min-block-size: 0; }
${APP} [data-role="list-toolbar"] {
  display: flex;
  flex-wrap: wrap;
  align-items: center;
  gap: var(--vd-space-4) var(--vd-space-6);
  padding: var(--vd-space-6) var(--vd-space-12);
  border-block-end: 1px solid var(--vd-surface-border);
  font-size: var(--vd-fs-sm);
}
${APP} [data-role="list-toolbar"] button, ${APP} [data-role="list-toolbar"] select, ${APP} [data-role="list-search"] input {
  min-block-size: 1.75rem;
  padding: 0 var(--vd-space-8);
  border: 1px solid var(--vd-field-border);
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: var(--vd-text);
  font-size: var(--vd-fs-xs);
}
/* The row buttons are bare icons, whatever the desktop controls give other buttons. */
${APP} [data-component="message-list"] li[data-component="message-row"] button {
  min-block-size: 0;
  padding: var(--vd-space-2);
  border: 0;
  background: transparent;
  color: var(--vd-text-muted);
}
${APP} [data-component="message-list"] li[data-component="message-row"] button:hover { background: var(--vd-hover); }
${APP} [data-component="message-list"] li[data-component="message-row"] [data-role="flag-button"][aria-pressed="true"] { color: var(--vd-danger-text); }
${APP} [data-role="list-toolbar"] button[aria-pressed="true"] { background: var(--vd-selection); font-weight: 600; }
${APP} [data-role="list-toolbar"] form { display: inline-flex; gap: var(--vd-space-4); margin: 0; }
${APP} [data-role="list-search"] { flex: 1 0 100%; }
${APP} [data-role="list-search"] input { flex: 1 1 auto; min-inline-size: 0; }
${APP} [data-role="sort-menu"] { position: relative; }
${APP} [data-role="sort-menu"] > summary { cursor: default; font-size: var(--vd-fs-xs); }
${APP} [data-role="sort-menu"] > [role="menu"] {
  position: absolute;
  /* Opens toward the list, whose edge would cut it. */
  inset-inline-end: 0;
  z-index: var(--vd-dialog-z);
  display: grid;
  min-inline-size: 12rem;
  padding: var(--vd-space-4);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-elevated);
  box-shadow: var(--vd-shadow-menu);
}
${APP} [data-role="sort-menu"] button { justify-content: flex-start; border: 0; }
${APP} [data-role="sort-menu"] button[aria-checked="true"] { font-weight: 600; background: var(--vd-selection); }
${APP} [data-role="list-action-error"], ${APP} [data-role="list-notice"] {
  margin: 0;
  padding: var(--vd-space-6) var(--vd-space-12);
  background: var(--vd-alert-bg);
  color: var(--vd-alert-text);
  font-size: var(--vd-fs-sm);
}
${APP} [data-role="panel-main"] { padding: var(--vd-space-20) var(--vd-space-24); }
${APP} [data-component="reading-pane"] h1 { margin: 0 0 var(--vd-space-4); }
${APP} .app-message-text { margin-block-start: var(--vd-space-16); white-space: pre-wrap; line-height: 1.5; }
${APP} .app-muted { color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${APP} .app-reading-empty { margin-block-start: 30vh; text-align: center; }
${APP} .app-setup, ${APP} .app-panel-placeholder {
  max-inline-size: 36rem;
  margin: var(--vd-space-40) auto;
  padding: var(--vd-space-24);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-lg);
  background: var(--vd-bg-card);
  box-shadow: var(--vd-shadow-glass);
}
${APP} .app-add-account-title { max-inline-size: 40rem; margin: var(--vd-space-24) auto 0; font-size: var(--vd-fs-lg, 1.25rem); }
${APP} .app-add-account { max-inline-size: 40rem; margin: var(--vd-space-16) auto var(--vd-space-40); }
${APP} [data-form="add-imap-account"] {
  display: grid;
  grid-template-columns: repeat(6, minmax(0, 1fr));
  gap: var(--vd-space-12) var(--vd-space-16);
  padding: var(--vd-space-24);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-lg);
  background: var(--vd-bg-card);
  box-shadow: var(--vd-shadow-glass);
}
${APP} [data-form="add-imap-account"] > * { grid-column: 1 / -1; margin: 0; }
${APP} [data-form="add-imap-account"] > label { display: grid; gap: var(--vd-space-4); align-content: start; }
${APP} [data-form="add-imap-account"] > label > span:first-child { color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${APP} [data-form="add-imap-account"] > label:has(> input[type="checkbox"]) { display: flex; align-items: center; gap: var(--vd-space-8); }
${APP} [data-form="add-imap-account"] :where(input:not([type="checkbox"]), select) {
  box-sizing: border-box;
  inline-size: 100%;
  padding: var(--vd-space-6) var(--vd-space-8);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-xs);
  background: var(--vd-bg);
  color: var(--vd-text);
  font: inherit;
}
${APP} [data-form="add-imap-account"] :is([data-role="field-username"], [data-role="field-password"]) { grid-column: span 3; }
${APP} [data-form="add-imap-account"] :is([data-role="field-imapHost"], [data-role="field-smtpHost"]) { grid-column: span 4; }
${APP} [data-form="add-imap-account"] :is([data-role="field-imapPort"], [data-role="field-smtpPort"]) { grid-column: span 2; }
${APP} [data-form="add-imap-account"] [data-role="discovery"] { display: flex; align-items: center; gap: var(--vd-space-12); }
${APP} [data-form="add-imap-account"] [data-role="discovery-status"] { margin: 0; color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${APP} [data-form="add-imap-account"] [data-role="test-message"]:empty { display: none; }
${APP} [data-form="add-imap-account"] [data-role="field-error"] { color: var(--vd-danger-text); font-size: var(--vd-fs-sm); }
${APP} [data-form="add-imap-account"] [data-role="actions"] { display: flex; flex-wrap: wrap; gap: var(--vd-space-8); justify-content: flex-end; }
${APP} .vd-primary {
  padding: var(--vd-space-8) var(--vd-space-16);
  border: 0;
  border-radius: var(--vd-radius-sm);
  background: var(--vd-action);
  color: var(--vd-action-contrast);
  font: inherit;
}
${APP} [data-motion="enter"] { animation: vd-row-enter var(--vd-dur-panel) var(--vd-ease-out); }
${APP} [data-motion="leave"] {
  overflow: hidden;
  animation: vd-row-leave var(--vd-dur-panel) var(--vd-ease-out) forwards;
}
${APP} [data-motion="send"] {
  z-index: var(--vd-dialog-z);
  pointer-events: none;
  animation: vd-send var(--vd-dur-panel) var(--vd-ease-out) forwards;
}
@keyframes vd-row-enter { from { opacity: 0; transform: translateY(-4px); } }
@keyframes vd-row-leave { from { block-size: var(--vd-row-h); } to { block-size: 0; opacity: 0; } }
@keyframes vd-send { to { opacity: 0; transform: translate(40vw, -40vh) scale(0.4); } }
@media (prefers-reduced-motion: reduce) {
  ${APP} [data-motion] { animation: none; }
}
/* The command palette, drawn over the whole window from the document body. */
html body [data-component="command-palette"] {
  position: fixed;
  inset: 0;
  z-index: var(--vd-dialog-z);
  display: flex;
  justify-content: center;
  align-items: flex-start;
  padding-block-start: 12vh;
  font-family: var(--vd-font-ui, system-ui, sans-serif);
}
html body [data-component="command-palette"][hidden] { display: none; }
html body [data-component="command-palette"] [data-role="palette-backdrop"] {
  position: absolute;
  inset: 0;
  background: rgba(15, 23, 42, 0.28);
}
html body [data-component="command-palette"] [data-role="palette-dialog"] {
  position: relative;
  display: flex;
  flex-direction: column;
  inline-size: min(36rem, 92vw);
  max-block-size: 70vh;
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-lg);
  background: var(--vd-bg-card);
  color: var(--vd-text);
  box-shadow: var(--vd-shadow-dialog);
  overflow: hidden;
}
html body [data-component="command-palette"] input {
  padding: var(--vd-space-12) var(--vd-space-16);
  border: 0;
  border-block-end: 1px solid var(--vd-surface-border);
  background: transparent;
  color: inherit;
  font: inherit;
  font-size: var(--vd-fs-md, 1rem);
  outline: none;
}
html body [data-component="command-palette"] ul {
  margin: 0;
  padding: var(--vd-space-4);
  list-style: none;
  overflow: auto;
}
html body [data-component="command-palette"] li {
  display: flex;
  align-items: center;
  gap: var(--vd-space-8);
  padding: var(--vd-space-8) var(--vd-space-12);
  border-radius: var(--vd-radius-sm);
  cursor: pointer;
  font-size: var(--vd-fs-sm);
}
html body [data-component="command-palette"] li[aria-selected="true"] { background: var(--vd-selection); }
html body [data-component="command-palette"] li[data-role="palette-empty"] { color: var(--vd-text-muted); cursor: default; }
html body [data-component="command-palette"] [data-role="command-title"] { flex: 1; }
html body [data-component="command-palette"] [data-role="command-category"] { color: var(--vd-text-muted); font-size: var(--vd-fs-xs); }
html body [data-component="command-palette"] kbd {
  min-inline-size: 1.5em;
  margin-inline-start: 2px;
  padding: 1px var(--vd-space-4);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-xs);
  font: inherit;
  font-size: var(--vd-fs-xs);
  text-align: center;
}
html body [data-component="entity-context-menu"] {
  position: fixed;
  z-index: var(--vd-dialog-z);
  min-inline-size: 13rem;
  padding: var(--vd-space-4);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-elevated);
  color: var(--vd-text);
  box-shadow: var(--vd-shadow-menu);
  font-family: var(--vd-font-ui, system-ui, sans-serif);
}
html body [data-component="entity-context-menu"] button {
  display: block;
  inline-size: 100%;
  padding: var(--vd-space-6) var(--vd-space-12);
  border: 0;
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: inherit;
  font: inherit;
  font-size: var(--vd-fs-sm);
  text-align: start;
}
html body [data-component="entity-context-menu"] button:hover,
html body [data-component="entity-context-menu"] button:focus-visible { background: var(--vd-hover); outline: none; }
/* The shortcut help: a centred sheet over a dimmed window. */
html body [data-component="shortcut-help"] {
  position: fixed;
  inset: 0;
  z-index: var(--vd-dialog-z);
  display: grid;
  place-items: center;
  font-family: var(--vd-font-ui, system-ui, sans-serif);
}
html body [data-component="shortcut-help"] [data-role="help-backdrop"] {
  position: absolute;
  inset: 0;
  background: rgba(15, 23, 42, 0.28);
}
html body [data-component="shortcut-help"] [role="dialog"] {
  position: relative;
  display: flex;
  flex-direction: column;
  inline-size: min(44rem, 92vw);
  max-block-size: 80vh;
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-lg);
  background: var(--vd-bg-card);
  color: var(--vd-text);
  box-shadow: var(--vd-shadow-dialog);
}
html body [data-component="shortcut-help"] header {
  display: flex;
  align-items: center;
  justify-content: space-between;
  padding: var(--vd-space-12) var(--vd-space-16);
  border-block-end: 1px solid var(--vd-surface-border);
}
html body [data-component="shortcut-help"] h2 { margin: 0; font-size: var(--vd-fs-md, 1rem); }
html body [data-component="shortcut-help"] [data-role="help-close"] {
  border: 0;
  background: transparent;
  color: inherit;
  font-size: 1.25rem;
  line-height: 1;
}
html body [data-component="shortcut-help"] [data-role="help-body"] {
  display: grid;
  grid-template-columns: repeat(auto-fit, minmax(18rem, 1fr));
  gap: var(--vd-space-16);
  padding: var(--vd-space-16);
  overflow: auto;
}
html body [data-component="shortcut-help"] h3 {
  margin: 0 0 var(--vd-space-8);
  color: var(--vd-text-muted);
  font-size: var(--vd-fs-xs);
  text-transform: uppercase;
  letter-spacing: 0.04em;
}
html body [data-component="shortcut-help"] dl { margin: 0; }
html body [data-component="shortcut-help"] dl > div {
  display: flex;
  justify-content: space-between;
  gap: var(--vd-space-8);
  padding-block: var(--vd-space-4);
  font-size: var(--vd-fs-sm);
}
html body [data-component="shortcut-help"] dd { margin: 0; white-space: nowrap; }
html body [data-component="shortcut-help"] kbd {
  min-inline-size: 1.5em;
  margin-inline-start: 2px;
  padding: 1px var(--vd-space-4);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-xs);
  font: inherit;
  font-size: var(--vd-fs-xs);
  text-align: center;
}
html body .vd-visually-hidden {
  position: absolute;
  inline-size: 1px;
  block-size: 1px;
  overflow: hidden;
  clip-path: inset(50%);
  white-space: nowrap;
}
`;

/** The whole style sheet, as the build writes it to dist/host.css. */
export function hostStyleSheet(): string {
  return `${socleStyleSheet()}\n/* interface */\n${APP_SHELL_CSS.trim()}\n/* mail shell */\n${mailShellStyleSheet().trim()}\n/* message list */\n${messageListStyleSheet().trim()}\n/* reading pane */\n${readingPaneStyleSheet().trim()}\n/* settings */\n${SETTINGS_CSS.trim()}\n/* add-ons */\n${ADDON_PANELS_CSS.trim()}\n/* clinical validation */\n${VALIDATION_PANEL_CSS.trim()}\n/* sign-in */\n${AUTH_CSS.trim()}\n/* device pairing */\n${DEVICE_PAIRING_CSS.trim()}\n/* composer */\n${composeStyleSheet().trim()}\n/* contacts */\n${CONTACTS_CSS.trim()}\n/* feeds */\n${FEEDS_CSS.trim()}\n/* agenda, tasks, notes */\n${AGENDA_CSS.trim()}\n/* assistant */\n${ASSISTANT_CSS.trim()}\n${CONFIRM_CSS.trim()}\n${HELP_CSS.trim()}\n${TASKLET_CSS.trim()}\n`;
}
