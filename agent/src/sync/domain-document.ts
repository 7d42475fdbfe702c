// One synchronised domain's document and its locker at the identity service:
// the document travels only as AES-256-GCM ciphertext under the inventory
// key, bound to the domain and the version.

import { identityServiceRequest } from '../identity/identity-service.ts';
import type { IdentityAccess } from '../settings/policy-refresh.ts';
import { isSealedRecord, openJson, sealJson, type SealedJson } from './sealed-json.ts';

export const SYNC_DOMAINS = [
  'settings',
  'contacts',
  'calendars',
  'tasks',
  'journals',
  'feeds',
  'templates',
  'addon-permissions',
] as const;
export type SyncDomain = (typeof SYNC_DOMAINS)[number];

export const LOCKER_CONTENT_MAX = 900_000;
export const KEPT_CONFLICTS = 50;

export interface DomainEntry {
  /** Absent for a deletion. */
  value?: unknown;
  rev: number;
  device: string;
}

export interface DomainConflict {
  id: string;
  rev: number;
  lostDevice: string;
  lost?: unknown;
  reason: 'edit-beats-delete' | 'first-published-wins';
}

export interface DomainDocument {
  version: number;
  entries: Record<string, DomainEntry>;
  conflicts: DomainConflict[];
}

export interface Locker extends SealedJson {
  version: number;
}

export const emptyDocument = (): DomainDocument => ({ version: 0, entries: {}, conflicts: [] });

const label = (domain: string, version: number) =>
  `VOLDRANE-domain-sync:${domain}:json-v1:${version}`;

export class DomainUnreadableError extends Error {
  override name = 'DomainUnreadableError';
  constructor(domain: string) {
    super(
      `Synchronisation « ${domain} » illisible : clé fausse, enveloppe altérée ou servie pour un autre domaine.`,
    );
  }
}

export class DomainTooLargeError extends Error {
  override name = 'DomainTooLargeError';
  constructor(domain: string, length: number) {
    super(
      `Synchronisation « ${domain} » trop volumineuse pour le casier (${length} caractères chiffrés, ${LOCKER_CONTENT_MAX} au plus) : rien n'est envoyé.`,
    );
  }
}

export class SyncLockerTooLargeError extends Error {
  override name = 'SyncLockerTooLargeError';
  constructor(domain: string) {
    super(`Zortak refuse le casier « ${domain} » : trop volumineux (HTTP 413).`);
  }
}

export class DomainTransportError extends Error {
  override name = 'DomainTransportError';
}

export class DomainKeyError extends Error {
  override name = 'DomainKeyError';
  constructor() {
    super('Clé de synchronisation invalide : 32 octets attendus.');
  }
}

function checkKey(key: Buffer): Buffer {
  if (key.length !== 32) throw new DomainKeyError();
  return key;
}

export function isLocker(value: unknown): value is Locker {
  return isSealedRecord(value, LOCKER_CONTENT_MAX);
}

/** The sealed document; its ciphertext may exceed what a locker holds (the caller checks). */
export function encryptDocument(key: Buffer, domain: string, document: DomainDocument): Locker {
  return {
    version: document.version,
    ...sealJson(checkKey(key), label(domain, document.version), document),
  };
}

export function decryptDocument(key: Buffer, domain: string, locker: Locker): DomainDocument {
  const document = openJson(
    checkKey(key),
    label(domain, locker.version),
    locker,
  ) as DomainDocument | null;
  if (
    typeof document !== 'object' ||
    document === null ||
    document.version !== locker.version ||
    typeof document.entries !== 'object' ||
    document.entries === null ||
    !Array.isArray(document.conflicts)
  )
    throw new DomainUnreadableError(domain);
  return document;
}

export interface LockerPorts {
  read(): Promise<Locker | null>;
  /** false when another device wrote first (409). */
  write(locker: Locker, expectedVersion: number | null): Promise<boolean>;
}

const KNOWN = new Set<string>(SYNC_DOMAINS);

/** The locker of one domain at the identity service, as the signed-in user. */
export function lockerClient(access: IdentityAccess, domain: string): LockerPorts {
  if (!KNOWN.has(domain))
    throw new DomainTransportError(`Domaine de synchronisation inconnu : « ${domain} ».`);
  const path = `/api/sync-locker/${domain}`;
  const refused = () =>
    new DomainTransportError('Les casiers de synchronisation ne voyagent qu’en HTTPS.');
  return {
    async read() {
      const answer = await identityServiceRequest({ access, path, refused });
      if (answer.status === 404) return null;
      if (answer.status < 200 || answer.status > 299)
        throw new DomainTransportError(
          `Zortak a refusé la lecture du casier « ${domain} » (HTTP ${answer.status}).`,
        );
      if (!isLocker(answer.json))
        throw new DomainTransportError(`Casier « ${domain} » malformé renvoyé par Zortak.`);
      const { version, iv, content } = answer.json;
      return { version, iv, content };
    },
    async write(locker, expectedVersion) {
      if (!isLocker(locker))
        throw new DomainTransportError(`Casier « ${domain} » malformé : rien n'est envoyé.`);
      const answer = await identityServiceRequest({
        access,
        path,
        method: 'PUT',
        body: { version: locker.version, iv: locker.iv, content: locker.content, expectedVersion },
        refused,
      });
      if (answer.status === 409) return false;
      if (answer.status === 413) throw new SyncLockerTooLargeError(domain);
      if (answer.status < 200 || answer.status > 299)
        throw new DomainTransportError(
          `Zortak a refusé l'écriture du casier « ${domain} » (HTTP ${answer.status}).`,
        );
      return true;
    },
  };
}
