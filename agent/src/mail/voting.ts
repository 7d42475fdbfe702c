/**
 * Voting buttons: the record the interface uses and the Outlook verb stream
 * they travel in. The stream comes from other mail programs: every length and
 * count is checked against the bytes that are there.
 */

export interface Voting {
  options: string[];
  response?: string;
}

const FORBIDDEN = /[\u0000-\u001f\u007f-\u009f\u200e\u200f\u202a-\u202e\u2066-\u2069]/;
const FORBIDDEN_ALL = /[\u0000-\u001f\u007f-\u009f\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;
const MAX_OPTIONS = 32;
const MAX_TEXT = 255;

function validText(value: unknown): value is string {
  return (
    typeof value === 'string' &&
    value.trim() !== '' &&
    value.length <= MAX_TEXT &&
    !FORBIDDEN.test(value)
  );
}

export function isValidVoting(value: unknown): value is Voting {
  if (typeof value !== 'object' || value === null) return false;
  const { options, response } = value as Record<string, unknown>;
  if (!Array.isArray(options) || options.length < 1 || options.length > MAX_OPTIONS) return false;
  if (!options.every(validText)) return false;
  return response === undefined || validText(response);
}

/** Outgoing options, without duplicates (case ignored). */
export function outgoingOptions(options: string[]): string[] {
  const seen = new Set<string>();
  return options.filter((o) => {
    const key = o.toLowerCase();
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

/** A voting text read from a server: unsafe characters become blanks; empty gives null. */
export function cleanVotingText(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value.replace(FORBIDDEN_ALL, ' ').replace(/\s+/g, ' ').trim().slice(0, MAX_TEXT);
  return text || null;
}

class Writer {
  readonly chunks: Buffer[] = [];
  u8(n: number) {
    this.chunks.push(Buffer.from([n & 0xff]));
  }
  u16(n: number) {
    const b = Buffer.alloc(2);
    b.writeUInt16LE(n);
    this.chunks.push(b);
  }
  u32(n: number) {
    const b = Buffer.alloc(4);
    b.writeUInt32LE(n >>> 0);
    this.chunks.push(b);
  }
  ansi(text: string) {
    const bytes = Buffer.from(
      [...text].map((c) => (c.codePointAt(0)! > 255 ? 0x3f : c.codePointAt(0)!)).slice(0, 255),
    );
    this.u8(bytes.length);
    this.chunks.push(bytes);
  }
  unicode(text: string) {
    const units = text.slice(0, 255);
    this.u8(units.length);
    this.chunks.push(Buffer.from(units, 'utf16le'));
  }
}

/** The verb stream for outgoing options (options numbered from 1). */
export function writeVerbStream(options: string[]): Buffer {
  const w = new Writer();
  w.u16(0x0102);
  w.u32(options.length);
  options.forEach((option, i) => {
    w.u32(4);
    w.ansi(option);
    w.ansi('IPM.Note');
    w.ansi('');
    w.ansi(option);
    w.u32(0);
    w.u8(0);
    w.u32(0);
    w.u32(1);
    w.u32(2);
    w.u32(2);
    w.u32(i + 1);
    w.u32(0xffffffff);
  });
  w.u16(0x0104);
  for (const option of options) {
    w.unicode(option);
    w.unicode(option);
  }
  return Buffer.concat(w.chunks);
}

class Reader {
  pos: number;
  readonly data: Buffer;
  constructor(data: Buffer, pos = 0) {
    this.data = data;
    this.pos = pos;
  }
  #need(n: number): void {
    if (this.pos + n > this.data.length) throw new RangeError('flux de votes tronqué');
  }
  u8(): number {
    this.#need(1);
    return this.data[this.pos++]!;
  }
  u16(): number {
    this.#need(2);
    const v = this.data.readUInt16LE(this.pos);
    this.pos += 2;
    return v;
  }
  u32(): number {
    this.#need(4);
    const v = this.data.readUInt32LE(this.pos);
    this.pos += 4;
    return v;
  }
  ansi(): string {
    const n = this.u8();
    this.#need(n);
    const text = this.data.toString('latin1', this.pos, this.pos + n);
    this.pos += n;
    return text;
  }
  unicode(): string {
    const n = this.u8();
    this.#need(n * 2);
    const text = this.data.toString('utf16le', this.pos, this.pos + n * 2);
    this.pos += n * 2;
    return text;
  }
}

interface VerbRecord {
  type: number;
  name: string;
}

function readRecords(data: Buffer, count: number): { records: VerbRecord[]; end: number } | null {
  const r = new Reader(data, 6);
  const records: VerbRecord[] = [];
  try {
    for (let i = 0; i < count; i++) {
      const type = r.u32();
      const name = r.ansi();
      r.ansi();
      r.ansi();
      r.ansi();
      r.u32();
      r.u8();
      for (let k = 0; k < 6; k++) r.u32();
      records.push({ type, name });
    }
  } catch {
    return null;
  }
  // The records end the data, or the Unicode names follow.
  if (r.pos === data.length) return { records, end: r.pos };
  try {
    if (r.u16() !== 0x0104) return null;
    for (const record of records) {
      const unicode = r.unicode();
      r.unicode();
      if (unicode) record.name = unicode;
    }
  } catch {
    return null;
  }
  return { records, end: r.pos };
}

/** The voting options of a verb stream, or null when it holds none. */
export function readVerbStream(input: Uint8Array): Voting | null {
  const data = Buffer.from(input.buffer, input.byteOffset, input.byteLength);
  if (data.length < 6 || data.readUInt16LE(0) !== 0x0102) return null;
  const count = data.readUInt32LE(2);
  if (count < 1 || count > 65_535) return null;
  // Some writers store the count doubled.
  const read = readRecords(data, count) ?? (count % 2 === 0 ? readRecords(data, count / 2) : null);
  if (!read) return null;
  const options: string[] = [];
  for (const record of read.records) {
    if (record.type !== 4) continue;
    const text = cleanVotingText(record.name);
    if (text) options.push(text);
    if (options.length >= MAX_OPTIONS) break;
  }
  return options.length ? { options } : null;
}

export interface VotingReply {
  votingReply?: unknown;
  from?: unknown;
  date?: unknown;
}

export interface VotingTally {
  counts: { option: string; count: number }[];
  responders: { from: string; option: string; date: string }[];
  awaiting: string[];
  awaitingCount: number;
}

function addressOf(from: string): string {
  const m = /<([^>]*)>/.exec(from);
  return (m ? m[1]! : from).trim().toLowerCase();
}

/** Who answered what, for the sender of a vote. */
export function votingTally(
  options: string[],
  replies: VotingReply[],
  recipients: string[],
): VotingTally {
  const latest = new Map<string, { from: string; option: string; date: string; time: number }>();
  for (const reply of replies) {
    if (
      typeof reply.votingReply !== 'string' ||
      typeof reply.from !== 'string' ||
      !reply.from.trim()
    )
      continue;
    const option = options.find(
      (o) => o.toLowerCase() === (reply.votingReply as string).toLowerCase(),
    );
    const time = typeof reply.date === 'string' ? Date.parse(reply.date) : NaN;
    if (!option || Number.isNaN(time)) continue;
    const key = addressOf(reply.from);
    const previous = latest.get(key);
    if (!previous || time >= previous.time) {
      latest.set(key, { from: reply.from, option, date: reply.date as string, time });
    }
  }
  const answered = [...latest.values()].sort((a, b) => a.time - b.time);
  const awaitingAll: string[] = [];
  const seen = new Set<string>();
  for (const recipient of recipients) {
    const key = addressOf(recipient);
    if (!key || seen.has(key) || latest.has(key)) continue;
    seen.add(key);
    awaitingAll.push(key);
  }
  return {
    counts: options.map((option) => ({
      option,
      count: answered.filter((a) => a.option === option).length,
    })),
    responders: answered.slice(0, 200).map(({ from, option, date }) => ({ from, option, date })),
    awaiting: awaitingAll.slice(0, 200),
    awaitingCount: awaitingAll.length,
  };
}
