// The update banner of the classic script: it works before the module has
// loaded, and its texts are French in every language.

import type { ShellBridge } from '../host/shell-bridge.ts';

export type BannerState =
  | { kind: 'hidden' }
  | { kind: 'downloading'; version: string }
  | { kind: 'ready'; version: string }
  | { kind: 'error' };

const escapeVersion = (text: string): string =>
  text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');

export function bannerHtml(state: BannerState): string {
  switch (state.kind) {
    case 'hidden':
      return '';
    case 'downloading':
      return `<span>Téléchargement de la mise à jour ${escapeVersion(state.version)} en arrière-plan…</span>`;
    case 'ready':
      return (
        `<span>Mise à jour ${escapeVersion(state.version)} prête — elle sera appliquée au prochain démarrage.</span>` +
        '<button type="button" data-banner-action="restart">Redémarrer maintenant</button>' +
        '<button type="button" data-banner-action="dismiss">Masquer</button>'
      );
    case 'error':
      return (
        '<span>La vérification de mise à jour a échoué. VOLDRANE continue de fonctionner normalement.</span>' +
        '<button type="button" data-banner-action="dismiss">Masquer</button>'
      );
  }
}

const versionOf = (payload: unknown): string => {
  if (typeof payload === 'string') return payload;
  const version = (payload as { version?: unknown } | null)?.version;
  return typeof version === 'string' ? version : '';
};

export function installUpdateBanner(
  banner: HTMLElement,
  bridge: ShellBridge,
): (state: BannerState) => void {
  const show = (state: BannerState): void => {
    banner.innerHTML = bannerHtml(state);
    banner.hidden = state.kind === 'hidden';
    banner.setAttribute('data-state', state.kind);
  };
  banner.addEventListener('click', (event) => {
    const action = (event.target as Element | null)
      ?.closest?.('[data-banner-action]')
      ?.getAttribute('data-banner-action');
    if (action === 'dismiss') show({ kind: 'hidden' });
    else if (action === 'restart')
      bridge.invoke('restart_now').catch(() => show({ kind: 'error' }));
  });
  const listen = (event: string, handler: (payload: unknown) => void): void => {
    bridge.listen(event, handler).catch(() => undefined);
  };
  listen('voldrane://update-downloading', (p) =>
    show({ kind: 'downloading', version: versionOf(p) }),
  );
  listen('voldrane://update-ready', (p) => show({ kind: 'ready', version: versionOf(p) }));
  listen('voldrane://update-error', () => show({ kind: 'error' }));
  return show;
}
