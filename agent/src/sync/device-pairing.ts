// Device pairing: a new device (requester) asks an already linked device
// (approver) for the synchronisation keys through the identity service's
// mailbox. Both show the same 6-digit code; the requester reveals its nonce
// only once the approver has committed its own. Any inconsistency in a
// record ends the exchange as refused.

import { hostname } from 'node:os';
import type { IdentityAccess } from '../settings/policy-refresh.ts';
import { wipe } from '../vault/secret-key.ts';
import {
  devicePairingClient,
  type DevicePairingPorts,
  type PairingRecord,
} from './device-pairing-client.ts';
import {
  commitment,
  newKeyPair,
  newNonce,
  openKeys,
  pairingCode,
  parseKeyText,
  sealKeys,
  type PairingKeyPair,
} from './pairing-channel.ts';

export type RequesterState =
  | { state: 'idle' }
  | { state: 'waiting'; expiresAt: number }
  | { state: 'confirm'; code: string; expiresAt: number }
  | { state: 'linked' }
  | { state: 'refused' }
  | { state: 'expired' };

export interface IncomingRequest {
  id: string;
  label: string;
  createdAt: number;
  expiresAt: number;
  claimed: boolean;
  code?: string;
}

export interface DevicePairingOptions {
  access: IdentityAccess;
  configured: () => boolean;
  inventoryKey: () => Buffer | null;
  /** A copy of the live vault key (wiped after use), or null. */
  vaultKey: () => Uint8Array | null;
  /** The hand-over: the inventory key, then the vault key, then a domain pass. */
  adoptInventoryKey: (key: Buffer) => Promise<unknown>;
  adoptVaultKey: (key: Uint8Array) => Promise<unknown>;
  domainPass: () => Promise<unknown>;
  /** The incoming list's size, when its signature changed. */
  onIncoming?: (count: number) => void;
  ports?: (access: IdentityAccess) => DevicePairingPorts;
  now?: () => number;
  hostName?: () => string;
}

interface Request {
  id: string;
  expiresAt: number;
  pair: PairingKeyPair;
  nonce: string;
  state: RequesterState;
}

interface Claim {
  pair: PairingKeyPair;
  nonce: string;
}

export function createDevicePairing(options: DevicePairingOptions) {
  const now = options.now ?? Date.now;
  const ports = () => (options.ports ?? devicePairingClient)(options.access);
  let request: Request | null = null;
  const claims = new Map<string, Claim>();
  let signature: string | null = null;

  const forgetRequest = () => {
    wipe(request?.pair.mlkemSecret);
    request = null;
  };
  /** Ends the request in a final state, removing it at the service (failures ignored). */
  const finish = async (state: RequesterState): Promise<RequesterState> => {
    const id = request?.id;
    forgetRequest();
    if (id)
      await ports()
        .remove(id)
        .catch(() => undefined);
    return state;
  };

  const create = async (label: string, hybrid: boolean) => {
    const pair = await newKeyPair(hybrid);
    const nonce = newNonce();
    try {
      const made = await ports().create({
        newKey: pair.text,
        commitment: await commitment(pair.text, nonce),
        label,
      });
      return { ...made, pair, nonce };
    } catch (error) {
      wipe(pair.mlkemSecret);
      throw error;
    }
  };

  async function requestAccess(label: unknown): Promise<RequesterState> {
    if (!options.configured())
      throw new Error('Aucun compte CALWEND configuré : impossible de demander l’accès.');
    if (request) {
      const previous = request.id;
      forgetRequest();
      await ports()
        .remove(previous)
        .catch(() => undefined);
    }
    const trimmed = typeof label === 'string' ? label.trim() : '';
    const name = (trimmed || (options.hostName ?? hostname)()).slice(0, 64);
    let made;
    try {
      made = await create(name, true);
    } catch {
      made = await create(name, false);
    }
    const state: RequesterState = { state: 'waiting', expiresAt: made.expiresAt };
    request = { id: made.id, expiresAt: made.expiresAt, pair: made.pair, nonce: made.nonce, state };
    return state;
  }

  async function handOver(keys: Uint8Array) {
    try {
      await options.adoptInventoryKey(Buffer.from(keys.subarray(0, 32)));
      if (keys.length === 64) await options.adoptVaultKey(keys.slice(32, 64));
    } finally {
      wipe(keys);
    }
    await options.domainPass().catch(() => undefined);
  }

  async function poll(): Promise<RequesterState> {
    const current = request;
    if (!current) return { state: 'idle' };
    if (now() >= current.expiresAt) return finish({ state: 'expired' });
    const record = await ports().read(current.id);
    if (request !== current) return request?.state ?? { state: 'idle' };
    if (!record) return finish({ state: 'expired' });
    if (record.status === 'refused') return finish({ state: 'refused' });
    if (
      record.newKey !== current.pair.text ||
      record.commitment !== (await commitment(current.pair.text, current.nonce))
    )
      return finish({ state: 'refused' });
    if (!record.approverKey || !record.approverNonce)
      return (current.state = { state: 'waiting', expiresAt: current.expiresAt });
    if (!record.newNonce) {
      if (!(await ports().step(current.id, { newNonce: current.nonce }))) return current.state;
    } else if (record.newNonce !== current.nonce) return finish({ state: 'refused' });
    if (record.status === 'approved' && record.sealed) {
      const keys = await openKeys(
        record.sealed,
        current.pair,
        current.id,
        record.approverKey,
      ).catch(async (error: unknown) => {
        await finish({ state: 'refused' });
        throw error;
      });
      await finish({ state: 'linked' });
      await handOver(keys);
      return { state: 'linked' };
    }
    const code = await pairingCode(
      current.pair.text,
      record.approverKey,
      current.nonce,
      record.approverNonce,
    );
    current.state = { state: 'confirm', code, expiresAt: current.expiresAt };
    return current.state;
  }

  /** A claimed record still as this device left it (the commitment checked once the nonce is out). */
  const consistent = async (record: PairingRecord, claim: Claim) =>
    record.approverKey === claim.pair.text &&
    record.approverNonce === claim.nonce &&
    parseKeyText(record.newKey) !== null &&
    (!record.newNonce || record.commitment === (await commitment(record.newKey, record.newNonce)));

  const refuseAtService = async (id: string) => {
    claims.delete(id);
    await ports()
      .step(id, { status: 'refused' })
      .catch(() => false);
  };

  const approverReady = () => options.configured() && options.inventoryKey() !== null;

  async function incoming(): Promise<IncomingRequest[]> {
    if (!approverReady()) return [];
    const listed: IncomingRequest[] = [];
    const seen = new Set<string>();
    for (const record of await ports().list()) {
      if (record.status !== 'pending' || record.expiresAt <= now()) continue;
      seen.add(record.id);
      const claim = claims.get(record.id);
      const base = {
        id: record.id,
        label: record.label,
        createdAt: record.createdAt,
        expiresAt: record.expiresAt,
      };
      if (!claim) {
        if (!record.approverKey) listed.push({ ...base, claimed: false });
        continue;
      }
      if (!(await consistent(record, claim))) {
        await refuseAtService(record.id);
        continue;
      }
      listed.push({
        ...base,
        claimed: true,
        ...(record.newNonce
          ? {
              code: await pairingCode(record.newKey, claim.pair.text, record.newNonce, claim.nonce),
            }
          : {}),
      });
    }
    for (const id of [...claims.keys()]) if (!seen.has(id)) claims.delete(id);
    const next = JSON.stringify(listed.map((r) => [r.id, r.claimed, r.code ?? null]));
    if (next !== signature) {
      signature = next;
      options.onIncoming?.(listed.length);
    }
    return listed;
  }

  async function claim(id: unknown): Promise<boolean> {
    if (typeof id !== 'string' || !approverReady()) return false;
    if (claims.has(id)) return true;
    const pair = await newKeyPair(false);
    const nonce = newNonce();
    if (!(await ports().step(id, { approverKey: pair.text, approverNonce: nonce }))) return false;
    claims.set(id, { pair, nonce });
    return true;
  }

  async function approve(id: unknown): Promise<boolean> {
    if (typeof id !== 'string' || !approverReady()) return false;
    const held = claims.get(id);
    if (!held) return false;
    const record = await ports().read(id);
    if (!record || record.status !== 'pending' || record.expiresAt <= now()) {
      claims.delete(id);
      return false;
    }
    if (!(await consistent(record, held)) || !record.newNonce) {
      if (record.newNonce) await refuseAtService(id);
      return false;
    }
    const inventoryKey = options.inventoryKey();
    if (!inventoryKey) return false;
    const target = parseKeyText(record.newKey)!;
    const vaultKey = target.mlkem && !target.inventoryOnly ? options.vaultKey() : null;
    const keys = new Uint8Array(vaultKey ? 64 : 32);
    keys.set(inventoryKey);
    if (vaultKey) keys.set(vaultKey, 32);
    wipe(inventoryKey, vaultKey);
    let sealed: string;
    try {
      sealed = await sealKeys(keys, held.pair, id, record.newKey);
    } finally {
      wipe(keys);
    }
    claims.delete(id);
    return ports().step(id, { sealed });
  }

  async function refuse(id: unknown): Promise<void> {
    if (typeof id !== 'string' || !approverReady()) return;
    claims.delete(id);
    await ports().step(id, { status: 'refused' });
  }

  return {
    request: requestAccess,
    poll,
    async cancel() {
      await finish({ state: 'idle' });
    },
    incoming,
    claim,
    approve,
    refuse,
  };
}

export type DevicePairing = ReturnType<typeof createDevicePairing>;
