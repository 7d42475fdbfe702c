// The settings screen's rules: a navigation column beside the sections, the
// forms as cards, and on a narrow window one column at a time.

const S = 'html body #app .settings-screen';

export const SETTINGS_CSS = `
html body #app .app-settings-view { flex: 1; min-block-size: 0; }
html body #app .app-settings-view[hidden] { display: none; }
${S} {
  display: grid;
  grid-template-columns: minmax(13rem, 16rem) minmax(0, 1fr);
  block-size: 100%;
  min-block-size: 0;
  background: var(--vd-bg);
  color: var(--vd-text);
}
${S} .settings-nav {
  overflow-y: auto;
  padding: var(--vd-space-16) var(--vd-space-12);
  border-inline-end: 1px solid var(--vd-surface-border);
  background: var(--vd-plane-side);
}
${S} .settings-nav-search input {
  box-sizing: border-box;
  inline-size: 100%;
  padding: var(--vd-space-6) var(--vd-space-8);
  border: 1px solid var(--vd-field-border, var(--vd-surface-border));
  border-radius: var(--vd-radius-xs);
  background: var(--vd-bg-card);
  color: inherit;
  font: inherit;
}
${S} .settings-nav-group h2 {
  margin: var(--vd-space-16) var(--vd-space-8) var(--vd-space-4);
  color: var(--vd-text-muted);
  font-size: var(--vd-fs-xs, 0.75rem);
  font-weight: 600;
  letter-spacing: 0.04em;
  text-transform: uppercase;
}
${S} .settings-nav ul { margin: 0; padding: 0; list-style: none; }
${S} .settings-nav [data-action="settings.section"] {
  display: flex;
  align-items: center;
  gap: var(--vd-space-8);
  inline-size: 100%;
  padding: var(--vd-space-6) var(--vd-space-8);
  border: 0;
  border-radius: var(--vd-radius-xs);
  background: none;
  color: inherit;
  font: inherit;
  justify-content: flex-start;
  text-align: start;
  cursor: pointer;
}
${S} .settings-nav [data-action="settings.section"]:hover { background: var(--vd-hover); }
${S} .settings-nav [data-action="settings.section"] svg { inline-size: 1.1rem; block-size: 1.1rem; flex: none; color: var(--vd-text-muted); }
${S} [data-role="settings-nav-none"] { margin: var(--vd-space-16) var(--vd-space-8); color: var(--vd-text-muted); }
${S} .settings-main { overflow-y: auto; min-block-size: 0; padding: 0 var(--vd-space-32) var(--vd-space-40); scroll-behavior: smooth; }
${S} .settings-header {
  position: sticky;
  inset-block-start: 0;
  z-index: 1;
  display: flex;
  align-items: center;
  gap: var(--vd-space-16);
  padding: var(--vd-space-16) 0 var(--vd-space-8);
  background: var(--vd-bg);
}
${S} .settings-header h1 { margin: 0; font-size: var(--vd-fs-lg, 1.25rem); }
${S} [data-role="settings-back"] { display: none; }
${S} [data-role="settings-status"] { margin: 0; font-size: var(--vd-fs-sm); }
${S} [data-role="settings-status"]:empty { display: none; }
${S} [data-role="settings-status"][data-tone="ok"] { color: var(--vd-success-text); }
${S} [data-role="settings-status"][data-tone="error"] { color: var(--vd-danger-text); }
${S} .settings-section {
  max-inline-size: 46rem;
  margin-block-start: var(--vd-space-16);
  padding: var(--vd-space-20) var(--vd-space-24);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-md);
  background: var(--vd-bg-card);
  scroll-margin-block-start: 4rem;
}
${S} .settings-section > h2 { margin: 0 0 var(--vd-space-12); font-size: var(--vd-fs-md, 1.05rem); }
${S} .settings-section h3, ${S} .settings-section h4 { margin: var(--vd-space-16) 0 var(--vd-space-8); font-size: var(--vd-fs-sm); }
${S} .settings-form { display: grid; gap: var(--vd-space-10); margin-block-end: var(--vd-space-12); }
${S} .settings-field { display: grid; gap: var(--vd-space-4); }
${S} .settings-field > span { color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${S} .settings-field :where(input, select, textarea) {
  box-sizing: border-box;
  inline-size: 100%;
  max-inline-size: 28rem;
  padding: var(--vd-space-6) var(--vd-space-8);
  border: 1px solid var(--vd-field-border, var(--vd-surface-border));
  border-radius: var(--vd-radius-xs);
  background: var(--vd-bg);
  color: inherit;
  font: inherit;
}
${S} .settings-field input[type="color"] { inline-size: 3rem; padding: var(--vd-space-2); }
${S} .settings-field textarea { max-inline-size: 100%; resize: vertical; }
${S} [aria-invalid="true"] { border-color: var(--vd-danger) !important; }
${S} .settings-check { display: flex; align-items: center; gap: var(--vd-space-8); }
${S} .settings-group { margin: 0; padding: var(--vd-space-12); border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm); display: grid; gap: var(--vd-space-8); }
${S} .settings-group legend { padding: 0 var(--vd-space-4); font-size: var(--vd-fs-sm); font-weight: 600; }
${S} .settings-actions, ${S} .settings-row { display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-8); }
${S} .settings-actions { justify-content: flex-end; }
${S} :where(.settings-section) button {
  padding: var(--vd-space-6) var(--vd-space-12);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-xs);
  background: var(--vd-control-fill, var(--vd-bg));
  color: inherit;
  font: inherit;
  cursor: pointer;
}
${S} :where(.settings-section) button.vd-primary { border-color: transparent; background: var(--vd-action); color: var(--vd-action-contrast); }
${S} :where(.settings-section) button.vd-danger { border-color: var(--vd-danger); color: var(--vd-danger-text); }
${S} :where(.settings-section) button:disabled { opacity: 0.55; cursor: default; }
${S} .settings-link { border: 0 !important; background: none !important; color: var(--vd-link) !important; padding: 0 !important; justify-self: start; }
${S} .settings-note { margin: var(--vd-space-4) 0; color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${S} .settings-note[data-tone="ok"] { color: var(--vd-success-text); }
${S} .settings-note[data-tone="error"] { color: var(--vd-danger-text); }
${S} [data-role="field-note"] { color: var(--vd-text-muted); font-size: var(--vd-fs-xs, 0.75rem); }
${S} .settings-shortcuts { margin: 0; padding: 0; list-style: none; display: grid; gap: var(--vd-space-4); }
/* A row's field goes under its title when the pane is too narrow for both. */
${S} .settings-shortcuts > li {
  display: flex;
  flex-wrap: wrap;
  align-items: center;
  gap: var(--vd-space-8);
  padding: var(--vd-space-4) 0;
  border-block-end: 1px solid var(--vd-surface-border);
}
${S} [data-role="shortcut-title"] { flex: 1 1 10rem; }
${S} [data-role="shortcut-category"] { flex: 0 0 7rem; color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${S} .settings-shortcut { flex: 2 1 16rem; display: flex; flex-wrap: wrap; gap: var(--vd-space-4); }
${S} .settings-shortcut input[name="shortcut"] { box-sizing: border-box; inline-size: 10rem; max-inline-size: 100%; padding: var(--vd-space-4) var(--vd-space-6); border: 1px solid var(--vd-field-border, var(--vd-surface-border)); border-radius: var(--vd-radius-xs); background: var(--vd-bg); color: inherit; font: inherit; font-family: var(--vd-font-mono, monospace); }
${S} .settings-shortcut button { padding: var(--vd-space-4) var(--vd-space-8); font-size: var(--vd-fs-sm); }
${S} [data-role="shortcut-error"] { flex-basis: 100%; margin: 0; color: var(--vd-danger-text); font-size: var(--vd-fs-sm); }
${S} .settings-accounts { display: grid; gap: var(--vd-space-12); }
${S} .settings-account-list { margin: 0; padding: 0; list-style: none; display: grid; gap: var(--vd-space-4); }
${S} .settings-account-list button { display: flex !important; align-items: center; justify-content: flex-start; gap: var(--vd-space-10); inline-size: 100%; text-align: start; }
${S} .settings-accounts > [data-action="settings.account.setup.open"] { justify-self: start; }
${S} .settings-account-list li[aria-current="true"] button { border-color: var(--vd-action); background: var(--vd-selection); }
${S} .settings-account-list small { display: block; color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${S} .settings-account-dot { inline-size: 0.75rem; block-size: 0.75rem; border-radius: 50%; flex: none; }
${S} .settings-account-detail { display: grid; gap: var(--vd-space-8); padding-block-start: var(--vd-space-8); border-block-start: 1px solid var(--vd-surface-border); }
${S} .settings-facts { margin: 0; padding: 0; list-style: none; display: grid; gap: var(--vd-space-4); font-size: var(--vd-fs-sm); }
${S} .settings-facts li::before { content: "●"; margin-inline-end: var(--vd-space-6); }
${S} .settings-facts [data-severity="ok"]::before { color: var(--vd-success); }
${S} .settings-facts [data-severity="warning"]::before { color: var(--vd-warning-border); }
${S} .settings-facts [data-severity="error"]::before { color: var(--vd-danger); }
${S} .settings-facts [data-severity="unknown"]::before { color: var(--vd-text-muted); }
${S} details > summary { cursor: pointer; font-weight: 600; margin-block: var(--vd-space-8); }
${S} details[open] { display: grid; gap: var(--vd-space-10); }
${S} .settings-signatures { margin: 0 0 var(--vd-space-8); padding: 0; list-style: none; display: grid; gap: var(--vd-space-4); }
${S} .settings-signatures > li { display: flex; align-items: center; gap: var(--vd-space-8); }
${S} .settings-signatures > li > button:first-child { flex: 1; display: grid; justify-items: start; text-align: start; }
${S} .settings-signatures small { color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${S} .settings-badge { padding: 0 var(--vd-space-6); border-radius: var(--vd-radius-2xs); background: var(--vd-info-bg); color: var(--vd-info-text); font-size: var(--vd-fs-xs, 0.75rem); }
${S} .settings-editor [contenteditable] { min-block-size: 5rem; padding: var(--vd-space-8); border: 1px solid var(--vd-field-border, var(--vd-surface-border)); border-radius: var(--vd-radius-xs); background: var(--vd-bg); }
${S} .settings-dialog {
  display: grid;
  gap: var(--vd-space-8);
  margin-block: var(--vd-space-12);
  padding: var(--vd-space-16);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-md);
  background: var(--vd-bg-elevated, var(--vd-bg-card));
  box-shadow: var(--vd-shadow-dialog);
}
${S} .settings-dialog h3 { margin: 0; }
${S} .settings-kinds { margin: 0; padding: 0; list-style: none; display: grid; grid-template-columns: repeat(auto-fill, minmax(14rem, 1fr)); gap: var(--vd-space-6); }
${S} .settings-kinds button { inline-size: 100%; text-align: start; }
${S} .settings-kinds small { display: block; color: var(--vd-text-muted); font-size: var(--vd-fs-xs, 0.75rem); }
${S} .settings-list { margin: 0; padding-inline-start: var(--vd-space-16); display: grid; gap: var(--vd-space-6); }
${S} .settings-list small { color: var(--vd-text-muted); }
${S} .settings-tabs { display: flex; flex-wrap: wrap; gap: var(--vd-space-4); margin-block: var(--vd-space-12) var(--vd-space-8); border-block-end: 1px solid var(--vd-surface-border); }
${S} .settings-tabs button { border-end-end-radius: 0 !important; border-end-start-radius: 0 !important; border-block-end: 0 !important; }
${S} .settings-tabs button[aria-selected="true"], ${S} .settings-tabs button[aria-pressed="true"] { background: var(--vd-selection); border-color: var(--vd-action) !important; font-weight: 600; }
${S} .settings-tabs [data-role="count"] { margin-inline-start: var(--vd-space-4); padding: 0 var(--vd-space-6); border-radius: var(--vd-radius-2xs); background: var(--vd-info-bg); color: var(--vd-info-text); font-size: var(--vd-fs-xs, 0.75rem); }
${S} .settings-pane { display: grid; gap: var(--vd-space-10); }
${S} .settings-inline { display: flex; flex-wrap: wrap; align-items: end; gap: var(--vd-space-8); }
${S} .settings-inline .settings-field :where(input, select) { max-inline-size: 14rem; }
${S} .settings-list > li { display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-6); }
${S} [data-role="rule-list"] > li, ${S} [data-role="quick-step-list"] > li { display: grid; gap: var(--vd-space-4); padding-block: var(--vd-space-6); border-block-end: 1px solid var(--vd-surface-border); }
${S} [data-role="rule-summary"] { color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${S} [data-role="quick-row"] [data-show] { display: none; }
${S} [data-role="quick-row"][data-kind="move"] [data-show~="move"],
${S} [data-role="quick-row"][data-kind="copy"] [data-show~="copy"],
${S} [data-role="quick-row"][data-kind="addTag"] [data-show~="addTag"],
${S} [data-role="quick-row"][data-kind="reply"] [data-show~="reply"],
${S} [data-role="quick-row"][data-kind="replyAll"] [data-show~="replyAll"],
${S} [data-role="quick-row"][data-kind="forward"] [data-show~="forward"],
${S} [data-role="quick-row"][data-kind="forwardAsAttachment"] [data-show~="forwardAsAttachment"],
${S} [data-role="quick-row"][data-kind="newMessage"] [data-show~="newMessage"] { display: contents; }
${S} .settings-identity { display: flex; align-items: center; gap: var(--vd-space-12); }
${S} .settings-identity small { display: block; color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${S} .settings-avatar { display: grid; place-items: center; inline-size: 2.5rem; block-size: 2.5rem; border-radius: 50%; background: var(--vd-action); color: var(--vd-action-contrast); font-weight: 600; }
${S} .settings-notice { padding: var(--vd-space-8) var(--vd-space-12); border-radius: var(--vd-radius-sm); background: var(--vd-info-bg); color: var(--vd-info-text); }
${S} [data-role="pairing-code"] strong, ${S} [data-role="inventory-code"] strong, ${S} [data-role="incoming-code"] strong { font-family: var(--vd-font-mono, monospace); font-size: 1.4rem; letter-spacing: 0.08em; }
${S} .settings-tag-dot { inline-size: 0.75rem; block-size: 0.75rem; border-radius: 50%; background: var(--vd-tag-gray, #888); }
${S} .settings-tag-dot[data-color="red"] { background: #d64541; }
${S} .settings-tag-dot[data-color="orange"] { background: #e67e22; }
${S} .settings-tag-dot[data-color="yellow"] { background: #d4ac0d; }
${S} .settings-tag-dot[data-color="green"] { background: #3d9a57; }
${S} .settings-tag-dot[data-color="teal"] { background: #1f8f8f; }
${S} .settings-tag-dot[data-color="blue"] { background: #3b6fd6; }
${S} .settings-tag-dot[data-color="purple"] { background: #8b57c7; }
${S} .settings-tag-dot[data-color="pink"] { background: #d35ca0; }
${S} .settings-tag-dot[data-color="brown"] { background: #8d6e63; }
${S} .lomerand-title { margin: 0 0 var(--vd-space-4); font-size: var(--vd-fs-md, 1rem); }
${S} .lomerand-campaigns { margin: 0; padding: 0; list-style: none; display: grid; gap: var(--vd-space-12); }
${S} .lomerand-campaign { padding: var(--vd-space-12); border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm, 6px); background: var(--vd-bg); }
${S} .lomerand-head { display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-8); }
${S} .lomerand-badge, ${S} .lomerand-health { padding: 0 var(--vd-space-6); border-radius: 999px; font-size: var(--vd-fs-sm); background: var(--vd-bg-card); color: var(--vd-text-muted); }
${S} .lomerand-badge[data-running="true"] { color: var(--vd-success-text); }
${S} .lomerand-health[data-health="error"] { color: var(--vd-danger-text); }
${S} .lomerand-health[data-health="ok"] { color: var(--vd-success-text); }
${S} .lomerand-table { inline-size: 100%; margin-block: var(--vd-space-8); border-collapse: collapse; font-size: var(--vd-fs-sm); }
${S} .lomerand-table :where(th, td) { padding: var(--vd-space-4) var(--vd-space-6); border-block-end: 1px solid var(--vd-surface-border); text-align: end; }
${S} .lomerand-table :where(th:nth-child(-n + 2), td:nth-child(2)) { text-align: start; }
${S} .lomerand-table td[data-status="error"] { color: var(--vd-danger-text); }
${S} .lomerand-table td[data-status="partial"] { color: var(--vd-warning-text, var(--vd-danger-text)); }
@media (max-width: 760px) {
  ${S} { grid-template-columns: minmax(0, 1fr); }
  ${S}:not([data-narrow-section]) .settings-main { display: none; }
  ${S}[data-narrow-section] .settings-nav { display: none; }
  ${S}[data-narrow-section] .settings-section:not([data-narrow-open]) { display: none; }
  ${S}[data-narrow-section] [data-role="settings-back"] { display: inline-flex; gap: var(--vd-space-4); }
  ${S} [data-role="settings-back"]::before { content: "‹"; }
  ${S} .settings-main { padding: 0 var(--vd-space-16) var(--vd-space-24); }
}
`;
