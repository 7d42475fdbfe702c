// Runs a quantized sentence-embedding model from a local folder, on the
// native ONNX runtime or, when that cannot load, on its WebAssembly build.
// Nothing is ever fetched: remote models are off and every fetch fails.

import { createRequire } from 'node:module';
import { basename, dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { yieldToLoop } from '../stores/database.ts';

export const MAX_TOKENS = 128;
const NATIVE_BATCH = 8;
const WASM_BATCH = 1;
const ORT_SYMBOL = Symbol.for('onnxruntime');

export interface LoadedModel {
  wasm: boolean;
  embed(texts: string[]): Promise<number[][]>;
}

export interface RuntimeChoice {
  /** Loads the native runtime; a test makes it fail to reach the WebAssembly one. */
  loadNative?: () => Promise<unknown>;
}

type Transformers = typeof import('@huggingface/transformers');

const require = createRequire(import.meta.url);

function refuseNetwork(input: unknown): Promise<Response> {
  const url =
    typeof input === 'string'
      ? input
      : input instanceof URL
        ? input.href
        : String((input as Request)?.url ?? input);
  return Promise.reject(new Error(`réseau refusé à l'embedder local : ${url}`));
}

/**
 * The native runtime uploads usage reports unless told not to; it reads the
 * process's real environment, which only the main thread can set (a worker's
 * environment is a copy), so this runs there before any worker starts too.
 */
export function turnOffRuntimeReports(): void {
  process.env.ORT_DISABLE_TELEMETRY = '1';
}

async function nativeTransformers(choice: RuntimeChoice): Promise<Transformers> {
  turnOffRuntimeReports();
  await (choice.loadNative ?? (() => import('onnxruntime-node')))();
  return import('@huggingface/transformers');
}

/**
 * The inference package over the WebAssembly runtime: the runtime is handed
 * over before the package loads, its files come from its own package folder,
 * and the native one is set aside so that loading the package does not try it
 * again. The package is imported under another URL: its first import failed.
 */
async function wasmTransformers(): Promise<Transformers> {
  const ortWeb = (await import('onnxruntime-web')) as unknown as {
    env: { wasm: { wasmPaths?: unknown; numThreads?: number; proxy?: boolean } };
  };
  const webEntry = require.resolve('onnxruntime-web');
  ortWeb.env.wasm.wasmPaths = pathToFileURL(dirname(webEntry)).href + '/';
  ortWeb.env.wasm.numThreads = 1;
  (globalThis as Record<symbol, unknown>)[ORT_SYMBOL] = ortWeb;
  const transformersEntry = require.resolve('@huggingface/transformers');
  const nativePath = createRequire(transformersEntry).resolve('onnxruntime-node');
  if (!require.cache[nativePath]) {
    const placeholder = new (require('node:module') as typeof import('node:module'))(nativePath);
    placeholder.loaded = true;
    placeholder.exports = {};
    require.cache[nativePath] = placeholder;
  }
  const esm = join(dirname(transformersEntry), 'transformers.node.mjs');
  return (await import(pathToFileURL(esm).href + '?runtime=wasm')) as Transformers;
}

export async function loadModel(folder: string, choice: RuntimeChoice = {}): Promise<LoadedModel> {
  let transformers: Transformers;
  let wasm = false;
  try {
    transformers = await nativeTransformers(choice);
  } catch {
    transformers = await wasmTransformers();
    wasm = true;
  }
  const { env, pipeline } = transformers;
  env.allowRemoteModels = false;
  env.allowLocalModels = true;
  env.useFSCache = false;
  env.useBrowserCache = false;
  env.useWasmCache = false;
  env.localModelPath = dirname(folder);
  (env as { fetch: unknown }).fetch = refuseNetwork;
  const extractor = await pipeline('feature-extraction', basename(folder), {
    dtype: 'q8',
    local_files_only: true,
    ...(wasm ? { device: 'auto' as const } : {}),
  });
  Object.defineProperty(extractor.tokenizer, 'model_max_length', { value: MAX_TOKENS });
  const batch = wasm ? WASM_BATCH : NATIVE_BATCH;
  return {
    wasm,
    async embed(texts) {
      const vectors: number[][] = [];
      for (let start = 0; start < texts.length; start += batch) {
        if (start) await yieldToLoop();
        const output = await extractor(texts.slice(start, start + batch), {
          pooling: 'mean',
          normalize: true,
        });
        vectors.push(...(output.tolist() as number[][]));
      }
      return vectors;
    },
  };
}
