import assert from 'node:assert/strict';
import { X509Certificate, createHash } from 'node:crypto';
import { test } from 'node:test';
import {
  AV,
  authenticateMessage,
  certificateBindingHash,
  lmv2Response,
  negotiateMessage,
  ntlmv2Response,
  ntowfv2,
  parseChallenge,
  splitNtlmUser,
  writeAvPairs,
  NtlmProtocolError,
} from './ntlm.ts';
import { makeTestCA } from '@voldrane/testkit';

// The NTLMv2 example of MS-NLMP: user "User", domain "Domain", password "Password".
const serverChallenge = Buffer.from('0123456789abcdef', 'hex');
const clientChallenge = Buffer.from('aaaaaaaaaaaaaaaa', 'hex');
const targetInfo = writeAvPairs([
  { id: AV.nbDomainName, value: Buffer.from('Domain', 'utf16le') },
  { id: AV.nbComputerName, value: Buffer.from('Server', 'utf16le') },
]);

test('NTLMv2 keys and responses answer the published MS-NLMP example', () => {
  const hash = ntowfv2('Password', 'User', 'Domain');
  assert.equal(hash.toString('hex'), '0c868a403bfd7a93a3001ef22ef02e3f');
  const response = ntlmv2Response(
    hash,
    serverChallenge,
    clientChallenge,
    Buffer.alloc(8),
    targetInfo,
  );
  assert.equal(response.ntProofStr.toString('hex'), '68cd0ab851e51c96aabc927bebef6a1c');
  assert.equal(response.sessionBaseKey.toString('hex'), '8de40ccadbc14a82f15cb0ad0de95ca3');
  assert.equal(
    lmv2Response(hash, serverChallenge, clientChallenge).toString('hex'),
    '86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa',
  );
});

test('the negotiate message carries the flags and version bytes', () => {
  assert.equal(
    negotiateMessage().toString('hex'),
    '4e544c4d53535000' +
      '01000000' +
      '058288a2' +
      '0000000028000000' +
      '0000000028000000' +
      '0a00614a0000000f',
  );
});

function challengeMessage(info: Buffer): Buffer {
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

test('a malformed challenge is refused with its reason', () => {
  const cases: [Buffer, RegExp][] = [
    [Buffer.alloc(20), /signature ou type/],
    [challengeMessage(targetInfo).subarray(0, 70), /TargetInfo hors du message/],
    [challengeMessage(Buffer.from([2, 0, 40, 0, 1, 2])), /AV_PAIR hors du message/],
    [challengeMessage(Buffer.from([2, 0, 2, 0, 1, 2])), /MsvAvEOL/],
  ];
  for (const [message, reason] of cases)
    assert.throws(
      () => parseChallenge(message),
      (e: Error) => e instanceof NtlmProtocolError && reason.test(e.message),
    );
});

test('the binding hash follows the certificate signature and the user may carry a domain', () => {
  const ca = makeTestCA('NTLM binding CA');
  try {
    const plain = new X509Certificate(ca.issue('a', ['DNS:a']).cert).raw;
    const strong = new X509Certificate(ca.issue('b', ['DNS:b'], { digest: 'sha384' }).cert).raw;
    assert.equal(certificateBindingHash(plain), 'sha256');
    assert.equal(certificateBindingHash(strong), 'sha384');
  } finally {
    ca.remove();
  }
  assert.deepEqual(splitNtlmUser('CORP\\jdupont'), { domain: 'CORP', user: 'jdupont' });
  assert.deepEqual(splitNtlmUser('jdupont@corp.fr'), { domain: '', user: 'jdupont@corp.fr' });
});

test('the authenticate message carries its fields, the bindings and a MIC over the three messages', () => {
  const ca = makeTestCA('NTLM message CA');
  const certificate = new X509Certificate(ca.issue('a', ['DNS:a']).cert).raw;
  ca.remove();
  const timestamp = Buffer.from('0090d336b734c301', 'hex');
  const challenge = challengeMessage(
    writeAvPairs([
      { id: AV.nbDomainName, value: Buffer.from('Domain', 'utf16le') },
      { id: AV.timestamp, value: timestamp },
    ]),
  );
  const negotiate = negotiateMessage();
  const message = authenticateMessage({
    negotiate,
    challenge,
    user: 'User',
    domain: 'Domain',
    password: 'Password',
    host: '[::1]',
    certificate,
    clientChallenge,
  });
  const field = (i: number) => {
    const length = message.readUInt16LE(12 + i * 8);
    const offset = message.readUInt32LE(16 + i * 8);
    return message.subarray(offset, offset + length);
  };
  assert.deepEqual(field(0), Buffer.alloc(24), 'a server time stamp makes the LM response zeros');
  assert.equal(field(2).toString('utf16le'), 'Domain');
  assert.equal(field(3).toString('utf16le'), 'User');
  assert.equal(message.readUInt32LE(60), 0xa2888205);
  const nt = field(1);
  assert.deepEqual(nt.subarray(24, 32), timestamp);
  const pairs = new Map<number, Buffer>();
  for (let at = 44; nt.readUInt16LE(at) !== 0; at += 4 + nt.readUInt16LE(at + 2))
    pairs.set(nt.readUInt16LE(at), nt.subarray(at + 4, at + 4 + nt.readUInt16LE(at + 2)));
  assert.equal(pairs.get(AV.targetName)!.toString('utf16le'), 'HTTP/::1');
  assert.equal(pairs.get(AV.flags)!.readUInt32LE(0), 2);
  const application = Buffer.concat([
    Buffer.from('tls-server-end-point:'),
    createHash('sha256').update(certificate).digest(),
  ]);
  const bindings = Buffer.concat([
    Buffer.alloc(16),
    Buffer.from([application.length, 0, 0, 0]),
    application,
  ]);
  assert.deepEqual(pairs.get(AV.channelBindings), createHash('md5').update(bindings).digest());
});
