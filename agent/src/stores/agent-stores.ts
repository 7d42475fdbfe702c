import type { AccountStoresFactory } from './account-files.ts';
import type { AccountRecordStore } from './accounts.ts';
import type { CollectionStore } from './calendars.ts';
import type { AddressBookStore } from './contacts.ts';
import type { DraftStore, MessageTemplateStore } from './drafts.ts';
import type { FeedStore } from './feeds.ts';
import type { ProductivityStore } from './productivity.ts';
import type {
  CampaignStore,
  CrValidationQueueStore,
  KeyValueStore,
  RecordStore,
} from './records.ts';
import type { SecretStore } from './secrets.ts';
import type { AddonPermissionStore, SettingsStore } from './settings.ts';
import type { SetAsideStore } from './store-damage.ts';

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
  /** The stores found unreadable at the open, set aside and started empty. */
  setAside: SetAsideStore[];
  close(): void;
}
