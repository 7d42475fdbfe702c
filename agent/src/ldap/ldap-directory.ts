// The directory record is shared with the page.
export * from '@voldrane/contract/ldap-directory';
