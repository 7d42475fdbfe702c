/** Settings with their two natures: declarations commit the user, preferences are comfort. */

import { PravelonError } from '@voldrane/pravelon-core';
import { randomUUID } from 'node:crypto';
import type { Store } from '../store.ts';

export const DECLARATIONS = ['clientStatus', 'domains', 'summaryConsent'] as const;
export const PREFERENCES = [
  'displayLanguage',
  'groupBy',
  'inReview',
  'maxPoints',
  'theme',
] as const;
export type SettingKey = (typeof DECLARATIONS)[number] | (typeof PREFERENCES)[number];
export type SettingNature = 'declaration' | 'preference';

export type ClientStatus = 'standard' | 'sensitive' | 'isolated';
export type GroupBy = 'entity' | 'sender' | 'thread';
export type Theme = 'auto' | 'light' | 'dark';

export interface EffectiveSettings {
  readonly clientStatus: ClientStatus;
  readonly domains: readonly string[];
  readonly summaryConsent: boolean;
  readonly displayLanguage: string;
  readonly groupBy: GroupBy;
  readonly inReview: boolean;
  readonly maxPoints: number;
  readonly theme: Theme;
  /** No display language chosen yet: the interface may follow the browser. */
  readonly displayLanguageAuto: boolean;
  /** The client status holds a value outside its domain: it must be declared again. */
  readonly undeclared: boolean;
}

export const DEFAULTS = {
  clientStatus: 'standard',
  domains: [] as readonly string[],
  summaryConsent: true,
  displayLanguage: 'fr',
  groupBy: 'sender',
  inReview: false,
  maxPoints: 10,
  theme: 'auto',
} as const satisfies Omit<EffectiveSettings, 'displayLanguageAuto' | 'undeclared'>;

/**
 * What an unreadable client status reads as. The default ("standard") is the
 * most permissive status; a corrupt value must never widen what may leave
 * the workstation, so it reads as the most restrictive one.
 */
export const UNREADABLE_CLIENT_STATUS: ClientStatus = 'isolated';

export interface SettingRow {
  readonly id: string;
  readonly accountId?: string;
  readonly key: string;
  readonly value: string;
  readonly nature: SettingNature;
  readonly setAt: string;
}

export function natureOf(key: string): SettingNature | undefined {
  if ((DECLARATIONS as readonly string[]).includes(key)) return 'declaration';
  if ((PREFERENCES as readonly string[]).includes(key)) return 'preference';
  return undefined;
}

export class Settings {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  all(accountId?: string): SettingRow[] {
    return this.store.db
      .prepare(
        `SELECT * FROM settings WHERE account_id IS NULL OR account_id = ?
          ORDER BY nature DESC, key, account_id IS NOT NULL`,
      )
      .all(accountId ?? null)
      .map((r) => ({
        id: String(r['id']),
        ...(r['account_id'] !== null && r['account_id'] !== undefined
          ? { accountId: String(r['account_id']) }
          : {}),
        key: String(r['key']),
        value: String(r['value']),
        nature: String(r['nature']) as SettingNature,
        setAt: String(r['set_at']),
      }));
  }

  set(key: string, value: string, accountId?: string): void {
    const nature = natureOf(key);
    if (!nature) throw new PravelonError('version', `réglage inconnu : ${key}`);
    this.store.db
      .prepare(
        `INSERT INTO settings (id, account_id, key, value, nature, set_at) VALUES (?, ?, ?, ?, ?, ?)
         ON CONFLICT(COALESCE(account_id, ''), key) DO UPDATE SET value = excluded.value,
           nature = excluded.nature, set_at = excluded.set_at`,
      )
      .run(randomUUID(), accountId ?? null, key, String(value), nature, new Date().toISOString());
  }

  clear(key: string, accountId?: string): void {
    if (accountId === undefined) {
      this.store.db.prepare('DELETE FROM settings WHERE account_id IS NULL AND key = ?').run(key);
    } else {
      this.store.db
        .prepare('DELETE FROM settings WHERE account_id = ? AND key = ?')
        .run(accountId, key);
    }
  }

  /** Installation values first, the account's over them, whatever order they were written in. */
  effective(accountId?: string): EffectiveSettings {
    const values = new Map<string, string>();
    const rows = this.all(accountId);
    for (const r of rows) if (r.accountId === undefined) values.set(r.key, r.value);
    for (const r of rows) if (r.accountId !== undefined) values.set(r.key, r.value);
    const pick = <T extends string>(key: string, allowed: readonly T[], fallback: T): T => {
      const v = values.get(key);
      return v !== undefined && (allowed as readonly string[]).includes(v) ? (v as T) : fallback;
    };
    const status = values.get('clientStatus');
    const statusKnown =
      status === undefined || ['standard', 'sensitive', 'isolated'].includes(status);
    const maxPointsText = values.get('maxPoints');
    const maxPoints =
      maxPointsText !== undefined &&
      /^\s*\d+\s*$/.test(maxPointsText) &&
      Number(maxPointsText) >= 1 &&
      Number(maxPointsText) <= 50
        ? Number(maxPointsText)
        : DEFAULTS.maxPoints;
    const domains = values.get('domains');
    const language = values.get('displayLanguage');
    return {
      clientStatus: statusKnown
        ? ((status ?? DEFAULTS.clientStatus) as ClientStatus)
        : UNREADABLE_CLIENT_STATUS,
      domains:
        domains === undefined
          ? DEFAULTS.domains
          : domains
              .split(',')
              .map((d) => d.trim())
              .filter((d) => d !== ''),
      summaryConsent: values.has('summaryConsent')
        ? values.get('summaryConsent') === 'true'
        : DEFAULTS.summaryConsent,
      displayLanguage:
        language !== undefined && language.trim() !== '' ? language : DEFAULTS.displayLanguage,
      groupBy: pick('groupBy', ['entity', 'sender', 'thread'] as const, DEFAULTS.groupBy),
      inReview: values.has('inReview') ? values.get('inReview') === 'true' : DEFAULTS.inReview,
      maxPoints,
      theme: pick('theme', ['auto', 'light', 'dark'] as const, DEFAULTS.theme),
      displayLanguageAuto: language === undefined || language.trim() === '',
      undeclared: !statusKnown,
    };
  }
}
