// Synchronising one domain: the local items against the device's checkpoint
// and the published document, merged entry by entry (an edit beats a
// deletion, otherwise the first published change wins, unless the domain
// merges both sides), published with optimistic versioning, then applied.

import {
  KEPT_CONFLICTS,
  LOCKER_CONTENT_MAX,
  DomainTooLargeError,
  decryptDocument,
  emptyDocument,
  encryptDocument,
  type DomainConflict,
  type DomainDocument,
  type DomainEntry,
  type LockerPorts,
} from './domain-document.ts';
import { canonical } from './inventory.ts';

export const DOMAIN_ATTEMPTS = 8;

/** How one domain's items are read and written on this device. */
export interface DomainAdapter {
  /** Item id → value. */
  list(): Promise<Map<string, unknown>> | Map<string, unknown>;
  /** false when the value was ignored. */
  put(id: string, value: unknown): Promise<boolean | void> | boolean | void;
  remove(id: string): Promise<void> | void;
  /** A value not published until the document knows the item (a default). */
  pristine?(id: string, value: unknown): boolean;
  /** Rewrites the local value before comparison, given the checkpoint's. */
  claim?(id: string, value: unknown, base: unknown): unknown;
  /** Three-way merge of the local, remote and base values. */
  merge?(id: string, local: unknown, remote: unknown, base: unknown): unknown;
}

export class DomainRollbackError extends Error {
  override name = 'DomainRollbackError';
  constructor(domain: string, remote: number, seen: number) {
    super(
      `Synchronisation « ${domain} » refusée : le serveur sert la version ${remote}, plus ancienne que la version ${seen} déjà vue.`,
    );
  }
}

export class DomainBusyError extends Error {
  override name = 'DomainBusyError';
  constructor(domain: string) {
    super(
      `Synchronisation « ${domain} » : ${DOMAIN_ATTEMPTS} écritures concurrentes d'affilée, reportée.`,
    );
  }
}

export interface DomainOutcome {
  document: DomainDocument;
  applied: number;
  conflicts: number;
  held: number;
}

export interface SynchroniseDomainInput {
  domain: string;
  key: Buffer;
  deviceId: string;
  checkpoint: DomainDocument | null;
  locker: LockerPorts;
  adapter: DomainAdapter;
}

function mergeDocument(
  remote: DomainDocument,
  base: DomainDocument,
  local: Map<string, unknown>,
  deviceId: string,
  adapter: DomainAdapter,
): { document: DomainDocument; conflicts: DomainConflict[] } {
  const next = remote.version + 1;
  const entries: Record<string, DomainEntry> = { ...remote.entries };
  const conflicts: DomainConflict[] = [];
  let published = false;
  const ids = new Set([
    ...local.keys(),
    ...Object.keys(base.entries),
    ...Object.keys(remote.entries),
  ]);
  for (const id of [...ids].sort()) {
    const v = local.get(id);
    const b = base.entries[id];
    const y = remote.entries[id];
    if (canonical(v) === canonical(b?.value)) continue;
    const remoteChanged = y?.rev !== b?.rev;
    if (remoteChanged && canonical(v) === canonical(y?.value)) continue;
    if (!remoteChanged || (v !== undefined && y?.value === undefined)) {
      entries[id] = { ...(v !== undefined ? { value: v } : {}), rev: next, device: deviceId };
      published = true;
      if (remoteChanged)
        conflicts.push({ id, rev: next, lostDevice: y?.device ?? '', reason: 'edit-beats-delete' });
    } else if (adapter.merge && v !== undefined && y?.value !== undefined) {
      const merged = adapter.merge(id, v, y.value, b?.value);
      if (canonical(merged) !== canonical(y.value)) {
        entries[id] = { value: merged, rev: next, device: deviceId };
        published = true;
      }
    } else {
      conflicts.push({
        id,
        rev: next,
        lostDevice: deviceId,
        ...(v !== undefined ? { lost: v } : {}),
        reason: v === undefined ? 'edit-beats-delete' : 'first-published-wins',
      });
    }
  }
  if (!published && !conflicts.length) return { document: remote, conflicts };
  return {
    document: {
      version: next,
      entries,
      conflicts: [...remote.conflicts, ...conflicts].slice(-KEPT_CONFLICTS),
    },
    conflicts,
  };
}

/** One domain: read, merge, publish when needed, then apply to the local items. */
export async function synchroniseDomain(input: SynchroniseDomainInput): Promise<DomainOutcome> {
  const { domain, key, deviceId, locker, adapter } = input;
  const base = input.checkpoint ?? emptyDocument();
  // What the device holds (to apply against) and what it claims (to merge with).
  const listed = await adapter.list();
  const local = new Map<string, unknown>();
  for (const [id, value] of listed) {
    if (adapter.pristine?.(id, value) && !base.entries[id]) continue;
    local.set(id, adapter.claim ? adapter.claim(id, value, base.entries[id]?.value) : value);
  }
  for (let attempt = 0; attempt < DOMAIN_ATTEMPTS; attempt++) {
    const stored = await locker.read();
    const remote = stored ? decryptDocument(key, domain, stored) : emptyDocument();
    if (remote.version < base.version)
      throw new DomainRollbackError(domain, remote.version, base.version);
    const { document, conflicts } = mergeDocument(remote, base, local, deviceId, adapter);
    if (document !== remote) {
      const sealed = encryptDocument(key, domain, document);
      if (sealed.content.length > LOCKER_CONTENT_MAX)
        throw new DomainTooLargeError(domain, sealed.content.length);
      if (!(await locker.write(sealed, stored ? stored.version : null))) continue;
    }
    let applied = 0;
    for (const id of Object.keys(document.entries).sort()) {
      const entry = document.entries[id]!;
      const mine = listed.get(id);
      if (canonical(entry.value) === canonical(mine)) continue;
      if (entry.value === undefined) {
        if (mine === undefined) continue;
        await adapter.remove(id);
        applied++;
      } else if ((await adapter.put(id, entry.value)) !== false) applied++;
    }
    const held = Object.values(document.entries).filter((e) => e.value !== undefined).length;
    return { document, applied, conflicts: conflicts.length, held };
  }
  throw new DomainBusyError(domain);
}
