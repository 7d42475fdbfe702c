import type { Socket } from 'node:net';
import type { ConnectionOptions, TLSSocket } from 'node:tls';
import { openSocket, upgradeSocket } from './line-client.ts';
import { resolveCredentials, type AccessTokenProvider, type MailAuth } from './credentials.ts';
import { mailErrorKind, type MailErrorKind } from './error-kinds.ts';
import { startsWithTls, tlsOptions, type TlsContext, type TlsPolicy } from './tls-policy.ts';

/** Why a POP3 exchange failed, as the relay status and the account form show it. */
export type Pop3Reason = 'insecure' | 'auth-failed' | 'unsupported' | 'unreachable' | 'failed';

export interface Pop3Settings {
  host: string;
  /** The configured port; else 995 for implicit TLS, 110 for STLS. */
  port?: number;
  tls: TlsPolicy;
  auth: MailAuth;
}

export interface Pop3Message {
  /** The server's unique id (UIDL). */
  uid: string;
  /** The message exactly as the server sent it, dot-stuffing removed. */
  raw: Buffer;
}

export interface FetchOptions {
  knownUids: ReadonlySet<string>;
  deleteAfterFetch?: boolean;
  /**
   * Takes each new message; DELE waits until it has resolved, so a message
   * is deleted on the server only once it is safely stored here.
   */
  onMessage?: (message: Pop3Message) => void | Promise<void>;
}

export type FetchAnswer =
  | { ok: true; messages?: Pop3Message[]; serverUids: string[] }
  | { ok: false; reason: Pop3Reason; detail: string };

export type Pop3TestAnswer =
  { ok: true } | { ok: false; errorKind: MailErrorKind | 'unsupported'; detail?: string };

export interface Pop3Client {
  test(settings: Pop3Settings): Promise<Pop3TestAnswer>;
  fetchNew(settings: Pop3Settings, options: FetchOptions): Promise<FetchAnswer>;
}

export interface Pop3Dependencies extends TlsContext {
  tokens?: AccessTokenProvider;
  /** Socket inactivity allowed while waiting for an answer. */
  timeoutMs?: number;
  /** Bytes an answer may pile up before it is complete. */
  maxAnswerBytes?: number;
}

export const POP3_TIMEOUT_MS = 30_000;
export const POP3_MAX_ANSWER_BYTES = 64 * 1024 * 1024;
/**
 * What one line held apart costs beyond its bytes (the buffer view or string
 * and its slot): counted against the ceiling, so that a flood of empty lines
 * is bounded by the memory it takes, not only by its bytes.
 */
export const POP3_LINE_COST = 96;

export class Pop3Error extends Error {
  override name = 'Pop3Error';
  readonly reason: Pop3Reason | undefined;
  readonly code: string | undefined;
  /** The server's line, for an answer that was refused. */
  readonly line: string | undefined;
  constructor(message: string, options: { reason?: Pop3Reason; code?: string; line?: string }) {
    super(message);
    this.reason = options.reason;
    this.code = options.code;
    this.line = options.line;
  }
}

const CRLF = Buffer.from('\r\n');
const EMPTY = Buffer.alloc(0);

const timedOut = () => new Pop3Error('POP3 : délai dépassé.', { code: 'ETIMEDOUT' });

/** A POP3 status line says yes with "+OK", a continuation with "+ " or a bare "+". */
export function isPositive(line: string): boolean {
  return line.startsWith('+OK') || line.startsWith('+ ') || line === '+';
}

/** The lines of a UIDL answer that carry a message number and an id; others are skipped. */
export function parseUidl(lines: string[]): { number: number; uid: string }[] {
  const listed: { number: number; uid: string }[] = [];
  for (const line of lines) {
    const match = /^(\d+)\s+(\S+)/.exec(line);
    if (match) listed.push({ number: Number(match[1]), uid: match[2] as string });
  }
  return listed;
}

/** Turns a failure into the relay's reason: POP3's own reasons stand, the rest by kind. */
export function pop3Reason(error: unknown): Pop3Reason {
  if (error instanceof Pop3Error && error.reason) return error.reason;
  const kind = mailErrorKind(error);
  if (kind === 'host-unreachable' || kind === 'timeout') return 'unreachable';
  if (kind === 'tls-certificate-untrusted') return 'insecure';
  return 'failed';
}

function testKind(error: unknown): MailErrorKind | 'unsupported' {
  if (error instanceof Pop3Error && error.reason) {
    if (error.reason === 'auth-failed') return 'auth-failed';
    if (error.reason === 'insecure' || error.reason === 'unsupported') return 'unsupported';
    if (error.reason === 'unreachable') return 'host-unreachable';
    return 'unknown';
  }
  return mailErrorKind(error);
}

function message(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * One POP3 connection: reads answers as bytes, line by line, with an
 * inactivity deadline and a ceiling on what an unfinished answer may hold.
 */
class Pop3Connection {
  #socket: Socket | TLSSocket;
  readonly #host: string;
  readonly #timeoutMs: number;
  readonly #maxBytes: number;
  #lines: Buffer[] = [];
  /** The next line to hand out: a queue read from its head without shifting the array. */
  #next = 0;
  #queued = 0;
  #tail: Buffer[] = [];
  #tailLength = 0;
  #failure: Error | undefined;
  #waiter: (() => void) | undefined;

  private constructor(socket: Socket | TLSSocket, host: string, deps: Pop3Dependencies) {
    this.#socket = socket;
    this.#host = host;
    this.#timeoutMs = deps.timeoutMs ?? POP3_TIMEOUT_MS;
    this.#maxBytes = deps.maxAnswerBytes ?? POP3_MAX_ANSWER_BYTES;
    this.#attach(socket);
  }

  static async open(
    host: string,
    port: number,
    tls: ConnectionOptions | null,
    deps: Pop3Dependencies,
  ): Promise<Pop3Connection> {
    const timeoutMs = deps.timeoutMs ?? POP3_TIMEOUT_MS;
    const socket = await openSocket(host, port, tls, timeoutMs, timedOut);
    return new Pop3Connection(socket, host, deps);
  }

  #attach(socket: Socket | TLSSocket): void {
    socket.setTimeout(this.#timeoutMs, () => this.#fail(timedOut()));
    socket.on('data', (chunk: Buffer) => this.#take(chunk));
    socket.on('error', (error) => this.#fail(error));
    socket.on('close', () =>
      this.#fail(new Pop3Error('POP3 : connexion fermée par le serveur.', { code: 'ECONNRESET' })),
    );
  }

  #take(chunk: Buffer): void {
    let start = 0;
    let end: number;
    while ((end = chunk.indexOf(10, start)) >= 0) {
      const piece = chunk.subarray(start, end);
      let line = this.#tail.length ? Buffer.concat([...this.#tail, piece]) : piece;
      if (line.length && line[line.length - 1] === 13) line = line.subarray(0, line.length - 1);
      this.#tail = [];
      this.#tailLength = 0;
      this.#lines.push(line);
      this.#queued += line.length + 2 + POP3_LINE_COST;
      start = end + 1;
    }
    if (start < chunk.length) {
      this.#tail.push(chunk.subarray(start));
      this.#tailLength += chunk.length - start;
    }
    if (this.#queued + this.#tailLength > this.#maxBytes) this.#overflow();
    this.#waiter?.();
  }

  #overflow(): void {
    this.#fail(new Pop3Error('POP3 : réponse trop volumineuse.', { reason: 'failed' }));
    this.#socket.destroy();
  }

  #fail(error: Error): void {
    this.#failure ??= error;
    this.#waiter?.();
  }

  async #line(): Promise<Buffer> {
    for (;;) {
      const next = this.#lines[this.#next];
      if (next !== undefined) {
        this.#lines[this.#next++] = EMPTY;
        if (this.#next === this.#lines.length) {
          this.#lines = [];
          this.#next = 0;
        }
        this.#queued -= next.length + 2 + POP3_LINE_COST;
        return next;
      }
      if (this.#failure) throw this.#failure;
      await new Promise<void>((resolve) => {
        this.#waiter = resolve;
      });
      this.#waiter = undefined;
    }
  }

  /** A status line; a refusal throws with the line kept. */
  async status(refusal?: Pop3Reason): Promise<string> {
    const line = (await this.#line()).toString('latin1');
    if (!isPositive(line))
      throw new Pop3Error('POP3 : réponse -ERR.', {
        line,
        ...(refusal ? { reason: refusal } : {}),
      });
    return line;
  }

  /**
   * The body of a multi-line answer, each line ending in CRLF, without the
   * dot-stuffing, copied into one growing buffer: no object is kept per line.
   * `perLine` is what each line will cost its reader beyond its bytes.
   */
  async body(perLine = 0): Promise<Buffer> {
    let out = Buffer.allocUnsafe(4096);
    let size = 0;
    let cost = 0;
    for (;;) {
      const line = await this.#line();
      if (line.length === 1 && line[0] === 46) return out.subarray(0, size);
      const text = line[0] === 46 ? line.subarray(1) : line;
      if (size + text.length + 2 > out.length) {
        const bigger = Buffer.allocUnsafe(Math.max(out.length * 2, size + text.length + 2));
        out.copy(bigger, 0, 0, size);
        out = bigger;
      }
      size += text.copy(out, size);
      size += CRLF.copy(out, size);
      cost += text.length + 2 + perLine;
      if (cost > this.#maxBytes) {
        this.#overflow();
        throw this.#failure;
      }
    }
  }

  /** A multi-line answer read as text lines, each line counted at what its string costs. */
  async lines(): Promise<string[]> {
    const text = (await this.body(POP3_LINE_COST)).toString('latin1');
    return text ? text.replace(/\r\n$/, '').split('\r\n') : [];
  }

  send(text: string): void {
    this.#socket.write(`${text}\r\n`);
  }

  /**
   * Runs the TLS handshake on the socket already open (after STLS). Bytes
   * already received past the STLS answer came in clear from anyone on the
   * path: such a server is refused rather than read.
   */
  async upgrade(tls: ConnectionOptions): Promise<void> {
    if (this.#lines.length || this.#tailLength)
      throw new Pop3Error('POP3 : données reçues en clair après STLS : connexion refusée.', {
        reason: 'insecure',
      });
    const secure = await upgradeSocket(this.#socket, this.#host, tls, this.#timeoutMs, timedOut);
    this.#socket = secure;
    this.#attach(secure);
  }

  destroy(): void {
    this.#socket.removeAllListeners('close');
    this.#socket.destroy();
  }
}

async function capabilities(connection: Pop3Connection): Promise<string[]> {
  connection.send('CAPA');
  try {
    await connection.status();
  } catch (error) {
    if (error instanceof Pop3Error && error.line !== undefined) return [];
    throw error;
  }
  return connection.lines();
}

function hasLineBreak(text: string): boolean {
  return /[\r\n]/.test(text);
}

async function authenticate(
  connection: Pop3Connection,
  capabilityLines: string[],
  auth: MailAuth,
  deps: Pop3Dependencies,
): Promise<void> {
  const credentials = await resolveCredentials(auth, deps.secrets, deps.tokens);
  const refused = () => new Pop3Error('POP3 : identifiants refusés.', { reason: 'auth-failed' });
  if ('accessToken' in credentials) {
    if (hasLineBreak(credentials.user) || hasLineBreak(credentials.accessToken)) throw refused();
    const sasl = capabilityLines.find((line) => /^SASL\b/i.test(line)) ?? '';
    if (!sasl.toUpperCase().split(/\s+/).includes('XOAUTH2'))
      throw new Pop3Error("POP3 : le serveur n'accepte pas la connexion par jeton (XOAUTH2).", {
        reason: 'unsupported',
      });
    const initial = `user=${credentials.user}\x01auth=Bearer ${credentials.accessToken}\x01\x01`;
    connection.send(`AUTH XOAUTH2 ${Buffer.from(initial).toString('base64')}`);
    const line = await connection.status('auth-failed');
    if (!line.startsWith('+OK')) {
      // A continuation carries the server's error details: an empty line ends the exchange.
      connection.send('');
      await connection.status('auth-failed');
    }
    return;
  }
  if (hasLineBreak(credentials.user) || hasLineBreak(credentials.pass)) throw refused();
  connection.send(`USER ${credentials.user}`);
  await connection.status('auth-failed');
  connection.send(`PASS ${credentials.pass}`);
  await connection.status('auth-failed');
}

/** Opens, secures and signs in; hands the connection to `work`, then says QUIT. */
async function session<T>(
  settings: Pop3Settings,
  deps: Pop3Dependencies,
  work: (connection: Pop3Connection) => Promise<T>,
): Promise<T> {
  const mode = settings.tls.mode;
  if (mode !== 'implicit-tls' && mode !== 'starttls')
    throw new Pop3Error('POP3 : connexion non chiffrée refusée.', { reason: 'insecure' });
  const port = settings.port ?? (mode === 'implicit-tls' ? 995 : 110);
  const tls = tlsOptions(settings.tls, settings.host, deps);
  const immediate = startsWithTls(port, mode);
  const connection = await Pop3Connection.open(settings.host, port, immediate ? tls : null, deps);
  try {
    await connection.status();
    if (!immediate) {
      const before = await capabilities(connection);
      if (!before.some((line) => line.toUpperCase() === 'STLS'))
        throw new Pop3Error('POP3 : le serveur ne propose pas STLS : connexion refusée en clair.', {
          reason: 'insecure',
        });
      connection.send('STLS');
      await connection.status('insecure');
      await connection.upgrade(tls);
    }
    await authenticate(connection, await capabilities(connection), settings.auth, deps);
    const result = await work(connection);
    connection.send('QUIT');
    await connection.status().catch(() => undefined);
    return result;
  } finally {
    connection.destroy();
  }
}

/** The agent's own POP3 client: a connection test, and the fetch of new messages. */
export function createPop3Client(deps: Pop3Dependencies): Pop3Client {
  return {
    async test(settings) {
      try {
        await session(settings, deps, async () => undefined);
        return { ok: true };
      } catch (error) {
        return { ok: false, errorKind: testKind(error), detail: message(error) };
      }
    },
    async fetchNew(settings, options) {
      try {
        return await session(settings, deps, async (connection) => {
          connection.send('UIDL');
          await connection.status('unsupported');
          const listed = parseUidl(await connection.lines());
          const messages: Pop3Message[] = [];
          for (const { number, uid } of listed) {
            if (options.knownUids.has(uid)) continue;
            connection.send(`RETR ${number}`);
            await connection.status('failed');
            const fetched = { uid, raw: await connection.body() };
            if (options.onMessage) await options.onMessage(fetched);
            else messages.push(fetched);
            if (options.deleteAfterFetch) {
              connection.send(`DELE ${number}`);
              await connection.status('failed');
            }
          }
          const serverUids = listed.map((entry) => entry.uid);
          return options.onMessage
            ? { ok: true as const, serverUids }
            : { ok: true as const, messages, serverUids };
        });
      } catch (error) {
        return { ok: false, reason: pop3Reason(error), detail: message(error) };
      }
    },
  };
}
