// AES-256-GCM over a JSON document, as the identity service keeps the user's
// inventory and synchronised lockers: a fresh 12-byte IV per write, the tag
// after the ciphertext, and a label naming what the document is (and its
// version) as additional data, so a ciphertext served for another purpose or
// another version does not open.

import { createCipheriv, createDecipheriv, createHash, randomBytes } from 'node:crypto';
import { isCanonicalBase64 } from '@voldrane/contract/base64';

export const GCM_IV_BYTES = 12;
const TAG_BYTES = 16;

export interface SealedJson {
  /** Base64 of the 12-byte IV. */
  iv: string;
  /** Base64 of the ciphertext followed by its 16-byte tag. */
  content: string;
}

export function sealJson(key: Buffer, label: string, value: unknown): SealedJson {
  const iv = randomBytes(GCM_IV_BYTES);
  const cipher = createCipheriv('aes-256-gcm', key, iv);
  cipher.setAAD(Buffer.from(label, 'utf8'));
  const body = Buffer.concat([
    cipher.update(Buffer.from(JSON.stringify(value), 'utf8')),
    cipher.final(),
  ]);
  return {
    iv: iv.toString('base64'),
    content: Buffer.concat([body, cipher.getAuthTag()]).toString('base64'),
  };
}

/** The parsed plaintext, or null when it does not open under this key and label. */
export function openJson(key: Buffer, label: string, sealed: SealedJson): unknown {
  try {
    const iv = Buffer.from(sealed.iv, 'base64');
    const all = Buffer.from(sealed.content, 'base64');
    if (iv.length !== GCM_IV_BYTES || all.length < TAG_BYTES) return null;
    const decipher = createDecipheriv('aes-256-gcm', key, iv);
    decipher.setAAD(Buffer.from(label, 'utf8'));
    decipher.setAuthTag(all.subarray(all.length - TAG_BYTES));
    const plain = Buffer.concat([
      decipher.update(all.subarray(0, all.length - TAG_BYTES)),
      decipher.final(),
    ]);
    return JSON.parse(plain.toString('utf8'));
  } catch {
    return null;
  }
}

/** A stored envelope's shape: a version above 0, an IV of 12 bytes, a bounded ciphertext. */
export function isSealedRecord(
  value: unknown,
  maxContent: number,
): value is SealedJson & { version: number } {
  if (typeof value !== 'object' || value === null) return false;
  const v = value as Record<string, unknown>;
  return (
    Number.isSafeInteger(v.version) &&
    (v.version as number) > 0 &&
    typeof v.iv === 'string' &&
    v.iv.length > 0 &&
    v.iv.length <= 64 &&
    isCanonicalBase64(v.iv) &&
    typeof v.content === 'string' &&
    v.content.length > 0 &&
    v.content.length <= maxContent &&
    isCanonicalBase64(v.content)
  );
}

/** The base64 of the first 12 bytes of the key's SHA-256: names a key without revealing it. */
export function keyId(key: Buffer): string {
  return createHash('sha256').update(key).digest().subarray(0, 12).toString('base64');
}
