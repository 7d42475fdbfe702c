// End-to-end protection: the plan before sending (protocol, signing key,
// recipients' keys, problems) and the verdict shown above a received message.

import { escapeHtml } from './html.ts';
import { text as localText, type MailLocale } from './texts.ts';

export type Protocol = 'openpgp' | 'smime';
export type ProtectionMode = 'none' | 'sign' | 'encrypt' | 'sign-and-encrypt';
export type KeyTrust = 'verified' | 'unverified' | 'unknown';

export interface ProtectionKey {
  protocol: Protocol;
  identities: readonly { address: string }[];
  usages: readonly string[];
  revoked: boolean;
  expiresAt?: string | null;
  createdAt: string;
  trust: KeyTrust;
  privateKeyRef?: string | null;
}

export interface ProtectionPolicy {
  defaultMode: ProtectionMode;
  preferredProtocol: Protocol;
  requireEncryption: boolean;
  requireSignature: boolean;
  allowPartialEncryption: boolean;
}

export const DEFAULT_PROTECTION_POLICY: ProtectionPolicy = {
  defaultMode: 'sign',
  preferredProtocol: 'openpgp',
  requireEncryption: false,
  requireSignature: false,
  allowPartialEncryption: false,
};

export type ProblemCode =
  | 'signing-key-missing'
  | 'signing-key-unusable'
  | 'recipient-key-missing'
  | 'recipient-key-revoked'
  | 'recipient-key-expired'
  | 'partial-encryption-refused'
  | 'protocol-mixed'
  | 'encryption-required-by-policy'
  | 'signature-required-by-policy';

export interface ProtectionProblem {
  code: ProblemCode;
  address?: string;
  blocking: boolean;
}

export interface ProtectionPlan {
  effectiveMode: ProtectionMode;
  protocol?: Protocol;
  signingKey?: ProtectionKey;
  recipientKeys: { address: string; key: ProtectionKey }[];
  recipientsWithoutKey: string[];
  problems: ProtectionProblem[];
  blocked: boolean;
}

export type KeyProblem = 'revoked' | 'expired' | 'usage-not-supported' | 'no-private-key';

export function keyProblems(key: ProtectionKey, use: 'sign' | 'encrypt', now: Date): KeyProblem[] {
  const out: KeyProblem[] = [];
  if (key.revoked) out.push('revoked');
  if (key.expiresAt && Date.parse(key.expiresAt) <= now.getTime()) out.push('expired');
  if (!key.usages.includes(use)) out.push('usage-not-supported');
  if (use === 'sign' && !key.privateKeyRef) out.push('no-private-key');
  return out;
}

const TRUST_RANK: Record<KeyTrust, number> = { verified: 0, unverified: 1, unknown: 2 };

function normal(address: string): string {
  return address.trim().toLowerCase();
}

function keysFor(
  keys: readonly ProtectionKey[],
  protocol: Protocol,
  address: string,
): ProtectionKey[] {
  const wanted = normal(address);
  return keys.filter(
    (k) => k.protocol === protocol && k.identities.some((i) => normal(i.address) === wanted),
  );
}

export function chooseKey(
  keys: readonly ProtectionKey[],
  protocol: Protocol,
  address: string,
  use: 'sign' | 'encrypt',
  now: Date,
): ProtectionKey | null {
  const expiry = (k: ProtectionKey) => (k.expiresAt ? Date.parse(k.expiresAt) : Infinity);
  const usable = keysFor(keys, protocol, address).filter(
    (k) => keyProblems(k, use, now).length === 0,
  );
  usable.sort(
    (a, b) =>
      TRUST_RANK[a.trust] - TRUST_RANK[b.trust] ||
      expiry(b) - expiry(a) ||
      Date.parse(b.createdAt) - Date.parse(a.createdAt),
  );
  return usable[0] ?? null;
}

export interface ProtectionRequest {
  keys: readonly ProtectionKey[];
  senderAddress: string;
  recipients: readonly string[];
  /** The mode asked for; the policy's default mode when not given. */
  requestedMode?: ProtectionMode | null;
  policy?: Partial<ProtectionPolicy> | null;
  now: Date;
}

export function planProtection(request: ProtectionRequest): ProtectionPlan {
  const policy = { ...DEFAULT_PROTECTION_POLICY, ...(request.policy ?? {}) };
  const { keys, now } = request;
  const recipients = [...new Set(request.recipients.map(normal).filter((r) => r))];
  const mode = request.requestedMode ?? policy.defaultMode;
  const wantSign = mode === 'sign' || mode === 'sign-and-encrypt' || policy.requireSignature;
  const wantEncrypt = mode === 'encrypt' || mode === 'sign-and-encrypt' || policy.requireEncryption;
  const order: Protocol[] =
    policy.preferredProtocol === 'smime' ? ['smime', 'openpgp'] : ['openpgp', 'smime'];

  let protocol: Protocol = order[0]!;
  if (wantEncrypt) {
    const covered = order.map(
      (p) => recipients.filter((r) => chooseKey(keys, p, r, 'encrypt', now)).length,
    );
    const full = order.findIndex((_p, i) => covered[i] === recipients.length);
    if (full >= 0) protocol = order[full]!;
    else protocol = covered[1]! > covered[0]! ? order[1]! : order[0]!;
  } else if (wantSign) {
    protocol =
      order.find((p) => chooseKey(keys, p, request.senderAddress, 'sign', now)) ?? order[0]!;
  }

  const problems: ProtectionProblem[] = [];
  let signing = wantSign;
  let encrypting = wantEncrypt;
  let signingKey: ProtectionKey | null = null;
  if (wantSign) {
    signingKey = chooseKey(keys, protocol, request.senderAddress, 'sign', now);
    if (!signingKey) {
      const held = keysFor(keys, protocol, request.senderAddress).some((k) => !!k.privateKeyRef);
      problems.push({
        code: held ? 'signing-key-unusable' : 'signing-key-missing',
        blocking: policy.requireSignature,
      });
      signing = false;
    }
  }

  const recipientKeys: ProtectionPlan['recipientKeys'] = [];
  const recipientsWithoutKey: string[] = [];
  if (wantEncrypt) {
    const other: Protocol = protocol === 'openpgp' ? 'smime' : 'openpgp';
    const mixed: string[] = [];
    for (const address of recipients) {
      const key = chooseKey(keys, protocol, address, 'encrypt', now);
      if (key) {
        recipientKeys.push({ address, key });
        continue;
      }
      recipientsWithoutKey.push(address);
      const theirs = keysFor(keys, protocol, address);
      const code: ProblemCode = theirs.some((k) => k.revoked)
        ? 'recipient-key-revoked'
        : theirs.some((k) => keyProblems(k, 'encrypt', now).includes('expired'))
          ? 'recipient-key-expired'
          : 'recipient-key-missing';
      problems.push({ code, address, blocking: false });
      if (chooseKey(keys, other, address, 'encrypt', now)) mixed.push(address);
    }
    if (recipientsWithoutKey.length > 0 || recipients.length === 0) {
      if (policy.allowPartialEncryption && recipientKeys.length > 0) {
        // encryption stays on for the recipients that have a key
      } else {
        if (!policy.allowPartialEncryption && recipientKeys.length > 0) {
          problems.push({ code: 'partial-encryption-refused', blocking: true });
        }
        encrypting = false;
      }
    }
    for (const address of mixed)
      problems.push({ code: 'protocol-mixed', address, blocking: false });
  }
  if (policy.requireEncryption && !encrypting)
    problems.push({ code: 'encryption-required-by-policy', blocking: true });
  if (policy.requireSignature && !signing)
    problems.push({ code: 'signature-required-by-policy', blocking: true });

  const effectiveMode: ProtectionMode =
    signing && encrypting ? 'sign-and-encrypt' : signing ? 'sign' : encrypting ? 'encrypt' : 'none';
  const plan: ProtectionPlan = {
    effectiveMode,
    recipientKeys: encrypting ? recipientKeys : [],
    recipientsWithoutKey,
    problems,
    blocked: problems.some((p) => p.blocking),
  };
  if (effectiveMode !== 'none') plan.protocol = protocol;
  if (signing && signingKey) plan.signingKey = signingKey;
  return plan;
}

export function protectionDowngraded(
  request: { requestedMode: ProtectionMode },
  plan: ProtectionPlan,
): boolean {
  const wants = (m: ProtectionMode, what: 'sign' | 'encrypt') =>
    m === 'sign-and-encrypt' || m === what;
  return (
    (wants(request.requestedMode, 'sign') && !wants(plan.effectiveMode, 'sign')) ||
    (wants(request.requestedMode, 'encrypt') && !wants(plan.effectiveMode, 'encrypt'))
  );
}

// -------------------------------------------------------------- verdicts

export type SignatureResult =
  | 'none'
  | 'valid'
  | 'invalid'
  | 'unknown-signer'
  | 'signer-key-expired'
  | 'signer-key-revoked'
  | 'signer-address-mismatch';
export type EncryptionResult = 'none' | 'decrypted' | 'cannot-decrypt' | 'decryption-failed';
export type ReadWarning =
  | 'signature-invalid'
  | 'signer-unknown'
  | 'signer-untrusted'
  | 'signer-key-expired'
  | 'signer-key-revoked'
  | 'signer-address-mismatch'
  | 'no-matching-private-key'
  | 'decryption-failed'
  | 'signed-but-not-encrypted'
  | 'encrypted-but-not-signed';

export interface ReceivedProtection {
  signature: SignatureResult;
  encryption: EncryptionResult;
  signerAddress?: string | null;
  signerFingerprint?: string | null;
  warnings: readonly ReadWarning[];
  blocked: boolean;
}

export interface ReadingPolicy {
  blockOnInvalidSignature: boolean;
  blockOnSignerAddressMismatch: boolean;
  blockOnUnknownSigner: boolean;
  blockOnDecryptionFailure: boolean;
  warnOnEncryptedWithoutSignature: boolean;
}

export const DEFAULT_READING_POLICY: ReadingPolicy = {
  blockOnInvalidSignature: true,
  blockOnSignerAddressMismatch: true,
  blockOnUnknownSigner: false,
  blockOnDecryptionFailure: false,
  warnOnEncryptedWithoutSignature: true,
};

/** Whether the reading policy hides a message with these results. */
export function readingBlocked(
  result: Pick<ReceivedProtection, 'signature' | 'encryption'>,
  policy: Partial<ReadingPolicy> = {},
): boolean {
  const p = { ...DEFAULT_READING_POLICY, ...policy };
  return (
    (p.blockOnInvalidSignature && result.signature === 'invalid') ||
    (p.blockOnSignerAddressMismatch && result.signature === 'signer-address-mismatch') ||
    (p.blockOnUnknownSigner && result.signature === 'unknown-signer') ||
    (p.blockOnDecryptionFailure &&
      (result.encryption === 'decryption-failed' || result.encryption === 'cannot-decrypt'))
  );
}

export type SecurityLevel = 'danger' | 'warning' | 'protected' | 'plain';

export function securityLevel(result: ReceivedProtection): SecurityLevel {
  if (
    result.blocked ||
    result.signature === 'invalid' ||
    result.signature === 'signer-address-mismatch'
  )
    return 'danger';
  if (result.warnings.length > 0) return 'warning';
  if (result.signature === 'valid' || result.encryption === 'decrypted') return 'protected';
  return 'plain';
}

const SIGNATURE_KEYS: Record<SignatureResult, string> = {
  none: 'crypto.read.signature.none',
  valid: 'crypto.read.signature.valid',
  invalid: 'crypto.read.signature.invalid',
  'unknown-signer': 'crypto.read.signature.unknownSigner',
  'signer-key-expired': 'crypto.read.signature.expiredKey',
  'signer-key-revoked': 'crypto.read.signature.revokedKey',
  'signer-address-mismatch': 'crypto.read.signature.addressMismatch',
};
const ENCRYPTION_KEYS: Record<EncryptionResult, string> = {
  none: 'crypto.read.encryption.none',
  decrypted: 'crypto.read.encryption.decrypted',
  'cannot-decrypt': 'crypto.read.encryption.cannotDecrypt',
  'decryption-failed': 'crypto.read.encryption.failed',
};
const WARNING_KEYS: Record<ReadWarning, string> = {
  'signature-invalid': 'crypto.read.signature.invalid',
  'signer-unknown': 'crypto.read.signature.unknownSigner',
  'signer-untrusted': 'crypto.read.warning.signerUntrusted',
  'signer-key-expired': 'crypto.read.signature.expiredKey',
  'signer-key-revoked': 'crypto.read.signature.revokedKey',
  'signer-address-mismatch': 'crypto.read.signature.addressMismatch',
  'no-matching-private-key': 'crypto.read.encryption.cannotDecrypt',
  'decryption-failed': 'crypto.read.encryption.failed',
  'signed-but-not-encrypted': 'crypto.read.encryption.none',
  'encrypted-but-not-signed': 'crypto.read.warning.encryptedNotSigned',
};

export interface SecurityBanner {
  level: SecurityLevel;
  signatureMessage: string;
  encryptionMessage: string;
  signerFingerprint: string | null;
  warnings: string[];
  contentHidden: boolean;
  revealActionLabel: string | null;
  html: string;
}

export function securityBanner(locale: MailLocale, result: ReceivedProtection): SecurityBanner {
  const level = securityLevel(result);
  const signer = result.signerAddress || result.signerFingerprint || '';
  const signatureMessage = localText(locale, SIGNATURE_KEYS[result.signature], { signer });
  const encryptionMessage = localText(locale, ENCRYPTION_KEYS[result.encryption]);
  const warnings: string[] = [];
  for (const code of result.warnings) {
    const key = WARNING_KEYS[code];
    if (!key) continue;
    const message = localText(locale, key, { signer });
    if (message !== signatureMessage && !warnings.includes(message)) warnings.push(message);
  }
  const fingerprint = result.signerFingerprint ?? null;
  const danger = level === 'danger';
  let html =
    `<div data-role="message-security" data-level="${level}" role="${danger ? 'alert' : 'status'}" ` +
    `aria-live="${danger ? 'assertive' : 'polite'}">` +
    `<p data-role="message-security-signature">${escapeHtml(signatureMessage)}</p>` +
    `<p data-role="message-security-encryption">${escapeHtml(encryptionMessage)}</p>`;
  if (warnings.length) {
    html += `<ul data-role="message-security-warnings">${warnings.map((w) => `<li>${escapeHtml(w)}</li>`).join('')}</ul>`;
  }
  if (fingerprint) {
    html += `<p data-role="message-security-fingerprint">${escapeHtml(localText(locale, 'crypto.key.fingerprint.label'))} <code>${escapeHtml(fingerprint)}</code></p>`;
  }
  const revealActionLabel = result.blocked ? localText(locale, 'crypto.read.blocked.action') : null;
  if (result.blocked) {
    html +=
      `<div data-role="message-security-blocked"><p><strong>${escapeHtml(localText(locale, 'crypto.read.blocked.title'))}</strong></p>` +
      `<p>${escapeHtml(localText(locale, 'crypto.read.blocked.help'))}</p>` +
      `<button type="button" data-action="reveal-message">${escapeHtml(revealActionLabel!)}</button></div>`;
  }
  html += '</div>';
  return {
    level,
    signatureMessage,
    encryptionMessage,
    signerFingerprint: fingerprint,
    warnings,
    contentHidden: result.blocked,
    revealActionLabel,
    html,
  };
}
