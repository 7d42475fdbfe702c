import { basename } from 'node:path';
import type { MethodModule } from '../catalogue/context.ts';
import {
  clientFailureLine,
  createDiagnosticsLoop,
  diagnosticDeviceId,
  diagnosticsClient,
  newInterfaceProbeLines,
  PROBE_TEXT_MAX,
} from '../diagnostics/beta-diagnostics.ts';
import { setAsideNotShown, setAsideShown } from '../stores/set-aside-notices.ts';
import { requireText } from './params.ts';
import { settingsHooks, settingsService } from './services.ts';

export const BETA_DIAGNOSTICS_EVERY_MS = 60_000;

/** Diagnostics: the window's key-store notice, the beta programme's log uploads, the interface's lines. */
export const diagnosticsMethods: MethodModule = (context, define) => {
  // How the store key is kept, for the window's lasting notice: null when the
  // system's key store holds it (or the shell gave it); otherwise where it is
  // and what the keyring did, as a kind the window words.
  define('keyStoreStatus', () => context.options.keyStore?.current() ?? null);
  // The stores found unreadable: set aside and started empty (an account's
  // cache filled again from the server); the window names the data lost and
  // where the damaged copy is. Each is told until the window has shown it,
  // whichever start set it aside.
  const dataDir = context.options.persistence?.dataDir;
  const shown = new Set<string>();
  define('storesSetAside', () => {
    const damaged = context.options.damagedSecrets;
    if (damaged) return [{ file: basename(damaged), aside: damaged, shut: true }];
    const kept = dataDir ? setAsideNotShown(dataDir) : [];
    const asides = new Set(kept.map((s) => s.aside));
    // Those whose notice could not be written are told while this agent runs.
    const unkept = context.stores.setAside.filter((s) => !asides.has(s.aside));
    return [...kept, ...unkept].filter((s) => !shown.has(s.aside));
  });
  define('storesSetAsideShown', (params) => {
    const asides = Array.isArray(params.asides)
      ? params.asides.filter((a): a is string => typeof a === 'string')
      : [];
    for (const aside of asides) shown.add(aside);
    if (dataDir) setAsideShown(dataDir, asides);
  });
  define(
    'keyStoreRetry',
    () => context.options.keyStore?.retry() ?? { notice: null, reopened: false },
  );

  const startedAt = new Date().toISOString();
  const client = diagnosticsClient(
    async () => (await settingsHooks(context).identityAccess?.()) ?? null,
    diagnosticDeviceId(context.options.persistence?.dataDir ?? null),
  );
  let probes = '';
  let probesSeen = false;

  const loopOptions = context.options.betaDiagnosticsLoop;
  const loop = loopOptions
    ? createDiagnosticsLoop({
        client,
        channel: () => {
          const updates = (settingsService(context).get() as Record<string, unknown>).updates;
          const channel = (updates as Record<string, unknown> | undefined)?.channel;
          return typeof channel === 'string' ? channel : 'stable';
        },
        readLog: loopOptions.readLog,
        appVersion: loopOptions.appVersion,
        probes: () => probes,
      })
    : null;
  if (loop) {
    context.background.after('beta-diagnostics', 0, () => loop.tick());
    context.background.every('beta-diagnostics', BETA_DIAGNOSTICS_EVERY_MS, () => loop.tick());
  }

  define('betaDiagnosticsUpload', (params) =>
    client.upload(
      requireText(params, 'product', 'betaDiagnosticsUpload'),
      typeof params.text === 'string' ? params.text : '',
    ),
  );
  define('betaDiagnosticsErase', () => client.erase());
  define('betaDiagnosticsStatus', () => loop?.status() ?? null);
  define('betaInterfaceProbes', (params) => {
    const text = (typeof params.text === 'string' ? params.text : '').slice(-PROBE_TEXT_MAX);
    const lines = newInterfaceProbeLines(probes, text, probesSeen ? undefined : startedAt);
    for (const line of lines) context.log(line);
    probes = text;
    probesSeen = true;
    return null;
  });
  define('clientFailure', (params) => {
    context.log(clientFailureLine(params.total, params.reasons));
    return null;
  });
};
