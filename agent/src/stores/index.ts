import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { LogLine } from './database.ts';
import {
  MemoryAccountRecordStore,
  SqlCipherAccountRecordStore,
  type AccountRecordStore,
} from './accounts.ts';
import {
  createMemoryStoresFactory,
  createSqlCipherStoresFactory,
  type AccountStoresFactory,
} from './account-files.ts';
import {
  MemoryCollectionStore,
  SqlCipherCalendarJournalStore,
  SqlCipherCalendarStore,
  SqlCipherCalendarTaskStore,
  type CollectionStore,
} from './calendars.ts';
import {
  MemoryAddressBookStore,
  SqlCipherAddressBookStore,
  type AddressBookStore,
} from './contacts.ts';
import {
  MemoryDraftStore,
  MemoryMessageTemplateStore,
  SqlCipherDraftStore,
  SqlCipherMessageTemplateStore,
  type DraftStore,
  type MessageTemplateStore,
} from './drafts.ts';
import { MemoryFeedStore, SqlCipherFeedStore, type FeedStore } from './feeds.ts';
import {
  MemoryProductivityStore,
  SqlCipherProductivityStore,
  type ProductivityStore,
} from './productivity.ts';
import {
  MemoryCrValidationQueueStore,
  MemoryKeyValueStore,
  MemoryRecordStore,
  SqlCipherBristaneNoteStore,
  SqlCipherCrValidationQueueStore,
  SqlCipherInventoryStateStore,
  SqlCipherLomerandCampaignStore,
  SqlCipherZortakSessionStore,
  type CampaignStore,
  type CrValidationQueueStore,
  type KeyValueStore,
  type RecordStore,
} from './records.ts';
import { MemorySecretStore, SqlCipherSecretStore, type SecretStore } from './secrets.ts';
import {
  MemoryAddonPermissionStore,
  MemorySettingsStore,
  SqlCipherAddonPermissionStore,
  SqlCipherSettingsStore,
  type AddonPermissionStore,
  type SettingsStore,
} from './settings.ts';

export interface Persistence {
  dataDir: string;
  encryptionKey: string;
}

/** Every global store of the agent, encrypted on disk or kept in memory. */
export interface AgentStores {
  persistent: boolean;
  secrets: SecretStore;
  accounts: AccountRecordStore;
  settings: SettingsStore;
  addonPermissions: AddonPermissionStore;
  crValidation: CrValidationQueueStore;
  productivity: ProductivityStore;
  contacts: AddressBookStore;
  drafts: DraftStore;
  templates: MessageTemplateStore;
  calendars: CollectionStore;
  tasks: CollectionStore;
  journals: CollectionStore;
  feeds: FeedStore;
  zortakSession: RecordStore;
  inventory: RecordStore;
  bristaneNotes: KeyValueStore;
  assistantHistory: KeyValueStore;
  credentialSync: KeyValueStore;
  domainSync: KeyValueStore;
  /** Absent without persistence: the migration campaigns need the encrypted store. */
  lomerand: CampaignStore | null;
  /** Opens an account's offline, search and local stores. */
  accountStores: AccountStoresFactory;
  close(): void;
}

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
  const opened: { close(): void }[] = [];
  const open = <T extends { close(): void }>(make: () => T): T => {
    const store = make();
    opened.push(store);
    return store;
  };
  try {
    const stores: Omit<AgentStores, 'close'> = {
      persistent: true,
      secrets: open(() => new SqlCipherSecretStore(file('secrets.sqlite'), key)),
      accounts: open(() => new SqlCipherAccountRecordStore(file('accounts.sqlite'), key)),
      settings: open(() => new SqlCipherSettingsStore(file('settings.sqlite'), key)),
      addonPermissions: open(
        () => new SqlCipherAddonPermissionStore(file('addon-permissions.sqlite'), key),
      ),
      crValidation: open(
        () => new SqlCipherCrValidationQueueStore(file('cr-validation.sqlite'), key),
      ),
      productivity: open(() => new SqlCipherProductivityStore(file('productivity.sqlite'), key)),
      contacts: open(() => new SqlCipherAddressBookStore(file('contacts.sqlite'), key)),
      drafts: open(() => new SqlCipherDraftStore(file('drafts.sqlite'), key)),
      templates: open(() => new SqlCipherMessageTemplateStore(file('templates.sqlite'), key)),
      calendars: open(() => new SqlCipherCalendarStore(file('calendars.sqlite'), key)),
      tasks: open(() => new SqlCipherCalendarTaskStore(file('tasks.sqlite'), key)),
      journals: open(() => new SqlCipherCalendarJournalStore(file('journals.sqlite'), key)),
      feeds: open(() => new SqlCipherFeedStore(file('feeds.sqlite'), key, log)),
      zortakSession: open(
        () => new SqlCipherZortakSessionStore(file('zortak-session.sqlite'), key),
      ),
      inventory: open(() => new SqlCipherInventoryStateStore(file('inventory.sqlite'), key)),
      bristaneNotes: open(() => new SqlCipherBristaneNoteStore(file('bristane-notes.sqlite'), key)),
      assistantHistory: open(
        () =>
          new SqlCipherBristaneNoteStore(
            file('assistant-history.sqlite'),
            key,
            'assistant_history',
          ),
      ),
      credentialSync: open(
        () =>
          new SqlCipherBristaneNoteStore(
            file('credential-sync.sqlite'),
            key,
            'credential_sync_state',
          ),
      ),
      domainSync: open(
        () => new SqlCipherBristaneNoteStore(file('domain-sync.sqlite'), key, 'domain_sync_state'),
      ),
      lomerand: open(() => new SqlCipherLomerandCampaignStore(file('lomerand.sqlite'), key)),
      accountStores: createSqlCipherStoresFactory(dataDir, key, log),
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
    close: () => {},
  };
}

export function openAgentStores(persistence: Persistence | undefined, log: LogLine): AgentStores {
  return persistence ? openSqlCipherStores(persistence, log) : memoryStores();
}

export { createSqlCipherSecretStore } from './secrets.ts';
export {
  createSqlCipherStoresFactory,
  deleteAccountStoreFiles,
  removeOrphanAccountStores,
} from './account-files.ts';
