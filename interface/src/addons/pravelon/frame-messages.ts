// The window messages between the workstation and the PRAVELON frame, version 1:
// the pairing the page keeps, the appearance it announces, and the checks a
// message from the frame must pass before anything is done with it.

export const FRAME_VERSION = 1;

export interface Pairing {
  baseUrl: string;
  /** The only origin the page talks to. */
  origin: string;
}

const PAIRED_URL = /^http:\/\/127\.0\.0\.1(?::\d+)?$/;

/** The agent's pairing answer, kept only for a loopback address (the agent keeps its token). */
export function keepPairing(answer: unknown): Pairing | null {
  if (answer === null || typeof answer !== 'object') return null;
  const { baseUrl } = answer as Record<string, unknown>;
  if (typeof baseUrl !== 'string' || !PAIRED_URL.test(baseUrl)) return null;
  return { baseUrl, origin: new URL(baseUrl).origin };
}

export interface Appearance {
  theme: 'light' | 'dark';
  locale: string;
  textZoom?: number;
}

export function frameAppearance(doc: Document, win: Window, locale: string): Appearance {
  const root = doc.documentElement;
  const posed = root.getAttribute('data-theme');
  const theme =
    posed === 'light' || posed === 'dark'
      ? posed
      : win.matchMedia?.('(prefers-color-scheme: dark)').matches
        ? 'dark'
        : 'light';
  const zoom = Number(root.getAttribute('data-text-zoom')) / 100;
  return {
    theme,
    locale,
    ...(Number.isFinite(zoom) && zoom > 0 && zoom !== 1 ? { textZoom: zoom } : {}),
  };
}

export interface OpenRequest {
  kind: 'open';
  folder: string;
  messageId: string;
  uid?: number;
  account?: string;
}
export interface ActionRequest {
  kind: 'action';
  requestId: string;
  folder: string;
  messageId: string;
  uid: number;
  account: string;
  action: 'trash' | 'move';
  destFolder?: string;
}
export interface FoldersRequest {
  kind: 'folders';
  requestId: string;
  account: string;
}
export type FrameRequest = OpenRequest | ActionRequest | FoldersRequest;

const CONTROL = /[\u0000-\u001f\u007f]/;
const REQUEST_ID = /^[A-Za-z0-9-]{1,64}$/;

function text(value: unknown, max: number): string | null {
  return typeof value === 'string' &&
    value.length >= 1 &&
    value.length <= max &&
    !CONTROL.test(value)
    ? value
    : null;
}

function uidOf(value: unknown): number | null {
  return typeof value === 'number' &&
    Number.isInteger(value) &&
    value >= 1 &&
    value <= 4_294_967_295
    ? value
    : null;
}

/** A mailbox address: local@domain, no blanks or control characters, lower-cased. */
export function accountOf(value: unknown): string | null {
  if (typeof value !== 'string' || value.length > 254 || /[\s\u0000-\u001f\u007f]/.test(value))
    return null;
  const at = value.indexOf('@');
  if (at < 1 || at === value.length - 1 || value.indexOf('@', at + 1) >= 0) return null;
  return value.toLowerCase();
}

/**
 * A message from the frame, tried as a gesture, a folder request, then an
 * open request; anything that fails its checks is null and gets no answer.
 */
export function readFrameMessage(data: unknown): FrameRequest | null {
  if (data === null || typeof data !== 'object') return null;
  const m = data as Record<string, unknown>;
  if (m['v'] !== FRAME_VERSION) return null;
  const folder = text(m['folder'], 1024);
  const messageId = text(m['messageId'], 998);
  if (m['type'] === 'pravelon.messageAction') {
    const requestId =
      typeof m['requestId'] === 'string' && REQUEST_ID.test(m['requestId']) ? m['requestId'] : null;
    const uid = uidOf(m['uid']);
    const account = accountOf(m['account']);
    const action = m['action'] === 'trash' || m['action'] === 'move' ? m['action'] : null;
    const destFolder = text(m['destFolder'], 1024);
    if (!requestId || !folder || !messageId || uid === null || !account || !action) return null;
    if (action === 'move' && !destFolder) return null;
    return {
      kind: 'action',
      requestId,
      folder,
      messageId,
      uid,
      account,
      action,
      ...(action === 'move' ? { destFolder: destFolder! } : {}),
    };
  }
  if (m['type'] === 'pravelon.listFolders') {
    const requestId =
      typeof m['requestId'] === 'string' && REQUEST_ID.test(m['requestId']) ? m['requestId'] : null;
    const account = accountOf(m['account']);
    return requestId && account ? { kind: 'folders', requestId, account } : null;
  }
  if (m['type'] === 'pravelon.openMessage') {
    if (!folder || !messageId) return null;
    const uid = uidOf(m['uid']);
    if (m['uid'] !== undefined && uid === null) return null;
    const account = accountOf(m['account']);
    return {
      kind: 'open',
      folder,
      messageId,
      ...(uid !== null ? { uid } : {}),
      ...(account ? { account } : {}),
    };
  }
  return null;
}
