// The settings service: reads the agent's record complete, migrated and under
// the organisation's policy; writes partial updates one at a time.

import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { isLanguageCode } from '../i18n/languages.ts';
import {
  applyPolicy,
  completeSettings,
  isObject,
  mergeSections,
  migrateStored,
  withoutLockedKeys,
} from './record.ts';

type Json = Record<string, unknown>;

/** Where the record is kept: the agent's `getSettings`/`saveSettings`, or memory. */
export interface SettingsStorePort {
  load(): Promise<unknown>;
  save(settings: unknown): Promise<unknown>;
}

export class UnsupportedLocaleError extends Error {
  override name = 'UnsupportedLocaleError';
  constructor(code: string) {
    super(`Langue non prise en charge : "${code}".`);
  }
}

export interface PolicyStatus {
  state: Json | null;
  locked: string[];
  appLockRequired: boolean;
}

export type PolicyRefreshResult =
  | {
      ok: true;
      kind?: 'member' | 'ended';
      policy?: Json;
      organizationId?: string;
      issuedAt?: string;
    }
  | { ok: false; reason: string };

export interface SettingsService {
  getSettings(): Promise<SettingsRecord>;
  updateSettings(partial: Json): Promise<SettingsRecord>;
  /** Applies a restored backup: keys the organisation locks keep their current value. */
  restoreSettings(partial: Json): Promise<SettingsRecord>;
  getOrganizationPolicyStatus(): Promise<PolicyStatus>;
  recordOrganizationPolicy(result: PolicyRefreshResult): Promise<PolicyStatus>;
}

/** Without an agent: a record in memory that starts from the defaults and ends with the page. */
export function memorySettingsStore(): SettingsStorePort {
  let stored: unknown = null;
  return {
    load: async () => structuredClone(stored),
    save: async (settings) => {
      stored = structuredClone(settings);
    },
  };
}

export function createSettingsService(options: {
  settingsStore: SettingsStorePort;
  installedAddonIds?: () => readonly string[];
}): SettingsService {
  const store = options.settingsStore;
  const addonIds = () => options.installedAddonIds?.() ?? [];
  let chain: Promise<unknown> = Promise.resolve();

  // Writes never interleave; a failed one rejects its caller and the chain goes on.
  const queued = <T>(work: () => Promise<T>): Promise<T> => {
    const next = chain.then(work, work);
    chain = next.catch(() => undefined);
    return next;
  };

  /** The stored record, migrated (and saved back when the migration changed it). */
  const readStored = async (): Promise<Json> => {
    const answer = await store.load();
    const stored = isObject(answer) ? answer : {};
    try {
      const { record, changed } = migrateStored(stored);
      if (changed) await store.save(record).catch(() => undefined);
      return record;
    } catch {
      return stored;
    }
  };

  const effective = (stored: Json) => applyPolicy(completeSettings(stored), addonIds());

  const update = (partial: Json, restoring: boolean) =>
    queued(async () => {
      const locale = isObject(partial.language) ? partial.language.locale : undefined;
      if (locale !== undefined && !isLanguageCode(locale))
        throw new UnsupportedLocaleError(String(locale));
      const stored = await readStored();
      const outcome = effective(stored);
      let change = partial;
      if (restoring) change = withoutLockedKeys(change, outcome.locked);
      const security = isObject(change.security) ? change.security : null;
      if (
        outcome.appLockRequired &&
        security &&
        'appLock' in security &&
        security.appLock === undefined
      ) {
        // The organisation requires a lock: removing it is dropped.
        const { appLock: _dropped, ...rest } = security;
        change = { ...change, security: rest };
      }
      const { organization, ...storedSections } = stored;
      const next: Json = mergeSections(storedSections, change);
      if (organization !== undefined) next.organization = organization;
      await store.save(next);
      return effective(next).settings;
    });

  const status = (stored: Json): PolicyStatus => {
    const outcome = effective(stored);
    return {
      state: isObject(stored.organization) ? stored.organization : null,
      locked: outcome.locked,
      appLockRequired: outcome.appLockRequired,
    };
  };

  return {
    // Reads wait for the writes before them, and a migration's save never
    // overtakes an update.
    getSettings: () => queued(async () => effective(await readStored()).settings),
    updateSettings: (partial) => update(partial, false),
    restoreSettings: (partial) => update(partial, true),
    getOrganizationPolicyStatus: () => queued(async () => status(await readStored())),
    recordOrganizationPolicy: (result) =>
      queued(async () => {
        const stored = await readStored();
        const previous = isObject(stored.organization) ? stored.organization : {};
        let organization: Json;
        if (!result.ok) organization = { ...previous, lastFailure: result.reason };
        else if (result.kind === 'ended') organization = { issuedAt: result.issuedAt };
        else
          organization = {
            policy: result.policy,
            organizationId: result.organizationId,
            issuedAt: result.issuedAt,
          };
        const next = { ...stored, organization };
        await store.save(next);
        return status(next);
      }),
  };
}
