// The user's mailbox inventory: every device's account records without their
// secrets, in one document the identity service keeps encrypted under the
// inventory key. Each device merges its local records into it with optimistic
// versioning (two fixed conflict rules: an edit beats a deletion, and
// otherwise the first published change wins), then applies the result.

import { canonicalJson } from '@voldrane/contract/canonical-json';
import type { AccountRecord } from '../stores/accounts.ts';
import { isSealedRecord, openJson, sealJson, type SealedJson } from './sealed-json.ts';

/** Put in a record received from another device while its secret is unknown here. */
export const AWAITING_CREDENTIALS = 'voldrane:awaiting-credentials';
/** 30 ASCII bytes; the version in decimal follows it in the additional data. */
export const INVENTORY_LABEL = 'VOLDRANE-mailbox-inventory-v1:';
export const INVENTORY_CONTENT_MAX = 2_000_000;
export const MERGE_ATTEMPTS = 8;

export type ConflictReason = 'edit-beats-delete' | 'first-published-wins';

export interface InventoryEntry {
  /** Absent for a deleted account. */
  record?: AccountRecord;
  rev: number;
  device: string;
}

export interface InventoryConflict {
  accountId: string;
  rev: number;
  lostDevice: string;
  lost?: AccountRecord;
  reason: ConflictReason;
}

export interface Inventory {
  version: number;
  entries: Record<string, InventoryEntry>;
  conflicts: InventoryConflict[];
}

export interface Envelope extends SealedJson {
  version: number;
}

export const emptyInventory = (): Inventory => ({ version: 0, entries: {}, conflicts: [] });

export class InventoryUnreadableError extends Error {
  override name = 'InventoryUnreadableError';
  constructor() {
    super("Inventaire illisible : clé d'inventaire fausse ou enveloppe altérée.");
  }
}

export class InventoryRollbackError extends Error {
  override name = 'InventoryRollbackError';
  constructor(published: number, seen: number) {
    super(
      `Inventaire refusé : le serveur sert la version ${published}, plus ancienne que la version ${seen} déjà vue.`,
    );
  }
}

export class InventoryKeyError extends Error {
  override name = 'InventoryKeyError';
  constructor() {
    super("Clé d'inventaire invalide : 32 octets attendus.");
  }
}

function checkKey(key: Buffer): Buffer {
  if (key.length !== 32) throw new InventoryKeyError();
  return key;
}

/** The canonical text records are compared by; an absent record is "undefined". */
export const canonical = (value: unknown): string =>
  value === undefined ? 'undefined' : canonicalJson(value);

export function isEnvelope(value: unknown): value is Envelope {
  return isSealedRecord(value, INVENTORY_CONTENT_MAX);
}

export function encryptInventory(key: Buffer, inventory: Inventory): Envelope {
  const sealed = sealJson(checkKey(key), `${INVENTORY_LABEL}${inventory.version}`, inventory);
  return { version: inventory.version, ...sealed };
}

export function decryptInventory(key: Buffer, envelope: Envelope): Inventory {
  const inventory = openJson(
    checkKey(key),
    `${INVENTORY_LABEL}${envelope.version}`,
    envelope,
  ) as Inventory | null;
  if (
    typeof inventory !== 'object' ||
    inventory === null ||
    inventory.version !== envelope.version ||
    typeof inventory.entries !== 'object' ||
    inventory.entries === null ||
    !Array.isArray(inventory.conflicts)
  )
    throw new InventoryUnreadableError();
  return inventory;
}

// ---- Portable records ----

type Auth = { kind?: unknown; passwordSecretRef?: unknown; tokenSecretRef?: unknown };

const authOf = (record: AccountRecord): Auth | null => {
  const auth = record.account.auth;
  return typeof auth === 'object' && auth !== null ? (auth as Auth) : null;
};

/** The record's secret reference, whichever member holds it. */
export function secretRefOf(record: AccountRecord): string | null {
  const auth = authOf(record);
  const ref = auth?.passwordSecretRef ?? auth?.tokenSecretRef;
  return typeof ref === 'string' ? ref : null;
}

const authKind = (record: AccountRecord): unknown => authOf(record)?.kind;

/** The record as it travels: its authentication without the secret reference. */
export function portableRecord(record: AccountRecord): AccountRecord {
  const copy = structuredClone(record);
  const auth = authOf(copy);
  if (auth) {
    delete auth.passwordSecretRef;
    delete auth.tokenSecretRef;
  }
  return copy;
}

/** A received record with a local secret reference (or the awaiting marker) put back. */
function withSecretRef(record: AccountRecord, ref: string): AccountRecord {
  const copy = structuredClone(record);
  const auth = authOf(copy);
  if (!auth) return copy;
  if (auth.kind === 'password') auth.passwordSecretRef = ref;
  else auth.tokenSecretRef = ref;
  return copy;
}

export interface NeedsCredentials {
  accountId: string;
  how: 'password' | 'consent';
}

/** The local accounts still waiting for their secret. */
export function needsCredentials(records: readonly AccountRecord[]): NeedsCredentials[] {
  return records
    .filter((r) => secretRefOf(r) === AWAITING_CREDENTIALS)
    .map((r) => ({
      accountId: r.account.id,
      how: authKind(r) === 'password' ? ('password' as const) : ('consent' as const),
    }));
}

// ---- Merge ----

export interface InventoryPorts {
  /** The published envelope, or null when none is. */
  read(): Promise<Envelope | null>;
  /** Publishes; false when another device published first (409). */
  write(envelope: Envelope, expectedVersion: number | null): Promise<boolean>;
}

export interface LocalAccounts {
  list(): AccountRecord[];
  save(record: AccountRecord): void;
  remove(accountId: string): void;
}

export interface MergeInput {
  key: Buffer;
  deviceId: string;
  checkpoint: Inventory | null;
  ports: InventoryPorts;
  local: LocalAccounts;
}

export interface MergeOutcome {
  checkpoint: Inventory;
  conflicts: InventoryConflict[];
  needsCredentials: NeedsCredentials[];
}

export class InventoryBusyError extends Error {
  override name = 'InventoryBusyError';
  constructor() {
    super(
      `Inventaire : ${MERGE_ATTEMPTS} écritures concurrentes d'affilée, synchronisation reportée.`,
    );
  }
}

/** The merged inventory for one published state, and whether anything changed in it. */
export function mergeInventory(
  published: Inventory,
  checkpoint: Inventory,
  local: ReadonlyMap<string, AccountRecord>,
  deviceId: string,
): { merged: Inventory; conflicts: InventoryConflict[] } {
  const candidate = published.version + 1;
  const entries: Record<string, InventoryEntry> = { ...published.entries };
  const conflicts: InventoryConflict[] = [];
  let changed = false;
  const ids = new Set([
    ...local.keys(),
    ...Object.keys(checkpoint.entries),
    ...Object.keys(published.entries),
  ]);
  for (const id of [...ids].sort()) {
    const base = checkpoint.entries[id];
    const there = published.entries[id];
    let mine = local.get(id);
    if (mine && mine.rules === undefined) {
      const rules = there?.record?.rules ?? base?.record?.rules;
      if (rules !== undefined) mine = { ...mine, rules };
    }
    if (canonical(mine) === canonical(base?.record)) continue;
    const changedThere = there?.rev !== base?.rev;
    if (changedThere && canonical(mine) === canonical(there?.record)) continue;
    changed = true;
    if (!changedThere || (there?.record === undefined && mine !== undefined)) {
      entries[id] = { ...(mine ? { record: mine } : {}), rev: candidate, device: deviceId };
      if (changedThere)
        conflicts.push({
          accountId: id,
          rev: candidate,
          lostDevice: there?.device ?? '',
          reason: 'edit-beats-delete',
        });
    } else {
      conflicts.push({
        accountId: id,
        rev: candidate,
        lostDevice: deviceId,
        ...(mine ? { lost: mine } : {}),
        reason: mine ? 'first-published-wins' : 'edit-beats-delete',
      });
    }
  }
  if (!changed) return { merged: published, conflicts };
  return {
    merged: {
      version: candidate,
      entries,
      conflicts: [...published.conflicts, ...conflicts],
    },
    conflicts,
  };
}

/** Applies the merged inventory to the local records; answers whether any changed. */
export function applyInventory(inventory: Inventory, local: LocalAccounts): boolean {
  const records = new Map(local.list().map((r) => [r.account.id, r]));
  let changed = false;
  for (const id of Object.keys(inventory.entries).sort()) {
    const entry = inventory.entries[id]!;
    const mine = records.get(id);
    const minePortable = mine ? portableRecord(mine) : undefined;
    if (canonical(entry.record) === canonical(minePortable)) continue;
    if (!entry.record) {
      if (mine) {
        local.remove(id);
        changed = true;
      }
      continue;
    }
    let incoming = entry.record;
    if (incoming.rules === undefined && mine?.rules !== undefined)
      incoming = { ...incoming, rules: mine.rules };
    if (canonical(incoming) === canonical(minePortable)) continue;
    const ref = mine ? secretRefOf(mine) : null;
    const keep = mine && ref && authKind(mine) === authKind(incoming);
    local.save(withSecretRef(incoming, keep ? ref : AWAITING_CREDENTIALS));
    changed = true;
  }
  return changed;
}

/** One synchronisation of the inventory: read, merge, publish, then apply locally. */
export async function synchroniseInventory(input: MergeInput): Promise<MergeOutcome> {
  const { key, deviceId, ports, local } = input;
  const checkpoint = input.checkpoint ?? emptyInventory();
  const mine = new Map(local.list().map((r) => [r.account.id, portableRecord(r)]));
  for (let attempt = 0; attempt < MERGE_ATTEMPTS; attempt++) {
    const envelope = await ports.read();
    const published = envelope ? decryptInventory(key, envelope) : emptyInventory();
    if (published.version < checkpoint.version)
      throw new InventoryRollbackError(published.version, checkpoint.version);
    const { merged, conflicts } = mergeInventory(published, checkpoint, mine, deviceId);
    if (merged.version !== published.version) {
      const written = await ports.write(
        encryptInventory(key, merged),
        envelope ? envelope.version : null,
      );
      if (!written) continue;
    }
    applyInventory(merged, local);
    return { checkpoint: merged, conflicts, needsCredentials: needsCredentials(local.list()) };
  }
  throw new InventoryBusyError();
}
