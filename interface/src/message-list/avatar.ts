// Sender avatars: initials from the display name (titles dropped) or from
// the address, and one of eight tones fixed by the address.

import { scanAddressList } from '../mail/addresses.ts';

const TITLES = new Set([
  'dr',
  'pr',
  'prof',
  'docteur',
  'professeur',
  'm',
  'mme',
  'mlle',
  'mr',
  'mrs',
  'ms',
  'miss',
  'me',
  'sir',
  'herr',
  'frau',
  'dott',
  'dottssa',
  'dottoressa',
  'sig',
  'sigra',
  'sr',
  'sra',
  'srta',
  'dra',
  'dña',
  'dn',
  'mgr',
  'ing',
]);

const firstLetter = (word: string) => (word.match(/\p{L}/u)?.[0] ?? '').toUpperCase();

/** Display name and address of a sender text such as `"Dr Anne Roy" <anne@x.fr>`. */
export function splitSender(from: string): { name: string; address: string } {
  const first = scanAddressList(from)[0];
  if (first) return first;
  const text = from.trim();
  return text.includes('@') ? { name: '', address: text } : { name: text, address: '' };
}

export function avatarInitials(from: string): string {
  const { name, address } = splitSender(from);
  let words = name.split(/[\s.]+/).filter(Boolean);
  while (words.length > 1 && TITLES.has(words[0]!.toLowerCase())) words = words.slice(1);
  if (words.length === 1 && TITLES.has(words[0]!.toLowerCase()) && address) words = [];
  if (words.length === 0) {
    const local = address.split('@')[0] ?? '';
    words = local
      .split(/[._-]/)
      .map((p) => p.replace(/[^\p{L}]/gu, ''))
      .filter(Boolean);
  }
  if (words.length === 0) return '';
  const a = firstLetter(words[0]!);
  return words.length === 1 ? a : a + firstLetter(words[words.length - 1]!);
}

/** 0..7 from the lower-cased address: h = h × 31 + code point, unsigned 32-bit. */
export function avatarTone(address: string): number {
  let h = 0;
  for (const char of address.toLowerCase()) h = (Math.imul(h, 31) + char.codePointAt(0)!) >>> 0;
  return h % 8;
}
