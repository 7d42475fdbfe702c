// The settings domain: one item per shared section. Members tied to this
// device stay here; secrets travel only as portable references.

import { canonicalJson } from '@voldrane/contract/canonical-json';
import { defaultSettings } from '@voldrane/contract/settings-record';
import { deviceMembers, SYNCED_SECTIONS } from '@voldrane/contract/settings-sharing';
import type { SettingsService } from '../../settings/settings-service.ts';
import type { KeyValueStore } from '../../stores/records.ts';
import type { DomainAdapter } from '../domain-merge.ts';
import {
  PORTABLE_STATE_KEY,
  isSecretMember,
  loadPortableState,
  publishRefs,
  receiveRefs,
  visitSecretRefs,
  type PortableState,
} from '../portable-secrets.ts';

/** Members that stay on this device whatever the other devices say. */
const neverShared = (name: string): readonly string[] =>
  deviceMembers(name, 'lock', 'secret', 'installation');

/** Per-device connections: published as null when absent, removed here when received as null. */
const connections = (name: string): readonly string[] => deviceMembers(name, 'connection');

type Json = Record<string, unknown>;
const isObject = (v: unknown): v is Json =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const PREFIX = 'section:';

/** The section as it travels (before its references become portable). */
function sharedForm(name: string, section: Json): Json {
  const out = structuredClone(section);
  for (const member of neverShared(name)) delete out[member];
  for (const member of connections(name)) if (out[member] === undefined) out[member] = null;
  return out;
}

function holdsSecret(value: unknown, name: string): boolean {
  if (isSecretMember(name)) return true;
  let found = false;
  visitSecretRefs(value, [], () => (found = true));
  return found;
}

/** The sections this device shares, as they would be published, with references left local. */
export function sharedSections(settings: Json): Record<string, Json> {
  const out: Record<string, Json> = {};
  for (const name of SYNCED_SECTIONS) {
    const section = settings[name];
    if (isObject(section)) out[name] = sharedForm(name, section);
  }
  return out;
}

/** A received section laid over the local one. */
export function receiveSection(
  name: string,
  incoming: Json,
  local: Json,
  state: PortableState,
): Json {
  const next = structuredClone(incoming);
  receiveRefs(next, [name], state);
  for (const member of neverShared(name)) {
    if (local[member] !== undefined) next[member] = local[member];
    else delete next[member];
  }
  for (const [member, value] of Object.entries(local))
    if (next[member] === undefined && holdsSecret(value, member)) next[member] = value;
  for (const member of connections(name)) if (next[member] === null) delete next[member];
  return next;
}

export function settingsAdapter(settings: SettingsService, store: KeyValueStore): DomainAdapter {
  const defaults = defaultSettings() as Record<string, Json>;
  const defaultForms = new Map(
    SYNCED_SECTIONS.filter((n) => defaults[n]).map((n) => [
      `${PREFIX}${n}`,
      canonicalJson(sharedForm(n, defaults[n]!)),
    ]),
  );
  return {
    list() {
      const state = loadPortableState(store);
      let changed = false;
      const items = new Map<string, unknown>();
      for (const [name, section] of Object.entries(sharedSections(settings.get()))) {
        if (publishRefs(section, [name], state)) changed = true;
        items.set(`${PREFIX}${name}`, section);
      }
      if (changed) store.put(PORTABLE_STATE_KEY, state);
      return items;
    },
    pristine: (id, value) => defaultForms.get(id) === canonicalJson(value),
    async put(id, value) {
      const name = id.slice(PREFIX.length);
      if (!id.startsWith(PREFIX) || !(SYNCED_SECTIONS as readonly string[]).includes(name))
        return false;
      if (!isObject(value)) return false;
      const state = loadPortableState(store);
      await settings.update((current) => ({
        ...current,
        [name]: receiveSection(name, value, isObject(current[name]) ? current[name] : {}, state),
      }));
      return true;
    },
    // Sections are never removed.
    remove: () => {},
  };
}
