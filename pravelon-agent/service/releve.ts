/**
 * The fetch state of each account and the verdict read from it: a fetch that
 * has stopped succeeding must be told apart from a mailbox with nothing new.
 */

export const RELEVE_CAUSES = ['auth', 'tls', 'quota', 'mailbox', 'network', 'unknown'] as const;
export type ReleveCause = (typeof RELEVE_CAUSES)[number];

export const RELEVE_PROBLEMS = [
  ...RELEVE_CAUSES,
  'never-provisioned',
  'not-reprovisioned',
  'misconfigured',
  'disabled',
  'stale',
] as const;
export type ReleveProblemCode = (typeof RELEVE_PROBLEMS)[number];

export interface ReleveStatus {
  /** A real mailbox is declared; false for an offline store. */
  readonly configured: boolean;
  /** 0 when fetching is off or the configuration is unusable. */
  readonly intervalMinutes: number;
  readonly lastAt: string | null;
  readonly lastStored: number;
  /** A bounded technical text, never message content. */
  readonly error: string | null;
  readonly cause?: ReleveProblemCode | null;
  readonly failingSince?: string | null;
  readonly startedAt?: string | null;
  /** Messages passed over for good because they could not be parsed. */
  readonly skippedUnreadable?: number;
}

export const RELEVE_AU_REPOS: ReleveStatus = {
  configured: false,
  intervalMinutes: 0,
  lastAt: null,
  lastStored: 0,
  error: null,
};

export interface ReleveProblem {
  readonly code: ReleveProblemCode;
  readonly since: string | null;
}

export type ReleveView = ReleveStatus & { readonly problem: ReleveProblem | null };

/** One account in the health answer: never `error`, which may quote the server. */
export interface ReleveAccountState {
  readonly accountId: string;
  readonly label: string;
  readonly cause: ReleveProblemCode | null;
  readonly failingSince: string | null;
  readonly lastAt: string | null;
  readonly intervalMinutes: number;
  readonly problem: ReleveProblem | null;
}

export const RELEVE_MINUTES_PAR_DEFAUT = 15;
export const RELEVE_JOURS_PAR_DEFAUT = 30;
export const RELEVE_PLAFOND = 200;
export const STARTUP_WINDOW_S = 30;
export const STARTUP_RELEVE_DELAY_MS = 45_000;
export const DETAIL_MAX = 160;

export function staleAfterMs(minutes: number): number {
  return Math.max(4 * minutes, 60) * 60_000;
}

/** At launch the host's own mail goes first; a new mailbox is fetched at once. */
export function firstReleveDelayMs(uptimeSeconds: number, knownMessages: number): number {
  return uptimeSeconds < STARTUP_WINDOW_S && knownMessages > 0 ? STARTUP_RELEVE_DELAY_MS : 0;
}

export function releveProblem(state: ReleveStatus, now: Date = new Date()): ReleveProblem | null {
  if (!state.configured) return null;
  if (state.error) {
    const code = !state.cause || state.cause === 'stale' ? 'unknown' : state.cause;
    return { code, since: state.failingSince ?? null };
  }
  if (state.cause) return { code: state.cause, since: state.failingSince ?? null };
  if (state.intervalMinutes <= 0) return { code: 'disabled', since: null };
  const reference = state.lastAt ?? state.startedAt ?? null;
  const at = reference === null ? Number.NaN : Date.parse(reference);
  if (!Number.isNaN(at) && now.getTime() - at > staleAfterMs(state.intervalMinutes))
    return { code: 'stale', since: reference };
  return null;
}

export function releveView(state: ReleveStatus, now: Date = new Date()): ReleveView {
  return { ...state, problem: releveProblem(state, now) };
}

export function releveAccountState(
  accountId: string,
  label: string,
  state: ReleveStatus,
  now: Date = new Date(),
): ReleveAccountState {
  return {
    accountId,
    label,
    cause: state.cause ?? null,
    failingSince: state.failingSince ?? null,
    lastAt: state.lastAt,
    intervalMinutes: state.intervalMinutes,
    problem: releveProblem(state, now),
  };
}

/** A connection refused on the add screen, with the cause the interface explains. */
export class AccountConnectionError extends Error {
  readonly causeCode: ReleveCause;
  constructor(causeCode: ReleveCause, detail: string) {
    super(detail);
    this.name = 'AccountConnectionError';
    this.causeCode = causeCode;
  }
}

const EMAIL = /[\p{L}\p{N}._%+-]+@[\p{L}\p{N}.-]+\.[\p{L}]{2,}/gu;

/** A server's text may quote the login: addresses never reach a journal line. */
export function maskAddresses(text: string): string {
  return text.replace(EMAIL, '<adresse>');
}

function bounded(text: string): string {
  return text.length > DETAIL_MAX ? `${text.slice(0, DETAIL_MAX - 1)}…` : text;
}

const QUOTA =
  /over ?quota|quota|bandwidth|too many (?:simultaneous )?connections|rate.?limit|throttl|trop de connexions|temporarily unavailable/;
const MAILBOX = /nonexistent|mailbox.*(?:not found|not exist|doesn't exist)|introuvable/;
const AUTH =
  /authentication failed|auth ?failed|invalid credentials|login failed|authentication|mot de passe|password/;
const TLS = /ssl|tls|certificate|self signed|self-signed|wrong version number|handshake/;
const NETWORK_CODES = [
  'ECONNREFUSED',
  'ENOTFOUND',
  'ETIMEDOUT',
  'ECONNRESET',
  'EAI_AGAIN',
  'EHOSTUNREACH',
  'ENETUNREACH',
  'EPIPE',
  'ECONNABORTED',
];
const NETWORK = /timed out|timeout|getaddrinfo|econn|socket|network|closed unexpectedly/;

/** Tested in this order: provider limits often arrive as a failed login. */
export function classifyReleveError(error: unknown): { cause: ReleveCause; detail: string } {
  const e = (error ?? {}) as {
    message?: unknown;
    code?: unknown;
    serverResponseCode?: unknown;
    responseText?: unknown;
    authenticationFailed?: unknown;
  };
  const message =
    typeof e.message === 'string' ? e.message : typeof error === 'string' ? error : '';
  const code = typeof e.code === 'string' ? e.code : '';
  const serverCode =
    typeof e.serverResponseCode === 'string' ? e.serverResponseCode.toUpperCase() : '';
  const responseText = typeof e.responseText === 'string' ? e.responseText : '';
  const text = `${responseText} ${message}`.toLowerCase();

  const openssl = /error:[0-9a-f]+:([^:]+):[^:]*:([^:]+):/i.exec(message);
  let detail =
    responseText.trim() ||
    (openssl ? `${openssl[1]} : ${openssl[2]}` : '') ||
    message.trim() ||
    code ||
    'erreur inconnue';
  detail = maskAddresses(detail.replace(/\s+/g, ' ').trim());
  if (code && !detail.includes(code)) detail = `${code} — ${detail}`;
  detail = bounded(detail);

  let cause: ReleveCause = 'unknown';
  if (['OVERQUOTA', 'LIMIT', 'UNAVAILABLE'].includes(serverCode) || QUOTA.test(text))
    cause = 'quota';
  else if (serverCode === 'NONEXISTENT' || MAILBOX.test(text)) cause = 'mailbox';
  else if (
    e.authenticationFailed === true ||
    serverCode === 'AUTHENTICATIONFAILED' ||
    serverCode === 'AUTHORIZATIONFAILED' ||
    AUTH.test(text)
  )
    cause = 'auth';
  else if (
    /^(ERR_SSL|ERR_TLS|CERT_|DEPTH_ZERO|UNABLE_TO_VERIFY|SELF_SIGNED|STARTTLS_)/.test(code) ||
    TLS.test(text)
  )
    cause = 'tls';
  else if (NETWORK_CODES.includes(code) || NETWORK.test(text)) cause = 'network';
  return { cause, detail };
}
