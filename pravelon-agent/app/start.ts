/**
 * The start of the process, in order: environment, command line, store,
 * connectors, service, API, front, then the mailboxes. Any failure ends the
 * start; the caller prints it and exits with status 1.
 */

import { mkdirSync, readFileSync } from 'node:fs';
import type { Server } from 'node:https';
import { dirname, join } from 'node:path';
import {
  FentrumHttpClient,
  HestramoClient,
  fentrumConfigFromEnv,
  hestramoConfigFromEnv,
  hestramoTimeoutUnder,
  QuarnelHttpClient,
  quarnelConfigFromEnv,
  safely,
} from '@voldrane/pravelon-connectors';
import { extractorFromEnv } from '@voldrane/pravelon-extraction';
import { loadEnvFileIfExists } from '@voldrane/pravelon-ingestion';
import {
  AgentService,
  ReleveScheduler,
  wireEngines,
  type AllEngines,
  type HestramoEngines,
  FentrumCouplingService,
  QuarnelCouplingService,
  type SegurConfig,
} from '@voldrane/pravelon-service';
import { openEncryptedStore, resolveDbPath } from '@voldrane/pravelon-store';
import { createAgentServer, type RunningServer } from './api/server.ts';
import { addonsFromEnv, praticiensFromEnv, tokensMatch } from './api/tokens.ts';
import { SANDBOX_FILE, buildStamp, entryFolder } from './build-info.ts';
import { parseCommandLine, proxyTimeoutMs } from './command-line.ts';
import { loadFrontLibrary } from './front-library.ts';
import { startFront, type RunningFront } from './front.ts';
import { createLocalSessions, START_TICKET_MS } from './local-session.ts';
import { createSiteListener, sitePostesSlot } from './site-listener.ts';
import {
  createCockpit,
  createSignIn,
  discoverOidc,
  readCockpitOptions,
  readOidcOptions,
  type OidcDiscovery,
  type OidcOptions,
} from './sign-in.ts';
import {
  fileBackedPostes,
  readPosteRegistry,
  revokePosteInFile,
  siteConfigFromEnv,
} from './site-postes.ts';
import { translationSlot, UPDATE_ORIGIN_ENV, updateOriginFrom } from './translation-models.ts';

export const PLAINTEXT_REASON =
  'développement — chiffrement désactivé explicitement via --sans-chiffrement';
export { SANDBOX_FILE };
/** The workstation page's origin that may frame the interface (set by the local agent). */
export const FRAME_ANCESTOR_ENV = 'PRAVELON_FRAME_ANCESTOR';

export interface StartedAgent {
  readonly api: RunningServer;
  readonly front: RunningFront;
  readonly scheduler: ReleveScheduler;
  readonly service: AgentService;
  /** The site listener, when the installation configured one. */
  readonly site?: Server;
}

export interface StartOptions {
  readonly args: readonly string[];
  readonly env?: NodeJS.ProcessEnv;
  /** The folder of the entry script (`resources/pravelon-agent/dist`). */
  readonly entry?: string;
  readonly out?: (line: string) => void;
}

/** A frame origin is a scheme, "://" and a host with an optional port; anything else is ignored. */
function frameAncestor(value: string | undefined): string | undefined {
  return value && /^[a-z][a-z0-9+.-]*:\/\/[A-Za-z0-9.-]+(?::\d{1,5})?$/.test(value)
    ? value
    : undefined;
}

/** A service's address for the report: no user name, password, query or fragment. */
function shownUrl(value: string): string {
  try {
    const url = new URL(value);
    return `${url.origin}${url.pathname === '/' ? '' : url.pathname}`;
  } catch {
    return '(adresse illisible)';
  }
}

export async function startAgent(options: StartOptions): Promise<StartedAgent> {
  const env = options.env ?? process.env;
  const out = options.out ?? ((line: string) => process.stdout.write(`${line}\n`));
  const entry = options.entry ?? entryFolder();

  const cmd = parseCommandLine(options.args);
  const dbPath = resolveDbPath(cmd.base, env);
  const storeFolder = dirname(dbPath);
  mkdirSync(storeFolder, { recursive: true });
  // Settings come from the environment we were given and our own data folder, never from
  // the folder we happened to be started in: anyone may leave a `.env` there.
  loadEnvFileIfExists(join(storeFolder, '.env'), env);

  const opened = await openEncryptedStore({
    path: dbPath,
    dpapiDir: join(storeFolder, '.secrets'),
    ...(cmd.sansChiffrement ? { plaintextReason: PLAINTEXT_REASON } : {}),
  });
  const { store } = opened;

  let segur: SegurConfig | undefined;
  if (cmd.segurDemo) {
    const sandbox = join(entry, '..', '..', SANDBOX_FILE);
    // Loaded on demand: a delivered tree without the demonstration still starts.
    const { segurDemoConfig } = await import('@voldrane/pravelon-service/segur-demo');
    segur = segurDemoConfig(JSON.parse(readFileSync(sandbox, 'utf8')));
  }

  const relayTimeout = proxyTimeoutMs(env['PRAVELON_PROXY_TIMEOUT_MS']);
  const hestramo = safely(() => hestramoConfigFromEnv(env));
  if (hestramo.error) out(`  ⚠ Hestramo mal configuré, mode extractif : ${hestramo.error}`);
  const fentrum = safely(() => fentrumConfigFromEnv(env));
  if (fentrum.error) out(`  ⚠ Fentrum mal configuré, coupleur au repos : ${fentrum.error}`);
  const quarnel = safely(() => quarnelConfigFromEnv(env));
  if (quarnel.error)
    out(`  ⚠ Quarnel mal configuré, détection d'arnaque au repos : ${quarnel.error}`);

  let engines: HestramoEngines | undefined;
  if (hestramo.options) {
    const client = new HestramoClient({
      ...hestramo.options,
      timeoutMs: hestramoTimeoutUnder(relayTimeout),
    });
    engines = wireEngines(client as unknown as AllEngines, env['PRAVELON_HESTRAMO_SCOPE']);
  }

  let scheduler: ReleveScheduler | undefined;
  const service = new AgentService(store, {
    ...(engines ? { hestramo: engines } : {}),
    ...(segur ? { segur } : {}),
    ...(fentrum.options
      ? {
          fentrum: new FentrumCouplingService(store, new FentrumHttpClient(fentrum.options), {
            id: fentrum.options.name ?? 'fentrum',
            location: fentrum.options.location,
            operator: fentrum.options.operator,
            purpose: 'archive',
          }),
        }
      : {}),
    ...(quarnel.options
      ? { quarnel: new QuarnelCouplingService(store, new QuarnelHttpClient(quarnel.options)) }
      : {}),
    rereadAttachments: (message, wanted) =>
      scheduler ? scheduler.rereadPort(message, wanted) : Promise.resolve(undefined),
  });
  // The cockpit hears of fetch incidents as well as sign-ins; its warning is printed with sign-in's.
  const cockpitRead = safely(() => readCockpitOptions(env));
  const cockpit = cockpitRead.options ? createCockpit(cockpitRead.options) : null;
  scheduler = new ReleveScheduler({
    service,
    ...(cockpit ? { cockpit: (event) => cockpit.send(event) } : {}),
    ...(cmd.releve !== null ? { releveMinutes: cmd.releve } : {}),
    windowDays: cmd.jours,
    folder: cmd.dossier,
    extractAttachment: extractorFromEnv(env),
    log: out,
  });
  const intake = scheduler;

  const addons = addonsFromEnv(buildStamp(entry), env);
  const praticiens = praticiensFromEnv(env);

  const frontOrigin = `http://127.0.0.1:${cmd.port}`;
  const api = await createAgentServer({
    service,
    port: 0,
    allowedOrigins: [frontOrigin],
    addons,
    praticiens,
    encryptedAtRest: opened.plaintextReason === undefined,
    fentrumConfigured: fentrum.options !== undefined,
    onAccountProvisioned: (account, ownerId) =>
      intake.onAccountProvisioned(
        {
          address: account.address,
          host: account.host,
          user: account.user,
          pass: account.pass,
          label: account.label,
          folder: account.mailbox,
          ...(account.port !== undefined ? { port: account.port } : {}),
          ...(account.secure !== undefined ? { secure: account.secure } : {}),
          ...(account.trustedRoots ? { trustedRoots: account.trustedRoots } : {}),
          ...(account.domains ? { domains: account.domains } : {}),
        },
        ownerId,
      ),
    onAccountAdd: (candidate, ownerId) =>
      intake.onAccountAdd(
        {
          address: candidate.address,
          ...(candidate.operator ? { operator: candidate.operator } : {}),
          ...(candidate.pass !== undefined ? { password: candidate.pass } : {}),
          ...(candidate.token !== undefined ? { token: candidate.token } : {}),
          ...(candidate.host ? { host: candidate.host } : {}),
          ...(candidate.port !== undefined ? { port: candidate.port } : {}),
          ...(candidate.secure !== undefined ? { secure: candidate.secure } : {}),
          ...(candidate.mailbox ? { folder: candidate.mailbox } : {}),
        },
        ownerId,
      ),
  });

  // A half-set site listener stops the start before anything listens on the network.
  const site = siteConfigFromEnv(env, dbPath);
  const siteHost = site ? `${site.host}:${site.port}` : undefined;

  const webRoot = join(entry, '..', '..', 'web');
  const library = await loadFrontLibrary(webRoot);

  // Sign-in and cockpit never stop the start: a fault falls back to local use, said once.
  let oidc: { options: OidcOptions; discovery: OidcDiscovery } | null = null;
  const oidcRead = safely(() => readOidcOptions(env));
  if (oidcRead.error) out(`  ⚠ Zortak mal configuré, repli compte local : ${oidcRead.error}`);
  else if (oidcRead.options) {
    try {
      oidc = { options: oidcRead.options, discovery: await discoverOidc(oidcRead.options.issuer) };
    } catch (error) {
      out(
        `  ⚠ Zortak injoignable, repli compte local : ${error instanceof Error ? error.message : String(error)}`,
      );
    }
  }
  if (cockpitRead.error)
    out(`  ⚠ cockpit mal configuré, aucune révocation ni événement remonté : ${cockpitRead.error}`);
  const hostOrigin = frameAncestor(env[FRAME_ANCESTOR_ENV]);
  // Only the holder of the pairing token (the local agent) may open a page session.
  const local = createLocalSessions({
    pairedToken: (token) => addons.some((a) => tokensMatch(token, a.token)),
  });
  const signIn = createSignIn({
    oidc,
    cockpit,
    localSession: local.holds,
    practitionerEmail: (token) => praticiens.find((p) => tokensMatch(token, p.token))?.email,
    ...(hostOrigin ? { hostOrigin } : {}),
    library,
    log: (line) => process.stderr.write(`${line}\n`),
  });
  let front: RunningFront;
  try {
    front = await startFront({
      port: cmd.port,
      apiUrl: api.url,
      apiToken: api.token,
      webRoot,
      proxyTimeoutMs: relayTimeout,
      library,
      gate: signIn.gate,
      pageSession: signIn.pageSession,
      ...(site && siteHost ? { siteHost } : {}),
      slots: {
        auth: signIn.handle,
        entry: local.handle,
        ...(site && siteHost
          ? {
              sites: sitePostesSlot({
                origin: frontOrigin,
                list: () => readPosteRegistry(site.postesPath).list(),
                revoke: (name) => revokePosteInFile(site.postesPath, name),
              }),
            }
          : {}),
        traduction: translationSlot({
          cacheFolder: join(storeFolder, 'traduction'),
          origin: updateOriginFrom(env[UPDATE_ORIGIN_ENV]),
        }),
      },
      ...(frameAncestor(env[FRAME_ANCESTOR_ENV])
        ? { frameAncestor: frameAncestor(env[FRAME_ANCESTOR_ENV])! }
        : {}),
    });
  } catch (error) {
    await api.close();
    throw error;
  }
  let siteServer: Server | undefined;
  if (site) {
    try {
      siteServer = await createSiteListener({
        key: readFileSync(site.keyPath),
        cert: readFileSync(site.certPath),
        registry: fileBackedPostes(site.postesPath),
        handler: front.handler,
        port: site.port,
        host: site.host,
      });
    } catch (error) {
      await front.close();
      await api.close();
      throw error;
    }
  }

  out('PRAVELON — agent');
  out(`  magasin    ${dbPath}`);
  if (opened.plaintextReason !== undefined) {
    out(`  ⚠ magasin NON chiffré au repos (pilote ${store.driverName})`);
    if (opened.plaintextReason) out(`    raison : ${opened.plaintextReason}`);
  } else {
    out(
      `  chiffré au repos (${store.driverName}) — clé via trousseau « ${opened.keySource ?? '?'} »`,
    );
  }
  out(`  interface  ${frontOrigin}`);
  out(`  comptes    ${service.accounts().length}`);
  if (site) {
    let count: string;
    try {
      count = `${readPosteRegistry(site.postesPath).list().length} poste(s) appairé(s)`;
    } catch {
      count = 'registre des postes illisible';
    }
    out(`  site       mTLS par poste sur ${site.host}:${site.port} (${count})`);
  }
  if (cmd.segurDemo)
    out(
      '  ⚠ bac à sable INSi : un fichier local tient lieu du téléservice INSi — jamais pour des données réelles',
    );
  const inventory = (label: string, place: { location: string; operator: string }) =>
    out(`  ${label.padEnd(10)} (${place.location}, exploité par ${place.operator})`);
  if (hestramo.options) inventory('Hestramo', hestramo.options);
  if (fentrum.options) inventory('Fentrum', fentrum.options);
  out(
    oidc
      ? `  Zortak     ${shownUrl(oidc.options.issuer)} (connexion requise)`
      : '  Zortak     non déployé — repli compte local (aucune connexion requise)',
  );
  out(
    cockpit && cockpitRead.options
      ? `  cockpit    ${shownUrl(cockpitRead.options.url)} (révocations + événements d'activité)`
      : '  cockpit    non connecté — aucune révocation, aucun événement remonté',
  );
  for (const addon of addons)
    out(
      `  addon      ${addon.manifest.id} (${addon.manifest.host}) — ${addon.manifest.capabilities.join(', ')}`,
    );
  // Run by hand, with no workstation to open the page and no sign-in: the person who
  // started us gets the one way in, on the terminal only they see.
  if (addons.length === 0 && !oidc)
    out(
      `  entrée     ${frontOrigin}/#entree=${local.ticket(START_TICKET_MS)} (lien à usage unique, 10 min)`,
    );

  scheduler.armEnvAccounts(env);
  scheduler.restorePersistedAccounts();
  if (addons.some((a) => a.manifest.capabilities.includes('account:provision')))
    scheduler.markWaitingForHost();
  out('');
  return { api, front, scheduler, service, ...(siteServer ? { site: siteServer } : {}) };
}
