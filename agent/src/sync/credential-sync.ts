// The credential synchronisation of one agent: the envelope operations that
// start from the recovery key (enable, restore, rotate, list the seals), and
// the live synchronisation that keeps the vault key on this device and
// merges local and published secrets at every run.

import { createHash } from 'node:crypto';
import { InventorySignedOutError } from '../identity/identity-service.ts';
import type { IdentityAccess } from '../settings/policy-refresh.ts';
import type { AccountRecord, AccountRecordStore } from '../stores/accounts.ts';
import type { KeyValueStore } from '../stores/records.ts';
import type { SecretStore } from '../stores/secrets.ts';
import { wipe } from '../vault/secret-key.ts';
import {
  credentialEnvelopeClient,
  type CredentialEnvelopePorts,
} from './credential-envelope-client.ts';
import {
  CredentialEnvelopeRollbackError,
  CredentialEnvelopeUnreadableError,
  CredentialSyncAlreadyActiveError,
  CredentialSyncConflictError,
  CredentialSyncNotActiveError,
  CredentialSyncRefusedError,
  CredentialSyncUnknownSealError,
  SEALS_MAX,
  SEAL_ID_MAX,
  mapText,
  newEnvelope,
  nextEnvelope,
  openEnvelope,
  rotatedEnvelope,
  type CredentialMap,
  type OpenedEnvelope,
  type WayIn,
} from './credential-envelope.ts';
import { AWAITING_CREDENTIALS, secretRefOf } from './inventory.ts';
import { singleFlight } from './single-flight.ts';

export const LIVE_ATTEMPTS = 3;

export type LiveStatus =
  | { state: 'unavailable' }
  | { state: 'off' }
  | { state: 'signed-out' }
  | { state: 'ready'; lastSyncAt?: number; error?: string };

interface LiveState {
  key?: number[];
  seenVersion?: number;
  base?: Record<string, string>;
}

/** The portable secrets of the synchronised settings, as the settings synchronisation offers them. */
export interface PortableSecretPort {
  collect(): Record<string, { authKind: string; secret: string }>;
  apply(
    entries: Record<string, { authKind?: unknown; secret?: unknown }>,
    changed: ReadonlySet<string>,
  ): Promise<boolean>;
  stale(): string[];
}

export interface CredentialSyncOptions {
  store: KeyValueStore;
  accounts: AccountRecordStore;
  secrets: SecretStore;
  access: IdentityAccess;
  /** Whether the installation allows credential synchronisation. */
  allowed: boolean;
  configured: () => boolean;
  /** The issuer, a blank and the identity subject; null without a session. */
  scope: () => string | null;
  portable?: () => PortableSecretPort | undefined;
  ports?: (access: IdentityAccess) => CredentialEnvelopePorts;
  /** After a run that changed local account secrets. */
  onAccountsChanged?: () => void;
  now?: () => number;
}

const authOf = (record: AccountRecord) => {
  const auth = record.account.auth;
  return typeof auth === 'object' && auth !== null
    ? (auth as { kind?: unknown; passwordSecretRef?: unknown; tokenSecretRef?: unknown })
    : null;
};

function withRef(record: AccountRecord, ref: string): AccountRecord {
  const copy = structuredClone(record);
  const auth = authOf(copy);
  if (auth?.kind === 'password') auth.passwordSecretRef = ref;
  else if (auth) auth.tokenSecretRef = ref;
  return copy;
}

/** The merge's memory of one secret: never leaves the encrypted store. */
export const secretHash = (entry: { authKind: string; secret: string }) =>
  createHash('sha256').update(`${entry.authKind}\n${entry.secret}`, 'utf8').digest('hex');

const hashes = (map: CredentialMap) =>
  Object.fromEntries(Object.entries(map).map(([id, e]) => [id, secretHash(e)]));

const noSession = (verb: string) =>
  new Error(`Identifiants synchronisés : aucune session CALWEND, rien n'a été ${verb}`);

export function createCredentialSync(options: CredentialSyncOptions) {
  const { store, accounts, secrets, access } = options;
  const now = options.now ?? Date.now;
  const ports = () => (options.ports ?? credentialEnvelopeClient)(access);
  let lastSyncAt: number | undefined;
  let lastError: string | undefined;
  let signedOut = false;

  const requireAllowed = () => {
    if (!options.allowed) throw new CredentialSyncRefusedError();
  };
  const requireSession = (verb: string): string => {
    const scope = options.configured() ? options.scope() : null;
    if (!scope) throw noSession(verb);
    return scope;
  };

  const seenKey = (scope: string) => `seenVersion ${scope}`;
  const liveKey = (scope: string) => `live ${scope}`;
  const wholeAbove0 = (v: unknown) =>
    Number.isSafeInteger(v) && (v as number) > 0 ? (v as number) : 0;
  const seen = (scope: string) => wholeAbove0(store.get(seenKey(scope)));
  const raiseSeen = (scope: string, version: number) => {
    if (version > seen(scope)) store.put(seenKey(scope), version);
  };
  const liveScope = () => (options.configured() ? options.scope() : null);
  const loadLive = (scope: string): LiveState => {
    const value = store.get(liveKey(scope));
    return typeof value === 'object' && value !== null ? (value as LiveState) : {};
  };
  const keyBytes = (live: LiveState): Uint8Array | null =>
    Array.isArray(live.key) && live.key.length === 32 ? Uint8Array.from(live.key) : null;
  const saveLive = (
    scope: string,
    key: Uint8Array,
    seenVersion: number,
    base: Record<string, string>,
  ) => store.put(liveKey(scope), { key: [...key], seenVersion, base });

  const localCredentials = (): CredentialMap => {
    const out: CredentialMap = {};
    for (const record of accounts.listAccountRecords()) {
      const ref = secretRefOf(record);
      const kind = authOf(record)?.kind;
      if (!ref || ref === AWAITING_CREDENTIALS || typeof kind !== 'string') continue;
      try {
        out[record.account.id] = { authKind: kind, secret: secrets.get(ref) };
      } catch {
        // an unreadable secret is left out
      }
    }
    return { ...out, ...(options.portable?.()?.collect() ?? {}) };
  };

  /** Stores secrets for the local accounts awaiting them, where the kind matches. */
  const fillAwaiting = (map: CredentialMap): string[] => {
    const filled: string[] = [];
    for (const record of accounts.listAccountRecords()) {
      if (secretRefOf(record) !== AWAITING_CREDENTIALS) continue;
      const entry = map[record.account.id];
      if (!entry || entry.authKind !== authOf(record)?.kind) continue;
      accounts.saveAccountRecord(withRef(record, secrets.set(entry.secret)));
      filled.push(record.account.id);
    }
    return filled;
  };

  const readOpened = async (way: WayIn, seenVersion: number) => {
    const envelope = await ports().read();
    if (!envelope) throw new CredentialSyncNotActiveError();
    return openEnvelope(envelope, way, seenVersion);
  };

  const recoveryText = (value: unknown): string => {
    if (typeof value !== 'string' || !value.trim()) throw new CredentialEnvelopeUnreadableError();
    return value;
  };

  const status = (): LiveStatus => {
    if (!options.allowed) return { state: 'unavailable' };
    const scope = liveScope();
    if (!scope || !keyBytes(loadLive(scope))) return { state: 'off' };
    if (signedOut) return { state: 'signed-out' };
    return {
      state: 'ready',
      ...(lastSyncAt !== undefined ? { lastSyncAt } : {}),
      ...(lastError !== undefined ? { error: lastError } : {}),
    };
  };

  const runOnce = async (scope: string, key: Uint8Array): Promise<void> => {
    const portable = options.portable?.();
    for (let attempt = 0; attempt < LIVE_ATTEMPTS; attempt++) {
      const live = loadLive(scope);
      const envelope = await ports().read();
      if (!envelope) throw new CredentialSyncNotActiveError();
      const opened = openEnvelope(envelope, { vaultKey: key }, wholeAbove0(live.seenVersion));
      try {
        const local = localCredentials();
        const published = opened.credentials;
        const result: CredentialMap = { ...published };
        const base = live.base ?? {};
        const taken = new Set<string>();
        for (const [id, mine] of Object.entries(local)) {
          const there = published[id];
          if (!there) result[id] = mine;
          else if (secretHash(there) !== secretHash(mine)) {
            if (base[id] === secretHash(mine)) taken.add(id);
            else result[id] = mine;
          }
        }
        for (const id of portable?.stale() ?? []) if (!(id in local)) delete result[id];

        let accountsChanged = fillAwaiting(result).length > 0;
        for (const record of accounts.listAccountRecords()) {
          const id = record.account.id;
          const entry = result[id];
          const ref = secretRefOf(record);
          if (!taken.has(id) || !entry || entry.authKind !== authOf(record)?.kind) continue;
          accounts.saveAccountRecord(withRef(record, secrets.set(entry.secret)));
          if (ref && ref !== AWAITING_CREDENTIALS)
            try {
              secrets.delete(ref);
            } catch {
              // the old secret may already be gone
            }
          accountsChanged = true;
        }
        if (portable) {
          const shared = Object.fromEntries(
            Object.entries(result).filter(([id]) => id.startsWith('secret:')),
          );
          await portable.apply(shared, taken);
        }

        let version = opened.version;
        if (mapText(result) !== mapText(published)) {
          const written = await ports().write(
            nextEnvelope(opened, { credentials: result }),
            opened.version,
          );
          if (!written) continue;
          version = opened.version + 1;
        }
        // A disable or another key during the run wins over this run's state.
        const latest = keyBytes(loadLive(scope));
        if (latest && Buffer.from(latest).equals(Buffer.from(key)))
          saveLive(scope, key, version, hashes(result));
        if (accountsChanged) options.onAccountsChanged?.();
        return;
      } finally {
        opened.vaultKey.destroy();
      }
    }
    throw new Error(
      'Identifiants : trois publications concurrentes de suite, nouvel essai à la prochaine synchro.',
    );
  };

  const synchronise = singleFlight(async (): Promise<LiveStatus> => {
    if (!options.allowed) return status();
    const scope = liveScope();
    const key = scope ? keyBytes(loadLive(scope)) : null;
    if (!scope || !key) return status();
    try {
      await runOnce(scope, key);
      lastSyncAt = now();
      lastError = undefined;
      signedOut = false;
    } catch (error) {
      if (error instanceof InventorySignedOutError) signedOut = true;
      else {
        signedOut = false;
        lastError = error instanceof Error ? error.message : String(error);
      }
    } finally {
      wipe(key);
    }
    return status();
  });

  return {
    status,
    synchronise,

    async enable(confirm: unknown) {
      requireAllowed();
      if (confirm !== true) throw new CredentialSyncRefusedError();
      const scope = requireSession('activé.');
      if (await ports().read()) throw new CredentialSyncAlreadyActiveError();
      const credentials = localCredentials();
      const made = newEnvelope(credentials);
      try {
        if (!(await ports().write(made.envelope, null)))
          throw new CredentialSyncAlreadyActiveError();
      } finally {
        made.vaultKey.destroy();
      }
      raiseSeen(scope, made.envelope.version);
      return {
        recoveryKey: made.recoveryKey,
        version: made.envelope.version,
        accounts: Object.keys(credentials).length,
      };
    },

    async restore(recoveryKey: unknown) {
      requireAllowed();
      const scope = requireSession('rouvert.');
      const text = recoveryText(recoveryKey);
      const opened = await readOpened({ recoveryKey: text }, seen(scope));
      try {
        const filled = fillAwaiting(opened.credentials);
        raiseSeen(scope, opened.version);
        if (filled.length) options.onAccountsChanged?.();
        return { version: opened.version, filled };
      } finally {
        opened.vaultKey.destroy();
      }
    },

    async rotate(recoveryKey: unknown, revoke: unknown) {
      requireAllowed();
      const scope = requireSession('changé.');
      const text = recoveryText(recoveryKey);
      if (
        !Array.isArray(revoke) ||
        revoke.length > SEALS_MAX ||
        !revoke.every((id) => typeof id === 'string' && id.length >= 1 && id.length <= SEAL_ID_MAX)
      )
        throw new Error(
          "Identifiants synchronisés : liste de révocation malformée, rien n'a été changé.",
        );
      const opened: OpenedEnvelope = await readOpened({ recoveryKey: text }, seen(scope));
      try {
        const ids = [
          ...opened.devices.map((d) => d.deviceId),
          ...opened.passkeys.map((p) => p.credentialId),
        ];
        if (!(revoke as string[]).every((id) => ids.includes(id)))
          throw new CredentialSyncUnknownSealError();
        const rotated = rotatedEnvelope(opened.version + 1, opened.credentials);
        try {
          if (!(await ports().write(rotated.envelope, opened.version)))
            throw new CredentialSyncConflictError();
          raiseSeen(scope, rotated.envelope.version);
          // This device's live synchronisation follows the new key.
          const live = loadLive(scope);
          if (keyBytes(live))
            saveLive(scope, rotated.vaultKey.reveal(), rotated.envelope.version, live.base ?? {});
        } finally {
          rotated.vaultKey.destroy();
        }
        return {
          recoveryKey: rotated.recoveryKey,
          version: rotated.envelope.version,
          dropped: ids.filter((id) => !(revoke as string[]).includes(id)),
        };
      } finally {
        opened.vaultKey.destroy();
      }
    },

    async seals() {
      requireAllowed();
      const scope = requireSession('lu.');
      const envelope = await ports().read();
      if (!envelope) return { active: false };
      const seenVersion = seen(scope);
      if (envelope.version < seenVersion)
        throw new CredentialEnvelopeRollbackError(envelope.version, seenVersion);
      return {
        active: true,
        version: envelope.version,
        seals: [
          ...envelope.devices.map((d) => ({ id: d.deviceId, kind: 'device' })),
          ...envelope.passkeys.map((p) => ({ id: p.credentialId, kind: 'passkey' })),
        ],
      };
    },

    async liveEnable(confirm: unknown) {
      requireAllowed();
      if (confirm !== true)
        throw new Error("Identifiants synchronisés : accord explicite exigé, rien n'a été activé.");
      const scope = liveScope();
      if (!scope) throw new Error('Aucun compte CALWEND configuré : rien à activer.');
      if (keyBytes(loadLive(scope))) throw new CredentialSyncAlreadyActiveError();
      const credentials = localCredentials();
      const made = newEnvelope(credentials);
      try {
        if (!(await ports().write(made.envelope, null)))
          throw new CredentialSyncAlreadyActiveError();
        saveLive(scope, made.vaultKey.reveal(), made.envelope.version, hashes(credentials));
      } finally {
        made.vaultKey.destroy();
      }
      lastSyncAt = now();
      lastError = undefined;
      return { recoveryKey: made.recoveryKey };
    },

    async liveRestore(recoveryKey: unknown) {
      requireAllowed();
      const scope = requireSession('rouvert.');
      const text = recoveryText(recoveryKey);
      const live = loadLive(scope);
      const opened = await readOpened({ recoveryKey: text }, wholeAbove0(live.seenVersion));
      try {
        saveLive(scope, opened.vaultKey.reveal(), opened.version, {});
      } finally {
        opened.vaultKey.destroy();
      }
      return synchronise();
    },

    async adoptKey(key: Uint8Array) {
      if (!(key instanceof Uint8Array) || key.length !== 32)
        throw new Error("Clé d'identifiants invalide : 32 octets attendus.");
      const scope = liveScope();
      if (!options.allowed || !scope) return status();
      const live = loadLive(scope);
      saveLive(scope, key, wholeAbove0(live.seenVersion), {});
      return synchronise();
    },

    disable() {
      const scope = liveScope();
      if (scope)
        store.put(liveKey(scope), { seenVersion: wholeAbove0(loadLive(scope).seenVersion) });
      lastSyncAt = undefined;
      lastError = undefined;
      signedOut = false;
    },

    /** The live vault key (a copy the caller wipes), when the live synchronisation is on. */
    vaultKey(): Uint8Array | null {
      const scope = liveScope();
      return options.allowed && scope ? keyBytes(loadLive(scope)) : null;
    },
  };
}

export type CredentialSync = ReturnType<typeof createCredentialSync>;
