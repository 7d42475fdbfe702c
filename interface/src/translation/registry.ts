// The engine's model registry: the pinned pairs with the full address of
// each file on the update server, its size and its digest.

import {
  pinnedModels,
  TRANSLATION_MODEL_PATH,
  type PinnedModels,
} from '@voldrane/contract/translation-models';

export interface RegistryFile {
  name: string;
  size: number;
  expectedSha256Hash: string;
}
export type EngineRegistry = Record<string, Record<string, RegistryFile>>;

/**
 * The update server's origin as the shell gives it: https, or http on the
 * loopback only (tests). Anything else gives none, and nothing is offered.
 */
export function updateOrigin(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    return null;
  }
  const loopback =
    url.hostname === '127.0.0.1' || url.hostname === '[::1]' || url.hostname === 'localhost';
  if (url.protocol !== 'https:' && !(url.protocol === 'http:' && loopback)) return null;
  if (url.username || url.password || url.search || url.hash) return null;
  return `${url.origin}${url.pathname.replace(/\/+$/, '')}`;
}

export function modelBase(origin: string): string {
  return `${origin}${TRANSLATION_MODEL_PATH}`;
}

export function engineRegistry(
  origin: string,
  models: PinnedModels = pinnedModels(),
): EngineRegistry {
  const base = modelBase(origin);
  const out: EngineRegistry = {};
  for (const [pair, files] of Object.entries(models)) {
    out[pair] = {};
    for (const [kind, file] of Object.entries(files))
      out[pair][kind] = {
        name: `${base}/${pair}/${file!.name}`,
        size: file!.size,
        expectedSha256Hash: file!.sha256,
      };
  }
  return out;
}
