// Writing MIME: header values as RFC 2047 words, RFC 2231 parameters,
// base64 lines and multipart entities, for the messages the page builds.

import { bytesToBase64, wrapBase64 } from '@voldrane/contract/base64';
import { concatBytes, utf8Bytes } from '@voldrane/contract/mime/bytes';

function cleanHeaderValue(text: string): string {
  return text
    .replace(/\r\n|\r|\n/g, ' ')
    .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g, '')
    .trim();
}

export function encodeHeaderWords(text: string): string {
  const value = cleanHeaderValue(text);
  const words = value.split(' ');
  if (/^[\t\x20-\x7e]*$/.test(value) && words.every((w) => w.length <= 76)) {
    const lines: string[] = [];
    let line = '';
    for (const [i, word] of words.entries()) {
      if (i === 0) line = word;
      else if (line.length + 1 + word.length <= 76) line += ' ' + word;
      else {
        lines.push(line);
        line = word;
      }
    }
    lines.push(line);
    return lines.join('\r\n ');
  }
  const encoded: string[] = [];
  let chunk: Uint8Array[] = [];
  let size = 0;
  for (const ch of value) {
    const b = utf8Bytes(ch);
    if (size + b.length > 45 && size > 0) {
      encoded.push(`=?UTF-8?B?${bytesToBase64(concatBytes(chunk))}?=`);
      chunk = [];
      size = 0;
    }
    chunk.push(b);
    size += b.length;
  }
  if (size > 0) encoded.push(`=?UTF-8?B?${bytesToBase64(concatBytes(chunk))}?=`);
  return encoded.join('\r\n ');
}

function percentEncode(value: string): string {
  return encodeURIComponent(value).replace(
    /[!'()*~]/g,
    (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase(),
  );
}

/** RFC 2231 parameter, split into continuations when one line of 76 characters cannot hold it. */
export function encodeParameter(name: string, value: string): string {
  const encoded = percentEncode(value);
  const single = `${name}*=utf-8''${encoded}`;
  if (single.length <= 76) return single;
  const lines: string[] = [];
  let at = 0;
  let index = 0;
  while (at < encoded.length) {
    const prefix = `${name}*${index}*=` + (index === 0 ? "utf-8''" : '');
    // one leading blank and the closing ";" share the line
    const room = Math.max(3, 76 - 2 - prefix.length);
    let end = Math.min(encoded.length, at + room);
    // never cut a %XX triplet
    const pct = encoded.lastIndexOf('%', end - 1);
    if (pct >= at && pct + 3 > end && end < encoded.length) end = pct;
    if (end - at < 3) end = Math.min(encoded.length, at + 3);
    lines.push(prefix + encoded.slice(at, end));
    at = end;
    index++;
  }
  return lines.join(';\r\n ');
}

export function base64Lines(text: string): string {
  return wrapBase64(bytesToBase64(utf8Bytes(text)));
}

export function boundaryFor(token: string): string {
  return '=_voldrane_' + token.replace(/[^A-Za-z0-9]/g, '').slice(0, 32);
}

/** A multipart entity: its Content-Type line, then each part between delimiters. */
export function multipartBody(
  contentType: string,
  boundary: string,
  parts: readonly string[],
): string {
  let out = `Content-Type: ${contentType};\r\n boundary="${boundary}"\r\n\r\n`;
  for (const part of parts) out += `--${boundary}\r\n${part}\r\n`;
  return out + `--${boundary}--\r\n`;
}
