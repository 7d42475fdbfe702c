import { connect as netConnect, isIP, type Socket } from 'node:net';
import { connect as tlsConnect, type ConnectionOptions, type TLSSocket } from 'node:tls';

export class ProbeError extends Error {
  override name = 'ProbeError';
  code: string | undefined;
  constructor(message: string, code?: string) {
    super(message);
    this.code = code;
  }
}

export interface LineClientTexts {
  timeout: string;
  tooLong: string;
  closed: string;
  /** Said when bytes follow the STARTTLS answer before the handshake. */
  clearAfterStartTls: string;
}

const MAX_ANSWER_BYTES = 65_536;

/**
 * Opens a plain or TLS connection (SNI for host names only). A connection
 * that stays silent `timeoutMs` while coming up fails with `timeoutError`.
 */
export function openSocket(
  host: string,
  port: number,
  tls: ConnectionOptions | null,
  timeoutMs: number,
  timeoutError: () => Error,
): Promise<Socket | TLSSocket> {
  return new Promise((resolve, reject) => {
    const socket = tls
      ? tlsConnect({ ...tls, host, port, ...(isIP(host) ? {} : { servername: host }) })
      : netConnect({ host, port });
    socket.setTimeout(timeoutMs, () => {
      socket.destroy();
      reject(timeoutError());
    });
    socket.once(tls ? 'secureConnect' : 'connect', () => {
      socket.removeAllListeners('error');
      socket.removeAllListeners('timeout');
      socket.setTimeout(0);
      resolve(socket);
    });
    socket.once('error', (error) => {
      socket.destroy();
      reject(error);
    });
  });
}

/**
 * Runs the TLS handshake on a connection already open (after an accepted
 * STARTTLS or STLS); the plain socket's listeners are dropped first.
 */
export function upgradeSocket(
  plain: Socket,
  host: string,
  tls: ConnectionOptions,
  timeoutMs: number,
  timeoutError: () => Error,
): Promise<TLSSocket> {
  for (const event of ['data', 'close', 'error', 'timeout']) plain.removeAllListeners(event);
  plain.setTimeout(0);
  return new Promise((resolve, reject) => {
    const secure = tlsConnect({
      ...tls,
      socket: plain,
      host,
      ...(isIP(host) ? {} : { servername: host }),
    });
    secure.setTimeout(timeoutMs, () => {
      secure.destroy();
      reject(timeoutError());
    });
    secure.once('secureConnect', () => {
      secure.removeAllListeners('error');
      secure.removeAllListeners('timeout');
      secure.setTimeout(0);
      resolve(secure);
    });
    secure.once('error', (error) => {
      secure.destroy();
      reject(error);
    });
  });
}

/**
 * A small line-oriented client for the talk before login (greeting,
 * STARTTLS, capabilities). Every wait has a deadline and the answers a size
 * limit: the server is not trusted yet.
 */
export class LineClient {
  #socket: Socket | TLSSocket;
  #buffer = '';
  #received = 0;
  #lines: string[] = [];
  #waiter: (() => void) | undefined;
  #failure: Error | undefined;
  readonly #texts: LineClientTexts;
  readonly #timeoutMs: number;
  readonly #host: string;

  private constructor(
    socket: Socket | TLSSocket,
    host: string,
    texts: LineClientTexts,
    timeoutMs: number,
  ) {
    this.#socket = socket;
    this.#host = host;
    this.#texts = texts;
    this.#timeoutMs = timeoutMs;
    this.#attach(socket);
  }

  static async open(
    host: string,
    port: number,
    tls: ConnectionOptions | null,
    texts: LineClientTexts,
    timeoutMs: number,
  ): Promise<LineClient> {
    const timeout = () => new ProbeError(texts.timeout, 'ETIMEDOUT');
    const socket = await openSocket(host, port, tls, timeoutMs, timeout);
    return new LineClient(socket, host, texts, timeoutMs);
  }

  #attach(socket: Socket | TLSSocket): void {
    socket.setEncoding('latin1');
    socket.on('data', (chunk: string) => {
      this.#received += chunk.length;
      if (this.#received > MAX_ANSWER_BYTES) {
        this.#fail(new ProbeError(this.#texts.tooLong));
        return;
      }
      this.#buffer += chunk;
      let end: number;
      while ((end = this.#buffer.indexOf('\n')) >= 0) {
        this.#lines.push(this.#buffer.slice(0, end).replace(/\r$/, ''));
        this.#buffer = this.#buffer.slice(end + 1);
      }
      this.#waiter?.();
    });
    socket.on('error', (error) => this.#fail(error));
    socket.on('close', () => this.#fail(new ProbeError(this.#texts.closed)));
  }

  #fail(error: Error): void {
    this.#failure ??= error;
    this.#waiter?.();
  }

  /** The next line, within the deadline. */
  async line(): Promise<string> {
    const deadline = Date.now() + this.#timeoutMs;
    for (;;) {
      const next = this.#lines.shift();
      if (next !== undefined) return next;
      if (this.#failure) throw this.#failure;
      const left = deadline - Date.now();
      if (left <= 0) throw new ProbeError(this.#texts.timeout, 'ETIMEDOUT');
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, left);
        this.#waiter = () => {
          clearTimeout(timer);
          resolve();
        };
      });
      this.#waiter = undefined;
    }
  }

  send(text: string): void {
    this.#socket.write(`${text}\r\n`);
  }

  /**
   * Upgrades the connection to TLS (after an accepted STARTTLS). Anything
   * already received past that answer came in clear and may be forged, so
   * the connection is refused instead.
   */
  async upgrade(tls: ConnectionOptions): Promise<void> {
    if (this.#lines.length || this.#buffer) throw new ProbeError(this.#texts.clearAfterStartTls);
    const timeout = () => new ProbeError(this.#texts.timeout, 'ETIMEDOUT');
    const secure = await upgradeSocket(this.#socket, this.#host, tls, this.#timeoutMs, timeout);
    this.#socket = secure;
    this.#attach(secure);
  }

  close(): void {
    this.#socket.removeAllListeners('close');
    this.#socket.destroy();
  }
}
