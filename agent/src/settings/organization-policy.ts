import { createPublicKey, verify } from 'node:crypto';
import { canonicalJson } from '@voldrane/contract/canonical-json';

/** A trusted policy key, in JWK form. */
export interface PolicyKey {
  kid: string;
  kty: 'OKP';
  crv: 'Ed25519';
  /** The 32-byte public key, base64url. */
  x: string;
}

/**
 * The publisher's key pinned in the agent. The installation may replace the
 * list (start options, or `VOLDRANE_ORG_POLICY_KEYS` as a JSON array of JWKs).
 */
export const PINNED_POLICY_KEYS: readonly PolicyKey[] = [
  {
    kid: 'org-policy-1',
    kty: 'OKP',
    crv: 'Ed25519',
    x: 'Gcvrr_iPqkQIwJvX9EjjZIhqbxXHQQPF9yYlQg27_X8',
  },
];

export function policyKeysFromEnvironment(env: NodeJS.ProcessEnv = process.env): PolicyKey[] {
  const text = env.VOLDRANE_ORG_POLICY_KEYS;
  if (!text) return [...PINNED_POLICY_KEYS];
  try {
    const list = JSON.parse(text) as unknown;
    return Array.isArray(list) ? list.filter(isPolicyKey) : [];
  } catch {
    return [];
  }
}

function isPolicyKey(value: unknown): value is PolicyKey {
  const key = value as Partial<PolicyKey> | null;
  return (
    typeof key === 'object' &&
    key !== null &&
    typeof key.kid === 'string' &&
    key.kty === 'OKP' &&
    key.crv === 'Ed25519' &&
    typeof key.x === 'string'
  );
}

export interface OrganizationPolicy {
  blockRemoteContent?: true;
  requireEncryption?: true;
  clickLinksInMessage?: false;
  warnExternalRecipients?: true;
  appLock?: { required: true; maxIdleMinutes?: number };
  addonsAllowed?: string[];
}

export interface OrganizationState {
  policy?: OrganizationPolicy;
  organizationId?: string;
  issuedAt?: string;
  lastFailure?: string;
}

export type PolicyFailure =
  | 'unreachable'
  | 'malformed'
  | 'unknown-key'
  | 'bad-signature'
  | 'other-product'
  | 'replayed'
  | 'unreadable-document';

export type PolicyVerdict =
  | {
      ok: true;
      kind: 'member';
      policy: OrganizationPolicy;
      organizationId: string;
      issuedAt: string;
      ignored: string[];
    }
  | { ok: true; kind: 'ended'; issuedAt: string }
  | { ok: false; reason: PolicyFailure };

const FORCED: Record<string, boolean> = {
  blockRemoteContent: true,
  requireEncryption: true,
  clickLinksInMessage: false,
  warnExternalRecipients: true,
};

export const POLICY_SCHEMA = 'voldrane.settings-policy/1';

/**
 * Keeps only what can make the workstation stricter: a member that would
 * loosen a setting, or that is not known, is listed and left out.
 */
export function acceptedPolicy(document: Record<string, unknown>): {
  policy: OrganizationPolicy;
  ignored: string[];
} {
  const policy: Record<string, unknown> = {};
  const ignored: string[] = [];
  for (const [key, value] of Object.entries(document)) {
    if (key === 'schema') continue;
    if (key in FORCED) {
      if (value === FORCED[key]) policy[key] = value;
      else ignored.push(`${key} : ne peut que durcir`);
    } else if (key === 'appLock') {
      const lock = value as { required?: unknown; maxIdleMinutes?: unknown } | null;
      if (typeof lock === 'object' && lock !== null && lock.required === true) {
        const max = lock.maxIdleMinutes;
        policy.appLock =
          typeof max === 'number' && Number.isFinite(max) && max >= 1
            ? { required: true, maxIdleMinutes: max }
            : { required: true };
      } else ignored.push('appLock : ne peut que durcir');
    } else if (key === 'addonsAllowed') {
      if (Array.isArray(value) && value.every((id) => typeof id === 'string'))
        policy.addonsAllowed = [...value];
      else ignored.push('addonsAllowed : liste d’identifiants attendue');
    } else ignored.push(`${key} : inconnu`);
  }
  return { policy: policy as OrganizationPolicy, ignored };
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function signatureHolds(payload: unknown, signature: string, key: PolicyKey): boolean {
  try {
    if (!/^[A-Za-z0-9_-]+$/.test(signature)) return false;
    const bytes = Buffer.from(signature, 'base64url');
    if (bytes.length !== 64) return false;
    const publicKey = createPublicKey({
      key: { kty: 'OKP', crv: 'Ed25519', x: key.x },
      format: 'jwk',
    });
    return verify(null, Buffer.from(canonicalJson(payload), 'utf8'), publicKey, bytes);
  } catch {
    return false;
  }
}

/** Checks a signed policy answer against the trusted keys and the state in force. */
export function verifyPolicyDocument(
  answer: unknown,
  keys: readonly PolicyKey[],
  stored: OrganizationState | undefined,
): PolicyVerdict {
  if (
    !isObject(answer) ||
    !isObject(answer.payload) ||
    answer.alg !== 'EdDSA' ||
    typeof answer.kid !== 'string' ||
    typeof answer.signature !== 'string'
  )
    return { ok: false, reason: 'malformed' };
  const key = keys.find((k) => k.kid === answer.kid);
  if (!key) return { ok: false, reason: 'unknown-key' };
  if (!signatureHolds(answer.payload, answer.signature, key))
    return { ok: false, reason: 'bad-signature' };
  const payload = answer.payload;
  if (payload.productId !== 'voldrane') return { ok: false, reason: 'other-product' };
  const issuedAt = payload.issuedAt;
  if (typeof issuedAt !== 'string' || issuedAt === '') return { ok: false, reason: 'malformed' };
  if (typeof stored?.issuedAt === 'string' && !(issuedAt > stored.issuedAt))
    return { ok: false, reason: 'replayed' };
  if (payload.status === 'membership_ended') return { ok: true, kind: 'ended', issuedAt };
  if (payload.status !== 'member' || typeof payload.organizationId !== 'string')
    return { ok: false, reason: 'malformed' };
  let document: Record<string, unknown> = {};
  if (payload.productPolicy !== null) {
    const text = (payload.productPolicy as { document?: unknown } | undefined)?.document;
    let parsed: unknown;
    try {
      parsed = JSON.parse(String(text));
    } catch {
      return { ok: false, reason: 'unreadable-document' };
    }
    if (!isObject(parsed) || parsed.schema !== POLICY_SCHEMA)
      return { ok: false, reason: 'unreadable-document' };
    document = parsed;
  }
  const { policy, ignored } = acceptedPolicy(document);
  return {
    ok: true,
    kind: 'member',
    policy,
    organizationId: payload.organizationId,
    issuedAt,
    ignored,
  };
}

/** The state to store after a verdict: the last good state stays in force after a failure. */
export function nextOrganizationState(
  previous: OrganizationState | undefined,
  verdict: PolicyVerdict | { ok: false; reason: string },
): OrganizationState {
  if (!verdict.ok) return { ...previous, lastFailure: verdict.reason };
  if (verdict.kind === 'ended') return { issuedAt: verdict.issuedAt };
  return {
    policy: verdict.policy,
    organizationId: verdict.organizationId,
    issuedAt: verdict.issuedAt,
  };
}
