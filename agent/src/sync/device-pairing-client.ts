// The identity service's mailbox of pairing requests, at /api/device-pairing
// (one request at /api/device-pairing/<id>). It only ever sees public keys,
// nonces, the commitment and the sealed keys.

import { identityServiceRequest } from '../identity/identity-service.ts';
import type { IdentityAccess } from '../settings/policy-refresh.ts';

export const DEVICE_PAIRING_PATH = '/api/device-pairing';

export type PairingStatus = 'pending' | 'approved' | 'refused';

export interface PairingRecord {
  id: string;
  label: string;
  newKey: string;
  commitment: string;
  approverKey?: string;
  approverNonce?: string;
  newNonce?: string;
  sealed?: string;
  status: PairingStatus;
  createdAt: number;
  expiresAt: number;
}

export class DevicePairingBusyError extends Error {
  override name = 'DevicePairingBusyError';
  constructor() {
    super('Trop de demandes en attente pour ce compte : réessayez dans quelques minutes.');
  }
}

export class DevicePairingTransportError extends Error {
  override name = 'DevicePairingTransportError';
}

const fail = (message: string) => new DevicePairingTransportError(message);
const refused = () => fail('Les demandes de jumelage ne voyagent qu’en HTTPS.');

const text = (v: unknown, min: number, max: number) =>
  typeof v === 'string' && v.length >= min && v.length <= max;
const optional = (v: unknown, max: number) => v === undefined || text(v, 1, max);

/** A record within the mailbox's limits, with only its own members; null otherwise. */
export function pairingRecord(value: unknown): PairingRecord | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  if (
    !text(v.id, 1, 64) ||
    !text(v.label, 0, 64) ||
    !text(v.newKey, 1, 2_048) ||
    !text(v.commitment, 1, 64) ||
    !optional(v.approverKey, 100) ||
    !optional(v.approverNonce, 64) ||
    !optional(v.newNonce, 64) ||
    !optional(v.sealed, 2_048) ||
    !['pending', 'approved', 'refused'].includes(v.status as string) ||
    !Number.isSafeInteger(v.createdAt) ||
    !Number.isSafeInteger(v.expiresAt)
  )
    return null;
  const record: PairingRecord = {
    id: v.id as string,
    label: v.label as string,
    newKey: v.newKey as string,
    commitment: v.commitment as string,
    status: v.status as PairingStatus,
    createdAt: v.createdAt as number,
    expiresAt: v.expiresAt as number,
  };
  for (const member of ['approverKey', 'approverNonce', 'newNonce', 'sealed'] as const)
    if (typeof v[member] === 'string') record[member] = v[member] as string;
  return record;
}

export interface DevicePairingPorts {
  create(body: {
    newKey: string;
    commitment: string;
    label: string;
  }): Promise<{ id: string; expiresAt: number }>;
  list(): Promise<PairingRecord[]>;
  read(id: string): Promise<PairingRecord | null>;
  /** False on 404 or 409 (the request is gone or no longer pending). */
  step(id: string, members: Partial<PairingRecord>): Promise<boolean>;
  remove(id: string): Promise<void>;
}

const ok = (status: number) => status >= 200 && status <= 299;

export function devicePairingClient(access: IdentityAccess): DevicePairingPorts {
  const one = (id: string) => `${DEVICE_PAIRING_PATH}/${encodeURIComponent(id)}`;
  return {
    async create(body) {
      const answer = await identityServiceRequest({
        access,
        path: DEVICE_PAIRING_PATH,
        method: 'POST',
        body,
        refused,
      });
      if (answer.status === 429) throw new DevicePairingBusyError();
      if (!ok(answer.status))
        throw fail(`Zortak a refusé la demande de jumelage (HTTP ${answer.status}).`);
      const json = answer.json as { id?: unknown; expiresAt?: unknown } | null;
      if (!json || !text(json.id, 1, 64) || !Number.isSafeInteger(json.expiresAt))
        throw fail('Réponse de jumelage malformée renvoyée par Zortak.');
      return { id: json.id as string, expiresAt: json.expiresAt as number };
    },
    async list() {
      const answer = await identityServiceRequest({ access, path: DEVICE_PAIRING_PATH, refused });
      if (answer.status === 404) return [];
      if (!ok(answer.status))
        throw fail(`Zortak a refusé la lecture des demandes de jumelage (HTTP ${answer.status}).`);
      if (!Array.isArray(answer.json))
        throw fail('Liste de jumelage malformée renvoyée par Zortak.');
      return answer.json.map(pairingRecord).filter((r): r is PairingRecord => r !== null);
    },
    async read(id) {
      const answer = await identityServiceRequest({ access, path: one(id), refused });
      if (answer.status === 404) return null;
      if (!ok(answer.status))
        throw fail(`Zortak a refusé la lecture de la demande de jumelage (HTTP ${answer.status}).`);
      const record = pairingRecord(answer.json);
      if (!record || record.id !== id)
        throw fail('Demande de jumelage malformée renvoyée par Zortak.');
      return record;
    },
    async step(id, members) {
      const answer = await identityServiceRequest({
        access,
        path: one(id),
        method: 'PATCH',
        body: members,
        refused,
      });
      if (answer.status === 404 || answer.status === 409) return false;
      if (!ok(answer.status))
        throw fail(`Zortak a refusé l’étape de jumelage (HTTP ${answer.status}).`);
      return true;
    },
    async remove(id) {
      const answer = await identityServiceRequest({
        access,
        path: one(id),
        method: 'DELETE',
        refused,
      });
      if (answer.status === 404 || ok(answer.status)) return;
      throw fail(`Zortak a refusé l’effacement de la demande de jumelage (HTTP ${answer.status}).`);
    },
  };
}
