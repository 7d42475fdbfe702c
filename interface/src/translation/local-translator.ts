// The on-device translator: the translation engine's module, loaded on first
// use, with one worker, its model registry from the pinned table and every
// model file taken through the verified cache. An engine that fails is
// thrown away; the next request builds a new one.

import { translationRoute } from '@voldrane/contract/translation-models';
import { DOWNLOAD_TIMEOUT_MS, modelFile, type ModelFileSources } from './model-files.ts';
import type { EngineRegistry, RegistryFile } from './registry.ts';

/** The address the engine's module is loaded from, relative to the page. */
export const ENGINE_MODULE_PATH = 'vendor/bergamot/translator.js';

interface EngineResponse {
  target: { text: string };
}
interface EngineWorker {
  worker: { terminate(): void };
  exports: { hasTranslationModel(pair: { from: string; to: string }): Promise<boolean> };
}
export interface EngineBacking {
  onerror: (error: Error) => void;
  loadWorker(): Promise<EngineWorker>;
}
export interface EngineBatchTranslator {
  translate(request: {
    from: string;
    to: string;
    text: string;
    html: boolean;
  }): Promise<EngineResponse>;
  delete(): Promise<void>;
}
/** What the engine's module exports and this translator uses. */
export interface EngineModule {
  TranslatorBacking: new (options: Record<string, unknown>) => EngineBacking;
  BatchTranslator: new (
    options: Record<string, unknown>,
    backing: EngineBacking,
  ) => EngineBatchTranslator;
}

export interface LocalTranslator {
  /** Whether the pinned models take a text from one language to the other. */
  canTranslate(from: string | null | undefined, to: string | null | undefined): boolean;
  /** The texts translated, in the same order. */
  translate(
    texts: readonly string[],
    from: string,
    to: string,
    options: { html: boolean },
  ): Promise<string[]>;
  /** Settles once the translator knows its models (the page's asks the shell first). */
  ready?: Promise<unknown>;
  /** Starts the engine's worker and asks it for a model: proves the engine runs here. */
  probe(): Promise<boolean>;
}

export interface LocalTranslatorOptions {
  load(): Promise<EngineModule>;
  registry: EngineRegistry;
  files: ModelFileSources;
  /** HTML as the engine expects it: the body of the parsed document. */
  normaliseHtml?(html: string): string;
}

function parsedBody(html: string): string {
  return new DOMParser().parseFromString(html, 'text/html').body.innerHTML;
}

export function createLocalTranslator(options: LocalTranslatorOptions): LocalTranslator {
  const pairs = new Set(Object.keys(options.registry));
  const byUrl = new Map<string, RegistryFile>();
  for (const files of Object.values(options.registry))
    for (const file of Object.values(files)) byUrl.set(file.name, file);
  const entries = Object.entries(options.registry).map(([pair, files]) => ({
    from: pair.slice(0, 2),
    to: pair.slice(2, 4),
    files,
  }));
  const normalise = options.normaliseHtml ?? parsedBody;
  // Requests in flight hear the engine's own error reports (a worker that cannot start).
  const listeners = new Set<(error: Error) => void>();
  const relay = (error: Error) => {
    for (const listener of [...listeners]) listener(error);
  };
  let engine: Promise<{ backing: EngineBacking; batch: EngineBatchTranslator }> | null = null;

  const build = async () => {
    const module = await options.load();
    class Backing extends module.TranslatorBacking {
      loadModelRegistery() {
        return Promise.resolve(entries);
      }
      fetch(url: string, _checksum: string, extra?: { signal?: AbortSignal }) {
        const file = byUrl.get(url);
        if (!file) return Promise.reject(new Error('modèle de traduction hors liste'));
        return modelFile(
          url,
          { size: file.size, sha256: file.expectedSha256Hash },
          options.files,
          extra?.signal,
        );
      }
    }
    // The backing's options go to the worker as they are: nothing there but plain values.
    const backing = new Backing({ downloadTimeout: DOWNLOAD_TIMEOUT_MS, pivotLanguage: 'en' });
    backing.onerror = relay;
    const batch = new module.BatchTranslator(
      { workers: 1, downloadTimeout: DOWNLOAD_TIMEOUT_MS, onerror: relay },
      backing,
    );
    return { backing, batch };
  };
  const current = () => {
    engine ??= build();
    engine.catch(() => {
      engine = null;
    });
    return engine;
  };
  const discard = (failed: typeof engine) => {
    if (!failed || engine !== failed) return;
    engine = null;
    void failed.then((e) => e.batch.delete()).catch(() => undefined);
  };

  return {
    canTranslate: (from, to) => translationRoute(pairs, from, to) !== null,
    async translate(texts, from, to, { html }) {
      const mine = current();
      let stop: (error: Error) => void = () => undefined;
      const failed = new Promise<never>((_, reject) => {
        stop = reject;
      });
      listeners.add(stop);
      try {
        const { batch } = await mine;
        const responses = await Promise.race([
          Promise.all(
            texts.map((text) =>
              batch.translate({ from, to, text: html ? normalise(text) : text, html }),
            ),
          ),
          failed,
        ]);
        return responses.map((response) => response.target.text);
      } catch (error) {
        discard(mine);
        throw error;
      } finally {
        listeners.delete(stop);
      }
    },
    async probe() {
      const { backing } = await current();
      const started = await backing.loadWorker();
      try {
        return await started.exports.hasTranslationModel({ from: 'en', to: 'fr' });
      } finally {
        started.worker.terminate();
      }
    },
  };
}
