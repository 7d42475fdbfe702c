// The page's translator: the update server's origin comes from the shell,
// the engine's module from the page's own files, the models through the
// page's Cache Storage. Until the origin is known nothing is offered.

import {
  createLocalTranslator,
  ENGINE_MODULE_PATH,
  type EngineModule,
  type LocalTranslator,
} from './local-translator.ts';
import { engineRegistry, updateOrigin } from './registry.ts';

export function pageTranslator(win: Window, origin: Promise<unknown>): LocalTranslator {
  let ready: LocalTranslator | null = null;
  const built = origin.then((value) => {
    const base = updateOrigin(value);
    if (!base) return null;
    ready = createLocalTranslator({
      load: () =>
        import(
          /* @vite-ignore */ new URL(ENGINE_MODULE_PATH, win.document.baseURI).href
        ) as Promise<EngineModule>,
      registry: engineRegistry(base),
      files: { caches: 'caches' in win ? win.caches : null, fetch: win.fetch.bind(win) },
    });
    return ready;
  });
  built.catch(() => undefined);
  const translator = async () => {
    const found = await built.catch(() => null);
    if (!found)
      throw new Error('traducteur sur le poste indisponible (serveur de mises à jour inconnu)');
    return found;
  };
  return {
    ready: built.catch(() => null),
    canTranslate: (from, to) => ready?.canTranslate(from, to) ?? false,
    translate: async (texts, from, to, options) =>
      (await translator()).translate(texts, from, to, options),
    probe: async () => (await translator()).probe(),
  };
}
