// The interface journal: a short in-memory record of slow or failed agent
// calls, unanswered clicks, frozen frames and page errors, sent to the agent
// for the diagnostics within a minute of a new line.
//
// The heartbeat that finds frozen frames beats only while the page is in use
// (an input or an agent call, and a few seconds after): a window at rest
// keeps no timer, and a freeze nobody waits on is not one worth a line.

import type { AgentCall } from './agent-caller.ts';
import type { AgentClient } from './agent-client.ts';

export const JOURNAL_MAX_LINES = 300;
export const SLOW_CALL_MS = 1000;
/** A call still unanswered after this long is recorded then, not only if it ever ends. */
export const UNANSWERED_CALL_MS = 30_000;
const REPEAT_WINDOW_MS = 1500;
const HEARTBEAT_MS = 1000;
const FROZEN_LATE_MS = 1500;
const GESTURE_CONTEXT_MS = 10_000;
export const JOURNAL_SEND_MS = 60_000;
/** How long the heartbeat beats on after the last input or agent call. */
export const HEARTBEAT_AWAKE_MS = 10_000;
const INPUT = ['pointerdown', 'keydown', 'wheel'] as const;

export interface JournalEnvironment {
  now(): number;
  visible(): boolean;
  focused(): boolean;
  /** Runs `work` once after `ms`; answers the cancel function. */
  after?(ms: number, work: () => void): () => void;
}

export interface InterfaceJournal {
  lines(): readonly string[];
  record(text: string): void;
  wrapCaller(call: AgentCall): AgentCall;
  noteClick(action: string): void;
  noteHeartbeat(elapsedMs: number): void;
  /**
   * The page's script waited for a modal dialog (the print dialog) until now: a late heartbeat
   * over that wait is the dialog, not a frozen window.
   */
  noteModalWait(): void;
  noteError(error: unknown, rejection: boolean, location?: string): void;
  /** The journal as sent to the agent: every e-mail address masked. */
  text(): string;
  /** Calls `listener` as an agent call starts and as a line is recorded; answers the stop function. */
  listen(listener: (what: 'call' | 'line') => void): () => void;
}

const CODE = /^[A-Za-z_-]{2,40}$/;
const EMAIL = /[^\s@<>()"',;:]+@[^\s@<>()"',;:]+\.[^\s@<>()"',;:]+/g;

export function createInterfaceJournal(env: JournalEnvironment): InterfaceJournal {
  const lines: string[] = [];
  let lastGesture: { action: string; at: number } | null = null;
  let clicks: { action: string; times: number[] } = { action: '', times: [] };
  let modalWaitEnded = -Infinity;
  const listeners = new Set<(what: 'call' | 'line') => void>();
  const tell = (what: 'call' | 'line'): void => {
    for (const listener of listeners) listener(what);
  };

  const record = (text: string): void => {
    lines.push(`${new Date(env.now()).toISOString()} [interface] ${text}`);
    if (lines.length > JOURNAL_MAX_LINES) lines.splice(0, lines.length - JOURNAL_MAX_LINES);
    tell('line');
  };

  const context = (): string => {
    const parts: string[] = [];
    if (!env.focused()) parts.push('fenêtre sans le focus');
    if (lastGesture) {
      const ago = env.now() - lastGesture.at;
      if (ago <= GESTURE_CONTEXT_MS)
        parts.push(`dernier geste ${lastGesture.action} il y a ${Math.round(ago)} ms`);
    }
    return parts.length ? ` (${parts.join(', ')})` : '';
  };

  const describe = (error: unknown): string => {
    const e = error as { name?: unknown; code?: unknown; kind?: unknown } | null;
    const name = typeof e?.name === 'string' ? e.name : typeof error;
    // An agent error says its kind; other errors may carry a code.
    const said = typeof e?.kind === 'string' ? e.kind : e?.code;
    const code = typeof said === 'string' && CODE.test(said) ? `: ${said}` : '';
    return `${name}${code}`;
  };

  return {
    lines: () => lines,
    record,
    wrapCaller(call) {
      return async (method, params) => {
        tell('call');
        const start = env.now();
        const visibleAtStart = env.visible();
        // A call that never comes back leaves its line all the same.
        const cancel = env.after?.(UNANSWERED_CALL_MS, () =>
          record(`${method} toujours sans réponse après ${UNANSWERED_CALL_MS / 1000} s`),
        );
        try {
          const result = await call(method, params);
          const ms = Math.round(env.now() - start);
          if (ms >= SLOW_CALL_MS && visibleAtStart && env.visible())
            record(`${method} attendu ${ms} ms${context()}`);
          return result;
        } catch (error) {
          record(`${method} ÉCHEC après ${Math.round(env.now() - start)} ms (${describe(error)})`);
          throw error;
        } finally {
          cancel?.();
        }
      };
    },
    noteClick(action) {
      const at = env.now();
      lastGesture = { action, at };
      const times =
        clicks.action === action ? clicks.times.filter((t) => at - t <= REPEAT_WINDOW_MS) : [];
      const recent = times.length && at - times[times.length - 1]! <= REPEAT_WINDOW_MS ? times : [];
      recent.push(at);
      clicks = { action, times: recent };
      if (recent.length === 3)
        record(`clics répétés sur ${action} (le bouton ne semble pas répondre)`);
    },
    noteHeartbeat(elapsedMs) {
      if (env.now() - elapsedMs < modalWaitEnded) return;
      const late = Math.round(elapsedMs - HEARTBEAT_MS);
      if (late >= FROZEN_LATE_MS) record(`fenêtre figée ${late} ms${context()}`);
    },
    noteModalWait() {
      modalWaitEnded = env.now();
    },
    noteError(error, rejection, location) {
      const stack = (error as { stack?: unknown } | null)?.stack;
      const found =
        typeof stack === 'string' ? /([\w./-]+\.m?js):(\d+):(\d+)/.exec(stack)?.[0] : undefined;
      const where = found ?? location;
      const detail = `${describe(error)}${where ? ` ${where}` : ''}`;
      record(`erreur de l'interface : ${rejection ? `promesse rejetée (${detail})` : detail}`);
    },
    text: () => lines.join('\n').replace(EMAIL, '<adresse>'),
    listen(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/**
 * Hooks the page's clicks, heartbeat and errors; sends the journal to the
 * agent at once, then within a minute of a new line or of the page's use
 * (which also brings the diagnostics status up to date).
 */
export function installJournalHooks(
  journal: InterfaceJournal,
  doc: Document,
  agent: AgentClient | null,
  onDiagnosticsStatus: (text: string) => void = () => undefined,
  awakeMs = HEARTBEAT_AWAKE_MS,
): () => void {
  const win = doc.defaultView!;
  const onClick = (event: Event): void => {
    const target = (event.target as Element | null)?.closest?.('[data-action]');
    if (!target) return;
    const action = target.getAttribute('data-action')!;
    const panel = target.getAttribute('data-panel');
    journal.noteClick(action === 'app.panel' && panel ? `app.panel:${panel}` : action);
  };
  doc.addEventListener('click', onClick, true);
  let last = 0;
  let awakeUntil = 0;
  let beat = 0;
  const tick = (): void => {
    const now = performance.now();
    if (doc.visibilityState === 'visible' && doc.hasFocus()) journal.noteHeartbeat(now - last);
    last = now;
    beat = now < awakeUntil ? win.setTimeout(tick, HEARTBEAT_MS) : 0;
  };
  const wake = (): void => {
    awakeUntil = performance.now() + awakeMs;
    if (beat) return;
    last = performance.now();
    beat = win.setTimeout(tick, HEARTBEAT_MS);
  };
  const onError = (event: ErrorEvent): void =>
    journal.noteError(
      event.error ?? { name: 'Error' },
      false,
      `${event.filename}:${event.lineno}:${event.colno}`,
    );
  const onRejection = (event: PromiseRejectionEvent): void => journal.noteError(event.reason, true);
  win.addEventListener('error', onError);
  win.addEventListener('unhandledrejection', onRejection);
  let send = 0;
  let lastSent = 0;
  const sendNow = async (): Promise<void> => {
    lastSent = performance.now();
    try {
      await agent!.betaInterfaceProbes({ text: journal.text() });
      const status = await agent!.betaDiagnosticsStatus({});
      if (typeof status === 'string') onDiagnosticsStatus(status);
    } catch {
      // Its failure is a line of the journal, sent with the next turn.
    }
  };
  // One send at most a minute: the journal's own calls wake the heartbeat,
  // never another send.
  const sendSoon = (): void => {
    if (!agent || send) return;
    const wait = Math.max(0, lastSent + JOURNAL_SEND_MS - performance.now());
    send = win.setTimeout(() => {
      send = 0;
      void sendNow();
    }, wait);
  };
  const onInput = (): void => {
    wake();
    sendSoon();
  };
  for (const type of INPUT) win.addEventListener(type, onInput, { capture: true, passive: true });
  const unlisten = journal.listen((what) => (what === 'call' ? wake() : sendSoon()));
  if (agent) void sendNow();
  return () => {
    doc.removeEventListener('click', onClick, true);
    for (const type of INPUT) win.removeEventListener(type, onInput, { capture: true });
    unlisten();
    win.clearTimeout(beat);
    win.clearTimeout(send);
    win.removeEventListener('error', onError);
    win.removeEventListener('unhandledrejection', onRejection);
  };
}
