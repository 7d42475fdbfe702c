// The local agent as the page's screens call it: one typed method per agent
// method, carried by the agent caller (its error codes and the agent's error
// replies reach the screen unchanged). A screen that needs another agent
// method adds one line to AgentMethods; nothing else changes.
//
// The answers are typed as the agent sends them; screens that show them
// still read them defensively, since the agent may be older or newer than
// the page.

import type { AccountStatus } from '@voldrane/contract/account-status';
import type { VacationResponder } from '@voldrane/contract/mail-rules';
import type { AgentCall } from './agent-caller.ts';

type Json = Record<string, unknown>;
type NoParams = Record<string, never>;

export interface CredentialSyncEnabled {
  recoveryKey: string;
  version: number;
  accounts: number;
}
export type CredentialSyncSeals =
  | { active: false }
  | { active: true; version: number; seals: { id: string; kind: 'device' | 'passkey' }[] };
export type CredentialLiveStatus =
  | { state: 'unavailable' | 'off' | 'signed-out' }
  | { state: 'ready'; lastSyncAt?: number; error?: string };
export type DevicePairingRequesterState =
  | { state: 'idle' | 'linked' | 'refused' | 'expired' }
  | { state: 'waiting'; expiresAt: number }
  | { state: 'confirm'; code: string; expiresAt: number };

export interface AccountParams {
  accountId: string;
}
export interface MessageParams extends AccountParams {
  messageId: string;
}
export interface FolderParams extends AccountParams {
  folder: string;
}

/** One message of a list or search answer (the page reads it into its own summary). */
export type MessageRecord = Json & { id: string };
/** A flag change: seen, flagged, answered, tags and the follow-up fields, as the list sends them. */
export type FlagChange = object;
/** One folder of an account's tree. */
export interface FolderRecord {
  path: string;
  name: string;
  specialUse: string | null;
  delimiter?: string | null;
  parentPath?: string | null;
}
/** Why the mail server's rules or responder could not be read or written ("unsupported", "insecure", …). */
export interface ServerRulesFailure {
  ok: false;
  reason: string;
}
/** The vacation responder as the mail server holds it. */
export type VacationAnswer = { ok: true; responder: VacationResponder } | ServerRulesFailure;
/** The rules published to the mail server, and those it cannot run with their reason. */
export type ServerRulesAnswer =
  | {
      ok: true;
      report: { deployed: string[]; skipped: { ruleId: string; name: string; reason: string }[] };
    }
  | ServerRulesFailure;
/** An action the agent could not apply to the server yet. */
export interface PendingActionRecord {
  id: string;
  kind: string;
  createdAt: string;
  attempts: number;
  subject?: string;
  lastError?: string;
  /** The kind of the last failure, when it has one (a send the server refused), and its details. */
  errorKind?: string;
  errorDetails?: Record<string, unknown>;
  /** A send whose server could not be reached: the agent tries it again on its own. */
  waitingForServer?: boolean;
}
export interface FirstSyncRecord {
  state: 'running' | 'done' | 'retrying' | 'stopped';
  foldersDone: number;
  foldersTotal: number;
  messagesReceived: number;
}
export interface InstallationIssuerAnswer {
  etat: 'defaut' | 'fichier' | 'refuse';
  emetteur?: string;
  motif?: string;
  fichier?: string;
  /** Refused because the installation names no identity service at all. */
  sansService?: boolean;
}
/**
 * Where the agent keeps the key of its stores, when not in the system's
 * keyring ("memoire": the stores stay shut), and what the keyring did:
 * "injoignable" when none answers, "sans-trousseau" when it has no keyring
 * yet (or its making was cancelled), "verrouille" when one answers without
 * giving or keeping the key, "refuse" when it answers but will not keep it.
 */
export interface KeyStoreStatusAnswer {
  kind: 'fichier' | 'memoire';
  keyring: 'injoignable' | 'sans-trousseau' | 'verrouille' | 'refuse';
}
/**
 * A store found unreadable, set aside under `aside` and started empty (an
 * account's offline cache, `account`, read again from the server); or,
 * `shut` (the secrets' store), left at `aside` while the agent runs without
 * its stores.
 */
export interface SetAsideStoreAnswer {
  file: string;
  aside: string;
  account?: string;
  shut?: boolean;
}
export interface ConnectionTestAnswer {
  imap: unknown;
  smtp: unknown;
}

/** Settings found for an address (built-in table, autoconfig, SRV or MX). */
export interface DiscoveredMailSettings {
  source: 'provider' | 'domain-autoconfig' | 'dns-srv' | 'mx-provider';
  endpoints: { imapHost: string; imapPort: number; smtpHost: string; smtpPort: number };
  tlsMode: 'implicit' | 'starttls';
  provider?: string;
  username?: string;
}
export interface DiscoveredEwsEndpoint {
  source: 'ews-autodiscover' | 'ews-autodiscover-srv';
  ewsUrl: string;
  microsoft365?: true;
}
/** What the browser shows once the provider has sent the user back. */
export interface ReturnPage {
  title: string;
  message: string;
  dashboard?: { url: string; label: string };
}
export interface OAuthSignInParams {
  provider: 'google' | 'microsoft' | 'pro-sante-connect';
  clientId?: string;
  clientSecret?: string;
  environment?: 'production' | 'bas';
  purpose?:
    'mail' | 'lomerand-source' | 'exchange' | 'exchange-lomerand-source' | 'exchange-shared';
  meetingResponse?: boolean;
  keepScopesOf?: string;
  loginHint?: string;
  returnPage?: ReturnPage;
}
/** A migration campaign as the agent stores it. */
export interface LomerandConfig {
  campaignId: string;
  sourceAccountId: string;
  targetAccountId: string;
}
/** The identity-service configuration the boot builds. */
export interface IdentityConfig {
  issuerUrl: string;
  clientId: string;
  redirectUri: string;
  scopes?: string[];
  postLogoutRedirectUri?: string;
}
export interface ZortakLoginRequest {
  authorizationUrl: string;
  state: string;
  codeVerifier: string;
  nonce: string;
}
export interface ZortakCallback {
  code: string;
  state: string;
}
export interface ZortakSession {
  identity: { subject: string; email?: string; emailVerified?: boolean; displayName?: string };
  accessTokenRef: string;
  refreshTokenRef?: string;
  idTokenRef: string;
  idpSessionId?: string;
  expiresAt: number;
}

/** A calendar, task list or note list as the agent stores it. */
export interface CalendarCollectionRecord {
  id: string;
  displayName: string;
  color: string | null;
  caldavUrl: string | null;
  readOnly: boolean;
  visible: boolean;
}
export interface CalDavServerParams {
  serverUrl: string;
  credentialsSecretRef: string;
}
export interface DiscoveredCalendar {
  url: string;
  displayName?: string;
  color?: string;
  readOnly?: boolean;
}
export interface CalDavSyncParams {
  calendarUrl: string;
  calendarId: string;
  credentialsSecretRef: string;
  fullListingOnly?: boolean;
}
export interface CalDavSyncCounts {
  createdLocally: number;
  updatedLocally: number;
  deletedLocally: number;
  pushedToServer: number;
  failed: number;
  fullListingOnly?: true;
}
export interface CalDavPutParams {
  calendarUrl: string;
  calendarId: string;
  icalendar: string;
  href: string | null;
  etag: string | null;
  credentialsSecretRef: string;
}
export interface CalDavDeleteParams {
  calendarUrl: string;
  calendarId: string;
  href: string;
  credentialsSecretRef: string;
}
export interface IcsRefreshCounts {
  created: number;
  updated: number;
  deleted: number;
  unchanged: number;
  displayName: string | null;
  color: string | null;
}

/** Every agent method the page calls: its parameters and its answer. */
export interface AgentMethods {
  // Accounts, their records and secrets.
  listAccountRecords(params: NoParams): Promise<unknown[]>;
  saveAccountRecord(params: { record: unknown }): Promise<unknown>;
  removeAccountRecord(params: AccountParams): Promise<unknown>;
  setSecret(params: { value: string }): Promise<{ ref: string }>;
  deleteSecret(params: { ref: string }): Promise<void>;
  addAccount(params: Json): Promise<{ accountId: string; online: boolean }>;
  removeAccount(params: AccountParams): Promise<void>;
  testConnection(params: Json): Promise<ConnectionTestAnswer>;
  testEwsConnection(params: {
    ewsUrl: string;
    username: string;
    passwordSecretRef: string;
    ewsSharedMailbox?: string;
  }): Promise<{ ok: true } | { ok: false; errorKind: string }>;

  // Exchange extras (null or a refusal for accounts without them).
  recipientMailTips(params: AccountParams & { recipients: string[] }): Promise<unknown[] | null>;
  outlookCategories(params: AccountParams): Promise<{ name: string; color: string }[] | null>;
  respondToMeeting(
    params: AccountParams & { messageId: string; response: 'ACCEPTED' | 'TENTATIVE' | 'DECLINED' },
  ): Promise<{ handled: boolean; denied?: true }>;
  setInboxFocusOverride(
    params: AccountParams & { sender: string; focus: 'focused' | 'other' },
  ): Promise<{ applied: boolean }>;
  listInboxFocusOverrides(params: AccountParams): Promise<unknown[] | null>;
  removeInboxFocusOverride(
    params: AccountParams & { overrideId: string },
  ): Promise<{ removed: boolean }>;

  discoverMailSettings(params: { email: string }): Promise<DiscoveredMailSettings | null>;
  discoverEwsEndpoint(params: { email: string }): Promise<DiscoveredEwsEndpoint | null>;
  oauthProviders(params: NoParams): Promise<string[]>;
  oauthSignIn(params: OAuthSignInParams): Promise<{ tokenSecretRef: string; email?: string }>;
  oauthDropMeetingResponse(params: { tokenSecretRef: string }): Promise<{ tokenSecretRef: string }>;
  readImapAuthMechanisms(params: { endpoints: unknown; tls: unknown }): Promise<unknown>;

  // The maker account (identity service) and the installation's policy.
  zortakInstallationIssuer(params: NoParams): Promise<InstallationIssuerAnswer | null>;
  credentialSyncAvailability(params: NoParams): Promise<{ offered: boolean }>;
  // Credential synchronisation (the recovery key is shown once and never kept by the page).
  credentialSyncEnable(params: { confirm: boolean }): Promise<CredentialSyncEnabled>;
  credentialSyncRestore(params: {
    recoveryKey: string;
  }): Promise<{ version: number; filled: string[] }>;
  credentialSyncRotate(params: { recoveryKey: string; revoke: string[] }): Promise<{
    recoveryKey: string;
    version: number;
    dropped: string[];
  }>;
  credentialSyncSeals(params: NoParams): Promise<CredentialSyncSeals>;
  credentialSyncLiveStatus(params: NoParams): Promise<CredentialLiveStatus>;
  credentialSyncLiveEnable(params: { confirm: boolean }): Promise<{ recoveryKey: string }>;
  credentialSyncLiveRestore(params: { recoveryKey: string }): Promise<CredentialLiveStatus>;
  credentialSyncLiveDisable(params: NoParams): Promise<null>;
  credentialSyncLiveNow(params: NoParams): Promise<CredentialLiveStatus>;
  // Device pairing: the new device's side.
  devicePairingRequest(params: { label?: string }): Promise<DevicePairingRequesterState>;
  devicePairingPoll(params: NoParams): Promise<DevicePairingRequesterState>;
  devicePairingCancel(params: NoParams): Promise<null>;
  // Device pairing (answers read by interface/src/auth/device-pairing-prompt.ts).
  devicePairingIncoming(params: NoParams): Promise<unknown>;
  devicePairingClaim(params: { id: string }): Promise<boolean>;
  devicePairingApprove(params: { id: string }): Promise<boolean>;
  devicePairingRefuse(params: { id: string }): Promise<null>;
  zortakBeginLogin(params: { config: IdentityConfig }): Promise<ZortakLoginRequest>;
  zortakAwaitCallback(params: {
    redirectUri: string;
    state: string;
    returnPage: ReturnPage;
  }): Promise<ZortakCallback>;
  zortakCompleteLogin(params: {
    config: IdentityConfig;
    request: ZortakLoginRequest;
    callback: ZortakCallback;
  }): Promise<ZortakSession>;
  zortakRefreshSession(params: {
    config: IdentityConfig;
    session: ZortakSession;
  }): Promise<ZortakSession>;
  zortakLogoutUrl(params: { config: IdentityConfig; session: ZortakSession }): Promise<string>;
  loadZortakSession(params: NoParams): Promise<ZortakSession | null>;
  saveZortakSession(params: { session: ZortakSession }): Promise<void>;
  clearZortakSession(params: NoParams): Promise<void>;
  inventoryConfigure(params: { config: unknown }): Promise<unknown>;

  // Background work of the accounts.
  checkMail(params: AccountParams): Promise<{ online: boolean }>;
  syncOpenedFolder(params: FolderParams): Promise<{ online: boolean }>;
  setWorkOffline(params: { offline: boolean }): Promise<{ offline: boolean }>;
  firstSyncStatuses(params: NoParams): Promise<Record<string, FirstSyncRecord>>;
  accountStatuses(params: NoParams): Promise<Record<string, AccountStatus>>;
  keyStoreStatus(params: NoParams): Promise<KeyStoreStatusAnswer | null>;
  /** Asks the keyring again; `reopened` when the stores shut for want of their key are open now. */
  keyStoreRetry(
    params: NoParams,
  ): Promise<{ notice: KeyStoreStatusAnswer | null; reopened: boolean }>;
  storesSetAside(params: NoParams): Promise<SetAsideStoreAnswer[]>;
  /** The window has shown these stores set aside: they are not told again. */
  storesSetAsideShown(params: { asides: string[] }): Promise<void>;
  pop3RelayStatuses(
    params: NoParams,
  ): Promise<Record<string, { lastSuccessAt?: string; failure?: { reason: string; at: string } }>>;
  firstSyncResume(params: AccountParams): Promise<void>;
  listPendingActions(params: AccountParams): Promise<PendingActionRecord[]>;
  retryPendingActions(
    params: AccountParams,
  ): Promise<{ replayed: number; failed: number; dropped: number }>;
  discardPendingAction(params: AccountParams & { actionId: string }): Promise<void>;
  cleanOfflineCache(params: {
    keepDays: number;
  }): Promise<{ accounts: number; messages: number; freedBytes: number }>;
  subscribe(params: FolderParams): Promise<{ subscriptionId: string }>;
  unsubscribe(params: { subscriptionId: string }): Promise<void>;

  // Folders.
  listFolders(params: AccountParams): Promise<FolderRecord[]>;
  folderUnreadCounts(params: AccountParams): Promise<Record<string, number>>;
  searchFolderUnreadCounts(
    params: AccountParams & { searches: { id: string; criteria: unknown }[] },
  ): Promise<Record<string, number>>;
  createFolder(
    params: AccountParams & { name: string; parentPath: string | null },
  ): Promise<{ path: string }>;
  renameFolder(
    params: AccountParams & { path: string; name: string; parentPath: string | null },
  ): Promise<{ path: string }>;
  deleteFolder(params: AccountParams & { path: string }): Promise<void>;
  markFolderRead(params: FolderParams): Promise<{ marked: number }>;
  setFolderSubscription(
    params: AccountParams & { path: string; subscribed: boolean },
  ): Promise<void>;
  cancelFolderTransfer(params: AccountParams & { path: string }): Promise<void>;
  compactFolders(
    params: AccountParams,
  ): Promise<{ purged: number; failed: number; reclaimedBytes: number }>;
  runRulesOnFolder(params: FolderParams): Promise<{ rules: number; changed: number }>;
  mailboxQuota(params: AccountParams): Promise<unknown>;

  // Messages.
  listMessages(
    params: FolderParams & { options: { limit?: number; cursor?: string; messageId?: string } },
  ): Promise<MessageRecord[]>;
  searchMessages(
    params: AccountParams & { criteria: unknown; limit: number },
  ): Promise<MessageRecord[]>;
  getMessage(params: MessageParams): Promise<Json>;
  prefetchBodies(params: AccountParams & { messageIds: string[] }): Promise<number>;
  /** Messages near one in meaning (or in words, without the semantic index). */
  findSimilarMessages(params: MessageParams & { limit?: number }): Promise<MessageRecord[]>;
  getAttachment(params: MessageParams & { attachmentId: string }): Promise<{ dataBase64: string }>;
  getRawMessage(params: MessageParams): Promise<{ dataBase64: string }>;
  depositMessages(
    params: FolderParams & {
      messages: { dataBase64: string; seen: boolean; flagged?: boolean; tags?: string[] }[];
    },
  ): Promise<{ deposited: number; failed: number }>;
  sendMessage(params: AccountParams & { message: Json }): Promise<{ messageId: string }>;
  sendRaw(
    params: AccountParams & { message: { to: string[]; messageId: string; raw: string } },
  ): Promise<unknown>;
  setMessageFlags(params: MessageParams & { flags: FlagChange }): Promise<void>;
  setMessagesFlags(
    params: AccountParams & { messageIds: string[]; flags: FlagChange },
  ): Promise<unknown>;
  moveMessage(params: MessageParams & { destFolder: string }): Promise<void>;
  moveMessages(
    params: AccountParams & { messageIds: string[]; destFolder: string },
  ): Promise<unknown>;
  copyMessage(params: MessageParams & { destFolder: string }): Promise<void>;
  deleteMessage(params: MessageParams): Promise<void>;

  // Rules and templates.
  listRules(params: AccountParams): Promise<unknown[] | null>;
  saveRule(params: AccountParams & { rule: unknown }): Promise<unknown>;
  removeRule(params: AccountParams & { ruleId: string }): Promise<unknown>;
  getVacationResponder(params: AccountParams): Promise<VacationAnswer>;
  setVacationResponder(
    params: AccountParams & { responder: VacationResponder },
  ): Promise<VacationAnswer>;
  applyServerRules(params: AccountParams): Promise<ServerRulesAnswer>;
  templateList(params: NoParams): Promise<unknown[] | null>;
  draftList(params: NoParams): Promise<unknown[]>;
  draftSave(params: { draft: unknown }): Promise<void>;
  draftRemove(params: { id: string }): Promise<void>;

  // Sending, and the tasks the interface schedules (send later, snooze, follow-up).
  sendMessage(params: AccountParams & { message: unknown }): Promise<{ messageId: string }>;
  smtpSizeLimit(params: AccountParams): Promise<number | null>;
  getAttachment(params: MessageParams & { attachmentId: string }): Promise<{ dataBase64: string }>;
  getRawMessage(params: MessageParams): Promise<{ dataBase64: string }>;
  productivitySchedule(params: { task: unknown }): Promise<void>;
  productivityList(params: NoParams): Promise<unknown[]>;
  productivityGet(params: { id: string }): Promise<unknown>;
  productivityCancel(params: { id: string }): Promise<void>;
  templateSave(params: { template: unknown }): Promise<unknown>;
  templateRemove(params: { id: string }): Promise<unknown>;

  // Settings, updates, diagnostics and the desktop.
  getSettings(params: NoParams): Promise<Json>;
  saveSettings(params: { settings: unknown }): Promise<Json>;
  releaseFeed(params: NoParams): Promise<unknown>;
  betaInterfaceProbes(params: { text: string }): Promise<unknown>;
  betaDiagnosticsStatus(params: NoParams): Promise<unknown>;
  openExternalLink(params: { url: string }): Promise<unknown>;

  // The scam engine: a message's verdict (kept, or made now), reports and legitimate domains.
  bristaneNote(
    params: MessageParams & { messageIdHeader: string | null; locale: string },
  ): Promise<Json | null>;
  bristaneCheck(
    params: MessageParams & { messageIdHeader: string | null; locale: string },
  ): Promise<Json>;
  bristaneReport(
    params: MessageParams & { nature: string; reportKey?: string },
  ): Promise<{ sent: boolean }>;
  bristaneLegitimate(params: {
    domain: string;
    signals: string[];
    engine: string;
  }): Promise<{ sent: boolean }>;

  // Clinical reports waiting for a person to choose the patient record.
  crValidationList(params: NoParams): Promise<unknown[]>;
  crValidationEnqueue(params: { input: unknown }): Promise<unknown>;
  crValidationResolve(params: { id: string; patientId: string }): Promise<unknown>;
  crValidationReject(params: { id: string; reason: string }): Promise<void>;

  // Calendars, task lists and note lists: local stores, CalDAV and published calendars.
  calendarList(params: NoParams): Promise<CalendarCollectionRecord[]>;
  calendarSave(params: { calendar: CalendarCollectionRecord }): Promise<void>;
  calendarDelete(params: { id: string }): Promise<void>;
  calendarEventList(params: { calendarId: string }): Promise<Json[]>;
  calendarRevision(params: NoParams): Promise<string | null>;
  calendarEventSave(params: { calendarId: string; icalendar: string }): Promise<string[]>;
  calendarEventDelete(params: { calendarId: string; id: string }): Promise<void>;
  calendarCalDavDiscover(params: CalDavServerParams): Promise<DiscoveredCalendar[]>;
  calendarCalDavSync(params: CalDavSyncParams): Promise<CalDavSyncCounts>;
  calendarCalDavPutEvent(params: CalDavPutParams): Promise<void>;
  calendarCalDavDeleteEvent(params: CalDavDeleteParams): Promise<void>;
  calendarCalDavFreeBusy(params: {
    serverUrl: string;
    credentialsSecretRef: string;
    organizer: string;
    attendees: string[];
    from: number;
    to: number;
  }): Promise<
    { email: string; status: 'ok' | 'unknown'; busy: { start: number; end: number }[] }[]
  >;
  calendarIcsRefresh(params: { url: string; calendarId: string }): Promise<IcsRefreshCounts>;
  taskListList(params: NoParams): Promise<CalendarCollectionRecord[]>;
  taskListSave(params: { list: CalendarCollectionRecord }): Promise<void>;
  taskListDelete(params: { id: string }): Promise<void>;
  taskList(params: { calendarId: string }): Promise<Json[]>;
  taskRevision(params: NoParams): Promise<string | null>;
  taskSave(params: { calendarId: string; icalendar: string }): Promise<string[]>;
  taskDelete(params: { calendarId: string; id: string }): Promise<void>;
  taskCalDavDiscover(params: CalDavServerParams): Promise<DiscoveredCalendar[]>;
  taskCalDavSync(params: CalDavSyncParams): Promise<CalDavSyncCounts>;
  taskCalDavPut(params: CalDavPutParams): Promise<void>;
  taskCalDavDelete(params: CalDavDeleteParams): Promise<void>;
  journalListList(params: NoParams): Promise<CalendarCollectionRecord[]>;
  journalListSave(params: { list: CalendarCollectionRecord }): Promise<void>;
  journalListDelete(params: { id: string }): Promise<void>;
  journalList(params: { calendarId: string }): Promise<Json[]>;
  journalSave(params: { calendarId: string; icalendar: string }): Promise<string[]>;
  journalDelete(params: { calendarId: string; id: string }): Promise<void>;
  // Migration campaigns: the agent copies one mailbox into another, pass after pass.
  lomerandStart(params: LomerandConfig & { intervalMinutes?: number }): Promise<unknown>;
  lomerandRunNow(params: { campaignId: string }): Promise<unknown>;
  lomerandStatus(params: { campaignId: string }): Promise<unknown>;
  lomerandStop(params: { campaignId: string }): Promise<unknown>;
  lomerandConfigList(params: NoParams): Promise<unknown>;
  lomerandConfigSave(params: LomerandConfig): Promise<unknown>;
  lomerandConfigRemove(params: { campaignId: string }): Promise<unknown>;

  // Add-ons: their grants and the JSON relay (the agent checks the manifest again).
  loadAddonPermissions(params: NoParams): Promise<Record<string, string[]>>;
  saveAddonPermissions(params: { grants: Record<string, string[]> }): Promise<void>;
  netFetchJson(params: {
    url: string;
    method?: string;
    headers?: Record<string, string>;
    body?: unknown;
    manifest: unknown;
  }): Promise<{ status: number; ok: boolean; json?: unknown }>;

  // The mailbox inventory and the synchronised domains across the user's devices.
  inventoryStatus(params: NoParams): Promise<InventoryStatus>;
  inventoryEnable(params: NoParams): Promise<InventoryStatus>;
  inventoryPairingCode(params: NoParams): Promise<string>;
  inventoryPair(params: { code: string }): Promise<InventoryStatus>;
  inventoryDisable(params: NoParams): Promise<null>;
  inventoryKnownElsewhere(params: NoParams): Promise<boolean>;
  inventorySyncNow(params: NoParams): Promise<InventoryStatus>;
  syncDomainsStatus(params: NoParams): Promise<SyncDomainsStatus>;
  syncDomainsNow(params: NoParams): Promise<SyncDomainsStatus>;
  addonGrantProposals(params: NoParams): Promise<Record<string, string[]>>;
  addonGrantProposalDecline(params: { addonId: string; permission: string }): Promise<null>;
  // The address book (contacts, groups, CardDAV) and the LDAP directories.
  addressBookList(params: NoParams): Promise<Json[]>;
  addressBookSave(params: { contact: unknown }): Promise<void>;
  addressBookDelete(params: { id: string }): Promise<void>;
  addressBookGroupList(params: NoParams): Promise<Json[]>;
  addressBookGroupSave(params: { group: unknown }): Promise<void>;
  addressBookGroupDelete(params: { id: string }): Promise<void>;
  addressBookCardDavDiscover(params: {
    serverUrl: string;
    credentialsSecretRef: string;
  }): Promise<{ url: string; displayName?: string }[]>;
  addressBookCardDavSync(params: {
    addressBookUrl: string;
    credentialsSecretRef: string;
  }): Promise<Record<string, unknown>>;
  directoryLdapSearch(params: {
    directory: unknown;
    query: string;
  }): Promise<
    { ok: true; entries: { dn: string; displayName: string; emails: string[] }[] } | LdapFailure
  >;
  directoryLdapTest(params: { directory: unknown }): Promise<{ ok: true } | LdapFailure>;

  // Feeds: subscriptions, entries, refresh and OPML.
  feedList(params: NoParams): Promise<Json[]>;
  feedAdd(params: { url: string; title?: string; folder?: string }): Promise<Json>;
  feedRemove(params: { id: string }): Promise<void>;
  feedEntryList(params: { feedId: string }): Promise<Json[]>;
  feedEntryMark(params: {
    feedId: string;
    entryId: string;
    unread?: boolean;
    flagged?: boolean;
  }): Promise<void>;
  feedRefresh(params: { feedId: string }): Promise<FeedRefreshResult>;
  feedRefreshAll(params: NoParams): Promise<FeedRefreshResult[]>;
  feedUnreadCounts(params: NoParams): Promise<Record<string, number>>;
  feedOpmlImport(params: {
    document: string;
  }): Promise<{ added: number; skipped: number; rejected: string[] }>;
  feedOpmlExport(params: NoParams): Promise<string>;
  // The PRAVELON agent as the frame needs it: its address, whether it answers, its entry, and the frame's gestures.
  pravelonPairing(params: NoParams): Promise<unknown>;
  /** 'stranger': another program than the agent's own child holds PRAVELON's port. */
  pravelonResponds(params: NoParams): Promise<boolean | 'stranger'>;
  /** The frame's address with a one-time entry ticket, or why there is none. */
  pravelonEntry(
    params: NoParams,
  ): Promise<{ url: string } | { refused: 'unpaired' | 'stranger' | 'unreachable' }>;
  appMessageAction(params: {
    account: string;
    folder: string;
    uid: number;
    messageId: string;
    action: 'trash' | 'move';
    destFolder?: string;
  }): Promise<{ done: boolean; reason?: string }>;
  appFolderTargets(params: {
    account: string;
  }): Promise<{ path: string; name: string; specialUse: string | null }[]>;

  // The assistant: its kept conversation, the AI service and the desktop hub.
  assistantHistoryLoad(params: NoParams): Promise<{ role: string; content: string }[]>;
  assistantHistorySave(params: { turns: { role: string; content: string }[] }): Promise<void>;
  hestramoComplete(params: { configSecretRef: string; request: unknown }): Promise<{
    output: string;
    model: string;
  }>;
  hestramoDeposit(params: { configSecretRef: string; body: unknown }): Promise<null>;
  hestramoTest(params: { configSecretRef: string }): Promise<unknown>;
  hestramoSignIn(params: {
    endpoint: string;
    returnPage: { title: string; message: string };
  }): Promise<{ endpoint: string; configSecretRef: string }>;
  hubDetect(params: NoParams): Promise<unknown>;
  hubPair(params: { code: string }): Promise<unknown>;
  hubDeclare(params: Json): Promise<unknown>;
  hubContext(params: Json): Promise<unknown>;
  hubOpen(params: { tokenSecretRef: string }): Promise<unknown>;
  hubForget(params: { tokenSecretRef: string }): Promise<unknown>;
  hubCommandResult(params: { id: string; ok: boolean }): Promise<unknown>;
  pravelonSummaryEngine(params: { configSecretRef: string | null }): Promise<unknown>;
  /** Hands one account's mailbox to the paired PRAVELON agent; answers the address handed. */
  pravelonProvisionAccount(params: { accountId: string }): Promise<{ address: string }>;
}

/** Why a directory could not be searched or reached ("auth-failed", "insecure", "unreachable", …). */
export interface LdapFailure {
  ok: false;
  reason: string;
}
/** One feed's refresh: the entries added, updated and purged. */
export interface FeedRefreshResult {
  feedId: string;
  notModified: boolean;
  added: number;
  updated: number;
  purged: number;
}

export type InventoryStatus =
  | {
      state: 'ready';
      lastSyncAt?: number;
      needsCredentials: { accountId: string; how: 'password' | 'consent' }[];
      conflicts: { accountId: string; rev: number; lostDevice: string; reason: string }[];
      error?: string;
    }
  | { state: 'off' }
  | { state: 'signed-out' };

export type SyncDomainsStatus =
  | {
      state: 'ready';
      domains: {
        domain: string;
        lastSyncAt?: number;
        applied?: number;
        conflicts?: number;
        held?: number;
        error?: string;
      }[];
    }
  | { state: 'off' }
  | { state: 'signed-out' };

export type AgentClient = Readonly<AgentMethods>;
export type AgentMethodName = keyof AgentMethods;

/** The typed client over an agent caller (the shell's, the demonstration's or a test's). */
export function createAgentClient(call: AgentCall): AgentClient {
  return new Proxy({} as AgentClient, {
    get(_, name) {
      // Not a thenable, so the client can be awaited or resolved like any value.
      if (typeof name !== 'string' || name === 'then') return undefined;
      return (params?: unknown) => call(name, params ?? {});
    },
  });
}
