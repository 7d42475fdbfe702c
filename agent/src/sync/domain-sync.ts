// The domain synchronisation service: one pass at a time over the eight
// domains, each against its locker, with the device's checkpoint per
// identity scope and key.

import { InventorySignedOutError } from '../identity/identity-service.ts';
import type { IdentityAccess } from '../settings/policy-refresh.ts';
import type { KeyValueStore } from '../stores/records.ts';
import {
  SYNC_DOMAINS,
  lockerClient,
  type DomainDocument,
  type LockerPorts,
  type SyncDomain,
} from './domain-document.ts';
import { synchroniseDomain, type DomainAdapter } from './domain-merge.ts';
import { keyId } from './sealed-json.ts';
import { singleFlight } from './single-flight.ts';

export interface DomainStatus {
  domain: string;
  lastSyncAt?: number;
  applied?: number;
  conflicts?: number;
  held?: number;
  error?: string;
}

export type DomainSyncStatus =
  { state: 'ready'; domains: DomainStatus[] } | { state: 'off' } | { state: 'signed-out' };

interface DomainCheckpoint {
  keyId: string;
  checkpoint: DomainDocument;
}

export interface DomainSyncOptions {
  store: KeyValueStore;
  adapters: Partial<Record<SyncDomain, DomainAdapter>>;
  key: () => Buffer | null;
  deviceId: () => string | null;
  access: IdentityAccess;
  /** The issuer and the identity subject, when there is an identity session. */
  scope: () => Promise<string | null>;
  lockers?: (access: IdentityAccess, domain: SyncDomain) => LockerPorts;
  onApplied?: (domains: { domain: string; applied: number }[]) => void;
  log: (line: string) => void;
  now?: () => number;
}

export interface DomainSyncService {
  status(): DomainSyncStatus;
  pass(): Promise<DomainSyncStatus>;
}

const JOURNAL_TEXT_MAX = 160;

export function createDomainSync(options: DomainSyncOptions): DomainSyncService {
  const now = options.now ?? Date.now;
  const lockers = options.lockers ?? lockerClient;
  const statuses = new Map<string, DomainStatus>();
  let previousState: string | null = null;

  const status = (): DomainSyncStatus =>
    options.key()
      ? { state: 'ready', domains: SYNC_DOMAINS.map((d) => statuses.get(d) ?? { domain: d }) }
      : { state: 'off' };

  const journal = (
    started: number,
    state: DomainSyncStatus['state'],
    ran: DomainStatus[],
    errorsBefore: Map<string, string | undefined>,
  ) => {
    const worth =
      state !== previousState ||
      ran.some(
        (s) =>
          (s.applied ?? 0) > 0 || (s.conflicts ?? 0) > 0 || s.error !== errorsBefore.get(s.domain),
      );
    previousState = state;
    if (!worth) return;
    const head = `[synchro-domaines] passe en ${now() - started} ms : `;
    if (state === 'off') return options.log(`${head}poste non relié, rien ne part`);
    if (state === 'signed-out') return options.log(`${head}déconnecté, rien ne part`);
    const ranBy = new Map(ran.map((s) => [s.domain, s]));
    const parts = SYNC_DOMAINS.map((domain) => {
      const s = ranBy.get(domain);
      if (!s) return `${domain} non passé`;
      if (s.error !== undefined)
        return `${domain} ERREUR ${s.error.replace(/\s+/g, ' ').trim().slice(0, JOURNAL_TEXT_MAX)}`;
      const conflicts = s.conflicts ? `, ${s.conflicts} conflit(s)` : '';
      return `${domain} ${s.held ?? 0} tenu(s), ${s.applied ?? 0} reçu(s)${conflicts}`;
    });
    options.log(`${head}${parts.join(' ; ')}`);
  };

  const run = async (): Promise<DomainSyncStatus> => {
    const started = now();
    const key = options.key();
    const deviceId = options.deviceId();
    const errorsBefore = new Map([...statuses].map(([d, s]) => [d, s.error]));
    if (!key || !deviceId) {
      journal(started, 'off', [], errorsBefore);
      return { state: 'off' };
    }
    const scope = await options.scope().catch(() => null);
    if (!scope) {
      journal(started, 'signed-out', [], errorsBefore);
      return { state: 'signed-out' };
    }
    const id = keyId(key);
    const ran: DomainStatus[] = [];
    for (const domain of SYNC_DOMAINS) {
      const adapter = options.adapters[domain];
      if (!adapter) continue;
      const stateKey = `${scope} ${domain}`;
      const saved = options.store.get(stateKey) as DomainCheckpoint | null;
      const checkpoint = saved && saved.keyId === id ? saved.checkpoint : null;
      const lastSyncAt = now();
      try {
        const outcome = await synchroniseDomain({
          domain,
          key,
          deviceId,
          checkpoint,
          locker: lockers(options.access, domain),
          adapter,
        });
        options.store.put(stateKey, { keyId: id, checkpoint: outcome.document });
        const s: DomainStatus = {
          domain,
          lastSyncAt,
          applied: outcome.applied,
          conflicts: outcome.conflicts,
          held: outcome.held,
        };
        statuses.set(domain, s);
        ran.push(s);
      } catch (error) {
        if (error instanceof InventorySignedOutError) {
          journal(started, 'signed-out', [], errorsBefore);
          return { state: 'signed-out' };
        }
        const s: DomainStatus = {
          ...(statuses.get(domain) ?? {}),
          domain,
          lastSyncAt,
          applied: 0,
          conflicts: 0,
          error: error instanceof Error ? error.message : String(error),
        };
        statuses.set(domain, s);
        ran.push(s);
      }
    }
    const applied = ran.filter((s) => (s.applied ?? 0) > 0);
    if (applied.length)
      options.onApplied?.(applied.map((s) => ({ domain: s.domain, applied: s.applied ?? 0 })));
    journal(started, 'ready', ran, errorsBefore);
    return status();
  };

  return { status, pass: singleFlight(run) };
}
