/**
 * The workstations paired with this agent's site listener: a registry file of
 * certificate fingerprints, re-read at every request so that a revocation cuts
 * access at once. A file that cannot be trusted refuses everyone; it never
 * reads as a registry in which nobody is revoked.
 */

import { X509Certificate } from 'node:crypto';
import {
  closeSync,
  openSync,
  readFileSync,
  renameSync,
  rmSync,
  statSync,
  writeSync,
} from 'node:fs';

export interface PairedPoste {
  readonly name: string;
  /** SHA-256 of the certificate's DER bytes, 64 lower-case hexadecimal characters. */
  readonly fingerprint: string;
  readonly expiresAt?: string;
}

export interface SiteConfig {
  readonly port: number;
  readonly host: string;
  readonly keyPath: string;
  readonly certPath: string;
  readonly postesPath: string;
}

const FINGERPRINT = /^[0-9a-f]{64}$/;

/** The site listener's configuration, none without a port; a half-set one stops the start. */
export function siteConfigFromEnv(
  env: Record<string, string | undefined>,
  storePath: string,
): SiteConfig | undefined {
  const port = env['PRAVELON_SITE_PORT']?.trim() ?? '';
  if (port === '') return undefined;
  const value = /^\d{1,5}$/.test(port) ? Number(port) : 0;
  if (value < 1 || value > 65535) throw new Error(`PRAVELON_SITE_PORT invalide : ${port}`);
  const keyPath = env['PRAVELON_SITE_KEY']?.trim() ?? '';
  const certPath = env['PRAVELON_SITE_CERT']?.trim() ?? '';
  if (keyPath === '' || certPath === '')
    throw new Error(
      'service de site : PRAVELON_SITE_KEY et PRAVELON_SITE_CERT sont requis avec PRAVELON_SITE_PORT',
    );
  return {
    port: value,
    host: env['PRAVELON_SITE_HOST']?.trim() || '127.0.0.1',
    keyPath,
    certPath,
    postesPath: env['PRAVELON_SITE_POSTES']?.trim() || `${storePath}.postes.json`,
  };
}

/** A fingerprint as presented ("AB:CD:…") in the registry's form. */
export function normalizeFingerprint(value: string): string {
  return value.replace(/:/g, '').toLowerCase();
}

export class PosteRegistry {
  #postes: PairedPoste[];

  constructor(postes: readonly PairedPoste[] = []) {
    this.#postes = [...postes];
  }

  /** Pairing a name again is a rotation: its previous certificate stops counting. */
  pair(name: string, certificatePem: string, options: { days?: number; now?: Date } = {}) {
    const cert = new X509Certificate(certificatePem);
    const now = options.now ?? new Date();
    let expiry = new Date(cert.validTo);
    if (options.days !== undefined) {
      const cap = new Date(now.getTime() + options.days * 86_400_000);
      if (cap < expiry) expiry = cap;
    }
    const poste: PairedPoste = {
      name,
      fingerprint: normalizeFingerprint(cert.fingerprint256),
      expiresAt: expiry.toISOString(),
    };
    this.#postes = [...this.#postes.filter((p) => p.name !== name), poste];
    return poste;
  }

  revoke(name: string): boolean {
    const before = this.#postes.length;
    this.#postes = this.#postes.filter((p) => p.name !== name);
    return this.#postes.length !== before;
  }

  /** Only a paired workstation whose expiry, when it has one, is still ahead. */
  find(fingerprint: string, now: Date = new Date()): PairedPoste | undefined {
    const wanted = normalizeFingerprint(fingerprint);
    const poste = this.#postes.find((p) => p.fingerprint === wanted);
    if (!poste) return undefined;
    if (poste.expiresAt === undefined) return poste;
    const expiry = Date.parse(poste.expiresAt);
    return Number.isFinite(expiry) && expiry > now.getTime() ? poste : undefined;
  }

  list(): PairedPoste[] {
    return [...this.#postes];
  }

  restore(name: string, fingerprint: string, expiresAt?: string): void {
    this.#postes.push({ name, fingerprint, ...(expiresAt !== undefined ? { expiresAt } : {}) });
  }
}

function isPoste(value: unknown): value is PairedPoste {
  if (typeof value !== 'object' || value === null) return false;
  const p = value as Record<string, unknown>;
  return (
    typeof p['name'] === 'string' &&
    typeof p['fingerprint'] === 'string' &&
    FINGERPRINT.test(p['fingerprint']) &&
    (p['expiresAt'] === undefined ||
      (typeof p['expiresAt'] === 'string' && Number.isFinite(Date.parse(p['expiresAt']))))
  );
}

/** A missing file is an empty registry; a widened, foreign, unreadable or malformed one throws. */
export function readPosteRegistry(path: string): PosteRegistry {
  let stat;
  try {
    stat = statSync(path);
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === 'ENOENT') return new PosteRegistry();
    throw new Error(`registre des postes illisible : ${path}`);
  }
  const foreign = typeof process.getuid === 'function' && stat.uid !== process.getuid();
  if ((stat.mode & 0o077) !== 0 || foreign)
    throw new Error(
      `registre des postes refusé (droits plus larges que 0600 ou autre propriétaire) : ${path}`,
    );
  let decoded: unknown;
  try {
    decoded = JSON.parse(readFileSync(path, 'utf8'));
  } catch {
    throw new Error(`registre des postes illisible : ${path}`);
  }
  if (!Array.isArray(decoded)) throw new Error(`registre des postes illisible : ${path}`);
  if (!decoded.every(isPoste)) throw new Error(`registre des postes malformé : ${path}`);
  const registry = new PosteRegistry();
  for (const p of decoded) registry.restore(p.name, p.fingerprint, p.expiresAt);
  return registry;
}

/** Written beside the registry with mode 0600, then renamed over it. */
export function writePosteRegistry(path: string, registry: PosteRegistry): void {
  const temporary = `${path}.${process.pid}.tmp`;
  // A leftover from a stopped run may be wider: the file is always created afresh.
  rmSync(temporary, { force: true });
  const fd = openSync(temporary, 'wx', 0o600);
  try {
    writeSync(fd, `${JSON.stringify(registry.list(), null, 2)}\n`);
  } finally {
    closeSync(fd);
  }
  renameSync(temporary, path);
}

export function pairPosteInFile(
  path: string,
  name: string,
  certificatePem: string,
  options: { days?: number; now?: Date } = {},
): PairedPoste {
  const registry = readPosteRegistry(path);
  const poste = registry.pair(name, certificatePem, options);
  writePosteRegistry(path, registry);
  return poste;
}

export function revokePosteInFile(path: string, name: string): boolean {
  const registry = readPosteRegistry(path);
  const revoked = registry.revoke(name);
  if (revoked) writePosteRegistry(path, registry);
  return revoked;
}

/** A lookup that reads the file again at every call; a file it cannot trust refuses. */
export function fileBackedPostes(path: string) {
  return {
    find(fingerprint: string, now: Date = new Date()): PairedPoste | undefined {
      try {
        return readPosteRegistry(path).find(fingerprint, now);
      } catch {
        return undefined;
      }
    },
    list: () => readPosteRegistry(path).list(),
  };
}
