// The add-on permissions domain: what each add-on may do, shared as a list.
// A received list never grants anything: a permission granted elsewhere
// becomes a proposal the user accepts here (or declines).

import type { AddonPermissionStore } from '../../stores/settings.ts';
import type { KeyValueStore } from '../../stores/records.ts';
import type { DomainAdapter } from '../domain-merge.ts';

export const PROPOSALS_KEY = 'addon-grant-proposals';
const PREFIX = 'grant:';

export interface AddonProposals {
  proposed: string[];
  declined: string[];
}

type ProposalState = Record<string, AddonProposals>;

const sortedDistinct = (list: readonly string[]) => [...new Set(list)].sort();

export class AddonGrantProposalsError extends Error {
  override name = 'AddonGrantProposalsError';
}

/** The proposals and declines, with those of permissions granted since dropped. */
export function addonProposals(grants: AddonPermissionStore, store: KeyValueStore): ProposalState {
  const stored = (store.get(PROPOSALS_KEY) ?? {}) as ProposalState;
  const granted = grants.loadGrants();
  const out: ProposalState = {};
  for (const [addon, p] of Object.entries(stored)) {
    const has = new Set(granted[addon] ?? []);
    const proposed = (p.proposed ?? []).filter((x) => !has.has(x));
    const declined = (p.declined ?? []).filter((x) => !has.has(x));
    if (proposed.length || declined.length) out[addon] = { proposed, declined };
  }
  if (JSON.stringify(out) !== JSON.stringify(stored)) store.put(PROPOSALS_KEY, out);
  return out;
}

/** {add-on id: proposed permissions} for the add-ons with pending proposals. */
export function pendingProposals(grants: AddonPermissionStore, store: KeyValueStore) {
  const out: Record<string, string[]> = {};
  for (const [addon, p] of Object.entries(addonProposals(grants, store)))
    if (p.proposed.length) out[addon] = p.proposed;
  return out;
}

export function declineProposal(
  grants: AddonPermissionStore,
  store: KeyValueStore,
  addonId: unknown,
  permission: unknown,
): void {
  if (typeof addonId !== 'string' || typeof permission !== 'string')
    throw new AddonGrantProposalsError(
      'addonGrantProposalDecline : addonId et permission attendus.',
    );
  const state = addonProposals(grants, store);
  const p = state[addonId];
  if (!p || !p.proposed.includes(permission)) return;
  state[addonId] = {
    proposed: p.proposed.filter((x) => x !== permission),
    declined: sortedDistinct([...p.declined, permission]),
  };
  store.put(PROPOSALS_KEY, state);
}

export function addonPermissionsAdapter(
  grants: AddonPermissionStore,
  store: KeyValueStore,
): DomainAdapter {
  return {
    list() {
      const state = addonProposals(grants, store);
      const all = grants.loadGrants();
      const out = new Map<string, unknown>();
      for (const addon of new Set([...Object.keys(all), ...Object.keys(state)])) {
        const own = (all[addon] ?? []).filter((p) => !p.includes(':'));
        const p = state[addon] ?? { proposed: [], declined: [] };
        out.set(`${PREFIX}${addon}`, sortedDistinct([...own, ...p.proposed, ...p.declined]));
      }
      return out;
    },
    put(id, value) {
      if (!id.startsWith(PREFIX) || !Array.isArray(value)) return false;
      const listed = new Set(value.filter((x): x is string => typeof x === 'string'));
      const addon = id.slice(PREFIX.length);
      const all = grants.loadGrants();
      const state = addonProposals(grants, store);
      const granted = all[addon] ?? [];
      const kept = granted.filter((p) => p.includes(':') || listed.has(p));
      const declined = (state[addon]?.declined ?? []).filter((p) => listed.has(p));
      const proposed = [...listed].filter((p) => !kept.includes(p) && !declined.includes(p));
      if (kept.length !== granted.length) grants.saveGrants({ ...all, [addon]: kept });
      const next = { ...state };
      if (proposed.length || declined.length)
        next[addon] = { proposed: sortedDistinct(proposed), declined: sortedDistinct(declined) };
      else delete next[addon];
      store.put(PROPOSALS_KEY, next);
      return true;
    },
    remove(id) {
      if (!id.startsWith(PREFIX)) return;
      const addon = id.slice(PREFIX.length);
      const all = grants.loadGrants();
      if (addon in all) {
        delete all[addon];
        grants.saveGrants(all);
      }
      const state = addonProposals(grants, store);
      if (addon in state) {
        delete state[addon];
        store.put(PROPOSALS_KEY, state);
      }
    },
  };
}
