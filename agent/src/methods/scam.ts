import { createHash } from 'node:crypto';
import type { AgentContext, MethodModule } from '../catalogue/context.ts';
import { MessageTransport, SourceUnavailableError } from '../messages/message-transport.ts';
import { builtinReferentials } from '../scam/builtin-lists.ts';
import {
  BristaneMoteur,
  hotesDuCorps,
  localisedView,
  rootDomain,
  type BristaneAnalysis,
} from '../scam/engine.ts';
import { readScamMessage } from '../scam/message-reading.ts';
import {
  DEFAULT_REFERENTIALS_KEY,
  loadSavedReferentials,
  refreshReferentials,
  type DownloadedReferentials,
  type ReferentialsSource,
  type RefreshOutcome,
} from '../scam/referentials.ts';
import {
  DEFAULT_SCAM_SERVICE_ORIGIN,
  LEGITIMATE_PATH,
  REPORT_PATH,
  legitimateBody,
  postToScamService,
  reportBody,
} from '../scam/requests.ts';
import { requireText } from './params.ts';
import { mailSessions, namedSession, sharedService } from './services.ts';

/** First refresh of the reference lists after start, then one a day. */
export const REFERENTIALS_FIRST_REFRESH_MS = 30_000;
export const REFERENTIALS_REFRESH_EVERY_MS = 24 * 60 * 60_000;

export interface ScamService {
  engine: BristaneMoteur;
  refresh(): Promise<RefreshOutcome>;
  /** Resolves once the saved copy, if any, has been checked and applied. */
  ready: Promise<void>;
}

/** What the scam lists plug into the agent's hooks: a refresh on demand (tests, diagnostics). */
export interface ScamHooks {
  refreshScamLists?: () => Promise<RefreshOutcome>;
}

/** The engine and its lists, one per agent; the lists refresh in the background. */
export const scamService = sharedService((context: AgentContext): ScamService => {
  const options = context.options.scam ?? {};
  // The lists live on the update server the shell names, like every update; none, none asked.
  const origin = options.referentialsOrigin ?? process.env.VOLDRANE_UPDATE_ORIGIN ?? '';
  const source: ReferentialsSource = {
    origin,
    publicKey: options.referentialsKey ?? DEFAULT_REFERENTIALS_KEY,
    ...(context.options.persistence?.dataDir
      ? { dataDir: context.options.persistence.dataDir }
      : {}),
  };
  const engine = new BristaneMoteur(builtinReferentials());
  let genere: string | null = null;
  const apply = (lists: DownloadedReferentials) => {
    engine.setReferentials(lists);
    genere = lists.genere;
  };
  const ready = loadSavedReferentials(source).then((saved) => {
    if (saved) apply(saved);
  });
  const refresh = async (): Promise<RefreshOutcome> => {
    await ready;
    if (!origin) return 'no-origin';
    if (mailSessions(context).workOffline) return 'offline';
    return refreshReferentials(source, genere, apply, context.log);
  };
  context.background.after('bristane-referentials', REFERENTIALS_FIRST_REFRESH_MS, () => {
    context.background.every('bristane-referentials', REFERENTIALS_REFRESH_EVERY_MS, refresh);
    return refresh();
  });
  (context.hooks as unknown as ScamHooks).refreshScamLists = refresh;
  return { engine, refresh, ready };
});

/** The key a message's note is kept under: account, then Message-ID (else the local id). */
export function noteKey(accountId: string, messageId: string, messageIdHeader: unknown): string {
  const header = typeof messageIdHeader === 'string' ? messageIdHeader.trim() : '';
  return createHash('sha256')
    .update(`${accountId}\0${header || `id:${messageId}`}`, 'utf8')
    .digest('hex');
}

/** Scam checks: the verdict of a message, its kept note, reports and legitimate domains. */
export const scamMethods: MethodModule = (context, define) => {
  // Made at registration, so the lists' refresh is scheduled from the agent's start.
  const scam = scamService(context);
  const notes = context.stores.bristaneNotes;
  const rawMessage = async (params: Record<string, unknown>, method: string) => {
    const session = namedSession(mailSessions(context), params);
    const id = requireText(params, 'messageId', method);
    const raw = await new MessageTransport(session).ensureBody(id);
    if (!raw) throw new SourceUnavailableError(id);
    return readScamMessage(raw);
  };

  define('bristaneCheck', async (params) => {
    const accountId = requireText(params, 'accountId', 'bristaneCheck');
    const messageId = requireText(params, 'messageId', 'bristaneCheck');
    const message = await rawMessage(params, 'bristaneCheck');
    await scam.ready;
    const note = scam.engine.analyse(message);
    notes.put(noteKey(accountId, messageId, params.messageIdHeader), note);
    return localisedView(note, params.locale);
  });

  define('bristaneNote', (params) => {
    const key = noteKey(
      requireText(params, 'accountId', 'bristaneNote'),
      requireText(params, 'messageId', 'bristaneNote'),
      params.messageIdHeader,
    );
    const note = notes.get(key) as BristaneAnalysis | undefined;
    return note ? localisedView(note, params.locale) : null;
  });

  define('bristaneReport', async (params) => {
    const message = await rawMessage(params, 'bristaneReport');
    const domain = message.fromAddress.split('@')[1]?.trim().toLowerCase() ?? '';
    const body = reportBody({
      nature: params.nature,
      reportKey: params.reportKey,
      empreinte: scam.engine.empreinteObjet(message.subject),
      domaine: domain ? rootDomain(domain) : '',
      linkDomains: [...new Set(hotesDuCorps(message.body).map(rootDomain))],
    });
    return postToScamService(serviceOrigin(context), REPORT_PATH, body);
  });

  define('bristaneLegitimate', async (params) => {
    const body = legitimateBody(params.domain, params.signals, params.engine);
    if (!body) return { sent: false };
    return postToScamService(serviceOrigin(context), LEGITIMATE_PATH, body);
  });
};

function serviceOrigin(context: AgentContext): string {
  return context.options.scam?.serviceOrigin ?? DEFAULT_SCAM_SERVICE_ORIGIN;
}
