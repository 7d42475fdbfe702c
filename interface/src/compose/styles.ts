// The composer's rules for the interface style sheet: its bar above the
// mailbox and the editor laid over the reading slot. Every value comes from
// a --vd-* token.

const APP = 'html body #app';

export function composeStyleSheet(): string {
  return `
${APP} .app-shell-mail { position: relative; }
${APP} .app-compose-bar {
  display: flex;
  flex-wrap: wrap;
  align-items: center;
  gap: var(--vd-space-8) var(--vd-space-12);
  margin: var(--vd-space-8) var(--vd-space-12) 0;
  font-size: var(--vd-fs-sm);
}
${APP} .app-compose-bar > button.vd-primary {
  padding: var(--vd-space-6) var(--vd-space-16);
  border: 0;
  border-radius: var(--vd-radius-sm);
  background: var(--vd-action);
  color: var(--vd-action-contrast);
  font: inherit;
  font-weight: 600;
}
${APP} .app-compose-bar > button.vd-primary:disabled { opacity: 0.5; }
${APP} .app-compose-bar p {
  display: flex;
  align-items: center;
  gap: var(--vd-space-8);
  margin: 0;
  padding: var(--vd-space-4) var(--vd-space-12);
  border: 1px solid var(--vd-info-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-info-bg);
  color: var(--vd-info-text);
}
${APP} .app-compose-bar p[role="alert"] { border-color: var(--vd-alert-border); background: var(--vd-alert-bg); color: var(--vd-alert-text); }
${APP} .app-compose-bar [data-role="send-refused"] {
  display: flex;
  flex-wrap: wrap;
  flex-basis: 100%;
  align-items: center;
  gap: var(--vd-space-4) var(--vd-space-8);
  min-inline-size: 0;
  padding: var(--vd-space-6) var(--vd-space-12);
  border: 1px solid var(--vd-alert-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-alert-bg);
  color: var(--vd-alert-text);
  overflow-wrap: anywhere;
}
${APP} .app-compose-bar [data-role="send-refused"] > span:first-of-type { flex: 1 1 20rem; min-inline-size: 0; }
${APP} .app-compose-bar [data-role="send-refused-actions"] { display: flex; gap: var(--vd-space-8); margin-inline-start: auto; }
${APP} .app-compose-bar details { position: relative; }
${APP} .app-compose-bar summary { cursor: pointer; color: var(--vd-text-muted); }
${APP} .app-compose-bar details ul {
  position: absolute;
  z-index: 5;
  inset-block-start: 100%;
  min-inline-size: min(22rem, calc(100vw - 2 * var(--vd-space-12)));
  max-inline-size: calc(100vw - 2 * var(--vd-space-12));
  margin: var(--vd-space-4) 0 0;
  padding: var(--vd-space-8);
  list-style: none;
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-card);
  box-shadow: var(--vd-shadow-menu);
}
${APP} .app-compose-bar details li { display: flex; align-items: center; gap: var(--vd-space-8); padding-block: var(--vd-space-4); }
${APP} .app-compose-bar details li span { flex: 1; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
${APP} .app-compose-bar details li { flex-wrap: wrap; }
/* A failure's reason is read whole, on as many lines as it needs. */
${APP} .app-compose-bar details li span[role="alert"] { flex-basis: 100%; order: 1; white-space: normal; overflow-wrap: anywhere; color: var(--vd-alert-text); }
${APP} .app-compose-bar button:not(.vd-primary), ${APP} .app-composer button:not(.vd-primary):not([data-command]) {
  padding: var(--vd-space-2) var(--vd-space-10);
  border: 1px solid var(--vd-field-border);
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: var(--vd-text);
  font: inherit;
  font-size: var(--vd-fs-xs);
}
${APP} [data-role="follow-up-reminders"] {
  margin: var(--vd-space-8) var(--vd-space-12) 0;
  padding: var(--vd-space-8) var(--vd-space-12);
  border: 1px solid var(--vd-info-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-info-bg);
  font-size: var(--vd-fs-sm);
}
${APP} [data-role="follow-up-reminders"][hidden] { display: none; }
${APP} [data-role="follow-up-reminders"] h2 { margin: 0 0 var(--vd-space-4); font-size: var(--vd-fs-sm); }
${APP} [data-role="follow-up-reminders"] ul { list-style: none; margin: 0; padding: 0; display: grid; gap: var(--vd-space-4); }
${APP} [data-role="follow-up-reminders"] li { display: flex; gap: var(--vd-space-8); align-items: center; }
/* The editor lies over the reading slot, whose place the mount measures. */
${APP} .app-composer {
  position: absolute;
  z-index: 4;
  inset-inline-end: var(--vd-space-12);
  inset-block-end: var(--vd-space-12);
  overflow: auto;
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-md);
  background: var(--vd-bg-elevated);
  box-shadow: var(--vd-shadow-raised);
}
${APP} .app-composer[hidden] { display: none; }
/* The form fills the editor's box and the body takes what is left, scrolling
   inside it: the actions row stays in view whatever the body's length. */
${APP} .app-composer form {
  position: relative;
  display: flex;
  flex-direction: column;
  gap: var(--vd-space-8);
  block-size: 100%;
  box-sizing: border-box;
  padding: var(--vd-space-12) var(--vd-space-16);
  font-size: var(--vd-fs-sm);
}
/* Too narrow beside the list, the editor takes the view's width and draws its rows closer. */
${APP} .app-composer[data-narrow] { inset-inline-start: var(--vd-space-12); }
${APP} .app-composer[data-narrow] form { gap: var(--vd-space-4); padding: var(--vd-space-8) var(--vd-space-12); }
${APP} .app-composer[data-narrow] .vd-compose-field { padding-block-end: var(--vd-space-2); }
${APP} .app-composer[data-narrow] .vd-compose-field input, ${APP} .app-composer[data-narrow] .vd-compose-field select { padding-block: var(--vd-space-2); }
${APP} .vd-compose-head { display: flex; align-items: center; justify-content: space-between; }
${APP} .vd-compose-head h2 { margin: 0; font-size: var(--vd-fs-md); }
${APP} .vd-compose-field {
  display: grid;
  grid-template-columns: 4.5rem minmax(0, 1fr) auto;
  align-items: center;
  gap: var(--vd-space-8);
  padding-block-end: var(--vd-space-4);
  border-block-end: 1px solid var(--vd-surface-border);
}
${APP} .vd-compose-field span { color: var(--vd-text-muted); }
${APP} .vd-compose-field input, ${APP} .vd-compose-field select {
  min-inline-size: 0;
  padding: var(--vd-space-4) var(--vd-space-6);
  border: 1px solid transparent;
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: var(--vd-text);
  font: inherit;
}
${APP} .vd-compose-field input:focus, ${APP} .vd-compose-field select:focus { border-color: var(--vd-field-border); outline: none; }
${APP} .vd-compose-field small { color: var(--vd-text-muted); }
${APP} .app-composer .vd-compose-link { align-self: flex-start; border: 0 !important; color: var(--vd-link) !important; padding: 0 !important; }
${APP} [data-role="compose-toolbar"] { position: relative; display: flex; flex-wrap: wrap; gap: var(--vd-space-2); }
/* What a narrow row cannot hold, under its last control, over what follows. */
${APP} [data-role="compose-more-tools"], ${APP} [data-role="compose-more-actions"] { margin-inline-start: auto; }
${APP} [data-role="compose-more-tools"][hidden], ${APP} [data-role="compose-more-actions"][hidden] { display: none; }
${APP} [data-role="compose-more-tools"] > summary, ${APP} [data-role="compose-more-actions"] > summary {
  display: inline-flex; align-items: center; justify-content: center;
  min-inline-size: 1.9rem; min-block-size: 1.9rem; border-radius: var(--vd-radius-xs); cursor: pointer; list-style: none;
}
${APP} [data-role="compose-more-tools"] > summary::-webkit-details-marker, ${APP} [data-role="compose-more-actions"] > summary::-webkit-details-marker { display: none; }
${APP} [data-role="compose-more-tools"] > summary:hover, ${APP} [data-role="compose-more-tools"][open] > summary,
${APP} [data-role="compose-more-actions"] > summary:hover, ${APP} [data-role="compose-more-actions"][open] > summary { background: var(--vd-hover); }
${APP} .app-composer [data-role="more-list"] {
  position: absolute; inset-block-start: calc(100% + var(--vd-space-2)); inset-inline-end: 0; z-index: 5;
  display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-2);
  box-sizing: border-box; max-inline-size: 100%; padding: var(--vd-space-4);
  border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-elevated); box-shadow: var(--vd-shadow-menu);
}
/* The actions are the editor's last row: their menu opens upwards, inside the editor. */
${APP} .vd-compose-actions { position: relative; }
${APP} [data-role="compose-more-actions"] [data-role="more-list"] { inset-block: auto calc(100% + var(--vd-space-2)); }
${APP} [data-role="compose-toolbar"] button {
  min-inline-size: 1.9rem;
  padding: var(--vd-space-2) var(--vd-space-6);
  border: 1px solid transparent;
  border-radius: var(--vd-radius-xs);
  background: transparent;
  color: var(--vd-text);
  font: inherit;
}
${APP} [data-role="compose-toolbar"] button:hover { background: var(--vd-hover); }
${APP} [data-role="compose-toolbar"] [data-command="bold"] { font-weight: 700; }
${APP} [data-role="compose-toolbar"] [data-command="italic"] { font-style: italic; }
${APP} [data-role="compose-toolbar"] [data-command="underline"] { text-decoration: underline; }
${APP} [data-role="compose-toolbar"] [data-command="strikeThrough"] { text-decoration: line-through; }
${APP} .vd-compose-body {
  flex: 1 1 0;
  min-block-size: 6rem;
  padding: var(--vd-space-8) var(--vd-space-10);
  border: 1px solid var(--vd-field-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg);
  color: var(--vd-text);
  font: inherit;
  font-size: var(--vd-fs-md);
  line-height: 1.5;
  overflow: auto;
  resize: vertical;
}
${APP} .vd-compose-body:focus { outline: 2px solid var(--vd-focus-ring); outline-offset: -1px; }
${APP} .vd-compose-body img { max-inline-size: 100%; }
${APP} [data-role="compose-attachments"] h3, ${APP} [data-role="compose-warnings"] h3 { margin: 0 0 var(--vd-space-4); font-size: var(--vd-fs-sm); }
${APP} [data-role="compose-attachments"] ul { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap; gap: var(--vd-space-6); }
${APP} [data-role="compose-attachments"] li {
  display: inline-flex;
  align-items: center;
  gap: var(--vd-space-6);
  padding: var(--vd-space-2) var(--vd-space-8);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-card);
}
${APP} [data-role="compose-attachments"] p, ${APP} .vd-compose-size { margin: 0; color: var(--vd-text-muted); }
${APP} [data-role="compose-error"],
${APP} [data-role="compose-draft-refusal"] { margin: 0; color: var(--vd-danger-text); }
${APP} [data-role="compose-saved"] { margin: 0; color: var(--vd-success-text); }
${APP} [data-role="compose-warnings"] {
  padding: var(--vd-space-8) var(--vd-space-12);
  border: 1px solid var(--vd-warning-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-warning-bg);
  color: var(--vd-warning-text);
}
${APP} [data-role="compose-warnings"] ul { margin: 0 0 var(--vd-space-8); padding-inline-start: var(--vd-space-16); }
${APP} [data-role="compose-warnings"] button { margin-inline-end: var(--vd-space-6); }
${APP} .vd-compose-actions { display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-6); }
${APP} .app-composer .vd-primary {
  padding: var(--vd-space-6) var(--vd-space-16);
  border: 0;
  border-radius: var(--vd-radius-sm);
  background: var(--vd-action);
  color: var(--vd-action-contrast);
  font: inherit;
  font-weight: 600;
}
${APP} .app-composer .vd-primary:disabled { opacity: 0.5; }
${APP} .app-composer .vd-danger { margin-inline-start: auto; color: var(--vd-danger-text) !important; }
${APP} .vd-compose-more summary { cursor: pointer; color: var(--vd-text-muted); }
${APP} .vd-compose-more label { display: flex; align-items: center; gap: var(--vd-space-8); margin-block: var(--vd-space-6); }
${APP} .vd-compose-more select, ${APP} .vd-compose-more input[type="text"], ${APP} .vd-compose-more input[type="datetime-local"] { font: inherit; }
${APP} .vd-compose-row { display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-6); margin-block: var(--vd-space-6); }
${APP} [data-role="compose-toolbar"] select {
  max-inline-size: 9rem;
  padding: var(--vd-space-2) var(--vd-space-4);
  border: 1px solid var(--vd-field-border);
  border-radius: var(--vd-radius-xs);
  background: var(--vd-bg);
  color: var(--vd-text);
  font: inherit;
  font-size: var(--vd-fs-sm);
}
${APP} .vd-compose-colour { display: inline-flex; align-items: center; gap: var(--vd-space-2); padding-inline: var(--vd-space-4); }
${APP} .vd-compose-colour input[type="color"] { inline-size: 1.6rem; block-size: 1.4rem; padding: 0; border: 0; background: none; }
${APP} [data-role="compose-panel"], ${APP} [data-role="table-tools"] {
  display: flex;
  flex-wrap: wrap;
  align-items: center;
  gap: var(--vd-space-6);
  padding: var(--vd-space-6) var(--vd-space-8);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-card);
  font-size: var(--vd-fs-sm);
}
${APP} [data-role="compose-panel"][hidden], ${APP} [data-role="table-tools"][hidden] { display: none; }
${APP} [data-role="compose-panel"] button, ${APP} [data-role="table-tools"] button { font: inherit; padding: var(--vd-space-2) var(--vd-space-8); }
${APP} [data-role="compose-panel"] input[type="number"] { inline-size: 4rem; font: inherit; }
${APP} [data-role="compose-panel"] input[type="search"], ${APP} [data-role="compose-panel"] input[type="text"] { inline-size: 11rem; font: inherit; }
${APP} [data-panel-name="symbols"], ${APP} [data-panel-name="emojis"] { flex-direction: column; flex-wrap: nowrap; align-items: flex-start; gap: 0; overflow-x: auto; }
${APP} .vd-palette-row { display: flex; }
${APP} [data-role="compose-panel"] .vd-palette-row button {
  inline-size: 1.75rem;
  block-size: 1.75rem;
  padding: 0;
  border: 1px solid transparent;
  border-radius: var(--vd-radius-xs);
  background: transparent;
  font-size: 1.05rem;
  line-height: 1;
}
${APP} [data-role="compose-panel"] .vd-palette-row button:hover { background: var(--vd-hover); }
${APP} .vd-compose-body td, ${APP} .vd-compose-body th { min-inline-size: 2.5rem; }
${APP} [data-role="mail-tips"] {
  padding: var(--vd-space-6) var(--vd-space-12);
  border: 1px solid var(--vd-info-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-info-bg);
  color: var(--vd-info-text);
  font-size: var(--vd-fs-sm);
}
${APP} [data-role="mail-tips"][hidden] { display: none; }
${APP} [data-role="mail-tips"] ul, ${APP} [data-role="compose-warnings"] li ul { margin: 0; padding-inline-start: var(--vd-space-16); }
${APP} #vd-mention-suggestions {
  z-index: 20;
  min-inline-size: 14rem;
  max-block-size: 14rem;
  margin: 0;
  padding: var(--vd-space-4) 0;
  overflow-y: auto;
  list-style: none;
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-elevated, var(--vd-bg-card));
  box-shadow: 0 4px 16px rgb(0 0 0 / 0.12);
}
${APP} #vd-mention-suggestions[hidden] { display: none; }
${APP} #vd-mention-suggestions [role="option"] { padding: var(--vd-space-4) var(--vd-space-12); cursor: pointer; white-space: nowrap; }
${APP} #vd-mention-suggestions [role="option"] span { color: var(--vd-text-muted); }
${APP} #vd-mention-suggestions [role="option"]:hover, ${APP} #vd-mention-suggestions [aria-selected="true"] { background: var(--vd-hover); }
`;
}
