import { request } from 'node:https';
import type { Settings } from '../stores/settings.ts';
import {
  nextOrganizationState,
  verifyPolicyDocument,
  type OrganizationState,
  type PolicyKey,
} from './organization-policy.ts';
import type { SettingsService } from './settings-service.ts';

export const POLICY_PATH = '/.well-known/zortak/org-policy/v1/policy';
export const POLICY_REFRESH_EVERY_MS = 15 * 60_000;
const POLICY_DEADLINE_MS = 20_000;
const POLICY_MAX_BYTES = 1024 * 1024;

export interface HttpAnswer {
  status: number;
  body: string;
}

export type HttpsGet = (url: URL, headers: Record<string, string>) => Promise<HttpAnswer>;

/** A GET over https only; `ca` replaces the trusted roots (tests). Redirects are not followed. */
export function httpsGet(ca?: string): HttpsGet {
  return (url, headers) =>
    new Promise((resolve, reject) => {
      if (url.protocol !== 'https:') {
        reject(new Error('adresse non https refusée'));
        return;
      }
      const req = request(
        url,
        { method: 'GET', headers, ca, timeout: POLICY_DEADLINE_MS },
        (res) => {
          const chunks: Buffer[] = [];
          let size = 0;
          res.on('data', (chunk: Buffer) => {
            size += chunk.length;
            if (size > POLICY_MAX_BYTES) req.destroy(new Error('réponse trop volumineuse'));
            else chunks.push(chunk);
          });
          res.on('end', () =>
            resolve({ status: res.statusCode ?? 0, body: Buffer.concat(chunks).toString('utf8') }),
          );
          res.on('error', reject);
        },
      );
      req.on('timeout', () => req.destroy(new Error('délai dépassé')));
      req.on('error', reject);
      req.end();
    });
}

/** The issuer and the signed-in user's access token, when there is an identity session. */
export type IdentityAccess = () => Promise<{ issuer: string; accessToken: string } | null>;

export type RefreshAnswer =
  | { ran: true; ok: boolean; reason: string; issuedAt: string | null }
  | { ran: false; reason: 'no-trusted-key' | 'signed-out' };

export interface PolicyRefreshOptions {
  keys: () => readonly PolicyKey[];
  identity: IdentityAccess;
  settings: SettingsService;
  get?: HttpsGet;
}

function stateOf(settings: Settings): OrganizationState | undefined {
  const state = settings.organization;
  return typeof state === 'object' && state !== null ? (state as OrganizationState) : undefined;
}

/**
 * Fetches, verifies and records the organisation's policy. Never fails: every
 * failure is kept as `lastFailure` beside the last good state.
 */
export async function refreshOrganizationPolicy(
  options: PolicyRefreshOptions,
): Promise<RefreshAnswer> {
  const keys = options.keys();
  if (keys.length === 0) return { ran: false, reason: 'no-trusted-key' };
  let access: Awaited<ReturnType<IdentityAccess>> = null;
  try {
    access = await options.identity();
  } catch {
    access = null;
  }
  if (!access || !access.issuer || !access.accessToken) return { ran: false, reason: 'signed-out' };

  const stored = stateOf(options.settings.get());
  let answer: unknown;
  let failure: string | null = null;
  try {
    const url = new URL(POLICY_PATH, access.issuer);
    if (stored?.organizationId) url.searchParams.set('organization_id', stored.organizationId);
    const reply = await (options.get ?? httpsGet())(url, {
      authorization: `Bearer ${access.accessToken}`,
      accept: 'application/json',
    });
    // The identity service answers 403 with a signed end-of-membership document.
    if (reply.status !== 200 && reply.status !== 403) failure = 'unreachable';
    else answer = JSON.parse(reply.body);
  } catch {
    failure = 'unreachable';
  }

  let result: RefreshAnswer = { ran: true, ok: false, reason: failure ?? '', issuedAt: null };
  await options.settings.update((settings) => {
    // Read inside the write queue: a concurrent save of the interface is not lost.
    const current = stateOf(settings);
    const verdict =
      failure === null
        ? verifyPolicyDocument(answer, keys, current)
        : ({ ok: false, reason: failure } as const);
    const next = nextOrganizationState(current, verdict);
    result = {
      ran: true,
      ok: verdict.ok,
      reason: verdict.ok ? verdict.kind : verdict.reason,
      issuedAt: next.issuedAt ?? null,
    };
    return { ...settings, organization: next };
  });
  return result;
}
