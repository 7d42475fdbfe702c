/** An IMAP mailbox's settings and the one way this package opens a connection to it. */

import { ImapFlow } from 'imapflow';

export interface ImapAccount {
  readonly host: string;
  /** 993 when absent. */
  readonly port?: number;
  /** Implicit TLS; true when absent. */
  readonly secure?: boolean;
  readonly user: string;
  /** An application password; exclusive with accessToken. */
  readonly pass?: string;
  /** An OAuth2 bearer (a Pro Santé Connect token, for instance), sent as XOAUTH2. */
  readonly accessToken?: string;
  /** Demand the STARTTLS upgrade and fail rather than stay in clear. */
  readonly requireStartTls?: boolean;
  /** For logs; never the password. */
  readonly label?: string;
}

export const DEFAULT_IMAP_PORT = 993;

/** A connection with its logger off (its logs carry message metadata) and an error listener. */
export function imapClient(account: ImapAccount): ImapFlow {
  const auth = account.accessToken
    ? { user: account.user, accessToken: account.accessToken }
    : account.pass !== undefined && account.pass !== ''
      ? { user: account.user, pass: account.pass }
      : undefined;
  if (!auth) throw new Error(`Compte IMAP « ${account.user} » : ni mot de passe ni jeton d'accès`);
  const client = new ImapFlow({
    host: account.host,
    port: account.port ?? DEFAULT_IMAP_PORT,
    secure: account.secure ?? true,
    ...(account.requireStartTls ? { doSTARTTLS: true } : {}),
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
    throw error;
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
