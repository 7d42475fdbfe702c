// The page's side of one delivered add-on's worker: it hands the worker its
// code, serves the API calls the worker may make (by name, each checked by
// the API itself), relays subscription events, and runs the tools the add-on
// provides with a time limit.

import type { AddonManifest } from '@voldrane/contract/addon-manifest';
import type { AddonApi } from './addon-api.ts';
import type { AssistantToolRegistry } from './assistant-tools.ts';

export const TOOL_TIMEOUT_MS = 60_000;
export const WORKER_NAMESPACES = ['mail', 'panel', 'storage', 'ai', 'net', 'locale'] as const;
const ACCOUNT_METHODS = new Set([
  'account.deliverToLocalAgent',
  'account.deliverOthersToLocalAgent',
]);

/** The part of a Worker the host uses. */
export interface WorkerLike {
  postMessage(message: unknown): void;
  addEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
  terminate(): void;
}

export interface WorkerAddonOptions {
  manifest: AddonManifest;
  code: string;
  api: AddonApi;
  tools: AssistantToolRegistry;
  startWorker: () => WorkerLike;
  toolTimeoutMs?: number;
  /** What the worker said of its start (ready, failed, refused), for the journal. */
  onStatus?: (status: { type: string; message?: string; remaining?: string[] }) => void;
}

export interface RunningWorkerAddon {
  stop(): void;
}

type Message = Record<string, unknown>;
const asJson = (value: unknown): unknown =>
  value === undefined ? null : JSON.parse(JSON.stringify(value) ?? 'null');
const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The API method a worker's call names, or null when a worker may not call it. */
export function workerMethod(
  api: AddonApi,
  method: string,
): ((...args: unknown[]) => unknown) | null {
  const dot = method.indexOf('.');
  const namespace = method.slice(0, dot);
  const name = method.slice(dot + 1);
  if (dot > 0 && ACCOUNT_METHODS.has(method)) return api.account[name as 'deliverToLocalAgent'];
  if (dot <= 0 || !(WORKER_NAMESPACES as readonly string[]).includes(namespace)) return null;
  if (namespace === 'locale' && name !== 'getLocale') return null;
  const holder = (api as unknown as Record<string, Record<string, unknown>>)[namespace]!;
  if (!Object.prototype.hasOwnProperty.call(holder, name)) return null;
  const fn = holder[name];
  return typeof fn === 'function' ? (fn as (...args: unknown[]) => unknown) : null;
}

export function startWorkerAddon(options: WorkerAddonOptions): RunningWorkerAddon {
  const { api, manifest } = options;
  const timeoutMs = options.toolTimeoutMs ?? TOOL_TIMEOUT_MS;
  const worker = options.startWorker();
  const subscriptions = new Map<number, () => void>();
  const runs = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();
  let nextRun = 1;
  let stopped = false;
  const post = (message: Message) => {
    if (!stopped) worker.postMessage(message);
  };

  const serveCall = async (id: number, method: string, args: unknown) => {
    const fn = workerMethod(api, method);
    if (!fn) {
      post({ type: 'error', id, message: `Méthode non disponible pour un addon : « ${method} ».` });
      return;
    }
    const list = args === null ? [] : Array.isArray(args) ? args : [args];
    try {
      post({ type: 'result', id, value: asJson(await fn(...list)) });
    } catch (error) {
      post({ type: 'error', id, message: errorText(error) });
    }
  };

  const subscribe = async (sub: number, topic: string, args: unknown) => {
    if (subscriptions.has(sub)) return;
    const send = (value: unknown) => {
      if (subscriptions.has(sub)) post({ type: 'event', sub, value: asJson(value) });
    };
    if (topic === 'mail') {
      subscriptions.set(sub, () => {});
      try {
        const opened = await api.subscribeMail(
          (args ?? {}) as { folder: string; backfillLimit?: number },
          send,
        );
        if (subscriptions.has(sub)) subscriptions.set(sub, opened.unsubscribe);
        else opened.unsubscribe();
      } catch {
        subscriptions.delete(sub);
      }
    } else if (topic === 'locale') {
      subscriptions.set(sub, () => {});
      subscriptions.set(sub, api.locale.subscribe(send));
    }
  };

  const provideTool = (name: string) => {
    if (!manifest.assistantTools?.some((tool) => tool.name === name)) return;
    try {
      api.assistant.registerTool(name, (input: unknown) => {
        const id = nextRun++;
        return new Promise((resolve, reject) => {
          const timer = setTimeout(() => {
            runs.delete(id);
            reject(new Error(`L'outil « ${name} » n'a pas répondu en 60 s.`));
          }, timeoutMs);
          runs.set(id, {
            resolve: (value) => {
              clearTimeout(timer);
              resolve(value);
            },
            reject: (error) => {
              clearTimeout(timer);
              reject(error);
            },
          });
          post({ type: 'invoke', id, name, input: asJson(input) });
        });
      });
    } catch {
      // Not granted: the tool is not offered.
    }
  };

  worker.addEventListener('message', (event) => {
    if (stopped) return;
    const message = (event.data ?? {}) as Message;
    switch (message.type) {
      case 'call':
        void serveCall(Number(message.id), String(message.method), message.args);
        return;
      case 'subscribe':
        void subscribe(Number(message.sub), String(message.topic), message.args);
        return;
      case 'unsubscribe': {
        const stop = subscriptions.get(Number(message.sub));
        subscriptions.delete(Number(message.sub));
        stop?.();
        return;
      }
      case 'provideTool':
        provideTool(String(message.name));
        return;
      case 'invoked':
      case 'invokeFailed': {
        const run = runs.get(Number(message.id));
        runs.delete(Number(message.id));
        if (message.type === 'invoked') run?.resolve(message.value);
        else run?.reject(new Error(String(message.message)));
        return;
      }
      case 'ready':
      case 'failed':
      case 'refused':
        options.onStatus?.(message as { type: string });
        return;
    }
  });
  worker.postMessage({ type: 'load', source: options.code });

  return {
    stop() {
      if (stopped) return;
      for (const stop of subscriptions.values()) stop();
      subscriptions.clear();
      for (const run of runs.values()) run.reject(new Error("L'addon a été arrêté."));
      runs.clear();
      stopped = true;
      worker.terminate();
    },
  };
}
