/**
 * Translation on this workstation for the digest reader: the language of a
 * text, whether the local models cover a pair, the translation itself (the
 * engine runs in one worker of this page; its models come from the front's
 * own `/traduction/` routes), and the per-section offer. Points the local
 * models do not cover go to the AI engine when it is wired. The source text
 * stays shown; a translation is added beside it, never in its place.
 */

import {
  DIGEST_DETECTION,
  detectTextLanguage as detectWith,
} from '@voldrane/contract/language-detection';
import { baseLanguage, translationRoute } from '@voldrane/contract/translation-models';

export const REGISTRY_URL = '/traduction/registry.json';
export const ENGINE_MODULE = 'vendor/bergamot/translator.js';
export const DOWNLOAD_TIMEOUT_MS = 300_000;

export function detectTextLanguage(text: string): string | null {
  return detectWith(text, DIGEST_DETECTION);
}

let registry: Promise<Set<string>> | null = null;

/** The pairs the front offers; a missing registry counts as an empty one. */
function pairs(fetchImpl: typeof fetch = fetch): Promise<Set<string>> {
  registry ??= fetchImpl(REGISTRY_URL, { credentials: 'omit', cache: 'no-store' })
    .then(async (response) =>
      response.ok ? new Set(Object.keys(await response.json())) : new Set<string>(),
    )
    .catch(() => new Set<string>());
  return registry;
}

export async function canTranslate(
  from: string | null | undefined,
  to: string | null | undefined,
): Promise<boolean> {
  if (!from || !to || baseLanguage(from) === baseLanguage(to)) return false;
  return translationRoute(await pairs(), from, to) !== null;
}

interface Engine {
  translate(request: {
    from: string;
    to: string;
    text: string;
    html: boolean;
  }): Promise<{ target: { text: string } }>;
  delete(): Promise<void>;
}
type EngineModule = {
  BatchTranslator: new (options: Record<string, unknown>) => Engine;
};

/** How the engine's module is loaded; a test may put its own in place. */
export const engineLoader = {
  load: (): Promise<EngineModule> =>
    import(
      /* @vite-ignore */ new URL(ENGINE_MODULE, document.baseURI).href
    ) as Promise<EngineModule>,
};

let engine: Engine | null = null;
const listeners = new Set<(error: Error) => void>();

/** The texts translated as plain text, in order. A failed engine is disposed of and built anew next time. */
export async function translateTexts(
  texts: readonly string[],
  from: string,
  to: string,
): Promise<string[]> {
  let stop: (error: Error) => void = () => undefined;
  const failed = new Promise<never>((_, reject) => (stop = reject));
  listeners.add(stop);
  try {
    if (!engine) {
      const module = await engineLoader.load();
      engine = new module.BatchTranslator({
        registryUrl: REGISTRY_URL,
        workers: 1,
        downloadTimeout: DOWNLOAD_TIMEOUT_MS,
        onerror: (error: Error) => {
          for (const listener of [...listeners]) listener(error);
        },
      });
    }
    const current = engine;
    const answers = await Promise.race([
      Promise.all(texts.map((text) => current.translate({ from, to, text, html: false }))),
      failed,
    ]);
    return answers.map((answer) => answer.target.text);
  } catch (error) {
    const broken = engine;
    engine = null;
    void broken?.delete().catch(() => undefined);
    throw error;
  } finally {
    listeners.delete(stop);
  }
}

/** A point of a section, as the reader shows it. */
export interface OfferPoint {
  readonly text: string;
  /** Where its translation goes: right after this element. */
  readonly element: Element;
  /** The language of the message its first citation comes from, when known. */
  readonly sourceLanguage?: string | null;
}

export interface OfferTexts {
  button(languageName: string): string;
  pending: string;
  localMark: string;
  assistMark: string;
  failed: string;
}

export interface OfferOptions {
  /** The section's head, where the button goes. */
  readonly head: Element;
  readonly points: readonly OfferPoint[];
  /** The display language. */
  readonly target: string;
  readonly texts: OfferTexts;
  /** False once the user opened another entry. */
  stillOpen(): boolean;
  /** Asks the AI engine, when it is wired; none leaves such points untranslated. */
  assist?(text: string, target: string): Promise<string>;
  translate?: typeof translateTexts;
  canTranslate?: typeof canTranslate;
}

function languageNameIn(code: string): string {
  try {
    return new Intl.DisplayNames([code], { type: 'language' }).of(code) ?? code;
  } catch {
    return code;
  }
}

/**
 * Adds the section's "translate" button when something in it is not in the
 * display language and can be translated here or by the AI engine.
 */
export async function offerTranslation(options: OfferOptions): Promise<HTMLButtonElement | null> {
  const doc = options.head.ownerDocument;
  const target = baseLanguage(options.target);
  const local = new Map<string, OfferPoint[]>();
  const remote: OfferPoint[] = [];
  for (const point of options.points) {
    const language = detectTextLanguage(point.text) ?? point.sourceLanguage ?? null;
    if (language && baseLanguage(language) === target) continue;
    if (language && (await (options.canTranslate ?? canTranslate)(language, target))) {
      const group = local.get(language) ?? [];
      group.push(point);
      local.set(language, group);
    } else if (options.assist) remote.push(point);
  }
  if ((local.size === 0 && remote.length === 0) || !options.stillOpen()) return null;

  const button = doc.createElement('button');
  button.type = 'button';
  button.className = 'translate';
  button.textContent = options.texts.button(languageNameIn(target));
  const status = doc.createElement('p');
  status.setAttribute('role', 'status');
  status.className = 'muted translate-status';
  const insertAfter = (point: OfferPoint, mark: string, text: string) => {
    const note = doc.createElement('p');
    note.className = 'translation';
    note.lang = target;
    const label = doc.createElement('span');
    label.className = 'muted';
    label.textContent = `${mark} `;
    note.append(label, text);
    point.element.after(note);
  };
  button.addEventListener('click', () => {
    void (async () => {
      button.disabled = true;
      status.textContent = options.texts.pending;
      button.after(status);
      try {
        for (const [from, group] of local) {
          const out = await (options.translate ?? translateTexts)(
            group.map((p) => p.text),
            from,
            target,
          );
          if (!options.stillOpen()) return;
          group.forEach((point, i) => insertAfter(point, options.texts.localMark, out[i] ?? ''));
        }
        for (const point of remote) {
          if (!options.stillOpen()) return;
          try {
            const text = await options.assist!(point.text, target);
            if (!options.stillOpen()) return;
            insertAfter(point, options.texts.assistMark, text);
          } catch {
            // An answer the AI engine could not give is only missing.
          }
        }
        status.remove();
        button.remove();
      } catch {
        status.textContent = options.texts.failed;
        status.setAttribute('role', 'alert');
        button.disabled = false;
      }
    })();
  });
  options.head.append(' ', button);
  return button;
}

/**
 * The digest reader's offers, section by section (the synthesis, then the
 * points to verify). `assist` is given only when the AI engine is wired.
 */
export function offerDigestTranslation(
  article: Element,
  options: {
    target: string;
    texts: OfferTexts;
    assist?: (text: string, target: string) => Promise<string>;
  },
): void {
  const stillOpen = () => article.isConnected;
  void (async () => {
    for (const selector of ['section.synthesis', 'section.to-verify']) {
      const section = article.querySelector(selector);
      const head = section?.querySelector('h2');
      if (!section || !head) continue;
      const points = [...section.querySelectorAll('li.point')].map((element) => ({
        element,
        text: element.querySelector('span')?.textContent ?? '',
      }));
      await offerTranslation({
        head,
        points: points.filter((p) => p.text.trim() !== ''),
        target: options.target,
        texts: options.texts,
        stillOpen,
        ...(options.assist ? { assist: options.assist } : {}),
      }).catch(() => null);
    }
  })();
}
