// NTLMv2 messages (MS-NLMP) with channel binding to the server's TLS certificate.
import { createHash, createHmac, randomBytes } from 'node:crypto';
import { md4 } from './md4.ts';

export class NtlmProtocolError extends Error {
  override name = 'NtlmProtocolError';
  constructor(reason: string) {
    super(`[EWS NTLM] ${reason}`);
  }
}

const SIGNATURE = Buffer.from('NTLMSSP\0', 'latin1');
export const NTLM_FLAGS = 0xa2888205;
const VERSION = Buffer.from([10, 0, 97, 74, 0, 0, 0, 15]);

export const AV = {
  eol: 0,
  nbComputerName: 1,
  nbDomainName: 2,
  flags: 6,
  timestamp: 7,
  targetName: 9,
  channelBindings: 10,
} as const;

export interface AvPair {
  id: number;
  value: Buffer;
}

const utf16 = (text: string): Buffer => Buffer.from(text, 'utf16le');
const hmacMd5 = (key: Buffer, ...parts: Buffer[]): Buffer => {
  const mac = createHmac('md5', key);
  for (const part of parts) mac.update(part);
  return mac.digest();
};

export function negotiateMessage(): Buffer {
  const message = Buffer.alloc(40);
  SIGNATURE.copy(message, 0);
  message.writeUInt32LE(1, 8);
  message.writeUInt32LE(NTLM_FLAGS, 12);
  // Empty domain and workstation fields, pointing past the header.
  message.writeUInt32LE(40, 20);
  message.writeUInt32LE(40, 28);
  VERSION.copy(message, 32);
  return message;
}

export interface Challenge {
  flags: number;
  serverChallenge: Buffer;
  targetInfo: AvPair[];
}

export function readAvPairs(data: Buffer): AvPair[] {
  const pairs: AvPair[] = [];
  let at = 0;
  for (;;) {
    if (at + 4 > data.length)
      throw new NtlmProtocolError('défi du serveur sans fin de liste (MsvAvEOL).');
    const id = data.readUInt16LE(at);
    const length = data.readUInt16LE(at + 2);
    if (id === AV.eol) return pairs;
    if (at + 4 + length > data.length)
      throw new NtlmProtocolError('défi du serveur tronqué (AV_PAIR hors du message).');
    pairs.push({ id, value: data.subarray(at + 4, at + 4 + length) });
    at += 4 + length;
  }
}

export function writeAvPairs(pairs: AvPair[]): Buffer {
  const parts: Buffer[] = [];
  for (const pair of [...pairs, { id: AV.eol, value: Buffer.alloc(0) }]) {
    const head = Buffer.alloc(4);
    head.writeUInt16LE(pair.id, 0);
    head.writeUInt16LE(pair.value.length, 2);
    parts.push(head, pair.value);
  }
  return Buffer.concat(parts);
}

export function parseChallenge(message: Buffer): Challenge {
  if (
    message.length < 48 ||
    !message.subarray(0, 8).equals(SIGNATURE) ||
    message.readUInt32LE(8) !== 2
  )
    throw new NtlmProtocolError('défi du serveur illisible (signature ou type).');
  const length = message.readUInt16LE(40);
  const offset = message.readUInt32LE(44);
  if (offset + length > message.length)
    throw new NtlmProtocolError('défi du serveur tronqué (TargetInfo hors du message).');
  return {
    flags: message.readUInt32LE(20),
    serverChallenge: Buffer.from(message.subarray(24, 32)),
    targetInfo: readAvPairs(message.subarray(offset, offset + length)),
  };
}

/** NTOWFv2: HMAC-MD5 of the NT hash over the upper-cased user and the domain as given. */
export function ntowfv2(password: string, user: string, domain: string): Buffer {
  return hmacMd5(md4(utf16(password)), utf16(user.toUpperCase() + domain));
}

export function ntlmv2Response(
  hash: Buffer,
  serverChallenge: Buffer,
  clientChallenge: Buffer,
  timestamp: Buffer,
  targetInfo: Buffer,
): { ntProofStr: Buffer; ntResponse: Buffer; sessionBaseKey: Buffer } {
  const blob = Buffer.concat([
    Buffer.from([1, 1, 0, 0, 0, 0, 0, 0]),
    timestamp,
    clientChallenge,
    Buffer.alloc(4),
    targetInfo,
    Buffer.alloc(4),
  ]);
  const ntProofStr = hmacMd5(hash, serverChallenge, blob);
  return {
    ntProofStr,
    ntResponse: Buffer.concat([ntProofStr, blob]),
    sessionBaseKey: hmacMd5(hash, ntProofStr),
  };
}

export function lmv2Response(
  hash: Buffer,
  serverChallenge: Buffer,
  clientChallenge: Buffer,
): Buffer {
  return Buffer.concat([hmacMd5(hash, serverChallenge, clientChallenge), clientChallenge]);
}

// Certificate signature algorithms whose channel binding hashes with more than SHA-256.
const SHA384_OIDS = new Set([
  '1.2.840.113549.1.1.12',
  '1.2.840.10045.4.3.3',
  '2.16.840.1.101.3.4.2.2',
]);
const SHA512_OIDS = new Set([
  '1.2.840.113549.1.1.13',
  '1.2.840.10045.4.3.4',
  '2.16.840.1.101.3.4.2.3',
]);

function derItem(data: Buffer, at: number): { tag: number; start: number; end: number } {
  if (at + 2 > data.length) throw new NtlmProtocolError('certificat du serveur illisible.');
  const tag = data[at]!;
  let length = data[at + 1]!;
  let start = at + 2;
  if (length & 0x80) {
    const count = length & 0x7f;
    if (count < 1 || count > 4 || start + count > data.length)
      throw new NtlmProtocolError('certificat du serveur illisible.');
    length = data.readUIntBE(start, count);
    start += count;
  }
  if (start + length > data.length) throw new NtlmProtocolError('certificat du serveur illisible.');
  return { tag, start, end: start + length };
}

function oidText(bytes: Buffer): string {
  const parts = [Math.floor(bytes[0]! / 40), bytes[0]! % 40];
  let value = 0;
  for (const byte of bytes.subarray(1)) {
    value = value * 128 + (byte & 0x7f);
    if (!(byte & 0x80)) {
      parts.push(value);
      value = 0;
    }
  }
  return parts.join('.');
}

/** The hash the certificate's own signature algorithm names for `tls-server-end-point`. */
export function certificateBindingHash(certificate: Buffer): 'sha256' | 'sha384' | 'sha512' {
  const outer = derItem(certificate, 0);
  const tbs = derItem(certificate, outer.start);
  const algorithm = derItem(certificate, tbs.end);
  const oid = derItem(certificate, algorithm.start);
  if (outer.tag !== 0x30 || tbs.tag !== 0x30 || algorithm.tag !== 0x30 || oid.tag !== 0x06)
    throw new NtlmProtocolError('certificat du serveur illisible.');
  const name = oidText(certificate.subarray(oid.start, oid.end));
  if (SHA384_OIDS.has(name)) return 'sha384';
  if (SHA512_OIDS.has(name)) return 'sha512';
  return 'sha256';
}

/** MD5 of the channel-bindings structure carrying "tls-server-end-point:" and the certificate's hash. */
export function channelBindingsHash(certificate: Buffer): Buffer {
  const application = Buffer.concat([
    Buffer.from('tls-server-end-point:', 'latin1'),
    createHash(certificateBindingHash(certificate)).update(certificate).digest(),
  ]);
  const length = Buffer.alloc(4);
  length.writeUInt32LE(application.length, 0);
  return createHash('md5')
    .update(Buffer.concat([Buffer.alloc(16), length, application]))
    .digest();
}

/** Windows FILETIME (100 ns since 1601), little-endian. */
export function fileTime(date: Date): Buffer {
  const out = Buffer.alloc(8);
  out.writeBigUInt64LE((BigInt(date.getTime()) + 11_644_473_600_000n) * 10_000n, 0);
  return out;
}

/** "DOMAIN\user" gives the domain and the user; a plain name has an empty domain. */
export function splitNtlmUser(name: string): { domain: string; user: string } {
  const slash = name.indexOf('\\');
  return slash < 0
    ? { domain: '', user: name }
    : { domain: name.slice(0, slash), user: name.slice(slash + 1) };
}

export interface AuthenticateInput {
  negotiate: Buffer;
  challenge: Buffer;
  user: string;
  domain: string;
  password: string;
  /** The host of the endpoint, for MsvAvTargetName "HTTP/<host>". */
  host: string;
  /** The server certificate (DER) of the TLS connection carrying the exchange. */
  certificate: Buffer;
  clientChallenge?: Buffer;
  now?: Date;
}

export function authenticateMessage(input: AuthenticateInput): Buffer {
  const challenge = parseChallenge(input.challenge);
  const hash = ntowfv2(input.password, input.user, input.domain);
  const clientChallenge = input.clientChallenge ?? randomBytes(8);
  const serverTime = challenge.targetInfo.find((p) => p.id === AV.timestamp)?.value;
  const timestamp =
    serverTime && serverTime.length === 8 ? serverTime : fileTime(input.now ?? new Date());
  const serverFlags = challenge.targetInfo.find((p) => p.id === AV.flags)?.value;
  const avFlags = Buffer.alloc(4);
  avFlags.writeUInt32LE(
    ((serverFlags?.length === 4 ? serverFlags.readUInt32LE(0) : 0) | 2) >>> 0,
    0,
  );
  const host = input.host.replace(/^\[(.*)\]$/, '$1');
  const targetInfo = writeAvPairs([
    ...challenge.targetInfo.filter(
      (p) => p.id !== AV.flags && p.id !== AV.channelBindings && p.id !== AV.targetName,
    ),
    { id: AV.flags, value: avFlags },
    { id: AV.channelBindings, value: channelBindingsHash(input.certificate) },
    { id: AV.targetName, value: utf16(`HTTP/${host}`) },
  ]);
  const { ntResponse, sessionBaseKey } = ntlmv2Response(
    hash,
    challenge.serverChallenge,
    clientChallenge,
    timestamp,
    targetInfo,
  );
  const lmResponse = serverTime
    ? Buffer.alloc(24)
    : lmv2Response(hash, challenge.serverChallenge, clientChallenge);
  const payloads = [
    lmResponse,
    ntResponse,
    utf16(input.domain),
    utf16(input.user),
    Buffer.alloc(0),
    Buffer.alloc(0),
  ];
  const header = Buffer.alloc(88);
  SIGNATURE.copy(header, 0);
  header.writeUInt32LE(3, 8);
  let offset = 88;
  payloads.forEach((payload, i) => {
    header.writeUInt16LE(payload.length, 12 + i * 8);
    header.writeUInt16LE(payload.length, 14 + i * 8);
    header.writeUInt32LE(offset, 16 + i * 8);
    offset += payload.length;
  });
  header.writeUInt32LE(NTLM_FLAGS, 60);
  VERSION.copy(header, 64);
  const message = Buffer.concat([header, ...payloads]);
  hmacMd5(sessionBaseKey, input.negotiate, input.challenge, message).copy(message, 72);
  return message;
}
