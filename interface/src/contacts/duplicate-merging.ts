// Duplicate contacts: finding them, merging one group, all or the checked
// contacts, and undoing the last merge.
import type { FormField } from './contacts-model.ts';
import type { ContactsState } from './contacts-state.ts';
import { findDuplicates, mergeContacts, type MergeConflict } from './duplicates.ts';
import { createContact, createGroup, type Contact, type ContactGroup } from './records.ts';

export function createDuplicateMerging(state: ContactsState) {
  const { book, set, run, reload } = state;
  let undo: { contacts: Contact[]; groups: ContactGroup[]; mergedId: string } | null = null;

  async function mergeGroup(contacts: readonly Contact[]): Promise<void> {
    const involved = new Set(contacts.map((c) => c.id));
    const snapshot = {
      contacts: [...contacts],
      groups: state.model.groups.filter((g) => g.contactIds.some((id) => involved.has(id))),
    };
    const result = mergeContacts(contacts);
    const groupIds = [...new Set([...result.merged.groupIds, ...snapshot.groups.map((g) => g.id)])];
    const merged = createContact({ ...result.merged, groupIds });
    await book.save(merged);
    await book.remove(result.removed.map((c) => c.id));
    for (const group of await book.listGroups())
      if (groupIds.includes(group.id) && !group.contactIds.includes(merged.id))
        await book.saveGroup(
          createGroup({ ...group, contactIds: [...group.contactIds, merged.id] }),
        );
    undo = { ...snapshot, mergedId: merged.id };
    set({ canUndoMerge: true, mergeConflicts: result.conflicts, selectedId: merged.id });
  }

  const actions: Record<string, (data: FormField) => Promise<void>> = {
    'contacts.duplicates': async () => {
      const duplicates = findDuplicates(state.model.contacts);
      if (duplicates.length === 0) set({ duplicates: null, notice: { kind: 'noDuplicates' } });
      else set({ duplicates, editing: false, form: null });
    },
    'contacts.duplicates.close': async () => set({ duplicates: null }),
    'contacts.duplicates.later': async () => {
      state.duplicatesLater = true;
      set({ duplicateSuggestion: 0 });
    },
    'contacts.duplicates.merge': (data) =>
      run(async () => {
        const group = state.model.duplicates?.[Number(data('data-index'))];
        if (!group) return;
        await mergeGroup(group.contacts);
        await reload();
        const duplicates = findDuplicates(state.model.contacts);
        set({
          duplicates: duplicates.length ? duplicates : null,
          notice: { kind: 'merged', count: 1 },
        });
      }),
    'contacts.duplicates.mergeAll': () =>
      run(async () => {
        const groups = state.model.duplicates ?? findDuplicates(state.model.contacts);
        const conflicts: MergeConflict[] = [];
        const snapshots: { contacts: Contact[]; groups: ContactGroup[] } = {
          contacts: [],
          groups: [],
        };
        for (const group of groups) {
          await mergeGroup(group.contacts);
          conflicts.push(...state.model.mergeConflicts);
          snapshots.contacts.push(...undo!.contacts);
          for (const g of undo!.groups)
            if (!snapshots.groups.some((k) => k.id === g.id)) snapshots.groups.push(g);
        }
        undo = { ...snapshots, mergedId: '' };
        await reload();
        set({
          duplicates: null,
          mergeConflicts: conflicts,
          notice: { kind: 'merged', count: groups.length },
        });
      }),
    'contacts.mergeSelected': () =>
      run(async () => {
        const chosen = state.model.contacts.filter((c) => state.model.checkedIds.includes(c.id));
        if (chosen.length < 2) return;
        await mergeGroup(chosen);
        set({ checkedIds: [] });
        await reload();
        set({ notice: { kind: 'merged', count: 1 } });
      }),
    'contacts.duplicates.undo': () =>
      run(async () => {
        if (!undo) return;
        for (const contact of undo.contacts) await book.save(contact);
        for (const group of undo.groups) await book.saveGroup(group);
        undo = null;
        await reload();
        set({ canUndoMerge: false, mergeConflicts: [], notice: { kind: 'mergeUndone' } });
      }),
  };

  return { actions };
}
