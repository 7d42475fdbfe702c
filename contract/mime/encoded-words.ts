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

/*
 * Charsets that switch modes with escape sequences: each word is written to
 * end in its initial mode, so words are decoded one by one; joining their
 * bytes would put two escapes side by side, which decoders flag as an error.
 */
const STATEFUL = /^(?:iso-?2022|csiso2022|hz-gb-2312|utf-7)/;

/**
 * RFC 2047 words; neighbours of one charset separated only by blanks are
 * decoded together (a character may be split between them), except in a
 * stateful charset, where each word stands alone.
 */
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
    if (joins && pending?.charset === charset && !STATEFUL.test(charset)) {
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
