import type { MethodModule } from '../catalogue/context.ts';
import { validateContact, validateGroup } from '../contacts/contact-record.ts';
import type { ContactGroup } from '../stores/contacts.ts';
import {
  basicAuthorization,
  CARDDAV,
  CardDavConfigError,
  checkedAddress,
  DavSession,
} from '../dav/dav-client.ts';
import { discoverAddressBooks } from '../dav/carddav.ts';
import { PushRefusals, syncAddressBook } from '../dav/carddav-sync.ts';
import { searchDirectory, testDirectory, type LdapClientOptions } from '../ldap/ldap-client.ts';
import { trustAnchorsFromEnvironment } from '../mail/tls-policy.ts';
import { requireText } from './params.ts';

const sameMembers = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && [...a].sort().join('\n') === [...b].sort().join('\n');

/** The address book: contacts and groups in the store, CardDAV discovery and sync, LDAP directories. */
export const contactsMethods: MethodModule = (context, define) => {
  const store = context.stores.contacts;
  const refusals = new PushRefusals();

  const session = (params: Record<string, unknown>, member: string, role: string): DavSession => {
    const ref =
      typeof params.credentialsSecretRef === 'string' ? params.credentialsSecretRef.trim() : '';
    if (ref === '') throw new CardDavConfigError('Référence de secret CardDAV manquante.');
    const url = checkedAddress(CARDDAV, params[member], role);
    return new DavSession(CARDDAV, url, () =>
      basicAuthorization(context.stores.secrets.get(ref), 'CardDAV'),
    );
  };

  define('addressBookList', () => store.listContacts());
  define('addressBookSave', (params) => {
    store.saveContact(validateContact(params.contact));
  });
  define('addressBookDelete', (params) => {
    store.deleteContact(requireText(params, 'id', 'addressBookDelete'));
  });
  define('addressBookGroupList', () => store.listGroups());
  define('addressBookGroupSave', (params) => {
    const given = validateGroup(params.group);
    const stored = store.getGroup(given.id);
    const group: ContactGroup = { id: given.id, name: given.name, contactIds: given.contactIds };
    if (stored?.carddavHref) {
      group.carddavHref = stored.carddavHref;
      if (stored.carddavEtag) group.carddavEtag = stored.carddavEtag;
      const changed =
        stored.name !== group.name || !sameMembers(stored.contactIds, group.contactIds);
      if (changed || stored.carddavDirty === true) group.carddavDirty = true;
    }
    store.saveGroup(group);
  });
  define('addressBookGroupDelete', (params) => {
    store.deleteGroup(requireText(params, 'id', 'addressBookGroupDelete'));
  });
  define('addressBookCardDavDiscover', (params) =>
    discoverAddressBooks(session(params, 'serverUrl', "L'adresse du serveur CardDAV")),
  );
  define('addressBookCardDavSync', (params) => {
    const s = session(params, 'addressBookUrl', "L'adresse du carnet CardDAV");
    return syncAddressBook({ session: s, book: s.configured, store, refusals, log: context.log });
  });

  // The directory's password is read from the secret store on each call, never kept.
  const ldap: LdapClientOptions = {
    tls: { secrets: context.stores.secrets, anchors: trustAnchorsFromEnvironment() },
    password: (ref) => context.stores.secrets.get(ref),
  };
  define('directoryLdapSearch', (params) => searchDirectory(params.directory, params.query, ldap));
  define('directoryLdapTest', (params) => testDirectory(params.directory, ldap));
};
