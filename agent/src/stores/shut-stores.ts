// The stores while the data folder's own stay shut: their key is not to be
// had (the keyring locked, its prompt dismissed, its item gone) or the
// secrets' store is damaged. The agent answers from empty stores in memory,
// and refuses every write there with a kind the page words: a write answered
// as saved would be dropped at the unlock or at exit.

import type { AgentStores } from './agent-stores.ts';

/** Why the stores stay shut. */
export type ShutCause = 'keyring' | 'damaged-secrets';

export class StoresShutError extends Error {
  override name = 'StoresShutError';
  readonly errorKind: 'keyring-locked' | 'stores-shut';
  constructor(cause: ShutCause) {
    super(
      cause === 'keyring'
        ? 'non gardé : trousseau verrouillé, les magasins chiffrés restent fermés'
        : 'non gardé : magasin des secrets endommagé, les magasins chiffrés restent fermés',
    );
    this.errorKind = cause === 'keyring' ? 'keyring-locked' : 'stores-shut';
  }
}

/**
 * The store with only the operations named open; any other refuses. What is
 * not named is refused, so that an operation added later cannot keep
 * something in memory by default.
 */
function readOnly<T extends object>(store: T, open: readonly (keyof T)[], cause: ShutCause): T {
  const allowed = new Set<PropertyKey>(open);
  const refuse = (): never => {
    throw new StoresShutError(cause);
  };
  return new Proxy(store, {
    get(target, name) {
      const value: unknown = Reflect.get(target, name);
      if (typeof value !== 'function') return value;
      return allowed.has(name) ? value.bind(target) : refuse;
    },
  });
}

/** Empty stores that read as empty and refuse every write; the account caches stay plain memory. */
export function shutStores(memory: AgentStores, cause: ShutCause): AgentStores {
  const collections = ['listCollections', 'listItems', 'getItem', 'revision', 'close'] as const;
  const keyValue = ['get', 'close'] as const;
  const record = ['load', 'close'] as const;
  return {
    ...memory,
    secrets: readOnly(memory.secrets, ['get', 'close'], cause),
    accounts: readOnly(memory.accounts, ['listAccountRecords', 'close'], cause),
    settings: readOnly(memory.settings, ['getSettings', 'close'], cause),
    addonPermissions: readOnly(memory.addonPermissions, ['loadGrants', 'close'], cause),
    crValidation: readOnly(memory.crValidation, ['list', 'get', 'close'], cause),
    productivity: readOnly(memory.productivity, ['list', 'get', 'close'], cause),
    contacts: readOnly(
      memory.contacts,
      ['listContacts', 'getContact', 'listGroups', 'getGroup', 'listCardDavTombstones', 'close'],
      cause,
    ),
    drafts: readOnly(memory.drafts, ['list', 'get', 'close'], cause),
    templates: readOnly(
      memory.templates,
      ['listMessageTemplates', 'getMessageTemplate', 'close'],
      cause,
    ),
    calendars: readOnly(memory.calendars, collections, cause),
    tasks: readOnly(memory.tasks, collections, cause),
    journals: readOnly(memory.journals, collections, cause),
    feeds: readOnly(memory.feeds, ['listFeeds', 'listEntries', 'countUnread', 'close'], cause),
    zortakSession: readOnly(memory.zortakSession, record, cause),
    inventory: readOnly(memory.inventory, record, cause),
    bristaneNotes: readOnly(memory.bristaneNotes, keyValue, cause),
    assistantHistory: readOnly(memory.assistantHistory, keyValue, cause),
    credentialSync: readOnly(memory.credentialSync, keyValue, cause),
    domainSync: readOnly(memory.domainSync, keyValue, cause),
  };
}
