// A small document for the component tests (happy-dom), with helpers to fire
// events and to give elements a size, since it does no layout.

import { Window as HappyWindow } from 'happy-dom';

export interface TestDom {
  window: typeof globalThis;
  document: Document;
  app: HTMLElement;
  /** Lets pending animation frames and microtasks run. */
  frames(): Promise<void>;
  pointer(target: Element, type: string, init?: PointerEventInit): void;
  key(target: Element, key: string, init?: KeyboardEventInit): KeyboardEvent;
  mouse(target: Element, type: string, init?: MouseEventInit): MouseEvent;
  close(): Promise<void>;
}

export function makeDom(body = '<div id="app"></div>'): TestDom {
  const happy = new HappyWindow({ url: 'http://localhost/' });
  const window = happy as unknown as typeof globalThis;
  const document = happy.document as unknown as Document;
  document.body.innerHTML = body;
  const app = (document.getElementById('app') ?? document.body) as HTMLElement;
  return {
    window,
    document,
    app,
    frames: async () => {
      await happy.happyDOM.waitUntilComplete();
    },
    pointer(target, type, init = {}) {
      target.dispatchEvent(
        new happy.PointerEvent(type, {
          bubbles: true,
          cancelable: true,
          pointerId: 1,
          button: 0,
          ...init,
        } as never) as unknown as Event,
      );
    },
    key(target, key, init = {}) {
      const event = new happy.KeyboardEvent('keydown', {
        key,
        bubbles: true,
        cancelable: true,
        ...init,
      } as never) as unknown as KeyboardEvent;
      target.dispatchEvent(event);
      return event;
    },
    mouse(target, type, init = {}) {
      const event = new happy.MouseEvent(type, {
        bubbles: true,
        cancelable: true,
        ...init,
      } as never) as unknown as MouseEvent;
      target.dispatchEvent(event);
      return event;
    },
    close: () => happy.happyDOM.close(),
  };
}

/** Gives an element a fixed box, since the test document has no layout. */
export function sized(element: Element, width: number, height = 100): void {
  Object.defineProperty(element, 'getBoundingClientRect', {
    configurable: true,
    value: () => ({ x: 0, y: 0, top: 0, left: 0, right: width, bottom: height, width, height }),
  });
}

/** A translate function that shows the key and its values, for assertions. */
export const showKey = (key: string, values?: Record<string, string | number>): string =>
  values ? `${key}${JSON.stringify(values)}` : key;

/** An in-memory Web Storage. */
export function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: (key: string) => data.get(key) ?? null,
    setItem: (key: string, value: string) => void data.set(key, value),
    removeItem: (key: string) => void data.delete(key),
  };
}
