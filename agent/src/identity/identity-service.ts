// What every client of the identity service's own APIs (inventory, credential
// envelopes, device pairing, synchronised lockers) does the same way: the
// address from the issuer's origin, the Bearer token of the maker-account
// session, JSON both ways, and "signed out" for a missing token or a 401.

import { isLoopbackHost, strictHttpsRequest, type StrictResponse } from '../net/strict-https.ts';
import type { IdentityAccess } from '../settings/policy-refresh.ts';

export class InventorySignedOutError extends Error {
  override name = 'InventorySignedOutError';
  constructor() {
    super('Connexion au compte CALWEND requise pour synchroniser les boîtes.');
  }
}

/**
 * The issuer's origin with an absolute API path (any path of the issuer is
 * dropped); null unless https, or http on a loopback host.
 */
export function identityServiceUrl(issuer: string, path: string): URL | null {
  let url: URL;
  try {
    url = new URL(path, new URL(issuer).origin);
  } catch {
    return null;
  }
  if (url.username || url.password) return null;
  if (url.protocol === 'https:') return url;
  return url.protocol === 'http:' && isLoopbackHost(url.hostname) ? url : null;
}

export interface IdentityServiceRequest {
  access: IdentityAccess;
  /** An absolute path: "/api/inventory", "/api/device-pairing", … */
  path: string;
  method?: string;
  /** Sent as JSON. */
  body?: unknown;
  /** The client's own error for an issuer address it may not call. */
  refused: (issuer: string) => Error;
}

export interface IdentityServiceAnswer {
  status: number;
  /** The JSON body, or null when there is none to read. */
  json: unknown;
}

/** One call to the identity service's API as the signed-in user. */
export async function identityServiceRequest(
  request: IdentityServiceRequest,
): Promise<IdentityServiceAnswer> {
  let access: Awaited<ReturnType<IdentityAccess>> = null;
  try {
    access = await request.access();
  } catch {
    access = null;
  }
  if (!access?.accessToken) throw new InventorySignedOutError();
  const url = identityServiceUrl(access.issuer, request.path);
  if (!url) throw request.refused(access.issuer);
  const headers: Record<string, string> = {
    authorization: `Bearer ${access.accessToken}`,
    accept: 'application/json',
  };
  if (request.body !== undefined) headers['content-type'] = 'application/json';
  const answer: StrictResponse = await strictHttpsRequest({
    method: request.method ?? (request.body === undefined ? 'GET' : 'POST'),
    url: url.href,
    headers,
    ...(request.body !== undefined ? { body: JSON.stringify(request.body) } : {}),
    allowLoopbackHttp: true,
  });
  if (answer.status === 401) throw new InventorySignedOutError();
  let json: unknown = null;
  try {
    json = answer.body && answer.body.length ? JSON.parse(answer.body.toString('utf8')) : null;
  } catch {
    json = null;
  }
  return { status: answer.status, json };
}
