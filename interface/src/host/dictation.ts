// The dictation bridge: the shell runs the dictation program and relays its
// output lines; the page turns them into one running text.

import type { ShellBridge } from './shell-bridge.ts';

export type DictationEngine = 'apple' | 'local' | null;

/** The engine of a platform: the system's on macOS, the local program on Linux, none on Windows. */
export function dictationEngine(platform: string, userAgent = ''): DictationEngine {
  if (platform === 'macos') return 'apple';
  if (platform === 'linux' && !/android/i.test(userAgent)) return 'local';
  return null;
}

const REGIONS: Readonly<Record<string, string>> = {
  en: 'GB',
  el: 'GR',
  da: 'DK',
  sv: 'SE',
  cs: 'CZ',
  uk: 'UA',
  et: 'EE',
  ga: 'IE',
  sl: 'SI',
};

/** The system's tag when it is a regional form of the interface language, else the language and its usual region. */
export function dictationLanguageTag(systemTag: string, language: string): string {
  if (systemTag.toLowerCase().startsWith(`${language.toLowerCase()}-`)) return systemTag;
  return `${language}-${REGIONS[language] ?? language.toUpperCase()}`;
}

export type DictationLine =
  | { kind: 'text'; text: string; final: boolean }
  | { kind: 'listening' }
  | { kind: 'ended' }
  | { kind: 'error'; error: 'denied' | 'unsupported' | 'model' | 'failed' };

export function parseDictationLine(line: unknown): DictationLine {
  let value: unknown;
  try {
    value = typeof line === 'string' ? JSON.parse(line) : line;
  } catch {
    return { kind: 'error', error: 'failed' };
  }
  const v = value as Record<string, unknown> | null;
  if (!v || typeof v !== 'object') return { kind: 'error', error: 'failed' };
  if (typeof v.texte === 'string') return { kind: 'text', text: v.texte, final: v.final === true };
  if (v.etat === 'ecoute') return { kind: 'listening' };
  if (v.etat === 'fin') return { kind: 'ended' };
  if (v.erreur === 'autorisation') return { kind: 'error', error: 'denied' };
  if (v.erreur === 'sur-le-poste' || v.erreur === 'langue')
    return { kind: 'error', error: 'unsupported' };
  if (v.erreur === 'modele') return { kind: 'error', error: 'model' };
  return { kind: 'error', error: 'failed' };
}

const firstWord = (text: string): string =>
  (text.trim().split(/\s+/, 1)[0] ?? '').toLowerCase().replace(/[^\p{L}\p{N}]/gu, '');

/** Builds one running text from partial and final results. */
export function createTranscript() {
  const committed: string[] = [];
  let partial = '';
  const commit = (text: string): void => {
    if (text.trim()) committed.push(text.trim());
  };
  return {
    add(text: string, final: boolean): void {
      if (final) {
        commit(text);
        partial = '';
        return;
      }
      // A shorter partial that starts differently is a new utterance.
      if (partial && text.length < partial.length && firstWord(text) !== firstWord(partial))
        commit(partial);
      partial = text;
    },
    text: (): string => [...committed, ...(partial.trim() ? [partial.trim()] : [])].join(' '),
  };
}

export interface Dictation {
  available(): Promise<boolean>;
  start(language: string, onLine: (line: DictationLine) => void): Promise<void>;
  stop(): Promise<void>;
  /** Bytes still to fetch, or 0 when nothing is to be fetched. */
  modelsMissing(): Promise<number>;
  installModels(onProgress: (received: number, total: number) => void): Promise<void>;
}

export function createDictation(
  bridge: ShellBridge | null,
  engine: DictationEngine,
): Dictation | null {
  if (!bridge || !engine) return null;
  let stopListening: (() => void) | null = null;
  return {
    async available() {
      try {
        return (await bridge.invoke('dictation_available')) === true;
      } catch {
        return false;
      }
    },
    async start(language, onLine) {
      stopListening?.();
      stopListening = await bridge.listen('voldrane://dictation', (payload) =>
        onLine(parseDictationLine(payload)),
      );
      await bridge.invoke('dictation_start', { language });
    },
    async stop() {
      await bridge.invoke('dictation_stop').catch(() => undefined);
    },
    async modelsMissing() {
      if (engine !== 'local') return 0;
      const answer = await bridge.invoke('dictation_models_missing').catch(() => null);
      return typeof answer === 'number' && answer > 0 ? answer : 0;
    },
    async installModels(onProgress) {
      const stop = await bridge.listen('voldrane://dictation-models', (payload) => {
        const p = payload as { recus?: unknown; total?: unknown } | null;
        if (typeof p?.recus === 'number' && typeof p.total === 'number')
          onProgress(p.recus, p.total);
      });
      try {
        await bridge.invoke('dictation_install_models');
      } catch (error) {
        throw new Error(
          typeof error === 'string' ? error : String((error as Error)?.message ?? error),
        );
      } finally {
        stop();
      }
    },
  };
}
