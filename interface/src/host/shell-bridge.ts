// The page's view of the shell's bridge object, injected at document start in
// the top frame. Without it (the page opened in a plain browser) every bridge
// of the page does nothing or falls back, and the page runs its demonstration.

export const BRIDGE_GLOBAL = '__VOLDRANE__';

export interface InvokeOptions {
  headers?: Record<string, string>;
}

/** The window handle the shell's bridge gives the page (sizes and positions in physical pixels). */
export interface ShellWindow {
  minimize(): Promise<unknown>;
  toggleMaximize(): Promise<unknown>;
  close(): Promise<unknown>;
  startDragging?(): Promise<unknown>;
  outerPosition(): Promise<{ x: number; y: number }>;
  outerSize(): Promise<{ width: number; height: number }>;
  scaleFactor(): Promise<number>;
  setSize(size: { width: number; height: number }): Promise<unknown>;
  setPosition(position: { x: number; y: number }): Promise<unknown>;
  setBackgroundColor?(color: string): Promise<unknown>;
  setBadgeCount?(count: number | null): Promise<unknown>;
}

export interface ShellBridge {
  invoke(command: string, args?: unknown, options?: InvokeOptions): Promise<unknown>;
  /**
   * Listens to a named event; the handler gets the event's payload (the window's close waits
   * for the promise a close listener answers). Answers the removal.
   */
  listen(event: string, handler: (payload: unknown) => unknown): Promise<() => void>;
  currentWindow(): ShellWindow | null;
  currentWebview(): {
    setBackgroundColor(color: string): Promise<unknown>;
    setLanguages?(languages: string[]): Promise<unknown>;
  } | null;
}

interface RawBridge {
  invoke: (command: string, args?: unknown, options?: InvokeOptions) => Promise<unknown>;
  event: {
    listen: (
      event: string,
      handler: (message: { payload: unknown }) => unknown,
    ) => Promise<() => void>;
  };
  window?: { getCurrent?: () => ShellWindow };
  webview?: { getCurrent?: () => { setBackgroundColor(color: string): Promise<unknown> } };
}

function isRawBridge(value: unknown): value is RawBridge {
  const raw = value as Partial<RawBridge> | null | undefined;
  return (
    typeof raw === 'object' &&
    raw !== null &&
    typeof raw.invoke === 'function' &&
    typeof raw.event === 'object' &&
    typeof raw.event?.listen === 'function'
  );
}

/** The shell's bridge of this page, or null in a plain browser. */
export function findShellBridge(scope: object = globalThis): ShellBridge | null {
  const raw = (scope as Record<string, unknown>)[BRIDGE_GLOBAL];
  if (!isRawBridge(raw)) return null;
  const safely = <T>(get: () => T): T | null => {
    try {
      return get() ?? null;
    } catch {
      return null;
    }
  };
  return {
    invoke: (command, args, options) => raw.invoke(command, args ?? {}, options ?? {}),
    listen: (event, handler) => raw.event.listen(event, (message) => handler(message?.payload)),
    currentWindow: () => safely(() => raw.window?.getCurrent?.() as ShellWindow),
    currentWebview: () => safely(() => raw.webview?.getCurrent?.() as never),
  };
}

/** Runs a fire-and-forget command; its failure is dropped. */
export function invokeQuietly(bridge: ShellBridge | null, command: string, args?: unknown): void {
  if (!bridge) return;
  bridge.invoke(command, args).catch(() => undefined);
}
