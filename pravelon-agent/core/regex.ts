/**
 * Regular-expression helpers shared by the engine.
 *
 * JavaScript's `\b` only knows ASCII word characters, so "élevée" after a
 * blank has no boundary and "José" ends at "Jos". Every pattern of the engine
 * is therefore compiled with `\b` read as a Unicode letter/digit boundary.
 */

const WORD = '[\\p{L}\\p{N}_]';
const UNICODE_BOUNDARY = `(?:(?<!${WORD})(?=${WORD})|(?<=${WORD})(?!${WORD}))`;

/** Rewrites `\b` outside character classes as a Unicode word boundary. */
export function unicodeBoundaries(source: string): string {
  let out = '';
  let inClass = false;
  for (let i = 0; i < source.length; i++) {
    const ch = source[i]!;
    if (ch === '\\') {
      const next = source[i + 1] ?? '';
      if (!inClass && next === 'b') out += UNICODE_BOUNDARY;
      else out += ch + next;
      i++;
      continue;
    }
    if (ch === '[') inClass = true;
    else if (ch === ']') inClass = false;
    out += ch;
  }
  return out;
}

/** Compiles a pattern with Unicode semantics and Unicode word boundaries. */
export function pattern(source: string, flags = ''): RegExp {
  const f = flags.includes('u') || flags.includes('v') ? flags : flags + 'u';
  return new RegExp(unicodeBoundaries(source), f);
}

/** Escapes a literal text so that it matches only itself inside a pattern. */
export function escapeRegExp(text: string): string {
  // "-" is left alone: outside a class it is literal, and `\-` is invalid in Unicode mode.
  return text.replace(/[\\^$.*+?()[\]{}|/]/g, '\\$&');
}
