import { normalizeCustomTags, type CustomTag } from '@voldrane/contract/tag-keywords';
import type { Settings, SettingsStore } from '../stores/settings.ts';

/** The user's custom tags, as the synchroniser tells tags from other keywords with them. */
export function customTagsOf(settings: Settings): CustomTag[] {
  return normalizeCustomTags((settings.tags as { custom?: unknown } | undefined)?.custom);
}

/** What decides whether the sessions must re-read their category tags. */
export function customTagSignature(settings: Settings): string {
  const tags = (settings.tags as { custom?: unknown } | undefined)?.custom;
  return JSON.stringify(
    normalizeCustomTags(tags)
      .map((tag) => [tag.keyword.toLowerCase(), tag.name.trim().toLowerCase()])
      .sort(([a1, b1], [a2, b2]) => (a1! < a2! ? -1 : a1! > a2! ? 1 : b1! < b2! ? -1 : 1)),
  );
}

export interface SettingsServiceOptions {
  store: SettingsStore;
  /** Every open session re-reads its category tags. */
  rereadCategoryTags?: () => Promise<void> | void;
  log: (line: string) => void;
}

export interface SettingsService {
  get(): Settings;
  /** Stores the record whole; writes run one after another, in call order. */
  save(settings: unknown): Promise<void>;
  /** Reads, changes and writes the record inside the write queue. */
  update(change: (settings: Settings) => Settings): Promise<Settings>;
}

export class InvalidSettingsError extends Error {
  override name = 'InvalidSettingsError';
  constructor() {
    super('Réglages invalides : un objet est attendu.');
  }
}

export function createSettingsService(options: SettingsServiceOptions): SettingsService {
  const { store, log } = options;
  let chain: Promise<unknown> = Promise.resolve();

  // A failed write rejects its caller only; the next one still runs.
  const queued = <T>(work: () => Promise<T> | T): Promise<T> => {
    const next = chain.then(work, work);
    chain = next.catch(() => undefined);
    return next;
  };

  const write = async (settings: Settings) => {
    const before = customTagSignature(store.getSettings());
    store.saveSettings(settings);
    if (customTagSignature(settings) === before || !options.rereadCategoryTags) return;
    try {
      await options.rereadCategoryTags();
    } catch (error) {
      log(
        `[etiquettes] relecture des catégories impossible : ${error instanceof Error ? error.name : 'erreur'}`,
      );
    }
  };

  return {
    get: () => store.getSettings(),
    save: (settings) =>
      queued(async () => {
        if (typeof settings !== 'object' || settings === null || Array.isArray(settings))
          throw new InvalidSettingsError();
        await write(settings as Settings);
      }),
    update: (change) =>
      queued(async () => {
        const next = change(store.getSettings());
        await write(next);
        return next;
      }),
  };
}
