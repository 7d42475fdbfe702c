// The sign-in screen (data-component "auth-screen"): a card with the product
// mark, the status line, the error line and the two buttons; always French.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { authText } from './auth-texts.ts';
import type { AuthModel, SignInController } from './sign-in-controller.ts';

const MARK =
  '<svg class="auth-mark" viewBox="0 0 48 48" aria-hidden="true" focusable="false">' +
  '<rect x="4" y="10" width="40" height="28" rx="5" fill="currentColor"/>' +
  '<path d="M6 13l18 13 18-13" fill="none" stroke="var(--vd-bg-elevated)" stroke-width="3" stroke-linejoin="round"/>' +
  '<path d="M36 30h8M40 26v8" stroke="var(--vd-today)" stroke-width="3" stroke-linecap="round"/></svg>';

const STATUS_KEYS: Partial<Record<AuthModel['status'], string>> = {
  checking: 'auth.status.checking',
  redirecting: 'auth.status.redirecting',
  exchanging: 'auth.status.exchanging',
};

const t = (key: string) => escapeHtml(authText(key));

export function authScreenHtml(model: AuthModel): string {
  if (model.status === 'signed-in') {
    const who =
      model.identity?.displayName || model.identity?.email || model.identity?.subject || '';
    return (
      `<section class="auth-card" data-role="auth-card">${MARK}` +
      `<p class="auth-who">${t('auth.session.signedInAs')} <strong>${escapeHtml(who)}</strong></p>` +
      `<button type="button" class="auth-button" data-action="auth.logout">${t('auth.logout.button')}</button></section>`
    );
  }
  const statusKey = STATUS_KEYS[model.status];
  const busy = model.status === 'checking' || model.status === 'exchanging';
  const disabled = busy ? ' disabled' : '';
  return (
    `<section class="auth-card" data-role="auth-card"${statusKey ? ' aria-busy="true"' : ''}>${MARK}` +
    `<h1>${t('auth.title')}</h1><p class="auth-subtitle">${t('auth.subtitle')}</p>` +
    (statusKey
      ? `<p class="auth-status" data-role="auth-status" role="status"><span class="auth-spinner" aria-hidden="true"></span>${t(statusKey)}</p>`
      : '') +
    (model.status === 'error'
      ? `<p class="auth-error" data-role="auth-error" role="alert">${t(model.errorMessageKey ?? 'auth.error.generic')}</p>`
      : '') +
    `<button type="button" class="auth-button auth-primary" data-action="auth.login"${disabled}>${t('auth.login.button')}</button>` +
    `<div class="auth-register"><p>${t('auth.register.hint')}</p><p class="auth-notice">${t('auth.register.notice')}</p>` +
    `<button type="button" class="auth-button" data-action="auth.register"${disabled}>${t('auth.register.button')}</button></div>` +
    `</section>`
  );
}

export interface AuthScreenOptions {
  host: HTMLElement;
  controller: SignInController;
  /** Sends the user to the identity service; runs once per "redirecting" state. */
  redirect: (url: string) => void;
}

/** Mounts the screen on its host and keeps it in step with the controller. */
export function mountAuthScreen(options: AuthScreenOptions): () => void {
  const { host, controller } = options;
  host.setAttribute('data-component', 'auth-screen');
  host.lang = 'fr';
  let redirected: string | undefined;
  const render = (model: AuthModel) => {
    host.setAttribute('data-status', model.status);
    host.innerHTML = authScreenHtml(model);
    if (model.status === 'signed-out' || model.status === 'error')
      host.querySelector<HTMLButtonElement>('[data-action="auth.login"]:not([disabled])')?.focus();
    if (model.status === 'redirecting' && model.redirectUrl && model.redirectUrl !== redirected) {
      redirected = model.redirectUrl;
      options.redirect(model.redirectUrl);
    }
    if (model.status !== 'redirecting') redirected = undefined;
  };
  const onClick = (event: Event) => {
    const action = (event.target as Element | null)
      ?.closest?.('[data-action]')
      ?.getAttribute('data-action');
    if (action === 'auth.login') void controller.login();
    else if (action === 'auth.register') void controller.register();
    else if (action === 'auth.logout') void controller.logout();
  };
  host.addEventListener('click', onClick);
  const unsubscribe = controller.subscribe(render);
  render(controller.getModel());
  return () => {
    unsubscribe();
    host.removeEventListener('click', onClick);
  };
}
