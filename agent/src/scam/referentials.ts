/**
 * The scam engine's reference lists: their shape, the checks a downloaded
 * set must pass (an Ed25519 signature over its exact bytes with a pinned key,
 * the schema, the shape, and expression fragments that cannot freeze the
 * agent), and their refresh from the update server.
 */

import { readFile, rename, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { strictHttpsRequest } from '../net/strict-https.ts';

export interface CompromisedChannel {
  statut: string;
  domaine: string;
  debut: string;
  fin: string;
  source: { libelle: string; url: string; date: string };
  contestation: string;
  id: string;
}

export interface FraudulentSite {
  domaine: string;
  motif: string;
  source: { date: string; libelle: string; url: string };
}

export interface BristaneReferentials {
  brands: Record<string, string[]>;
  aliases: Record<string, string>;
  noms: Record<string, string>;
  esp: string[];
  expressions: Record<string, { urgence: string[]; demande: string[] }>;
  langues: string[];
  canaux_compromis: CompromisedChannel[];
  domaines_frauduleux: FraudulentSite[];
}

export interface DownloadedReferentials extends BristaneReferentials {
  schema: string;
  genere: string;
}

export const REFERENTIALS_SCHEMA = 'bristane.referentiels/1';
export const REFERENTIALS_FILE = 'bristane-referentiels.json';
export const REFERENTIALS_PATH = '/bristane/referentiels.json';
/** The key the product's lists are signed with (they are published on the update server). */
export const DEFAULT_REFERENTIALS_KEY = 'mJ9wUqHI9zHh4hJbqSg0AVszUFUDTNg2m6TXlJvH6cU=';

const GENERE = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$/;
/** The DER header that wraps a raw 32-byte Ed25519 key as a SubjectPublicKeyInfo. */
const ED25519_SPKI_PREFIX = Buffer.from('302a300506032b6570032100', 'hex');
const MAX_FRAGMENT = 200;

export class ReferentialsError extends Error {
  override name = 'ReferentialsError';
}

const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/**
 * Whether a fragment is safe to compile on the agent's one thread: short, no
 * backreference or lookbehind, no quantified group that holds a quantifier
 * (the shape of catastrophic backtracking), and valid.
 */
export function safeFragment(fragment: unknown): boolean {
  if (typeof fragment !== 'string' || fragment.length > MAX_FRAGMENT) return false;
  if (/\\[1-9]|\\k<|\(\?<[=!]/.test(fragment)) return false;
  const quantifierAt = (at: number) => {
    const c = fragment[at];
    return (
      c === '*' ||
      c === '+' ||
      c === '?' ||
      (c === '{' && /^\{\d+(,\d*)?\}/.test(fragment.slice(at)))
    );
  };
  // For each open group: whether it holds a quantifier.
  const groups: boolean[] = [];
  for (let i = 0; i < fragment.length; i++) {
    const c = fragment[i]!;
    if (c === '\\') {
      i++;
    } else if (c === '[') {
      for (i++; i < fragment.length && fragment[i] !== ']'; i++) if (fragment[i] === '\\') i++;
    } else if (c === '(') {
      groups.push(false);
      if (fragment[i + 1] === '?') i += fragment[i + 2] === ':' ? 2 : 1;
    } else if (c === ')') {
      const holds = groups.pop() ?? false;
      const quantified = quantifierAt(i + 1);
      if (holds && quantified) return false;
      if ((holds || quantified) && groups.length) groups[groups.length - 1] = true;
    } else if (quantifierAt(i) && groups.length) {
      groups[groups.length - 1] = true;
    }
  }
  try {
    new RegExp(fragment, 'iu');
  } catch {
    return false;
  }
  return true;
}

/** Checks a downloaded document's schema and shape; throws the text the log gets. */
export function checkReferentials(value: unknown): DownloadedReferentials {
  if (!isObject(value) || value.schema !== REFERENTIALS_SCHEMA) {
    throw new ReferentialsError('référentiels Bristane : format inconnu');
  }
  const shaped =
    typeof value.genere === 'string' &&
    GENERE.test(value.genere) &&
    isObject(value.brands) &&
    isObject(value.aliases) &&
    isObject(value.noms) &&
    isObject(value.expressions) &&
    Array.isArray(value.esp) &&
    Array.isArray(value.canaux_compromis) &&
    Array.isArray(value.domaines_frauduleux) &&
    Array.isArray(value.langues) &&
    value.langues.every((l) => typeof l === 'string') &&
    Object.values(value.expressions).every(
      (e) =>
        isObject(e) &&
        [e.urgence ?? [], e.demande ?? []].every(
          (list) => Array.isArray(list) && list.every(safeFragment),
        ),
    );
  if (!shaped) throw new ReferentialsError('référentiels Bristane : forme invalide');
  return value as unknown as DownloadedReferentials;
}

/** Verifies the base64 Ed25519 signature of the exact bytes with the pinned key. */
export async function verifySignature(
  document: Uint8Array,
  signatureText: string,
  publicKeyBase64: string,
): Promise<boolean> {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle) {
    throw new ReferentialsError(
      "référentiels Bristane : l'API Web Crypto (crypto.subtle) n'est pas disponible",
    );
  }
  const raw = Buffer.from(publicKeyBase64, 'base64');
  const signature = Buffer.from(signatureText.trim(), 'base64');
  if (raw.length !== 32 || signature.length !== 64) return false;
  try {
    const key = await subtle.importKey(
      'spki',
      Buffer.concat([ED25519_SPKI_PREFIX, raw]),
      { name: 'Ed25519' },
      false,
      ['verify'],
    );
    return await subtle.verify({ name: 'Ed25519' }, key, signature, Buffer.from(document));
  } catch {
    return false;
  }
}

/** A signed document checked all the way: signature, then schema and shape. */
export async function openSignedReferentials(
  document: Uint8Array,
  signatureText: string,
  publicKeyBase64: string,
): Promise<DownloadedReferentials> {
  if (!(await verifySignature(document, signatureText, publicKeyBase64))) {
    throw new ReferentialsError('référentiels Bristane : signature invalide');
  }
  let value: unknown;
  try {
    value = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(document));
  } catch {
    throw new ReferentialsError('référentiels Bristane : format inconnu');
  }
  return checkReferentials(value);
}

export type RefreshOutcome =
  | 'applied'
  | 'unchanged'
  | 'rejected'
  | 'unreachable'
  | 'offline'
  /** No update server named: the lists are not refreshed. */
  | 'no-origin';

export interface ReferentialsSource {
  /** The update server's origin (https). */
  origin: string;
  /** The pinned key, 32 bytes in base64. */
  publicKey: string;
  /** Where the applied document and its signature are kept; absent: nothing is saved. */
  dataDir?: string;
}

async function download(url: string): Promise<Buffer> {
  const answer = await strictHttpsRequest({ method: 'GET', url, maxBytes: 4 * 1024 * 1024 });
  if (answer.status < 200 || answer.status >= 300 || !answer.body) {
    throw new Error(`HTTP ${answer.status}`);
  }
  return answer.body;
}

async function writeInPlace(path: string, data: Uint8Array | string): Promise<void> {
  await writeFile(`${path}.tmp`, data, { mode: 0o600 });
  await rename(`${path}.tmp`, path);
}

/** The saved copy, verified; null when there is none or it does not verify. */
export async function loadSavedReferentials(
  source: ReferentialsSource,
): Promise<DownloadedReferentials | null> {
  if (!source.dataDir) return null;
  const path = join(source.dataDir, REFERENTIALS_FILE);
  try {
    const [document, signature] = await Promise.all([
      readFile(path),
      readFile(`${path}.sig`, 'utf8'),
    ]);
    return await openSignedReferentials(document, signature, source.publicKey);
  } catch {
    return null;
  }
}

/**
 * Fetches the document and its signature in parallel; a set that verifies
 * and is newer than `appliedGenere` is saved and handed to `apply`.
 */
export async function refreshReferentials(
  source: ReferentialsSource,
  appliedGenere: string | null,
  apply: (lists: DownloadedReferentials) => void,
  log: (line: string) => void,
): Promise<RefreshOutcome> {
  // Under the origin's own path, as every file of the update server.
  const url = new URL(source.origin.replace(/\/+$/, '') + REFERENTIALS_PATH).toString();
  let document: Buffer;
  let signature: Buffer;
  try {
    [document, signature] = await Promise.all([download(url), download(`${url}.sig`)]);
  } catch {
    return 'unreachable';
  }
  let lists: DownloadedReferentials;
  try {
    lists = await openSignedReferentials(document, signature.toString('utf8'), source.publicKey);
  } catch (error) {
    log(error instanceof Error ? error.message : String(error));
    return 'rejected';
  }
  if (appliedGenere !== null && !(lists.genere > appliedGenere)) return 'unchanged';
  apply(lists);
  if (source.dataDir) {
    const path = join(source.dataDir, REFERENTIALS_FILE);
    await writeInPlace(path, document);
    await writeInPlace(`${path}.sig`, signature);
  }
  log(`[bristane] référentiels à jour : ${lists.genere}`);
  return 'applied';
}
