/**
 * The page's chrome and its host: texts in the chosen language, the theme, and
 * the bridge to the workstation that frames the page, whose appearance is
 * followed while the user forces none.
 */

import { byId } from './dom.ts';
import { createHostBridge } from './host-bridge.ts';
import { detectLanguage, setLanguage, t } from './i18n.ts';
import { state, type Settings } from './page-state.ts';

export function translateChrome(): void {
  for (const node of document.querySelectorAll<HTMLElement>('[data-i18n]'))
    node.textContent = t(node.dataset['i18n']!);
  for (const node of document.querySelectorAll<HTMLInputElement>('[data-i18n-placeholder]'))
    node.placeholder = t(node.dataset['i18nPlaceholder']!);
}

export function applyTheme(theme: string): void {
  const root = document.documentElement;
  const metas = document.querySelectorAll<HTMLMetaElement>('meta[name="theme-color"]');
  if (theme === 'light' || theme === 'dark') {
    root.dataset['theme'] = theme;
    for (const meta of metas) meta.content = theme === 'dark' ? '#0d1016' : '#f4f2ee';
  } else {
    delete root.dataset['theme'];
    metas[0]?.setAttribute('content', '#f4f2ee');
    metas[1]?.setAttribute('content', '#0d1016');
  }
}

export let announcedHost: (origin: string | null) => void = () => {};
export const bridge = createHostBridge(
  window,
  new Promise<string | null>((resolve) => (announcedHost = resolve)),
);
/** The user's own choices win; while none is forced, the host's language and theme are followed. */
export function applySettings(settings: Settings | null): void {
  state.settings = settings;
  const host = bridge.appearance();
  const chosen =
    !settings || settings.effective.displayLanguageAuto
      ? detectLanguage(host?.locale ?? navigator.language)
      : settings.effective.displayLanguage;
  setLanguage(chosen);
  const theme = settings?.effective.theme ?? 'auto';
  applyTheme(theme === 'auto' && host?.theme ? host.theme : theme);
  document.documentElement.style.fontSize = host?.textZoom
    ? `${Math.round(host.textZoom * 100)}%`
    : '';
  translateChrome();
  if (!settings) return;
  byId('settings-open').classList.toggle('undeclared', settings.effective.undeclared);
}
