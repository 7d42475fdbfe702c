import type { LogLine } from '../rpc/line-server.ts';

/** Keeps the agent serving when a promise fails with nobody waiting for it. */
export function surviveUnhandledRejections(log: LogLine): void {
  process.on('unhandledRejection', (reason) => {
    const kind = reason instanceof Error ? reason.name : typeof reason;
    log(`[voldrane-ingest-agent] rejet non attrapé, agent maintenu : ${kind}`);
  });
}
