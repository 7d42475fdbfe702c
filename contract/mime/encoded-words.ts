// RFC 2047 encoded words in header text.

import { decodeCharset } from './charsets.ts';
import { bytesOfText, concatBytes } from './bytes.ts';
import { decodeBase64Loose, decodeQuotedPrintable } from './transfer.ts';

// The charset may carry an RFC 2231 language ("utf-8*fr"), which is dropped.
const ENCODED_WORD = /=\?([^?*\s]+)(?:\*[^?\s]*)?\?([bBqQ])\?([^?\s]*)\?=/g;

function encodedWordBytes(encoding: string, text: string): Uint8Array {
  const bytes = bytesOfText(text);
  return encoding === 'B' || encoding === 'b'
    ? decodeBase64Loose(bytes)
    : decodeQuotedPrintable(bytes, true);
}

/** RFC 2047 words; neighbours of one charset separated only by blanks are decoded together. */
export function decodeEncodedWords(value: string): string {
  if (!value.includes('=?')) return value;
  let out = '';
  let last = 0;
  let pending: { charset: string; bytes: Uint8Array[] } | undefined;
  const flush = () => {
    if (pending) out += decodeCharset(concatBytes(pending.bytes), pending.charset);
    pending = undefined;
  };
  for (const m of value.matchAll(ENCODED_WORD)) {
    const between = value.slice(last, m.index);
    // Blanks between two encoded words are not part of the text.
    const joins = pending !== undefined && /^[ \t\r\n]*$/.test(between);
    const charset = m[1]!.toLowerCase();
    const bytes = encodedWordBytes(m[2]!, m[3]!);
    if (joins && pending?.charset === charset) {
      pending.bytes.push(bytes);
    } else {
      flush();
      if (!joins) out += between;
      pending = { charset, bytes: [bytes] };
    }
    last = m.index + m[0].length;
  }
  flush();
  return out + value.slice(last);
}
