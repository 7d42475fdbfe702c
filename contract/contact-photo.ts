// A contact's photo: a data address whose image type is read from the
// image's first bytes, never from what the file or the card claims.

import { base64ToBytesLenient, bytesToBase64 } from './base64.ts';

/** Base64 characters a stored photo may hold. */
export const MAX_PHOTO_BASE64 = 200_000;
/** Bytes of a picked photo file (their base64 stays under the limit above). */
export const MAX_PHOTO_BYTES = 150_000;

export type ImageType = 'jpeg' | 'png' | 'gif' | 'webp';

/** The image type the first bytes show, or null for anything else. */
export function imageType(bytes: Uint8Array): ImageType | null {
  const ascii = (from: number, to: number) => String.fromCharCode(...bytes.subarray(from, to));
  if (bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff) return 'jpeg';
  if (bytes[0] === 0x89 && ascii(1, 4) === 'PNG') return 'png';
  if (ascii(0, 4) === 'GIF8') return 'gif';
  if (ascii(0, 4) === 'RIFF' && ascii(8, 12) === 'WEBP') return 'webp';
  return null;
}

/** A photo data address from base64 text, typed by its bytes; null when it will not do. */
export function photoFromBase64(text: string): string | null {
  const clean = text.replace(/\s+/g, '');
  if (clean === '' || clean.length > MAX_PHOTO_BASE64) return null;
  if (!/^[A-Za-z0-9+/]+={0,2}$/.test(clean)) return null;
  const type = imageType(base64ToBytesLenient(clean.slice(0, 24)));
  return type ? `data:image/${type};base64,${clean}` : null;
}

/** A picked file's bytes as a photo; null when too large or not an accepted image. */
export function photoFromBytes(bytes: Uint8Array): string | null {
  if (bytes.length === 0 || bytes.length > MAX_PHOTO_BYTES) return null;
  return photoFromBase64(bytesToBase64(bytes));
}

/** A base64 "data:" address checked and retyped; null otherwise. */
export function photoFromDataAddress(text: string): string | null {
  const m = /^data:[^,]*;base64,(.*)$/is.exec(text.trim());
  return m ? photoFromBase64(m[1]!) : null;
}

/** The type and base64 text of a checked photo. */
export function photoParts(photo: string): { type: ImageType; base64: string } | null {
  const m = /^data:image\/(jpeg|png|gif|webp);base64,(.*)$/s.exec(photo);
  return m ? { type: m[1] as ImageType, base64: m[2]! } : null;
}
