// The contacts' ports over the agent: the address book and the directories.

import type { AgentClient } from '../host/agent-client.ts';
import type { AddressBookPort, DirectoryPort } from './address-book.ts';

/** The address book's contacts and groups as the agent stores them. */
export function addressBook(agent: AgentClient): AddressBookPort {
  return {
    list: () => agent.addressBookList({}),
    save: (contact) => agent.addressBookSave({ contact }),
    remove: (id) => agent.addressBookDelete({ id }),
    listGroups: () => agent.addressBookGroupList({}),
    saveGroup: (group) => agent.addressBookGroupSave({ group }),
    removeGroup: (id) => agent.addressBookGroupDelete({ id }),
  };
}

/** The LDAP directories, searched by the agent (the page never speaks LDAP). */
export function directory(agent: AgentClient): DirectoryPort {
  return { search: (dir, query) => agent.directoryLdapSearch({ directory: dir, query }) };
}
