import type { AccountStatus } from '@voldrane/contract/account-status';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import type { AgentEvents } from '../catalogue/events.ts';
import type { AccountOpenings } from '../catalogue/accounts-opening.ts';
import { imapConnector } from '../mail/connector.ts';
import { openEwsMailbox, ewsSender } from '../mail/ews/ews-connector.ts';
import { ExchangeMailbox } from '../mail/exchange/exchange-mailbox.ts';
import {
  graphSender,
  openGraphMailbox,
  type GraphDependencies,
} from '../mail/graph/graph-connector.ts';
import type { ImapDependencies } from '../mail/imap-client.ts';
import { SessionReplays } from '../deferred/replayer.ts';
import type { TlsPolicy } from '../mail/tls-policy.ts';
import type { AccountStores, AccountStoresFactory } from '../stores/account-files.ts';
import { checkAccountId } from '../stores/account-files.ts';
import { isDamage } from '../stores/damaged-cache.ts';
import { yieldToLoop, type LogLine } from '../stores/database.ts';
import {
  MissingAccountCredentialsError,
  sessionErrorKind,
  UnknownAgentAccountError,
  UnknownAgentSubscriptionError,
  UnsupportedAccountProtocolError,
} from './errors.ts';
import type { Pop3Relay, Pop3RelayStatus } from '../mail/pop3-relay.ts';
import type { Embedder } from '../search/embedder.ts';
import { openPop3Account, type Pop3Account } from './pop3-account.ts';
import type { AccountConfig, ProtocolConnector } from './account-config.ts';
import { Chain, type FirstSyncStatus, type SessionConnection } from './session-options.ts';
import { MailSession } from './mail-session.ts';
import { EarlyConnection } from './early-connection.ts';

export interface ManagerOptions {
  stores: AccountStoresFactory;
  events: AgentEvents;
  openings: AccountOpenings;
  log: LogLine;
  imap: ImapDependencies;
  /** Deletes an account's cache files (with a data folder). */
  deleteAccountFiles?: (accountId: string) => void;
  /** Runs the account's rules on new inbox mail. */
  inboxArrivals?: (session: MailSession, messageIds: string[]) => Promise<Map<string, string>>;
  /** The search embedder, resolved once for the agent; none leaves the semantic half unfilled. */
  embedder?: Embedder | null;
  /** Wait before an account's search index loads (5 s by default). */
  indexDelayMs?: number;
  /** Writes the index steps of an open as trace lines. */
  trace?: boolean;
  /** Connectors by protocol; "imap" is always there. */
  connectors?: Partial<Record<string, ProtocolConnector>>;
  /** The settings' custom tags as they stand now; without them every valid keyword is a tag. */
  customTags?: () => CustomTag[];
  /** Microsoft Graph for "exchange" accounts: the token cache, the endpoint, the upload hosts. */
  graph?: GraphDependencies;
}

const text = (v: unknown): string | undefined => (typeof v === 'string' ? v : undefined);

function closeQuietly(stores: AccountStores): void {
  try {
    stores.close();
  } catch {
    // already closed by the session
  }
}

/** Builds an account configuration from `addAccount`'s parameters. */
export function accountConfig(params: Record<string, unknown>): AccountConfig {
  const accountId = checkAccountId(params.accountId as string);
  const username = text(params.username);
  const tokenSecretRef = text(params.tokenSecretRef);
  const passwordSecretRef = text(params.passwordSecretRef);
  if (!tokenSecretRef && !passwordSecretRef) throw new MissingAccountCredentialsError();
  const e = (params.endpoints ?? {}) as Record<string, unknown>;
  const config: AccountConfig = {
    accountId,
    fromAddress: text(params.fromAddress) ?? '',
    endpoints: {
      imapHost: text(e.imapHost) ?? '',
      imapPort: Number(e.imapPort),
      smtpHost: text(e.smtpHost) ?? '',
      smtpPort: Number(e.smtpPort),
    },
    tls: (typeof params.tls === 'object' && params.tls !== null
      ? params.tls
      : { mode: 'implicit-tls' }) as TlsPolicy,
    auth: tokenSecretRef ? { username, tokenSecretRef } : { username, passwordSecretRef },
  };
  const protocol = text(params.protocol);
  if (protocol) config.protocol = protocol;
  if (protocol === 'ews') {
    config.ewsUrl = text(params.ewsUrl) ?? '';
    const shared = text(params.ewsSharedMailbox);
    if (shared) config.ewsSharedMailbox = shared;
  }
  if (protocol === 'pop3' && params.pop3DeleteAfterFetch === true)
    config.pop3DeleteAfterFetch = true;
  if (
    protocol === 'exchange' &&
    params.graphSharedMailbox != null &&
    params.graphSharedMailbox !== ''
  )
    config.graphSharedMailbox = String(params.graphSharedMailbox);
  return config;
}

/** What opening an account answers. */
type OpenAnswer = { accountId: string; online: boolean };

/** The key of a folder transfer in `transferStops`: its account and source path. */
export const transferKey = (accountId: string, path: string) => `${accountId}\n${path}`;

interface Subscription {
  accountId: string;
  folder: string;
  stop: () => void;
}

/** The mail sessions of the agent, their settings, subscriptions and the work-offline switch. */
export class MailSessionManager {
  readonly #options: ManagerOptions;
  readonly #configs = new Map<string, AccountConfig>();
  readonly #rebuilding = new Set<string>();
  readonly #sessions = new Map<string, MailSession>();
  readonly #chains = new Map<string, Chain>();
  readonly #subscriptions = new Map<string, Subscription>();
  readonly #firstSyncGate = new Chain();
  readonly #firstSyncLog = new Map<
    string,
    { n: number; started: number; state: string; at: number }
  >();
  readonly transferStops = new Set<string>();
  readonly #replays = new WeakMap<MailSession, SessionReplays>();
  /** The configuration each session connects with: new credentials take effect in it. */
  readonly #live = new WeakMap<MailSession, { config: AccountConfig }>();
  /**
   * The configuration of each account whose password the server refused:
   * the same one opened again is neither logged in with nor retried.
   */
  readonly #refusedConfigs = new Map<string, string>();
  readonly #pop3 = new Map<string, Pop3Account>();
  #nextSubscription = 1;
  #workOffline = false;

  constructor(options: ManagerOptions) {
    this.#options = options;
  }

  get workOffline(): boolean {
    return this.#workOffline;
  }

  #chain(accountId: string): Chain {
    let chain = this.#chains.get(accountId);
    if (!chain) {
      chain = new Chain();
      this.#chains.set(accountId, chain);
    }
    return chain;
  }

  #connector(protocol: string | undefined): ProtocolConnector {
    const kind = protocol ?? 'imap';
    const registered = this.#options.connectors?.[kind];
    if (registered) return registered;
    if (kind === 'imap') return imapConnector(this.#options.imap) as ProtocolConnector;
    if (kind === 'ews') return this.#ewsConnector();
    if (kind === 'exchange' && this.#options.graph)
      return this.#graphConnector(this.#options.graph);
    throw new UnsupportedAccountProtocolError(kind);
  }

  /** "ews" accounts: the Exchange mailbox adapter over Exchange Web Services. */
  #ewsConnector(): ProtocolConnector {
    const deps = this.#options.imap;
    return {
      connectMailbox: async (config) => {
        const box = await openEwsMailbox(config, deps, {
          ...(this.#options.customTags ? { customTags: this.#options.customTags } : {}),
          onFolderTransfer: (progress) =>
            this.#options.events.folderTransfer(config.accountId, progress),
          stopRequested: (path) => this.transferStops.has(transferKey(config.accountId, path)),
        });
        const connection: SessionConnection = box;
        return connection;
      },
      createSender: (config) => ewsSender(config, deps),
    };
  }

  /** "exchange" accounts: the Exchange mailbox adapter over Microsoft Graph (OAuth only). */
  #graphConnector(deps: GraphDependencies): ProtocolConnector {
    return {
      connectMailbox: async (config) => {
        const box = await openGraphMailbox(config, deps, {
          ...(this.#options.customTags ? { customTags: this.#options.customTags } : {}),
          onFolderTransfer: (progress) =>
            this.#options.events.folderTransfer(config.accountId, progress),
          stopRequested: (path) => this.transferStops.has(transferKey(config.accountId, path)),
        });
        const connection: SessionConnection = box;
        return connection;
      },
      createSender: (config) => graphSender(config, deps),
    };
  }

  session(accountId: string): MailSession {
    const session = this.#sessions.get(accountId);
    if (!session || session.closed) throw new UnknownAgentAccountError(accountId);
    return session;
  }

  openSessions(): MailSession[] {
    return [...this.#sessions.values()].filter((s) => !s.closed);
  }

  /** The deferred-action side of an open account. */
  replays(accountId: string): SessionReplays {
    return this.#replays.get(this.session(accountId))!;
  }

  config(accountId: string): AccountConfig {
    const config = this.#configs.get(accountId);
    if (!config) throw new UnknownAgentAccountError(accountId);
    return config;
  }

  /**
   * A connection to the account's mailbox apart from its session (mailbox
   * copy). A POP3 account's local mailbox is shared with its session, so
   * closing what this answers leaves it open.
   */
  async openMailbox(accountId: string): Promise<SessionConnection> {
    const config = this.config(accountId);
    const pop3 = this.#pop3.get(accountId);
    if (!pop3) return this.#connector(config.protocol).connectMailbox(config);
    const shared = await pop3.connector.connectMailbox(config);
    return new Proxy(shared, {
      get: (target, name) => {
        if (name === 'close') return async () => undefined;
        const value: unknown = Reflect.get(target, name);
        return typeof value === 'function' ? value.bind(target) : value;
      },
    });
  }

  addAccount(params: Record<string, unknown>): Promise<OpenAnswer> {
    const accountId = String(params.accountId);
    return this.#open(accountId, () => {
      const config = accountConfig(params);
      return {
        config,
        shared: this.#sharedOpening(accountId, config) ?? this.#newCredentials(accountId, config),
      };
    });
  }

  /**
   * An account whose offline cache was found damaged in use is opened again
   * over a new cache (the damaged file set aside), filled from the server.
   */
  rebuildDamagedCache(accountId: string, damage: string): void {
    const config = this.#configs.get(accountId);
    if (!config || this.#rebuilding.has(accountId)) return;
    this.#rebuilding.add(accountId);
    void this.#open(accountId, () => ({ config, shared: null }), damage)
      .catch(() => undefined)
      .finally(() => this.#rebuilding.delete(accountId));
  }

  #open(
    accountId: string,
    prepare: () => {
      config: AccountConfig;
      shared: OpenAnswer | Promise<OpenAnswer> | null;
    },
    damaged?: string,
  ): Promise<OpenAnswer> {
    const done = this.#chain(accountId).run(async () => {
      const { config, shared } = prepare();
      if (shared) return shared;
      try {
        return await this.#openSession(accountId, config, damaged);
      } catch (error) {
        // Damage met where the account opens (its folders, its inbox's
        // state) is set aside and the cache rebuilt from the server, as
        // damage met later is: left alone it would fail every start.
        if (damaged !== undefined || !isDamage(error)) throw error;
        return this.#openSession(accountId, config, (error as Error).message);
      }
    });
    this.#options.openings.opening(accountId, done);
    return done;
  }

  async #openSession(
    accountId: string,
    config: AccountConfig,
    damaged: string | undefined,
  ): Promise<{ accountId: string; online: boolean }> {
    const pop3 = config.protocol === 'pop3' && !this.#options.connectors?.pop3;
    const connector = pop3 ? null : this.#connector(config.protocol);
    await this.#closeSession(accountId);
    const refused = this.#refusedConfigs.get(accountId) === JSON.stringify(config);
    if (!refused) this.#refusedConfigs.delete(accountId);
    // Connecting begins before the stores open, which holds the thread: two
    // turns of the loop let the connections' first packets leave, and the
    // server's side of the handshakes goes on while the stores open.
    const early =
      connector && !this.#workOffline && !refused ? new EarlyConnection(connector, config) : null;
    if (early) for (let turn = 0; turn < 2; turn++) await yieldToLoop();
    let stores: AccountStores;
    try {
      stores = this.#options.stores(accountId, damaged);
    } catch (error) {
      early?.drop();
      throw error;
    }
    if (stores.setAside) this.#options.events.storesSetAside();
    const pop3Account = pop3
      ? openPop3Account(config, stores, this.#options.imap, this.#options.events, this.#options.log)
      : null;
    const opened = (pop3Account?.connector ?? connector) as ProtocolConnector;
    const live = { config };
    const readRights = opened.readRights;
    let replays: SessionReplays | undefined;
    const session = new MailSession({
      accountId,
      stores,
      workOffline: this.#workOffline,
      ...(refused ? { refusedBefore: 'auth-failed' as const } : {}),
      connect: (reads) => early?.take(reads) ?? opened.connectMailbox(live.config, reads),
      ...(readRights ? { readRights: (paths) => readRights(live.config, paths) } : {}),
      createSender: () => opened.createSender(live.config),
      firstSyncGate: this.#firstSyncGate,
      ...(pop3Account ? { beforeFirstSync: () => pop3Account.relay.run() } : {}),
      customTags: this.#options.customTags,
      embedder: this.#options.embedder ?? null,
      indexDelayMs: this.#options.indexDelayMs,
      trace: this.#options.trace,
      log: this.#options.log,
      firstSyncLogger: (id, status) => this.#logFirstSync(id, status),
      hooks: {
        accountStatus: (status) => this.#accountStatus(accountId, live.config, status),
        firstSync: (status) => this.#options.events.firstSync(accountId, status),
        messagesChanged: (path) => this.#folderChanged(accountId, path),
        replayDeferred: async () => {
          await replays?.replay(false);
        },
        inboxArrivals: async (ids): Promise<Map<string, string>> =>
          (await this.#options.inboxArrivals?.(session, ids)) ?? new Map(),
      },
    });
    replays = new SessionReplays(
      session,
      () => this.#options.events.pendingActions(accountId),
      this.#options.log,
    );
    this.#replays.set(session, replays);
    this.#live.set(session, live);
    try {
      await session.open();
    } catch (error) {
      // A session that failed to open may not have closed its stores.
      if (isDamage(error)) closeQuietly(stores);
      throw error;
    } finally {
      early?.drop();
    }
    this.#sessions.set(accountId, session);
    this.#configs.set(accountId, config);
    // A window that showed the account's previous session (refused, offline) hears the new one.
    this.#options.events.accountStatus(accountId, session.status);
    // A rebuilt cache may have lost a waiting send: the window reads the list again and says so.
    if (session.cache.sends?.lostAt) this.#options.events.pendingActions(accountId);
    if (pop3Account) {
      this.#pop3.set(accountId, pop3Account);
      // Relayed mail reaches the cache whether or not the folder is shown; during a
      // first synchronisation, once it is done (it reads the folder itself).
      pop3Account.onDelivered = (path) =>
        void session
          .firstSyncSettled()
          .then(() => (session.closed ? undefined : session.syncFolder(path)))
          .catch(() => undefined);
      pop3Account.relay.start();
    }
    return { accountId, online: session.online };
  }

  /**
   * The same account opened again, unchanged, while its first synchronisation
   * runs (the window opens what its add-account form just opened): the open
   * session answers, rather than a new one that would stop that
   * synchronisation and start it over.
   */
  #sharedOpening(accountId: string, config: AccountConfig): OpenAnswer | null {
    const session = this.#sessions.get(accountId);
    const before = this.#configs.get(accountId);
    if (!session || session.closed || !session.connected || !before) return null;
    if (session.firstSyncStatus?.state !== 'running') return null;
    if (JSON.stringify(before) !== JSON.stringify(config)) return null;
    return { accountId, online: session.online };
  }

  /**
   * The open account given new credentials and nothing else changed (a
   * password entered after the server refused the old one): its session
   * stays, with its cache, folder watches and first synchronisation, and
   * logs in with them at once. A POP3 account's relay keeps its settings:
   * it is opened anew.
   */
  #newCredentials(accountId: string, config: AccountConfig): Promise<OpenAnswer> | null {
    const session = this.#sessions.get(accountId);
    const before = this.#configs.get(accountId);
    const live = session && this.#live.get(session);
    if (!session || session.closed || !before || !live || this.#pop3.has(accountId)) return null;
    const rest = (c: AccountConfig) => JSON.stringify({ ...c, auth: null });
    if (
      rest(before) !== rest(config) ||
      JSON.stringify(before.auth) === JSON.stringify(config.auth)
    )
      return null;
    live.config = config;
    this.#configs.set(accountId, config);
    this.#refusedConfigs.delete(accountId);
    return session.useNewCredentials().then(() => ({ accountId, online: session.online }));
  }

  #accountStatus(accountId: string, config: AccountConfig, status: AccountStatus): void {
    if (status.refused === 'auth-failed')
      this.#refusedConfigs.set(accountId, JSON.stringify(config));
    this.#options.events.accountStatus(accountId, status);
  }

  removeAccount(accountId: string): Promise<void> {
    return this.#chain(accountId).run(async () => {
      if (!this.#options.deleteAccountFiles) {
        this.#sessions.get(accountId)?.cache.clear();
        this.#sessions.get(accountId)?.searchStore.clear();
      }
      await this.#closeSession(accountId);
      this.#configs.delete(accountId);
      this.#refusedConfigs.delete(accountId);
      this.#options.deleteAccountFiles?.(accountId);
    });
  }

  async #closeSession(accountId: string): Promise<void> {
    const pop3 = this.#pop3.get(accountId);
    this.#pop3.delete(accountId);
    await pop3?.relay.close();
    const session = this.#sessions.get(accountId);
    if (!session) return;
    this.#sessions.delete(accountId);
    this.#replays.get(session)?.stop();
    for (const [id, sub] of this.#subscriptions) {
      if (sub.accountId === accountId) {
        sub.stop();
        this.#subscriptions.delete(id);
      }
    }
    await session.close();
  }

  async closeAll(): Promise<void> {
    const ids = [...this.#sessions.keys()];
    await Promise.all(ids.map((id) => this.#closeSession(id).catch(() => undefined)));
  }

  #folderChanged(accountId: string, path: string): void {
    this.#sessions.get(accountId)?.notifyWatchers(path);
  }

  #logFirstSync(accountId: string, status: FirstSyncStatus): void {
    const now = Date.now();
    let entry = this.#firstSyncLog.get(accountId);
    if (!entry) {
      entry = { n: this.#firstSyncLog.size + 1, started: now, state: '', at: 0 };
      this.#firstSyncLog.set(accountId, entry);
    }
    if (entry.state === status.state && now - entry.at < 30_000) return;
    entry.state = status.state;
    entry.at = now;
    this.#options.log(
      `[premiere-synchro] boîte ${entry.n} : ${status.state}, ${status.foldersDone}/${status.foldersTotal} dossiers, ${Math.round((now - entry.started) / 1000)} s${status.reason ? `, cause ${status.reason}` : ''}`,
    );
  }

  firstSyncStatuses(): Record<string, FirstSyncStatus> {
    const out: Record<string, FirstSyncStatus> = {};
    for (const [id, session] of this.#sessions) {
      if (session.firstSyncStatus) out[id] = session.firstSyncStatus;
    }
    return out;
  }

  /**
   * Whether each open account is online now, what its account-status events
   * tell as it changes: a screen that opens later starts from it.
   */
  accountStatuses(): Record<string, AccountStatus> {
    const out: Record<string, AccountStatus> = {};
    for (const [id, session] of this.#sessions) if (!session.closed) out[id] = session.status;
    return out;
  }

  /** A POP3 account's relay; none for other accounts. */
  pop3Relay(accountId: string): Pop3Relay | null {
    return this.#pop3.get(accountId)?.relay ?? null;
  }

  pop3RelayStatuses(): Record<string, Pop3RelayStatus> {
    const out: Record<string, Pop3RelayStatus> = {};
    for (const [id, account] of this.#pop3)
      if (account.relay.status) out[id] = account.relay.status;
    return out;
  }

  /**
   * The custom tags changed: each Exchange connection re-reads the category
   * tags of the items whose tags differ now, through a synchronisation.
   */
  refreshCategoryTags(): number {
    let total = 0;
    for (const session of this.openSessions()) {
      const connection = session.connection;
      if (!(connection instanceof ExchangeMailbox)) continue;
      const count = connection.refreshCategoryTags();
      total += count;
      if (count)
        session
          .syncWithServer()
          .catch((error: unknown) =>
            this.#options.log(`[etiquettes] relecture interrompue : ${sessionErrorKind(error)}`),
          );
    }
    return total;
  }

  async setWorkOffline(offline: boolean): Promise<{ offline: boolean }> {
    this.#workOffline = offline;
    await Promise.all(
      [...this.#sessions.values()].map((s) => s.setWorkOffline(offline).catch(() => undefined)),
    );
    return { offline };
  }

  subscribe(accountId: string, folder: string): { subscriptionId: string } {
    const session = this.session(accountId);
    const subscriptionId = `sub-${this.#nextSubscription++}`;
    const stop = session.watch(folder, (added) =>
      this.#options.events.mailChange(
        subscriptionId,
        added
          ? { type: 'message-added', accountId, folder, message: added }
          : { type: 'messages-changed', accountId, folder },
      ),
    );
    this.#subscriptions.set(subscriptionId, { accountId, folder, stop });
    return { subscriptionId };
  }

  unsubscribe(subscriptionId: string): void {
    const sub = this.#subscriptions.get(subscriptionId);
    if (!sub) throw new UnknownAgentSubscriptionError(subscriptionId);
    this.#subscriptions.delete(subscriptionId);
    sub.stop();
  }
}
