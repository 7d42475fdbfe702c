// The notice above the navigation when the identity service refused to renew
// the maker-account session: mail goes on, cross-device services pause.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import type { MountContext } from '../host/mount-context.ts';

export function mountSessionNotice(
  context: MountContext,
  banner: HTMLElement,
  reconnect: () => void,
): void {
  const { t } = context;
  banner.setAttribute('data-component', 'update-banner');
  banner.setAttribute('data-status', 'session-expired');
  banner.setAttribute('role', 'status');
  const render = () => {
    banner.innerHTML =
      `<span>${escapeHtml(t('settings.calwend.expired'))}</span>` +
      `<button type="button" data-action="session.reconnect">${escapeHtml(t('settings.calwend.reconnect'))}</button>` +
      `<button type="button" data-action="session.dismiss">${escapeHtml(t('update.dismiss'))}</button>`;
  };
  render();
  banner.hidden = false;
  const stop = context.locale.subscribe(() => render());
  banner.addEventListener('click', (event) => {
    const action = (event.target as Element | null)
      ?.closest?.('[data-action]')
      ?.getAttribute('data-action');
    if (action !== 'session.reconnect' && action !== 'session.dismiss') return;
    // Either button hides the notice for the rest of the page's life.
    banner.hidden = true;
    banner.replaceChildren();
    stop();
    if (action === 'session.reconnect') reconnect();
  });
}
