// Structured header values ("type; a=b; c="d"") and their RFC 2231 parameters.

import { decodeCharset } from './charsets.ts';
import { concatBytes, utf8Bytes } from './bytes.ts';
import { decodeEncodedWords } from './encoded-words.ts';
import { hexDigit } from './transfer.ts';

export interface HeaderValue {
  value: string;
  params: Record<string, string>;
}

/** "type; a=b; c="d"" → the type and its parameters (names lower-cased, quotes removed). */
export function parseHeaderValue(raw: string | null | undefined): HeaderValue {
  if (!raw) return { value: '', params: {} };
  const pieces: string[] = [];
  let current = '';
  let quoted = false;
  for (let i = 0; i < raw.length; i++) {
    const c = raw[i]!;
    if (c === '"') quoted = !quoted;
    if (c === '\\' && quoted && i + 1 < raw.length) {
      current += c + raw[++i];
      continue;
    }
    if (c === ';' && !quoted) {
      pieces.push(current);
      current = '';
    } else current += c;
  }
  pieces.push(current);
  const params: Record<string, string> = {};
  for (const piece of pieces.slice(1)) {
    const eq = piece.indexOf('=');
    if (eq <= 0) continue;
    const name = piece.slice(0, eq).trim().toLowerCase();
    if (!name) continue;
    let value = piece.slice(eq + 1).trim();
    if (value.length >= 2 && value.startsWith('"') && value.endsWith('"')) {
      value = value.slice(1, -1).replace(/\\(.)/g, '$1');
    }
    params[name] = value;
  }
  return { value: pieces[0]!.trim().toLowerCase(), params };
}

function percentBytes(text: string): Uint8Array {
  const out: Uint8Array[] = [];
  let plainFrom = 0;
  for (let i = 0; i < text.length; i++) {
    if (text.charCodeAt(i) !== 0x25) continue;
    const hi = hexDigit(text.charCodeAt(i + 1));
    const lo = hexDigit(text.charCodeAt(i + 2));
    if (hi < 0 || lo < 0) continue;
    out.push(utf8Bytes(text.slice(plainFrom, i)), Uint8Array.of((hi << 4) | lo));
    i += 2;
    plainFrom = i + 1;
  }
  out.push(utf8Bytes(text.slice(plainFrom)));
  return concatBytes(out);
}

const EXTENDED = /^([^']*)'[^']*'(.*)$/s;

/**
 * A parameter as RFC 2231 writes it: continuations ("name*0*", "name*1"),
 * then the extended form ("name*=charset''…"), then the plain one.
 */
export function parameterValue(
  params: Record<string, string>,
  name: string,
): { value: string; plain: boolean } | undefined {
  const parts: { index: number; encoded: boolean; value: string }[] = [];
  const prefix = `${name}*`;
  for (const [key, value] of Object.entries(params)) {
    if (!key.startsWith(prefix)) continue;
    const m = /^(\d+)(\*?)$/.exec(key.slice(prefix.length));
    if (m) parts.push({ index: Number(m[1]), encoded: m[2] === '*', value });
  }
  if (parts.length) {
    parts.sort((a, b) => a.index - b.index);
    let charset = 'utf-8';
    const bytes: Uint8Array[] = [];
    for (const [i, part] of parts.entries()) {
      let value = part.value;
      if (part.encoded && i === 0) {
        const m = EXTENDED.exec(value);
        if (m) {
          charset = m[1] || charset;
          value = m[2]!;
        }
      }
      bytes.push(part.encoded ? percentBytes(value) : utf8Bytes(value));
    }
    return { value: decodeCharset(concatBytes(bytes), charset), plain: false };
  }
  const extended = params[prefix];
  if (extended !== undefined) {
    const m = EXTENDED.exec(extended);
    const value = m
      ? decodeCharset(percentBytes(m[2]!), m[1] || 'utf-8')
      : decodeCharset(percentBytes(extended), 'utf-8');
    return { value, plain: false };
  }
  const plain = params[name];
  return plain === undefined ? undefined : { value: plain, plain: true };
}

/** A parameter meant as text for people (a file name): a plain value may hold RFC 2047 words. */
export function parameterText(params: Record<string, string>, name: string): string | undefined {
  const read = parameterValue(params, name);
  if (!read) return undefined;
  return read.plain ? decodeEncodedWords(read.value) : read.value;
}

/**
 * A part's content type with the defaults of RFC 2045 and 2046: text/plain,
 * or message/rfc822 inside a digest, when the field is missing or names no
 * subtype ("text" alone reads as text/plain); its parameters are kept.
 */
export function contentTypeOf(
  field: string | null | undefined,
  fallback = 'text/plain',
): HeaderValue {
  const type = parseHeaderValue(field);
  if (/^[^\s/]+\/[^\s/]+$/.test(type.value)) return type;
  return { value: type.value === 'text' ? 'text/plain' : fallback, params: type.params };
}
