import { totalmem } from 'node:os';
import type { Readable, Writable } from 'node:stream';
import {
  embeddingModelFolder,
  installationRoot,
  searchEmbedder,
} from '../search/embedder-choice.ts';
import { isDamage } from '../stores/damaged-cache.ts';
import { AgentRpcLineServer, logToStderr } from '../rpc/line-server.ts';
import { openAgentStores, type AgentStores } from '../stores/index.ts';
import { AccountOpenings } from './accounts-opening.ts';
import { BackgroundWork } from './background.ts';
import type {
  AgentContext,
  AgentHooks,
  AgentRpcServerOptions,
  CleanupPhase,
  Handler,
  MethodGroupBodies,
} from './context.ts';
import { agentEvents, type AgentEvents } from './events.ts';
import {
  ACCOUNT_WAIT_EXEMPT,
  DOMAIN_WRITE_METHODS,
  METHOD_GROUPS,
  METHOD_NAMES,
  type MethodGroup,
  type MethodName,
} from './method-table.ts';
import { METHOD_GROUP_BODIES } from '../methods/index.ts';

export const DOMAIN_PUSH_DELAY_MS = 3_000;
export const FULL_SYNC_DELAY_MS = 3_000;
export const FULL_SYNC_EVERY_MS = 5 * 60_000;
export const PRAVELON_FIRST_START_WAIT_MS = 10_000;
/** How long a closing agent waits for its last lines to be read. */
const FLUSH_WAIT_MS = 5_000;

export interface AgentRpcServer {
  server: AgentRpcLineServer;
  /** The events it raises to the interface. */
  events: AgentEvents;
  /** Stops timers and services and closes the stores. */
  close: () => Promise<void>;
  /** Closes every mail session. */
  closeAccounts: () => Promise<void>;
}

function paramsObject(params: unknown): Record<string, unknown> {
  return typeof params === 'object' && params !== null && !Array.isArray(params)
    ? (params as Record<string, unknown>)
    : {};
}

/** The two wrappers every method passes through: the account wait, then the domain-write push. */
export function wrapHandler(
  name: MethodName,
  handler: Handler,
  context: Pick<AgentContext, 'accounts' | 'background' | 'hooks'>,
): (params: unknown) => Promise<unknown> {
  const waitsForAccount = !ACCOUNT_WAIT_EXEMPT.has(name);
  const pushesDomains = DOMAIN_WRITE_METHODS.has(name);
  return async (raw) => {
    const params = paramsObject(raw);
    if (waitsForAccount && typeof params.accountId === 'string') {
      await context.accounts.waitUntilOpen(params.accountId);
    }
    let result: unknown;
    try {
      result = await handler(params);
    } catch (error) {
      // The call fails; the account's cache is rebuilt for the next ones.
      if (isDamage(error) && typeof params.accountId === 'string')
        context.hooks.cacheDamaged(params.accountId, (error as Error).message);
      throw error;
    }
    if (pushesDomains) {
      context.background.debounce('domain-push', DOMAIN_PUSH_DELAY_MS, () =>
        context.hooks.pushDomains(),
      );
    }
    return result;
  };
}

/**
 * Builds the agent: line server, stores, services and methods, then starts
 * the background work. Throws when the stores cannot be opened.
 */
export async function createAgentRpcServer(
  input: Readable,
  output: Writable,
  options: AgentRpcServerOptions = {},
  groups: MethodGroupBodies = METHOD_GROUP_BODIES,
): Promise<AgentRpcServer> {
  const log = options.log ?? logToStderr;
  const server = new AgentRpcLineServer(input, output, { log, trace: options.trace });
  let stores: AgentStores;
  try {
    stores = openAgentStores(options.persistence, log, options.shut);
  } catch (error) {
    server.close();
    throw error;
  }

  const cleanups: Record<CleanupPhase, (() => unknown)[]> = {
    'loopback-servers': [],
    campaigns: [],
    rest: [],
  };
  const background = new BackgroundWork((name, error) =>
    log(
      `[voldrane-ingest-agent] tâche de fond ${name} en échec : ${error instanceof Error ? error.name : 'erreur'}`,
    ),
  );
  const hooks: AgentHooks = {
    pushDomains: () => {},
    fullSync: () => {},
    closeAccounts: () => {},
    forgetPravelonHandover: () => {},
    pravelonFirstStart: () => {},
    cacheDamaged: () => {},
  };
  const agentScript = options.agentScript ?? null;
  const embedder =
    options.embedder !== undefined
      ? options.embedder
      : searchEmbedder(
          stores.settings.getSettings().search,
          totalmem(),
          embeddingModelFolder(process.env, installationRoot(process.env, agentScript)),
          { log, workerScript: agentScript },
        );
  const context: AgentContext = {
    options,
    embedder,
    stores,
    events: agentEvents((event, payload) => server.notify(event, payload)),
    log,
    background,
    accounts: new AccountOpenings(),
    hooks,
    scheduleFullSync: () =>
      background.debounce('full-sync', FULL_SYNC_DELAY_MS, () => hooks.fullSync()),
    onClose: (phase, work) => cleanups[phase].push(work),
  };
  context.onClose('rest', () => stores.close());

  const handlers = new Map<MethodName, Handler>();
  for (const group of Object.keys(groups) as MethodGroup[]) {
    const names = new Set<string>(METHOD_GROUPS[group]);
    groups[group]?.(context, (name, handler) => {
      if (!names.has(name)) throw new Error(`méthode absente du groupe ${group} : ${name}`);
      handlers.set(name, handler);
    });
  }
  for (const name of METHOD_NAMES) {
    const handler = handlers.get(name);
    if (handler) server.method(name, wrapHandler(name, handler, context));
  }

  background.every('full-sync', FULL_SYNC_EVERY_MS, () => hooks.fullSync());
  background.after('pravelon-first-start', PRAVELON_FIRST_START_WAIT_MS, () =>
    hooks.pravelonFirstStart(),
  );
  context.onClose('rest', () => background.stop());

  let closed: Promise<void> | undefined;
  const close = () =>
    (closed ??= (async () => {
      server.close();
      for (const phase of ['loopback-servers', 'campaigns', 'rest'] as const) {
        for (const work of cleanups[phase]) {
          try {
            await work();
          } catch (error) {
            log(
              `[voldrane-ingest-agent] nettoyage à l'arrêt en échec : ${error instanceof Error ? error.name : 'erreur'}`,
            );
          }
        }
      }
      // Replies and events still on their way leave before the agent may exit,
      // unless the reader has stopped reading.
      await Promise.race([
        server.flushed(),
        new Promise((resolve) => setTimeout(resolve, FLUSH_WAIT_MS).unref()),
      ]);
    })());
  return {
    server,
    events: context.events,
    close,
    closeAccounts: async () => {
      await hooks.closeAccounts();
    },
  };
}
