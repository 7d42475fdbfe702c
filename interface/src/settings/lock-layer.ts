// The lock layer over the page: shown at start, on the lock command and after
// the idle minutes; while it shows, the application is inert and keys outside
// the layer go nowhere.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { createLockGate, type KeyValueStorage } from './app-lock.ts';

const ACTIVITY = ['pointerdown', 'pointermove', 'keydown', 'wheel', 'touchstart'] as const;

export interface LockLayerOptions {
  window: Window;
  /** The application's root element, made inert while locked. */
  app: HTMLElement;
  storage: KeyValueStorage;
  /** The current lock verifier, or nothing when no code is configured. */
  verifier: () => unknown;
  idleMinutes: () => number;
  t: (key: string, values?: Record<string, string | number>) => string;
}

/** The document event that asks the layer to lock at once. */
export const LOCK_NOW_EVENT = 'voldrane:lock-now';

export function installLockLayer(options: LockLayerOptions) {
  const { window: win, app, t } = options;
  const doc = win.document;
  const gate = createLockGate({ storage: options.storage, verifier: options.verifier });
  const layer = doc.createElement('div');
  layer.setAttribute('data-role', 'app-lock-layer');
  layer.setAttribute('role', 'dialog');
  layer.setAttribute('aria-modal', 'true');
  layer.hidden = true;
  layer.innerHTML =
    `<form data-form="app-lock"><h1>${escapeHtml(t('settings.appLock.title'))}</h1>` +
    `<label><span>${escapeHtml(t('settings.appLock.code'))}</span>` +
    `<input name="code" type="password" autocomplete="off" required></label>` +
    `<p data-role="app-lock-message" aria-live="assertive"></p>` +
    `<button type="submit">${escapeHtml(t('settings.appLock.unlock'))}</button></form>`;
  doc.body.append(layer);
  const form = layer.querySelector('form')!;
  const input = layer.querySelector('input')!;
  const message = layer.querySelector('[data-role="app-lock-message"]')!;
  let reenable: ReturnType<typeof setTimeout> | undefined;
  let idleTimer: ReturnType<typeof setTimeout> | undefined;

  const setBusy = (busy: boolean) => {
    for (const el of form.querySelectorAll('input, button'))
      (el as HTMLInputElement).disabled = busy;
  };
  const waitFor = (seconds: number) => {
    setBusy(true);
    clearTimeout(reenable);
    reenable = setTimeout(() => {
      setBusy(false);
      input.focus();
    }, seconds * 1000);
  };
  const show = () => {
    (doc.activeElement as HTMLElement | null)?.blur?.();
    app.setAttribute('data-app-locked', '');
    app.inert = true;
    layer.hidden = false;
    const remaining = Math.ceil((gate.retries().blockedUntil - Date.now()) / 1000);
    message.textContent = remaining > 0 ? t('settings.appLock.wait', { seconds: remaining }) : '';
    if (remaining > 0) waitFor(remaining);
    else input.focus();
  };
  const hide = () => {
    app.removeAttribute('data-app-locked');
    app.inert = false;
    layer.hidden = true;
    input.value = '';
    message.textContent = '';
  };
  const lock = () => {
    gate.lock();
    if (gate.isLocked()) show();
  };
  const checkIdle = () => {
    if (!gate.isLocked() && gate.checkIdle(options.idleMinutes())) show();
  };
  // One timeout at the idle deadline. Activity only moves the deadline: the
  // timeout, once reached, checks and arms again for the moved one, so a
  // mouse move costs no timer and nothing runs while the page is locked.
  const armIdle = () => {
    clearTimeout(idleTimer);
    idleTimer = undefined;
    const at = gate.idleAt(options.idleMinutes());
    if (at === null) return;
    idleTimer = setTimeout(
      () => {
        idleTimer = undefined;
        checkIdle();
        armIdle();
      },
      Math.max(0, at - Date.now()),
    );
  };
  const onActivity = () => {
    if (!gate.isLocked()) {
      checkIdle();
      if (!gate.isLocked()) gate.activity();
      // A code configured since, or the page just unlocked.
      if (idleTimer === undefined) armIdle();
    }
  };
  const onKey = (event: KeyboardEvent) => {
    if (gate.isLocked() && !layer.contains(event.target as Node)) {
      event.stopPropagation();
      event.preventDefault();
    }
  };
  const onSubmit = async (event: SubmitEvent) => {
    event.preventDefault();
    setBusy(true);
    const answer = await gate.submit(input.value);
    setBusy(false);
    if (answer.outcome === 'unlocked') {
      hide();
      armIdle();
      return;
    }
    input.value = '';
    message.textContent =
      answer.outcome === 'wait'
        ? t('settings.appLock.wait', { seconds: answer.seconds })
        : t('settings.appLock.wrong', { seconds: answer.seconds });
    if (answer.seconds > 0) waitFor(answer.seconds);
    else input.focus();
  };

  for (const type of ACTIVITY) win.addEventListener(type, onActivity, { capture: true });
  win.addEventListener('keydown', onKey, { capture: true });
  doc.addEventListener('visibilitychange', checkIdle);
  form.addEventListener('submit', onSubmit);
  lock();
  armIdle();

  return {
    lock,
    isLocked: () => gate.isLocked(),
    dispose() {
      clearTimeout(idleTimer);
      clearTimeout(reenable);
      for (const type of ACTIVITY) win.removeEventListener(type, onActivity, { capture: true });
      win.removeEventListener('keydown', onKey, { capture: true });
      doc.removeEventListener('visibilitychange', checkIdle);
      layer.remove();
    },
  };
}
