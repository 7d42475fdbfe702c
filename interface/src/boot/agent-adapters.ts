// Ports over the local agent: the add-on host's grant store, the JSON relay
// and one account's mail as add-ons reach it; the sign-in's identity client
// and session store; the address book, the directories and the feeds.

import type { MailPort, NetFetchPort } from '../addons/addon-api.ts';
import type { AddonGrantsPort } from '../addons/permissions.ts';
import type { AgentClient } from '../host/agent-client.ts';
import type { CollectionPort, SecretsPort } from '../calendar/collections.ts';
import {
  readEvents,
  readNotes,
  readTasks,
  type CalendarEvent,
  type CalendarJournal,
  type CalendarTask,
  type ReadOptions,
} from '@voldrane/contract/ical/records';
import type { CampaignPort } from '../settings/migration-campaigns.ts';
import type { AgentListeners } from '../host/agent-events.ts';
import type { ReadingPaneHooks, ScamVerdict } from '../reading/hooks.ts';
import type { DepositPlan, ValidationEntry, ValidationQueueStore } from '../clinical/reports.ts';
import type { AddressBookPort, DirectoryPort } from '../contacts/address-book.ts';
import type { FeedsPort } from '../feeds/feeds-controller.ts';
import {
  TokenExchangeError,
  type IdentityClient,
  type SessionStore,
} from '../auth/sign-in-controller.ts';

type Json = Record<string, unknown>;

export function addonGrants(agent: AgentClient): AddonGrantsPort & {
  /** Permissions granted on the user's other devices, waiting for an answer here. */
  proposals(): Promise<Record<string, string[]>>;
  decline(addonId: string, permission: string): Promise<void>;
} {
  return {
    proposals: async () => {
      const proposals = await agent.addonGrantProposals({});
      return typeof proposals === 'object' && proposals !== null ? proposals : {};
    },
    decline: async (addonId, permission) => {
      await agent.addonGrantProposalDecline({ addonId, permission });
    },
    load: async () => {
      const grants = await agent.loadAddonPermissions({});
      return typeof grants === 'object' && grants !== null ? grants : {};
    },
    save: (grants) => agent.saveAddonPermissions({ grants }),
  };
}

export function netFetchJson(agent: AgentClient): NetFetchPort {
  return (params) => agent.netFetchJson(params);
}

/** The messages of one account; a folder's new messages come from its watch through the agent. */
export function addonMail(
  agent: AgentClient,
  accountId: string,
  listeners: AgentListeners | null,
): MailPort {
  const port: MailPort = {
    listMessages: (folder, options) =>
      agent.listMessages({ accountId, folder, options }) as Promise<Json[]>,
    getMessage: (messageId) => agent.getMessage({ accountId, messageId }),
    setMessageFlags: (messageId, flags) =>
      agent.setMessageFlags({ accountId, messageId, flags: flags as object }),
    deleteMessage: (messageId) => agent.deleteMessage({ accountId, messageId }),
    moveMessage: (messageId, destFolder) => agent.moveMessage({ accountId, messageId, destFolder }),
  };
  if (listeners)
    port.watchFolder = (folder, listener, known) => {
      // Each change of the folder lists its newest messages; those not seen yet are new.
      const seen = new Set<string>(known);
      let primed = known !== undefined;
      const look = async () => {
        const newest = (await agent.listMessages({
          accountId,
          folder,
          options: { limit: 50 },
        })) as Json[];
        for (const message of [...newest].reverse()) {
          const id = String(message.id);
          if (seen.has(id)) continue;
          seen.add(id);
          if (primed) listener(message);
        }
        primed = true;
      };
      void look().catch(() => undefined);
      return listeners.watchFolder(accountId, folder, () => void look().catch(() => undefined));
    };
  return port;
}

// The agent's text for a token exchange the identity service refused with an OAuth error.
const REFUSED_EXCHANGE =
  /L'échange de jeton avec Zortak a échoué \(statut \d{3}, erreur « ([a-z][a-z0-9_]{0,63}) »\)/;

/** Rethrows a refused exchange as its error code only; other failures as they are. */
function recognise(error: unknown): never {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  const code = REFUSED_EXCHANGE.exec(message)?.[1];
  throw code ? new TokenExchangeError(code) : error;
}

export function identityClient(agent: AgentClient): IdentityClient {
  return {
    beginLogin: (config) => agent.zortakBeginLogin({ config }),
    awaitCallback: (params) => agent.zortakAwaitCallback(params),
    completeLogin: (config, request, callback) =>
      agent.zortakCompleteLogin({ config, request, callback }).catch(recognise),
    refreshSession: (config, session) =>
      agent.zortakRefreshSession({ config, session }).catch(recognise),
  };
}

export function sessionStore(agent: AgentClient): SessionStore {
  return {
    load: () => agent.loadZortakSession({}),
    save: (session) => agent.saveZortakSession({ session }),
    clear: () => agent.clearZortakSession({}),
  };
}

/** The agent's scam view as the reading pane shows it (read defensively). */
export function scamVerdict(answer: unknown): ScamVerdict | null {
  if (!answer || typeof answer !== 'object') return null;
  const view = answer as Json;
  const note = (view.note ?? {}) as Json;
  const engine = ((note.references as Json | undefined)?.moteur as Json | undefined)?.version;
  return {
    level: String(note.niveau ?? ''),
    levelLabel: String(view.niveau ?? ''),
    scoreText: String(view.indice ?? ''),
    signals: (Array.isArray(view.signaux) ? (view.signaux as Json[]) : []).map((s) => ({
      code: String(s.code ?? ''),
      label: String(s.label ?? ''),
      detail: String(s.detail ?? ''),
    })),
    engineVersion: typeof engine === 'string' && engine ? engine : null,
  };
}

/** The reading pane's scam hooks over the agent, in the page's language, with the settings' report key. */
export function scamHooks(
  agent: AgentClient,
  locale: () => string,
  reportKey: () => Promise<string | null>,
  /** The refusal when the check gives no verdict, in the page's language. */
  noVerdict: () => string = () => "L'analyse anti-arnaque n'a rien rendu.",
): Pick<
  ReadingPaneHooks,
  'bristaneNote' | 'bristaneCheck' | 'bristaneReport' | 'bristaneLegitimate'
> {
  return {
    bristaneNote: async (place) =>
      scamVerdict(await agent.bristaneNote({ ...place, locale: locale() })),
    bristaneCheck: async (place) => {
      const verdict = scamVerdict(await agent.bristaneCheck({ ...place, locale: locale() }));
      if (!verdict) throw new Error(noVerdict());
      return verdict;
    },
    bristaneReport: async (place) => {
      const key = await reportKey();
      const answer = await agent.bristaneReport({ ...place, ...(key ? { reportKey: key } : {}) });
      return { sent: answer?.sent === true, anonymous: !key };
    },
    bristaneLegitimate: async (report) => {
      const answer = await agent.bristaneLegitimate(report);
      return { sent: answer?.sent === true };
    },
  };
}

/** The clinical validation queue the agent keeps. */
export function validationQueue(agent: AgentClient): ValidationQueueStore {
  return {
    list: async () => ((await agent.crValidationList({})) ?? []) as ValidationEntry[],
    enqueue: async (input) => (await agent.crValidationEnqueue({ input })) as ValidationEntry,
    resolve: async (id, patientId) =>
      (await agent.crValidationResolve({ id, patientId })) as DepositPlan,
    reject: (id, reason) => agent.crValidationReject({ id, reason }),
  };
}

/** The address book's contacts and groups as the agent stores them. */
export function addressBook(agent: AgentClient): AddressBookPort {
  return {
    list: () => agent.addressBookList({}),
    save: (contact) => agent.addressBookSave({ contact }),
    remove: (id) => agent.addressBookDelete({ id }),
    listGroups: () => agent.addressBookGroupList({}),
    saveGroup: (group) => agent.addressBookGroupSave({ group }),
    removeGroup: (id) => agent.addressBookGroupDelete({ id }),
  };
}

/** The LDAP directories, searched by the agent (the page never speaks LDAP). */
export function directory(agent: AgentClient): DirectoryPort {
  return { search: (dir, query) => agent.directoryLdapSearch({ directory: dir, query }) };
}

/** Followed feeds and their entries, and the system browser for an article's page. */
export function feeds(agent: AgentClient): FeedsPort {
  return {
    list: () => agent.feedList({}),
    add: (url) => agent.feedAdd({ url }),
    remove: (id) => agent.feedRemove({ id }),
    entries: (feedId) => agent.feedEntryList({ feedId }),
    mark: (feedId, entryId, change) => agent.feedEntryMark({ feedId, entryId, ...change }),
    refresh: (feedId) => agent.feedRefresh({ feedId }),
    refreshAll: () => agent.feedRefreshAll({}),
    unreadCounts: () => agent.feedUnreadCounts({}),
    importOpml: (document) => agent.feedOpmlImport({ document }),
    exportOpml: () => agent.feedOpmlExport({}),
    openExternal: (url) => agent.openExternalLink({ url }).then(() => undefined),
  };
}

// Calendars, task lists and note lists: each stored item is read again from
// its own iCalendar text, so the page holds the codec's records (dates as values).
function itemsOf<I extends { id: string }>(
  answer: unknown,
  calendarId: string,
  read: (text: string, options: ReadOptions) => I[],
): I[] {
  if (!Array.isArray(answer)) return [];
  return answer.flatMap((raw: unknown) => {
    const item = (raw ?? {}) as Json;
    if (typeof item.icalendar !== 'string') return [];
    const found = read(item.icalendar, {
      calendarId,
      caldavHref: typeof item.caldavHref === 'string' ? item.caldavHref : null,
      caldavEtag: typeof item.caldavEtag === 'string' ? item.caldavEtag : null,
    });
    return found.filter((f) => f.id === item.id).slice(0, 1);
  });
}

export function calendars(agent: AgentClient): CollectionPort<CalendarEvent> {
  return {
    list: () => agent.calendarList({}),
    save: (calendar) => agent.calendarSave({ calendar }),
    remove: (id) => agent.calendarDelete({ id }),
    items: async (calendarId) =>
      itemsOf(await agent.calendarEventList({ calendarId }), calendarId, readEvents),
    revision: () => agent.calendarRevision({}),
    saveItem: async (calendarId, icalendar) => {
      await agent.calendarEventSave({ calendarId, icalendar });
    },
    deleteItem: (calendarId, id) => agent.calendarEventDelete({ calendarId, id }),
    discover: (serverUrl, credentialsSecretRef) =>
      agent.calendarCalDavDiscover({ serverUrl, credentialsSecretRef }),
    sync: (params) => agent.calendarCalDavSync(params),
    put: (params) => agent.calendarCalDavPutEvent(params),
    del: (params) => agent.calendarCalDavDeleteEvent(params),
  };
}

export function tasks(agent: AgentClient): CollectionPort<CalendarTask> {
  return {
    list: () => agent.taskListList({}),
    save: (list) => agent.taskListSave({ list }),
    remove: (id) => agent.taskListDelete({ id }),
    items: async (calendarId) =>
      itemsOf(await agent.taskList({ calendarId }), calendarId, readTasks),
    revision: () => agent.taskRevision({}),
    saveItem: async (calendarId, icalendar) => {
      await agent.taskSave({ calendarId, icalendar });
    },
    deleteItem: (calendarId, id) => agent.taskDelete({ calendarId, id }),
    discover: (serverUrl, credentialsSecretRef) =>
      agent.taskCalDavDiscover({ serverUrl, credentialsSecretRef }),
    sync: (params) => agent.taskCalDavSync(params),
    put: (params) => agent.taskCalDavPut(params),
    del: (params) => agent.taskCalDavDelete(params),
  };
}

export function notes(agent: AgentClient): CollectionPort<CalendarJournal> {
  const none = () => Promise.reject(new Error('Notes : pas de serveur CalDAV pour les carnets.'));
  return {
    list: () => agent.journalListList({}),
    save: (list) => agent.journalListSave({ list }),
    remove: (id) => agent.journalListDelete({ id }),
    items: async (calendarId) =>
      itemsOf(await agent.journalList({ calendarId }), calendarId, readNotes),
    revision: async () => null,
    saveItem: async (calendarId, icalendar) => {
      await agent.journalSave({ calendarId, icalendar });
    },
    deleteItem: (calendarId, id) => agent.journalDelete({ calendarId, id }),
    discover: none,
    sync: none,
    put: none,
    del: none,
  };
}

export function secrets(agent: AgentClient): SecretsPort {
  return {
    set: async (value) => (await agent.setSecret({ value })).ref,
    remove: (ref) => agent.deleteSecret({ ref }),
  };
}

/** The agent's migration campaigns, with the mailboxes (label: name, else address) to choose from. */
export function migrationCampaigns(
  agent: AgentClient,
  accounts: () => { id: string; displayName: string; email: string }[],
): CampaignPort {
  return {
    start: (config) => agent.lomerandStart(config),
    runNow: (campaignId) => agent.lomerandRunNow({ campaignId }),
    status: (campaignId) => agent.lomerandStatus({ campaignId }),
    stop: (campaignId) => agent.lomerandStop({ campaignId }),
    configList: () => agent.lomerandConfigList({}),
    configSave: (config) => agent.lomerandConfigSave(config),
    configRemove: (campaignId) => agent.lomerandConfigRemove({ campaignId }),
    accounts: () =>
      accounts().map((a) => ({
        id: a.id,
        label:
          a.displayName && a.email
            ? `${a.displayName} <${a.email}>`
            : a.displayName || a.email || a.id,
      })),
  };
}
