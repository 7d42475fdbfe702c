/**
 * Update banner for a desktop shell of PRAVELON's own. The workstation's
 * shell hides its scripting bridge from every frame, so here this stays inert.
 */

interface ShellBridge {
  listen(event: string, handler: (payload: unknown) => void): void;
  invoke(command: string, args?: unknown): Promise<unknown>;
}

export function shellBridge(): ShellBridge | null {
  const candidate = (globalThis as { pravelonShell?: unknown }).pravelonShell;
  return candidate && typeof candidate === 'object' && 'invoke' in candidate
    ? (candidate as ShellBridge)
    : null;
}

export {};
