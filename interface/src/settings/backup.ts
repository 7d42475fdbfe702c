// The encrypted settings backup (.vdbak): PBKDF2-SHA-256 then AES-GCM-256,
// with every header member bound to the ciphertext as additional data.

import { base64ToBytes, bytesToBase64 } from '@voldrane/contract/base64';
import { BACKUP_SECTIONS, DEVICE_MEMBERS } from '@voldrane/contract/settings-sharing';
import { isLanguageCode } from '../i18n/languages.ts';
import { isObject } from './record.ts';

type Json = Record<string, unknown>;

export const BACKUP_FORMAT = 'voldrane.settings-backup';
export const BACKUP_VERSION = 1;
export const BACKUP_ITERATIONS = 600_000;
export const BACKUP_MAX_BYTES = 2_097_152;
export const BACKUP_FILE_TYPES = '.vdbak,application/json';
export const BACKUP_MEDIA_TYPE = 'application/json';
const MIN_PASSPHRASE = 12;

export interface SettingsBackup {
  format: string;
  version: number;
  createdAt: string;
  kdf: { algorithm: string; iterations: number; salt: string };
  cipher: string;
  iv: string;
  content: string;
}

export type BackupProblem = 'passphrase' | 'format' | 'failed';

const PROBLEM_TEXT: Record<BackupProblem, string> = {
  passphrase: 'Phrase de passe incorrecte.',
  format: "Ce fichier n'est pas une sauvegarde VOLDRANE lisible.",
  failed: 'La sauvegarde des réglages a échoué.',
};

export class SettingsBackupError extends Error {
  override name = 'SettingsBackupError';
  readonly problem: BackupProblem;
  constructor(problem: BackupProblem) {
    super(PROBLEM_TEXT[problem]);
    this.problem = problem;
  }
}

export const NO_WEB_CRYPTO_TEXT =
  "L'API Web Crypto (crypto.subtle) n'est pas disponible sur cette plateforme.";

function subtle(): SubtleCrypto {
  const value = globalThis.crypto?.subtle;
  if (!value) throw new Error(NO_WEB_CRYPTO_TEXT);
  return value;
}

const utf8 = new TextEncoder();

/** Length in code points of the NFC form, as the user counts characters. */
export function codePointLength(text: string): number {
  return [...text.normalize('NFC')].length;
}

export function backupPassphraseProblem(
  passphrase: string,
  confirmation: string,
): 'too-short' | 'mismatch' | null {
  if (codePointLength(passphrase) < MIN_PASSPHRASE) return 'too-short';
  if (passphrase !== confirmation) return 'mismatch';
  return null;
}

/** "voldrane-reglages-2026-05-01.vdbak" */
export function backupFileName(createdAt: string): string {
  const day = createdAt.slice(0, 10).replace(/[^0-9-]/g, '');
  return `voldrane-reglages-${day || 'sauvegarde'}.vdbak`;
}

/** The file's text: 2-space JSON with a final line break. */
export function backupFileText(backup: SettingsBackup): string {
  return `${JSON.stringify(backup, null, 2)}\n`;
}

// Never in a backup: what binds the settings to this device, and the junk filter's learnt model.
const EXCLUDED: readonly (readonly [string, string])[] = [
  ...Object.entries(DEVICE_MEMBERS).flatMap(([section, members]) =>
    Object.keys(members).map((member) => [section, member] as const),
  ),
  ['junk', 'model'],
];

function withoutExcluded(record: Json): Json {
  const result: Json = { ...record };
  for (const [section, key] of EXCLUDED) {
    const value = result[section];
    if (isObject(value) && key in value) {
      const { [key]: _gone, ...rest } = value;
      result[section] = rest;
    }
  }
  return result;
}

/** What a backup carries: the record without add-ons and the excluded keys. */
export function backupContent(settings: Json): Json {
  const { addons: _addons, ...rest } = settings;
  return withoutExcluded(rest);
}

function additionalData(header: Omit<SettingsBackup, 'content'>): Uint8Array<ArrayBuffer> {
  return utf8.encode(
    JSON.stringify([
      header.format,
      header.version,
      header.createdAt,
      header.kdf.algorithm,
      header.kdf.iterations,
      header.kdf.salt,
      header.cipher,
      header.iv,
    ]),
  );
}

async function deriveKey(passphrase: string, salt: Uint8Array<ArrayBuffer>, iterations: number) {
  const material = await subtle().importKey(
    'raw',
    utf8.encode(passphrase.normalize('NFC')),
    'PBKDF2',
    false,
    ['deriveKey'],
  );
  return subtle().deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt, iterations },
    material,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

export async function exportSettings(
  settings: Json,
  passphrase: string,
  now: Date = new Date(),
): Promise<SettingsBackup> {
  const salt = crypto.getRandomValues(new Uint8Array(16));
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const header = {
    format: BACKUP_FORMAT,
    version: BACKUP_VERSION,
    createdAt: now.toISOString(),
    kdf: { algorithm: 'PBKDF2-SHA-256', iterations: BACKUP_ITERATIONS, salt: bytesToBase64(salt) },
    cipher: 'AES-GCM-256',
    iv: bytesToBase64(iv),
  };
  const key = await deriveKey(passphrase, salt, BACKUP_ITERATIONS);
  const sealed = await subtle().encrypt(
    { name: 'AES-GCM', iv, additionalData: additionalData(header), tagLength: 128 },
    key,
    utf8.encode(JSON.stringify(backupContent(settings))),
  );
  return { ...header, content: bytesToBase64(new Uint8Array(sealed)) };
}

function parseHeader(bytes: Uint8Array): SettingsBackup {
  const format = () => new SettingsBackupError('format');
  let value: unknown;
  try {
    value = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    throw format();
  }
  if (!isObject(value)) throw format();
  const { kdf } = value;
  if (
    value.format !== BACKUP_FORMAT ||
    value.version !== BACKUP_VERSION ||
    typeof value.createdAt !== 'string' ||
    value.cipher !== 'AES-GCM-256' ||
    typeof value.iv !== 'string' ||
    typeof value.content !== 'string' ||
    !isObject(kdf) ||
    kdf.algorithm !== 'PBKDF2-SHA-256' ||
    typeof kdf.iterations !== 'number' ||
    !Number.isInteger(kdf.iterations) ||
    kdf.iterations < BACKUP_ITERATIONS ||
    typeof kdf.salt !== 'string'
  )
    throw format();
  return value as unknown as SettingsBackup;
}

/** Reads a backup file into the partial record to restore. */
export async function importSettings(bytes: Uint8Array, passphrase: string): Promise<Json> {
  if (bytes.length > BACKUP_MAX_BYTES) throw new SettingsBackupError('format');
  if (passphrase === '') throw new SettingsBackupError('passphrase');
  const backup = parseHeader(bytes);
  let salt: Uint8Array<ArrayBuffer>, iv: Uint8Array<ArrayBuffer>, content: Uint8Array<ArrayBuffer>;
  try {
    salt = base64ToBytes(backup.kdf.salt);
    iv = base64ToBytes(backup.iv);
    content = base64ToBytes(backup.content);
  } catch {
    throw new SettingsBackupError('format');
  }
  let plain: ArrayBuffer;
  try {
    const key = await deriveKey(passphrase, salt, backup.kdf.iterations);
    const { content: _content, ...header } = backup;
    plain = await subtle().decrypt(
      { name: 'AES-GCM', iv, additionalData: additionalData(header), tagLength: 128 },
      key,
      content,
    );
  } catch {
    throw new SettingsBackupError('passphrase');
  }
  let record: unknown;
  try {
    record = JSON.parse(new TextDecoder().decode(plain));
  } catch {
    throw new SettingsBackupError('format');
  }
  if (!isObject(record)) throw new SettingsBackupError('format');
  const partial: Json = {};
  for (const name of BACKUP_SECTIONS) {
    if (!(name in record)) continue;
    if (!isObject(record[name])) throw new SettingsBackupError('format');
    partial[name] = record[name];
  }
  const result = withoutExcluded(partial);
  const language = result.language;
  if (isObject(language) && 'locale' in language && !isLanguageCode(language.locale))
    throw new SettingsBackupError('format');
  return result;
}

/**
 * Restores a backup file: the record is merged over the current one (what the
 * file lacks keeps its value, what the organisation locks is left alone) and
 * the interface switches to the restored language.
 */
export async function restoreSettingsBackup(
  service: { restoreSettings(partial: Json): Promise<Json> },
  bytes: Uint8Array,
  passphrase: string,
  switchLocale?: (code: string) => void,
): Promise<Json> {
  const partial = await importSettings(bytes, passphrase);
  const settings = await service.restoreSettings(partial);
  const locale = isObject(settings.language) ? settings.language.locale : undefined;
  if (typeof locale === 'string') switchLocale?.(locale);
  return settings;
}
