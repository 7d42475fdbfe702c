// A fast 53-bit hash of a text, written in base 36: short stable keys for ids
// of any length (feed entries in the synchronised feed marks, copied fields in
// the mailbox copy journals). Two 32-bit lanes over the UTF-16 code units,
// mixed together at the end; not a cryptographic hash.

/** The text's 53-bit hash as a safe integer. */
export function hash53(text: string): number {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return 4294967296 * (h2 & 2097151) + (h1 >>> 0);
}

/** The text's 53-bit hash written in base 36. */
export function hash53Base36(text: string): string {
  return hash53(text).toString(36);
}
