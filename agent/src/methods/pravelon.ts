import { createHash } from 'node:crypto';
import type { MethodModule } from '../catalogue/context.ts';
import { installationRoot } from '../search/embedder-choice.ts';
import { peerOf } from '../net/loopback-peer.ts';
import {
  HandoverMemory,
  handOver,
  handedMailbox,
  type HandedMailbox,
} from '../pravelon/handover.ts';
import {
  launchPlan,
  pairingToken,
  PRAVELON_PORT,
  type LaunchPlan,
  type SummaryEngine,
} from '../pravelon/launch-plan.ts';
import { entryTicket, probeLogLine, probePravelon, strangerLine } from '../pravelon/probe.ts';
import { PravelonSupervisor } from '../pravelon/supervisor.ts';
import { messageChanges } from '../messages/message-transport.ts';
import { isDiskFull } from '../stores/disk-full.ts';
import { mailSessions } from './services.ts';
import { requireText } from './params.ts';

const REDELIVERY_PROBES = 60;
const NEW_MAIL_DELAY_MS = 20_000;

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms).unref());

/** The AI service's {endpoint, apiKey} under a secret reference; anything else means no engine. */
function summaryEngine(read: () => string): SummaryEngine | null {
  try {
    const value = JSON.parse(read()) as { endpoint?: unknown; apiKey?: unknown };
    return typeof value.endpoint === 'string' &&
      value.endpoint !== '' &&
      typeof value.apiKey === 'string' &&
      value.apiKey !== ''
      ? { endpoint: value.endpoint, apiKey: value.apiKey }
      : null;
  } catch {
    return null;
  }
}

const fingerprintOf = (engine: SummaryEngine | null) =>
  engine ? createHash('sha256').update(`${engine.endpoint}\n${engine.apiKey}`).digest('hex') : '';

/**
 * The PRAVELON agent: started, kept running and paired by the local agent,
 * which hands mailboxes over to it and acts on messages for its frame.
 */
export const pravelonMethods: MethodModule = (context, define) => {
  const { stores, log } = context;
  const options = context.options.pravelon ?? {};
  const port = options.port ?? PRAVELON_PORT;
  const dataDir = context.options.persistence?.dataDir;
  const root = installationRoot(process.env, context.options.agentScript ?? null);
  const manager = mailSessions(context);

  let token: string | null = null;
  /** A full disk kept the token from being stored: it is made again once there is room. */
  let tokenWaitsForRoom = false;
  const makeToken = (): void => {
    if (!dataDir || !root) return;
    try {
      token = pairingToken(dataDir, stores.secrets);
      tokenWaitsForRoom = false;
    } catch (error) {
      if (!tokenWaitsForRoom)
        log(
          isDiskFull(error)
            ? "[pravelon] disque plein : jeton d'appariement non enregistré, agent Pravelon lancé dès qu'il y aura de la place"
            : `[pravelon] jeton d'appariement illisible, agent Pravelon non lancé : ${error instanceof Error ? error.name : 'erreur'}`,
        );
      tokenWaitsForRoom = isDiskFull(error);
    }
  };
  makeToken();
  let engine: SummaryEngine | null = null;
  let fingerprint: string | null = null;
  const plan = (): LaunchPlan | null => {
    if (token === null && tokenWaitsForRoom) makeToken();
    return dataDir && root && token !== null
      ? launchPlan({ root, dataDir, token, port, engine })
      : null;
  };
  let pairing = plan()?.pairing ?? null;
  const paired = () => (pairing ??= plan()?.pairing ?? null);
  const supervisor = dataDir
    ? new PravelonSupervisor({
        dataDir,
        log,
        ...(options.restartDelaysMs ? { restartDelaysMs: options.restartDelaysMs } : {}),
        ...(options.steadyRunMs !== undefined ? { steadyRunMs: options.steadyRunMs } : {}),
        // The frame lives no longer than the process it was opened on: whatever takes the
        // port next is another program until a new entry has checked it.
        onEnded: () => context.events.pravelonEnded(),
      })
    : null;
  const memory = dataDir ? new HandoverMemory(dataDir) : null;
  let firstStartAt: number | null = null;
  let closed = false;

  const start = async () => {
    const current = plan();
    if (!current || !supervisor || closed) return;
    // Marked before the wait, so that the first-start timer never starts a second one.
    firstStartAt ??= Date.now();
    fingerprint ??= fingerprintOf(engine);
    await supervisor.start(current);
  };

  context.hooks.pravelonFirstStart = async () => {
    if (firstStartAt === null) await start();
  };
  context.hooks.forgetPravelonHandover = (accountId) => memory?.forget(accountId);
  context.onClose('rest', async () => {
    closed = true;
    await supervisor?.stop();
  });

  const handOverAccount = async (accountId: string): Promise<{ address: string }> => {
    const mailbox: HandedMailbox = handedMailbox(accountId, stores.accounts, stores.secrets);
    await handOver({
      pairing: paired(),
      mailbox,
      childPid: () => supervisor?.pid,
      ...(options.handoverRetryMs !== undefined ? { retryMs: options.handoverRetryMs } : {}),
    });
    memory?.remember(accountId);
    return { address: mailbox.address };
  };

  // Re-delivery at start: once the agent answers, every account handed over before, in turn.
  if (pairing && memory) {
    void (async () => {
      for (let i = 0; i < REDELIVERY_PROBES && !closed; i++) {
        if ((await probePravelon(pairing.baseUrl)).kind === 'repond') {
          for (const record of stores.accounts.listAccountRecords()) {
            if (closed) return;
            if (!memory.has(record.account.id)) continue;
            await handOverAccount(record.account.id).catch(() => undefined);
          }
          return;
        }
        await sleep(options.probeEveryMs ?? 1_000);
      }
    })();
  }

  // New mail in a watched folder: the account is handed over again 20 s later, once.
  const waiting = new Set<string>();
  const mailChange = context.events.mailChange.bind(context.events);
  context.events.mailChange = (subscriptionId, event) => {
    mailChange(subscriptionId, event);
    const e = event as { type?: unknown; accountId?: unknown } | null;
    if (!paired() || e?.type !== 'message-added' || typeof e.accountId !== 'string') return;
    const accountId = e.accountId;
    if (waiting.has(accountId)) return;
    waiting.add(accountId);
    setTimeout(() => {
      waiting.delete(accountId);
      if (!closed) void handOverAccount(accountId).catch(() => undefined);
    }, options.newMailDelayMs ?? NEW_MAIL_DELAY_MS).unref();
  };

  /** Who holds PRAVELON's port: our child, nobody, or another program we never talk to. */
  const peer = () => peerOf(port, supervisor?.pid);

  // The page needs only the address: the token stays with the agent.
  define('pravelonPairing', () => {
    const current = paired();
    return current ? { baseUrl: current.baseUrl } : null;
  });
  define('pravelonResponds', async () => {
    const pairing = paired();
    if (!pairing) return false;
    if (peer() === 'stranger') {
      log(strangerLine(port));
      return 'stranger';
    }
    const outcome = await probePravelon(pairing.baseUrl);
    const line = probeLogLine(outcome, port);
    if (line) log(line);
    return outcome.kind === 'repond';
  });
  // The frame's address: PRAVELON's page with a one-time entry ticket, asked of our own
  // child only, so that neither the pairing token nor a session reaches another program.
  define('pravelonEntry', async () => {
    const pairing = paired();
    if (!pairing) return { refused: 'unpaired' };
    const holder = peer();
    if (holder === 'stranger') {
      log(strangerLine(port));
      return { refused: 'stranger' };
    }
    if (holder === 'nobody') return { refused: 'unreachable' };
    const ticket = await entryTicket(pairing);
    return ticket === null
      ? { refused: 'unreachable' }
      : { url: `${pairing.baseUrl}/#entree=${ticket}` };
  });
  define('pravelonSummaryEngine', async (params) => {
    if (!dataDir || !root) return { restarted: false };
    const ref = typeof params.configSecretRef === 'string' ? params.configSecretRef : '';
    const wanted = ref ? summaryEngine(() => stores.secrets.get(ref)) : null;
    const print = fingerprintOf(wanted);
    if (firstStartAt !== null && print === fingerprint) return { restarted: false };
    const wasStarted = firstStartAt;
    engine = wanted;
    fingerprint = print;
    await start();
    if (wasStarted === null) return { restarted: false };
    log(
      `[pravelon] moteur du résumé rédigé ${wanted ? 'branché' : 'retiré'} : agent Pravelon relancé (premier démarrage il y a ${Date.now() - wasStarted} ms)`,
    );
    return { restarted: true };
  });
  define('pravelonProvisionAccount', (params) =>
    handOverAccount(requireText(params, 'accountId', 'pravelonProvisionAccount')),
  );

  /** The recorded account of an address, trimmed and without regard to case. */
  const accountOfAddress = (value: unknown): string | null => {
    const address = typeof value === 'string' ? value.trim().toLowerCase() : '';
    const record = stores.accounts.listAccountRecords().find(
      (r) =>
        String(r.account.email ?? '')
          .trim()
          .toLowerCase() === address,
    );
    return record ? record.account.id : null;
  };

  define('appMessageAction', async (params) => {
    const action = params.action;
    if (action !== 'trash' && action !== 'move') throw new Error('Geste inconnu.');
    const accountId = accountOfAddress(params.account);
    if (!accountId) throw new Error('Boîte inconnue de ce poste.');
    const session = manager.session(accountId);
    const uid = params.uid;
    const folder = session.tree.list().find((f) => f.path === params.folder);
    const id =
      folder &&
      typeof uid === 'number' &&
      Number.isInteger(uid) &&
      uid > 0 &&
      session.cache.cachedUids(folder.id).has(uid)
        ? session.cache.idOf(folder.id, uid)
        : undefined;
    if (!folder || id === undefined) return { done: false, reason: 'not-found' };
    // The UID alone names whatever sits there now: the message acted on must be the one
    // the frame showed, whatever form its Message-ID takes.
    const messageId = params.messageId;
    const row = session.cache.db.get<{ message_id: string | null }>(
      'SELECT message_id FROM messages WHERE id = ?',
      id,
    );
    if (typeof messageId !== 'string' || messageId === '' || row?.message_id !== messageId)
      return { done: false, reason: 'not-found' };
    const target =
      action === 'trash'
        ? session.tree.getBySpecialUse('trash')
        : session.tree.list().find((f) => f.path === params.destFolder);
    if (!target || target.id === folder.id) return { done: false, reason: 'no-folder' };
    await messageChanges.move(session, id, target.path);
    void manager
      .replays(accountId)
      .flush()
      .catch(() => undefined);
    return { done: true };
  });
  define('appFolderTargets', (params) => {
    const accountId =
      accountOfAddress(params.account) ?? requireText(params, 'account', 'appFolderTargets');
    return manager
      .session(accountId)
      .tree.list()
      .map((f) => ({ path: f.path, name: f.name, specialUse: f.specialUse }));
  });
};
