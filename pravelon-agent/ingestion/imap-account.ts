/**
 * An IMAP mailbox's settings and the one way this package opens a connection
 * to it: implicit TLS, or STARTTLS that must succeed, the server's
 * certificate checked either way. No credential ever leaves in clear.
 */

import { getCACertificates } from 'node:tls';
import { ImapFlow } from 'imapflow';

export interface ImapAccount {
  readonly host: string;
  /** 993 when absent. */
  readonly port?: number;
  /** Implicit TLS; true when absent. False: STARTTLS, refused when the server does not offer it. */
  readonly secure?: boolean;
  /**
   * PEM certificates trusted beside the platform's for this server: the
   * national health PKI's roots, handed over by the workstation when its own
   * policy trusts them for this mailbox.
   */
  readonly trustedRoots?: readonly string[];
  readonly user: string;
  /** An application password; exclusive with accessToken. */
  readonly pass?: string;
  /** An OAuth2 bearer (a Pro Santé Connect token, for instance), sent as XOAUTH2. */
  readonly accessToken?: string;
  /** For logs; never the password. */
  readonly label?: string;
}

export const DEFAULT_IMAP_PORT = 993;

/**
 * A server that did not upgrade the connection to TLS when asked (STARTTLS
 * not offered, or refused): the connection was closed before any login.
 */
export class StartTlsRefusedError extends Error {
  override name = 'StartTlsRefusedError';
  readonly code = 'STARTTLS_ABSENT';
  constructor() {
    super(
      'le serveur ne propose pas STARTTLS : connexion en clair refusée, aucun identifiant envoyé',
    );
  }
}

/** The library's own failure when the upgrade it was told to demand did not happen. */
function startTlsRefused(error: unknown): boolean {
  const e = error as { tlsFailed?: unknown; message?: unknown } | null;
  return e?.tlsFailed === true && e.message === 'Server does not support STARTTLS';
}

/** A connection with its logger off (its logs carry message metadata) and an error listener. */
export function imapClient(account: ImapAccount): ImapFlow {
  const auth = account.accessToken
    ? { user: account.user, accessToken: account.accessToken }
    : account.pass !== undefined && account.pass !== ''
      ? { user: account.user, pass: account.pass }
      : undefined;
  if (!auth) throw new Error(`Compte IMAP « ${account.user} » : ni mot de passe ni jeton d'accès`);
  const secure = account.secure ?? true;
  const client = new ImapFlow({
    host: account.host,
    port: account.port ?? DEFAULT_IMAP_PORT,
    secure,
    // Without implicit TLS the upgrade is demanded: a server (or whoever sits
    // on the path) that leaves STARTTLS out gets no login.
    ...(secure ? {} : { doSTARTTLS: true }),
    // As the workstation's own client: the certificate is checked whatever the environment says.
    tls: {
      rejectUnauthorized: true,
      minVersion: 'TLSv1.2',
      ...(account.trustedRoots?.length
        ? { ca: [...getCACertificates('default'), ...account.trustedRoots] }
        : {}),
    },
    auth,
    logger: false,
    // A server that stops answering must fail the pass, never hang it.
    connectionTimeout: 30_000,
    greetingTimeout: 15_000,
    socketTimeout: 120_000,
  });
  // An asynchronous failure (idle time-out, server cut) rejects the operation
  // under way; without a listener it would end the process.
  client.on('error', (error: Error) => {
    const raw = (error as { code?: unknown }).code;
    const code = typeof raw === 'string' && raw ? raw : 'inconnu';
    process.stderr.write(`[imap] connexion perdue : ${code}\n`);
  });
  return client;
}

/** Connects, runs the work on the connection, and always logs out. */
export async function withImap<T>(
  account: ImapAccount,
  work: (client: ImapFlow) => Promise<T>,
): Promise<T> {
  const client = imapClient(account);
  try {
    await client.connect();
  } catch (error) {
    // A refused login can leave the socket open: it must not outlive the attempt.
    client.close();
    throw startTlsRefused(error) ? new StartTlsRefusedError() : error;
  }
  try {
    return await work(client);
  } finally {
    try {
      await client.logout();
    } catch {
      client.close();
    }
  }
}
