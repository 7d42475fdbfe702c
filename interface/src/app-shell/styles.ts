// The mail shell's own rules for the interface style sheet: the folder
// tree's rows, namespace headings, the folder tools' results, the quota, the
// panels drawn by their own mount, and the sidebar's hidden and overlay
// states. Every value comes from a --vd-* token.

const APP = 'html body #app';

export function mailShellStyleSheet(): string {
  const depths = Array.from(
    { length: 12 },
    (_, i) =>
      `${APP} .app-folders [data-role="folder-row"][data-depth="${i + 1}"] { padding-inline-start: calc(${i + 1} * var(--vd-space-12)); }`,
  ).join('\n');
  return `
${APP} .app-folders [data-role="folder-row"] { display: flex; align-items: center; gap: var(--vd-space-2); }
${APP} .app-folders [data-role="folder-row"] > [data-action="select-folder"],
${APP} .app-folders [data-role="folder-row"] > [data-action="select-account"],
${APP} .app-folders [data-role="folder-row"] > [data-action="folder.openFavorite"],
${APP} .app-folders [data-role="folder-row"] > [data-action="folder.openSearch"],
${APP} .app-folders [data-role="folder-row"] > [data-role="folder-placeholder"] { flex: 1 1 auto; min-inline-size: 0; }
${APP} .app-folders [data-role="folder-placeholder"] {
  display: flex; align-items: center; gap: var(--vd-space-8);
  padding: var(--vd-space-6) var(--vd-space-8);
  color: var(--vd-text-muted); font-size: var(--vd-fs-sm); font-style: italic;
}
${APP} .app-folders [data-role="folder-expander"] {
  flex: none; display: inline-flex; align-items: center; justify-content: center;
  inline-size: 1.25rem; padding: 0; color: var(--vd-text-muted);
}
${APP} .app-folders button[data-role="folder-expander"] { inline-size: 1.25rem; }
${APP} .app-folders [data-unsubscribed] [data-role="folder-name"] { color: var(--vd-text-muted); }
${APP} .app-folders [data-role="folder-unread"][data-aggregate] { font-style: italic; }
${depths}
${APP} .app-folder-namespace {
  margin: var(--vd-space-12) 0 var(--vd-space-4);
  padding-inline: var(--vd-space-8);
  color: var(--vd-text-muted); font-size: var(--vd-fs-xs); font-weight: 600;
  text-transform: uppercase; letter-spacing: 0.04em;
}
${APP} [data-role="unified-failed"] {
  margin: 0 0 var(--vd-space-8); padding: var(--vd-space-6) var(--vd-space-8);
  border-radius: var(--vd-radius-xs);
  background: var(--vd-warning-bg); color: var(--vd-warning-text); font-size: var(--vd-fs-xs);
}
${APP} [data-role="folder-manage"] button[aria-pressed="true"] { background: var(--vd-selection); }
${APP} [data-role="folder-more"] { position: relative; }
${APP} [data-role="folder-more"] > summary {
  list-style: none; cursor: default;
  padding: var(--vd-space-4) var(--vd-space-8);
  border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-xs);
  font-size: var(--vd-fs-xs);
}
${APP} [data-role="folder-more"] > summary::-webkit-details-marker { display: none; }
${APP} [data-role="folder-more"] > summary::after { content: " ▾"; }
${APP} [data-role="folder-more"] > [role="menu"] {
  position: absolute; inset-block-end: calc(100% + var(--vd-space-4)); inset-inline-start: 0; z-index: 20;
  display: grid; min-inline-size: 12rem; padding: var(--vd-space-4);
  border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-elevated); box-shadow: var(--vd-shadow-menu);
}
${APP} [data-role="folder-manage"] [data-role="folder-more"] [role="menu"] button {
  display: block; inline-size: 100%; border: 0; text-align: start;
}
${APP} [data-role="folder-result"] [data-role="folder-subscriptions"] { margin: 0; padding: 0; border: 0; }
${APP} [data-role="folder-result"],
${APP} [data-role="folder-subscriptions"] {
  display: grid; gap: var(--vd-space-6);
  margin-block-start: var(--vd-space-8); padding: var(--vd-space-8) var(--vd-space-12);
  border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-card); font-size: var(--vd-fs-sm);
}
${APP} [data-role="folder-result"] p { margin: 0; }
${APP} [data-role="folder-result"] [role="alert"] { color: var(--vd-danger-text); }
${APP} [data-role="folder-result"] > button { justify-self: end; font: inherit; font-size: var(--vd-fs-xs); }
${APP} [data-role="folder-subscriptions"] ul { list-style: none; margin: 0; padding: 0; display: grid; gap: var(--vd-space-4); }
${APP} [data-role="folder-subscriptions"] p { margin: 0; font-size: var(--vd-fs-xs); }
${APP} [data-role="mailbox-quota"] {
  margin-block-start: var(--vd-space-12); padding-block-start: var(--vd-space-8);
  border-block-start: 1px solid var(--vd-surface-border);
  font-size: var(--vd-fs-xs); color: var(--vd-text-muted);
}
${APP} [data-role="mailbox-quota"] meter { inline-size: 100%; }
${APP} [data-role="mailbox-quota"] p { margin: var(--vd-space-4) 0 0; display: flex; justify-content: space-between; gap: var(--vd-space-8); }
${APP} [data-role="mailbox-quota"][data-level="warning"] [data-role="quota-percent"] { color: var(--vd-warning-text); font-weight: 600; }
${APP} [data-role="mailbox-quota"][data-level="full"] [data-role="quota-percent"],
${APP} [data-role="quota-full"] { color: var(--vd-danger-text); font-weight: 600; }
${APP} [data-role="mailbox-section"] + [data-role="mailbox-section"] { margin-block-start: var(--vd-space-8); }
${APP} .app-account-name { display: flex; align-items: center; gap: var(--vd-space-6); }
${APP} [data-role="mailbox-section"] [data-role="account-dot"] {
  flex: none; inline-size: 0.5rem; block-size: 0.5rem; border-radius: 50%;
  background-color: var(--vd-action);
}
${APP} .app-mailbox-head {
  display: flex; align-items: center; justify-content: flex-start; gap: var(--vd-space-6); inline-size: 100%;
  padding: var(--vd-space-6) var(--vd-space-8); border: 0; border-radius: var(--vd-radius-xs);
  background: transparent; color: var(--vd-text-muted); font: inherit; font-size: var(--vd-fs-xs);
  font-weight: 600; text-transform: uppercase; letter-spacing: 0.04em; text-align: start;
}
${APP} .app-mailbox-head:hover { background: var(--vd-hover); color: var(--vd-text); }
${APP} [data-role="favorites"] { margin-block-end: var(--vd-space-12); padding-block-end: var(--vd-space-8); border-block-end: 1px solid var(--vd-surface-border); }
${APP} [data-role="favorites-head"] { display: flex; align-items: center; gap: var(--vd-space-4); }
${APP} [data-role="favorites-head"] > h2 { flex: 1 1 auto; margin: 0; }
${APP} [data-role="favorites-head"] > button {
  flex: none; display: inline-flex; align-items: center; justify-content: center;
  inline-size: 1.5rem; block-size: 1.5rem; padding: 0;
  border: 0; border-radius: var(--vd-radius-xs); background: transparent; color: var(--vd-text-muted);
}
${APP} [data-role="favorites-head"] > button:hover { background: var(--vd-hover); color: var(--vd-text); }
${APP} [data-role="favorites-manage"] { position: relative; }
${APP} [data-role="favorites-manage"] > summary {
  list-style: none; cursor: default; padding: var(--vd-space-2) var(--vd-space-6);
  border-radius: var(--vd-radius-xs); color: var(--vd-text-muted); font-size: var(--vd-fs-xs);
}
${APP} [data-role="favorites-manage"] > summary::-webkit-details-marker { display: none; }
${APP} [data-role="favorites-manage"] > summary::after { content: " ▾"; }
${APP} [data-role="favorites-manage"] > [role="menu"] {
  position: absolute; inset-block-start: calc(100% + var(--vd-space-4)); inset-inline-end: 0; z-index: 20;
  display: grid; min-inline-size: 14rem; padding: var(--vd-space-4);
  border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm);
  background: var(--vd-bg-elevated); box-shadow: var(--vd-shadow-menu);
}
${APP} [data-role="favorites-manage"] [role="menu"] button,
${APP} [data-role="folder-more"] [role="menu"] button {
  display: block; inline-size: 100%; border: 0; background: transparent; text-align: start;
  padding: var(--vd-space-4) var(--vd-space-8); border-radius: var(--vd-radius-xs); font: inherit; font-size: var(--vd-fs-sm);
}
${APP} [data-role="favorites-manage"] [role="menu"] button:hover,
${APP} [data-role="folder-more"] [role="menu"] button:hover { background: var(--vd-hover); }
${APP} [role="menuitemcheckbox"]::before { content: ""; display: inline-block; inline-size: 1.25em; }
${APP} [role="menuitemcheckbox"][aria-checked="true"]::before { content: "✓"; color: var(--vd-action); }
${APP} [data-role="favorites-cross-account"] {
  margin: var(--vd-space-4) 0; padding: var(--vd-space-6) var(--vd-space-8); border-radius: var(--vd-radius-xs);
  background: var(--vd-info-bg); color: var(--vd-info-text); font-size: var(--vd-fs-xs);
}
${APP} [data-role="favorites-bar"] [data-role="tag-dot"] { flex: none; inline-size: 0.5rem; block-size: 0.5rem; border-radius: 50%; }
${APP} [data-role="favorites-bar"] [data-role="flag-mark"] { color: var(--vd-danger); }
${APP} [data-role="search-folders"] { margin-block-end: var(--vd-space-8); }
${APP} [data-role="folder-transfer"] { display: grid; gap: var(--vd-space-4); font-size: var(--vd-fs-xs); }
${APP} [data-role="folder-transfer"] p { margin: 0; }
${APP} [data-role="folder-transfer"] progress { inline-size: 100%; }
${APP} [data-role="folder-transfer"] button { justify-self: start; }
${APP} .app-panel-host { flex: 1 1 auto; min-block-size: 0; display: flex; flex-direction: column; }
${APP} .app-panel-host[hidden] { display: none; }
${APP} .app-mail-split { position: relative; }
/* The list pane at the split's corners (no sidebar beside it), or the sidebar laid over it: the split cuts the corners itself. */
:where(html)[data-vd-sidebar="hidden"] #app .app-mail-split,
:where(html)[data-vd-sidebar-overlay] #app .app-mail-split { overflow: hidden; }
:where(html)[data-vd-sidebar="hidden"] #app .app-mail-split > [data-role="panel-sidebar"],
:where(html)[data-vd-sidebar="hidden"] #app .app-mail-split > [data-pane="folders"] { display: none; }
:where(html)[data-vd-sidebar-overlay] #app .app-mail-split > [data-role="panel-sidebar"] {
  position: absolute; inset-block: 0; inset-inline-start: 0; z-index: 30;
  inline-size: min(20rem, 85vw);
  box-shadow: var(--vd-shadow-dialog);
}
:where(html)[data-vd-narrow] #app .app-mail-split > [data-pane="folders"] { display: none; }
`;
}
