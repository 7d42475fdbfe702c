// Typed services over agent methods, handed to the features at mount. Each
// method calls the agent method named, with the parameters shown.

import type { AgentCall } from './agent-caller.ts';
import { bytesToBase64 } from './agent-mail-transport.ts';

type Json = Record<string, unknown>;

export const WRITE_ONLY_SECRET_TEXT =
  "Secret en écriture seule dans la coque : seul l'agent local le lit.";

const record = (value: unknown): Json =>
  typeof value === 'object' && value !== null ? (value as Json) : {};

function attachmentsAsBase64(value: Json): Json {
  if (!Array.isArray(value.attachments)) return value;
  return {
    ...value,
    attachments: value.attachments.map((a: Json) =>
      a && a.data instanceof Uint8Array
        ? { filename: a.filename, mimeType: a.mimeType, dataBase64: bytesToBase64(a.data) }
        : a,
    ),
  };
}

/** The OAuth provider names the page knows how to sign in with. */
export const PAGE_OAUTH_CLIENTS: Readonly<Record<string, Json>> = {
  microsoft: { clientId: 'voldrane-desktop' },
};

export function createAgentAdapters(
  call: AgentCall,
  options: { reportKey?: () => string | null } = {},
) {
  return {
    secretStore: {
      setSecret: async (value: string) =>
        String(record(await call('setSecret', { value })).ref ?? ''),
      deleteSecret: (ref: string) => call('deleteSecret', { ref }),
      getSecret: async (): Promise<never> => {
        throw new Error(WRITE_ONLY_SECRET_TEXT);
      },
    },
    connectionTester: {
      testConnection: (params: Json) => call('testConnection', params),
      testEwsConnection: (params: Json) => call('testEwsConnection', params),
      readImapAuthMechanisms: (endpoints: unknown, tls: unknown) =>
        call('readImapAuthMechanisms', { endpoints, tls }),
    },
    vacation: {
      get: (accountId: string) => call('getVacationResponder', { accountId }),
      set: (accountId: string, responder: unknown) =>
        call('setVacationResponder', { accountId, responder }),
    },
    serverRules: { apply: (accountId: string) => call('applyServerRules', { accountId }) },
    accountRecords: {
      list: () => call('listAccountRecords', {}),
      save: (rec: unknown) => call('saveAccountRecord', { record: rec }),
      remove: (accountId: string) => call('removeAccountRecord', { accountId }),
    },
    settingsStore: {
      load: () => call('getSettings', {}),
      save: (settings: unknown) => call('saveSettings', { settings }),
    },
    addonGrants: {
      load: () => call('loadAddonPermissions', {}),
      save: (grants: unknown) => call('saveAddonPermissions', { grants }),
      proposals: () => call('addonGrantProposals', {}),
      decline: (addonId: string, permission: string) =>
        call('addonGrantProposalDecline', { addonId, permission }),
    },
    sessionStore: {
      load: () => call('loadZortakSession', {}),
      save: (session: unknown) => call('saveZortakSession', { session }),
      clear: () => call('clearZortakSession', {}),
    },
    identityClient: {
      beginLogin: (config: unknown) => call('zortakBeginLogin', { config }),
      awaitCallback: (args: unknown) => call('zortakAwaitCallback', args),
      completeLogin: (config: unknown, request: unknown, callback: unknown) =>
        call('zortakCompleteLogin', { config, request, callback }),
      refreshSession: (config: unknown, session: unknown) =>
        call('zortakRefreshSession', { config, session }),
      logoutUrl: (config: unknown, session: unknown) =>
        call('zortakLogoutUrl', { config, session }),
    },
    migration: {
      start: (args: unknown) => call('lomerandStart', args),
      runNow: (args: unknown) => call('lomerandRunNow', args),
      status: (args: unknown) => call('lomerandStatus', args),
      stop: (args: unknown) => call('lomerandStop', args),
      configList: () => call('lomerandConfigList', {}),
      configSave: (campaignId: string, sourceAccountId: string, targetAccountId: string) =>
        call('lomerandConfigSave', { campaignId, sourceAccountId, targetAccountId }),
      configRemove: (campaignId: string) => call('lomerandConfigRemove', { campaignId }),
    },
    offlineCache: { clean: (keepDays: number) => call('cleanOfflineCache', { keepDays }) },
    addressBook: {
      list: () => call('addressBookList', {}),
      save: (contact: unknown) => call('addressBookSave', { contact }),
      remove: (id: string) => call('addressBookDelete', { id }),
      groupList: () => call('addressBookGroupList', {}),
      groupSave: (group: unknown) => call('addressBookGroupSave', { group }),
      groupRemove: (id: string) => call('addressBookGroupDelete', { id }),
      cardDavDiscover: (serverUrl: string, credentialsSecretRef: string) =>
        call('addressBookCardDavDiscover', { serverUrl, credentialsSecretRef }),
      cardDavSync: (addressBookUrl: string, credentialsSecretRef: string) =>
        call('addressBookCardDavSync', { addressBookUrl, credentialsSecretRef }),
    },
    directory: {
      search: (directory: unknown, query: string) =>
        call('directoryLdapSearch', { directory, query }),
      test: (directory: unknown) => call('directoryLdapTest', { directory }),
    },
    calendars: {
      list: () => call('calendarList', {}),
      save: (calendar: unknown) => call('calendarSave', { calendar }),
      remove: (id: string) => call('calendarDelete', { id }),
      events: (calendarId: string) => call('calendarEventList', { calendarId }),
      revision: async () => {
        const value = await call('calendarRevision', {});
        return typeof value === 'string' && value !== '' ? value : null;
      },
      removeEvent: (calendarId: string, id: string) =>
        call('calendarEventDelete', { calendarId, id }),
      saveEvent: (calendarId: string, icalendar: string) =>
        call('calendarEventSave', { calendarId, icalendar }),
      calDavDiscover: (serverUrl: string, credentialsSecretRef: string) =>
        call('calendarCalDavDiscover', { serverUrl, credentialsSecretRef }),
      calDavSync: (args: Json) => call('calendarCalDavSync', { ...args }),
      calDavPutEvent: (args: Json) => call('calendarCalDavPutEvent', { ...args }),
      calDavDeleteEvent: (args: Json) => call('calendarCalDavDeleteEvent', { ...args }),
      calDavFreeBusy: (args: Json) => call('calendarCalDavFreeBusy', { ...args }),
      icsRefresh: (args: Json) => call('calendarIcsRefresh', { ...args }),
    },
    tasks: {
      lists: () => call('taskListList', {}),
      saveList: (list: unknown) => call('taskListSave', { list }),
      removeList: (id: string) => call('taskListDelete', { id }),
      list: (calendarId: string) => call('taskList', { calendarId }),
      revision: () => call('taskRevision', {}),
      remove: (calendarId: string, id: string) => call('taskDelete', { calendarId, id }),
      save: (calendarId: string, icalendar: string) => call('taskSave', { calendarId, icalendar }),
      calDavDiscover: (args: Json) => call('taskCalDavDiscover', { ...args }),
      calDavSync: (args: Json) => call('taskCalDavSync', { ...args }),
      calDavPut: (args: Json) => call('taskCalDavPut', { ...args }),
      calDavDelete: (args: Json) => call('taskCalDavDelete', { ...args }),
    },
    notes: {
      lists: () => call('journalListList', {}),
      saveList: (list: unknown) => call('journalListSave', { list }),
      removeList: (id: string) => call('journalListDelete', { id }),
      list: (calendarId: string) => call('journalList', { calendarId }),
      save: (calendarId: string, icalendar: string) =>
        call('journalSave', { calendarId, icalendar }),
      remove: (calendarId: string, id: string) => call('journalDelete', { calendarId, id }),
    },
    feeds: {
      list: () => call('feedList', {}),
      add: (args: unknown) => call('feedAdd', args),
      remove: (id: string) => call('feedRemove', { id }),
      entries: (feedId: string) => call('feedEntryList', { feedId }),
      mark: (args: unknown) => call('feedEntryMark', args),
      refresh: (feedId: string) => call('feedRefresh', { feedId }),
      refreshAll: () => call('feedRefreshAll', {}),
      unreadCounts: () => call('feedUnreadCounts', {}),
      importOpml: (document: string) => call('feedOpmlImport', { document }),
      exportOpml: () => call('feedOpmlExport', {}),
    },
    rules: {
      list: (accountId: string) => call('listRules', { accountId }),
      save: (accountId: string, rule: unknown) => call('saveRule', { accountId, rule }),
      remove: (accountId: string, ruleId: string) => call('removeRule', { accountId, ruleId }),
    },
    scamCheck: {
      note: (args: Json) => call('bristaneNote', { ...args }),
      check: (args: Json) => call('bristaneCheck', { ...args }),
      legitimate: (args: Json) => call('bristaneLegitimate', { ...args }),
      report: (args: Json) => {
        const reportKey = options.reportKey?.() ?? null;
        return call(
          'bristaneReport',
          reportKey ? { ...args, reportKey } : { ...args, anonymous: true },
        );
      },
    },
    validationQueue: {
      list: () => call('crValidationList', {}),
      enqueue: (input: unknown) => call('crValidationEnqueue', { input }),
      resolve: (id: string, patientId: string) => call('crValidationResolve', { id, patientId }),
      reject: (id: string, reason: string) => call('crValidationReject', { id, reason }),
    },
    scheduledTasks: {
      schedule: (task: Json) => call('productivitySchedule', { task: attachmentsAsBase64(task) }),
      list: () => call('productivityList', {}),
      get: (id: string) => call('productivityGet', { id }),
      cancel: (id: string) => call('productivityCancel', { id }),
    },
    drafts: {
      list: () => call('draftList', {}),
      save: (draft: Json) => call('draftSave', { draft: attachmentsAsBase64(draft) }),
      remove: (id: string) => call('draftRemove', { id }),
    },
    templates: {
      list: () => call('templateList', {}),
      save: (template: unknown) => call('templateSave', { template }),
      remove: (id: string) => call('templateRemove', { id }),
    },
    oauth: {
      providers: async (): Promise<string[]> => {
        const answer = await call('oauthProviders', {});
        return Array.isArray(answer)
          ? answer.filter((n): n is string => typeof n === 'string')
          : [];
      },
      signIn: async (provider: string, agentProviders: readonly string[], extra: Json = {}) => {
        const pageClient = PAGE_OAUTH_CLIENTS[provider];
        if (agentProviders.includes(provider)) return call('oauthSignIn', { provider, ...extra });
        if (pageClient) return call('oauthSignIn', { provider, client: pageClient, ...extra });
        throw new Error(`Aucune application OAuth inscrite pour "${provider}".`);
      },
      dropMeetingResponse: (tokenSecretRef: string) =>
        call('oauthDropMeetingResponse', { tokenSecretRef }),
    },
    net: {
      fetchJson: (url: string, fetchOptions: unknown, manifest?: unknown) =>
        call(
          'netFetchJson',
          manifest === undefined
            ? { url, options: fetchOptions }
            : { url, options: fetchOptions, manifest },
        ),
    },
    hestramo: {
      complete: (configSecretRef: string | null, request: unknown) =>
        configSecretRef
          ? call('hestramoComplete', { configSecretRef, request })
          : Promise.reject(new Error('Aucune configuration Hestramo.')),
      deposit: (configSecretRef: string | null, body: unknown) =>
        configSecretRef
          ? call('hestramoDeposit', { configSecretRef, body })
          : Promise.reject(new Error('Aucune configuration Hestramo.')),
    },
    pravelon: {
      pairing: () => call('pravelonPairing', {}),
      responds: () => call('pravelonResponds', {}),
      messageAction: (args: unknown) => call('appMessageAction', args),
      folderTargets: (args: unknown) => call('appFolderTargets', args),
    },
  };
}

export type AgentAdapters = ReturnType<typeof createAgentAdapters>;
