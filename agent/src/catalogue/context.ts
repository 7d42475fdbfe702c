import type { DiscoveryOptions } from '../oauth/discovery.ts';
import type { EndpointOverrides } from '../oauth/providers.ts';
import type { LogLine } from '../rpc/line-server.ts';
import type { KeyStoreNotice } from '../startup/key-file.ts';
import type { AgentStores, Persistence } from '../stores/index.ts';
import type { ShutCause } from '../stores/shut-stores.ts';
import type { AccountOpenings } from './accounts-opening.ts';
import type { BackgroundWork } from './background.ts';
import type { AgentEvents } from './events.ts';
import type { Embedder } from '../search/embedder.ts';
import type { MethodGroup, MethodName } from './method-table.ts';

export interface KeyStoreStatus {
  /** The notice, once the keyring tried after the start has answered; null when all is well. */
  current(): Promise<KeyStoreNotice | null>;
  /** Asks the keyring again; `reopened` when the stores shut for want of their key open now. */
  retry(): Promise<{ notice: KeyStoreNotice | null; reopened: boolean }>;
}

export interface AgentRpcServerOptions {
  /** Absent: every store lives in memory. */
  persistence?: Persistence;
  /** The machine-wide installation file, and the identity service the build names (else the environment's). */
  installation?: { file?: string; issuer?: string | null };
  /** The AI hub's descriptor file and the version the agent gives itself. */
  hub?: { descriptorFile?: string; version?: string };
  betaDiagnosticsLoop?: { readLog: () => Promise<string>; appVersion: string };
  /** The secrets' store, damaged: the stores stay shut and the window names it. */
  damagedSecrets?: string;
  /**
   * Without `persistence`, why the data folder's stores stay shut: the agent
   * then refuses every write rather than keep it in memory until exit.
   */
  shut?: ShutCause;
  /** What the window must say about the store key's keeping, and a new try of the keyring. */
  keyStore?: KeyStoreStatus;
  /** The scam engine's lists (update server and pinned key) and the scam service; the product's by default. */
  scam?: { referentialsOrigin?: string; referentialsKey?: string; serviceOrigin?: string };
  /** OAuth sign-in: provider endpoints, the registrations file, the browser, discovery's network. */
  oauth?: OAuthOptions;
  /** Where log lines go; standard error by default. */
  log?: LogLine;
  trace?: boolean;
  /** The agent's own script (real path): the search model's worker is started from it. */
  agentScript?: string;
  /** Replaces the search embedder the settings and the model folder give. */
  embedder?: Embedder | null;
  /** Wait before each account's search index loads (5 s by default). */
  indexDelayMs?: number;
  /** The PRAVELON supervisor's delays and port, shortened or moved by tests. */
  pravelon?: PravelonOptions;
  /** Microsoft Graph: the endpoint and the upload hosts (a test server in tests). */
  graph?: GraphOptions;
}

export interface PravelonOptions {
  port?: number;
  restartDelaysMs?: readonly number[];
  steadyRunMs?: number;
  handoverRetryMs?: number;
  /** Wait between probes of the re-delivery at start (1 s). */
  probeEveryMs?: number;
  /** Wait before a new mail's hand-over (20 s). */
  newMailDelayMs?: number;
}

export interface GraphOptions {
  /** Replaces the production endpoint ("https://<host>/v1.0"). */
  baseUrl?: string;
  /** The hosts attachment upload sessions may point at. */
  uploadHosts?: string[];
}

export interface OAuthOptions {
  /** Replaces the providers' endpoints (a test provider). */
  endpoints?: EndpointOverrides;
  /** The registrations file, in place of the one the environment names. */
  clientsFile?: string;
  /** Opens an address in the user's browser; the system's browser by default. */
  openBrowser?: (url: string) => Promise<void>;
  signInTimeoutMs?: number;
  /** The resolver and the document fetcher of mail-settings discovery. */
  discovery?: DiscoveryOptions;
}

/**
 * Work the later services plug in. Until they do, each is a no-op, so the
 * wrappers and timers that call them already run in their final order.
 */
export interface AgentHooks {
  /** Pushes the synchronised domains (after domain writes). */
  pushDomains: () => Promise<void> | void;
  /** Inventory, credentials and domains (every 5 min and after account-record changes). */
  fullSync: () => Promise<void> | void;
  /** Closes every mail session. */
  closeAccounts: () => Promise<void> | void;
  /** Forgets an account's hand-over to the PRAVELON agent. */
  forgetPravelonHandover: (accountId: string) => void;
  /** Starts the PRAVELON agent the first time. */
  pravelonFirstStart: () => Promise<void> | void;
  /** An account's offline cache answered that its file is damaged: it is set aside and rebuilt. */
  cacheDamaged: (accountId: string, damage: string) => void;
}

/** Order of the clean-up at shutdown: loopback servers, then campaigns, then the rest as registered. */
export type CleanupPhase = 'loopback-servers' | 'campaigns' | 'rest';

export interface AgentContext {
  options: AgentRpcServerOptions;
  stores: AgentStores;
  events: AgentEvents;
  log: LogLine;
  background: BackgroundWork;
  accounts: AccountOpenings;
  hooks: AgentHooks;
  /** Runs the full synchronisation 3 s after the last request for it. */
  scheduleFullSync: () => void;
  onClose: (phase: CleanupPhase, work: () => unknown) => void;
  /** The search embedder, resolved once at start-up from the search settings. */
  embedder: Embedder | null;
}

export type Handler = (params: Record<string, unknown>) => unknown;
export type Define = (name: MethodName, handler: Handler) => void;

/** A group's module of methods: fills in the bodies of its group's names of the method table. */
export type MethodModule = (context: AgentContext, define: Define) => void;

/** The module of each group that has bodies, in registration order. */
export type MethodGroupBodies = Partial<Record<MethodGroup, MethodModule>>;
