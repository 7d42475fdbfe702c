// The application lock, over the page from the start when a code is set.

import { installLockLayer, LOCK_NOW_EVENT } from '../settings/lock-layer.ts';
import { idleMinutesOf } from '../settings/record.ts';
import { section, type Json, type MountContext } from '../host/mount-context.ts';
import type { PageSettings } from '../settings/page-settings.ts';

export function mountAppLock(
  context: MountContext,
  settings: PageSettings,
): { available(): boolean; lock(): void } {
  const { win, app, t } = context;
  const appLock = (): unknown => section(settings.current(), 'security').appLock;
  const lockStorage = (() => {
    try {
      return win.localStorage;
    } catch {
      const values = new Map<string, string>();
      return {
        getItem: (key: string) => values.get(key) ?? null,
        setItem: (key: string, value: string) => void values.set(key, value),
      };
    }
  })();
  const verifier = (): unknown => {
    const lock = appLock();
    return typeof lock === 'object' && lock !== null ? (lock as Json).verifier : undefined;
  };
  const layer = installLockLayer({
    window: win,
    app,
    storage: lockStorage,
    verifier: () => verifier(),
    idleMinutes: () => idleMinutesOf(appLock()),
    t,
  });
  // The settings page's "lock now" (only with a code set; the layer knows).
  context.doc.addEventListener(LOCK_NOW_EVENT, () => layer.lock());
  // The lock command is offered only while a code is set.
  return { available: () => verifier() != null, lock: () => layer.lock() };
}
