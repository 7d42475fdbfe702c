/**
 * The front's translation routes: the registry the page's translator reads,
 * and each pinned model file, served from the cache beside the store or
 * downloaded once from the update server. Only a listed file is ever asked
 * for; only bytes whose size and SHA-256 match the list are served or kept.
 */

import { createHash } from 'node:crypto';
import { mkdir, open, readFile, rename, rm } from 'node:fs/promises';
import { request as httpRequest, type IncomingMessage } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { join } from 'node:path';
import {
  pinnedFile,
  pinnedModels,
  TRANSLATION_MODEL_PATH,
  type PinnedFile,
  type PinnedModels,
} from '@voldrane/contract/translation-models';
import type { SlotHandler } from './front.ts';

/** The update server's origin, passed by the supervisor. */
export const UPDATE_ORIGIN_ENV = 'PRAVELON_UPDATE_ORIGIN';
export const DOWNLOAD_TIMEOUT_MS = 300_000;

/** https, or http on the loopback only; anything else leaves downloads off. */
export function updateOriginFrom(value: string | undefined): string | undefined {
  if (!value) return undefined;
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    return undefined;
  }
  const loopback =
    url.hostname === '127.0.0.1' || url.hostname === '[::1]' || url.hostname === 'localhost';
  if (url.protocol !== 'https:' && !(url.protocol === 'http:' && loopback)) return undefined;
  if (url.username || url.password || url.search || url.hash) return undefined;
  return `${url.origin}${url.pathname.replace(/\/+$/, '')}`;
}

/** The registry in the engine's format, with the front's own addresses. */
export function translationRegistry(models: PinnedModels = pinnedModels()) {
  const out: Record<
    string,
    Record<string, { name: string; size: number; expectedSha256Hash: string }>
  > = {};
  for (const [pair, files] of Object.entries(models)) {
    out[pair] = {};
    for (const [kind, file] of Object.entries(files))
      out[pair][kind] = {
        name: `/traduction/${pair}/${file!.name}`,
        size: file!.size,
        expectedSha256Hash: file!.sha256,
      };
  }
  return out;
}

export class ModelFileFailure extends Error {
  readonly status: number;
  constructor(status: number, message: string) {
    super(message);
    this.status = status;
  }
}

const sound = (bytes: Buffer, file: PinnedFile) =>
  bytes.length === file.size && createHash('sha256').update(bytes).digest('hex') === file.sha256;

/** Downloads one file, refusing redirects and reading at most the pinned size plus one byte. */
function download(url: string, limit: number, timeoutMs: number): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const request = (url.startsWith('https:') ? httpsRequest : httpRequest)(url, { method: 'GET' });
    const fail = (text: string) => reject(new ModelFileFailure(502, text));
    request.setTimeout(timeoutMs, () => request.destroy(new Error('délai dépassé')));
    request.on('error', (error) => fail(`modèle de traduction indisponible (${error.message})`));
    request.on('response', (response: IncomingMessage) => {
      const status = response.statusCode ?? 0;
      if (status < 200 || status > 299) {
        response.resume();
        fail(`modèle de traduction indisponible (${status})`);
        return;
      }
      const chunks: Buffer[] = [];
      let length = 0;
      response.on('data', (chunk: Buffer) => {
        length += chunk.length;
        if (length > limit) {
          response.destroy();
          fail('modèle de traduction refusé : empreinte inattendue');
          return;
        }
        chunks.push(chunk);
      });
      response.on('end', () => resolve(Buffer.concat(chunks)));
      response.on('aborted', () => fail('modèle de traduction indisponible (réponse tronquée)'));
      response.on('error', (error) => fail(`modèle de traduction indisponible (${error.message})`));
    });
    request.end();
  });
}

export interface ModelFileOptions {
  /** `<store folder>/traduction`. */
  readonly cacheFolder: string;
  readonly origin: string | undefined;
  readonly models?: PinnedModels;
  readonly timeoutMs?: number;
}

/**
 * The verified bytes of a pinned file, or null for a file outside the list.
 * Two requests for the same file share one download.
 */
export function createModelFiles(options: ModelFileOptions) {
  const models = options.models ?? pinnedModels();
  const running = new Map<string, Promise<Buffer>>();

  const obtain = async (pair: string, file: PinnedFile): Promise<Buffer> => {
    const folder = join(options.cacheFolder, pair);
    const target = join(folder, file.name);
    const kept = await readFile(target).catch(() => null);
    if (kept && sound(kept, file)) return kept;
    if (!options.origin)
      throw new ModelFileFailure(
        502,
        'modèle de traduction indisponible (serveur de mises à jour non configuré)',
      );
    const bytes = await download(
      `${options.origin}${TRANSLATION_MODEL_PATH}/${pair}/${file.name}`,
      file.size,
      options.timeoutMs ?? DOWNLOAD_TIMEOUT_MS,
    );
    if (!sound(bytes, file))
      throw new ModelFileFailure(502, 'modèle de traduction refusé : empreinte inattendue');
    await mkdir(folder, { recursive: true });
    const part = `${target}.part`;
    const handle = await open(part, 'w');
    try {
      await handle.writeFile(bytes);
      await handle.sync();
    } finally {
      await handle.close();
    }
    try {
      await rename(part, target);
    } catch (error) {
      await rm(part, { force: true });
      throw error;
    }
    return bytes;
  };

  return (pair: string, name: string): Promise<Buffer> | null => {
    const file = pinnedFile(models, pair, name);
    if (!file) return null;
    const key = `${pair}/${name}`;
    let pending = running.get(key);
    if (!pending) {
      pending = obtain(pair, file).finally(() => running.delete(key));
      running.set(key, pending);
    }
    return pending;
  };
}

const TEXT = { 'content-type': 'text/plain; charset=utf-8', 'cache-control': 'no-store' };

/** The front's `/traduction/*` slot. */
export function translationSlot(options: ModelFileOptions): SlotHandler {
  const models = options.models ?? pinnedModels();
  const files = createModelFiles({ ...options, models });
  const registry = JSON.stringify(translationRegistry(models));
  return async (req, res, url) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { ...TEXT, allow: 'GET, HEAD' }).end('méthode refusée');
      return true;
    }
    if (url.pathname === '/traduction/registry.json') {
      res
        .writeHead(200, {
          'content-type': 'application/json; charset=utf-8',
          'cache-control': 'no-store',
        })
        .end(registry);
      return true;
    }
    const [, , pair = '', name = ''] = url.pathname.split('/');
    const pending = files(pair, name);
    if (!pending) {
      res.writeHead(404, TEXT).end('introuvable');
      return true;
    }
    try {
      const bytes = await pending;
      res
        .writeHead(200, {
          'content-type': 'application/octet-stream',
          'cache-control': 'no-store',
          'content-length': String(bytes.length),
        })
        .end(req.method === 'HEAD' ? undefined : bytes);
    } catch (error) {
      const failure =
        error instanceof ModelFileFailure
          ? error
          : new ModelFileFailure(502, 'modèle de traduction indisponible (erreur locale)');
      res.writeHead(failure.status, TEXT).end(failure.message);
    }
    return true;
  };
}
