import type { Socket } from 'node:net';
import type { ConnectionOptions, TLSSocket } from 'node:tls';
import type { FetchMessageObject } from 'imapflow';
import { imapLibraryTools } from './imap-library-tools.ts';
import { BULK_SILENCE_MS, OPEN_DEADLINE_MS } from './imap-limits.ts';
import { withinTime } from './server-calls.ts';
import { openSocket, upgradeSocket } from './line-client.ts';
import { fetchRecord, readFetchAnswer, ResponseFramer, WireFormatError } from './imap-wire.ts';

// A connection of its own for the bulk reads of a first synchronisation:
// login, a read-only selection and pipelined FETCH commands whose answers
// are read straight from the bytes. Anything it does not expect fails the
// read, and the caller reads the same messages through the IMAP library.

/** Time allowed to connect. */
const TIMEOUT_MS = 30_000;

export type BulkLogin = { user: string; pass: string } | { user: string; accessToken: string };

export interface BulkEndpoint {
  host: string;
  port: number;
  /** TLS from the first byte; otherwise STARTTLS before anything else. */
  secure: boolean;
  tls: ConnectionOptions;
}

export interface SelectedState {
  path: string;
  exists: number;
  uidValidity: number;
  uidNext: number;
  highestModseq?: string;
}

/**
 * How a read holds the connection's selection: the UIDs it asks for by UID
 * (reads of disjoint UIDs of one folder share the selection, their answers
 * told apart by UID), or none when it takes every answer (a walk of the
 * folder, a read by position), which then holds the connection alone. A
 * selection made again (`again`, or when `stale` says so of the current
 * one) also holds it alone.
 */
export interface FolderHold {
  uids?: ReadonlySet<number>;
  again?: boolean;
  stale?: (selected: SelectedState) => boolean;
}

interface Holder {
  path: string;
  /** UID sets of the reads under way; null while one holds the connection alone. */
  shared: ReadonlySet<number>[] | null;
  ready: Promise<SelectedState>;
}

interface Command {
  tag: string;
  /** Untagged FETCH answers it takes (answers of pipelined commands are told apart by UID). */
  takes: ((uid: number) => boolean) | null;
  records: FetchMessageObject[];
  /** Given each record as it comes, instead of keeping it in `records`. */
  each: ((record: FetchMessageObject) => void) | null;
  untagged: string[];
  /** Answers a continuation request; a command without one fails on it. */
  continued?: () => void;
  /** `tagged`: the server's own answer (`text` is then the whole tagged line). */
  done: (ok: boolean, text: string, tagged?: boolean) => void;
}

/** A command the server answered NO or BAD. */
class CommandAnswer extends Error {
  readonly line: string;
  constructor(line: string) {
    super(line);
    this.line = line;
  }
}

/**
 * The server's refusal of the credentials, with the members the IMAP
 * library gives its own: a refused login reads the same, to the session
 * and in its logs, whichever connection met it.
 */
function loginRefusal(command: string, line: string): Error {
  // "b1 NO [AUTHENTICATIONFAILED] Authentication failed."
  const m = /^(\S+) NO\b ?(?:\[([^\]]*)\] ?)?(.*)$/i.exec(line);
  const code = m?.[2]?.split(' ')[0]?.toUpperCase();
  const text = m?.[3]?.trim();
  return Object.assign(new Error('Command failed'), {
    response: line,
    responseStatus: 'NO',
    executedCommand: `${m?.[1] ?? ''} ${command}`,
    ...(text ? { responseText: text } : {}),
    ...(code ? { serverResponseCode: code } : {}),
    authenticationFailed: true,
  });
}

/** Whether the server itself refused the credentials of a bulk reader's login. */
export function isLoginRefusal(error: unknown): boolean {
  return (error as { authenticationFailed?: unknown } | null)?.authenticationFailed === true;
}

/** A mailbox name as a quoted string, in modified UTF-7; null when it cannot be quoted. */
export function quotedMailbox(path: string): string | null {
  const encoded = imapLibraryTools.encodePath(
    { enabled: new Set(), capabilities: new Set() },
    path,
  );
  if (/[\r\n\0\u0080-\uffff]/.test(encoded)) return null;
  return `"${encoded.replace(/[\\"]/g, (c) => `\\${c}`)}"`;
}

function quoted(value: string): string | null {
  // Anything else would need a literal: left to the library.
  if (/[\r\n\0\u0080-\uffff]/.test(value)) return null;
  return `"${value.replace(/[\\"]/g, (c) => `\\${c}`)}"`;
}

export class BulkReader {
  readonly #socket: Socket | TLSSocket;
  readonly #framer = new ResponseFramer();
  readonly #pending: Command[] = [];
  #next = 0;
  #failure: Error | null = null;
  #selected: SelectedState | null = null;
  #capabilities = new Set<string>();
  #holder: Holder | null = null;
  /** Reads waiting for the selection, first come first served. */
  readonly #waiting: (() => void)[] = [];
  /** Answers heard since the last tagged answer. */
  #answersSinceDone = 0;

  private constructor(socket: Socket | TLSSocket) {
    this.#socket = socket;
    socket.on('data', (chunk: Buffer) => this.#heard(chunk));
    socket.on('error', (error) => this.#fail(error));
    socket.on('close', () => this.#fail(new Error('connexion fermée')));
    socket.setTimeout(BULK_SILENCE_MS, () => {
      this.#fail(new Error('délai dépassé'));
    });
  }

  get closed(): boolean {
    return this.#failure !== null;
  }

  get selected(): SelectedState | null {
    return this.#selected;
  }

  /**
   * Connects and logs in; fails when any step is refused or not understood.
   * With `turn`, the login is made through it (which may wait, or not make
   * it): a wrong password costs the account one refused login, not two.
   */
  static open(
    endpoint: BulkEndpoint,
    login: BulkLogin,
    turn?: (login: () => Promise<void>) => Promise<void>,
  ): Promise<BulkReader> {
    // The socket of the step under way, ended when the opening takes too long.
    const opening: { socket: Socket | TLSSocket | null; late: boolean } = {
      socket: null,
      late: false,
    };
    return withinTime(
      OPEN_DEADLINE_MS,
      () => {
        opening.late = true;
        opening.socket?.destroy();
      },
      () => BulkReader.#open(endpoint, login, turn, opening),
    );
  }

  static async #open(
    endpoint: BulkEndpoint,
    login: BulkLogin,
    turn: ((login: () => Promise<void>) => Promise<void>) | undefined,
    opening: { socket: Socket | TLSSocket | null; late: boolean },
  ): Promise<BulkReader> {
    const timeout = () => new Error('délai dépassé');
    const step = (socket: Socket | TLSSocket) => {
      opening.socket = socket;
      if (opening.late) {
        socket.destroy();
        throw timeout();
      }
      return socket;
    };
    let socket = step(
      await openSocket(
        endpoint.host,
        endpoint.port,
        endpoint.secure ? endpoint.tls : null,
        TIMEOUT_MS,
        timeout,
      ),
    );
    if (!endpoint.secure) {
      const plain = new BulkReader(socket);
      try {
        await plain.#greeting();
        await plain.#command('STARTTLS');
        // The whole chunk that held the answer is read by now: anything past
        // the answer came in clear and may be forged.
        if (plain.#answersSinceDone || plain.#framer.held)
          throw new Error('données reçues en clair après STARTTLS : connexion refusée');
      } catch (error) {
        plain.close();
        throw error;
      }
      plain.#detach();
      socket = step(await upgradeSocket(socket, endpoint.host, endpoint.tls, TIMEOUT_MS, timeout));
    }
    const reader = new BulkReader(socket);
    try {
      // Capabilities told in clear before STARTTLS are not trusted: asked again.
      if (endpoint.secure) reader.#readCapabilities([await reader.#greeting()]);
      await (turn ? turn(() => reader.#login(login)) : reader.#login(login));
    } catch (error) {
      reader.close();
      throw error;
    }
    return reader;
  }

  #detach(): void {
    this.#failure = new Error('connexion reprise');
    for (const event of ['data', 'close', 'error', 'timeout'])
      this.#socket.removeAllListeners(event);
  }

  /** The server's greeting line. */
  #greeting(): Promise<string> {
    return new Promise((resolve, reject) => {
      this.#pending.push({
        tag: '*',
        takes: null,
        records: [],
        each: null,
        untagged: [],
        done: (ok, text) => (ok ? resolve(text) : reject(new Error(text))),
      });
    });
  }

  async #login(login: BulkLogin): Promise<void> {
    // A greeting that told them spares the question.
    if (!this.#capabilities.size)
      this.#readCapabilities((await this.#command('CAPABILITY')).untagged);
    let command: string;
    let said: string;
    // A refused token is told in a continuation request, answered empty for the refusal to follow.
    let continued: (() => void) | undefined;
    if ('pass' in login) {
      const user = quoted(login.user);
      const pass = quoted(login.pass);
      if (!user || !pass || this.#capabilities.has('LOGINDISABLED'))
        throw new WireFormatError('login left to the library');
      command = 'LOGIN';
      said = `LOGIN ${user} ${pass}`;
    } else {
      if (!this.#capabilities.has('SASL-IR') || !this.#capabilities.has('AUTH=XOAUTH2'))
        throw new WireFormatError('token login left to the library');
      const token = Buffer.from(
        `user=${login.user}\x01auth=Bearer ${login.accessToken}\x01\x01`,
      ).toString('base64');
      command = 'AUTHENTICATE XOAUTH2';
      said = `${command} ${token}`;
      continued = () => this.#socket.write('\r\n');
    }
    let answer;
    try {
      answer = await this.#command(said, null, null, continued);
    } catch (error) {
      if (error instanceof CommandAnswer && /^\S+ NO\b/i.test(error.line))
        throw loginRefusal(command, error.line);
      throw error;
    }
    // The capabilities may change with the login: told with its answer, or asked.
    this.#capabilities = new Set();
    this.#readCapabilities([...answer.untagged, answer.text]);
    if (!this.#capabilities.size)
      this.#readCapabilities((await this.#command('CAPABILITY')).untagged);
  }

  /** Capabilities from an untagged CAPABILITY answer or a CAPABILITY response code. */
  #readCapabilities(lines: string[]): void {
    for (const line of lines) {
      const m =
        /^\* CAPABILITY (.*)$/i.exec(line) ?? /^(?:\S+ )?OK \[CAPABILITY ([^\]]*)\]/i.exec(line);
      if (m) this.#capabilities = new Set(m[1]!.trim().toUpperCase().split(' '));
    }
  }

  /**
   * Runs `work` with `path` selected. Reads of one folder with disjoint UIDs
   * run together; any other read waits until they have ended, so that no
   * command is ever answered from another folder's selection and no answer
   * is taken by another read.
   */
  async within<T>(
    path: string,
    hold: FolderHold,
    work: (selected: SelectedState) => Promise<T>,
  ): Promise<T> {
    const holder = await this.#acquire(path, hold);
    try {
      return await work(await holder.ready);
    } finally {
      this.#release(holder, hold.uids);
    }
  }

  /**
   * `front`: a read woken from the queue, which keeps its place there when
   * it still cannot run.
   */
  async #acquire(path: string, hold: FolderHold, front = false): Promise<Holder> {
    const current = this.#holder;
    // Someone waiting goes first: a steady stream of reads of one folder
    // must not keep another folder waiting for ever.
    if (current || (!front && this.#waiting.length)) {
      if (
        current &&
        (front || !this.#waiting.length) &&
        current.path === path &&
        this.#shares(current, hold)
      ) {
        current.shared!.push(hold.uids!);
        // The next one waiting may share it too.
        if (front) this.#waiting.shift()?.();
        return current;
      }
      await new Promise<void>((resolve) =>
        front ? this.#waiting.unshift(resolve) : this.#waiting.push(resolve),
      );
      return this.#acquire(path, hold, true);
    }
    const selected = this.#selected;
    const again =
      hold.again === true || selected?.path !== path || Boolean(selected && hold.stale?.(selected));
    const holder: Holder = {
      path,
      // Reads joining while the folder is selected again send their commands after it.
      shared: hold.uids ? [hold.uids] : null,
      ready: again ? this.#examine(path) : Promise.resolve(selected!),
    };
    this.#holder = holder;
    if (holder.shared) this.#waiting.shift()?.();
    return holder;
  }

  #shares(current: Holder, hold: FolderHold): boolean {
    if (!current.shared || !hold.uids || hold.again) return false;
    if (hold.stale && this.#selected && hold.stale(this.#selected)) return false;
    for (const uids of current.shared) for (const uid of hold.uids) if (uids.has(uid)) return false;
    return true;
  }

  #release(holder: Holder, uids: ReadonlySet<number> | undefined): void {
    if (holder.shared && uids) {
      const at = holder.shared.indexOf(uids);
      if (at >= 0) holder.shared.splice(at, 1);
      if (holder.shared.length) return;
    }
    if (this.#holder !== holder) return;
    this.#holder = null;
    this.#waiting.shift()?.();
  }

  /** Selects a folder read-only, or again to read its counters anew; answers its counters. */
  async #examine(path: string): Promise<SelectedState> {
    const name = quotedMailbox(path);
    if (!name) throw new WireFormatError('mailbox name left to the library');
    this.#selected = null;
    const condstore = this.#capabilities.has('CONDSTORE');
    const answer = await this.#command(`EXAMINE ${name}${condstore ? ' (CONDSTORE)' : ''}`);
    const state: SelectedState = { path, exists: 0, uidValidity: 0, uidNext: 0 };
    for (const line of [...answer.untagged, answer.text]) {
      let m = /^\* (\d+) EXISTS/i.exec(line);
      if (m) state.exists = Number(m[1]);
      m = /\[UIDVALIDITY (\d+)\]/i.exec(line);
      if (m) state.uidValidity = Number(m[1]);
      m = /\[UIDNEXT (\d+)\]/i.exec(line);
      if (m) state.uidNext = Number(m[1]);
      m = /\[HIGHESTMODSEQ (\d+)\]/i.exec(line);
      if (m) state.highestModseq = m[1]!;
    }
    if (!state.uidValidity) throw new WireFormatError('no UIDVALIDITY');
    this.#selected = state;
    return state;
  }

  /**
   * One FETCH (by UID or by position) of the folder selected, made within
   * `within`; several may be in flight. `takes` says which UIDs are this
   * command's.
   */
  async fetch(
    range: string,
    items: string,
    byUid: boolean,
    takes: (uid: number) => boolean = () => true,
  ): Promise<FetchMessageObject[]> {
    if (!this.#selected) throw new Error('aucun dossier choisi');
    const answer = await this.#command(`${byUid ? 'UID ' : ''}FETCH ${range} ${items}`, takes);
    return answer.records;
  }

  /**
   * A FETCH whose records are handed to `each` as they come and not kept:
   * a walk of a large folder would otherwise hold one record per message
   * until its end. `each` must not throw.
   */
  async fetchEach(
    range: string,
    items: string,
    byUid: boolean,
    each: (record: FetchMessageObject) => void,
  ): Promise<void> {
    if (!this.#selected) throw new Error('aucun dossier choisi');
    await this.#command(`${byUid ? 'UID ' : ''}FETCH ${range} ${items}`, () => true, each);
  }

  #command(
    text: string,
    takes: ((uid: number) => boolean) | null = null,
    each: ((record: FetchMessageObject) => void) | null = null,
    continued?: () => void,
  ): Promise<{ text: string; untagged: string[]; records: FetchMessageObject[] }> {
    if (this.#failure) return Promise.reject(this.#failure);
    const tag = `b${++this.#next}`;
    return new Promise((resolve, reject) => {
      const command: Command = {
        tag,
        takes,
        records: [],
        each,
        untagged: [],
        ...(continued ? { continued } : {}),
        done: (ok, said, tagged) =>
          ok
            ? resolve({ text: said, untagged: command.untagged, records: command.records })
            : reject(
                tagged ? new CommandAnswer(said) : new Error(`${text.split(' ')[0]} : ${said}`),
              ),
      };
      this.#pending.push(command);
      this.#socket.write(`${tag} ${text}\r\n`);
    });
  }

  #heard(chunk: Buffer): void {
    if (this.#failure) return;
    try {
      for (const answer of this.#framer.push(chunk)) this.#answer(answer);
    } catch (error) {
      this.#fail(error as Error);
    }
  }

  #answer(answer: Buffer): void {
    this.#answersSinceDone++;
    if (answer[0] === 42 /* * */) {
      const fetched = readFetchAnswer(answer);
      if (fetched) {
        const record = fetchRecord(fetched.seq, fetched.items);
        if (!record) return;
        const command = this.#pending.find((c) => c.takes?.(record.uid));
        if (command?.each) command.each(record);
        else command?.records.push(record);
        return;
      }
      const line = answer.toString('utf8', 0, Math.min(answer.length, 4096)).trimEnd();
      const first = this.#pending[0];
      if (first?.tag === '*') {
        this.#pending.shift();
        first.done(/^\* (OK|PREAUTH)\b/i.test(line), line);
        return;
      }
      if (/^\* BYE\b/i.test(line)) {
        this.#fail(new Error('le serveur a fermé la session'));
        return;
      }
      first?.untagged.push(line);
      return;
    }
    const line = answer.toString('utf8', 0, Math.min(answer.length, 4096)).trimEnd();
    if (answer[0] === 43 /* + */) {
      // Only a refused token is answered so; anything else sent here waits for none.
      const asking = this.#pending.length === 1 ? this.#pending[0]!.continued : undefined;
      if (asking) asking();
      else this.#fail(new WireFormatError('unexpected continuation'));
      return;
    }
    const space = line.indexOf(' ');
    const tag = line.slice(0, space);
    const at = this.#pending.findIndex((c) => c.tag === tag);
    if (at < 0) throw new WireFormatError('unknown tag');
    const [command] = this.#pending.splice(at, 1);
    this.#answersSinceDone = 0;
    const rest = line.slice(space + 1);
    command!.done(/^OK\b/i.test(rest), /^OK\b/i.test(rest) ? rest : `${tag} ${rest}`, true);
  }

  #fail(error: Error): void {
    if (this.#failure) return;
    this.#failure = error;
    this.#selected = null;
    for (const command of this.#pending.splice(0)) command.done(false, error.message);
    this.#socket.destroy();
  }

  close(): void {
    if (this.#failure) return;
    this.#socket.write('z LOGOUT\r\n');
    this.#failure = new Error('connexion fermée');
    for (const command of this.#pending.splice(0)) command.done(false, 'connexion fermée');
    this.#socket.end();
    setTimeout(() => this.#socket.destroy(), 1_000).unref();
  }
}
