// The dedicated worker one delivered add-on runs in. Before anything else it
// removes every global outside the allow-list (network, storage, other
// workers, imports), then runs the add-on's code as the body of a strict
// function that receives only `voldrane`: subscribe, provideTool and call,
// all carried by messages to the page. Its own response policy forbids any
// fetch and any script from elsewhere, so what cannot be removed (dynamic
// import) still reaches nothing.

export const ALLOWED_GLOBALS: readonly string[] = [
  // The language's built-ins.
  'Object',
  'Function',
  'Array',
  'Number',
  'parseFloat',
  'parseInt',
  'Infinity',
  'NaN',
  'undefined',
  'Boolean',
  'String',
  'Symbol',
  'Date',
  'Promise',
  'RegExp',
  'Error',
  'AggregateError',
  'EvalError',
  'RangeError',
  'ReferenceError',
  'SyntaxError',
  'TypeError',
  'URIError',
  'globalThis',
  'JSON',
  'Math',
  'Intl',
  'ArrayBuffer',
  'Uint8Array',
  'Int8Array',
  'Uint16Array',
  'Int16Array',
  'Uint32Array',
  'Int32Array',
  'Float32Array',
  'Float64Array',
  'Uint8ClampedArray',
  'BigUint64Array',
  'BigInt64Array',
  'DataView',
  'Map',
  'BigInt',
  'Set',
  'WeakMap',
  'WeakSet',
  'Proxy',
  'Reflect',
  'FinalizationRegistry',
  'WeakRef',
  'decodeURI',
  'decodeURIComponent',
  'encodeURI',
  'encodeURIComponent',
  'escape',
  'unescape',
  'eval',
  'isFinite',
  'isNaN',
  'Iterator',
  'constructor',
  // The worker scope's messaging, timers and utilities.
  'self',
  'postMessage',
  'onmessage',
  'onmessageerror',
  'onerror',
  'addEventListener',
  'removeEventListener',
  'dispatchEvent',
  'close',
  'setTimeout',
  'clearTimeout',
  'setInterval',
  'clearInterval',
  'queueMicrotask',
  'structuredClone',
  'TextEncoder',
  'TextDecoder',
  'crypto',
  'Crypto',
  'SubtleCrypto',
  'CryptoKey',
  'Event',
  'MessageEvent',
  'EventTarget',
  'ErrorEvent',
  'DOMException',
  'AbortController',
  'AbortSignal',
  'URL',
  'URLSearchParams',
  'atob',
  'btoa',
  'TEMPORARY',
  'PERSISTENT',
];

/**
 * Redefines every own property of the scope and its prototypes (up to the
 * plain object prototype) that is not allowed as undefined, or deletes it;
 * answers the names still defined afterwards.
 */
export function stripGlobals(scope: object, allowed: ReadonlySet<string>): string[] {
  const remaining: string[] = [];
  const chain: object[] = [];
  for (let at: object | null = scope; at && at !== Object.prototype; at = Object.getPrototypeOf(at))
    chain.push(at);
  for (const holder of chain) {
    for (const name of Object.getOwnPropertyNames(holder)) {
      if (allowed.has(name)) continue;
      try {
        Object.defineProperty(holder, name, {
          value: undefined,
          writable: false,
          configurable: false,
        });
      } catch {
        try {
          delete (holder as Record<string, unknown>)[name];
        } catch {
          // Listed below when it is still there.
        }
      }
    }
  }
  for (const holder of chain)
    for (const name of Object.getOwnPropertyNames(holder)) {
      if (allowed.has(name)) continue;
      let value: unknown;
      try {
        value = (scope as Record<string, unknown>)[name];
      } catch {
        continue;
      }
      if (value !== undefined && !remaining.includes(name)) remaining.push(name);
    }
  return remaining;
}

type Message = Record<string, unknown>;

/** Values cross as JSON; undefined becomes null. */
const asJson = (value: unknown): unknown =>
  value === undefined ? null : JSON.parse(JSON.stringify(value) ?? 'null');

/** Wires the worker protocol on a scope; `post` is captured before the stripping. */
export function runAddonWorker(scope: {
  postMessage(message: unknown): void;
  addEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
}): void {
  const post = scope.postMessage.bind(scope);
  const listen = scope.addEventListener.bind(scope);
  const remaining = stripGlobals(globalThis, new Set(ALLOWED_GLOBALS));
  const listeners = new Map<number, (value: unknown) => void>();
  const tools = new Map<string, (input: unknown) => unknown>();
  const pending = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();
  let nextSub = 1;
  let nextCall = 1;
  let loaded = false;

  const api = Object.freeze({
    subscribe(topic: unknown, args: unknown, listener: unknown): () => void {
      const sub = nextSub++;
      if (typeof listener === 'function') listeners.set(sub, listener as (v: unknown) => void);
      post({ type: 'subscribe', sub, topic: String(topic), args: asJson(args) });
      let open = true;
      return () => {
        if (!open) return;
        open = false;
        listeners.delete(sub);
        post({ type: 'unsubscribe', sub });
      };
    },
    provideTool(name: unknown, fn: unknown): void {
      if (typeof fn !== 'function') return;
      tools.set(String(name), fn as (input: unknown) => unknown);
      post({ type: 'provideTool', name: String(name) });
    },
    call(method: unknown, args: unknown): Promise<unknown> {
      const id = nextCall++;
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject });
        post({ type: 'call', id, method: String(method), args: asJson(args) });
      });
    },
  });

  const load = async (source: string) => {
    if (remaining.length > 0) {
      post({ type: 'refused', remaining });
      return;
    }
    try {
      // An async body, so the code may await its calls; it is ready once the body settles.
      const AsyncFunction = Object.getPrototypeOf(async () => {})
        .constructor as FunctionConstructor;
      const body = new AsyncFunction('voldrane', `'use strict';\n${source}`);
      await body(api);
      post({ type: 'ready' });
    } catch (error) {
      post({ type: 'failed', message: error instanceof Error ? error.message : String(error) });
    }
  };

  const invoke = async (id: number, name: string, input: unknown) => {
    const tool = tools.get(name);
    if (!tool) {
      post({ type: 'invokeFailed', id, message: `outil inconnu : ${name}` });
      return;
    }
    try {
      post({ type: 'invoked', id, value: asJson(await tool(input)) });
    } catch (error) {
      post({
        type: 'invokeFailed',
        id,
        message: error instanceof Error ? error.message : String(error),
      });
    }
  };

  listen('message', (event) => {
    const message = (event.data ?? {}) as Message;
    switch (message.type) {
      case 'load':
        if (loaded) return;
        loaded = true;
        void load(String(message.source ?? ''));
        return;
      case 'event':
        listeners.get(Number(message.sub))?.(message.value);
        return;
      case 'invoke':
        void invoke(Number(message.id), String(message.name), message.input);
        return;
      case 'result':
      case 'error': {
        const call = pending.get(Number(message.id));
        if (!call) return;
        pending.delete(Number(message.id));
        if (message.type === 'result') call.resolve(message.value);
        else call.reject(new Error(String(message.message)));
        return;
      }
    }
  });
}
