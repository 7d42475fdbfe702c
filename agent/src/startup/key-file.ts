import { mkdir, open, readFile, rename, unlink } from 'node:fs/promises';
import { join } from 'node:path';
import { keyOpensStores, storeFiles } from '../stores/store-damage.ts';
import {
  MASTER_KEY_ACCOUNT,
  MASTER_KEY_SERVICE,
  MasterKeyAbsentError,
  MasterKeyInvalidError,
  MasterKeyToolError,
  keyFromStoredValue,
  keyStoreAccount,
  newKeyValue,
  platformMasterKey,
  secretServiceLookup,
  secretServiceStore,
  type MasterKeyOptions,
} from './master-key.ts';

/**
 * Where the store key waits, readable by the user only, while no Secret
 * Service keeps it on a Linux desktop.
 */
export const MASTER_KEY_USER_FILE = 'agent.masterkey';

/**
 * What the system keyring did, for the advice the window gives:
 * "injoignable" when none answers (no tool, no service on the bus);
 * "sans-trousseau" when one answers but has no keyring to keep the key in
 * (none made yet, or the prompt that makes it cancelled); "verrouille" when
 * one answers without giving or keeping the key (locked, its prompt
 * dismissed, an item gone, no answer in time); "refuse" when it answered the
 * look-up but would not keep the key.
 */
export type KeyringState = 'injoignable' | 'sans-trousseau' | 'verrouille' | 'refuse';

/** What the window says about the key store: nothing when all is well. */
export interface KeyStoreNotice {
  /** "fichier": kept in the user's file; "memoire": the stores stay shut, nothing is kept after exit. */
  kind: 'fichier' | 'memoire';
  keyring: KeyringState;
}

export interface AgentKey {
  /** Absent when no key opens the stores there: the agent runs on memory. */
  key?: string;
  notice?: KeyStoreNotice;
  /** What the start-up writes to the log about the key store, if anything. */
  logLine?: string;
  /**
   * With the key from the user's file the start does not wait for the
   * keyring: this tries it afterwards, and says what the window shows then.
   */
  settle?: () => Promise<{ notice?: KeyStoreNotice; logLine?: string }>;
  /**
   * A key just made that the keyring did not keep waits in the user's file:
   * the window's new try moves it in (the keyring that just refused is not
   * asked again at once).
   */
  retry?: () => Promise<{ notice?: KeyStoreNotice; logLine?: string }>;
}

const PREFIX = '[voldrane-ingest-agent]';

function causeOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * What a failed keyring call says about the keyring, for the window. A call
 * to keep the key (`store`) comes after a look-up the keyring answered: its
 * failure is never taken for a keyring that does not answer.
 */
export function keyringStateOf(error: unknown, call: 'lookup' | 'store' = 'lookup'): KeyringState {
  if (error instanceof MasterKeyInvalidError) return 'verrouille';
  if (!(error instanceof MasterKeyToolError)) return 'injoignable';
  if (error.fault === 'delai') return 'verrouille';
  if (error.fault === 'introuvable') return 'injoignable';
  // The default keyring named but not there: never made, or its making cancelled.
  if (/does not exist|no such (secret )?collection/i.test(error.message)) return 'sans-trousseau';
  if (/lock|prompt|dismiss|cancel|denied/i.test(error.message)) return 'verrouille';
  return call === 'store' ? 'refuse' : 'injoignable';
}

async function readUserFile(file: string): Promise<string | undefined> {
  try {
    return keyFromStoredValue(await readFile(file, 'utf8'));
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === 'ENOENT') return undefined;
    throw error;
  }
}

/** Written whole under a temporary name with mode 0600 from its creation, then put in place. */
async function writeUserFile(dataDir: string, file: string, base64: string): Promise<void> {
  await mkdir(dataDir, { recursive: true, mode: 0o700 });
  const temporary = `${file}.tmp`;
  const handle = await open(temporary, 'w', 0o600);
  try {
    await handle.chmod(0o600);
    await handle.writeFile(base64);
    await handle.sync();
  } finally {
    await handle.close();
  }
  await rename(temporary, file);
}

interface Keyring {
  lookup(): Promise<string | null>;
  store(base64: string): Promise<void>;
}

function keyringOf(options: MasterKeyOptions): Keyring {
  const service = options.service ?? MASTER_KEY_SERVICE;
  const account = keyStoreAccount(options.account ?? MASTER_KEY_ACCOUNT);
  const limitMs = options.toolLimitMs;
  return {
    lookup: () => secretServiceLookup(service, account, options.env, limitMs),
    store: (base64) => secretServiceStore(service, account, base64, options.env, limitMs),
  };
}

/** Stores the key and reads it back: a keyring that does not give it back has not kept it. */
async function keepInKeyring(keyring: Keyring, hex: string): Promise<void> {
  await keyring.store(Buffer.from(hex, 'hex').toString('base64'));
  if ((await keyring.lookup()) !== hex)
    throw new MasterKeyToolError('le trousseau ne rend pas la clé qui lui a été confiée');
}

/**
 * After a start on the user's file: the keyring is asked, and never made to
 * forget what it holds. It holds the same key: the file goes. It holds
 * nothing: the file's key moves into it, and the file goes once the keyring
 * gives it back. It holds another key: both stay as they are, since either
 * may be the only copy of a key some data needs.
 */
async function settleFileKey(
  keyring: Keyring,
  file: string,
  key: string,
): Promise<{ notice?: KeyStoreNotice; logLine?: string }> {
  let held: string | null;
  try {
    held = await keyring.lookup();
  } catch (error) {
    return {
      notice: { kind: 'fichier', keyring: keyringStateOf(error) },
      logLine: `${PREFIX} trousseau du système (Secret Service) indisponible : clé maîtresse gardée dans un fichier réservé à l'utilisateur (${causeOf(error)})`,
    };
  }
  if (held !== null && held !== key) {
    return {
      logLine: `${PREFIX} le trousseau du système garde une autre clé que le fichier de clé : les deux sont gardées, celle du fichier ouvre les magasins`,
    };
  }
  try {
    if (held === null) await keepInKeyring(keyring, key);
  } catch (error) {
    return {
      notice: { kind: 'fichier', keyring: keyringStateOf(error, 'store') },
      logLine: `${PREFIX} clé maîtresse laissée dans son fichier : le trousseau du système ne l'a pas prise (${causeOf(error)})`,
    };
  }
  const where = held === null ? 'déplacée dans' : 'déjà dans';
  try {
    await unlink(file);
  } catch (error) {
    // The keyring holds the key: the file left behind goes at the next start.
    return {
      logLine: `${PREFIX} clé maîtresse ${where} le trousseau du système (Secret Service), fichier de clé non supprimé (${causeOf(error)})`,
    };
  }
  return {
    logLine: `${PREFIX} clé maîtresse ${where} le trousseau du système (Secret Service), fichier de clé supprimé`,
  };
}

/** No key opens the stores: they stay shut, untouched, until the keyring gives their key. */
function storesShut(state: KeyringState, cause: string): AgentKey {
  return {
    notice: { kind: 'memoire', keyring: state },
    logLine: `${PREFIX} aucune clé disponible n'ouvre les magasins chiffrés : ils restent fermés et intacts, aucune nouvelle clé n'est faite, poursuite sans persistance (magasins en mémoire) (${cause})`,
  };
}

/**
 * The agent's store key without the shell. A key is made only where no store
 * exists yet: while stores exist, a key that cannot open them would only hide
 * them, so whatever the keyring answers, the key is never replaced. On Linux,
 * when no Secret Service keeps the key, it waits in a file only the user can
 * read, and the window is told; with such a file the start goes on at once
 * and the keyring is tried afterwards. Other platforms keep their own store.
 */
export async function agentMasterKey(options: MasterKeyOptions): Promise<AgentKey> {
  if ((options.platform ?? process.platform) !== 'linux') {
    const mayMakeKey = storeFiles(options.dataDir).length === 0;
    try {
      return { key: await platformMasterKey({ ...options, mayMakeKey }) };
    } catch (error) {
      if (!(error instanceof MasterKeyAbsentError)) throw error;
      return storesShut('verrouille', error.message);
    }
  }
  const keyring = keyringOf(options);
  const file = join(options.dataDir, MASTER_KEY_USER_FILE);
  const inFile = await readUserFile(file);
  const stores = storeFiles(options.dataDir);
  if (inFile && keyOpensStores(stores, inFile))
    return { key: inFile, settle: () => settleFileKey(keyring, file, inFile) };

  let inKeyring: string | null;
  try {
    inKeyring = await keyring.lookup();
  } catch (error) {
    if (!(error instanceof MasterKeyToolError || error instanceof MasterKeyInvalidError))
      throw error;
    const state = keyringStateOf(error);
    if (stores.length > 0) return storesShut(state, causeOf(error));
    return makeKeyOnce(options.dataDir, async () => {
      const made = newKeyValue();
      await writeUserFile(options.dataDir, file, made.base64);
      return {
        key: made.hex,
        retry: () => settleFileKey(keyring, file, made.hex),
        notice: { kind: 'fichier', keyring: state },
        logLine: `${PREFIX} trousseau du système (Secret Service) indisponible : clé maîtresse gardée dans un fichier réservé à l'utilisateur (${causeOf(error)})`,
      };
    });
  }
  if (inKeyring) {
    // A key that opens none of the stores would only hide them; the file's,
    // if any, stays as it is.
    if (keyOpensStores(stores, inKeyring)) return { key: inKeyring };
    return storesShut('verrouille', "la clé du trousseau n'ouvre aucun magasin");
  }
  if (stores.length > 0)
    return storesShut('verrouille', 'le trousseau ne rend aucune clé maîtresse');

  return makeKeyOnce(options.dataDir, async () => {
    const made = newKeyValue();
    try {
      await keepInKeyring(keyring, made.hex);
      return { key: made.hex };
    } catch (error) {
      if (!(error instanceof MasterKeyToolError || error instanceof MasterKeyInvalidError))
        throw error;
      // A keyring that answers but does not keep the key (locked, full,
      // refusing): the key goes to the user's file, never only to memory.
      const cause = causeOf(error);
      await writeUserFile(options.dataDir, file, made.base64);
      return {
        key: made.hex,
        retry: () => settleFileKey(keyring, file, made.hex),
        notice: { kind: 'fichier', keyring: keyringStateOf(error, 'store') },
        logLine: `${PREFIX} le trousseau du système (Secret Service) n'a pas gardé la clé maîtresse : elle est gardée dans un fichier réservé à l'utilisateur (${cause})`,
      };
    }
  });
}

/** The first key made for each data folder in this process, made or being made. */
const madeKeys = new Map<string, Promise<AgentKey>>();

/**
 * Makes the data folder's first key once: two look-ups that run together (the
 * start's, still waiting on the keyring, and a new try's) must not each make
 * one, or the stores would open under one while the keyring keeps the other.
 * A make that failed may be tried again.
 */
function makeKeyOnce(dataDir: string, make: () => Promise<AgentKey>): Promise<AgentKey> {
  const known = madeKeys.get(dataDir);
  if (known) return known;
  const making = make();
  madeKeys.set(dataDir, making);
  making.catch(() => madeKeys.delete(dataDir));
  return making;
}

/**
 * The key the shell read from the keyring, unless it opens none of the
 * stores while the user's file holds one that does: the two are kept, and the
 * stores are opened with theirs.
 */
export async function storesKeyBeside(dataDir: string, given: string): Promise<string> {
  const stores = storeFiles(dataDir);
  if (keyOpensStores(stores, given)) return given;
  let inFile: string | undefined;
  try {
    inFile = await readUserFile(join(dataDir, MASTER_KEY_USER_FILE));
  } catch {
    return given;
  }
  return inFile && keyOpensStores(stores, inFile) ? inFile : given;
}
