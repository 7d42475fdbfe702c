// A ManageSieve client: one connection per call, TLS before any credential,
// the few commands the agent needs to publish and read its script.

import { connect as tcpConnect, isIP, type Socket } from 'node:net';
import { connect as tlsConnect } from 'node:tls';
import { isTokenLogin, type MailCredentials } from '../mail/credentials.ts';
import { tlsOptions, type TlsContext, type TlsPolicy } from '../mail/tls-policy.ts';

export const MANAGESIEVE_PORT = 4190;
const IDLE_LIMIT_MS = 15_000;
const MAX_LITERAL = 1_048_576;
const MAX_QUOTED_AUTH = 1_024;

export type ManageSieveReason =
  'insecure' | 'unsupported' | 'failed' | 'auth-failed' | 'unreachable' | 'conflict';

/** A failure of the exchange, with the reason the methods answer. */
export class ManageSieveFailure extends Error {
  override name = 'ManageSieveFailure';
  readonly reason: ManageSieveReason;
  constructor(reason: ManageSieveReason, message = `ManageSieve : ${reason}`) {
    super(message);
    this.reason = reason;
  }
}

type Token = { kind: 'atom' | 'string'; text: string };

/** Longest quoted string or atom accepted. */
const MAX_TOKEN = 65_536;
/** Largest answer accepted, its lines up to the status line: a script and some room. */
const MAX_ANSWER = MAX_LITERAL + MAX_TOKEN;

type Mode =
  | 'between'
  | 'atom'
  | 'paren'
  | 'quoted'
  | 'escape'
  | 'size'
  | 'after-size'
  | 'after-size-cr'
  | 'literal'
  | 'after-cr';

const tooLong = () => new ManageSieveFailure('failed', 'ManageSieve : réponse trop longue.');
const badLiteral = () => new ManageSieveFailure('failed', 'ManageSieve : littéral invalide.');

/**
 * The server's lines of tokens, read as its bytes come: each byte is looked
 * at once, and a token cut between two pieces goes on where it stopped, so an
 * answer costs its size whatever the pieces it comes in. A quoted string or
 * an atom past `MAX_TOKEN`, a literal past `MAX_LITERAL` and an answer past
 * `MAX_ANSWER` end the exchange.
 */
export class ResponseLines {
  #lines: Token[][] = [];
  #tokens: Token[] = [];
  #mode: Mode = 'between';
  /** The bytes of the token under way: pieces before the current one, then the current one from `#from`. */
  #parts: Buffer[] = [];
  #length = 0;
  #from = 0;
  #size = '';
  #left = 0;
  /** Bytes received since the last status line. */
  #answer = 0;

  /** Whether bytes were received that are not yet handed out as lines. */
  get held(): boolean {
    const mode = this.#mode;
    return (
      this.#lines.length > 0 ||
      this.#tokens.length > 0 ||
      (mode !== 'between' && mode !== 'after-cr')
    );
  }

  /** The next whole line, or null while none is complete. */
  take(): Token[] | null {
    return this.#lines.shift() ?? null;
  }

  push(chunk: Buffer): void {
    this.#answer += chunk.length;
    this.#from = 0;
    for (let i = 0; i < chunk.length; i++) {
      const c = chunk[i]!;
      if (this.#mode === 'after-cr') {
        // A line may end with a lone CR.
        this.#mode = 'between';
        if (c === 0x0a) continue;
      }
      switch (this.#mode) {
        case 'between':
          if (c === 0x20) break;
          if (c === 0x0d) {
            this.#endLine(chunk.length - i - 1);
            this.#mode = 'after-cr';
          } else if (c === 0x0a) this.#endLine(chunk.length - i - 1);
          else if (c === 0x22) this.#start('quoted', i + 1);
          else if (c === 0x7b) {
            this.#mode = 'size';
            this.#size = '';
          } else this.#start(c === 0x28 ? 'paren' : 'atom', i);
          break;
        case 'paren':
          if (c === 0x29) this.#mode = 'atom';
          break;
        case 'atom':
          if (c === 0x20 || c === 0x0d || c === 0x0a) {
            this.#token('atom', chunk, i);
            this.#mode = 'between';
            i--;
          }
          break;
        case 'quoted':
          if (c === 0x5c) {
            // The backslash is left out: the bytes go on after it.
            this.#keep(chunk, i);
            this.#from = i + 1;
            this.#mode = 'escape';
          } else if (c === 0x22) {
            this.#token('string', chunk, i);
            this.#mode = 'between';
          }
          break;
        case 'escape':
          this.#mode = 'quoted';
          break;
        case 'size':
          if (c === 0x7d) {
            const match = /^(\d{1,12})\+?$/.exec(this.#size);
            const size = match ? Number(match[1]) : NaN;
            if (!(size <= MAX_LITERAL)) throw badLiteral();
            this.#left = size;
            this.#mode = 'after-size';
          } else if (this.#size.length > 13) throw badLiteral();
          else this.#size += String.fromCharCode(c);
          break;
        case 'after-size':
        case 'after-size-cr':
          if (c === 0x0d && this.#mode === 'after-size') {
            this.#mode = 'after-size-cr';
            break;
          }
          this.#start('literal', c === 0x0a ? i + 1 : i);
          if (c !== 0x0a) i--;
          break;
        case 'literal': {
          const take = Math.min(this.#left, chunk.length - i);
          this.#left -= take;
          i += take - 1;
          break;
        }
      }
      if (this.#mode === 'literal' && this.#left === 0) {
        this.#token('string', chunk, i + 1, true);
        this.#mode = 'between';
      }
    }
    if (this.#collecting()) {
      this.#keep(chunk, chunk.length);
      if (this.#mode !== 'literal' && this.#length > MAX_TOKEN) throw tooLong();
    }
    if (this.#answer > MAX_ANSWER) throw tooLong();
  }

  #collecting(): boolean {
    const m = this.#mode;
    return m === 'atom' || m === 'paren' || m === 'quoted' || m === 'escape' || m === 'literal';
  }

  #start(mode: Mode, from: number): void {
    this.#mode = mode;
    this.#parts = [];
    this.#length = 0;
    this.#from = from;
  }

  #keep(chunk: Buffer, end: number): void {
    if (end > this.#from) {
      this.#parts.push(chunk.subarray(this.#from, end));
      this.#length += end - this.#from;
    }
    this.#from = end;
  }

  /** Ends the token under way; a literal is bounded by its announced size, the others by `MAX_TOKEN`. */
  #token(kind: Token['kind'], chunk: Buffer, end: number, literal = false): void {
    this.#keep(chunk, end);
    if (!literal && this.#length > MAX_TOKEN) throw tooLong();
    const text = Buffer.concat(this.#parts, this.#length).toString('utf8');
    this.#parts = [];
    this.#length = 0;
    this.#tokens.push({ kind, text });
  }

  /** Ends the line; `after` bytes of the piece remain, and count towards the next answer once it is a status line. */
  #endLine(after: number): void {
    const tokens = this.#tokens;
    this.#tokens = [];
    this.#lines.push(tokens);
    if (status(tokens)) this.#answer = after;
  }
}

const quoted = (text: string) => `"${text.replace(/[\\"]/g, (c) => `\\${c}`)}"`;
const status = (tokens: Token[]) => {
  const first = tokens[0];
  const word = first?.kind === 'atom' ? first.text.toUpperCase() : '';
  return word === 'OK' || word === 'NO' || word === 'BYE' ? word : null;
};

const UNTRUSTED = new Set([
  'UNABLE_TO_VERIFY_LEAF_SIGNATURE',
  'UNABLE_TO_GET_ISSUER_CERT',
  'UNABLE_TO_GET_ISSUER_CERT_LOCALLY',
  'DEPTH_ZERO_SELF_SIGNED_CERT',
  'SELF_SIGNED_CERT_IN_CHAIN',
  'CERT_HAS_EXPIRED',
  'CERT_NOT_YET_VALID',
  'CERT_UNTRUSTED',
  'CERT_REJECTED',
  'ERR_TLS_CERT_ALTNAME_INVALID',
]);

/** The reason a socket error gives. */
export function reasonOf(error: unknown): ManageSieveReason {
  if (error instanceof ManageSieveFailure) return error.reason;
  const code = (error as { code?: unknown } | null)?.code;
  if (code === 'ECONNREFUSED') return 'unsupported';
  if (
    code === 'ENOTFOUND' ||
    code === 'EAI_AGAIN' ||
    code === 'EHOSTUNREACH' ||
    code === 'ENETUNREACH' ||
    code === 'ETIMEDOUT'
  )
    return 'unreachable';
  if (typeof code === 'string' && UNTRUSTED.has(code)) return 'insecure';
  return 'failed';
}

export interface ManageSieveLogin {
  host: string;
  tls: TlsPolicy;
  context: TlsContext;
  credentials: MailCredentials;
}

export interface ScriptEntry {
  name: string;
  active: boolean;
}

/** An authenticated ManageSieve connection. */
export class ManageSieveSession {
  #socket: Socket;
  #reader = new ResponseLines();
  #failure: unknown = null;
  #wake: (() => void) | null = null;
  #listeners: { data: (d: Buffer) => void; error: (e: Error) => void; close: () => void };
  capabilities = new Map<string, string>();
  extensions = new Set<string>();
  mechanisms = new Set<string>();

  private constructor(socket: Socket) {
    this.#socket = socket;
    this.#listeners = {
      data: (d) => {
        try {
          this.#reader.push(d);
        } catch (error) {
          this.#fail(error);
          this.#socket.destroy();
        }
        this.#notify();
      },
      error: (e) => this.#fail(e),
      close: () =>
        this.#fail(
          new ManageSieveFailure('failed', 'ManageSieve : connexion fermée par le serveur.'),
        ),
    };
    this.#attach(socket);
  }

  #notify(): void {
    const wake = this.#wake;
    this.#wake = null;
    wake?.();
  }

  #fail(error: unknown): void {
    this.#failure ??= error;
    this.#notify();
  }

  #attach(socket: Socket): void {
    this.#socket = socket;
    socket.on('data', this.#listeners.data);
    socket.on('error', this.#listeners.error);
    socket.on('close', this.#listeners.close);
    socket.setTimeout(IDLE_LIMIT_MS, () => {
      this.#fail(new ManageSieveFailure('unreachable', 'ManageSieve : délai dépassé.'));
      socket.destroy();
    });
  }

  #detach(socket: Socket): void {
    socket.off('data', this.#listeners.data);
    socket.off('error', this.#listeners.error);
    socket.off('close', this.#listeners.close);
    socket.setTimeout(0);
  }

  async #line(): Promise<Token[]> {
    for (;;) {
      const line = this.#reader.take();
      if (line) return line;
      if (this.#failure) throw this.#failure;
      await new Promise<void>((resolve) => (this.#wake = resolve));
    }
  }

  /** The lines before the status line, and the status. */
  async #response(): Promise<{ lines: Token[][]; status: string }> {
    const lines: Token[][] = [];
    for (;;) {
      const tokens = await this.#line();
      const word = status(tokens);
      if (word) return { lines, status: word };
      lines.push(tokens);
    }
  }

  #send(data: string | Buffer): void {
    this.#socket.write(data);
  }

  async #command(command: string | Buffer): Promise<Token[][]> {
    this.#send(command);
    const { lines, status: word } = await this.#response();
    if (word !== 'OK') throw new ManageSieveFailure('failed');
    return lines;
  }

  async #readCapabilities(): Promise<void> {
    const { lines, status: word } = await this.#response();
    if (word !== 'OK') throw new ManageSieveFailure('failed');
    this.capabilities = new Map(
      lines.filter((l) => l.length).map((l) => [l[0]!.text.toUpperCase(), l[1]?.text ?? '']),
    );
  }

  /** Connects, moves to TLS and signs in; throws a `ManageSieveFailure` or a socket error. */
  static async open(login: ManageSieveLogin, port = MANAGESIEVE_PORT): Promise<ManageSieveSession> {
    const socket = tcpConnect({ host: login.host, port });
    const session = new ManageSieveSession(socket);
    try {
      await session.#readCapabilities();
      if (!session.capabilities.has('STARTTLS')) throw new ManageSieveFailure('insecure');
      await session.#command('STARTTLS\r\n');
      await session.#startTls(login);
      await session.#readCapabilities();
      session.extensions = new Set(
        (session.capabilities.get('SIEVE') ?? '').toLowerCase().split(/\s+/).filter(Boolean),
      );
      session.mechanisms = new Set(
        (session.capabilities.get('SASL') ?? '').toUpperCase().split(/\s+/).filter(Boolean),
      );
      await session.#authenticate(login.credentials);
      return session;
    } catch (error) {
      session.destroy();
      throw error;
    }
  }

  async #startTls(login: ManageSieveLogin): Promise<void> {
    const plain = this.#socket;
    this.#detach(plain);
    // Bytes past the STARTTLS answer came in clear and may be forged.
    if (this.#reader.held)
      throw new ManageSieveFailure(
        'insecure',
        'ManageSieve : données reçues en clair après STARTTLS : connexion refusée.',
      );
    const options = tlsOptions(login.tls, login.host, login.context);
    const secure = tlsConnect({
      ...options,
      socket: plain,
      host: login.host,
      ...(isIP(login.host) ? {} : { servername: login.host }),
    });
    this.#reader = new ResponseLines();
    this.#attach(secure);
    await new Promise<void>((resolve, reject) => {
      secure.once('secureConnect', resolve);
      secure.once('error', reject);
    });
  }

  async #authenticate(credentials: MailCredentials): Promise<void> {
    let mechanism: string;
    let initial: Buffer;
    if (isTokenLogin(credentials)) {
      const bearer = `auth=Bearer ${credentials.accessToken}\x01\x01`;
      if (this.mechanisms.has('OAUTHBEARER')) {
        mechanism = 'OAUTHBEARER';
        initial = Buffer.from(`n,a=${credentials.user},\x01${bearer}`, 'utf8');
      } else if (this.mechanisms.has('XOAUTH2')) {
        mechanism = 'XOAUTH2';
        initial = Buffer.from(`user=${credentials.user}\x01${bearer}`, 'utf8');
      } else throw new ManageSieveFailure('unsupported');
    } else {
      if (!this.mechanisms.has('PLAIN')) throw new ManageSieveFailure('unsupported');
      mechanism = 'PLAIN';
      initial = Buffer.from(`\0${credentials.user}\0${credentials.pass}`, 'utf8');
    }
    this.#send(authenticateCommand(mechanism, initial));
    for (;;) {
      const tokens = await this.#line();
      const word = status(tokens);
      if (word === 'OK') return;
      if (word) throw new ManageSieveFailure('auth-failed');
      // A challenge: this client has nothing more to say, so it cancels.
      this.#send('"*"\r\n');
    }
  }

  async listScripts(): Promise<ScriptEntry[]> {
    const lines = await this.#command('LISTSCRIPTS\r\n');
    return lines
      .filter((l) => l.length)
      .map((l) => ({ name: l[0]!.text, active: l[1]?.text.toUpperCase() === 'ACTIVE' }));
  }

  async getScript(name: string): Promise<string> {
    const lines = await this.#command(`GETSCRIPT ${quoted(name)}\r\n`);
    return lines[0]?.[0]?.text ?? '';
  }

  async putScript(name: string, script: string): Promise<void> {
    const bytes = Buffer.from(script, 'utf8');
    await this.#command(
      Buffer.concat([
        Buffer.from(`PUTSCRIPT ${quoted(name)} {${bytes.length}+}\r\n`, 'utf8'),
        bytes,
        Buffer.from('\r\n'),
      ]),
    );
  }

  async setActive(name: string): Promise<void> {
    await this.#command(`SETACTIVE ${quoted(name)}\r\n`);
  }

  /** Says goodbye; a failure on the way out only ends the connection. */
  async close(): Promise<void> {
    try {
      await this.#command('LOGOUT\r\n');
    } catch {
      // The server may close before answering.
    }
    this.destroy();
  }

  destroy(): void {
    this.#socket.destroy();
  }
}

/** AUTHENTICATE with the initial response quoted, or as a literal when long. */
export function authenticateCommand(mechanism: string, initial: Buffer): Buffer {
  const encoded = initial.toString('base64');
  const head = `AUTHENTICATE ${quoted(mechanism)} `;
  if (Buffer.byteLength(encoded) <= MAX_QUOTED_AUTH)
    return Buffer.from(`${head}"${encoded}"\r\n`, 'utf8');
  return Buffer.from(`${head}{${Buffer.byteLength(encoded)}+}\r\n${encoded}\r\n`, 'utf8');
}
