// Dictation in the assistant's field: the shell's dictation program through
// the page's bridge. What is dictated is appended to what the field held when
// dictation started; missing speech models are offered with their size and
// fetched with a percentage before the first use.

import { createTranscript, type Dictation, type DictationLine } from '../host/dictation.ts';

export type DictationStatus =
  | 'idle'
  | 'starting'
  | 'recording'
  | 'missing'
  | 'installing'
  | 'installed'
  | 'model'
  | 'rejected'
  | 'installFailed'
  | 'error';

export interface DictationState {
  /** The dictation program answers here (or its models can be fetched). */
  offered: boolean;
  status: DictationStatus;
  /** Megabytes of models to fetch (with "missing"). */
  megabytes?: number;
  /** Percentage fetched (with "installing"). */
  percent?: number;
  /** The bridge's or the program's error word (with "error" and "installFailed"). */
  error?: string;
}

export interface DictationControl {
  getState(): DictationState;
  subscribe(listener: (state: DictationState) => void): () => void;
  /** Learns whether dictation can be offered (the program answers, or models can be fetched). */
  probe(): Promise<void>;
  /** Starts dictating, or stops a running dictation. */
  toggle(): Promise<void>;
  /** Fetches the missing models. */
  install(): Promise<void>;
  stop(): Promise<void>;
}

const MEGABYTE = 1_000_000;

const errorWord = (error: unknown): string =>
  typeof error === 'string' ? error : error instanceof Error ? error.message : String(error);

export function createDictationControl(options: {
  dictation: Dictation;
  /** The language tag given to the program ("fr-FR"). */
  language: () => string;
  /** The field's text now, and its new text. */
  read: () => string;
  write: (text: string) => void;
}): DictationControl {
  const { dictation } = options;
  let state: DictationState = { offered: false, status: 'idle' };
  const listeners = new Set<(state: DictationState) => void>();
  const set = (next: DictationState): void => {
    state = next;
    for (const listener of listeners) listener(state);
  };
  const status = (status: DictationStatus, extra: Partial<DictationState> = {}): void =>
    set({ offered: state.offered, status, ...extra });
  let run = 0;

  const onLine =
    (mine: number, base: string, transcript: ReturnType<typeof createTranscript>) =>
    (line: DictationLine): void => {
      if (mine !== run) return;
      switch (line.kind) {
        case 'text': {
          transcript.add(line.text, line.final);
          const said = transcript.text();
          const joint = base && said && !/\s$/.test(base) ? ' ' : '';
          options.write(base + joint + said);
          if (state.status !== 'recording') status('recording');
          return;
        }
        case 'listening':
          status('recording');
          return;
        case 'ended':
          if (state.status === 'recording' || state.status === 'starting') status('idle');
          return;
        case 'error':
          if (line.error === 'model') status('model');
          else status('error', { error: line.error });
          return;
      }
    };

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async probe() {
      const [available, missing] = await Promise.all([
        dictation.available(),
        dictation.modelsMissing().catch(() => 0),
      ]);
      set({ ...state, offered: available || missing > 0 });
    },
    async toggle() {
      if (state.status === 'recording' || state.status === 'starting') {
        run++;
        status('idle');
        await dictation.stop();
        return;
      }
      const mine = ++run;
      status('starting');
      const missing = await dictation.modelsMissing().catch(() => 0);
      if (mine !== run) return;
      if (missing > 0) {
        status('missing', { megabytes: Math.max(1, Math.ceil(missing / MEGABYTE)) });
        return;
      }
      const base = options.read();
      try {
        await dictation.start(options.language(), onLine(mine, base, createTranscript()));
      } catch (error) {
        if (mine === run) status('error', { error: errorWord(error) });
      }
    },
    async install() {
      if (state.status === 'installing') return;
      status('installing', { percent: 0 });
      try {
        await dictation.installModels((received, total) =>
          status('installing', {
            percent: total > 0 ? Math.floor((received * 100) / total) : 100,
          }),
        );
        status('installed');
      } catch (error) {
        const word = errorWord(error);
        if (word === 'empreinte') status('rejected');
        else status('installFailed', { error: word });
      }
    },
    async stop() {
      if (state.status !== 'recording' && state.status !== 'starting') return;
      run++;
      status('idle');
      await dictation.stop();
    },
  };
}

type Translate = (key: string, params?: Record<string, string | number>) => string;

const ERRORS = new Set(['denied', 'unsupported', 'langue', 'indisponible', 'model']);

/** The dictation button and its state line, under the assistant's field. */
export function renderDictation(
  state: DictationState,
  t: Translate,
  esc: (s: string) => string,
): string {
  if (!state.offered) return '';
  const on = state.status === 'recording' || state.status === 'starting';
  const button = `<button type="button" data-assistant="dictate" aria-pressed="${on}">${esc(t(on ? 'app.assistant.dictation.stop' : 'app.assistant.dictation.start'))}</button>`;
  let line = '';
  switch (state.status) {
    case 'idle':
      break;
    case 'missing':
      line = t('app.assistant.dictation.missing', { size: state.megabytes ?? 0 });
      break;
    case 'installing':
      line = t('app.assistant.dictation.installing', { percent: state.percent ?? 0 });
      break;
    case 'installFailed':
      line = t('app.assistant.dictation.installFailed', { error: state.error ?? '' });
      break;
    case 'error':
      line = t(
        `app.assistant.dictation.error.${ERRORS.has(state.error ?? '') ? state.error : 'failed'}`,
      );
      break;
    default:
      line = t(`app.assistant.dictation.${state.status}`);
  }
  const install =
    state.status === 'missing' || state.status === 'model' || state.status === 'installFailed'
      ? ` <button type="button" data-assistant="dictation-install">${esc(t('app.assistant.dictation.install'))}</button>`
      : '';
  const alert = ['error', 'rejected', 'installFailed', 'model'].includes(state.status);
  return (
    `<div data-role="assistant-dictation" data-state="${state.status}">${button}` +
    (line ? `<p ${alert ? 'role="alert"' : 'role="status"'}>${esc(line)}${install}</p>` : '') +
    `</div>`
  );
}
