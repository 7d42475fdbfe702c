// How a failure of the local agent reaches a page: a kind the page decides
// on, the agent's own text for the logs, and plain details. Every kind is
// listed here once, with the page's catalogue key for the text it shows.

export const AGENT_ERROR_KINDS = {
  /** Any failure the agent gives no kind: the page shows a general text. */
  internal: 'agent.error.internal',
  // Said by the shell, which carries the calls.
  'agent-stopped': 'agent.error.stopped',
  'agent-unavailable': 'agent.error.unavailable',
  'agent-write-failed': 'agent.error.writeFailed',
  'agent-timeout': 'agent.error.timeout',
  // Said by the agent's line server.
  'unknown-method': 'agent.error.unknownMethod',
  'request-too-long': 'agent.error.requestTooLong',
  /** No room left where the agent writes (disk full, or the user's quota spent): nothing was kept. */
  'disk-full': 'agent.error.diskFull',
  // An account that could not be opened.
  'auth-failed': 'imap.error.authFailed',
  'host-unreachable': 'imap.error.hostUnreachable',
  timeout: 'imap.error.timeout',
  'tls-certificate-untrusted': 'imap.error.tlsUntrusted',
  'token-not-offered': 'imap.error.tokenNotOffered',
  'connection-failed': 'imap.error.unknown',
  // A call the mail server did not see through.
  /** The connection was lost during the call and could not be made again for it. */
  'connection-lost': 'agent.error.connectionLost',
  /** details: `deadlineMs`. The server did not answer within the call's time (trickling, or silent). */
  'server-slow': 'agent.error.serverSlow',
  /** The server sent a line, a literal or an answer past the limits a connection takes. */
  'server-answer-too-large': 'agent.error.serverAnswerTooLarge',
  /** details: `accountId`. A call that needs the server while the account's connection is down. */
  'account-offline': 'agent.error.accountOffline',
  /** details: `accountId`. */
  'account-not-provisionable': 'agent.error.notProvisionable',
  /** details: `status`, and `error`, the identity service's OAuth error code, when it gave one. */
  'token-exchange-refused': 'auth.error.generic',
  /** A feed address the agent will not fetch (not https, or with credentials). */
  'feed-address-refused': 'feeds.notice.invalidUrl',
  /**
   * details: `port`. A port on 127.0.0.1 the workstation serves add-ons on is held by another
   * program (another user's, or a stranger's): nothing was sent to it.
   */
  'local-port-taken': 'agent.error.localPortTaken',
  /** A folder named by its path that the mailbox no longer holds (deleted or renamed on the server). */
  'folder-not-found': 'agent.error.folderNotFound',
  // A message, folder or attachment the offline cache cannot give.
  'local-folder-not-found': 'agent.error.localFolderNotFound',
  /** A message's source asked for while its body is not in the offline cache and the server is out of reach. */
  'source-unavailable-offline': 'agent.error.sourceUnavailableOffline',
  /** An attachment asked for while its message's body is not in the offline cache and the server is out of reach. */
  'body-unavailable-offline': 'agent.error.bodyUnavailableOffline',
  'attachment-not-found': 'agent.error.attachmentNotFound',
  // An OAuth mailbox whose access token could not be renewed.
  'oauth-provider-unreachable': 'agent.error.oauthProviderUnreachable',
  /** The provider answered with a failure of its own (not a refusal of the sign-in). */
  'oauth-provider-unavailable': 'agent.error.oauthProviderUnavailable',
  /** The stored sign-in cannot be used: the mailbox must be connected again. */
  'oauth-record-invalid': 'agent.error.oauthRecordInvalid',
  // A write refused while the stores on disk stay shut: nothing is kept in
  // memory only to be dropped at the unlock or at exit.
  /** The keyring does not give the stores' key (locked, its prompt dismissed, its item gone). */
  'keyring-locked': 'agent.error.keyringLocked',
  /** The secrets' store is damaged: the stores stay shut. */
  'stores-shut': 'agent.error.storesShut',
  /**
   * The sending server refused the message, its sender or a recipient; nothing went.
   * details: `code` (its reply code, 550…), `step` ("sender", "recipient" or "message"),
   * `status` (its enhanced status code, 5.1.1…) and `recipients` (the refused ones), when known.
   */
  'send-refused': 'agent.error.sendRefused',
} as const satisfies Record<string, string>;

export type AgentErrorKind = keyof typeof AGENT_ERROR_KINDS;

/** What the page needs besides the kind: names and codes, never a sentence. */
export type AgentErrorDetails = Readonly<Record<string, string | number | boolean>>;

/** An agent error as it crosses the line server, the shell and the bridge. */
export interface AgentErrorValue {
  kind: AgentErrorKind;
  /**
   * The agent's own text, in French, for the logs; a page shows it only
   * after the general text of an `internal` failure.
   */
  message: string;
  details?: AgentErrorDetails;
}

export function isAgentErrorKind(value: unknown): value is AgentErrorKind {
  return typeof value === 'string' && Object.hasOwn(AGENT_ERROR_KINDS, value);
}

/** The catalogue key of a kind's text. */
export function agentErrorTextKey(kind: AgentErrorKind): string {
  return AGENT_ERROR_KINDS[kind];
}

const DETAIL_KEY = /^[A-Za-z][A-Za-z0-9_]{0,63}$/;
const MAX_DETAILS = 16;
const MAX_DETAIL_TEXT = 256;

/** Keeps only short named scalars: details are values the page maps, never text it parses. */
export function plainDetails(value: unknown): AgentErrorDetails | undefined {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return undefined;
  const kept: Record<string, string | number | boolean> = {};
  let count = 0;
  for (const [key, item] of Object.entries(value)) {
    if (count === MAX_DETAILS) break;
    if (!DETAIL_KEY.test(key)) continue;
    const keep =
      typeof item === 'boolean' ||
      (typeof item === 'number' && Number.isFinite(item)) ||
      (typeof item === 'string' && item.length <= MAX_DETAIL_TEXT);
    if (!keep) continue;
    kept[key] = item;
    count += 1;
  }
  return count ? kept : undefined;
}

/**
 * Reads an error value off the wire; null when it is not one. A kind this
 * side does not list (a newer agent) reads as `internal`.
 */
export function readAgentError(value: unknown): AgentErrorValue | null {
  if (typeof value !== 'object' || value === null) return null;
  const { kind, message, details } = value as Record<string, unknown>;
  if (typeof kind !== 'string' || typeof message !== 'string') return null;
  const kept = plainDetails(details);
  return {
    kind: isAgentErrorKind(kind) ? kind : 'internal',
    message,
    ...(kept ? { details: kept } : {}),
  };
}
