// The frame of the application: the title bar with the window controls, the
// navigation rail, the mail view with its status lines, the panel view and
// the status footer. The regions' own mounts fill the elements made here.

import { applyPlatform } from '@voldrane/ui-socle/platform';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { mountStatusBar, type StatusBar } from '@voldrane/ui-socle/status-bar';
import { mountTitleBar, type TitleBar } from '@voldrane/ui-socle/title-bar';
import { bindWindowFrame, type PageWindow } from '@voldrane/ui-socle/window-frame';
import { STATUS_LINES, type StatusLine } from './app-shell.ts';
import type { LineAction } from '../accounts/store-notices.ts';
import type { ShellBridge, ShellWindow } from '../host/shell-bridge.ts';
import type { MountContext } from '../host/mount-context.ts';

export interface Frame {
  /** The notices above the navigation (the maker-account session's). */
  banner: HTMLElement;
  nav: HTMLElement;
  mailView: HTMLElement;
  panelView: HTMLElement;
  panelContent: HTMLElement;
  /** The settings screen, in the panel view. */
  settingsView: HTMLElement;
  addAccountView: HTMLElement;
  /** The pending-actions box above the list. */
  pending: HTMLElement;
  inbox: HTMLElement;
  lines: ReadonlyMap<StatusLine, HTMLElement>;
  /** Shows a status line (a function of the language, re-read on a change) or hides it. */
  setLine(
    name: StatusLine,
    text: (() => string) | null,
    detail?: string,
    action?: LineAction,
  ): void;
  statusBar: StatusBar;
  titleBar: TitleBar;
  shellWindow: ShellWindow | null;
}

export function mountFrame(context: MountContext): Frame {
  const { doc, app, bridge, locale, socleT } = context;
  const root = doc.documentElement;
  app.replaceChildren();
  app.setAttribute('data-layout', 'rail');
  const titleBar = doc.createElement('header');
  const banner = doc.createElement('div');
  banner.className = 'app-shell-banner';
  banner.hidden = true;
  const nav = doc.createElement('nav');
  nav.className = 'app-shell-nav';
  nav.setAttribute('data-component', 'app-nav');
  const mailView = doc.createElement('main');
  mailView.className = 'app-shell-view app-shell-mail';
  const panelView = doc.createElement('main');
  panelView.className = 'app-shell-view';
  panelView.hidden = true;
  const panelContent = doc.createElement('div');
  const addAccountView = doc.createElement('section');
  addAccountView.className = 'app-add-account';
  addAccountView.setAttribute('data-role', 'add-account-view');
  addAccountView.hidden = true;
  const settingsView = doc.createElement('section');
  settingsView.className = 'app-settings-view';
  settingsView.setAttribute('data-role', 'settings-view');
  settingsView.hidden = true;
  panelView.append(panelContent, settingsView, addAccountView);
  const footer = doc.createElement('footer');
  app.append(titleBar, banner, nav, mailView, panelView, footer);

  const backBar = doc.createElement('div');
  backBar.setAttribute('data-role', 'back-to-addon-bar');
  backBar.hidden = true;
  const lines = new Map<StatusLine, HTMLElement>();
  for (const name of STATUS_LINES) {
    const line = doc.createElement('p');
    line.setAttribute('data-role', name);
    line.setAttribute('role', name === 'local-agent-unavailable' ? 'alert' : 'status');
    line.className = 'app-status-line';
    line.hidden = true;
    lines.set(name, line);
  }
  const pending = doc.createElement('div');
  pending.setAttribute('data-role', 'pending-actions');
  pending.hidden = true;
  const inbox = doc.createElement('div');
  inbox.className = 'app-shell-inbox';
  mailView.append(backBar, ...lines.values(), pending, inbox);

  // Each status line is a function of the language; it re-renders on a change.
  const lineTexts = new Map<StatusLine, () => string>();
  const lineDetails = new Map<StatusLine, string>();
  const lineActions = new Map<StatusLine, LineAction>();
  const renderLine = (name: StatusLine): void => {
    const line = lines.get(name)!;
    const text = lineTexts.get(name)?.() ?? '';
    const detail = lineDetails.get(name);
    const action = lineActions.get(name);
    line.innerHTML = text
      ? escapeHtml(text) +
        (detail ? ` <span data-role="local-agent-detail">${escapeHtml(detail)}</span>` : '') +
        (action
          ? ` <button type="button" data-role="${name}-action">${escapeHtml(action.label())}</button>`
          : '')
      : '';
    line.hidden = text === '';
  };
  for (const [name, line] of lines) {
    line.addEventListener('click', (event) => {
      if ((event.target as Element | null)?.closest?.('button')) lineActions.get(name)?.run();
    });
  }
  const setLine = (
    name: StatusLine,
    text: (() => string) | null,
    detail?: string,
    action?: LineAction,
  ): void => {
    if (text) lineTexts.set(name, text);
    else lineTexts.delete(name);
    if (detail) lineDetails.set(name, detail);
    else lineDetails.delete(name);
    if (text && action) lineActions.set(name, action);
    else lineActions.delete(name);
    renderLine(name);
  };
  // Date and time fields take their order from the web view's languages, not from lang.
  const tellWebview = (code: string): void =>
    void bridge
      ?.currentWebview()
      ?.setLanguages?.([code])
      .catch(() => undefined);
  tellWebview(locale.getLocale());
  locale.subscribe((code) => {
    root.lang = code;
    tellWebview(code);
    for (const name of STATUS_LINES) renderLine(name);
  });

  // The status footer, the title bar and the window frame.
  applyPlatform(root);
  const statusBar: StatusBar = mountStatusBar(footer, { translate: socleT });
  const { titleBar: titleBarItems, shellWindow } = mountWindowTitleBar(
    app,
    titleBar,
    bridge,
    socleT,
  );

  return {
    banner,
    nav,
    mailView,
    panelView,
    panelContent,
    settingsView,
    addAccountView,
    pending,
    inbox,
    lines,
    setLine,
    statusBar,
    titleBar: titleBarItems,
    shellWindow,
  };
}

/**
 * The title bar with the window's own controls, drag and resize handles (the
 * window is frameless): the application's, and the sign-in screen's before it.
 */
export function mountWindowTitleBar(
  app: HTMLElement,
  host: HTMLElement,
  bridge: ShellBridge | null,
  socleT: MountContext['socleT'],
): { titleBar: TitleBar; shellWindow: ShellWindow | null; destroy: () => void } {
  const shellWindow = bridge?.currentWindow() ?? null;
  let frame: ReturnType<typeof bindWindowFrame> | undefined;
  if (shellWindow) {
    const pageWindow: PageWindow = {
      minimize: () => shellWindow.minimize(),
      toggleMaximize: () => shellWindow.toggleMaximize(),
      close: () => shellWindow.close(),
      outerPosition: () => shellWindow.outerPosition(),
      outerSize: () => shellWindow.outerSize(),
      scaleFactor: () => shellWindow.scaleFactor(),
      setPosition: (p) => shellWindow.setPosition(p),
      setSize: (s) => shellWindow.setSize(s),
      ...(shellWindow.startDragging ? { startDragging: () => shellWindow.startDragging!() } : {}),
      setBackgroundColor: (hex) =>
        (bridge?.currentWebview() ?? shellWindow).setBackgroundColor?.(hex),
    };
    frame = bindWindowFrame(app, pageWindow);
  }
  const titleBar = mountTitleBar(host, {
    translate: socleT,
    ...(frame ? { windowControls: frame.windowControls } : {}),
  });
  return { titleBar, shellWindow, destroy: () => frame?.destroy() };
}
