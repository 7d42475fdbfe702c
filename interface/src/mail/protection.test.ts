import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  planProtection,
  protectionDowngraded,
  readingBlocked,
  securityBanner,
  securityLevel,
  type ProtectionKey,
  type ReceivedProtection,
} from './protection.ts';
import { FRENCH_LOCALE, FRENCH_MAIL_TEXTS } from './texts.ts';

const NOW = new Date('2026-06-01T00:00:00Z');

function key(
  protocol: 'openpgp' | 'smime',
  address: string,
  extra: Partial<ProtectionKey> = {},
): ProtectionKey {
  return {
    protocol,
    identities: [{ address }],
    usages: ['sign', 'encrypt'],
    revoked: false,
    createdAt: '2025-01-01T00:00:00Z',
    trust: 'verified',
    ...extra,
  };
}

const ME = 'me@chu.example';
const mine = key('openpgp', ME, { privateKeyRef: 'secret:me' });

test('one recipient per protocol: partial encryption refused, mode falls back to signing', () => {
  const plan = planProtection({
    keys: [mine, key('openpgp', 'a@x.fr'), key('smime', 'b@x.fr')],
    senderAddress: ME,
    recipients: ['a@x.fr', 'B@x.fr'],
    requestedMode: 'sign-and-encrypt',
    now: NOW,
  });
  assert.deepEqual(plan.problems, [
    { code: 'recipient-key-missing', address: 'b@x.fr', blocking: false },
    { code: 'partial-encryption-refused', blocking: true },
    { code: 'protocol-mixed', address: 'b@x.fr', blocking: false },
  ]);
  assert.equal(plan.effectiveMode, 'sign');
  assert.equal(plan.protocol, 'openpgp');
  assert.equal(plan.signingKey, mine);
  assert.deepEqual(plan.recipientKeys, []);
  assert.equal(plan.blocked, true);
  assert.equal(protectionDowngraded({ requestedMode: 'sign-and-encrypt' }, plan), true);
});

test('recipient problems and policies', () => {
  const cases: [string, Parameters<typeof planProtection>[0], string[], string][] = [
    [
      'revoked rather than missing',
      {
        keys: [mine, key('openpgp', 'r@x.fr', { revoked: true })],
        senderAddress: ME,
        recipients: ['r@x.fr'],
        requestedMode: 'encrypt',
        now: NOW,
      },
      ['recipient-key-revoked'],
      'none',
    ],
    [
      'expired key',
      {
        keys: [mine, key('openpgp', 'e@x.fr', { expiresAt: '2026-06-01T00:00:00Z' })],
        senderAddress: ME,
        recipients: ['e@x.fr'],
        requestedMode: 'encrypt',
        now: NOW,
      },
      ['recipient-key-expired'],
      'none',
    ],
    [
      'partial allowed',
      {
        keys: [mine, key('openpgp', 'a@x.fr')],
        senderAddress: ME,
        recipients: ['a@x.fr', 'n@x.fr'],
        requestedMode: 'encrypt',
        policy: { allowPartialEncryption: true },
        now: NOW,
      },
      ['recipient-key-missing'],
      'encrypt',
    ],
    [
      'signature required without a key',
      {
        keys: [],
        senderAddress: ME,
        recipients: ['a@x.fr'],
        requestedMode: 'none',
        policy: { requireSignature: true },
        now: NOW,
      },
      ['signing-key-missing', 'signature-required-by-policy'],
      'none',
    ],
    [
      'unusable signing key',
      {
        keys: [key('openpgp', ME, { privateKeyRef: 'k', usages: ['encrypt'] })],
        senderAddress: ME,
        recipients: [],
        requestedMode: 'sign',
        now: NOW,
      },
      ['signing-key-unusable'],
      'none',
    ],
    [
      'encryption required, nobody has a key',
      {
        keys: [mine],
        senderAddress: ME,
        recipients: ['n@x.fr'],
        requestedMode: 'sign',
        policy: { requireEncryption: true },
        now: NOW,
      },
      ['recipient-key-missing', 'encryption-required-by-policy'],
      'sign',
    ],
    [
      'S/MIME covers everyone',
      {
        keys: [
          key('smime', ME, { privateKeyRef: 'k' }),
          key('smime', 'a@x.fr'),
          key('openpgp', ME, { privateKeyRef: 'p' }),
        ],
        senderAddress: ME,
        recipients: ['a@x.fr'],
        requestedMode: 'sign-and-encrypt',
        now: NOW,
      },
      [],
      'sign-and-encrypt',
    ],
  ];
  for (const [label, request, codes, mode] of cases) {
    const plan = planProtection(request);
    assert.deepEqual(
      plan.problems.map((p) => p.code),
      codes,
      label,
    );
    assert.equal(plan.effectiveMode, mode, label);
    assert.equal(plan.protocol === undefined, mode === 'none', label);
  }
});

test('without a requested mode the policy default (sign) applies', () => {
  const plan = planProtection({
    keys: [mine],
    senderAddress: ME,
    recipients: ['a@x.fr'],
    now: NOW,
  });
  assert.equal(plan.effectiveMode, 'sign');
  assert.equal(
    planProtection({
      keys: [mine],
      senderAddress: ME,
      recipients: [],
      policy: { defaultMode: 'none' },
      now: NOW,
    }).effectiveMode,
    'none',
  );
});

test('a verified key wins over an unknown one that expires later', () => {
  const verifiedSoon = key('openpgp', 'a@x.fr', {
    trust: 'unverified',
    expiresAt: '2026-07-01T00:00:00Z',
  });
  const unknownLate = key('openpgp', 'a@x.fr', {
    trust: 'unknown',
    expiresAt: '2030-01-01T00:00:00Z',
  });
  const plan = planProtection({
    keys: [unknownLate, verifiedSoon],
    senderAddress: ME,
    recipients: ['a@x.fr'],
    requestedMode: 'encrypt',
    now: NOW,
  });
  assert.equal(plan.recipientKeys[0]!.key, verifiedSoon);
});

function received(extra: Partial<ReceivedProtection>): ReceivedProtection {
  return { signature: 'none', encryption: 'none', warnings: [], blocked: false, ...extra };
}

test('verdict levels and banners', () => {
  const levels: [Partial<ReceivedProtection>, string][] = [
    [{ signature: 'invalid' }, 'danger'],
    [{ blocked: true }, 'danger'],
    [{ signature: 'signer-address-mismatch' }, 'danger'],
    [{ signature: 'valid', warnings: ['signer-untrusted'] }, 'warning'],
    [{ encryption: 'decrypted' }, 'protected'],
    [{}, 'plain'],
  ];
  for (const [result, level] of levels) assert.equal(securityLevel(received(result)), level);

  const banner = securityBanner(
    FRENCH_LOCALE,
    received({
      signature: 'unknown-signer',
      encryption: 'decrypted',
      signerFingerprint: 'AB12 CD34',
      warnings: ['signer-unknown', 'signer-untrusted', 'signer-untrusted'],
    }),
  );
  assert.equal(banner.level, 'warning');
  assert.equal(banner.signatureMessage, FRENCH_MAIL_TEXTS['crypto.read.signature.unknownSigner']);
  assert.deepEqual(banner.warnings, [FRENCH_MAIL_TEXTS['crypto.read.warning.signerUntrusted']]);
  assert.match(
    banner.html,
    /^<div data-role="message-security" data-level="warning" role="status" aria-live="polite">/,
  );

  const blocked = securityBanner(
    { language: 'fr', t: (k) => (k === 'crypto.read.signature.valid' ? 'Signé par {signer}' : k) },
    received({ signature: 'valid', signerAddress: 'a@x.fr', blocked: true }),
  );
  assert.equal(blocked.signatureMessage, 'Signé par a@x.fr');
  assert.equal(blocked.contentHidden, true);
  assert.equal(blocked.revealActionLabel, FRENCH_MAIL_TEXTS['crypto.read.blocked.action']);
  assert.match(blocked.html, /role="alert" aria-live="assertive"/);
  assert.match(blocked.html, /<button type="button" data-action="reveal-message">/);
  assert.equal(readingBlocked({ signature: 'invalid', encryption: 'none' }), true);
  assert.equal(readingBlocked({ signature: 'unknown-signer', encryption: 'none' }), false);
  assert.equal(
    readingBlocked(
      { signature: 'unknown-signer', encryption: 'none' },
      { blockOnUnknownSigner: true },
    ),
    true,
  );
});
