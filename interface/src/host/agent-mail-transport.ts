// The mail transport over the local agent: every mailbox operation is one
// agent method of the same name, and the agent's events reach the listeners
// registered here.

import type { AgentCall, AgentEventSource } from './agent-caller.ts';

type Json = Record<string, unknown>;
type Listener<T> = (value: T) => void;

export interface OutgoingAttachment {
  filename: string;
  mimeType: string;
  data: Uint8Array;
}

export interface AccountStatusEvent {
  accountId: string;
  online: boolean;
}

export interface AccountEvent<T = unknown> {
  accountId: string;
  status: T;
}

export function bytesToBase64(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(text);
}

export function base64ToBytes(base64: string): Uint8Array {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
  return bytes;
}

function attachmentsToWire(list: unknown): unknown {
  if (!Array.isArray(list)) return list;
  return list.map((item: OutgoingAttachment) =>
    item && item.data instanceof Uint8Array
      ? { filename: item.filename, mimeType: item.mimeType, dataBase64: bytesToBase64(item.data) }
      : item,
  );
}

const asRecord = (value: unknown): Json =>
  typeof value === 'object' && value !== null ? (value as Json) : {};

const POP3_REASONS = ['insecure', 'auth-failed', 'unsupported', 'unreachable', 'failed'];

/** A POP3 relay status {lastSuccessAt?, failure?: {reason, at}}; anything else is dropped. */
export function parsePop3Status(value: unknown): Json | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const status = value as Json;
  const out: Json = {};
  if (status.lastSuccessAt !== undefined) {
    if (typeof status.lastSuccessAt !== 'string') return null;
    out.lastSuccessAt = status.lastSuccessAt;
  }
  if (status.failure !== undefined) {
    const failure = asRecord(status.failure);
    if (typeof failure.at !== 'string' || typeof failure.reason !== 'string') return null;
    const reason = POP3_REASONS.includes(failure.reason) ? failure.reason : 'failed';
    out.failure = { reason, at: failure.at };
  }
  return out.lastSuccessAt === undefined && out.failure === undefined ? null : out;
}

/** The agent parameters that connect one account (addAccount). */
export function addAccountParams(account: Json): Json {
  const auth = asRecord(account.auth);
  const email = String(account.email ?? '');
  const username = typeof auth.username === 'string' && auth.username ? auth.username : email;
  let references: Json;
  if (auth.kind === 'pro-sante-connect') references = { tokenSecretRef: auth.tokenSecretRef };
  else if (auth.kind === 'oauth2') references = { username, tokenSecretRef: auth.tokenSecretRef };
  else
    references = {
      ...(typeof auth.username === 'string' ? { username: auth.username } : {}),
      passwordSecretRef: auth.passwordSecretRef,
    };
  const tls = { ...asRecord(account.tls) };
  if (account.type === 'mssante') tls.trustAnchors = 'igc-sante';
  const params: Json = {
    accountId: account.id,
    fromAddress: email,
    ...references,
    username,
    endpoints: account.endpoints,
    tls,
  };
  if (account.type === 'imap') {
    if (account.protocol === 'exchange') {
      params.protocol = 'exchange';
      if (account.sharedMailbox) params.graphSharedMailbox = email;
    } else if (account.protocol === 'ews') {
      params.protocol = 'ews';
      params.ewsUrl = account.ewsUrl;
      if (account.sharedMailbox) params.ewsSharedMailbox = email;
    } else if (account.protocol === 'pop3') {
      params.protocol = 'pop3';
      if (account.pop3DeleteAfterFetch) params.pop3DeleteAfterFetch = true;
    }
  }
  return params;
}

export class AgentMailTransport {
  readonly #call: AgentCall;
  readonly #events: AgentEventSource;
  readonly #folderListeners = new Map<string, Listener<unknown>>();
  #mailChangeStop: (() => void) | null = null;

  constructor(call: AgentCall, events: AgentEventSource) {
    this.#call = call;
    this.#events = events;
  }

  // Per account.
  listFolders = (accountId: string) => this.#call('listFolders', { accountId });
  listMessages = (accountId: string, folder: string, options: Json = {}) =>
    this.#call('listMessages', { accountId, folder, options });
  folderUnreadCounts = (accountId: string) => this.#call('folderUnreadCounts', { accountId });
  searchFolderUnreadCounts = (accountId: string, searches: unknown) =>
    this.#call('searchFolderUnreadCounts', { accountId, searches });
  smtpSizeLimit = (accountId: string) => this.#call('smtpSizeLimit', { accountId });
  recipientMailTips = (accountId: string, recipients: unknown) =>
    this.#call('recipientMailTips', { accountId, recipients });
  outlookCategories = async (accountId: string) =>
    (await this.#call('outlookCategories', { accountId })) ?? null;
  setInboxFocusOverride = async (accountId: string, sender: string, focus: unknown) =>
    asRecord(await this.#call('setInboxFocusOverride', { accountId, sender, focus })).applied ===
    true;
  inboxFocusOverrides = (accountId: string) => this.#call('listInboxFocusOverrides', { accountId });
  removeInboxFocusOverride = async (accountId: string, overrideId: string) =>
    asRecord(await this.#call('removeInboxFocusOverride', { accountId, overrideId })).removed ===
    true;
  respondToMeeting = async (accountId: string, messageId: string, response: unknown) => {
    const answer = asRecord(
      await this.#call('respondToMeeting', { accountId, messageId, response }),
    );
    return answer.handled ? 'answered' : answer.denied ? 'denied' : 'not-handled';
  };
  mailboxQuota = (accountId: string) => this.#call('mailboxQuota', { accountId });
  runRulesOnFolder = (accountId: string, folder: string) =>
    this.#call('runRulesOnFolder', { accountId, folder });
  compactFolders = (accountId: string) => this.#call('compactFolders', { accountId });
  markFolderRead = (accountId: string, folder: string) =>
    this.#call('markFolderRead', { accountId, folder });
  checkMail = (accountId: string) => this.#call('checkMail', { accountId });
  syncOpenedFolder = (accountId: string, folder: string) =>
    this.#call('syncOpenedFolder', { accountId, folder });
  setWorkOffline = (offline: boolean) => this.#call('setWorkOffline', { offline });
  addAccount = async (account: Json) =>
    asRecord(await this.#call('addAccount', addAccountParams(account))).online === true;
  removeAccount = (accountId: string) => this.#call('removeAccount', { accountId });

  // Messages.
  getMessage = (accountId: string, messageId: string) =>
    this.#call('getMessage', { accountId, messageId });
  getAttachment = async (accountId: string, messageId: string, attachmentId: string) =>
    base64ToBytes(
      String(
        asRecord(await this.#call('getAttachment', { accountId, messageId, attachmentId }))
          .dataBase64 ?? '',
      ),
    );
  getRawMessage = async (accountId: string, messageId: string) =>
    base64ToBytes(
      String(
        asRecord(await this.#call('getRawMessage', { accountId, messageId })).dataBase64 ?? '',
      ),
    );
  sendMessage = (accountId: string, message: Json) =>
    this.#call('sendMessage', {
      accountId,
      message: { ...message, attachments: attachmentsToWire(message.attachments) },
    });
  sendRaw = (accountId: string, message: unknown) => this.#call('sendRaw', { accountId, message });
  setMessageFlags = (accountId: string, messageId: string, flags: unknown) =>
    this.#call('setMessageFlags', { accountId, messageId, flags });
  setMessagesFlags = (accountId: string, messageIds: string[], flags: unknown) =>
    this.#call('setMessagesFlags', { accountId, messageIds, flags });
  deleteMessage = (accountId: string, messageId: string) =>
    this.#call('deleteMessage', { accountId, messageId });
  moveMessage = (accountId: string, messageId: string, destFolder: string) =>
    this.#call('moveMessage', { accountId, messageId, destFolder });
  copyMessage = (accountId: string, messageId: string, destFolder: string) =>
    this.#call('copyMessage', { accountId, messageId, destFolder });
  moveMessages = (accountId: string, messageIds: string[], destFolder: string) =>
    this.#call('moveMessages', { accountId, messageIds, destFolder });
  depositMessages = (
    accountId: string,
    folder: string,
    messages: { data: Uint8Array; seen: boolean; flagged?: boolean; tags?: string[] }[],
  ) =>
    this.#call('depositMessages', {
      accountId,
      folder,
      messages: messages.map(({ data, ...rest }) => ({ dataBase64: bytesToBase64(data), ...rest })),
    });
  depositMessage = async (): Promise<never> => {
    throw new Error("Dépôt de message brut non pris en charge par l'agent local.");
  };
  searchMessages = (accountId: string, criteria: unknown, limit: number) =>
    this.#call('searchMessages', { accountId, criteria, limit });
  prefetchBodies = async (accountId: string, messageIds: string[]) => {
    const answer = await this.#call('prefetchBodies', { accountId, messageIds });
    return typeof answer === 'number' ? answer : 0;
  };
  findSimilarMessages = (accountId: string, messageId: string, limit: number) =>
    this.#call('findSimilarMessages', { accountId, messageId, limit });

  // Folders.
  createFolder = (accountId: string, name: string, parentPath: string | null) =>
    this.#call('createFolder', { accountId, name, parentPath });
  renameFolder = (accountId: string, path: string, name: string, parentPath: string | null) =>
    this.#call('renameFolder', { accountId, path, name, parentPath });
  cancelFolderTransfer = (accountId: string, path: string) =>
    this.#call('cancelFolderTransfer', { accountId, path });
  deleteFolder = (accountId: string, path: string) =>
    this.#call('deleteFolder', { accountId, path });
  setFolderSubscription = (accountId: string, path: string, subscribed: boolean) =>
    this.#call('setFolderSubscription', { accountId, path, subscribed });

  /** Watches a folder; the returned stop, called once, removes the listener and unsubscribes. */
  subscribe(accountId: string, folder: string, listener: Listener<unknown>): () => void {
    this.#watchMailChanges();
    let stopped = false;
    let subscriptionId: string | null = null;
    const unsubscribe = (id: string): void => {
      this.#call('unsubscribe', { subscriptionId: id }).catch(() => undefined);
    };
    this.#call('subscribe', { accountId, folder })
      .then((answer) => {
        const id = asRecord(answer).subscriptionId;
        if (typeof id !== 'string') return;
        subscriptionId = id;
        if (stopped) unsubscribe(id);
        else this.#folderListeners.set(id, listener);
      })
      .catch(() => undefined);
    return () => {
      if (stopped) return;
      stopped = true;
      if (subscriptionId !== null) {
        this.#folderListeners.delete(subscriptionId);
        unsubscribe(subscriptionId);
      }
    };
  }

  // States.
  pop3RelayStatuses = async () => (await this.#call('pop3RelayStatuses', {})) ?? {};
  firstSyncStatuses = async () => (await this.#call('firstSyncStatuses', {})) ?? {};
  firstSyncResume = (accountId: string) => this.#call('firstSyncResume', { accountId });
  listPendingActions = (accountId: string) => this.#call('listPendingActions', { accountId });
  retryPendingActions = (accountId: string) => this.#call('retryPendingActions', { accountId });
  discardPendingAction = (accountId: string, actionId: string) =>
    this.#call('discardPendingAction', { accountId, actionId });

  // Listener registrations; each answers its removal.
  onAccountStatus = (listener: Listener<AccountStatusEvent>) =>
    this.#on('account-status', (p) =>
      typeof p.accountId === 'string'
        ? { accountId: p.accountId, online: p.online === true }
        : null,
    )(listener);
  onAccountsChanged = (listener: Listener<void>) =>
    this.#on('accounts-changed', () => undefined)(listener);
  onSyncDomainsChanged = (listener: Listener<string[]>) =>
    this.#on('sync-domains-changed', (p) => {
      const domains = (Array.isArray(p.domains) ? p.domains : [])
        .map((entry: unknown) => asRecord(entry).domain)
        .filter((domain): domain is string => typeof domain === 'string');
      return domains.length > 0 ? domains : null;
    })(listener);
  onPairingRequest = (listener: Listener<number>) =>
    this.#on('pairing-request', (p) =>
      Number.isSafeInteger(p.count) && (p.count as number) > 0 ? (p.count as number) : 0,
    )(listener);
  onFirstSync = (listener: Listener<AccountEvent>) =>
    this.#on('first-sync', (p) => this.#accountEvent(p, p.status))(listener);
  onFolderTransfer = (listener: Listener<AccountEvent>) =>
    this.#on('folder-transfer', (p) => this.#accountEvent(p, p.progress))(listener);
  onPop3Relay = (listener: Listener<AccountEvent>) =>
    this.#on('pop3-relay', (p) => {
      const status = parsePop3Status(p.status);
      return status ? this.#accountEvent(p, status) : null;
    })(listener);
  onPendingActionsChange = (listener: Listener<string>) =>
    this.#on('pending-actions', (p) => (typeof p.accountId === 'string' ? p.accountId : null))(
      listener,
    );

  #accountEvent(payload: Json, status: unknown): AccountEvent | null {
    return typeof payload.accountId === 'string' ? { accountId: payload.accountId, status } : null;
  }

  #on<T>(name: string, read: (payload: Json) => T | null) {
    return (listener: Listener<T>): (() => void) =>
      this.#events.subscribe(({ event, payload }) => {
        if (event !== name) return;
        const value = read(asRecord(payload));
        if (value !== null) listener(value);
      });
  }

  #watchMailChanges(): void {
    if (this.#mailChangeStop) return;
    this.#mailChangeStop = this.#events.subscribe(({ event, payload }) => {
      if (event !== 'mail-change') return;
      const { subscriptionId, event: change } = asRecord(payload);
      if (typeof subscriptionId === 'string') this.#folderListeners.get(subscriptionId)?.(change);
    });
  }
}
