// One directory search: connect over TLS (implicit or StartTLS), simple bind,
// one search, unbind. Nothing is kept between calls, and nothing is thrown:
// every failure becomes a reason the interface can show.

import { isIP, connect as netConnect, type Socket } from 'node:net';
import { connect as tlsConnect, type TLSSocket } from 'node:tls';
import { tlsOptions, type TlsContext } from '../mail/tls-policy.ts';
import {
  bindRequest,
  LdapProtocolError,
  message,
  MessageReader,
  searchRequest,
  startTlsRequest,
  TAG,
  unbindRequest,
  type Filter,
  type LdapEntry,
  type LdapMessage,
} from './ber.ts';
import { normaliseDirectory, type LdapDirectory } from './ldap-directory.ts';

export const IDLE_LIMIT_MS = 15_000;
export const TIME_LIMIT_S = 10;

export type LdapReason =
  'invalid' | 'auth-failed' | 'denied' | 'insecure' | 'unreachable' | 'failed';

export interface DirectoryEntry {
  dn: string;
  displayName: string;
  emails: string[];
  phones: string[];
  organization?: string;
  title?: string;
  department?: string;
  givenName?: string;
  familyName?: string;
}

export type SearchAnswer =
  { ok: true; entries: DirectoryEntry[]; truncated: boolean } | { ok: false; reason: LdapReason };
export type TestAnswer = { ok: true } | { ok: false; reason: LdapReason };

/** A failure whose reason is already known. */
class LdapFailure extends Error {
  readonly reason: LdapReason;
  constructor(reason: LdapReason, text: string = reason) {
    super(text);
    this.reason = reason;
  }
}

function reasonOfCode(code: number): LdapReason {
  if (code === 49) return 'auth-failed';
  if (code === 50) return 'denied';
  if (code === 8 || code === 13) return 'insecure';
  return 'failed';
}

const UNREACHABLE = new Set([
  'ECONNREFUSED',
  'EHOSTUNREACH',
  'ENETUNREACH',
  'ENOTFOUND',
  'EAI_AGAIN',
  'ETIMEDOUT',
]);
const UNTRUSTED = new Set([
  'UNABLE_TO_VERIFY_LEAF_SIGNATURE',
  'UNABLE_TO_GET_ISSUER_CERT_LOCALLY',
  'UNABLE_TO_GET_ISSUER_CERT',
  'DEPTH_ZERO_SELF_SIGNED_CERT',
  'SELF_SIGNED_CERT_IN_CHAIN',
  'CERT_HAS_EXPIRED',
  'CERT_NOT_YET_VALID',
  'CERT_UNTRUSTED',
  'CERT_REVOKED',
  'ERR_TLS_CERT_ALTNAME_INVALID',
]);

export function reasonOf(error: unknown): LdapReason {
  if (error instanceof LdapFailure) return error.reason;
  const code = (error as { code?: unknown })?.code;
  if (typeof code === 'string' && UNREACHABLE.has(code)) return 'unreachable';
  if (typeof code === 'string' && UNTRUSTED.has(code)) return 'insecure';
  return 'failed';
}

/** A socket that hands out whole LDAP messages. */
class Connection {
  #socket: Socket;
  #reader = new MessageReader();
  #waiting: { resolve: (m: LdapMessage) => void; reject: (e: Error) => void } | null = null;
  #failure: Error | null = null;
  #nextId = 1;

  constructor(socket: Socket) {
    this.#socket = socket;
    this.#watch(socket);
  }

  #watch(socket: Socket): void {
    socket.setTimeout(IDLE_LIMIT_MS);
    socket.on('timeout', () => this.#fail(new LdapFailure('unreachable', 'LDAP : délai dépassé.')));
    socket.on('error', (e) => this.#fail(e));
    socket.on('close', () =>
      this.#fail(new LdapFailure('failed', 'LDAP : connexion fermée par le serveur.')),
    );
    socket.on('data', (chunk: Buffer) => {
      this.#reader.push(chunk);
      this.#deliver();
    });
  }

  #fail(error: Error): void {
    if (this.#failure) return;
    this.#failure = error;
    this.#socket.destroy();
    const waiting = this.#waiting;
    this.#waiting = null;
    waiting?.reject(error);
  }

  #deliver(): void {
    if (!this.#waiting) return;
    let read: LdapMessage | null;
    try {
      read = this.#reader.next();
    } catch (e) {
      this.#fail(e as Error);
      return;
    }
    if (!read) return;
    const waiting = this.#waiting;
    this.#waiting = null;
    waiting.resolve(read);
  }

  next(): Promise<LdapMessage> {
    if (this.#failure) return Promise.reject(this.#failure);
    return new Promise((resolve, reject) => {
      this.#waiting = { resolve, reject };
      this.#deliver();
    });
  }

  send(op: Buffer): number {
    const id = this.#nextId++;
    this.#socket.write(message(id, op));
    return id;
  }

  /** The reply to a request: other ids are skipped. */
  async reply(id: number): Promise<LdapMessage> {
    for (;;) {
      const m = await this.next();
      if (m.id === id) return m;
    }
  }

  /** Takes over the socket for TLS (StartTLS): what follows is read from the TLS side. */
  async upgrade(secure: (plain: Socket) => TLSSocket): Promise<void> {
    const plain = this.#socket;
    plain.removeAllListeners('data');
    plain.removeAllListeners('close');
    plain.removeAllListeners('timeout');
    plain.setTimeout(0);
    // Bytes past the StartTLS answer came in clear and may be forged.
    if (this.#reader.held)
      throw new LdapFailure(
        'insecure',
        'LDAP : données reçues en clair après StartTLS : connexion refusée.',
      );
    const tls = secure(plain);
    this.#socket = tls;
    this.#reader = new MessageReader();
    await connected(tls, 'secureConnect');
    this.#watch(tls);
  }

  close(): void {
    if (this.#failure) return;
    this.#failure = new LdapFailure('failed', 'LDAP : connexion close.');
    this.#socket.end(message(this.#nextId++, unbindRequest()));
    this.#socket.destroySoon?.();
  }

  destroy(): void {
    this.#failure ??= new LdapFailure('failed');
    this.#socket.destroy();
  }
}

export interface LdapClientOptions {
  tls: TlsContext;
  /** The bind password, read from the secret store; '' when absent. */
  password: (ref: string) => string;
}

async function open(dir: LdapDirectory, options: LdapClientOptions): Promise<Connection> {
  const secure = (plain?: Socket) =>
    tlsConnect({
      ...tlsOptions(
        { mode: dir.tls.mode, minVersion: dir.tls.minVersion, rejectUnauthorized: true },
        dir.host,
        options.tls,
      ),
      host: dir.host,
      port: dir.port,
      ...(isIP(dir.host) ? {} : { servername: dir.host }),
      ...(plain ? { socket: plain } : {}),
    });
  if (dir.tls.mode === 'implicit-tls') {
    const socket = secure();
    await connected(socket, 'secureConnect');
    return new Connection(socket);
  }
  const plain = netConnect({ host: dir.host, port: dir.port });
  await connected(plain, 'connect');
  const connection = new Connection(plain);
  try {
    const answer = await connection.reply(connection.send(startTlsRequest()));
    if (answer.op !== TAG.extendedResponse || answer.result?.code !== 0) {
      throw new LdapFailure('insecure');
    }
    await connection.upgrade((socket) => secure(socket));
  } catch (e) {
    connection.destroy();
    throw e;
  }
  return connection;
}

function connected(socket: Socket, event: 'connect' | 'secureConnect'): Promise<void> {
  return new Promise((resolve, reject) => {
    socket.setTimeout(IDLE_LIMIT_MS, () => {
      socket.destroy();
      reject(new LdapFailure('unreachable', 'LDAP : délai dépassé.'));
    });
    socket.once('error', (e) => {
      socket.destroy();
      reject(e);
    });
    socket.once(event, () => {
      socket.setTimeout(0);
      socket.removeAllListeners('error');
      resolve();
    });
  });
}

async function bind(connection: Connection, dir: LdapDirectory, password: string): Promise<void> {
  const answer = await connection.reply(connection.send(bindRequest(dir.bindDn ?? '', password)));
  if (answer.op !== TAG.bindResponse) throw new LdapFailure('failed');
  if (answer.result!.code !== 0) throw new LdapFailure(reasonOfCode(answer.result!.code));
}

const unique = (names: string[]) => [...new Set(names)];
const NAME_ATTRIBUTES = ['displayname', 'cn', 'sn', 'givenname'];

/** Every mailable person whose name contains the text or whose address starts with it. */
export function personFilter(dir: LdapDirectory, query: string): Filter {
  return {
    and: [
      { or: dir.attributes.email.map((present) => ({ present })) },
      {
        or: [
          ...unique([...dir.attributes.displayName, ...NAME_ATTRIBUTES]).map((substrings) => ({
            substrings,
            any: [query],
          })),
          ...dir.attributes.email.map((substrings) => ({ substrings, initial: query })),
        ],
      },
    ],
  };
}

const VALID_ADDRESS = /^[^\s@]+@[^\s@]+$/;

export function toDirectoryEntry(dir: LdapDirectory, entry: LdapEntry): DirectoryEntry | null {
  const values = (names: string[]) =>
    names
      .flatMap((n) => entry.attributes.get(n) ?? [])
      .map((v) => v.trim())
      .filter(Boolean);
  const emails = unique(values(dir.attributes.email).filter((v) => VALID_ADDRESS.test(v)));
  if (!emails.length) return null;
  const result: DirectoryEntry = {
    dn: entry.dn,
    displayName: values(dir.attributes.displayName)[0] ?? emails[0]!,
    emails,
    phones: unique(values(dir.attributes.phone)),
  };
  for (const field of ['organization', 'title', 'department', 'givenName', 'familyName'] as const) {
    const first = values(dir.attributes[field])[0];
    if (first) result[field] = first;
  }
  return result;
}

type Prepared =
  { dir: LdapDirectory; password: string } | { answer: { ok: false; reason: LdapReason } };

/**
 * A bind DN whose password is missing or empty is refused before any
 * connection: an empty password is an unauthenticated bind, which some
 * servers take as anonymous.
 */
function prepare(given: unknown, options: LdapClientOptions): Prepared {
  const dir = normaliseDirectory(given);
  if (!dir) return { answer: { ok: false, reason: 'invalid' } };
  let password = '';
  if (dir.bindDn) {
    try {
      password = options.password(dir.passwordSecretRef!);
    } catch {
      password = '';
    }
    if (!password) return { answer: { ok: false, reason: 'auth-failed' } };
  }
  return { dir, password };
}

export async function testDirectory(
  given: unknown,
  options: LdapClientOptions,
): Promise<TestAnswer> {
  const prepared = prepare(given, options);
  if ('answer' in prepared) return prepared.answer;
  let connection: Connection | null = null;
  try {
    connection = await open(prepared.dir, options);
    await bind(connection, prepared.dir, prepared.password);
    connection.close();
    return { ok: true };
  } catch (error) {
    connection?.destroy();
    return { ok: false, reason: reasonOf(error) };
  }
}

export async function searchDirectory(
  given: unknown,
  query: unknown,
  options: LdapClientOptions,
): Promise<SearchAnswer> {
  const prepared = prepare(given, options);
  if ('answer' in prepared) return prepared.answer;
  const { dir, password } = prepared;
  const text = typeof query === 'string' ? query.trim() : '';
  if (!dir.enabled || text.length < 3) return { ok: true, entries: [], truncated: false };
  let connection: Connection | null = null;
  try {
    connection = await open(dir, options);
    await bind(connection, dir, password);
    const a = dir.attributes;
    const id = connection.send(
      searchRequest({
        baseDn: dir.baseDn,
        scope: dir.scope === 'base' ? 0 : dir.scope === 'one' ? 1 : 2,
        sizeLimit: dir.maxResults,
        timeLimit: TIME_LIMIT_S,
        filter: personFilter(dir, text),
        attributes: unique([
          ...a.displayName,
          ...a.email,
          ...a.phone,
          ...a.organization,
          ...a.title,
          ...a.department,
          ...a.givenName,
          ...a.familyName,
          ...NAME_ATTRIBUTES,
        ]),
      }),
    );
    const entries: DirectoryEntry[] = [];
    for (;;) {
      const m = await connection.reply(id);
      if (m.op === TAG.searchEntry) {
        const mapped = toDirectoryEntry(dir, m.entry!);
        if (mapped && entries.length < dir.maxResults) entries.push(mapped);
      } else if (m.op === TAG.searchReference) {
        continue;
      } else if (m.op === TAG.searchDone) {
        const code = m.result!.code;
        if (code !== 0 && code !== 4) throw new LdapFailure(reasonOfCode(code));
        connection.close();
        return { ok: true, entries, truncated: code === 4 || entries.length >= dir.maxResults };
      } else {
        throw new LdapFailure('failed');
      }
    }
  } catch (error) {
    connection?.destroy();
    return { ok: false, reason: reasonOf(error) };
  }
}

export { LdapProtocolError };
