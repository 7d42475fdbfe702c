// One inventory synchronisation service per agent: the device's state (id,
// key, checkpoint), shared runs, the key's transfer code and adoption.

import { randomBytes, randomUUID } from 'node:crypto';
import { InventorySignedOutError } from '../identity/identity-service.ts';
import type { IdentityAccess } from '../settings/policy-refresh.ts';
import type { AccountRecordStore } from '../stores/accounts.ts';
import type { RecordStore } from '../stores/records.ts';
import { inventoryClient as defaultPorts } from './inventory-client.ts';
import {
  InventoryKeyError,
  canonical,
  needsCredentials,
  synchroniseInventory,
  type Inventory,
  type InventoryConflict,
  type InventoryPorts,
  type NeedsCredentials,
} from './inventory.ts';
import { singleFlight } from './single-flight.ts';

export const TRANSFER_PREFIX = 'VOLDRANE-INVENTORY-KEY:';
export const TRANSFER_VALID_MS = 120_000;
/** A code whose expiry lies further ahead than this was not made by a device of ours. */
export const TRANSFER_AHEAD_MAX_MS = 180_000;
const TRANSFER_MAX_CHARS = 256;

export interface InventoryState {
  deviceId: string;
  /** Base64 of the 32-byte key; absent while synchronisation is off. */
  key?: string;
  checkpoint?: Inventory;
}

export type InventoryStatus =
  | {
      state: 'ready';
      lastSyncAt?: number;
      needsCredentials: NeedsCredentials[];
      conflicts: InventoryConflict[];
      error?: string;
    }
  | { state: 'off' }
  | { state: 'signed-out' };

export class PairingCodeError extends Error {
  override name = 'PairingCodeError';
}

export interface InventoryServiceOptions {
  store: RecordStore;
  accounts: AccountRecordStore;
  access: IdentityAccess;
  /** Whether an identity configuration is set. */
  configured: () => boolean;
  ports?: (access: IdentityAccess) => InventoryPorts;
  /** After a run that changed local records or noted conflicts. */
  onChanged?: (outcome: { needsCredentials: NeedsCredentials[]; conflicts: number }) => void;
  now?: () => number;
}

export interface InventoryService {
  status(): InventoryStatus;
  syncNow(): Promise<InventoryStatus>;
  enable(): Promise<InventoryStatus>;
  pairingCode(): string;
  pair(code: unknown): Promise<InventoryStatus>;
  adoptKey(key: Buffer): Promise<InventoryStatus>;
  knownElsewhere(): Promise<boolean>;
  disable(): void;
  /** The 32-byte key, when synchronisation is on (the domain lockers use it too). */
  key(): Buffer | null;
  deviceId(): string;
}

const snapshot = (accounts: AccountRecordStore) =>
  canonical(
    accounts
      .listAccountRecords()
      .sort((a, b) => (a.account.id < b.account.id ? -1 : a.account.id > b.account.id ? 1 : 0)),
  );

export function createInventoryService(options: InventoryServiceOptions): InventoryService {
  const { store, accounts, access } = options;
  const now = options.now ?? Date.now;
  const ports = () => (options.ports ?? defaultPorts)(access);
  let lastSyncAt: number | undefined;
  let lastConflicts: InventoryConflict[] = [];
  let lastError: string | undefined;
  /** The last run met the signed-out answer; the next successful one clears it. */
  let signedOut = false;

  const state = (): InventoryState => {
    const stored = store.load() as InventoryState | null;
    if (stored && typeof stored.deviceId === 'string' && stored.deviceId) return stored;
    const fresh: InventoryState = { deviceId: randomUUID() };
    store.save(fresh);
    return fresh;
  };
  const keyOf = (s: InventoryState): Buffer | null => {
    if (typeof s.key !== 'string') return null;
    const key = Buffer.from(s.key, 'base64');
    return key.length === 32 ? key : null;
  };

  const status = (): InventoryStatus => {
    if (!keyOf(state())) return { state: 'off' };
    if (signedOut) return { state: 'signed-out' };
    return {
      state: 'ready',
      ...(lastSyncAt !== undefined ? { lastSyncAt } : {}),
      needsCredentials: needsCredentials(accounts.listAccountRecords()),
      conflicts: lastConflicts,
      ...(lastError !== undefined ? { error: lastError } : {}),
    };
  };

  const run = async (): Promise<InventoryStatus> => {
    const current = state();
    const key = keyOf(current);
    if (!key || !options.configured()) return status();
    try {
      const before = snapshot(accounts);
      const outcome = await synchroniseInventory({
        key,
        deviceId: current.deviceId,
        checkpoint: current.checkpoint ?? null,
        ports: ports(),
        local: {
          list: () => accounts.listAccountRecords(),
          save: (record) => accounts.saveAccountRecord(record),
          remove: (id) => accounts.removeAccountRecord(id),
        },
      });
      // A disable or a new key during the run wins over this run's checkpoint.
      const latest = state();
      if (latest.key === current.key)
        store.save({
          deviceId: current.deviceId,
          key: current.key,
          checkpoint: outcome.checkpoint,
        });
      lastSyncAt = now();
      lastConflicts = outcome.conflicts;
      lastError = undefined;
      signedOut = false;
      if (snapshot(accounts) !== before || outcome.conflicts.length)
        options.onChanged?.({
          needsCredentials: outcome.needsCredentials,
          conflicts: outcome.conflicts.length,
        });
      return status();
    } catch (error) {
      if (error instanceof InventorySignedOutError) {
        signedOut = true;
        return status();
      }
      signedOut = false;
      lastError = error instanceof Error ? error.message : String(error);
      return status();
    }
  };
  const syncNow = singleFlight(run);

  const setKey = (key: Buffer) => {
    store.save({ deviceId: state().deviceId, key: key.toString('base64') });
  };

  return {
    status,
    syncNow,
    async enable() {
      if (!keyOf(state())) store.save({ ...state(), key: randomBytes(32).toString('base64') });
      return syncNow();
    },
    pairingCode() {
      const key = keyOf(state());
      if (!key)
        throw new PairingCodeError(
          'Synchronisation non activée sur cet appareil : rien à apparier.',
        );
      const expiry = Math.floor((now() + TRANSFER_VALID_MS) / 1000);
      return `${TRANSFER_PREFIX}${JSON.stringify({ v: 1, x: expiry, k: key.toString('base64') })}`;
    },
    async pair(code) {
      setKey(readTransferCode(code, now()));
      lastConflicts = [];
      lastError = undefined;
      return syncNow();
    },
    async adoptKey(key) {
      if (!Buffer.isBuffer(key) || key.length !== 32) throw new InventoryKeyError();
      setKey(key);
      lastConflicts = [];
      lastError = undefined;
      return syncNow();
    },
    async knownElsewhere() {
      if (keyOf(state()) || !options.configured()) return false;
      try {
        return (await ports().read()) !== null;
      } catch {
        return false;
      }
    },
    disable() {
      store.save({ deviceId: state().deviceId });
      signedOut = false;
      lastSyncAt = undefined;
      lastConflicts = [];
      lastError = undefined;
    },
    key: () => keyOf(state()),
    deviceId: () => state().deviceId,
  };
}

/** The key a transfer code carries, after its checks; never logged. */
export function readTransferCode(code: unknown, now: number): Buffer {
  const text = typeof code === 'string' ? code.trim() : '';
  const unknown = () => new PairingCodeError("Code d'appariement refusé : code non reconnu.");
  if (!text.startsWith(TRANSFER_PREFIX) || text.length > TRANSFER_MAX_CHARS) throw unknown();
  let body: unknown;
  try {
    body = JSON.parse(text.slice(TRANSFER_PREFIX.length));
  } catch {
    throw unknown();
  }
  if (typeof body !== 'object' || body === null || Array.isArray(body)) throw unknown();
  const { v, x, k } = body as { v?: unknown; x?: unknown; k?: unknown };
  if (v !== 1) throw unknown();
  if (
    typeof x !== 'number' ||
    !Number.isSafeInteger(x) ||
    x * 1000 <= now ||
    x * 1000 > now + TRANSFER_AHEAD_MAX_MS
  )
    throw new PairingCodeError("Code d'appariement refusé : code expiré.");
  const key =
    typeof k === 'string' && /^[A-Za-z0-9+/]{43}=$/.test(k) ? Buffer.from(k, 'base64') : null;
  if (!key || key.length !== 32)
    throw new PairingCodeError("Code d'appariement refusé : clé invalide.");
  return key;
}
