/** Mail accounts, their owners and credentials, and the practitioners they belong to. */

import { randomUUID } from 'node:crypto';
import { now, optional, str } from '../mail-rows.ts';
import type { Store } from '../store.ts';

export interface Account {
  readonly id: string;
  readonly address: string;
  readonly label: string;
  readonly protocol: string;
  readonly channel: string;
  readonly ownerId?: string;
}

export interface Practitioner {
  readonly id: string;
  readonly label: string;
  readonly createdAt: string;
}

export class Accounts {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  private get db() {
    return this.store.db;
  }

  upsertAccount(account: Omit<Account, 'id'> & { readonly id?: string }): Account {
    const id = account.id ?? randomUUID();
    this.db
      .prepare(
        `INSERT INTO accounts (id, address, label, protocol, channel, owner_id) VALUES (?, ?, ?, ?, ?, ?)
         ON CONFLICT(id) DO UPDATE SET address = excluded.address, label = excluded.label,
           protocol = excluded.protocol, channel = excluded.channel, owner_id = excluded.owner_id`,
      )
      .run(
        id,
        account.address,
        account.label,
        account.protocol,
        account.channel,
        account.ownerId ?? null,
      );
    return { ...account, id };
  }

  accounts(ownerId?: string): Account[] {
    const rows =
      ownerId === undefined
        ? this.db.prepare('SELECT * FROM accounts ORDER BY label, id').all()
        : this.db
            .prepare('SELECT * FROM accounts WHERE owner_id = ? ORDER BY label, id')
            .all(ownerId);
    return rows.map((r) => ({
      id: String(r['id']),
      address: String(r['address']),
      label: String(r['label']),
      protocol: String(r['protocol']),
      channel: String(r['channel']),
      ...optional('ownerId', str(r['owner_id'])),
    }));
  }

  accountOwner(accountId: string): string | undefined {
    return str(
      this.db.prepare('SELECT owner_id FROM accounts WHERE id = ?').get(accountId)?.['owner_id'],
    );
  }

  setAccountCredentials(accountId: string, json: string): void {
    this.db
      .prepare(
        `INSERT INTO account_credentials (account_id, json, updated_at) VALUES (?, ?, ?)
         ON CONFLICT(account_id) DO UPDATE SET json = excluded.json, updated_at = excluded.updated_at`,
      )
      .run(accountId, json, now());
  }

  allAccountCredentials(): { accountId: string; json: string }[] {
    return this.db
      .prepare('SELECT account_id, json FROM account_credentials ORDER BY account_id')
      .all()
      .map((r) => ({ accountId: String(r['account_id']), json: String(r['json']) }));
  }

  upsertPractitioner(input: { label: string; id?: string; createdAt?: string }): Practitioner {
    const id = input.id ?? randomUUID();
    this.db
      .prepare(
        `INSERT INTO practitioners (id, label, created_at) VALUES (?, ?, ?)
         ON CONFLICT(id) DO UPDATE SET label = excluded.label`,
      )
      .run(id, input.label, input.createdAt ?? now());
    const row = this.db.prepare('SELECT * FROM practitioners WHERE id = ?').get(id)!;
    return { id, label: String(row['label']), createdAt: String(row['created_at']) };
  }

  practitioners(): Practitioner[] {
    return this.db
      .prepare('SELECT * FROM practitioners ORDER BY label, id')
      .all()
      .map((r) => ({
        id: String(r['id']),
        label: String(r['label']),
        createdAt: String(r['created_at']),
      }));
  }
}
