// The sign-in screen's rules: a centred card over the window's background.

export const AUTH_CSS = `
html body #app[data-layout="sign-in"] { display: flex; flex-direction: column; block-size: 100vh; padding: 0; }
html body #app [data-component="auth-screen"] {
  flex: 1;
  display: grid;
  place-items: center;
  min-block-size: 0;
  overflow: auto;
  box-sizing: border-box;
  padding: var(--vd-space-24);
  background: var(--vd-bg);
  color: var(--vd-text);
  font-family: var(--vd-font-ui);
}
html body #app [data-component="auth-screen"] .auth-card {
  inline-size: min(420px, 100%);
  box-sizing: border-box;
  padding: var(--vd-space-32) var(--vd-space-40);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-lg);
  background: var(--vd-bg-elevated);
  box-shadow: var(--vd-shadow-dialog);
  display: flex;
  flex-direction: column;
  align-items: stretch;
  gap: var(--vd-space-12);
  text-align: center;
}
html body #app [data-component="auth-screen"] .auth-mark { inline-size: 56px; block-size: 56px; align-self: center; color: var(--vd-action); }
html body #app [data-component="auth-screen"] h1 { margin: 0; font-size: 1.5rem; }
html body #app [data-component="auth-screen"] p { margin: 0; }
html body #app [data-component="auth-screen"] .auth-subtitle,
html body #app [data-component="auth-screen"] .auth-notice { color: var(--vd-text-muted); }
html body #app [data-component="auth-screen"] .auth-notice { font-size: 0.85rem; }
html body #app [data-component="auth-screen"] .auth-status { display: flex; gap: var(--vd-space-8); align-items: center; justify-content: center; }
html body #app [data-component="auth-screen"] .auth-spinner {
  inline-size: 14px;
  block-size: 14px;
  border: 2px solid var(--vd-surface-border);
  border-block-start-color: var(--vd-action);
  border-radius: 50%;
  animation: auth-spin 0.9s linear infinite;
}
@media (prefers-reduced-motion: reduce) { html body #app [data-component="auth-screen"] .auth-spinner { animation: none; } }
@keyframes auth-spin { to { transform: rotate(360deg); } }
html body #app [data-component="auth-screen"] .auth-error {
  padding: var(--vd-space-8) var(--vd-space-12);
  border: 1px solid var(--vd-alert-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-alert-bg);
  color: var(--vd-alert-text);
}
html body #app [data-component="auth-screen"] .auth-button {
  padding: var(--vd-space-10) var(--vd-space-16);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-md);
  background: var(--vd-control-fill);
  color: var(--vd-text);
  font: inherit;
  font-weight: 600;
  cursor: pointer;
}
html body #app [data-component="auth-screen"] .auth-primary { background: var(--vd-action); border-color: var(--vd-action); color: var(--vd-action-contrast); }
html body #app [data-component="auth-screen"] .auth-button:disabled { opacity: 0.5; cursor: default; }
html body #app [data-component="auth-screen"] .auth-button:focus-visible { outline: 2px solid var(--vd-focus-ring); outline-offset: 2px; }
html body #app [data-component="auth-screen"] .auth-register {
  display: flex;
  flex-direction: column;
  gap: var(--vd-space-8);
  padding-block-start: var(--vd-space-12);
  border-block-start: 1px solid var(--vd-surface-border);
}
html body #app .app-shell-banner[data-status="session-expired"]:not([hidden]) {
  display: flex;
  gap: var(--vd-space-12);
  align-items: center;
  padding: var(--vd-space-8) var(--vd-space-12);
  background: var(--vd-warning-bg);
  color: var(--vd-warning-text);
  border-block-end: 1px solid var(--vd-warning-border);
}
html body #app .app-shell-banner[data-status="session-expired"] span { flex: 1; }
`;
