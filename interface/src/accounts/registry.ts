// The in-page list of accounts with their identities, unified-inbox flags,
// folder overrides and the default sending account.

import {
  AccountTypeChangeError,
  DuplicateAccountError,
  InvalidAccountOrderError,
  NoSendAccountError,
  UnknownAccountError,
} from './errors.ts';
import type { Account } from './records.ts';

export const ACCOUNT_COLOURS = ['#3b6fd6', '#3d9a57', '#c37c1c', '#d64541', '#8b57c7', '#1f8f8f'];

export interface Signature {
  id: string;
  name: string;
  text: string;
  html?: string;
}

export interface Identity {
  color: string;
  fromName?: string;
  signature?: string;
  signatureHtml?: string;
  signatures?: Signature[];
  newMessageSignature?: string;
  replySignature?: string;
  aliases?: { address: string; [member: string]: unknown }[];
  replyTo?: string;
  autoCc?: string[];
  autoBcc?: string[];
}

export interface RegistryEntry {
  account: Account;
  identity: Identity;
  includeInUnifiedInbox: boolean;
  specialFolderOverrides: Record<string, string>;
}

export interface StoredAccountRecord extends RegistryEntry {
  order: number;
  rules?: unknown[];
}

/** Drops empty optional members: absent, not blank. */
function compactIdentity(identity: Identity): Identity {
  const result: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(identity)) {
    if (value === undefined || value === null || value === '') continue;
    if (Array.isArray(value) && value.length === 0) continue;
    result[key] = value;
  }
  return result as unknown as Identity;
}

export function createAccountRegistry() {
  const entries: RegistryEntry[] = [];
  let defaultSendId: string | null = null;
  const find = (id: string) => {
    const entry = entries.find((e) => e.account.id === id);
    if (!entry) throw new UnknownAccountError(id);
    return entry;
  };
  return {
    addAccount(
      account: Account,
      options: {
        identity?: Partial<Identity>;
        includeInUnifiedInbox?: boolean;
        specialFolderOverrides?: Record<string, string>;
      } = {},
    ): RegistryEntry {
      if (entries.some((e) => e.account.id === account.id))
        throw new DuplicateAccountError(account.id);
      const entry: RegistryEntry = {
        account,
        identity: compactIdentity({
          color: ACCOUNT_COLOURS[entries.length % ACCOUNT_COLOURS.length]!,
          ...options.identity,
        }),
        includeInUnifiedInbox: options.includeInUnifiedInbox ?? true,
        specialFolderOverrides: { ...options.specialFolderOverrides },
      };
      entries.push(entry);
      defaultSendId ??= account.id;
      return entry;
    },
    removeAccount(id: string): void {
      const index = entries.findIndex((e) => e.account.id === id);
      if (index < 0) throw new UnknownAccountError(id);
      entries.splice(index, 1);
      if (defaultSendId === id) defaultSendId = entries[0]?.account.id ?? null;
    },
    replaceAccount(account: Account): void {
      const entry = find(account.id);
      if (entry.account.type !== account.type) throw new AccountTypeChangeError(account.id);
      entry.account = account;
    },
    getEntry: (id: string) => find(id),
    listAccounts: () => [...entries],
    listUnifiedInboxAccounts: () => entries.filter((e) => e.includeInUnifiedInbox),
    setIncludedInUnifiedInbox(id: string, flag: boolean) {
      find(id).includeInUnifiedInbox = flag;
    },
    setIdentity(id: string, partial: Partial<Identity>) {
      const entry = find(id);
      entry.identity = compactIdentity({ ...entry.identity, ...partial });
    },
    reorderAccounts(ids: readonly string[]) {
      const known = new Set(entries.map((e) => e.account.id));
      const given = new Set(ids);
      if (
        ids.length !== entries.length ||
        given.size !== ids.length ||
        ids.some((id) => !known.has(id))
      )
        throw new InvalidAccountOrderError();
      const reordered = ids.map((id) => find(id));
      entries.splice(0, entries.length, ...reordered);
    },
    setSpecialFolderOverride(id: string, use: string, path: string) {
      find(id).specialFolderOverrides[use] = path;
    },
    clearSpecialFolderOverride(id: string, use: string) {
      delete find(id).specialFolderOverrides[use];
    },
    setDefaultSendAccount(id: string) {
      find(id);
      defaultSendId = id;
    },
    getDefaultSendAccountId(): string {
      if (!defaultSendId) throw new NoSendAccountError();
      return defaultSendId;
    },
    /** Each entry as the agent keeps it, with its position. */
    snapshot(): StoredAccountRecord[] {
      return entries.map((e, order) => ({ ...e, order }));
    },
  };
}

export type AccountRegistry = ReturnType<typeof createAccountRegistry>;

/** Rebuilds a registry from stored records, in their stored order. */
export function restoreRegistry(records: readonly StoredAccountRecord[]): AccountRegistry {
  const registry = createAccountRegistry();
  for (const record of [...records].sort((a, b) => a.order - b.order))
    registry.addAccount(record.account, {
      identity: record.identity,
      includeInUnifiedInbox: record.includeInUnifiedInbox,
      specialFolderOverrides: record.specialFolderOverrides,
    });
  return registry;
}
