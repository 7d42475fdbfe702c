// The BER subset LDAPv3 messages need (RFC 4511): definite lengths,
// minimal integers, UTF-8 octet strings.

export const MAX_MESSAGE_BYTES = 8 * 1024 * 1024;

export const TAG = {
  boolean: 0x01,
  integer: 0x02,
  octetString: 0x04,
  enumerated: 0x0a,
  sequence: 0x30,
  set: 0x31,
  bindRequest: 0x60,
  bindResponse: 0x61,
  unbindRequest: 0x42,
  searchRequest: 0x63,
  searchEntry: 0x64,
  searchDone: 0x65,
  searchReference: 0x73,
  extendedRequest: 0x77,
  extendedResponse: 0x78,
  simpleAuth: 0x80,
  extendedName: 0x80,
  filterAnd: 0xa0,
  filterOr: 0xa1,
  filterNot: 0xa2,
  filterEquality: 0xa3,
  filterSubstrings: 0xa4,
  filterGreaterOrEqual: 0xa5,
  filterLessOrEqual: 0xa6,
  filterPresent: 0x87,
  filterApproximate: 0xa8,
  substringInitial: 0x80,
  substringAny: 0x81,
  substringFinal: 0x82,
} as const;

export class LdapProtocolError extends Error {
  override name = 'LdapProtocolError';
  constructor(text: string) {
    super(`LDAP : ${text}`);
  }
}

// --- writing ----------------------------------------------------------------

export function berLength(n: number): Buffer {
  if (n < 0x80) return Buffer.from([n]);
  const bytes: number[] = [];
  for (let v = n; v > 0; v = Math.floor(v / 256)) bytes.unshift(v & 0xff);
  return Buffer.from([0x80 | bytes.length, ...bytes]);
}

export const element = (tag: number, ...content: Buffer[]): Buffer => {
  const body = Buffer.concat(content);
  return Buffer.concat([Buffer.from([tag]), berLength(body.length), body]);
};

/** Minimal two's complement content of an integer. */
function integerContent(n: number): Buffer {
  const bytes: number[] = [];
  let v = n;
  do {
    bytes.unshift(v & 0xff);
    v = Math.floor(v / 256);
  } while (v !== 0 && v !== -1);
  if (n >= 0 && bytes[0]! & 0x80) bytes.unshift(0);
  if (n < 0 && !(bytes[0]! & 0x80)) bytes.unshift(0xff);
  return Buffer.from(bytes);
}

export const integer = (n: number, tag: number = TAG.integer) => element(tag, integerContent(n));
export const enumerated = (n: number) => integer(n, TAG.enumerated);
export const octets = (text: string, tag: number = TAG.octetString) =>
  element(tag, Buffer.from(text, 'utf8'));
export const boolean = (value: boolean) => element(TAG.boolean, Buffer.from([value ? 0xff : 0]));
export const sequence = (...content: Buffer[]) => element(TAG.sequence, ...content);

// --- reading ----------------------------------------------------------------

export interface BerElement {
  tag: number;
  /** The content bytes. */
  value: Buffer;
}

/**
 * The element at the start of the bytes and where it ends, or null when more
 * bytes are needed.
 */
export function readElement(bytes: Buffer, at = 0): { element: BerElement; end: number } | null {
  const head = readHead(bytes, at);
  if (!head || bytes.length < head.start + head.length) return null;
  const end = head.start + head.length;
  return { element: { tag: bytes[at]!, value: bytes.subarray(head.start, end) }, end };
}

/** Where the content of the element at `at` starts and its length, or null while its header is incomplete. */
function readHead(bytes: Buffer, at: number): { start: number; length: number } | null {
  if (bytes.length < at + 2) return null;
  let length = bytes[at + 1]!;
  let start = at + 2;
  if (length & 0x80) {
    const count = length & 0x7f;
    if (count === 0 || count > 4) throw new LdapProtocolError('longueur BER invalide.');
    if (bytes.length < start + count) return null;
    length = 0;
    for (let i = 0; i < count; i++) length = length * 256 + bytes[start + i]!;
    start += count;
  }
  if (length > MAX_MESSAGE_BYTES) throw new LdapProtocolError('message trop volumineux.');
  return { start, length };
}

/** The elements inside a constructed element; running short is an error here. */
export function readChildren(value: Buffer): BerElement[] {
  const found: BerElement[] = [];
  let at = 0;
  while (at < value.length) {
    const next = readElement(value, at);
    if (!next) throw new LdapProtocolError('séquence BER tronquée.');
    found.push(next.element);
    at = next.end;
  }
  return found;
}

export function readInteger(value: Buffer): number {
  let n = 0;
  for (const byte of value) n = n * 256 + byte;
  return value.length && value[0]! & 0x80 ? n - 2 ** (8 * value.length) : n;
}

export const readText = (value: Buffer) => new TextDecoder('utf-8').decode(value);

// --- LDAP messages ------------------------------------------------------------

export interface LdapResult {
  code: number;
  matchedDn: string;
  diagnostic: string;
}

export interface LdapEntry {
  dn: string;
  /** Lower-cased names. */
  attributes: Map<string, string[]>;
}

export interface LdapMessage {
  id: number;
  op: number;
  result?: LdapResult;
  entry?: LdapEntry;
}

function readResult(parts: BerElement[]): LdapResult {
  const [code, matched, diagnostic] = parts;
  if (!code || code.tag !== TAG.enumerated) throw new LdapProtocolError('message mal formé.');
  return {
    code: readInteger(code.value),
    matchedDn: matched ? readText(matched.value) : '',
    diagnostic: diagnostic ? readText(diagnostic.value) : '',
  };
}

function readEntry(parts: BerElement[]): LdapEntry {
  const attributes = new Map<string, string[]>();
  for (const attribute of parts[1] ? readChildren(parts[1].value) : []) {
    const [type, values] = readChildren(attribute.value);
    if (!type) continue;
    const name = readText(type.value).toLowerCase();
    const list = attributes.get(name) ?? [];
    for (const v of values ? readChildren(values.value) : []) list.push(readText(v.value));
    attributes.set(name, list);
  }
  return { dn: parts[0] ? readText(parts[0].value) : '', attributes };
}

/** The first whole message and the bytes after it, or null while it is incomplete. */
export function readMessage(bytes: Buffer): { message: LdapMessage; rest: Buffer } | null {
  if (bytes.length && bytes[0] !== TAG.sequence) throw new LdapProtocolError('message mal formé.');
  const next = readElement(bytes);
  if (!next) return null;
  const [id, op] = readChildren(next.element.value);
  if (!id || !op) throw new LdapProtocolError('message incomplet.');
  const message: LdapMessage = { id: readInteger(id.value), op: op.tag };
  const parts = op.tag & 0x20 ? readChildren(op.value) : [];
  if (op.tag === TAG.bindResponse || op.tag === TAG.searchDone || op.tag === TAG.extendedResponse) {
    message.result = readResult(parts);
  } else if (op.tag === TAG.searchEntry) {
    message.entry = readEntry(parts);
  }
  return { message, rest: bytes.subarray(next.end) };
}

/**
 * The server's bytes cut into whole messages. Pieces are kept as they come;
 * a message is joined once, when all of it has come, and read once: its
 * header says how many bytes to wait for.
 */
export class MessageReader {
  #pieces: Buffer[] = [];
  #held = 0;
  /** The size of the message under way, once its header has come. */
  #size = 0;

  /** Bytes received and not yet handed out as messages. */
  get held(): number {
    return this.#held;
  }

  push(chunk: Buffer): void {
    if (!chunk.length) return;
    this.#pieces.push(chunk);
    this.#held += chunk.length;
  }

  /** The next whole message, or null while it has not all come; throws `LdapProtocolError`. */
  next(): LdapMessage | null {
    if (!this.#held) return null;
    if (!this.#size) {
      // A tag, a length byte and at most four more.
      const start = this.#join(Math.min(this.#held, 6));
      if (start[0] !== TAG.sequence) throw new LdapProtocolError('message mal formé.');
      const head = readHead(start, 0);
      if (!head) return null;
      this.#size = head.start + head.length;
    }
    if (this.#held < this.#size) return null;
    const whole = this.#join(this.#size);
    const rest = this.#pieces[0]!.subarray(this.#size);
    this.#pieces = rest.length ? [rest, ...this.#pieces.slice(1)] : this.#pieces.slice(1);
    this.#held -= this.#size;
    this.#size = 0;
    return readMessage(whole)!.message;
  }

  /** The first `count` bytes held, as one piece: the pieces they span become one. */
  #join(count: number): Buffer {
    let first = this.#pieces[0]!;
    if (first.length < count) {
      let spanned = 0;
      let length = 0;
      while (length < count) length += this.#pieces[spanned++]!.length;
      first = Buffer.concat(this.#pieces.slice(0, spanned), length);
      this.#pieces.splice(0, spanned, first);
    }
    return first.subarray(0, count);
  }
}

// --- requests -----------------------------------------------------------------

export const message = (id: number, op: Buffer) => sequence(integer(id), op);

export const bindRequest = (dn: string, password: string) =>
  element(TAG.bindRequest, integer(3), octets(dn), octets(password, TAG.simpleAuth));

export const unbindRequest = () => Buffer.from([TAG.unbindRequest, 0]);

export const START_TLS_OID = '1.3.6.1.4.1.1466.20037';
export const startTlsRequest = () =>
  element(TAG.extendedRequest, octets(START_TLS_OID, TAG.extendedName));

export type Filter =
  | { and: Filter[] }
  | { or: Filter[] }
  | { present: string }
  | { substrings: string; initial?: string; any?: string[]; final?: string };

export function filter(f: Filter): Buffer {
  if ('and' in f) return element(TAG.filterAnd, ...f.and.map(filter));
  if ('or' in f) return element(TAG.filterOr, ...f.or.map(filter));
  if ('present' in f) return octets(f.present, TAG.filterPresent);
  const pieces: Buffer[] = [];
  if (f.initial !== undefined) pieces.push(octets(f.initial, TAG.substringInitial));
  for (const a of f.any ?? []) pieces.push(octets(a, TAG.substringAny));
  if (f.final !== undefined) pieces.push(octets(f.final, TAG.substringFinal));
  return element(TAG.filterSubstrings, octets(f.substrings), sequence(...pieces));
}

export interface SearchParams {
  baseDn: string;
  scope: 0 | 1 | 2;
  sizeLimit: number;
  timeLimit: number;
  filter: Filter;
  attributes: string[];
}

export const searchRequest = (s: SearchParams) =>
  element(
    TAG.searchRequest,
    octets(s.baseDn),
    enumerated(s.scope),
    enumerated(3),
    integer(s.sizeLimit),
    integer(s.timeLimit),
    boolean(false),
    filter(s.filter),
    sequence(...s.attributes.map((a) => octets(a))),
  );
