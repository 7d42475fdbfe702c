// Small desktop bridges: saving a file, the composing flag, what is kept
// before the window closes, external links, pending mailto links and the
// unread badge.

import type { AgentClient } from './agent-client.ts';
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

/** Heard when the shell's window is asked to close (its button, the menu, a stop of the program). */
export const WINDOW_CLOSE_EVENT = 'window://close-requested';

/**
 * Runs `keep` when the window is asked to close: the window stays until the promise settles
 * (within the shell's bound), so what it keeps reaches the agent first. Answers the removal.
 */
export function keepBeforeClose(
  bridge: ShellBridge,
  keep: () => Promise<void>,
): Promise<() => void> {
  return bridge.listen(WINDOW_CLOSE_EVENT, () => keep()).catch(() => () => undefined);
}

/** Links that open a new browsing context go to the system browser through the agent. */
export function routeExternalLinks(doc: Document, agent: AgentClient): () => void {
  const onClick = (event: MouseEvent): void => {
    const link = (event.target as Element | null)?.closest?.(
      'a[href][target="_blank"]',
    ) as HTMLAnchorElement | null;
    if (!link) return;
    const url = link.getAttribute('href') ?? '';
    if (!/^https?:\/\//i.test(url)) return;
    event.preventDefault();
    agent.openExternalLink({ url }).catch(() => undefined);
  };
  doc.addEventListener('click', onClick);
  return () => doc.removeEventListener('click', onClick);
}

/**
 * Hears new mailto links, then takes those the shell holds; each text goes to
 * the opener. The shell sends links as events only once the list was taken, so
 * listening first loses none.
 */
export async function takeMailtoLinks(
  bridge: ShellBridge,
  open: (link: string) => void,
): Promise<void> {
  await bridge
    .listen('voldrane-mailto://open', (payload) => {
      if (typeof payload === 'string') open(payload);
    })
    .catch(() => undefined);
  const list = await bridge.invoke('take_pending_mailto').catch(() => []);
  if (Array.isArray(list)) for (const item of list) if (typeof item === 'string') open(item);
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

export interface PickedFile {
  filename: string;
  mimeType: string;
  data: Uint8Array;
}

/** Raised when a chosen file cannot be read (gone, unreadable, changed meanwhile). */
export class FileReadError extends Error {
  readonly filename: string;
  constructor(filename: string) {
    super(`Lecture du fichier « ${filename} » impossible.`);
    this.name = 'FileReadError';
    this.filename = filename;
  }
}

/**
 * Asks for files through a hidden file input; cancelling answers no file, a
 * file that cannot be read rejects with a FileReadError.
 */
export function pickFiles(doc: Document, accept = ''): Promise<PickedFile[]> {
  return new Promise((resolve, reject) => {
    const input = doc.createElement('input');
    input.type = 'file';
    input.multiple = true;
    input.accept = accept;
    input.hidden = true;
    const read = async (file: File): Promise<PickedFile> => {
      try {
        return {
          filename: file.name,
          mimeType: file.type || 'application/octet-stream',
          data: new Uint8Array(await file.arrayBuffer()),
        };
      } catch {
        throw new FileReadError(file.name);
      }
    };
    const finish = async (): Promise<void> => {
      const files = [...(input.files ?? [])];
      input.remove();
      try {
        resolve(await Promise.all(files.map(read)));
      } catch (error) {
        reject(error);
      }
    };
    input.addEventListener('change', () => void finish(), { once: true });
    input.addEventListener('cancel', () => void finish(), { once: true });
    doc.body.append(input);
    input.click();
  });
}

/**
 * Prints an HTML document through a hidden sandboxed frame, removed after printing. The print
 * dialog holds the page's script until it closes; `afterDialog` then hears it. With the shell,
 * the dialog proposes the document's title as the file's name.
 */
export function printHtml(
  doc: Document,
  html: string,
  afterDialog?: () => void,
  bridge: ShellBridge | null = null,
): void {
  doc.querySelector('iframe[data-role="print-frame"]')?.remove();
  const frame = doc.createElement('iframe');
  frame.setAttribute('data-role', 'print-frame');
  frame.setAttribute('sandbox', 'allow-same-origin allow-modals');
  frame.setAttribute('aria-hidden', 'true');
  frame.width = '0';
  frame.height = '0';
  frame.hidden = true;
  frame.addEventListener(
    'load',
    () => {
      const view = frame.contentWindow;
      if (!view) return;
      view.addEventListener('afterprint', () => frame.remove(), { once: true });
      const print = (): void => {
        view.focus();
        view.print();
        afterDialog?.();
      };
      if (!bridge) return print();
      // A title the shell did not take leaves the toolkit's name; the print goes on.
      bridge
        .invoke('webview.set_print_title', { title: frame.contentDocument?.title ?? '' })
        .catch(() => undefined)
        .then(print);
    },
    { once: true },
  );
  frame.srcdoc = html;
  doc.body.append(frame);
}

export interface VoiceLike {
  lang: string;
  localService: boolean;
  default: boolean;
}

/** A device voice for the language (its default first), else any device voice (default first). */
export function chooseVoice<V extends VoiceLike>(voices: readonly V[], language: string): V | null {
  const local = voices.filter((v) => v.localService);
  const byDefault = (list: V[]): V | null => list.find((v) => v.default) ?? list[0] ?? null;
  const matching = local.filter((v) => v.lang.split(/[-_]/)[0]?.toLowerCase() === language);
  return byDefault(matching) ?? byDefault(local);
}

/** Speaks a text in the interface language; the end callback always runs once. */
export function speak(win: Window, text: string, language: string, onEnd: () => void): void {
  const synth = win.speechSynthesis;
  const voice = synth ? chooseVoice(synth.getVoices(), language) : null;
  if (!synth || !voice) {
    onEnd();
    return;
  }
  synth.cancel();
  const Utterance = (win as Window & typeof globalThis).SpeechSynthesisUtterance;
  const utterance = new Utterance(text);
  utterance.voice = voice;
  utterance.lang = voice.lang;
  let done = false;
  const end = (): void => {
    if (done) return;
    done = true;
    onEnd();
  };
  utterance.addEventListener('end', end);
  utterance.addEventListener('error', end);
  synth.speak(utterance);
}

const KEY_NAMES: Readonly<Record<string, string>> = {
  mod: 'CmdOrCtrl',
  shift: 'Shift',
  alt: 'Alt',
  ctrl: 'Ctrl',
  ',': 'Comma',
  '-': 'Minus',
  '=': 'Equal',
  '.': 'Period',
  '/': 'Slash',
};

/** The menu accelerator of a shortcut ("mod+shift+k" → "CmdOrCtrl+Shift+K"), or null. */
export function menuAccelerator(shortcut: string | null | undefined): string | null {
  if (!shortcut || !shortcut.includes('mod+') || /\s/.test(shortcut)) return null;
  // "mod+-" splits into an empty part and the key itself.
  const parts = shortcut.endsWith('+')
    ? [...shortcut.slice(0, -1).split('+'), '+']
    : shortcut.split('+');
  return parts
    .map((part) => {
      const lower = part.toLowerCase();
      if (KEY_NAMES[lower]) return KEY_NAMES[lower];
      if (part.length === 1) return part.toUpperCase();
      return part.charAt(0).toUpperCase() + part.slice(1);
    })
    .join('+');
}
