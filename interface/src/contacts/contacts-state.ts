// The contacts controller's shared state: the model, reading the address
// book and the settings into it, and one action at a time.
import type { CardDavAccount, ContactsModel, ContactsOptions } from './contacts-model.ts';
import { readDirectory, type PageDirectory } from './directory.ts';
import { findDuplicates } from './duplicates.ts';

export function createContactsState(options: ContactsOptions) {
  const { book } = options;
  const readAccount = (): CardDavAccount | null => {
    const value = options.settings.read().carddav as Partial<CardDavAccount> | undefined;
    return value &&
      typeof value.addressBookUrl === 'string' &&
      typeof value.credentialsSecretRef === 'string'
      ? (value as CardDavAccount)
      : null;
  };
  const readDirectories = (): PageDirectory[] => {
    const list = options.settings.read().directories;
    return Array.isArray(list) ? list.flatMap((d) => readDirectory(d) ?? []) : [];
  };
  const initial: ContactsModel = {
    contacts: [],
    groups: [],
    query: '',
    sort: 'displayName',
    groupFilter: null,
    selectedId: null,
    checkedIds: [],
    editing: false,
    form: null,
    groupEditor: null,
    confirm: null,
    duplicates: null,
    duplicateSuggestion: 0,
    canUndoMerge: false,
    mergeConflicts: [],
    associate: null,
    carddav: {
      account: readAccount(),
      form: null,
      found: null,
      pendingSecretRef: null,
      status: null,
      error: null,
      outcome: null,
    },
    directories: { directories: readDirectories(), form: null, testing: null, test: null },
    pending: false,
    notice: null,
    canImport: options.pickFiles !== undefined,
    canChoosePhoto: options.pickFiles !== undefined,
    canExport: options.saveFile !== undefined,
    canPrint: options.print !== undefined,
    canCompose: Boolean(options.compose),
    canSendCard: Boolean(options.compose),
  };
  const listeners = new Set<(model: ContactsModel) => void>();
  const set = (changes: Partial<ContactsModel>) => {
    state.model = { ...state.model, ...changes };
    for (const listener of listeners) listener(state.model);
  };

  async function reload(): Promise<void> {
    const [contacts, groups] = await Promise.all([book.list(), book.listGroups()]);
    const ids = new Set(contacts.map((c) => c.id));
    set({
      contacts: [...contacts],
      groups: [...groups],
      selectedId:
        state.model.selectedId && ids.has(state.model.selectedId) ? state.model.selectedId : null,
      checkedIds: state.model.checkedIds.filter((id) => ids.has(id)),
      duplicateSuggestion: state.duplicatesLater ? 0 : findDuplicates(contacts).length,
      carddav: { ...state.model.carddav, account: readAccount() },
      directories: { ...state.model.directories, directories: readDirectories() },
    });
  }

  /** One action at a time; a failure shows the error notice and keeps the view. */
  async function run(work: () => Promise<void>): Promise<void> {
    if (state.model.pending) return;
    set({ pending: true, notice: null });
    try {
      await work();
    } catch {
      set({ notice: { kind: 'error' } });
    } finally {
      set({ pending: false });
    }
  }

  const state = {
    options,
    book,
    /** What the view draws; replaced, never changed in place. */
    model: initial,
    /** Set when the user puts the duplicates suggestion off for this session. */
    duplicatesLater: false,
    listeners,
    set,
    reload,
    run,
    readAccount,
  };
  return state;
}

export type ContactsState = ReturnType<typeof createContactsState>;
