import { readdirSync, statSync } from 'node:fs';
import { basename, join } from 'node:path';
import { isDamage, setAside } from './damaged-cache.ts';
import { opensUnder, type LogLine } from './database.ts';
import type { SetAsideStore } from './set-aside-notices.ts';

export type { SetAsideStore } from './set-aside-notices.ts';

/** The stores whose loss would lose the user's secrets: their damage stops the start instead. */
const HOLDS_SECRETS = new Set(['secrets.sqlite']);

/**
 * Stores up to this size are read whole at each open, so that a damaged page
 * shows there rather than at some later call; larger ones show damage to
 * their header and schema at the open, the rest when it is read.
 */
const WHOLE_CHECK_BYTES = 16 * 1024 * 1024;

export class SecretsStoreDamagedError extends Error {
  override name = 'SecretsStoreDamagedError';
  readonly kind = 'secrets-endommages';
  readonly path: string;
  constructor(path: string) {
    super(
      `magasin des secrets endommagé : « ${path} » ne se lit plus ; il est laissé tel quel, les mots de passe qu'il garde en dépendent`,
    );
    this.path = path;
  }
}

function sizeOf(path: string): number {
  try {
    return statSync(path).size;
  } catch {
    return 0;
  }
}

/** The encrypted stores already made in the data folder (copies set aside for damage excluded). */
export function storeFiles(dataDir: string): string[] {
  try {
    return readdirSync(dataDir)
      .filter((name) => name.endsWith('.sqlite'))
      .map((name) => join(dataDir, name))
      .filter((path) => sizeOf(path) > 0);
  } catch {
    return [];
  }
}

/** Whether the key opens the stores there: one that opens is enough, the others may be damaged. */
export function keyOpensStores(stores: string[], key: string): boolean {
  return stores.length === 0 || stores.some((path) => opensUnder(path, key));
}

export interface StoreOpening {
  key: string;
  /** The key opens some store there: one that does not open is damaged, not under another key. */
  keyFits: boolean;
  log: LogLine;
  setAside: SetAsideStore[];
}

/**
 * Opens one global store. A file that cannot be read under a key that opens
 * the others is set aside under a name that says so (never deleted), and the
 * store starts empty; the caller tells the user. The secrets' store is never
 * set aside: its damage stops the start with its path.
 */
export function openOrSetAside<T>(path: string, opening: StoreOpening, make: () => T): T {
  const size = sizeOf(path);
  let damage: unknown;
  if (size > 0 && opening.keyFits && !opensUnder(path, opening.key, size <= WHOLE_CHECK_BYTES))
    damage = new Error('pages illisibles sous la clé qui ouvre les autres magasins');
  if (damage === undefined) {
    try {
      return make();
    } catch (error) {
      if (!opening.keyFits || !isDamage(error)) throw error;
      damage = error;
    }
  }
  if (HOLDS_SECRETS.has(basename(path))) throw new SecretsStoreDamagedError(path);
  const aside = setAside(path);
  const reason = damage instanceof Error ? damage.message : String(damage);
  opening.log(
    `[magasin] « ${basename(path)} » endommagé (${reason}) : mis de côté sous « ${basename(aside)} », repris vide`,
  );
  opening.setAside.push({ file: basename(path), aside });
  return make();
}
