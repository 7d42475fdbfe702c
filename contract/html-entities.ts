/** Character references in message text: numeric ones, the common names, then the wider table. */

const LATIN1_NAMES =
  'nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr deg plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute acirc atilde auml aring aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml eth ntilde ograve oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml yacute thorn yuml'.split(
    ' ',
  );

const NAMED = new Map<string, string>();
LATIN1_NAMES.forEach((name, i) => NAMED.set(name, String.fromCharCode(0xa0 + i)));
NAMED.set('nbsp', ' ');
for (const [name, cp] of [
  ['OElig', 0x152],
  ['oelig', 0x153],
  ['Scaron', 0x160],
  ['scaron', 0x161],
  ['Yuml', 0x178],
  ['fnof', 0x192],
  ['circ', 0x2c6],
  ['tilde', 0x2dc],
  ['ndash', 0x2013],
  ['mdash', 0x2014],
  ['lsquo', 0x2018],
  ['rsquo', 0x2019],
  ['sbquo', 0x201a],
  ['ldquo', 0x201c],
  ['rdquo', 0x201d],
  ['bdquo', 0x201e],
  ['dagger', 0x2020],
  ['Dagger', 0x2021],
  ['bull', 0x2022],
  ['hellip', 0x2026],
  ['permil', 0x2030],
  ['prime', 0x2032],
  ['Prime', 0x2033],
  ['lsaquo', 0x2039],
  ['rsaquo', 0x203a],
  ['oline', 0x203e],
  ['frasl', 0x2044],
  ['euro', 0x20ac],
  ['trade', 0x2122],
  ['larr', 0x2190],
  ['uarr', 0x2191],
  ['rarr', 0x2192],
  ['darr', 0x2193],
] as const) {
  NAMED.set(name, String.fromCodePoint(cp));
}
for (const name of ['ensp', 'emsp', 'thinsp']) NAMED.set(name, ' ');
for (const name of ['zwnj', 'zwj', 'lrm', 'rlm']) NAMED.set(name, '');

const COMMON: Record<string, string> = {
  nbsp: ' ',
  amp: '&',
  lt: '<',
  gt: '>',
  quot: '"',
  apos: "'",
};

function codePoint(n: number): string {
  return n > 0 && n <= 0x10ffff && !(n >= 0xd800 && n <= 0xdfff) ? String.fromCodePoint(n) : '';
}

/** Decimal and hexadecimal references and nbsp, amp, lt, gt, quot, apos. */
export function decodeCommonEntities(text: string): string {
  return text.replace(
    /&(#\d{1,7}|#[xX][0-9a-fA-F]{1,6}|nbsp|amp|lt|gt|quot|apos);/g,
    (whole, ref: string) => {
      if (ref.startsWith('#x') || ref.startsWith('#X'))
        return codePoint(parseInt(ref.slice(2), 16));
      if (ref.startsWith('#')) return codePoint(parseInt(ref.slice(1), 10));
      return COMMON[ref] ?? whole;
    },
  );
}

/** The wider table of named references (case-sensitive); unknown names stay as they are. */
export function decodeNamedEntities(text: string): string {
  return text.replace(
    /&([A-Za-z][A-Za-z0-9]{1,7});/g,
    (whole, name: string) => NAMED.get(name) ?? whole,
  );
}

/** Numeric references, the common names and the wider table, in one pass: "&amp;eacute;" stays "&eacute;". */
export function decodeEntities(text: string): string {
  return text.replace(
    /&(#\d{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,7});/g,
    (whole, ref: string) => {
      if (ref.startsWith('#x') || ref.startsWith('#X'))
        return codePoint(parseInt(ref.slice(2), 16));
      if (ref.startsWith('#')) return codePoint(parseInt(ref.slice(1), 10));
      return COMMON[ref] ?? NAMED.get(ref) ?? whole;
    },
  );
}
