/**
 * The migration campaigns of the agent: their stored configurations, the
 * campaigns running now (each with its repeating timer), and the composition
 * of one pass from the two accounts: mail always, calendars and contacts when
 * the source is a Google or a Microsoft 365 account.
 */

import type { AccountConfig } from '../sessions/account-config.ts';
import type { AddressBookStore } from '../stores/contacts.ts';
import type { CollectionStore } from '../stores/calendars.ts';
import type { CampaignStore } from '../stores/records.ts';
import { bearerDavSession, failingContactSource } from './dav-bearer.ts';
import type { CalendarSource } from './calendar-copy.ts';
import { runPass, type PassFacets } from './campaign-pass.ts';
import { readCampaignState, type PassRecord } from './campaign-state.ts';
import type { ContactSource } from './contact-copy.ts';
import {
  calDavCalendarSource,
  cardDavContactSource,
  googleCalendarList,
  googleCardDavPrincipal,
  GOOGLE_API_ORIGIN,
  GOOGLE_CALDAV_ORIGIN,
  GOOGLE_CARDDAV_ORIGIN,
} from './dav-sources.ts';
import type { CopySource, CopyTarget } from './mailbox-copy.ts';
import { createPassTimer, type PassTimer } from './pass-timer.ts';

/** The store key under which the configurations live, beside the campaigns' states. */
export const CONFIGS_KEY = 'lomerand-configs';
export const DEFAULT_INTERVAL_MINUTES = 15;
export const GOOGLE_IMAP_HOST = 'imap.gmail.com';

export interface CampaignConfig {
  campaignId: string;
  sourceAccountId: string;
  targetAccountId: string;
}

export type MigrationMailbox = CopySource & CopyTarget & { close(): unknown };

export interface CampaignAccounts {
  /** The account's configuration; throws the unknown-account error when it has none. */
  config(accountId: string): AccountConfig;
  /** A connection of its own to the account's mailbox, closed after the pass. */
  openMailbox(accountId: string): Promise<MigrationMailbox>;
}

/**
 * Calendars and contacts of a Microsoft 365 mailbox, read through Microsoft
 * Graph with the account's token source. Until one is given, such sources
 * copy mail only.
 */
export type GraphReaders = (account: {
  config: AccountConfig;
  accessToken: () => Promise<string>;
}) => { calendar: CalendarSource; contacts: ContactSource } | null;

export interface CampaignManagerOptions {
  store: CampaignStore;
  accounts: CampaignAccounts;
  calendars: CollectionStore;
  contacts: AddressBookStore;
  /** The access token of an OAuth secret, for mail (Google) or Graph (Microsoft 365). */
  accessToken: (tokenSecretRef: string, audience: 'mail' | 'graph') => Promise<string>;
  graphReaders?: GraphReaders | null;
  google?: { apiOrigin?: string; calDavOrigin?: string; cardDavOrigin?: string };
  log?: (line: string) => void;
  now?: () => number;
}

export interface CampaignStatus {
  running: boolean;
  lastErrorName: string | null;
  history: PassRecord[];
  intervalMinutes: number | null;
  nextCycleAt: string | null;
  cycling: boolean;
}

interface Running {
  timer: PassTimer<PassRecord>;
  lastErrorName: string | null;
  intervalMs: number;
  startedAt: number;
}

const SAME_ACCOUNT =
  'LOMERAND : la boîte source et la boîte cible doivent être deux comptes distincts.';
const INVALID_CONFIG =
  'LOMERAND : configuration de campagne invalide (deux comptes distincts requis).';
const reserved = (id: string) => `LOMERAND : identifiant de campagne réservé : "${id}".`;
const unknown = (id: string) => `Campagne LOMERAND inconnue ou arrêtée : "${id}".`;

const isText = (v: unknown): v is string => typeof v === 'string' && v !== '';

export function isValidConfig(value: unknown): value is CampaignConfig {
  if (typeof value !== 'object' || value === null) return false;
  const c = value as Record<string, unknown>;
  return (
    isText(c.campaignId) &&
    isText(c.sourceAccountId) &&
    isText(c.targetAccountId) &&
    c.campaignId !== CONFIGS_KEY &&
    c.sourceAccountId !== c.targetAccountId
  );
}

export function createCampaignManager(options: CampaignManagerOptions) {
  const { store, accounts } = options;
  const now = options.now ?? Date.now;
  const running = new Map<string, Running>();
  let writes: Promise<unknown> = Promise.resolve();

  const readConfigs = (): CampaignConfig[] => {
    const stored = store.load(CONFIGS_KEY) as { configs?: unknown } | null;
    const list = stored && Array.isArray(stored.configs) ? stored.configs : [];
    return list.filter(isValidConfig).map((c) => ({
      campaignId: c.campaignId,
      sourceAccountId: c.sourceAccountId,
      targetAccountId: c.targetAccountId,
    }));
  };
  /** Configuration writes run one after the other. */
  const write = (change: (configs: CampaignConfig[]) => CampaignConfig[]): Promise<void> => {
    const next = writes.then(() => store.save(CONFIGS_KEY, { configs: change(readConfigs()) }));
    writes = next.catch(() => undefined);
    return next;
  };

  /** The facets a source account gives beside its mail. */
  function sourceFacets(config: AccountConfig): Omit<PassFacets, 'mail'> {
    const ref = config.auth.tokenSecretRef;
    if (!ref) return {};
    if (config.protocol === 'exchange') {
      const readers = options.graphReaders?.({
        config,
        accessToken: () => options.accessToken(ref, 'graph'),
      });
      return readers
        ? {
            calendar: { source: readers.calendar, target: options.calendars },
            contacts: { source: readers.contacts, target: options.contacts },
          }
        : {};
    }
    if (config.endpoints.imapHost.trim().toLowerCase() !== GOOGLE_IMAP_HOST) return {};
    const token = () => options.accessToken(ref, 'mail');
    const google = options.google ?? {};
    const calendarSession = bearerDavSession(
      'CalDAV',
      new URL(google.calDavOrigin ?? GOOGLE_CALDAV_ORIGIN),
      token,
    );
    const calendar = calendarSession.wrapCalendars(
      calDavCalendarSource({
        session: calendarSession.session,
        calendars: () =>
          googleCalendarList({
            accessToken: token,
            apiOrigin: google.apiOrigin ?? GOOGLE_API_ORIGIN,
            calDavOrigin: google.calDavOrigin ?? GOOGLE_CALDAV_ORIGIN,
          }),
        log: options.log,
      }),
    );
    let contacts: ContactSource;
    try {
      const address = config.auth.username || config.fromAddress;
      const principal = googleCardDavPrincipal(
        address ?? '',
        google.cardDavOrigin ?? GOOGLE_CARDDAV_ORIGIN,
      );
      const contactSession = bearerDavSession('CardDAV', principal, token);
      contacts = contactSession.wrapContacts(
        cardDavContactSource({ session: contactSession.session, log: options.log }),
      );
    } catch (error) {
      contacts = failingContactSource(error);
    }
    return {
      calendar: { source: calendar, target: options.calendars },
      contacts: { source: contacts, target: options.contacts },
    };
  }

  async function pass(config: CampaignConfig): Promise<PassRecord> {
    const sourceConfig = accounts.config(config.sourceAccountId);
    accounts.config(config.targetAccountId);
    const opened: MigrationMailbox[] = [];
    try {
      const source = await accounts.openMailbox(config.sourceAccountId);
      opened.push(source);
      const target = await accounts.openMailbox(config.targetAccountId);
      opened.push(target);
      return await runPass({
        campaignId: config.campaignId,
        store,
        facets: { mail: { source, target }, ...sourceFacets(sourceConfig) },
        log: options.log,
      });
    } finally {
      for (const mailbox of opened) {
        try {
          await mailbox.close();
        } catch {
          // the pass is over either way
        }
      }
    }
  }

  async function stop(campaignId: string): Promise<void> {
    const campaign = running.get(campaignId);
    if (!campaign) return;
    running.delete(campaignId);
    await campaign.timer.stop();
  }

  return {
    async start(params: {
      campaignId: string;
      sourceAccountId: string;
      targetAccountId: string;
      intervalMinutes?: number;
    }): Promise<{ campaignId: string }> {
      const { campaignId, sourceAccountId, targetAccountId } = params;
      if (sourceAccountId === targetAccountId) throw new Error(SAME_ACCOUNT);
      if (campaignId === CONFIGS_KEY) throw new Error(reserved(campaignId));
      accounts.config(sourceAccountId);
      accounts.config(targetAccountId);
      const minutes = params.intervalMinutes ?? DEFAULT_INTERVAL_MINUTES;
      const config = { campaignId, sourceAccountId, targetAccountId };
      // The timer checks the interval before the campaign it replaces is stopped.
      const campaign: Running = {
        timer: createPassTimer({
          intervalMs: minutes * 60_000,
          cycle: () => pass(config),
          onError: (error) => {
            campaign.lastErrorName = (error instanceof Error && error.name) || 'Error';
          },
        }),
        lastErrorName: null,
        intervalMs: minutes * 60_000,
        startedAt: now(),
      };
      await stop(campaignId);
      running.set(campaignId, campaign);
      campaign.timer.runNow().catch((error: unknown) => {
        campaign.lastErrorName = (error instanceof Error && error.name) || 'Error';
      });
      return { campaignId };
    },

    async runNow(campaignId: string): Promise<PassRecord> {
      const campaign = running.get(campaignId);
      if (!campaign) throw new Error(unknown(campaignId));
      try {
        const record = await campaign.timer.runNow();
        campaign.lastErrorName = null;
        return record;
      } catch (error) {
        campaign.lastErrorName = (error instanceof Error && error.name) || 'Error';
        throw error;
      }
    },

    status(campaignId: string): CampaignStatus {
      const history = readCampaignState(store.load(campaignId)).state.history;
      const campaign = running.get(campaignId);
      if (!campaign)
        return {
          running: false,
          lastErrorName: null,
          history,
          intervalMinutes: null,
          nextCycleAt: null,
          cycling: false,
        };
      const { startedAt, intervalMs } = campaign;
      const elapsed = Math.max(0, now() - startedAt);
      const next = startedAt + (Math.floor(elapsed / intervalMs) + 1) * intervalMs;
      return {
        running: true,
        lastErrorName: campaign.lastErrorName,
        history,
        intervalMinutes: intervalMs / 60_000,
        nextCycleAt: new Date(next).toISOString(),
        cycling: campaign.timer.isCycling(),
      };
    },

    stop,

    async stopAll(): Promise<void> {
      await Promise.all([...running.keys()].map((id) => stop(id)));
    },

    async configList(): Promise<CampaignConfig[]> {
      await writes;
      return readConfigs();
    },

    configSave(config: Record<string, unknown>): Promise<void> {
      if (config.campaignId === CONFIGS_KEY) throw new Error(reserved(CONFIGS_KEY));
      if (!isValidConfig(config)) throw new Error(INVALID_CONFIG);
      const entry = {
        campaignId: config.campaignId,
        sourceAccountId: config.sourceAccountId,
        targetAccountId: config.targetAccountId,
      };
      return write((configs) => [
        ...configs.filter((c) => c.campaignId !== entry.campaignId),
        entry,
      ]);
    },

    configRemove(campaignId: string): Promise<void> {
      return write((configs) => configs.filter((c) => c.campaignId !== campaignId));
    },
  };
}

export type CampaignManager = ReturnType<typeof createCampaignManager>;
