// Secrets named in the synchronised settings (members ending in secretRef)
// never travel in the lockers: each local reference is published as
// "portable:" and an id of its own, bound to where it sits (the member's path
// and the address members beside it). A device maps a received id back to its
// own reference when the binding matches; otherwise the placeholder stays
// until the credential synchronisation brings the secret itself.

import { randomUUID } from 'node:crypto';
import type { KeyValueStore } from '../stores/records.ts';
import type { SecretStore } from '../stores/secrets.ts';

export const PORTABLE_PREFIX = 'portable:';
export const PORTABLE_STATE_KEY = 'portable-secrets';

export interface PortableMapping {
  ref: string;
  binding: string;
  used?: boolean;
}

export interface PortableState {
  byPortable: Record<string, PortableMapping>;
}

export const isSecretMember = (name: string) => /secretref$/i.test(name);
const BINDING_SIBLING = /(?:url|host|port|endpoint|binddn|username)$/i;

type Json = Record<string, unknown>;
const isObject = (v: unknown): v is Json =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/** Where a reference sits: its path (indexes as "*") and its address-like siblings. */
export function bindingOf(path: readonly (string | number)[], holder: Json): string {
  const siblings = Object.entries(holder)
    .filter(
      ([name, value]) =>
        BINDING_SIBLING.test(name) && (typeof value === 'string' || typeof value === 'number'),
    )
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  return JSON.stringify([path.map((p) => (typeof p === 'number' ? '*' : p)).join('.'), siblings]);
}

/** Visits every secret-reference member at any depth of a value, with its binding. */
export function visitSecretRefs(
  value: unknown,
  path: (string | number)[],
  visit: (holder: Json, name: string, binding: string) => void,
): void {
  if (Array.isArray(value)) {
    value.forEach((item, i) => visitSecretRefs(item, [...path, i], visit));
    return;
  }
  if (!isObject(value)) return;
  for (const name of Object.keys(value)) {
    const member = value[name];
    if (isSecretMember(name) && typeof member === 'string' && member)
      visit(value, name, bindingOf([...path, name], value));
    else visitSecretRefs(member, [...path, name], visit);
  }
}

export function loadPortableState(store: KeyValueStore): PortableState {
  const stored = store.get(PORTABLE_STATE_KEY) as PortableState | null;
  return stored && isObject(stored.byPortable) ? stored : { byPortable: {} };
}

export const portableIdOf = (value: string) =>
  value.startsWith(PORTABLE_PREFIX) ? value.slice(PORTABLE_PREFIX.length) : null;

/**
 * The section as published: every local reference replaced by its portable
 * id (made and recorded on first use). Answers whether the state changed.
 */
export function publishRefs(section: unknown, path: string[], state: PortableState): boolean {
  let changed = false;
  visitSecretRefs(section, path, (holder, name, binding) => {
    const ref = holder[name] as string;
    if (portableIdOf(ref) !== null) return;
    let id = Object.keys(state.byPortable).find(
      (k) => state.byPortable[k]!.ref === ref && state.byPortable[k]!.binding === binding,
    );
    if (!id) {
      id = randomUUID();
      state.byPortable[id] = { ref, binding };
      changed = true;
    }
    holder[name] = `${PORTABLE_PREFIX}${id}`;
  });
  return changed;
}

/** Received portable ids turned back into local references where the binding matches. */
export function receiveRefs(section: unknown, path: string[], state: PortableState): void {
  visitSecretRefs(section, path, (holder, name, binding) => {
    const id = portableIdOf(holder[name] as string);
    const mapping = id === null ? undefined : state.byPortable[id];
    if (mapping && mapping.binding === binding) holder[name] = mapping.ref;
  });
}

export interface SecretCredential {
  authKind: 'secret';
  /** The JSON of {binding, value}. */
  secret: string;
}

/**
 * For the credential synchronisation: "secret:" and the portable id of every
 * local reference in the shared sections, with its value. Unreadable secrets
 * are left out.
 */
export function collectSecrets(
  shared: Record<string, unknown>,
  state: PortableState,
  secrets: Pick<SecretStore, 'get'>,
): Record<string, SecretCredential> {
  const out: Record<string, SecretCredential> = {};
  for (const [name, section] of Object.entries(shared)) {
    const copy = structuredClone(section);
    publishRefs(copy, [name], state);
    visitSecretRefs(copy, [name], (holder, member, binding) => {
      const id = portableIdOf(holder[member] as string);
      const mapping = id === null ? undefined : state.byPortable[id];
      if (!id || !mapping) return;
      let value: string;
      try {
        value = secrets.get(mapping.ref);
      } catch {
        return;
      }
      mapping.used = true;
      out[`secret:${id}`] = { authKind: 'secret', secret: JSON.stringify({ binding, value }) };
    });
  }
  return out;
}

/**
 * Takes secrets received by the credential synchronisation: a known id whose
 * binding matches and that changed gets its value replaced; an unknown id is
 * stored, mapped, and its placeholders of the same binding in the settings
 * take the new local reference. Answers the settings when they changed.
 */
export function applySecrets(
  entries: Record<string, { authKind?: unknown; secret?: unknown }>,
  changedIds: ReadonlySet<string>,
  settings: Record<string, unknown>,
  state: PortableState,
  secrets: Pick<SecretStore, 'set' | 'setAt'>,
): Record<string, unknown> | null {
  const next = structuredClone(settings);
  let changed = false;
  for (const [entryId, entry] of Object.entries(entries)) {
    if (!entryId.startsWith('secret:') || entry.authKind !== 'secret') continue;
    const id = entryId.slice('secret:'.length);
    let parsed: { binding?: unknown; value?: unknown };
    try {
      parsed = JSON.parse(String(entry.secret));
    } catch {
      continue;
    }
    if (typeof parsed.binding !== 'string' || typeof parsed.value !== 'string') continue;
    const known = state.byPortable[id];
    if (known) {
      if (known.binding === parsed.binding && changedIds.has(entryId))
        secrets.setAt(known.ref, parsed.value);
      continue;
    }
    const ref = secrets.set(parsed.value);
    state.byPortable[id] = { ref, binding: parsed.binding, used: true };
    for (const [name, section] of Object.entries(next))
      visitSecretRefs(section, [name], (holder, member, binding) => {
        if (holder[member] === `${PORTABLE_PREFIX}${id}` && binding === parsed.binding) {
          holder[member] = ref;
          changed = true;
        }
      });
  }
  return changed ? next : null;
}

/** The "secret:" ids marked used that the shared sections no longer name. */
export function staleSecrets(shared: Record<string, unknown>, state: PortableState): string[] {
  const alive = new Set<string>();
  for (const [name, section] of Object.entries(shared))
    visitSecretRefs(section, [name], (holder, member) => {
      const value = holder[member] as string;
      const id = portableIdOf(value);
      if (id !== null) alive.add(id);
      for (const [k, m] of Object.entries(state.byPortable)) if (m.ref === value) alive.add(k);
    });
  return Object.entries(state.byPortable)
    .filter(([id, m]) => m.used && !alive.has(id))
    .map(([id]) => `secret:${id}`);
}
