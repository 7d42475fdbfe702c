/**
 * Folds accents one character at a time, so that an index found in the folded
 * text is the same index in the original text.
 */

const cache = new Map<string, string>();

function foldChar(ch: string): string {
  const known = cache.get(ch);
  if (known !== undefined) return known;
  let folded = ch;
  const decomposed = ch.normalize('NFD');
  if (decomposed.length > ch.length) {
    const first = String.fromCodePoint(decomposed.codePointAt(0)!);
    // Keep offsets stable: never change the number of UTF-16 units.
    if (first.length === ch.length) folded = first;
  }
  cache.set(ch, folded);
  return folded;
}

export function deaccent(value: string): string {
  if (!/[^\x00-\x7f]/.test(value)) return value;
  let out = '';
  for (const ch of value) {
    out += ch.charCodeAt(0) < 0x80 ? ch : foldChar(ch);
  }
  return out;
}
