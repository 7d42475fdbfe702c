/**
 * The "[sonde]" lines: one line on standard error per failed or slow call,
 * naming the method, the time it took and what kind of failure it was, never
 * the content of the request or of the message.
 */

import { agentErrorValue } from './error-kind.ts';

export const SLOW_CALL_MS = 200;

const STAGES = new Set(['cache', 'dossier', 'corps', 'analyse']);

const CALDAV_SYNC_METHODS = new Set([
  'calendarCalDavSync',
  'taskCalDavSync',
  'journalCalDavSync',
  'addressBookCardDavSync',
]);

const CODE = /^[A-Za-z_]{2,40}$/;
const IMAP_RESPONSE_CODE = /^[A-Z][A-Z-]{1,30}$/;
const HTTP_METHOD = /^[A-Z]{2,12}$/;
const FAILURE_ENTRY = /^[a-z-]{3,40}(?: HTTP \d{3}(?: [a-z]+(?:-[a-z]+)*)?| [A-Za-z]{2,40})?$/;

function member(value: unknown, name: string): unknown {
  return typeof value === 'object' && value !== null
    ? (value as Record<string, unknown>)[name]
    : undefined;
}

/** The bracketed pieces after the error's name: its kind, codes, stage, protocol status. */
export function failureReasons(error: unknown): string {
  const pieces: string[] = [];
  const { kind } = agentErrorValue(error);
  if (kind !== 'internal') pieces.push(`sorte ${kind}`);
  const code = member(error, 'code');
  if (typeof code === 'string') {
    if (CODE.test(code)) pieces.push(code);
  } else {
    const causeCode = member(member(error, 'cause'), 'code');
    if (typeof causeCode === 'string' && CODE.test(causeCode)) pieces.push(`cause ${causeCode}`);
  }
  const stage = member(error, 'stage');
  if (typeof stage === 'string' && STAGES.has(stage)) pieces.push(`étape ${stage}`);
  const imap = member(error, 'responseStatus');
  if (imap === 'NO' || imap === 'BAD') {
    const responseCode = member(error, 'serverResponseCode');
    pieces.push(
      typeof responseCode === 'string' && IMAP_RESPONSE_CODE.test(responseCode)
        ? `IMAP ${imap} ${responseCode}`
        : `IMAP ${imap}`,
    );
  }
  const status = member(error, 'status');
  if (Number.isInteger(status) && (status as number) >= 100 && (status as number) <= 599) {
    const method = member(error, 'method');
    pieces.push(
      typeof method === 'string' && HTTP_METHOD.test(method)
        ? `HTTP ${method} ${status}`
        : `HTTP ${status}`,
    );
  }
  return pieces.length ? ` : ${pieces.join(', ')}` : '';
}

function count(value: unknown): string {
  return Number.isInteger(value) ? String(value) : '?';
}

function syncSummary(result: unknown): string {
  if (typeof result !== 'object' || result === null) return '';
  const r = result as Record<string, unknown>;
  let text =
    `créés ${count(r.createdLocally)}, mis à jour ${count(r.updatedLocally)}, ` +
    `supprimés ${count(r.deletedLocally)}, poussés ${count(r.pushedToServer)}, échecs ${count(r.failed)}`;
  if (Array.isArray(r.failures)) {
    const tally = new Map<string, number>();
    for (const f of r.failures) {
      if (typeof f === 'string' && FAILURE_ENTRY.test(f)) tally.set(f, (tally.get(f) ?? 0) + 1);
    }
    if (tally.size) {
      const entries = [...tally].map(([f, n]) => (n > 1 ? `${f} ×${n}` : f));
      text += ` (${entries.join(', ')})`;
    }
  }
  const refetched = r.refetched;
  if (typeof refetched === 'object' && refetched !== null) {
    const x = refetched as Record<string, unknown>;
    const n = (v: unknown) => (Number.isInteger(v) ? String(v) : '0');
    text += ` ; redemandées : modifiées ici ${n(x.modified)}, en double ${n(x.duplicate)}, sans empreinte ${n(x.noEtag)}`;
  }
  const unknownCards = r.unknownCards;
  if (typeof unknownCards === 'object' && unknownCards !== null) {
    const x = unknownCards as Record<string, unknown>;
    text += ` ; inconnues : groupes ${count(x.group)}, supprimées ici ${count(x.buried)}, illisibles ${count(x.unreadable)}, fiches ${count(x.contact)}`;
  }
  const groups = r.groups;
  if (typeof groups === 'object' && groups !== null) {
    const x = groups as Record<string, unknown>;
    text += ` ; groupes : créés ${count(x.createdLocally)}, mis à jour ${count(x.updatedLocally)}, supprimés ${count(x.deletedLocally)}, poussés ${count(x.pushedToServer)}`;
  }
  return text;
}

/** What follows the verdict in the bracket: the shape of the request or the sync summary. */
export function callDetail(
  method: string,
  params: unknown,
  outcome: { ok: true; result: unknown } | { ok: false },
): string {
  if (method === 'searchMessages') {
    const criteria = member(params, 'criteria');
    let names: string[] = [];
    if (typeof criteria === 'object' && criteria !== null && !Array.isArray(criteria)) {
      names = Object.keys(criteria)
        .filter((k) => (criteria as Record<string, unknown>)[k] !== undefined)
        .sort();
    }
    return `, critères ${names.length ? names.join('+') : 'aucun'}`;
  }
  if (outcome.ok && CALDAV_SYNC_METHODS.has(method)) {
    const summary = syncSummary(outcome.result);
    return summary ? `, ${summary}` : '';
  }
  return '';
}

/** The loop verdict appended to every probe line. */
export function loopVerdict(lagMs: number): string {
  const lag = Math.round(lagMs);
  return lag >= 100
    ? ` — boucle BLOQUÉE ${lag} ms pendant l'appel : du travail synchrone occupait le fil`
    : ` — boucle libre (${lag} ms) : l'appel attendait une entrée/sortie, un verrou ou une file, pas du calcul`;
}

export function errorName(error: unknown): string {
  return error instanceof Error ? error.name : 'erreur';
}

/** The probe line without its loop verdict, or null for a fast success. */
export function probeLine(
  method: string,
  params: unknown,
  durationMs: number,
  outcome: { ok: true; result: unknown; replyLength: number } | { ok: false; error: unknown },
): string | null {
  if (!outcome.ok) {
    return (
      `[sonde] ${method} ÉCHEC ${durationMs} ms (${errorName(outcome.error)}${failureReasons(outcome.error)})` +
      callDetail(method, params, { ok: false })
    );
  }
  if (durationMs < SLOW_CALL_MS) return null;
  const kb = Math.round(outcome.replyLength / 1024);
  return (
    `[sonde] ${method} LENT ${durationMs} ms, réponse ${kb} Ko` +
    callDetail(method, params, { ok: true, result: outcome.result })
  );
}
