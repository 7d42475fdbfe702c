// What the page uses without an agent bridge: records and secrets in memory,
// and a connection tester that cannot test.

import type { AccountAgent, AccountFormValues } from './add-flows.ts';
import { ImapConnectionTesterNotImplementedError, SecretNotFoundError } from './errors.ts';
import type { ImportedAccount } from './thunderbird.ts';

export function memoryAccountAgent(): AccountAgent & {
  records: Map<string, unknown>;
  secrets: Map<string, string>;
  getSecret(ref: string): string;
  testConnection(): Promise<never>;
} {
  let counter = 0;
  const secrets = new Map<string, string>();
  const records = new Map<string, unknown>();
  return {
    records,
    secrets,
    setSecret: async (value) => {
      const ref = `secret-${++counter}`;
      secrets.set(ref, value);
      return ref;
    },
    deleteSecret: async (ref) => void secrets.delete(ref),
    getSecret(ref) {
      const value = secrets.get(ref);
      if (value === undefined) throw new SecretNotFoundError(ref);
      return value;
    },
    saveAccountRecord: async (record) =>
      void records.set((record as { account: { id: string } }).account.id, structuredClone(record)),
    removeAccountRecord: async (accountId) => void records.delete(accountId),
    addAccount: async () => ({ online: false }),
    testConnection: async () => {
      throw new ImapConnectionTesterNotImplementedError();
    },
  };
}

/** The ordinary form pre-filled from an imported account that has its servers and no limit. */
export function formValuesFromImport(entry: ImportedAccount): Partial<AccountFormValues> | null {
  if (entry.limit || !entry.imapHost || !entry.smtpHost) return null;
  return {
    displayName: entry.name,
    email: entry.email,
    ...(entry.username ? { username: entry.username } : {}),
    imapHost: entry.imapHost,
    imapPort: String(entry.imapPort ?? (entry.pop3 ? 995 : 993)),
    smtpHost: entry.smtpHost,
    smtpPort: String(entry.smtpPort ?? 465),
    mode: entry.mode ?? 'implicit-tls',
    ...(entry.pop3 ? { pop3: true, pop3LeaveOnServer: true } : {}),
  };
}
