// Devices of one user for the credential synchronisation's tests: each with
// its own stores, all publishing to one test identity service over loopback.

import type { AccountRecord } from '../../stores/accounts.ts';
import { memoryStores } from '../../stores/index.ts';
import { createCredentialSync } from '../credential-sync.ts';
import { AWAITING_CREDENTIALS, secretRefOf } from '../inventory.ts';

let users = 0;

function record(id: string, ref: string, kind = 'password'): AccountRecord {
  return {
    account: {
      id,
      type: 'imap',
      displayName: id,
      email: `${id}@exemple.fr`,
      auth: {
        kind,
        username: id,
        ...(kind === 'password' ? { passwordSecretRef: ref } : { tokenSecretRef: ref }),
      },
    },
    identity: { name: 'Dr Martin' },
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 0,
  } as unknown as AccountRecord;
}

/** What the devices need of the test identity service the test started. */
export interface IdentityServiceUnderTest {
  issuer: string;
  addToken(token: string, subject: string): void;
}

/** A fresh user at the service; each call of the answer makes one of its devices. */
export function newCredentialUser(
  service: IdentityServiceUnderTest,
  options: { allowed?: boolean } = {},
) {
  const subject = `praticien-${++users}`;
  const token = `jeton-${subject}`;
  service.addToken(token, subject);
  return () => {
    const stores = memoryStores();
    const changed: string[] = [];
    const sync = createCredentialSync({
      store: stores.credentialSync,
      accounts: stores.accounts,
      secrets: stores.secrets,
      access: async () => ({ issuer: service.issuer, accessToken: token }),
      allowed: options.allowed ?? true,
      configured: () => true,
      scope: () => `${service.issuer} ${subject}`,
      onAccountsChanged: () => changed.push('accounts'),
    });
    /** An account with its secret, or awaiting it (null). */
    const addAccount = (id: string, secret: string | null) =>
      stores.accounts.saveAccountRecord(
        record(id, secret === null ? AWAITING_CREDENTIALS : stores.secrets.set(secret)),
      );
    const secretOf = (id: string) => {
      const r = stores.accounts.listAccountRecords().find((a) => a.account.id === id)!;
      const ref = secretRefOf(r)!;
      return ref === AWAITING_CREDENTIALS ? null : stores.secrets.get(ref);
    };
    return { subject, token, stores, sync, addAccount, secretOf, changed };
  };
}
