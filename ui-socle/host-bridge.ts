// The framed page's side of the window messages (version 1) it exchanges with
// the product interface that frames it. Only the parent window is heard; the
// first hello fixes the host's origin, and everything is posted to that origin
// only. Nothing of a message's content crosses: folders, Message-IDs, UIDs and
// mailbox addresses only.

export const HOST_BRIDGE_VERSION = 1;
export const MESSAGE_ACTION_TIMEOUT_MS = 15_000;
export const LIST_FOLDERS_TIMEOUT_MS = 10_000;

export interface HostAppearance {
  theme?: 'light' | 'dark';
  locale?: string;
  textZoom?: number;
}

export interface HostFolder {
  path: string;
  name: string;
  specialUse: string | null;
}

export interface MessageActionAnswer {
  done: boolean;
  reason?: string;
}

export type HostBridgeEvent =
  { kind: 'hello' } | { kind: 'result'; found: boolean } | { kind: 'showSender'; address: string };

/** What the bridge needs of the page's window. */
export interface BridgeWindow {
  parent: { postMessage(message: unknown, targetOrigin: string): void } | null;
  addEventListener(type: 'message', listener: (event: MessageEvent) => void): void;
  removeEventListener(type: 'message', listener: (event: MessageEvent) => void): void;
}

export interface HostBridge {
  embedded(): boolean;
  appearance(): HostAppearance | null;
  openMessage(folder: string, messageId: string, uid?: number, account?: string): boolean;
  messageAction(
    folder: string,
    messageId: string,
    uid: number,
    account: string,
    action: 'trash' | 'move',
    destFolder?: string,
  ): Promise<MessageActionAnswer>;
  listFolders(account: string): Promise<HostFolder[]>;
  subscribe(listener: (event: HostBridgeEvent) => void): () => void;
  dispose(): void;
}

/** A mailbox address as the bridge accepts it (trimmed, lower-cased), or null. */
export function validAddress(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  if (text.length === 0 || text.length > 254) return null;
  // No blanks or control characters anywhere.
  if (/[\s\u0000-\u001f\u007f]/.test(text)) return null;
  const parts = text.split('@');
  if (parts.length !== 2 || !parts[0] || !parts[1]) return null;
  return text.toLowerCase();
}

/** The appearance members of a hello that are valid, or null when none is. */
export function readAppearance(value: unknown): HostAppearance | null {
  if (typeof value !== 'object' || value === null) return null;
  const raw = value as Record<string, unknown>;
  const out: HostAppearance = {};
  if (raw.theme === 'light' || raw.theme === 'dark') out.theme = raw.theme;
  if (typeof raw.locale === 'string' && /^[a-z]{2,3}(?:-[A-Za-z]{2,4})?$/.test(raw.locale)) {
    out.locale = raw.locale;
  }
  if (
    typeof raw.textZoom === 'number' &&
    Number.isFinite(raw.textZoom) &&
    raw.textZoom >= 0.5 &&
    raw.textZoom <= 3
  ) {
    out.textZoom = raw.textZoom;
  }
  return Object.keys(out).length > 0 ? out : null;
}

/** "r-", the time in base 36, "-", and 8 random base-36 characters. */
export function newRequestId(now = Date.now()): string {
  const bytes = new Uint8Array(8);
  crypto.getRandomValues(bytes);
  const random = Array.from(bytes, (b) => (b % 36).toString(36)).join('');
  return `r-${now.toString(36)}-${random}`;
}

const isPositiveUid = (uid: unknown): uid is number =>
  typeof uid === 'number' && Number.isInteger(uid) && uid > 0;

export function createHostBridge(win: BridgeWindow): HostBridge {
  let hostOrigin: string | null = null;
  let currentAppearance: HostAppearance | null = null;
  const listeners = new Set<(event: HostBridgeEvent) => void>();
  const pendingActions = new Map<string, (answer: MessageActionAnswer) => void>();
  const pendingFolders = new Map<string, (folders: HostFolder[]) => void>();
  const framed = win.parent !== null && win.parent !== (win as unknown);

  const emit = (event: HostBridgeEvent): void => {
    for (const listener of [...listeners]) {
      try {
        listener(event);
      } catch {
        // A failing listener must not keep the others from hearing.
      }
    }
  };

  const post = (message: Record<string, unknown>): void => {
    if (hostOrigin === null || !win.parent) return;
    win.parent.postMessage({ ...message, v: HOST_BRIDGE_VERSION }, hostOrigin);
  };

  const onMessage = (event: MessageEvent): void => {
    if (!framed || event.source !== (win.parent as unknown)) return;
    const data = event.data as Record<string, unknown> | null;
    if (typeof data !== 'object' || data === null || data.v !== HOST_BRIDGE_VERSION) return;
    if (data.type === 'voldrane.hello') {
      if (hostOrigin === null) hostOrigin = event.origin;
      else if (event.origin !== hostOrigin) return;
      currentAppearance = readAppearance(data.appearance);
      emit({ kind: 'hello' });
      return;
    }
    if (hostOrigin === null || event.origin !== hostOrigin) return;
    switch (data.type) {
      case 'voldrane.messageAction.result': {
        if (typeof data.requestId !== 'string' || typeof data.done !== 'boolean') return;
        const resolve = pendingActions.get(data.requestId);
        if (!resolve) return;
        pendingActions.delete(data.requestId);
        resolve(
          typeof data.reason === 'string'
            ? { done: data.done, reason: data.reason }
            : { done: data.done },
        );
        return;
      }
      case 'voldrane.folders': {
        if (typeof data.requestId !== 'string') return;
        const resolve = pendingFolders.get(data.requestId);
        if (!resolve) return;
        pendingFolders.delete(data.requestId);
        const list = Array.isArray(data.folders) ? data.folders : [];
        const folders: HostFolder[] = [];
        for (const entry of list) {
          if (typeof entry !== 'object' || entry === null) continue;
          const f = entry as Record<string, unknown>;
          if (typeof f.path !== 'string' || typeof f.name !== 'string') continue;
          folders.push({
            path: f.path,
            name: f.name,
            specialUse: typeof f.specialUse === 'string' ? f.specialUse : null,
          });
        }
        resolve(folders);
        return;
      }
      case 'voldrane.openMessage.result':
        if (typeof data.found === 'boolean') emit({ kind: 'result', found: data.found });
        return;
      case 'voldrane.showSender': {
        const address = validAddress(data.address);
        if (address) emit({ kind: 'showSender', address });
        return;
      }
    }
  };
  win.addEventListener('message', onMessage);

  return {
    embedded: () => hostOrigin !== null,
    appearance: () => (currentAppearance ? { ...currentAppearance } : null),
    openMessage(folder, messageId, uid, account) {
      if (hostOrigin === null || !folder || !messageId) return false;
      const message: Record<string, unknown> = { type: 'pravelon.openMessage', folder, messageId };
      if (isPositiveUid(uid)) message.uid = uid;
      const mailbox = validAddress(account);
      if (mailbox) message.account = mailbox;
      post(message);
      return true;
    },
    messageAction(folder, messageId, uid, account, action, destFolder) {
      const mailbox = validAddress(account);
      if (!isPositiveUid(uid) || !mailbox) {
        return Promise.resolve({ done: false, reason: 'unknown-message' });
      }
      if (hostOrigin === null) return Promise.resolve({ done: false, reason: 'no-answer' });
      const requestId = newRequestId();
      return new Promise<MessageActionAnswer>((resolve) => {
        const timer = setTimeout(() => {
          pendingActions.delete(requestId);
          resolve({ done: false, reason: 'no-answer' });
        }, MESSAGE_ACTION_TIMEOUT_MS);
        pendingActions.set(requestId, (answer) => {
          clearTimeout(timer);
          resolve(answer);
        });
        const message: Record<string, unknown> = {
          type: 'pravelon.messageAction',
          requestId,
          folder,
          messageId,
          uid,
          account: mailbox,
          action,
        };
        if (action === 'move' && destFolder !== undefined) message.destFolder = destFolder;
        post(message);
      });
    },
    listFolders(account) {
      const mailbox = validAddress(account);
      if (!mailbox || hostOrigin === null) return Promise.resolve([]);
      const requestId = newRequestId();
      return new Promise<HostFolder[]>((resolve) => {
        const timer = setTimeout(() => {
          pendingFolders.delete(requestId);
          resolve([]);
        }, LIST_FOLDERS_TIMEOUT_MS);
        pendingFolders.set(requestId, (folders) => {
          clearTimeout(timer);
          resolve(folders);
        });
        post({ type: 'pravelon.listFolders', requestId, account: mailbox });
      });
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose() {
      win.removeEventListener('message', onMessage);
      listeners.clear();
    },
  };
}
