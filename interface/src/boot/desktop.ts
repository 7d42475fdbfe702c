// Small desktop bridges: saving a file, the composing flag, external links,
// pending mailto links and the unread badge.

import type { AgentCall } from './agent-caller.ts';
import type { ShellBridge, ShellWindow } from './shell-bridge.ts';

export const DOWNLOAD_URL_LIFETIME_MS = 60_000;

/** Saves bytes through the shell's dialog, or as a browser download without it (or when it fails). */
export async function saveFile(
  bridge: ShellBridge | null,
  doc: Document,
  bytes: Uint8Array,
  filename: string,
): Promise<void> {
  if (bridge) {
    try {
      await bridge.invoke('save_file_as', bytes, {
        headers: { 'x-filename': encodeURIComponent(filename) },
      });
      return;
    } catch {
      // Falls back to the browser's download below.
    }
  }
  const win = doc.defaultView!;
  const url = win.URL.createObjectURL(
    new win.Blob([bytes as BlobPart], { type: 'application/octet-stream' }),
  );
  const link = doc.createElement('a');
  link.href = url;
  link.download = filename;
  link.hidden = true;
  doc.body.append(link);
  link.click();
  link.remove();
  win.setTimeout(() => win.URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
}

/** Reports whether a compose form is open: at mount, then only when it changes. */
export function watchComposing(doc: Document, bridge: ShellBridge): () => void {
  let last: boolean | null = null;
  const report = (): void => {
    const composing = doc.querySelector('form[data-form="compose"]') !== null;
    if (composing === last) return;
    last = composing;
    bridge.invoke('set_composing', { composing }).catch(() => undefined);
  };
  report();
  const observer = new (doc.defaultView?.MutationObserver ?? MutationObserver)(report);
  observer.observe(doc, { childList: true, subtree: true });
  return () => observer.disconnect();
}

/** Links that open a new browsing context go to the system browser through the agent. */
export function routeExternalLinks(doc: Document, call: AgentCall): () => void {
  const onClick = (event: MouseEvent): void => {
    const link = (event.target as Element | null)?.closest?.(
      'a[href][target="_blank"]',
    ) as HTMLAnchorElement | null;
    if (!link) return;
    const url = link.getAttribute('href') ?? '';
    if (!/^https?:\/\//i.test(url)) return;
    event.preventDefault();
    call('openExternalLink', { url }).catch(() => undefined);
  };
  doc.addEventListener('click', onClick);
  return () => doc.removeEventListener('click', onClick);
}

/** Takes the mailto links the shell holds, then hears new ones; each text goes to the opener. */
export function takeMailtoLinks(bridge: ShellBridge, open: (link: string) => void): void {
  bridge
    .invoke('take_pending_mailto')
    .then((list) => {
      if (Array.isArray(list)) for (const item of list) if (typeof item === 'string') open(item);
    })
    .catch(() => undefined);
  bridge
    .listen('voldrane-mailto://open', (payload) => {
      if (typeof payload === 'string') open(payload);
    })
    .catch(() => undefined);
}

/** The overlay badge's text and font size on a 32-pixel icon. */
export function overlayBadge(count: number): { text: string; fontSize: number } | null {
  if (!Number.isFinite(count) || count <= 0) return null;
  const text = count > 99 ? '99+' : String(Math.floor(count));
  return { text, fontSize: text.length === 1 ? 22 : text.length === 2 ? 18 : 13 };
}

/** The window's badge count (nothing at 0). */
export function setUnreadBadge(win: ShellWindow | null, count: number): void {
  if (!win?.setBadgeCount) return;
  win.setBadgeCount(count > 0 ? count : null).catch(() => undefined);
}
