import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { LogLine } from './database.ts';
import { keyOpensStores, openOrSetAside, storeFiles, type StoreOpening } from './store-damage.ts';
import { MemoryAccountRecordStore, SqlCipherAccountRecordStore } from './accounts.ts';
import { createMemoryStoresFactory, createSqlCipherStoresFactory } from './account-files.ts';
import {
  MemoryCollectionStore,
  SqlCipherCalendarJournalStore,
  SqlCipherCalendarStore,
  SqlCipherCalendarTaskStore,
} from './calendars.ts';
import { MemoryAddressBookStore, SqlCipherAddressBookStore } from './contacts.ts';
import {
  MemoryDraftStore,
  MemoryMessageTemplateStore,
  SqlCipherDraftStore,
  SqlCipherMessageTemplateStore,
} from './drafts.ts';
import { MemoryFeedStore, SqlCipherFeedStore } from './feeds.ts';
import { MemoryProductivityStore, SqlCipherProductivityStore } from './productivity.ts';
import {
  MemoryCrValidationQueueStore,
  MemoryKeyValueStore,
  MemoryRecordStore,
  SqlCipherBristaneNoteStore,
  SqlCipherCrValidationQueueStore,
  SqlCipherInventoryStateStore,
  SqlCipherLomerandCampaignStore,
  SqlCipherZortakSessionStore,
} from './records.ts';
import { MemorySecretStore, SqlCipherSecretStore } from './secrets.ts';
import { shutStores, type ShutCause } from './shut-stores.ts';
import type { AgentStores } from './agent-stores.ts';
import {
  MemoryAddonPermissionStore,
  MemorySettingsStore,
  SqlCipherAddonPermissionStore,
  SqlCipherSettingsStore,
} from './settings.ts';

export interface Persistence {
  dataDir: string;
  encryptionKey: string;
}

export type { AgentStores } from './agent-stores.ts';

function closer(stores: { close(): void }[]): () => void {
  return () => {
    for (const store of stores) {
      try {
        store.close();
      } catch {
        // a store that fails to close must not keep the others open
      }
    }
  };
}

/**
 * Opens every global store in the data folder under the key. A store that
 * cannot be read (wrong key, damaged file) throws; the ones already opened are
 * closed first.
 */
export function openSqlCipherStores(persistence: Persistence, log: LogLine): AgentStores {
  const { dataDir, encryptionKey: key } = persistence;
  mkdirSync(dataDir, { recursive: true });
  const file = (name: string) => join(dataDir, name);
  const opening: StoreOpening = {
    key,
    keyFits: keyOpensStores(storeFiles(dataDir), key),
    log,
    setAside: [],
  };
  const opened: { close(): void }[] = [];
  const open = <T extends { close(): void }>(make: (path: string) => T, name: string): T => {
    const store = openOrSetAside(file(name), opening, () => make(file(name)));
    opened.push(store);
    return store;
  };
  try {
    const stores: Omit<AgentStores, 'close'> = {
      persistent: true,
      secrets: open((path) => new SqlCipherSecretStore(path, key), 'secrets.sqlite'),
      accounts: open((path) => new SqlCipherAccountRecordStore(path, key), 'accounts.sqlite'),
      settings: open((path) => new SqlCipherSettingsStore(path, key), 'settings.sqlite'),
      addonPermissions: open(
        (path) => new SqlCipherAddonPermissionStore(path, key),
        'addon-permissions.sqlite',
      ),
      crValidation: open(
        (path) => new SqlCipherCrValidationQueueStore(path, key),
        'cr-validation.sqlite',
      ),
      productivity: open(
        (path) => new SqlCipherProductivityStore(path, key),
        'productivity.sqlite',
      ),
      contacts: open((path) => new SqlCipherAddressBookStore(path, key), 'contacts.sqlite'),
      drafts: open((path) => new SqlCipherDraftStore(path, key), 'drafts.sqlite'),
      templates: open((path) => new SqlCipherMessageTemplateStore(path, key), 'templates.sqlite'),
      calendars: open((path) => new SqlCipherCalendarStore(path, key), 'calendars.sqlite'),
      tasks: open((path) => new SqlCipherCalendarTaskStore(path, key), 'tasks.sqlite'),
      journals: open((path) => new SqlCipherCalendarJournalStore(path, key), 'journals.sqlite'),
      feeds: open((path) => new SqlCipherFeedStore(path, key, log), 'feeds.sqlite'),
      zortakSession: open(
        (path) => new SqlCipherZortakSessionStore(path, key),
        'zortak-session.sqlite',
      ),
      inventory: open((path) => new SqlCipherInventoryStateStore(path, key), 'inventory.sqlite'),
      bristaneNotes: open(
        (path) => new SqlCipherBristaneNoteStore(path, key),
        'bristane-notes.sqlite',
      ),
      assistantHistory: open(
        (path) => new SqlCipherBristaneNoteStore(path, key, 'assistant_history'),
        'assistant-history.sqlite',
      ),
      credentialSync: open(
        (path) => new SqlCipherBristaneNoteStore(path, key, 'credential_sync_state'),
        'credential-sync.sqlite',
      ),
      domainSync: open(
        (path) => new SqlCipherBristaneNoteStore(path, key, 'domain_sync_state'),
        'domain-sync.sqlite',
      ),
      lomerand: open((path) => new SqlCipherLomerandCampaignStore(path, key), 'lomerand.sqlite'),
      accountStores: createSqlCipherStoresFactory(dataDir, key, log),
      setAside: opening.setAside,
    };
    return { ...stores, close: closer(opened) };
  } catch (error) {
    closer(opened)();
    throw error;
  }
}

/** The twins used without a data folder or without a key: everything lasts as long as the process. */
export function memoryStores(): AgentStores {
  return {
    persistent: false,
    secrets: new MemorySecretStore(),
    accounts: new MemoryAccountRecordStore(),
    settings: new MemorySettingsStore(),
    addonPermissions: new MemoryAddonPermissionStore(),
    crValidation: new MemoryCrValidationQueueStore(),
    productivity: new MemoryProductivityStore(),
    contacts: new MemoryAddressBookStore(),
    drafts: new MemoryDraftStore(),
    templates: new MemoryMessageTemplateStore(),
    calendars: new MemoryCollectionStore(),
    tasks: new MemoryCollectionStore(),
    journals: new MemoryCollectionStore(),
    feeds: new MemoryFeedStore(),
    zortakSession: new MemoryRecordStore(),
    inventory: new MemoryRecordStore(),
    bristaneNotes: new MemoryKeyValueStore(),
    assistantHistory: new MemoryKeyValueStore(),
    credentialSync: new MemoryKeyValueStore(),
    domainSync: new MemoryKeyValueStore(),
    lomerand: null,
    accountStores: createMemoryStoresFactory(),
    setAside: [],
    close: () => {},
  };
}

/**
 * The stores on disk under the key; without it, memory: for the life of the
 * process, or, when the data folder's stores stay shut (`shut`), empty and
 * refusing every write.
 */
export function openAgentStores(
  persistence: Persistence | undefined,
  log: LogLine,
  shut?: ShutCause,
): AgentStores {
  if (persistence) return openSqlCipherStores(persistence, log);
  return shut ? shutStores(memoryStores(), shut) : memoryStores();
}

export { createSqlCipherSecretStore } from './secrets.ts';
export {
  createSqlCipherStoresFactory,
  deleteAccountStoreFiles,
  removeOrphanAccountStores,
} from './account-files.ts';
