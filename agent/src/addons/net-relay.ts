// The JSON relay of add-ons: a request leaves the agent only for a host the
// add-on's signed manifest declares, when the add-on holds the "net.fetch"
// grant. A declared Internet host is looked up once, must be a public
// address, and the connection goes to that very address; loopback targets
// must be declared too (with their port when given). Redirects are refused.

import { lookup } from 'node:dns/promises';
import { request as httpRequest, type IncomingMessage } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { BlockList, isIP, type LookupFunction } from 'node:net';
import {
  checkAddonManifest,
  declaredHosts,
  verifyAddonSignature,
  type AddonManifest,
  type SignatureTrust,
} from '@voldrane/contract/addon-manifest';
import {
  MAX_BODY_BYTES,
  REQUEST_TIMEOUT_MS,
  ResponseTooLargeError,
  RequestTimeoutError,
} from '../net/strict-https.ts';
import type { AddonGrants } from '../stores/settings.ts';
import type { OnDemandServers } from './loopback-servers.ts';

export type RelayRefusal =
  | 'adresse-illisible'
  | 'schema'
  | 'manifeste-absent'
  | 'manifeste-non-signe'
  | 'manifeste-invalide'
  | 'aucun-hote-internet'
  | 'hote-non-declare'
  | 'redirection';

export class NetRelayRefusedError extends Error {
  override name = 'NetRelayRefusedError';
  readonly code: RelayRefusal;
  constructor(code: RelayRefusal, text: string) {
    super(`[relais:${code}] ${text}`);
    this.code = code;
  }
}

export interface ResolvedAddress {
  address: string;
  family: 4 | 6;
}

export type ResolveHost = (host: string) => Promise<ResolvedAddress[]>;

export interface RelayAnswer {
  status: number;
  ok: boolean;
  json?: unknown;
}

export interface NetRelayOptions {
  trust: SignatureTrust;
  grants: () => AddonGrants;
  servers: OnDemandServers;
  /** How a declared Internet host is looked up (the system's resolver by default). */
  resolveHost?: ResolveHost;
  /** false lets a declared Internet host resolve to a non-public address (tests on loopback). */
  publicAddressesOnly?: boolean;
  timeoutMs?: number;
}

const systemResolve: ResolveHost = async (host) =>
  (await lookup(host, { all: true, verbatim: true })).map((a) => ({
    address: a.address,
    family: a.family === 6 ? 6 : 4,
  }));

const LOOPBACK_TARGETS = new Set(['127.0.0.1', '[::1]']);

const notPublic = new BlockList();
for (const [net, prefix] of [
  ['0.0.0.0', 8],
  ['10.0.0.0', 8],
  ['100.64.0.0', 10],
  ['127.0.0.0', 8],
  ['169.254.0.0', 16],
  ['172.16.0.0', 12],
  ['192.168.0.0', 16],
  ['224.0.0.0', 4],
  ['240.0.0.0', 4],
] as const)
  notPublic.addSubnet(net, prefix, 'ipv4');
for (const [net, prefix] of [
  ['::', 128],
  ['::1', 128],
  ['fc00::', 7],
  ['fe80::', 10],
  ['ff00::', 8],
] as const)
  notPublic.addSubnet(net, prefix, 'ipv6');

/** Loopback, private, link-local, unspecified (and multicast) addresses are not Internet hosts. */
export function isPublicAddress(address: string): boolean {
  const family = isIP(address);
  if (family === 0) return false;
  if (family === 6) {
    const mapped = /^::ffff:(\d+\.\d+\.\d+\.\d+)$/i.exec(address);
    if (mapped) return isPublicAddress(mapped[1]!);
    return !notPublic.check(address, 'ipv6');
  }
  return !notPublic.check(address, 'ipv4');
}

function defaultPort(url: URL): number {
  return url.port ? Number(url.port) : url.protocol === 'https:' ? 443 : 80;
}

async function signedManifest(value: unknown, trust: SignatureTrust): Promise<AddonManifest> {
  if (typeof value !== 'object' || value === null || Array.isArray(value))
    throw new NetRelayRefusedError(
      'manifeste-absent',
      "Hors boucle locale, l'agent ne relaie que l'hôte d'un manifeste signé : aucun manifeste joint.",
    );
  try {
    await verifyAddonSignature(value, trust);
  } catch {
    throw new NetRelayRefusedError(
      'manifeste-non-signe',
      "Manifeste non signé, ou signature first-party invalide : aucun hôte Internet n'est ouvert.",
    );
  }
  try {
    return checkAddonManifest(value);
  } catch (error) {
    const detail = error instanceof Error ? error.message : 'manifeste illisible';
    throw new NetRelayRefusedError('manifeste-invalide', `Manifeste refusé : ${detail}`);
  }
}

function checkMethod(method: unknown): 'GET' | 'POST' {
  if (method === undefined || method === null || method === 'GET') return 'GET';
  if (method === 'POST') return 'POST';
  throw new Error(`Méthode HTTP refusée : "${String(method)}" (GET ou POST).`);
}

function checkHeaders(headers: unknown): Record<string, string> {
  if (headers === undefined || headers === null) return {};
  if (typeof headers !== 'object' || Array.isArray(headers))
    throw new Error('En-têtes illisibles : un objet de chaînes est attendu.');
  for (const [name, value] of Object.entries(headers))
    if (typeof value !== 'string')
      throw new Error(`En-tête "${name}" refusée : sa valeur doit être une chaîne.`);
  return headers as Record<string, string>;
}

interface Exchange {
  url: URL;
  method: 'GET' | 'POST';
  headers: Record<string, string>;
  body?: string;
  /** The checked address the connection goes to, for an Internet host. */
  address?: ResolvedAddress;
  timeoutMs: number;
}

function exchange(ex: Exchange): Promise<{ status: number; body: Buffer }> {
  const send = ex.url.protocol === 'https:' ? httpsRequest : httpRequest;
  const headers = { ...ex.headers };
  const body = ex.body === undefined ? undefined : Buffer.from(ex.body, 'utf8');
  if (body) headers['content-length'] = String(body.length);
  return new Promise((resolve, reject) => {
    let settled = false;
    const finish = (error: Error | null, value?: { status: number; body: Buffer }) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (error) {
        outgoing.destroy();
        reject(error);
      } else resolve(value!);
    };
    const timer = setTimeout(() => finish(new RequestTimeoutError(ex.timeoutMs)), ex.timeoutMs);
    const pinned = ex.address;
    const outgoing = send(
      ex.url,
      {
        method: ex.method,
        headers,
        agent: false,
        ...(pinned
          ? {
              lookup: ((_host: string, options: { all?: boolean }, done: Function) =>
                options.all
                  ? done(null, [pinned])
                  : done(null, pinned.address, pinned.family)) as unknown as LookupFunction,
            }
          : {}),
      },
      (incoming: IncomingMessage) => {
        const status = incoming.statusCode ?? 0;
        if (status >= 300 && status < 400) {
          incoming.resume();
          finish(null, { status, body: Buffer.alloc(0) });
          return;
        }
        const chunks: Buffer[] = [];
        let size = 0;
        incoming.on('data', (chunk: Buffer) => {
          size += chunk.length;
          if (size > MAX_BODY_BYTES) finish(new ResponseTooLargeError(null));
          else chunks.push(chunk);
        });
        incoming.on('end', () => finish(null, { status, body: Buffer.concat(chunks) }));
        incoming.on('error', (e) => finish(e));
      },
    );
    outgoing.on('error', (e) => finish(e));
    outgoing.end(body);
  });
}

export interface NetFetchParams {
  url?: unknown;
  method?: unknown;
  headers?: unknown;
  body?: unknown;
  manifest?: unknown;
}

export function createNetRelay(
  options: NetRelayOptions,
): (params: NetFetchParams) => Promise<RelayAnswer> {
  const resolveHost = options.resolveHost ?? systemResolve;
  const publicOnly = options.publicAddressesOnly !== false;
  const timeoutMs = options.timeoutMs ?? REQUEST_TIMEOUT_MS;

  return async (params) => {
    let url: URL;
    try {
      url = new URL(String(params.url));
    } catch {
      throw new NetRelayRefusedError('adresse-illisible', "Adresse illisible : rien n'est relayé.");
    }
    if (url.protocol !== 'http:' && url.protocol !== 'https:')
      throw new NetRelayRefusedError(
        'schema',
        `Relais refusé vers "${url.protocol}" : http(s) seul.`,
      );

    const manifest = await signedManifest(params.manifest, options.trust);
    const granted = options.grants()[manifest.id] ?? [];
    if (!granted.includes('net.fetch'))
      throw new Error(`L'addon "${manifest.id}" n'a pas la permission "net.fetch".`);

    const declared = declaredHosts(manifest);
    const host = url.hostname.toLowerCase();
    const port = defaultPort(url);
    const refusedHost = (open: string) =>
      new NetRelayRefusedError(
        'hote-non-declare',
        `Relais refusé vers "${url.host}" : le manifeste signé de "${manifest.id}" n'ouvre que "${open}".`,
      );
    let address: ResolvedAddress | undefined;
    if (LOOPBACK_TARGETS.has(host)) {
      const allowed = declared.filter(
        (d) => d.loopback && d.host === host && (d.port === undefined || d.port === port),
      );
      if (allowed.length === 0) throw refusedHost(declared.map((d) => d.entry).join(', '));
    } else {
      const internet = declared.find((d) => !d.loopback);
      if (!internet)
        throw new NetRelayRefusedError(
          'aucun-hote-internet',
          `Le manifeste signé de "${manifest.id}" ne déclare aucun hôte Internet.`,
        );
      if (url.protocol !== 'https:')
        throw new NetRelayRefusedError(
          'schema',
          `Relais refusé vers "${url.protocol}//${url.host}" : hors boucle locale, https seul.`,
        );
      if (internet.host !== host || (internet.port !== undefined && internet.port !== port))
        throw refusedHost(internet.entry);
      const found = await resolveHost(host);
      const refused = found.find((a) => !isPublicAddress(a.address));
      if (found.length === 0) throw new Error(`Relais impossible : "${host}" est introuvable.`);
      if (publicOnly && refused)
        throw new Error(
          `Relais refusé vers "${url.host}" : l'adresse ${refused.address} n'est pas sur Internet.`,
        );
      address = found[0]!;
    }

    const method = checkMethod(params.method);
    const given = checkHeaders(params.headers);
    const body = params.body === undefined ? undefined : JSON.stringify(params.body);

    const answer = await options.servers.around(url, (serverHeaders) =>
      exchange({
        url,
        method,
        headers: { 'content-type': 'application/json', ...given, ...serverHeaders },
        body,
        address,
        timeoutMs,
      }),
    );
    if (answer.status >= 300 && answer.status < 400)
      throw new NetRelayRefusedError(
        'redirection',
        `Redirection ${answer.status} depuis "${url.host}" non suivie : l'agent ne relaie que l'adresse demandée.`,
      );
    const result: RelayAnswer = {
      status: answer.status,
      ok: answer.status >= 200 && answer.status < 300,
    };
    try {
      result.json = JSON.parse(answer.body.toString('utf8'));
    } catch {
      // Not JSON: the answer has no json member.
    }
    return result;
  };
}
