/**
 * Who may call the API: the administration token, the practitioners' tokens
 * and the add-on (pairing) tokens with their manifests, read from the
 * environment and checked before the server listens.
 */

import { timingSafeEqual } from 'node:crypto';

export type PractitionerRole = 'praticien' | 'remplacant' | 'secretariat';

export interface PractitionerToken {
  readonly token: string;
  readonly ownerId: string;
  readonly role?: PractitionerRole;
  readonly email?: string;
}

/** Capabilities and the one route each opens: never a sending route, never the raw store. */
export const ADDON_CAPABILITY_ROUTES = {
  'digest:read': 'GET /api/digests',
  'review:read': 'GET /api/review',
  'account:provision': 'POST /api/addon/account',
} as const;

export type AddonCapability = keyof typeof ADDON_CAPABILITY_ROUTES;

export interface AddonManifest {
  readonly id: string;
  readonly host: string;
  readonly capabilities: readonly string[];
  readonly sandboxed: boolean;
  readonly commit: string | null;
  readonly version: string;
  readonly minHostVersion: string;
}

export interface AddonToken {
  readonly token: string;
  readonly manifest: AddonManifest;
  readonly ownerId?: string;
}

export interface BuildStamp {
  readonly version: string;
  readonly commit: string | null;
}

type Env = Readonly<Record<string, string | undefined>>;

/** Equal only when both are non-empty, of the same byte length, and equal in constant time. */
export function tokensMatch(given: string, expected: string): boolean {
  if (given === '' || expected === '') return false;
  const a = Buffer.from(given, 'utf8');
  const b = Buffer.from(expected, 'utf8');
  return a.length === b.length && timingSafeEqual(a, b);
}

/** `token:owner` or `token:owner|email`, separated by commas. */
export function praticiensFromEnv(env: Env = process.env): PractitionerToken[] {
  const text = env['PRAVELON_PRATICIENS'];
  if (!text) return [];
  const out: PractitionerToken[] = [];
  const tokens = new Set<string>();
  const owners = new Set<string>();
  for (const raw of text.split(',')) {
    const entry = raw.trim();
    if (entry === '') continue;
    const colon = entry.indexOf(':');
    if (colon <= 0 || colon === entry.length - 1)
      throw new Error(
        `PRAVELON_PRATICIENS mal formé : "${entry}" attendu sous la forme jeton:identifiant`,
      );
    const token = entry.slice(0, colon);
    const rest = entry.slice(colon + 1);
    const parts = rest.split('|');
    const owner = (parts[0] ?? '').trim();
    const email = parts.length === 2 ? (parts[1] ?? '').trim() : undefined;
    const emailOk = email === undefined || /^[^\s@|]+@[^\s@|]+$/.test(email);
    if (owner === '' || parts.length > 2 || !emailOk)
      throw new Error(
        `PRAVELON_PRATICIENS mal formé : "${token}:…" attendu sous la forme jeton:identifiant ou jeton:identifiant|email`,
      );
    if (tokens.has(token)) throw new Error(`PRAVELON_PRATICIENS : jeton dupliqué "${token}"`);
    if (owners.has(owner)) throw new Error(`PRAVELON_PRATICIENS : praticien dupliqué "${owner}"`);
    tokens.add(token);
    owners.add(owner);
    out.push({ token, ownerId: owner, ...(email !== undefined ? { email } : {}) });
  }
  return out;
}

const SEMVER = /^\d+\.\d+\.\d+$/;

/** The first broken rule of the add-on contract, as the refusal that stops the start. */
export function checkAddonManifest(manifest: AddonManifest): void {
  const id = manifest.id?.trim() ?? '';
  if (id === '') throw new Error('manifeste addon refusé : identifiant manquant');
  if ((manifest.host?.trim() ?? '') === '')
    throw new Error(`manifeste addon « ${id} » refusé : hôte manquant`);
  if (manifest.sandboxed !== true)
    throw new Error(
      `addon « ${id} » refusé : hors bac à sable — PRAVELON n'expose jamais le magasin ou l'agent à un hôte non isolé`,
    );
  if (manifest.capabilities.length === 0)
    throw new Error(`addon « ${id} » refusé : aucune capacité demandée`);
  if (!SEMVER.test(manifest.version))
    throw new Error(
      `addon « ${id} » refusé : version « ${manifest.version} » invalide (attendu x.y.z)`,
    );
  if (!SEMVER.test(manifest.minHostVersion))
    throw new Error(
      `addon « ${id} » refusé : version minimale d'hôte « ${manifest.minHostVersion} » invalide (attendu x.y.z)`,
    );
  for (const capability of manifest.capabilities)
    if (!Object.hasOwn(ADDON_CAPABILITY_ROUTES, capability))
      throw new Error(
        `addon « ${id} » refusé : capacité inconnue ou hors contrat « ${capability} » — un addon ne voit que le digest et la revue, jamais l'envoi ni le magasin brut`,
      );
}

/** The one add-on of the prefix PRAVELON_ADDON; its version is the installed code's. */
export function addonsFromEnv(stamp: BuildStamp, env: Env = process.env): AddonToken[] {
  const prefix = 'PRAVELON_ADDON';
  const token = env[`${prefix}_TOKEN`];
  if (!token) return [];
  const required = (suffix: string): string => {
    const value = env[`${prefix}${suffix}`];
    if (value === undefined || value === '')
      throw new Error(`${prefix}${suffix} requis dès que ${prefix}_TOKEN est posé`);
    return value;
  };
  const id = required('_ID');
  const host = required('_HOST');
  const capabilities = required('_CAPABILITIES')
    .split(',')
    .map((c) => c.trim())
    .filter((c) => c !== '');
  const minHostVersion = required('_MIN_HOST_VERSION');
  const declared = env[`${prefix}_VERSION`];
  if (declared !== undefined && declared !== '' && declared !== stamp.version)
    throw new Error(
      `${prefix}_VERSION (${declared}) contredit la version du code installé (${stamp.version}) — retirer la variable`,
    );
  const owner = env[`${prefix}_OWNER_ID`];
  const manifest: AddonManifest = {
    id,
    host,
    capabilities,
    sandboxed: true,
    commit: stamp.commit,
    version: stamp.version,
    minHostVersion,
  };
  return [{ token, manifest, ...(owner ? { ownerId: owner } : {}) }];
}

export type ResolvedToken =
  | { readonly kind: 'admin' }
  | {
      readonly kind: 'practitioner';
      readonly ownerId: string;
      readonly role?: PractitionerRole;
    }
  | { readonly kind: 'addon'; readonly manifest: AddonManifest; readonly ownerId?: string };

/** Administration first, then practitioners in list order, then add-ons. */
export function resolveToken(
  given: string,
  admin: string,
  practitioners: readonly PractitionerToken[],
  addons: readonly AddonToken[],
): ResolvedToken | null {
  if (tokensMatch(given, admin)) return { kind: 'admin' };
  for (const p of practitioners)
    if (tokensMatch(given, p.token))
      return { kind: 'practitioner', ownerId: p.ownerId, ...(p.role ? { role: p.role } : {}) };
  for (const a of addons)
    if (tokensMatch(given, a.token))
      return { kind: 'addon', manifest: a.manifest, ...(a.ownerId ? { ownerId: a.ownerId } : {}) };
  return null;
}
