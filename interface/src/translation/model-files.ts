// Model files for the on-device translator: taken from the page's Cache
// Storage when a verified copy is there, else downloaded from the update
// server. A file is used, and kept, only when its size and SHA-256 match the
// pinned table; a cached copy that no longer matches is dropped and fetched
// anew. Redirects are refused: only the listed address is ever asked.

import { TRANSLATION_MODEL_SET } from '@voldrane/contract/translation-models';

export const MODEL_CACHE_NAME = `voldrane-traduction-${TRANSLATION_MODEL_SET}`;
export const DOWNLOAD_TIMEOUT_MS = 300_000;

export interface ExpectedFile {
  size: number;
  sha256: string;
}

export interface ModelFileSources {
  /** The page's Cache Storage, or none where the page has no access to it. */
  caches: CacheStorage | null;
  fetch: typeof fetch;
  /** SHA-256 of the bytes as lower-case hexadecimal. */
  sha256?(bytes: ArrayBuffer): Promise<string>;
  timeoutMs?: number;
}

export async function sha256Hex(bytes: ArrayBuffer): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

/** The failure of one file, naming only what went wrong, never the file's content. */
export class ModelFileError extends Error {
  readonly kind: 'unavailable' | 'refused';
  constructor(kind: 'unavailable' | 'refused', message: string) {
    super(message);
    this.kind = kind;
  }
}

async function sound(bytes: ArrayBuffer, expected: ExpectedFile, sources: ModelFileSources) {
  return (
    bytes.byteLength === expected.size &&
    (await (sources.sha256 ?? sha256Hex)(bytes)) === expected.sha256
  );
}

async function openCache(sources: ModelFileSources): Promise<Cache | null> {
  try {
    return (await sources.caches?.open(MODEL_CACHE_NAME)) ?? null;
  } catch {
    return null;
  }
}

async function cachedCopy(cache: Cache, url: string): Promise<ArrayBuffer | null> {
  try {
    const hit = await cache.match(url);
    return hit ? await hit.arrayBuffer() : null;
  } catch {
    return null;
  }
}

async function download(url: string, sources: ModelFileSources, signal?: AbortSignal) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), sources.timeoutMs ?? DOWNLOAD_TIMEOUT_MS);
  const abort = () => controller.abort();
  signal?.addEventListener('abort', abort);
  try {
    const response = await sources.fetch(url, {
      credentials: 'omit',
      redirect: 'error',
      cache: 'no-store',
      signal: controller.signal,
    });
    if (!response.ok)
      throw new ModelFileError(
        'unavailable',
        `modèle de traduction indisponible (${response.status})`,
      );
    return await response.arrayBuffer();
  } catch (error) {
    if (error instanceof ModelFileError) throw error;
    throw new ModelFileError(
      'unavailable',
      controller.signal.aborted
        ? 'modèle de traduction indisponible (délai dépassé)'
        : 'modèle de traduction indisponible (réseau)',
    );
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener('abort', abort);
  }
}

/** The verified bytes of one model file. */
export async function modelFile(
  url: string,
  expected: ExpectedFile,
  sources: ModelFileSources,
  signal?: AbortSignal,
): Promise<ArrayBuffer> {
  const cache = await openCache(sources);
  if (cache) {
    const kept = await cachedCopy(cache, url);
    if (kept && (await sound(kept, expected, sources))) return kept;
    if (kept) await cache.delete(url).catch(() => false);
  }
  const bytes = await download(url, sources, signal);
  if (!(await sound(bytes, expected, sources)))
    throw new ModelFileError('refused', 'modèle de traduction refusé : empreinte inattendue');
  if (cache)
    await cache
      .put(
        url,
        new Response(bytes.slice(0), {
          headers: { 'content-type': 'application/octet-stream' },
        }),
      )
      .catch(() => undefined);
  return bytes;
}
