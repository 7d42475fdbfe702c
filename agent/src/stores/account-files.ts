import { mkdirSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import type { LogLine } from './database.ts';
import { openOfflineCache } from './damaged-cache.ts';
import { storeFileSize } from './files.ts';
import { sendJournalPath, sendMarksPath } from './send-journal.ts';
import {
  MemoryLocalMailboxStore,
  SqlCipherLocalMailboxStore,
  type LocalMailboxStore,
} from './local-mailbox.ts';
import { MemoryOfflineStore, type OfflineStore } from './offline.ts';
import {
  MemorySearchIndexStore,
  SqlCipherSearchIndexStore,
  type SearchIndexStore,
} from './search-index.ts';

export class InvalidAccountIdError extends Error {
  override name = 'InvalidAccountIdError';
}

const ACCOUNT_ID = /^[\w-]+$/;

/** The id becomes part of file names: nothing that could leave the data folder. */
export function checkAccountId(accountId: string): string {
  if (typeof accountId !== 'string' || !ACCOUNT_ID.test(accountId)) {
    throw new InvalidAccountIdError(
      `Identifiant de compte invalide pour le cache local : "${String(accountId)}".`,
    );
  }
  return accountId;
}

export function accountStoreFiles(dataDir: string, accountId: string) {
  checkAccountId(accountId);
  return {
    offline: join(dataDir, `${accountId}.offline.sqlite`),
    search: join(dataDir, `${accountId}.search.sqlite`),
    local: join(dataDir, `${accountId}.local.sqlite`),
  };
}

export interface AccountStores {
  offline: OfflineStore;
  search: SearchIndexStore;
  /** Opened on first use: only POP3 accounts have a local mailbox. */
  localMailbox(): LocalMailboxStore;
  /** Where the offline cache's damaged file went, when it was set aside as these opened. */
  setAside?: string;
  close(): void;
}

/** `damaged`: what a statement said of the account's offline cache, set aside this time. */
export type AccountStoresFactory = (accountId: string, damaged?: string) => AccountStores;

export function createSqlCipherStoresFactory(
  dataDir: string,
  key: string,
  log: LogLine = (line) => process.stderr.write(`${line}\n`),
): AccountStoresFactory {
  mkdirSync(dataDir, { recursive: true });
  return (accountId, damaged) => {
    const files = accountStoreFiles(dataDir, accountId);
    let setAside: string | undefined;
    const offline = openOfflineCache(
      files.offline,
      key,
      log,
      accountId,
      damaged,
      (aside) => (setAside = aside),
    );
    let search: SqlCipherSearchIndexStore;
    try {
      search = new SqlCipherSearchIndexStore(files.search, key);
    } catch (error) {
      offline.close();
      throw error;
    }
    let local: SqlCipherLocalMailboxStore | undefined;
    return {
      offline,
      search,
      ...(setAside ? { setAside } : {}),
      localMailbox: () => (local ??= new SqlCipherLocalMailboxStore(files.local, key)),
      close: () => {
        offline.close();
        search.close();
        local?.close();
      },
    };
  };
}

/**
 * The in-memory twins of an account's stores. They live as long as the
 * process: reopening an account finds what it kept.
 */
export function createMemoryStoresFactory(): AccountStoresFactory {
  const kept = new Map<string, Omit<AccountStores, 'close'>>();
  return (accountId) => {
    checkAccountId(accountId);
    let stores = kept.get(accountId);
    if (!stores) {
      const local = new MemoryLocalMailboxStore();
      stores = {
        offline: new MemoryOfflineStore(),
        search: new MemorySearchIndexStore(),
        localMailbox: () => local,
      };
      kept.set(accountId, stores);
    }
    return { ...stores, close: () => {} };
  };
}

function removeWithCompanions(path: string): void {
  for (const file of [path, `${path}-wal`, `${path}-shm`]) rmSync(file, { force: true });
}

function removeJournal(path: string): void {
  for (const file of [path, sendMarksPath(path)]) rmSync(file, { force: true });
}

export function deleteAccountStoreFiles(
  dataDir: string,
  accountId: string,
  options: { keepLocalMailbox?: boolean } = {},
): void {
  const files = accountStoreFiles(dataDir, accountId);
  removeWithCompanions(files.offline);
  removeJournal(sendJournalPath(files.offline));
  removeWithCompanions(files.search);
  if (!options.keepLocalMailbox) removeWithCompanions(files.local);
}

const CACHE_FILE =
  /^([\w-]+)\.(?:(?:offline|search)\.sqlite(?:-wal|-shm)?|offline\.sends(?:\.marks)?)$/;

/**
 * Deletes the offline and search files of accounts that are not kept. The
 * local mailbox of a POP3 account holds the only copy of its mail: it stays.
 */
export function removeOrphanAccountStores(
  dataDir: string,
  keptIds: Iterable<string>,
): { accounts: number; freedBytes: number } {
  const kept = new Set(keptIds);
  const orphans = new Map<string, number>();
  let names: string[];
  try {
    names = readdirSync(dataDir);
  } catch {
    return { accounts: 0, freedBytes: 0 };
  }
  for (const name of names) {
    const match = CACHE_FILE.exec(name);
    if (!match || kept.has(match[1]!)) continue;
    orphans.set(match[1]!, orphans.get(match[1]!) ?? 0);
  }
  let freedBytes = 0;
  for (const id of orphans.keys()) {
    const files = accountStoreFiles(dataDir, id);
    const journal = sendJournalPath(files.offline);
    freedBytes +=
      storeFileSize(files.offline) +
      storeFileSize(files.search) +
      storeFileSize(journal) +
      storeFileSize(sendMarksPath(journal));
    removeWithCompanions(files.offline);
    removeJournal(journal);
    removeWithCompanions(files.search);
  }
  return { accounts: orphans.size, freedBytes };
}
