/** The sign-in screen: shown in place of the page while the session is not signed in. */

import { byId, el } from './dom.ts';
import { detectLanguage, setLanguage, t } from './i18n.ts';
import { announcedHost } from './page-host.ts';
import { enterFromAddress, sessionHeaders } from './page-session.ts';
import { state } from './page-state.ts';

export async function signInCheck(): Promise<boolean> {
  let status: {
    configured?: boolean;
    authenticated?: boolean;
    hostOrigin?: string | null;
    registrationUrl?: string;
  };
  try {
    await enterFromAddress();
    const answer = await fetch('/auth/status', {
      headers: { accept: 'application/json', ...sessionHeaders() },
    });
    status = (await answer.json()) as typeof status;
  } catch {
    announcedHost(null);
    return true;
  }
  announcedHost(typeof status.hostOrigin === 'string' ? status.hostOrigin : null);
  if (status.authenticated) return true;
  // The sign-in screen speaks the browser's language: no setting is readable yet.
  setLanguage(detectLanguage(navigator.language));
  const registration =
    typeof status.registrationUrl === 'string' && /^https?:\/\//.test(status.registrationUrl)
      ? status.registrationUrl
      : null;
  const app = byId('app');
  // The page's panes are gone: so is the link that skipped to the reader.
  document.querySelector('.skip-link')?.remove();
  app.replaceChildren(
    el(
      'section',
      { class: 'signin', role: 'main' },
      el('p', { class: 'brand' }, 'PRAVELON'),
      el('h1', {}, t('auth.title')),
      // Without identity sign-in only the workstation's link opens the page.
      status.configured ? el('p', {}, t('auth.body')) : el('p', {}, t('auth.workstation')),
      // The session cookie does not reach a cross-site frame: sign-in is a top-level flow.
      !status.configured
        ? null
        : state.framed
          ? el('p', { class: 'note' }, t('auth.framed'))
          : el('a', { class: 'primary', href: '/auth/login' }, t('auth.button')),
      registration && status.configured && !state.framed
        ? el(
            'p',
            {},
            t('auth.noAccount'),
            ' ',
            el(
              'a',
              { href: registration, target: '_blank', rel: 'noopener noreferrer' },
              t('auth.registerLink'),
            ),
          )
        : null,
    ),
  );
  return false;
}
