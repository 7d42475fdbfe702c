// The LDAP directories kept in the settings (`contacts.directories`): the
// record the agent searches, always over TLS with the server's certificate
// checked.

import { normaliseDirectory, type LdapDirectory } from '@voldrane/contract/ldap-directory';

export type { LdapAttributes, LdapDirectory } from '@voldrane/contract/ldap-directory';
export { DEFAULT_ATTRIBUTES } from '@voldrane/contract/ldap-directory';

export type PageDirectory = LdapDirectory & {
  tls: LdapDirectory['tls'] & { rejectUnauthorized: true };
};

/** Searches start from this many characters. */
export const DIRECTORY_MIN_QUERY = 3;

/** The stored value as a directory, or null when it cannot be used (a bind DN needs a secret). */
export function readDirectory(stored: unknown): PageDirectory | null {
  const directory = normaliseDirectory(stored);
  return directory ? { ...directory, tls: { ...directory.tls, rejectUnauthorized: true } } : null;
}

/** The directories of the settings section `contacts`. */
export function readDirectories(contactsSection: unknown): PageDirectory[] {
  const list = (contactsSection as { directories?: unknown } | null)?.directories;
  return Array.isArray(list)
    ? list.flatMap((entry) => {
        const d = readDirectory(entry);
        return d ? [d] : [];
      })
    : [];
}
