/**
 * Whether the PRAVELON agent answers (any answer of its front page counts as
 * alive, once the port is known to be held by our own child), and the
 * one-time entry ticket its frame opens with.
 */

import type { Pairing } from './launch-plan.ts';

export const PROBE_TIMEOUT_MS = 10_000;
export const SLOW_PROBE_MS = 1_500;

export type ProbeOutcome =
  | { kind: 'repond'; ms: number }
  | { kind: 'refus'; ms: number }
  | { kind: 'delai'; ms: number }
  | { kind: 'erreur'; ms: number; code: string };

function causeCode(error: unknown): string {
  const cause = (error as { cause?: { code?: unknown } } | null)?.cause;
  if (typeof cause?.code === 'string') return cause.code;
  return error instanceof Error ? error.name : 'inconnue';
}

export async function probePravelon(
  baseUrl: string,
  timeoutMs = PROBE_TIMEOUT_MS,
): Promise<ProbeOutcome> {
  const started = performance.now();
  const ms = () => Math.round(performance.now() - started);
  try {
    const answer = await fetch(new URL('/', baseUrl), {
      redirect: 'manual',
      signal: AbortSignal.timeout(timeoutMs),
    });
    await answer.arrayBuffer().catch(() => undefined);
    return { kind: 'repond', ms: ms() };
  } catch (error) {
    const code = causeCode(error);
    if (code === 'ECONNREFUSED') return { kind: 'refus', ms: ms() };
    if ((error as Error)?.name === 'TimeoutError') return { kind: 'delai', ms: ms() };
    return { kind: 'erreur', ms: ms(), code };
  }
}

/** The journal line of a probe, when there is something to say. */
export function probeLogLine(outcome: ProbeOutcome, port: number): string | null {
  if (outcome.kind === 'repond')
    return outcome.ms >= SLOW_PROBE_MS
      ? `[pravelon] répond LENTEMENT : ${outcome.ms} ms (port ${port})`
      : null;
  const reason =
    outcome.kind === 'refus'
      ? "connexion refusée — rien n'écoute, l'agent est arrêté"
      : outcome.kind === 'delai'
        ? "délai dépassé — l'agent écoute mais ne répond pas (figé ou occupé)"
        : `erreur ${outcome.code}`;
  return `[pravelon] ne répond pas : ${reason}, après ${outcome.ms} ms (port ${port})`;
}

/** The journal line when another program holds PRAVELON's port. */
export function strangerLine(port: number): string {
  return `[pravelon] le port ${port} est tenu par un autre programme que l'agent lancé par ce poste : rien ne lui est montré ni transmis`;
}

/** A one-time entry ticket from our child (asked with the pairing token); null on any failure. */
export async function entryTicket(
  pairing: Pairing,
  timeoutMs = PROBE_TIMEOUT_MS,
): Promise<string | null> {
  try {
    const answer = await fetch(new URL('/auth/ticket', pairing.baseUrl), {
      method: 'POST',
      headers: { authorization: `Bearer ${pairing.token}` },
      redirect: 'manual',
      signal: AbortSignal.timeout(timeoutMs),
    });
    const body = (await answer.json().catch(() => null)) as { ticket?: unknown } | null;
    return answer.ok &&
      typeof body?.ticket === 'string' &&
      /^[A-Za-z0-9_-]{1,128}$/.test(body.ticket)
      ? body.ticket
      : null;
  } catch {
    return null;
  }
}
