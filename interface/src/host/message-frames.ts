// Message bodies are shown in sandboxed frames (same origin, no scripts). The
// page fits each body to its frame's width, restores its scroll position, and
// hands the links the user follows in it to the reading pane.

export const MIN_BODY_ZOOM = 0.6;
export const MAX_LINK_LENGTH = 8192;
const MAX_SCROLL_Y = 9_999_999;
const FRAME = 'iframe[data-role="message-html-body"]';
const KEYBOARD_LINK = 'about:blank#voldrane-link=';

/** The zoom that fits content of a width into a frame of another; 1 when it already fits. */
export function bodyZoom(visibleWidth: number, contentWidth: number): number {
  if (!(contentWidth > visibleWidth + 1) || visibleWidth <= 0) return 1;
  return Math.max(MIN_BODY_ZOOM, visibleWidth / contentWidth);
}

export interface BodyLink {
  messageId: string | null;
  url: string;
  scrollY: number;
}

function fit(frame: HTMLIFrameElement): void {
  const doc = frame.contentDocument;
  const root = doc?.documentElement;
  if (!root) return;
  root.style.removeProperty('zoom');
  const zoom = bodyZoom(frame.clientWidth, root.scrollWidth);
  if (zoom !== 1) root.style.setProperty('zoom', String(zoom));
}

function restoreScroll(frame: HTMLIFrameElement): void {
  const stored = Number(frame.getAttribute('data-scroll-y'));
  if (Number.isFinite(stored) && stored > 0) {
    frame.contentWindow?.scrollTo(0, Math.min(stored, MAX_SCROLL_Y));
  }
}

// Documents whose body frames ran their own key listener: the shell's copy of
// a plain key is then not needed there.
const framesHearKeys = new WeakSet<Document>();

/** The shell's event carrying a plain key pressed in the window. */
export const PLAIN_KEY_EVENT = 'voldrane-key://plain';

/**
 * Keys typed in a body frame (the page's own origin, no scripts) reach the
 * page's shortcuts: each is dispatched again on the frame element, and what
 * the page consumes is consumed in the frame too.
 */
function forwardKeys(frame: HTMLIFrameElement, inner: Document): void {
  const Key = frame.ownerDocument.defaultView?.KeyboardEvent;
  if (!Key) return;
  inner.addEventListener('keydown', (event) => {
    framesHearKeys.add(frame.ownerDocument);
    const copy = new Key('keydown', {
      key: event.key,
      code: event.code,
      location: event.location,
      ctrlKey: event.ctrlKey,
      altKey: event.altKey,
      shiftKey: event.shiftKey,
      metaKey: event.metaKey,
      repeat: event.repeat,
      isComposing: event.isComposing,
      bubbles: true,
      cancelable: true,
    });
    if (!frame.dispatchEvent(copy)) event.preventDefault();
  });
}

/**
 * A plain key the shell saw (where the engine runs no listener inside a body
 * frame): when a body frame holds the focus and nothing that takes text does
 * inside it, the key goes to the page's shortcuts as if pressed on the frame.
 * Anywhere else the page's own listeners had the key already. True when it
 * was dispatched.
 */
export function pressOnBodyFrame(
  doc: Document,
  press: unknown,
  takesText: (focused: Element) => boolean,
): boolean {
  if (framesHearKeys.has(doc)) return false;
  if (typeof press !== 'object' || press === null) return false;
  const { key, shiftKey } = press as { key?: unknown; shiftKey?: unknown };
  if (typeof key !== 'string' || key.length === 0 || key.length > 8) return false;
  const frame = doc.activeElement;
  const Key = doc.defaultView?.KeyboardEvent;
  if (!Key || !frame?.matches(FRAME)) return false;
  const inner = (frame as HTMLIFrameElement).contentDocument;
  const focused = inner?.activeElement;
  if (!inner || inner.designMode === 'on') return false;
  if (focused && (takesText(focused) || (focused as HTMLElement).isContentEditable)) return false;
  frame.dispatchEvent(
    new Key('keydown', { key, shiftKey: shiftKey === true, bubbles: true, cancelable: true }),
  );
  return true;
}

/** Watches every message body frame of the document, now and later. */
export function installMessageFrames(doc: Document, onLink: (link: BodyLink) => void): () => void {
  const view = doc.defaultView!;
  const watched = new WeakSet<HTMLIFrameElement>();
  const resize = new view.ResizeObserver((entries) => {
    for (const entry of entries) fit(entry.target as HTMLIFrameElement);
  });
  const hand = (frame: HTMLIFrameElement, url: string): void => {
    onLink({
      messageId:
        frame.closest('[data-component="reading-pane"]')?.getAttribute('data-message-id') ?? null,
      url: url.slice(0, MAX_LINK_LENGTH),
      scrollY: frame.contentWindow?.scrollY ?? 0,
    });
  };
  const onLoad = (frame: HTMLIFrameElement): void => {
    const inner = frame.contentDocument;
    const address = frame.contentWindow?.location.href ?? '';
    if (address.startsWith(KEYBOARD_LINK)) {
      // A link followed from the keyboard navigated the frame: put the message back.
      let url = '';
      try {
        url = decodeURIComponent(address.slice(KEYBOARD_LINK.length));
      } catch {
        url = '';
      }
      const srcdoc = frame.getAttribute('srcdoc');
      if (srcdoc !== null) frame.srcdoc = srcdoc;
      if (url && frame.hasAttribute('data-links-clickable')) hand(frame, url);
      return;
    }
    fit(frame);
    restoreScroll(frame);
    if (inner) forwardKeys(frame, inner);
    if (!inner || !frame.hasAttribute('data-links-clickable')) return;
    inner.addEventListener('click', (event) => {
      const link = (event.target as Element | null)?.closest?.('a[data-voldrane-link]');
      if (!link) return;
      event.preventDefault();
      hand(frame, link.getAttribute('title') ?? '');
    });
  };
  const watch = (frame: HTMLIFrameElement): void => {
    if (watched.has(frame)) return;
    watched.add(frame);
    frame.addEventListener('load', () => onLoad(frame));
    resize.observe(frame);
    if (frame.contentDocument?.readyState === 'complete' && frame.contentDocument.body)
      onLoad(frame);
  };
  const scan = (root: ParentNode): void => {
    for (const frame of root.querySelectorAll<HTMLIFrameElement>(FRAME)) watch(frame);
  };
  scan(doc);
  const observer = new view.MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeType !== 1) continue;
        const element = node as Element;
        if (element.matches(FRAME)) watch(element as HTMLIFrameElement);
        scan(element);
      }
    }
  });
  observer.observe(doc.documentElement, { childList: true, subtree: true });
  return () => {
    observer.disconnect();
    resize.disconnect();
  };
}
