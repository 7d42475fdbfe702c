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
  let out = '';
  // `value` up to `copied` is in `out`: ASCII runs and characters that fold
  // to themselves are copied in one slice, not one by one.
  let copied = 0;
  for (let i = 0; i < value.length; i++) {
    const code = value.charCodeAt(i);
    if (code < 0x80) continue;
    // One code point, as a string iterator reads it: a lone surrogate is one character.
    const pair =
      code >= 0xd800 &&
      code <= 0xdbff &&
      i + 1 < value.length &&
      value.charCodeAt(i + 1) >= 0xdc00 &&
      value.charCodeAt(i + 1) <= 0xdfff;
    const ch = pair ? value.slice(i, i + 2) : value[i]!;
    const folded = foldChar(ch);
    if (folded !== ch) {
      out += value.slice(copied, i) + folded;
      copied = i + ch.length;
    }
    if (pair) i++;
  }
  return copied === 0 ? value : out + value.slice(copied);
}
