// The translation modules in a real page, for the Chromium test to drive:
// the real engine module served beside the page, and a stand-in worker that
// marks texts instead of translating, under the engine's own backing and queue.

import { pinnedModels, type TranslationModelTable } from '@voldrane/contract/translation-models';
import {
  createLocalTranslator,
  type EngineBacking,
  type EngineModule,
} from './local-translator.ts';
import { MODEL_CACHE_NAME, modelFile, sha256Hex } from './model-files.ts';
import { translateMessage } from './message-translation.ts';
import { engineRegistry } from './registry.ts';

type Load = () => Promise<EngineModule>;
const ENGINE_URL = new URL('/vendor/bergamot/translator.js', location.href).href;
const realEngine: Load = () => import(ENGINE_URL) as Promise<EngineModule>;

/** Marks each text run with the models it went through: "[de-en-it] Hallo". */
function mark(text: string, route: string, html: boolean): string {
  if (!html) return `[${route}] ${text}`;
  return text.replace(/>([^<]*[^<\s][^<]*)</g, (_, run: string) => `>[${route}] ${run}<`);
}

interface StubOptions {
  /** Failing translations left before the stand-in answers. */
  failures: number;
  /** Engines built so far. */
  built: number;
}

/** The engine's module with its worker replaced by a stand-in; models still come through the backing. */
function stubEngine(stub: StubOptions): Load {
  return async () => {
    const real = await realEngine();
    class Backing extends real.TranslatorBacking {
      override loadWorker() {
        stub.built += 1;
        const loaded = new Set<string>();
        return Promise.resolve({
          worker: { terminate() {} },
          exports: {
            hasTranslationModel: ({ from, to }: { from: string; to: string }) =>
              Promise.resolve(loaded.has(from + to)),
            loadTranslationModel: (
              { from, to }: { from: string; to: string },
              buffers: { model: ArrayBuffer },
            ) => {
              if (!(buffers.model instanceof ArrayBuffer)) throw new Error('no model bytes');
              loaded.add(from + to);
              return Promise.resolve();
            },
            translate: (request: {
              models: { from: string; to: string }[];
              texts: { text: string; html: boolean }[];
            }) => {
              if (stub.failures > 0) {
                stub.failures -= 1;
                return Promise.reject(new Error('stand-in failure'));
              }
              const route = [request.models[0]!.from, ...request.models.map((m) => m.to)].join('-');
              return Promise.resolve(
                request.texts.map((t) => ({ target: { text: mark(t.text, route, t.html) } })),
              );
            },
          },
        } as never);
      }
    }
    return { TranslatorBacking: Backing, BatchTranslator: real.BatchTranslator } as EngineModule;
  };
}

const harness = {
  MODEL_CACHE_NAME,
  sha256Hex: (text: string) => sha256Hex(new TextEncoder().encode(text).buffer as ArrayBuffer),
  stub: { failures: 0, built: 0 } as StubOptions,
  translator: null as ReturnType<typeof createLocalTranslator> | null,
  setUp(origin: string, table: TranslationModelTable, engine: 'real' | 'stub') {
    harness.translator = createLocalTranslator({
      load: engine === 'real' ? realEngine : stubEngine(harness.stub),
      registry: engineRegistry(origin, pinnedModels(table)),
      files: { caches, fetch: fetch.bind(window), timeoutMs: 5_000 },
    });
  },
  async file(url: string, size: number, sha256: string) {
    try {
      const bytes = await modelFile(url, { size, sha256 }, { caches, fetch: fetch.bind(window) });
      return { ok: bytes.byteLength };
    } catch (error) {
      return { error: (error as Error).message };
    }
  },
  async cached(url: string): Promise<string | null> {
    const hit = await (await caches.open(MODEL_CACHE_NAME)).match(url);
    return hit ? new TextDecoder().decode(await hit.arrayBuffer()) : null;
  },
  async spoil(url: string, text: string) {
    await (await caches.open(MODEL_CACHE_NAME)).put(url, new Response(text));
  },
  async translate(texts: string[], from: string, to: string, html: boolean) {
    try {
      return { ok: await harness.translator!.translate(texts, from, to, { html }) };
    } catch (error) {
      return { error: (error as Error).message };
    }
  },
  async message(html: string | null, text: string, target: string) {
    const lines: string[] = [];
    try {
      const result = await translateMessage(
        { html, text, remoteContentAllowed: false, clickableLinks: false, htmlView: true },
        target,
        harness.translator!,
        (line) => lines.push(line),
      );
      return { ...result, lines };
    } catch (error) {
      return { error: (error as Error).constructor.name, lines };
    }
  },
  probe: () => harness.translator!.probe(),
  canTranslate: (from: string, to: string) => harness.translator!.canTranslate(from, to),
};
(window as unknown as { translationTest: typeof harness }).translationTest = harness;
document.body.setAttribute('data-ready', '');
