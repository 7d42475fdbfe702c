// The server side of NTLMv2 for the EWS stand-in, written from the message
// layouts so that it checks the client's messages with code of its own.
import { createHash, createHmac } from 'node:crypto';
import type { EwsTestUser, NtlmCheck } from './ews-records.ts';

const hmac = (key: Buffer, ...parts: Buffer[]) => {
  const m = createHmac('md5', key);
  for (const p of parts) m.update(p);
  return m.digest();
};

/** The server's part of one connection's handshake. */
export interface NtlmExchange {
  negotiate: Buffer;
  challenge: Buffer;
  serverChallenge: Buffer;
}

/**
 * Judges a client's authenticate message: the NTLMv2 proof against the
 * user's hash, the message integrity code over the three messages, and the
 * channel binding to this server's certificate (hashed with its digest).
 */
export function checkAuthenticate(
  message: Buffer,
  state: NtlmExchange,
  known: { user: EwsTestUser; digest: string; certificate: Buffer },
): NtlmCheck {
  const field = (i: number) =>
    message.subarray(
      message.readUInt32LE(16 + i * 8),
      message.readUInt32LE(16 + i * 8) + message.readUInt16LE(12 + i * 8),
    );
  const nt = field(1);
  const domain = field(2).toString('utf16le');
  const user = field(3).toString('utf16le');
  const expected = known.user.login.includes('\\')
    ? known.user.login.split('\\')
    : ['', known.user.login];
  const named = domain === expected[0] && user === expected[1];
  const v2 = hmac(
    Buffer.from(known.user.ntHash, 'hex'),
    Buffer.from(user.toUpperCase() + domain, 'utf16le'),
  );
  const proof = nt.subarray(0, 16);
  const blob = nt.subarray(16);
  const ntProofOk = named && hmac(v2, state.serverChallenge, blob).equals(proof);
  const key = hmac(v2, proof);
  const zeroed = Buffer.from(message);
  zeroed.fill(0, 72, 88);
  const micOk = hmac(key, state.negotiate, state.challenge, zeroed).equals(
    message.subarray(72, 88),
  );
  const pairs = new Map<number, Buffer>();
  for (let at = 28; at + 4 <= blob.length;) {
    const id = blob.readUInt16LE(at);
    const length = blob.readUInt16LE(at + 2);
    if (id === 0) break;
    pairs.set(id, blob.subarray(at + 4, at + 4 + length));
    at += 4 + length;
  }
  const app = Buffer.concat([
    Buffer.from('tls-server-end-point:'),
    createHash(known.digest).update(known.certificate).digest(),
  ]);
  const length = Buffer.alloc(4);
  length.writeUInt32LE(app.length);
  const binding = createHash('md5')
    .update(Buffer.concat([Buffer.alloc(16), length, app]))
    .digest();
  return {
    user,
    domain,
    ntProofOk,
    micOk: micOk && ((pairs.get(6)?.readUInt32LE(0) ?? 0) & 2) === 2,
    bindingOk: pairs.get(10)?.equals(binding) ?? false,
    targetName: pairs.get(9)?.toString('utf16le') ?? '',
  };
}

/** The challenge message: flags, the server's 8 bytes and its target information. */
export function challengeFor(serverChallenge: Buffer): Buffer {
  const av = (id: number, value: Buffer) => {
    const h = Buffer.alloc(4);
    h.writeUInt16LE(id);
    h.writeUInt16LE(value.length, 2);
    return Buffer.concat([h, value]);
  };
  const stamp = Buffer.alloc(8);
  stamp.writeBigUInt64LE((BigInt(Date.now()) + 11_644_473_600_000n) * 10_000n);
  const info = Buffer.concat([
    av(2, Buffer.from('CORP', 'utf16le')),
    av(1, Buffer.from('EXCH01', 'utf16le')),
    av(7, stamp),
    av(0, Buffer.alloc(0)),
  ]);
  const head = Buffer.alloc(56);
  head.write('NTLMSSP\0', 0, 'latin1');
  head.writeUInt32LE(2, 8);
  head.writeUInt32LE(0xa2898205, 20);
  serverChallenge.copy(head, 24);
  head.writeUInt16LE(info.length, 40);
  head.writeUInt16LE(info.length, 42);
  head.writeUInt32LE(56, 44);
  return Buffer.concat([head, info]);
}
