// The credential envelope the identity service keeps for the user: the
// credential map sealed under a random vault key, the vault key protected by
// the recovery key (and possibly by passkeys and device seals written by
// other clients), all bound together by the content's additional data so
// that a changed version or seal breaks the content.

import { SecretKey, VaultError, wipe } from '../vault/secret-key.ts';
import { CREDENTIALS_CONTENT_LABEL } from '../vault/vault-labels.ts';
import {
  newRecoveryKey,
  newVaultKey,
  openContainer,
  openWithRecoveryKey,
  protectWithRecoveryKey,
  recoveryKeyFromText,
  recoveryKeyToText,
  sealContainer,
} from '../vault/vault-keys.ts';

export interface CredentialEntry {
  authKind: string;
  secret: string;
}
export type CredentialMap = Record<string, CredentialEntry>;

export interface PasskeySeal {
  credentialId: string;
  sealed: string;
}
export interface DeviceSeal {
  deviceId: string;
  sealed: string;
}

export interface CredentialEnvelope {
  version: number;
  recovery: string;
  passkeys: PasskeySeal[];
  devices: DeviceSeal[];
  content: string;
}

export interface OpenedEnvelope {
  version: number;
  vaultKey: SecretKey;
  credentials: CredentialMap;
  recovery: string;
  passkeys: PasskeySeal[];
  devices: DeviceSeal[];
}

export const RECOVERY_MAX = 8_192;
export const SEALS_MAX = 64;
export const SEAL_ID_MAX = 512;
export const SEALED_MAX = 8_192;
export const CONTENT_MAX = 2_000_000;

export class CredentialSyncRefusedError extends Error {
  override name = 'CredentialSyncRefusedError';
  constructor() {
    super(
      "Identifiants synchronisés refusés : l'option n'est pas activée (installation ou choix du titulaire).",
    );
  }
}
export class CredentialEnvelopeUnreadableError extends Error {
  override name = 'CredentialEnvelopeUnreadableError';
  constructor() {
    super("Enveloppe d'identifiants illisible : clé fausse, sceau absent ou enveloppe altérée.");
  }
}
export class CredentialEnvelopeRollbackError extends Error {
  override name = 'CredentialEnvelopeRollbackError';
  constructor(version: number, seen: number) {
    super(
      `Enveloppe d'identifiants refusée : le serveur sert la version ${version}, plus ancienne que la version ${seen} déjà vue.`,
    );
  }
}
export class CredentialSyncAlreadyActiveError extends Error {
  override name = 'CredentialSyncAlreadyActiveError';
  constructor() {
    super(
      "Identifiants synchronisés déjà actifs pour ce compte : une enveloppe est publiée, rien n'a été remplacé. Ouvrez-la avec la clé de secours.",
    );
  }
}
export class CredentialSyncNotActiveError extends Error {
  override name = 'CredentialSyncNotActiveError';
  constructor() {
    super('Identifiants synchronisés : aucune enveloppe publiée pour ce compte, rien à rouvrir.');
  }
}
export class CredentialSyncUnknownSealError extends Error {
  override name = 'CredentialSyncUnknownSealError';
  constructor() {
    super(
      "Identifiants synchronisés : la voie à révoquer ne figure pas dans l'enveloppe publiée, rien n'a été changé.",
    );
  }
}
export class CredentialSyncConflictError extends Error {
  override name = 'CredentialSyncConflictError';
  constructor() {
    super(
      "Identifiants synchronisés : un autre appareil a publié pendant la révocation, rien n'a été remplacé. Recommencez.",
    );
  }
}

const text = (v: unknown, max: number): v is string =>
  typeof v === 'string' && v.length >= 1 && v.length <= max;

function sealsValid<K extends string>(list: unknown, idName: K): boolean {
  if (!Array.isArray(list) || list.length > SEALS_MAX) return false;
  const ids = new Set<string>();
  for (const item of list) {
    if (typeof item !== 'object' || item === null) return false;
    const id = (item as Record<string, unknown>)[idName];
    if (!text(id, SEAL_ID_MAX) || !text((item as { sealed?: unknown }).sealed, SEALED_MAX))
      return false;
    if (ids.has(id)) return false;
    ids.add(id);
  }
  return true;
}

export function isCredentialEnvelope(value: unknown): value is CredentialEnvelope {
  if (typeof value !== 'object' || value === null) return false;
  const v = value as Record<string, unknown>;
  return (
    Number.isSafeInteger(v.version) &&
    (v.version as number) > 0 &&
    text(v.recovery, RECOVERY_MAX) &&
    sealsValid(v.passkeys, 'credentialId') &&
    sealsValid(v.devices, 'deviceId') &&
    text(v.content, CONTENT_MAX)
  );
}

/** Only the envelope's own members, seals included. */
export function envelopeMembers(e: CredentialEnvelope): CredentialEnvelope {
  return {
    version: e.version,
    recovery: e.recovery,
    passkeys: e.passkeys.map(({ credentialId, sealed }) => ({ credentialId, sealed })),
    devices: e.devices.map(({ deviceId, sealed }) => ({ deviceId, sealed })),
    content: e.content,
  };
}

/** The content's additional data: the version and every way in. */
export function contentBinding(e: Omit<CredentialEnvelope, 'content'>): string {
  return JSON.stringify([
    e.version,
    e.recovery,
    e.passkeys.map((p) => [p.credentialId, p.sealed]),
    e.devices.map((d) => [d.deviceId, d.sealed]),
  ]);
}

function sealContent(
  vaultKey: SecretKey,
  credentials: CredentialMap,
  head: Omit<CredentialEnvelope, 'content'>,
): CredentialEnvelope {
  const plain = new TextEncoder().encode(JSON.stringify(credentials));
  try {
    const content = sealContainer(vaultKey, plain, {
      context: CREDENTIALS_CONTENT_LABEL,
      associatedData: contentBinding(head),
    });
    return { ...head, content };
  } finally {
    wipe(plain);
  }
}

/** A first envelope (version 1): the vault key to keep or destroy, and the recovery text shown once. */
export function newEnvelope(credentials: CredentialMap): {
  envelope: CredentialEnvelope;
  vaultKey: SecretKey;
  recoveryKey: string;
} {
  const vaultKey = newVaultKey();
  const recovery = newRecoveryKey();
  try {
    const head = {
      version: 1,
      recovery: protectWithRecoveryKey(vaultKey, recovery),
      passkeys: [],
      devices: [],
    };
    return {
      envelope: sealContent(vaultKey, credentials, head),
      vaultKey,
      recoveryKey: recoveryKeyToText(recovery),
    };
  } catch (error) {
    vaultKey.destroy();
    throw error;
  } finally {
    recovery.destroy();
  }
}

/** A rotated envelope: a new vault key (the caller destroys it) and recovery key, no passkey or device seals. */
export function rotatedEnvelope(
  version: number,
  credentials: CredentialMap,
): { envelope: CredentialEnvelope; vaultKey: SecretKey; recoveryKey: string } {
  const vaultKey = newVaultKey();
  const recovery = newRecoveryKey();
  try {
    const head = {
      version,
      recovery: protectWithRecoveryKey(vaultKey, recovery),
      passkeys: [],
      devices: [],
    };
    return {
      envelope: sealContent(vaultKey, credentials, head),
      vaultKey,
      recoveryKey: recoveryKeyToText(recovery),
    };
  } catch (error) {
    vaultKey.destroy();
    throw error;
  } finally {
    recovery.destroy();
  }
}

/** The next version under the same vault key and recovery, with what is given replaced. */
export function nextEnvelope(
  opened: OpenedEnvelope,
  change: { credentials?: CredentialMap; passkeys?: PasskeySeal[]; devices?: DeviceSeal[] } = {},
): CredentialEnvelope {
  return sealContent(opened.vaultKey, change.credentials ?? opened.credentials, {
    version: opened.version + 1,
    recovery: opened.recovery,
    passkeys: change.passkeys ?? opened.passkeys,
    devices: change.devices ?? opened.devices,
  });
}

export type WayIn = { recoveryKey: string } | { vaultKey: Uint8Array };

function isCredentialMap(value: unknown): value is CredentialMap {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  return Object.values(value).every(
    (e) =>
      typeof e === 'object' &&
      e !== null &&
      typeof (e as CredentialEntry).authKind === 'string' &&
      typeof (e as CredentialEntry).secret === 'string',
  );
}

/** Opens with a recovery key text or a raw vault key (copied); the caller destroys the result's key. */
export function openEnvelope(
  envelope: CredentialEnvelope,
  way: WayIn,
  seen: number,
): OpenedEnvelope {
  if (envelope.version < seen) throw new CredentialEnvelopeRollbackError(envelope.version, seen);
  let vaultKey: SecretKey;
  try {
    if ('recoveryKey' in way) {
      const recovery = recoveryKeyFromText(way.recoveryKey);
      try {
        vaultKey = openWithRecoveryKey(envelope.recovery, recovery);
      } finally {
        recovery.destroy();
      }
    } else vaultKey = new SecretKey(Uint8Array.from(way.vaultKey), 'vaultKey', 32);
  } catch (error) {
    if (error instanceof VaultError) throw new CredentialEnvelopeUnreadableError();
    throw error;
  }
  let plain: Uint8Array | null = null;
  try {
    plain = openContainer(vaultKey, envelope.content, {
      context: CREDENTIALS_CONTENT_LABEL,
      associatedData: contentBinding(envelope),
    });
    const credentials: unknown = JSON.parse(new TextDecoder().decode(plain));
    if (!isCredentialMap(credentials)) throw new CredentialEnvelopeUnreadableError();
    return {
      version: envelope.version,
      vaultKey,
      credentials,
      recovery: envelope.recovery,
      passkeys: envelope.passkeys,
      devices: envelope.devices,
    };
  } catch {
    vaultKey.destroy();
    throw new CredentialEnvelopeUnreadableError();
  } finally {
    wipe(plain);
  }
}

/** The map as sorted [id, authKind, secret] triples, for comparing two maps. */
export const mapText = (map: CredentialMap) =>
  JSON.stringify(
    Object.keys(map)
      .sort()
      .map((id) => [id, map[id]!.authKind, map[id]!.secret]),
  );
