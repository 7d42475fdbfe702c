// The account registry's persistence: every change to the registry saves the
// stored records it affects in the agent.

import { addAccountParams } from '../accounts/add-flows.ts';
import type { Account } from '../accounts/records.ts';
import {
  restoreRegistry,
  type AccountRegistry,
  type Identity,
  type StoredAccountRecord,
} from '../accounts/registry.ts';

export interface AccountRecordPort {
  list(): Promise<unknown>;
  save(record: unknown): Promise<unknown>;
  remove(accountId: string): Promise<unknown>;
}

export interface AccountOpenPort {
  addAccount(params: Record<string, unknown>): Promise<unknown>;
  removeAccount(accountId: string): Promise<unknown>;
}

function storedRecords(value: unknown): StoredAccountRecord[] {
  if (!Array.isArray(value)) return [];
  return value.filter(
    (r): r is StoredAccountRecord =>
      typeof r === 'object' &&
      r !== null &&
      typeof (r as StoredAccountRecord).account?.id === 'string',
  );
}

export function createAccountPersistence(records: AccountRecordPort, agent: AccountOpenPort) {
  let registry: AccountRegistry = restoreRegistry([]);
  // Kept as the agent last gave them, so a save keeps the account's rules.
  const rulesById = new Map<string, unknown[]>();

  const recordOf = (id: string) => {
    const record = registry.snapshot().find((r) => r.account.id === id)!;
    const rules = rulesById.get(id);
    return rules ? { ...record, rules } : record;
  };
  const save = (id: string) => records.save(recordOf(id));

  return {
    registry: () => registry,
    async loadAccounts(): Promise<AccountRegistry> {
      const stored = storedRecords(await records.list());
      rulesById.clear();
      for (const r of stored) if (Array.isArray(r.rules)) rulesById.set(r.account.id, r.rules);
      registry = restoreRegistry(stored);
      return registry;
    },
    /** Reads the records again (another device changed them): what appeared and what went. */
    async reloadAccounts(): Promise<{ added: string[]; removed: string[] }> {
      const before = new Set(registry.listAccounts().map((e) => e.account.id));
      const defaultId = before.size ? registry.getDefaultSendAccountId() : null;
      await this.loadAccounts();
      const after = registry.listAccounts().map((e) => e.account.id);
      if (defaultId && after.includes(defaultId)) registry.setDefaultSendAccount(defaultId);
      return {
        added: after.filter((id) => !before.has(id)),
        removed: [...before].filter((id) => !after.includes(id)),
      };
    },
    listAccounts: () => registry.listAccounts(),
    async addAccount(account: Account, identity: Partial<Identity> = {}) {
      registry.addAccount(account, { identity });
      await save(account.id);
      return agent.addAccount(addAccountParams(account));
    },
    async replaceAccount(account: Account) {
      registry.replaceAccount(account);
      await save(account.id);
    },
    async removeAccount(id: string) {
      registry.removeAccount(id);
      rulesById.delete(id);
      await agent.removeAccount(id);
      await records.remove(id);
    },
    async reorderAccounts(ids: readonly string[]) {
      registry.reorderAccounts(ids);
      for (const id of ids) await save(id);
    },
    async updateAccountIdentity(id: string, identity: Partial<Identity>) {
      registry.setIdentity(id, identity);
      await save(id);
    },
    async setIncludedInUnifiedInbox(id: string, flag: boolean) {
      registry.setIncludedInUnifiedInbox(id, flag);
      await save(id);
    },
    async setSpecialFolderOverride(id: string, use: string, path: string) {
      registry.setSpecialFolderOverride(id, use, path);
      await save(id);
    },
    async clearSpecialFolderOverride(id: string, use: string) {
      registry.clearSpecialFolderOverride(id, use);
      await save(id);
    },
  };
}
