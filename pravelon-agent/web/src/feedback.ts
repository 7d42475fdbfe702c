/** What every gesture shares: its busy flag, its failure said aloud, the toasts and the dates. */

import { ApiError } from './api.ts';
import { byId, el } from './dom.ts';
import { signInCheck } from './sign-in-screen.ts';

let busy = 0;

/** Every user gesture: counted while running, and a failure always says so. */
export async function act(run: () => Promise<void>): Promise<void> {
  const flag = byId('busy-flag');
  busy += 1;
  flag.setAttribute('aria-busy', 'true');
  try {
    await run();
  } catch (error) {
    toast(error instanceof Error ? error.message : String(error), true);
    if (
      error instanceof ApiError &&
      (error.code === 'session-expiree' || error.code === 'acces-revoque')
    )
      void signInCheck();
  } finally {
    busy -= 1;
    if (busy === 0) flag.removeAttribute('aria-busy');
  }
}

export function toast(text: string, error = false): void {
  const node = el(
    'div',
    { class: `toast${error ? ' toast-error' : ''}`, role: error ? 'alert' : 'status' },
    text,
  );
  node.addEventListener('click', () => node.remove());
  byId('toasts').append(node);
  const ms = error ? Math.min(20_000, Math.max(6000, text.length * 60)) : 2400;
  setTimeout(() => node.remove(), ms);
}

// Making a date format costs far more than using one: a digest's sources are dated by the hundred.
const dateFormats = new Map<string, Intl.DateTimeFormat>();

export function formatDate(iso: string | null | undefined, withTime = false): string {
  if (!iso) return '';
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return '';
  const lang = document.documentElement.lang || 'fr';
  const key = `${lang}|${withTime}`;
  let format = dateFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(lang, {
      dateStyle: 'medium',
      ...(withTime ? { timeStyle: 'short' } : {}),
    });
    dateFormats.set(key, format);
  }
  return format.format(date);
}

/** A list that could not be read says why in its place. */
export function showListFailure(box: HTMLElement, error: unknown): void {
  box.removeAttribute('aria-busy');
  box.replaceChildren(
    el(
      'div',
      { class: 'notice notice-warn', role: 'alert' },
      error instanceof Error ? error.message : String(error),
    ),
  );
}
