/**
 * The page's side of the frame messages: the host's hello (accepted only
 * from the workstation origin the front announces), and the gestures the
 * page hands to the host's mail client. Only folders, Message-IDs, UIDs and
 * mailbox addresses cross; never a message's content.
 */

export const ACTION_WAIT_MS = 15_000;
export const FOLDERS_WAIT_MS = 10_000;

export interface HostAppearance {
  readonly theme?: 'light' | 'dark';
  readonly locale?: string;
  readonly textZoom?: number;
}

export type BridgeEvent =
  | { readonly kind: 'hello' }
  | { readonly kind: 'result'; readonly found: boolean }
  | { readonly kind: 'showSender'; readonly address: string };

export interface HostFolder {
  readonly path: string;
  readonly name: string;
  readonly specialUse: string | null;
}

export interface HostBridge {
  embedded(): boolean;
  appearance(): HostAppearance | null;
  openMessage(folder: string, messageId: string, uid?: number, account?: string): boolean;
  messageAction(
    folder: string,
    messageId: string,
    uid: number | undefined,
    account: string | undefined,
    action: 'trash' | 'move',
    destFolder?: string,
  ): Promise<{ done: boolean; reason?: string }>;
  listFolders(account: string): Promise<HostFolder[]>;
  subscribe(listener: (event: BridgeEvent) => void): () => void;
}

/** A mailbox address as the host accepts it, trimmed and lower-cased; else null. */
export function validAddress(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const address = value.trim();
  if (address.length === 0 || address.length > 254 || /[\s\u0000-\u001f\u007f]/.test(address))
    return null;
  const at = address.indexOf('@');
  if (at < 1 || at === address.length - 1 || address.indexOf('@', at + 1) >= 0) return null;
  return address.toLowerCase();
}

/** The members of a hello the page follows; anything else is ignored. */
export function readAppearance(value: unknown): HostAppearance | null {
  if (value === null || typeof value !== 'object') return null;
  const v = value as Record<string, unknown>;
  const theme = v['theme'] === 'light' || v['theme'] === 'dark' ? v['theme'] : undefined;
  const locale =
    typeof v['locale'] === 'string' && /^[a-z]{2,3}(?:-[A-Za-z]{2,4})?$/.test(v['locale'])
      ? v['locale']
      : undefined;
  const zoom = v['textZoom'];
  const textZoom =
    typeof zoom === 'number' && Number.isFinite(zoom) && zoom >= 0.5 && zoom <= 3
      ? zoom
      : undefined;
  if (theme === undefined && locale === undefined && textZoom === undefined) return null;
  return {
    ...(theme ? { theme } : {}),
    ...(locale ? { locale } : {}),
    ...(textZoom !== undefined ? { textZoom } : {}),
  };
}

export function requestId(): string {
  const random = Array.from(crypto.getRandomValues(new Uint8Array(8)), (b) =>
    (b % 36).toString(36),
  ).join('');
  return `r-${Date.now().toString(36)}-${random}`;
}

const positiveUid = (uid: unknown): uid is number =>
  typeof uid === 'number' && Number.isInteger(uid) && uid >= 1 && uid <= 4_294_967_295;

/**
 * `hostOrigin` is the workstation origin the front announced: a hello from
 * any other parent is ignored, so a page that frames us cannot pose as the host.
 */
export function createHostBridge(
  win: Window,
  hostOrigin: string | null | Promise<string | null>,
): HostBridge {
  // The announced origin may still be on its way: messages wait for it, in order.
  const allowed = Promise.resolve(hostOrigin);
  let host: string | null = null;
  let appearance: HostAppearance | null = null;
  const listeners = new Set<(event: BridgeEvent) => void>();
  const waiting = new Map<string, (data: Record<string, unknown>) => void>();
  const emit = (event: BridgeEvent) => {
    for (const listener of listeners) listener(event);
  };
  const post = (message: Record<string, unknown>) => {
    if (host) win.parent.postMessage({ ...message, v: 1 }, host);
  };

  const receive = (event: MessageEvent, hostOrigin: string | null) => {
    if (event.source !== win.parent || win.parent === win) return;
    const data = event.data as Record<string, unknown> | null;
    if (data === null || typeof data !== 'object' || data['v'] !== 1) return;
    if (data['type'] === 'voldrane.hello') {
      if (hostOrigin === null || event.origin !== hostOrigin) return;
      if (host !== null && event.origin !== host) return;
      host = event.origin;
      appearance = readAppearance(data['appearance']);
      emit({ kind: 'hello' });
      return;
    }
    if (host === null || event.origin !== host) return;
    if (data['type'] === 'voldrane.openMessage.result' && typeof data['found'] === 'boolean')
      emit({ kind: 'result', found: data['found'] });
    else if (data['type'] === 'voldrane.showSender') {
      const address = validAddress(data['address']);
      if (address) emit({ kind: 'showSender', address });
    } else if (
      (data['type'] === 'voldrane.messageAction.result' || data['type'] === 'voldrane.folders') &&
      typeof data['requestId'] === 'string'
    ) {
      waiting.get(`${data['type']}:${data['requestId']}`)?.(data);
    }
  };
  win.addEventListener('message', (event: MessageEvent) => {
    void allowed.then((origin) => receive(event, origin));
  });

  const ask = <T>(
    type: string,
    answerType: string,
    body: Record<string, unknown>,
    ms: number,
    read: (d: Record<string, unknown>) => T | null,
    fallback: T,
  ): Promise<T> =>
    new Promise((resolve) => {
      const id = requestId();
      const key = `${answerType}:${id}`;
      const timer = setTimeout(() => {
        waiting.delete(key);
        resolve(fallback);
      }, ms);
      waiting.set(key, (data) => {
        const value = read(data);
        if (value === null) return;
        clearTimeout(timer);
        waiting.delete(key);
        resolve(value);
      });
      post({ type, requestId: id, ...body });
    });

  return {
    embedded: () => host !== null,
    appearance: () => appearance,
    openMessage(folder, messageId, uid, account) {
      if (!host || !folder || !messageId) return false;
      const address = validAddress(account);
      post({
        type: 'pravelon.openMessage',
        folder,
        messageId,
        ...(positiveUid(uid) ? { uid } : {}),
        ...(address ? { account: address } : {}),
      });
      return true;
    },
    async messageAction(folder, messageId, uid, account, action, destFolder) {
      const address = validAddress(account);
      if (!positiveUid(uid) || !address) return { done: false, reason: 'unknown-message' };
      if (!host) return { done: false, reason: 'no-answer' };
      return ask(
        'pravelon.messageAction',
        'voldrane.messageAction.result',
        {
          folder,
          messageId,
          uid,
          account: address,
          action,
          ...(action === 'move' && destFolder ? { destFolder } : {}),
        },
        ACTION_WAIT_MS,
        (d) =>
          typeof d['done'] === 'boolean'
            ? {
                done: d['done'],
                ...(typeof d['reason'] === 'string' ? { reason: d['reason'] } : {}),
              }
            : null,
        { done: false, reason: 'no-answer' },
      );
    },
    async listFolders(account) {
      const address = validAddress(account);
      if (!address || !host) return [];
      return ask(
        'pravelon.listFolders',
        'voldrane.folders',
        { account: address },
        FOLDERS_WAIT_MS,
        (d) =>
          Array.isArray(d['folders'])
            ? (d['folders'] as Record<string, unknown>[])
                .filter((f) => f && typeof f['path'] === 'string' && typeof f['name'] === 'string')
                .map((f) => ({
                  path: f['path'] as string,
                  name: f['name'] as string,
                  specialUse: typeof f['specialUse'] === 'string' ? f['specialUse'] : null,
                }))
            : null,
        [] as HostFolder[],
      );
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
