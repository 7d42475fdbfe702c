import { readdirSync } from 'node:fs';
import { mkdir, open, readFile, rename, unlink } from 'node:fs/promises';
import { join } from 'node:path';
import {
  MASTER_KEY_ACCOUNT,
  MASTER_KEY_SERVICE,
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
 * Service answers on a Linux desktop.
 */
export const MASTER_KEY_USER_FILE = 'agent.masterkey';

/** What the window says about the key store: nothing when all is well. */
export interface KeyStoreNotice {
  /** "fichier": kept in the user's file; "memoire": nothing will be kept after exit. */
  kind: 'fichier' | 'memoire';
  /** Why the system's key store could not be used (the tool's own words). */
  cause: string;
}

export interface AgentKey {
  key: string;
  notice?: KeyStoreNotice;
  /** What the start-up writes to the log about the key store, if anything. */
  logLine?: string;
}

const PREFIX = '[voldrane-ingest-agent]';

function causeOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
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
    await handle.writeFile(base64);
    await handle.sync();
  } finally {
    await handle.close();
  }
  await rename(temporary, file);
}

/** Stores exist already: a new key could not open them. */
function storesExist(dataDir: string): boolean {
  try {
    return readdirSync(dataDir).some((name) => name.endsWith('.sqlite'));
  } catch {
    return false;
  }
}

/**
 * The agent's store key without the shell. On Linux, when no Secret Service
 * answers (no keyring daemon, as on many minimal desktops), the key is kept
 * in a file only the user can read rather than not at all, and the window is
 * told; once a Secret Service answers, the key moves into it and the file
 * goes. Other platforms keep their own store.
 */
export async function agentMasterKey(options: MasterKeyOptions): Promise<AgentKey> {
  if ((options.platform ?? process.platform) !== 'linux')
    return { key: await platformMasterKey(options) };
  const service = options.service ?? MASTER_KEY_SERVICE;
  const account = keyStoreAccount(options.account ?? MASTER_KEY_ACCOUNT);
  const file = join(options.dataDir, MASTER_KEY_USER_FILE);
  const inFile = await readUserFile(file);
  const limitMs = options.toolLimitMs;
  const lookup = () => secretServiceLookup(service, account, options.env, limitMs);
  const store = (base64: string) =>
    secretServiceStore(service, account, base64, options.env, limitMs);
  let inService: string | null;
  try {
    inService = await lookup();
  } catch (error) {
    if (!(error instanceof MasterKeyToolError)) throw error;
    const cause = causeOf(error);
    const notice: KeyStoreNotice = { kind: 'fichier', cause };
    const logLine = `${PREFIX} trousseau du système (Secret Service) indisponible : clé maîtresse gardée dans un fichier réservé à l'utilisateur (${cause})`;
    if (inFile) return { key: inFile, notice, logLine };
    // Stores made under a key that was in a keyring now gone: a new key
    // would not open them, the caller runs without persistence and says so.
    if (storesExist(options.dataDir)) throw error;
    const made = newKeyValue();
    await writeUserFile(options.dataDir, file, made.base64);
    return { key: made.hex, notice, logLine };
  }
  if (!inFile) {
    if (inService) return { key: inService };
    const made = newKeyValue();
    try {
      await store(made.base64);
      if ((await lookup()) !== made.hex)
        throw new MasterKeyToolError('le trousseau ne rend pas la clé qui lui a été confiée');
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
        notice: { kind: 'fichier', cause },
        logLine: `${PREFIX} le trousseau du système (Secret Service) n'a pas gardé la clé maîtresse : elle est gardée dans un fichier réservé à l'utilisateur (${cause})`,
      };
    }
  }
  // A Secret Service answers now: the key of the stores (the file's) moves
  // into it, and the file goes once the Secret Service gives it back.
  try {
    const base64 = Buffer.from(inFile, 'hex').toString('base64');
    await store(base64);
    if ((await lookup()) !== inFile)
      throw new MasterKeyToolError('le trousseau ne rend pas la clé qui lui a été confiée');
    await unlink(file);
    return {
      key: inFile,
      logLine: `${PREFIX} clé maîtresse déplacée dans le trousseau du système (Secret Service), fichier de clé supprimé`,
    };
  } catch (error) {
    const cause = causeOf(error);
    return {
      key: inFile,
      notice: { kind: 'fichier', cause },
      logLine: `${PREFIX} clé maîtresse laissée dans son fichier : le trousseau du système ne l'a pas prise (${cause})`,
    };
  }
}
