// A page with an application and the lock layer over it, for the browser test.

import { createLockVerifier } from './app-lock.ts';
import { installLockLayer } from './lock-layer.ts';

const TEXTS: Record<string, string> = {
  'settings.appLock.title': 'VOLDRANE est verrouillé',
  'settings.appLock.code': 'Code de verrouillage',
  'settings.appLock.unlock': 'Déverrouiller',
  'settings.appLock.wrong': 'Code incorrect. Nouvel essai dans {seconds} s.',
  'settings.appLock.wait': 'Patientez {seconds} s.',
};

const app = document.getElementById('app')!;
app.innerHTML = '<input id="search" name="search">';
const keys: string[] = [];
app.addEventListener('keydown', (e) => keys.push(e.key));
// Periodic timers the page arms: the layer must wake only at its deadline.
const intervals: number[] = [];
const setInterval = window.setInterval.bind(window);
window.setInterval = ((fn: TimerHandler, ms?: number, ...rest: unknown[]) => {
  intervals.push(ms ?? 0);
  return setInterval(fn, ms, ...rest);
}) as typeof window.setInterval;
const verifier = await createLockVerifier('123456');
const layer = installLockLayer({
  window,
  app,
  storage: localStorage,
  verifier: () => verifier,
  idleMinutes: () => 5,
  t: (key, values = {}) =>
    (TEXTS[key] ?? key).replace(/\{(\w+)\}/g, (_, n: string) => String(values[n] ?? '')),
});
Object.assign(window, { lockTest: { layer, keys, intervals } });
document.body.setAttribute('data-ready', '');
