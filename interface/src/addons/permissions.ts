// The permissions an add-on may ask for, and the grants the user gave: kept
// by the agent, read back against each add-on's current manifest, withdrawn
// for "net.fetch" when the declared domains changed since the user accepted
// them, and saved one save after another.

import type { AddonManifest } from '@voldrane/contract/addon-manifest';

export const PERMISSIONS = [
  'mail.subscribe',
  'mail.read',
  'mail.send',
  'mail.write',
  'ui.panel',
  'storage.private',
  'net.fetch',
  'account.provision',
  'account.provision.read',
  'ai.assist',
  'copilot.provide',
  'assistant.tools',
] as const;

export type Permission = (typeof PERMISSIONS)[number];

export const DOMAINS_ENTRY = 'net.fetch.domains:';

export const permissionLabelKey = (permission: string) => `addons.permission.${permission}.label`;

export type AddonGrants = Record<string, string[]>;

/** The agent's grant store, as the page reaches it. */
export interface AddonGrantsPort {
  load(): Promise<AddonGrants>;
  save(grants: AddonGrants): Promise<void>;
}

/** The sorted domains' JSON, as recorded beside a "net.fetch" grant. */
export const domainsKey = (manifest: AddonManifest) =>
  JSON.stringify([...(manifest.netFetchDomains ?? [])].sort());

export interface PermissionStore {
  /** Reads the agent's grants for these manifests (saving back what had to change). */
  hydrate(manifests: readonly AddonManifest[]): Promise<void>;
  granted(addonId: string): ReadonlySet<string>;
  grant(manifest: AddonManifest, permission: string): Promise<void>;
  revoke(addonId: string, permission: string): Promise<void>;
  revokeAll(addonId: string): Promise<void>;
  /** After another device changed the grants: what the page holds and the store no longer does is revoked. */
  reapplyRevocations(): Promise<void>;
  subscribe(listener: () => void): () => void;
}

export function createPermissionStore(port: AddonGrantsPort): PermissionStore {
  const granted = new Map<string, Set<string>>();
  /** The domains accepted per add-on (the JSON of the sorted list). */
  const accepted = new Map<string, string>();
  const listeners = new Set<() => void>();
  let chain: Promise<unknown> = Promise.resolve();
  let others: AddonGrants = {};

  const notify = () => {
    for (const listener of listeners) listener();
  };
  const snapshot = (): AddonGrants => {
    const out: AddonGrants = { ...others };
    for (const [id, set] of granted) {
      const list = [...set];
      if (set.has('net.fetch') && accepted.has(id)) list.push(DOMAINS_ENTRY + accepted.get(id));
      out[id] = list;
    }
    return out;
  };
  const save = (): Promise<void> => {
    const grants = snapshot();
    const next = chain.then(() => port.save(grants));
    chain = next.catch(() => undefined);
    notify();
    return next;
  };

  return {
    async hydrate(manifests) {
      const stored = await port.load();
      let changed = false;
      others = { ...stored };
      for (const manifest of manifests) {
        delete others[manifest.id];
        const list = stored[manifest.id] ?? [];
        const declared = new Set(manifest.permissions);
        const set = new Set(list.filter((p) => !p.startsWith(DOMAINS_ENTRY) && declared.has(p)));
        if (list.some((p) => !p.startsWith(DOMAINS_ENTRY) && !declared.has(p))) changed = true;
        const recorded = list.find((p) => p.startsWith(DOMAINS_ENTRY))?.slice(DOMAINS_ENTRY.length);
        const current = domainsKey(manifest);
        if (set.has('net.fetch')) {
          const acceptedDomains = recorded ?? accepted.get(manifest.id) ?? current;
          if (acceptedDomains !== current) {
            set.delete('net.fetch');
            accepted.delete(manifest.id);
            changed = true;
          } else {
            if (recorded === undefined) changed = true;
            accepted.set(manifest.id, current);
          }
        } else if (recorded !== undefined) {
          changed = true;
        }
        granted.set(manifest.id, set);
      }
      if (changed) await save();
      else notify();
    },
    granted: (addonId) => granted.get(addonId) ?? new Set(),
    grant(manifest, permission) {
      const set = granted.get(manifest.id) ?? new Set<string>();
      set.add(permission);
      granted.set(manifest.id, set);
      if (permission === 'net.fetch') accepted.set(manifest.id, domainsKey(manifest));
      return save();
    },
    revoke(addonId, permission) {
      granted.get(addonId)?.delete(permission);
      if (permission === 'net.fetch') accepted.delete(addonId);
      return save();
    },
    revokeAll(addonId) {
      granted.set(addonId, new Set());
      accepted.delete(addonId);
      return save();
    },
    async reapplyRevocations() {
      const stored = await port.load();
      let changed = false;
      for (const [id, set] of granted) {
        const kept = new Set(stored[id] ?? []);
        for (const permission of [...set])
          if (!kept.has(permission)) {
            set.delete(permission);
            if (permission === 'net.fetch') accepted.delete(id);
            changed = true;
          }
      }
      if (changed) notify();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
