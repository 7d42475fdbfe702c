import { ImapFlow, type ImapFlowOptions } from 'imapflow';
import type { SecretStore } from '../stores/secrets.ts';
import { BulkReader, isLoginRefusal } from './bulk-reader.ts';
import {
  isTokenLogin,
  resolveCredentials,
  type AccessTokenProvider,
  type MailAuth,
  type MailCredentials,
} from './credentials.ts';
import { TokenLoginNotOfferedError } from './error-kinds.ts';
import {
  MAX_ANSWER_BYTES,
  MAX_LINE_BYTES,
  MAX_LITERAL_BYTES,
  OPEN_DEADLINE_MS,
} from './imap-limits.ts';
import type { LoginTurn } from './login-turn.ts';
import { withinTime } from './server-calls.ts';
import { startsWithTls, tlsOptions, type TlsContext, type TlsPolicy } from './tls-policy.ts';

/* An account's IMAP client, logged in under its TLS policy, and the raw commands read through it. */

export interface ImapEndpoint {
  imapHost: string;
  imapPort: number;
}

export interface ImapConfig {
  accountId: string;
  endpoints: ImapEndpoint;
  tls: TlsPolicy;
  auth: MailAuth;
}

export interface ImapDependencies extends TlsContext {
  secrets: Pick<SecretStore, 'get'>;
  tokens?: AccessTokenProvider;
  /** False: every read goes through the IMAP library, none through the bulk reader. */
  bulkReads?: boolean;
}

function clientOptions(
  config: ImapConfig,
  deps: ImapDependencies,
  credentials: MailCredentials,
): ImapFlowOptions {
  const { imapHost: host, imapPort: port } = config.endpoints;
  const secure = startsWithTls(port, config.tls.mode);
  return {
    host,
    port,
    secure,
    doSTARTTLS: secure ? undefined : true,
    tls: tlsOptions(config.tls, host, deps),
    auth: isTokenLogin(credentials)
      ? { user: credentials.user, accessToken: credentials.accessToken }
      : { user: credentials.user, pass: credentials.pass },
    logger: false,
    disableAutoIdle: true,
    // The library's own limits are about a gibibyte: a server could fill
    // the agent's memory with one endless line.
    maxLineLength: MAX_LINE_BYTES,
    maxLiteralSize: MAX_LITERAL_BYTES,
    maxResponseSize: MAX_ANSWER_BYTES,
  };
}

/**
 * The IMAP library's methods this client replaces although the library does
 * not document them: the release is pinned, and a start that no longer finds
 * one of them stops naming it instead of breaking every login.
 */
export const REPLACED_LIBRARY_METHODS = ['authenticate'] as const;

/** The replaced methods a library's client class lacks (none: the client can be opened). */
export function missingLibraryMethods(client: { prototype: object }): string[] {
  return REPLACED_LIBRARY_METHODS.filter(
    (name) => typeof (client.prototype as Record<string, unknown>)[name] !== 'function',
  );
}

/** Fails with the names of the IMAP library's replaced methods that are missing. */
export function checkImapLibrary(): void {
  const missing = missingLibraryMethods(ImapFlow);
  if (missing.length)
    throw new Error(
      `bibliothèque IMAP incompatible : méthode ${missing.map((m) => `ImapFlow.${m}`).join(', ')} introuvable`,
    );
}

/**
 * Opens one logged-in server connection under the account's TLS policy;
 * with `turn`, its login is made in turn with the bulk reader's opened
 * beside it.
 */
export async function openImapClient(
  config: ImapConfig,
  deps: ImapDependencies,
  turn?: LoginTurn,
): Promise<ImapFlow> {
  const credentials = await resolveCredentials(config.auth, deps.secrets, deps.tokens);
  const client = new ImapFlow(clientOptions(config, deps, credentials));
  client.on('error', () => {});
  // The library logs in between its greeting and its session's first
  // commands, with no hook of its own there: its login step is wrapped
  // (one of the replaced methods checked at the start).
  let untried = false;
  if (turn) {
    const library = client as unknown as { authenticate: () => Promise<unknown> };
    const authenticate = library.authenticate.bind(client);
    library.authenticate = () => {
      untried = true;
      return turn.main(() => {
        untried = false;
        return authenticate();
      });
    };
  }
  try {
    await withinOpenDeadline(client);
  } catch (error) {
    // Credentials refused on the other connection were not tried here: it
    // leaves as a client that gives up before logging in.
    if (untried) leaveUntried(client);
    else client.close();
    if (isTokenLogin(credentials)) {
      const caps = [...client.capabilities.keys()].map((c) => c.toUpperCase());
      const offered = caps.some(
        (c) => c === 'AUTH=OAUTHBEARER' || c === 'AUTH=XOAUTH2' || c === 'AUTH=XOAUTH',
      );
      if (caps.length && !offered) throw new TokenLoginNotOfferedError();
    }
    throw error;
  }
  return client;
}

/** The bulk reader's connection, logged in under the account's TLS policy (in `turn` when given). */
export async function openBulkReader(
  config: ImapConfig,
  deps: ImapDependencies,
  turn?: LoginTurn,
): Promise<BulkReader> {
  const credentials = await resolveCredentials(config.auth, deps.secrets, deps.tokens);
  const { imapHost: host, imapPort: port } = config.endpoints;
  return BulkReader.open(
    {
      host,
      port,
      secure: startsWithTls(port, config.tls.mode),
      tls: tlsOptions(config.tls, host, deps),
    },
    isTokenLogin(credentials)
      ? { user: credentials.user, accessToken: credentials.accessToken }
      : { user: credentials.user, pass: credentials.pass },
    turn && ((login) => turn.bulk(login, isLoginRefusal)),
  );
}

/**
 * Connects within the time an opening is given: a server that trickles its
 * greeting or its login's answer is not waited for past it.
 */
function withinOpenDeadline(client: ImapFlow): Promise<void> {
  return withinTime(
    OPEN_DEADLINE_MS,
    () => client.close(),
    () => client.connect(),
  );
}

type Exec = (
  command: string,
  attributes: unknown[],
  options: unknown,
) => Promise<{ next?: () => void }>;

/** LOGOUT before any login, through the library's raw command call, then the connection closed. */
function leaveUntried(client: ImapFlow): void {
  const exec = (client as unknown as { exec: Exec }).exec.bind(client);
  exec('LOGOUT', [], {})
    .then((answer) => answer.next?.())
    .catch(() => undefined)
    .finally(() => client.close());
}

/**
 * MYRIGHTS through the library's raw command call. The answer of a raw call
 * holds the connection's command queue until it is released: every later
 * command of the client waits for that release.
 */
export async function readMyRights(client: ImapFlow, path: string): Promise<string | null> {
  const exec = (client as unknown as { exec: Exec }).exec.bind(client);
  let rights: string | null = null;
  try {
    const answer = await exec('MYRIGHTS', [{ type: 'STRING', value: path }], {
      untagged: {
        MYRIGHTS: async (untagged: { attributes?: { value?: unknown }[] }) => {
          const last = untagged.attributes?.at(-1)?.value;
          if (typeof last === 'string') rights = last;
        },
      },
    });
    answer.next?.();
  } catch {
    return null;
  }
  return rights;
}
