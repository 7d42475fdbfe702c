import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { parentPort, Worker } from 'node:worker_threads';
import type { LogLine } from '../rpc/line-server.ts';
import type { Embedder } from './embedder.ts';
import {
  loadModel,
  turnOffRuntimeReports,
  type LoadedModel,
  type RuntimeChoice,
} from './model-runtime.ts';

export const EMBEDDER_ROLE = 'voldrane-embedder';
export const LOAD_AFTER_MS = 10_000;
const PREFIX = '[voldrane-ingest-agent]';

const stamp = () => `${PREFIX.slice(0, -1)} +${process.uptime().toFixed(1)}s]`;

/** The prefixes of `prefixes.json` when it holds both as texts; else none. */
export function modelPrefixes(folder: string): { query: string; passage: string } {
  try {
    const value = JSON.parse(readFileSync(`${folder}/prefixes.json`, 'utf8')) as unknown;
    if (typeof value === 'object' && value !== null && !Array.isArray(value)) {
      const { query, passage } = value as Record<string, unknown>;
      if (typeof query === 'string' && typeof passage === 'string') return { query, passage };
    }
  } catch {
    // no prefixes
  }
  return { query: '', passage: '' };
}

/** Loads the model here, writing the loaded or unavailable line; null when it cannot load. */
export async function loadModelLogged(
  folder: string,
  log: LogLine,
  choice?: RuntimeChoice,
): Promise<LoadedModel | null> {
  try {
    const model = await loadModel(folder, choice);
    log(
      `${stamp()} embedder neuronal chargé : ${basename(folder)}@q8${model.wasm ? ' (wasm)' : ''}`,
    );
    return model;
  } catch (error) {
    log(
      `${PREFIX} embedder neuronal indisponible, repli sur l'embedder local : ${error instanceof Error ? error.message : String(error)}`,
    );
    return null;
  }
}

/** The worker side: loads the model, says whether it is ready, then answers each request. */
export async function runEmbedderWorker(folder: string, log: LogLine): Promise<void> {
  const port = parentPort;
  if (!port) return;
  const model = await loadModelLogged(folder, log);
  port.postMessage({ type: 'ready', ok: model !== null });
  if (!model) return;
  port.on('message', (request: { id: number; texts: string[] }) => {
    model.embed(request.texts).then(
      (vectors) => port.postMessage({ id: request.id, vectors }),
      (error: unknown) =>
        port.postMessage({
          id: request.id,
          error: error instanceof Error ? error.message : String(error),
        }),
    );
  });
}

export interface NeuralEmbedderOptions {
  log: LogLine;
  /** The agent's own script, started as the model's worker; absent, the model loads in this thread. */
  workerScript?: string | null;
  loadAfterMs?: number;
  runtime?: RuntimeChoice;
}

type Backend = { embed(texts: string[]): Promise<number[][] | null> } | null;

/** Loads the model in a worker started from the agent's script; answers `null` when that fails early. */
function workerBackend(
  folder: string,
  script: string,
  log: LogLine,
): Promise<Backend | { failed: string }> {
  return new Promise((resolve) => {
    let worker: Worker;
    try {
      worker = new Worker(script, { workerData: { role: EMBEDDER_ROLE, folder } });
    } catch (error) {
      resolve({ failed: error instanceof Error ? error.message : String(error) });
      return;
    }
    worker.unref();
    let ready = false;
    let broken = false;
    let next = 1;
    const pending = new Map<
      number,
      { resolve: (v: number[][]) => void; reject: (e: Error) => void }
    >();
    const fail = (reason: string) => {
      if (!ready) {
        ready = true;
        resolve({ failed: reason });
        return;
      }
      broken = true;
      for (const p of pending.values()) p.reject(new Error(reason));
      pending.clear();
    };
    worker.on('error', (error) => fail(error.message));
    worker.on('exit', (code) => fail(`arrêté, code ${code}`));
    worker.on('message', (message: Record<string, unknown>) => {
      if (message.type === 'ready') {
        ready = true;
        if (message.ok !== true) {
          void worker.terminate();
          resolve(null);
          return;
        }
        log(`${stamp()} modèle de la recherche par le sens prêt dans son propre fil`);
        resolve({
          embed: (texts) => {
            if (broken) return Promise.resolve(null);
            const id = next++;
            return new Promise<number[][]>((ok, ko) => {
              pending.set(id, { resolve: ok, reject: ko });
              worker.ref();
              worker.postMessage({ id, texts });
            });
          },
        });
        return;
      }
      const waiting = pending.get(message.id as number);
      if (!waiting) return;
      pending.delete(message.id as number);
      if (!pending.size) worker.unref();
      if (typeof message.error === 'string') waiting.reject(new Error(message.error));
      else waiting.resolve(message.vectors as number[][]);
    });
  });
}

/** The embedder of a model folder: it answers at once and loads the model on first use or after 10 s. */
export function neuralEmbedder(folder: string, options: NeuralEmbedderOptions): Embedder {
  const prefixes = modelPrefixes(folder);
  let loading: Promise<Backend> | null = null;
  const load = () =>
    (loading ??= (async (): Promise<Backend> => {
      turnOffRuntimeReports();
      if (options.workerScript) {
        const answer = await workerBackend(folder, options.workerScript, options.log);
        if (answer === null || !('failed' in answer)) return answer;
        options.log(
          `${PREFIX} fil du modèle indisponible (${answer.failed}), modèle chargé dans le fil de l'agent`,
        );
      }
      const model = await loadModelLogged(folder, options.log, options.runtime);
      return model && { embed: (texts) => model.embed(texts) };
    })());
  const timer = setTimeout(() => void load(), options.loadAfterMs ?? LOAD_AFTER_MS);
  timer.unref();
  return {
    embeddingModel: `${basename(folder)}@q8-t128`,
    queryPrefix: prefixes.query,
    passagePrefix: prefixes.passage,
    async embed(texts) {
      clearTimeout(timer);
      const backend = await load();
      return backend ? backend.embed(texts) : null;
    },
  };
}
