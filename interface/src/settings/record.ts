// The settings record as the page sees it: the shared defaults completed with
// what is stored, the migration of older records, and the organisation's policy on top.

import { defaultSettings, type SettingsRecord } from '@voldrane/contract/settings-record';

type Json = Record<string, unknown>;

export function isObject(value: unknown): value is Json {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Section by section, the given keys over the base ones (shallow: a nested
 * object replaces the base's whole). A key given as undefined removes it.
 */
export function mergeSections(base: Json, over: Json): SettingsRecord {
  const result: SettingsRecord = {};
  for (const [name, section] of Object.entries(base))
    if (isObject(section)) result[name] = { ...section };
  for (const [name, section] of Object.entries(over)) {
    if (!isObject(section)) continue;
    const merged: Json = { ...(result[name] ?? {}) };
    for (const [key, value] of Object.entries(section)) {
      if (value === undefined) delete merged[key];
      else merged[key] = value;
    }
    result[name] = merged;
  }
  return result;
}

/** The complete record: defaults, then the stored sections; `organization` only as stored. */
export function completeSettings(stored: Json | null): SettingsRecord {
  const { organization, ...rest } = stored ?? {};
  const record = mergeSections(defaultSettings(), rest);
  if (isObject(organization)) record.organization = { ...organization };
  return record;
}

/**
 * Brings an older stored record up to date. Returns the record to store and
 * whether anything changed (then it is saved back at once).
 */
export function migrateStored(stored: Json): { record: Json; changed: boolean } {
  let changed = false;
  const record: Json = { ...stored };
  const security: Json = isObject(stored.security) ? { ...stored.security } : {};
  if (security.clickLinksInMessageDefaultApplied !== true) {
    // The new default (links open) applies only where the user never chose:
    // a stored false is the user's own choice and stays.
    if (security.clickLinksInMessage !== false) security.clickLinksInMessage = true;
    security.clickLinksInMessageDefaultApplied = true;
    record.security = security;
    changed = true;
  }
  const health: Json = isObject(stored.health) ? { ...stored.health } : {};
  if (!('crValidation' in health)) {
    health.crValidation = true;
    record.health = health;
    changed = true;
  }
  return { record, changed };
}

export interface OrganizationPolicy {
  blockRemoteContent?: boolean;
  requireEncryption?: boolean;
  clickLinksInMessage?: boolean;
  warnExternalRecipients?: boolean;
  appLock?: { required?: boolean; maxIdleMinutes?: number };
  addonsAllowed?: string[];
}

export const IDLE_CHOICES = [1, 5, 15, 30, 60] as const;

/** The largest idle choice not above the maximum; the smallest when none is. */
export function cappedIdleMinutes(current: number, max: number): number {
  if (current <= max) return current;
  const allowed = IDLE_CHOICES.filter((c) => c <= max);
  return allowed.length ? allowed[allowed.length - 1]! : IDLE_CHOICES[0];
}

export function idleMinutesOf(lock: unknown): number {
  const value = isObject(lock) ? lock.idleMinutes : undefined;
  return (IDLE_CHOICES as readonly unknown[]).includes(value) ? (value as number) : 5;
}

const FORCED: readonly [keyof OrganizationPolicy, boolean][] = [
  ['blockRemoteContent', true],
  ['requireEncryption', true],
  ['clickLinksInMessage', false],
  ['warnExternalRecipients', true],
];

export interface PolicyOutcome {
  settings: SettingsRecord;
  locked: string[];
  appLockRequired: boolean;
}

export function policyOf(settings: Json): OrganizationPolicy | null {
  const organization = settings.organization;
  return isObject(organization) && isObject(organization.policy)
    ? (organization.policy as OrganizationPolicy)
    : null;
}

/** The effective record: the policy's values over the user's, and the keys it locks. */
export function applyPolicy(
  record: SettingsRecord,
  installedAddonIds: readonly string[],
): PolicyOutcome {
  const policy = policyOf(record);
  const locked: string[] = [];
  if (!policy) return { settings: record, locked, appLockRequired: false };
  const settings: SettingsRecord = { ...record, security: { ...record.security } };
  const security = settings.security!;
  for (const [key, forced] of FORCED) {
    if (policy[key] === forced) {
      security[key] = forced;
      locked.push(`security.${key}`);
    }
  }
  const appLockRequired = policy.appLock?.required === true;
  if (appLockRequired) {
    locked.push('security.appLock');
    const max = policy.appLock?.maxIdleMinutes;
    if (isObject(security.appLock) && typeof max === 'number') {
      security.appLock = {
        ...security.appLock,
        idleMinutes: cappedIdleMinutes(idleMinutesOf(security.appLock), max),
      };
    }
  }
  if (Array.isArray(policy.addonsAllowed)) {
    const allowed = new Set(policy.addonsAllowed);
    const addons: Json = { ...(settings.addons ?? {}) };
    const disabled = Array.isArray(addons.disabled) ? [...(addons.disabled as string[])] : [];
    for (const id of installedAddonIds)
      if (!allowed.has(id) && !disabled.includes(id)) disabled.push(id);
    addons.disabled = disabled;
    settings.addons = addons;
    locked.push('addons.disabled');
  }
  return { settings, locked, appLockRequired };
}

/** Removes the locked keys ("section.key") from a partial record. */
export function withoutLockedKeys(partial: Json, locked: readonly string[]): Json {
  const result: Json = {};
  for (const [name, section] of Object.entries(partial)) {
    if (!isObject(section)) {
      result[name] = section;
      continue;
    }
    const kept: Json = {};
    for (const [key, value] of Object.entries(section))
      if (!locked.includes(`${name}.${key}`)) kept[key] = value;
    result[name] = kept;
  }
  return result;
}
