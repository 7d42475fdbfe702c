// The contacts panel's controller: selection, groups, the contact form with
// saving and deleting, and the collected addresses; it joins the parts that
// exchange contacts (contact-exchange.ts), merge duplicates
// (duplicate-merging.ts) and reach other address books (address-sources.ts).
// Clicks arrive as data-action names, forms as their fields; the view draws
// the model.

import { photoFromBytes } from '@voldrane/contract/contact-photo';
import {
  contactFromForm,
  EMPTY_VALUES,
  formValuesFromFields,
  formValuesOf,
} from './contact-form.ts';
import { createAddressSources } from './address-sources.ts';
import { createContactExchange } from './contact-exchange.ts';
import {
  PHOTO_TYPES,
  type ContactFormValues,
  type ContactsModel,
  type ContactsOptions,
  type FormField,
  type FormFields,
} from './contacts-model.ts';
import { createContactsState } from './contacts-state.ts';
import { createDuplicateMerging } from './duplicate-merging.ts';
import {
  createContact,
  createGroup,
  findContactByAddress,
  foldName,
  type Contact,
  type ContactGroup,
} from './records.ts';

export type ContactsController = ReturnType<typeof createContactsController>;

export function createContactsController(options: ContactsOptions) {
  const state = createContactsState(options);
  const { book, set, run, reload } = state;
  const sources = createAddressSources(state);

  const groupOf = (id: string | null) => state.model.groups.find((g) => g.id === id) ?? null;
  const firstAddresses = (group: ContactGroup) =>
    group.contactIds.flatMap((id) => {
      const a = state.model.contacts.find((c) => c.id === id)?.emails[0]?.address;
      return a ? [a] : [];
    });

  function openForm(contact: Contact | null, values?: Partial<ContactFormValues>): void {
    const groupIds = contact
      ? state.model.groups.filter((g) => g.contactIds.includes(contact.id)).map((g) => g.id)
      : state.model.groupFilter
        ? [state.model.groupFilter]
        : [];
    set({
      editing: true,
      form: {
        id: contact?.id ?? null,
        values: { ...(contact ? formValuesOf(contact) : EMPTY_VALUES), ...values },
        groupIds,
        errors: [],
      },
      confirm: null,
    });
  }

  async function saveForm(values: ContactFormValues, groupIds: string[]): Promise<void> {
    const form = state.model.form;
    if (!form) return;
    const base = form.id ? (state.model.contacts.find((c) => c.id === form.id) ?? null) : null;
    const primary = values.primaryEmail.trim();
    const owner = primary ? findContactByAddress(state.model.contacts, primary) : null;
    if (owner && owner.id !== form.id && owner.source !== 'collected') {
      set({ form: { ...form, values, groupIds }, notice: { kind: 'duplicate' } });
      return;
    }
    // A new contact takes the place of the collected one with its address.
    const absorbed = owner && owner.id !== form.id && owner.source === 'collected' ? owner : null;
    const id = form.id ?? absorbed?.id ?? options.newId();
    const made = contactFromForm(values, base ?? (absorbed && !form.id ? absorbed : null), id);
    if ('errors' in made) {
      set({ form: { ...form, values, groupIds, errors: made.errors } });
      return;
    }
    const contact = createContact({
      ...made.contact,
      groupIds,
      source: made.contact.source === 'collected' ? 'local' : made.contact.source,
    });
    await book.save(contact);
    if (absorbed && form.id) await book.remove([absorbed.id]);
    for (const group of state.model.groups) {
      const wanted = groupIds.includes(group.id);
      if (wanted === group.contactIds.includes(id)) continue;
      await book.saveGroup(
        createGroup({
          ...group,
          contactIds: wanted ? [...group.contactIds, id] : group.contactIds.filter((c) => c !== id),
        }),
      );
    }
    await reload();
    set({ editing: false, form: null, selectedId: id, associate: null, notice: { kind: 'saved' } });
  }

  /** Adds the waiting values to a contact and opens its form. */
  function associateWith(contactId: string): void {
    const contact = state.model.contacts.find((c) => c.id === contactId);
    const values = state.model.associate;
    if (!contact || !values) return;
    const current = formValuesOf(contact);
    const extra = values.primaryEmail?.trim();
    set({ associate: null, selectedId: contact.id });
    openForm(contact, {
      ...(extra && !contact.emails.some((e) => e.address.toLowerCase() === extra.toLowerCase())
        ? { additionalEmails: [...current.additionalEmails, { address: extra, label: '' }] }
        : {}),
      ...(values.phones ? { phones: [...current.phones, ...values.phones] } : {}),
    });
  }

  const actions: Record<string, (data: FormField, extra?: { toggle?: boolean }) => Promise<void>> =
    {
      'contacts.new': async () => openForm(null),
      'contacts.edit': async (data) => {
        const contact = state.model.contacts.find(
          (c) => c.id === (data('data-contact-id') || state.model.selectedId),
        );
        if (contact) openForm(contact);
      },
      'contacts.closeForm': async () => set({ editing: false, form: null }),
      'contacts.cancel': async () =>
        set({ editing: false, form: null, confirm: null, groupEditor: null }),
      'contacts.list': async () =>
        set({ editing: false, form: null, selectedId: null, duplicates: null }),
      'contacts.select': async (data, extra) => {
        const id = data('data-contact-id');
        if (!id) return;
        if (state.model.associate) {
          associateWith(id);
          return;
        }
        if (extra?.toggle) {
          const checked = new Set(state.model.checkedIds);
          if (state.model.selectedId && checked.size === 0) checked.add(state.model.selectedId);
          if (checked.has(id)) checked.delete(id);
          else checked.add(id);
          set({ checkedIds: [...checked] });
          return;
        }
        set({ selectedId: id, checkedIds: [], editing: false, form: null, confirm: null });
      },
      'contacts.selection.clear': async () => set({ checkedIds: [] }),
      'contacts.filterGroup': async (data) => set({ groupFilter: data('data-group-id') || null }),
      'contacts.compose': async (data) => {
        const contact = state.model.contacts.find(
          (c) => c.id === (data('data-contact-id') || state.model.selectedId),
        );
        const address = contact?.emails[0]?.address;
        if (address) options.compose?.to([address], 'to');
      },
      'contacts.group.compose': async (data) => {
        const group = groupOf(data('data-group-id') || state.model.groupFilter);
        if (group) options.compose?.to(firstAddresses(group), 'to');
      },
      'contacts.group.composeBcc': async (data) => {
        const group = groupOf(data('data-group-id') || state.model.groupFilter);
        if (group) options.compose?.to(firstAddresses(group), 'bcc');
      },
      'contacts.photo.choose': () =>
        run(async () => {
          const [file] = (await options.pickFiles?.(PHOTO_TYPES, false)) ?? [];
          if (!file || !state.model.form) return;
          const photo = file.size <= 150_000 ? photoFromBytes(await file.bytes()) : null;
          if (!photo) set({ notice: { kind: 'photoInvalid' } });
          else
            set({ form: { ...state.model.form, values: { ...state.model.form.values, photo } } });
        }),
      'contacts.photo.remove': async () => {
        if (state.model.form)
          set({ form: { ...state.model.form, values: { ...state.model.form.values, photo: '' } } });
      },
      'contacts.delete': async () => {
        if (state.model.checkedIds.length || state.model.selectedId) set({ confirm: 'delete' });
      },
      'contacts.confirmDelete': () =>
        run(async () => {
          const ids = state.model.checkedIds.length
            ? state.model.checkedIds
            : state.model.selectedId
              ? [state.model.selectedId]
              : [];
          await book.remove(ids);
          set({ confirm: null, selectedId: null, checkedIds: [], editing: false, form: null });
          await reload();
          set({ notice: { kind: 'deleted', count: ids.length } });
        }),
      'contacts.newGroup': async () => set({ groupEditor: { name: '' } }),
      'contacts.renameGroup': async (data) => {
        const group = groupOf(data('data-group-id') || state.model.groupFilter);
        if (group) set({ groupEditor: { groupId: group.id, name: group.name } });
      },
      'contacts.cancelGroup': async () => set({ groupEditor: null }),
      'contacts.deleteGroup': async (data) => {
        const id = data('data-group-id') || state.model.groupFilter;
        if (id) set({ confirm: 'deleteGroup', groupFilter: id });
      },
      'contacts.confirmDeleteGroup': () =>
        run(async () => {
          if (!state.model.groupFilter) return;
          await book.removeGroup(state.model.groupFilter);
          set({ confirm: null, groupFilter: null });
          await reload();
        }),
      'contacts.purge': async () => set({ confirm: 'purge' }),
      'contacts.confirmPurge': () =>
        run(async () => {
          const ids = state.model.contacts.filter((c) => c.source === 'collected').map((c) => c.id);
          await book.remove(ids);
          set({ confirm: null });
          await reload();
          set({ notice: { kind: 'purged', count: ids.length } });
        }),
      'contacts.associate.cancel': async () => set({ associate: null }),
      ...createContactExchange(state).actions,
      ...createDuplicateMerging(state).actions,
      ...sources.actions,
    };

  const forms: Record<string, (field: FormField, fields: FormFields) => Promise<void>> = {
    contact: (field, fields) => {
      const values = formValuesFromFields(field, fields, state.model.form?.values);
      return run(() => saveForm(values, fields('groupIds')));
    },
    contactGroup: (field) =>
      run(async () => {
        const editor = state.model.groupEditor;
        if (!editor) return;
        const name = field('name').trim();
        if (!name) {
          set({ groupEditor: { ...editor, name, invalid: true } });
          return;
        }
        const collator = new Intl.Collator(options.locale(), { sensitivity: 'base' });
        if (
          state.model.groups.some(
            (g) => g.id !== editor.groupId && collator.compare(g.name, name) === 0,
          )
        ) {
          set({
            groupEditor: { ...editor, name, invalid: true },
            notice: { kind: 'groupDuplicate' },
          });
          return;
        }
        const old = groupOf(editor.groupId ?? null);
        const group = createGroup({ ...(old ?? {}), id: old?.id ?? options.newId(), name });
        await book.saveGroup(group);
        set({ groupEditor: null, groupFilter: group.id });
        await reload();
      }),
    contactsSort: async (field) => {
      const sort = field('sort');
      if (sort === 'displayName' || sort === 'givenName' || sort === 'familyName') {
        set({ sort });
        await options.settings.change({ sort }).catch(() => undefined);
      }
    },
    ...sources.forms,
  };

  return {
    actions,
    getModel: () => state.model,
    subscribe(listener: (model: ContactsModel) => void): () => void {
      state.listeners.add(listener);
      return () => state.listeners.delete(listener);
    },
    has: (action: string) => action in actions,
    runAction: (action: string, data: FormField, extra?: { toggle?: boolean }) =>
      actions[action]?.(data, extra) ?? Promise.resolve(),
    hasForm: (name: string) => name in forms,
    submit: (name: string, field: FormField, fields: FormFields) =>
      forms[name]?.(field, fields) ?? Promise.resolve(),
    load: () =>
      run(async () => {
        const sort = options.settings.read().sort;
        if (sort === 'givenName' || sort === 'familyName') set({ sort });
        await reload();
      }),
    search: (query: string) => set({ query }),
    /** Opens the form of a new contact filled with these values. */
    startContact: (values: Partial<ContactFormValues>) => openForm(null, values),
    /** Shows the contact with this address, or a new form with it. */
    openByEmail: async (address: string) => {
      if (state.model.contacts.length === 0) await reload().catch(() => undefined);
      const contact = findContactByAddress(state.model.contacts, address);
      if (contact) set({ selectedId: contact.id, editing: false, form: null });
      else openForm(null, { primaryEmail: address.trim() });
    },
    /** Values waiting to be added to an existing contact (picked in the list). */
    associate: (values: Partial<ContactFormValues>) => set({ associate: values }),
    connectServer: sources.connectServer,
    backgroundSync: sources.backgroundSync,
    reload,
    /** Keeps what is typed in the search box and forms across redraws. */
    keepForm(values: Partial<ContactFormValues>) {
      if (state.model.form)
        state.model = {
          ...state.model,
          form: { ...state.model.form, values: { ...state.model.form.values, ...values } },
        };
    },
    foldName,
  };
}
