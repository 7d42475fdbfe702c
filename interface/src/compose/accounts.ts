// The sending accounts the editor offers, read from the account records the
// agent keeps: their addresses, aliases, signatures and automatic copies.

import { isMssanteRecord } from '../accounts/records.ts';
import type { Identity } from '../accounts/registry.ts';
import type { IdentityEntry } from '../mail/addresses.ts';
import type { Sender } from './sending.ts';

export interface ComposeAccount {
  id: string;
  email: string;
  displayName: string;
  identity: Partial<Identity>;
  /** Exchange (EWS or Graph) accounts offer voting, mail tips and flag reminders. */
  exchange: boolean;
  mssante: boolean;
}

type Json = Record<string, unknown>;

export function composeAccounts(records: unknown): ComposeAccount[] {
  if (!Array.isArray(records)) return [];
  const out: ComposeAccount[] = [];
  for (const entry of records as Json[]) {
    const account = (entry?.account ?? null) as Json | null;
    if (!account || typeof account.id !== 'string' || typeof account.email !== 'string') continue;
    const protocol = account.protocol;
    out.push({
      id: account.id,
      email: account.email,
      displayName: typeof account.displayName === 'string' ? account.displayName : account.email,
      identity: (typeof entry.identity === 'object' && entry.identity
        ? entry.identity
        : {}) as Partial<Identity>,
      exchange: protocol === 'exchange' || protocol === 'ews' || protocol === 'graph',
      mssante: isMssanteRecord(account),
    });
  }
  return out;
}

export function identityEntry(account: ComposeAccount): IdentityEntry {
  const aliases = (account.identity.aliases ?? [])
    .filter((a) => typeof a?.address === 'string')
    .map((a) => ({
      address: a.address,
      ...(typeof a.name === 'string' ? { name: a.name } : {}),
    }));
  return {
    account: { email: account.email, displayName: account.displayName },
    identity: {
      ...(account.identity.fromName ? { fromName: account.identity.fromName } : {}),
      aliases,
    },
  };
}

/** The account's own addresses: its address and its aliases. */
export function ownAddresses(account: ComposeAccount): string[] {
  return [account.email, ...identityEntry(account).identity!.aliases!.map((a) => a.address)];
}

/** Who the message is from: the alias chosen, else the account's address. */
export function senderOf(account: ComposeAccount, fromAddress: string): Sender {
  const alias = identityEntry(account).identity!.aliases!.find(
    (a) => a.address.toLowerCase() === fromAddress.trim().toLowerCase(),
  );
  const name = alias?.name || account.identity.fromName || account.displayName;
  return {
    address: alias?.address ?? account.email,
    name: name === account.email ? '' : name,
    ...(account.identity.replyTo ? { replyTo: account.identity.replyTo } : {}),
    exchange: account.exchange,
  };
}
