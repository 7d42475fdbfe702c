import type { MessageStructureObject } from 'imapflow';
import type { WireValue } from './wire-values.ts';

/*
 * The BODYSTRUCTURE of a FETCH answer read as the IMAP library reads it, for
 * the structures of plain parts: parameters without encoded words nor
 * continuations, no attached message, no literal. The library runs its
 * decoder of encoded words over every parameter and rebuilds each parameter
 * list several times over; a structure it would decode, or of a shape it
 * would not expect, reads null here and is left to the library.
 */

/** Thrown inside the reading when only the library can read the structure. */
class LeftToLibrary extends Error {}

/** Parameter names the library never sets on a parameter record. */
const UNSAFE_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

/** A value's text as the library takes it: NIL and lists give "". */
function textOf(node: WireValue | undefined): string {
  if (!node || Array.isArray(node)) return '';
  if (typeof node.value !== 'string') throw new LeftToLibrary();
  return node.value;
}

/** Text the library's decoder of encoded words would leave as it is (it marks joined words with NULs). */
function undecoded(text: string): string {
  if (text.includes('=?') || text.includes('\0')) throw new LeftToLibrary();
  return text;
}

function parameters(list: WireValue): Record<string, string> {
  if (!Array.isArray(list)) throw new LeftToLibrary();
  const params: Record<string, string> = {};
  for (let j = 0; j + 1 < list.length; j += 2) {
    const key = textOf(list[j]).toLowerCase();
    // Continuations and charsets (name*0, name*) are joined and decoded by the library.
    if (key.includes('*') || UNSAFE_KEYS.has(key)) throw new LeftToLibrary();
    const value = list[j + 1];
    if (Array.isArray(value)) throw new LeftToLibrary();
    params[key] = undecoded(textOf(value));
  }
  // A lone name at the end is read and dropped.
  if (list.length % 2) textOf(list[list.length - 1]);
  // A file name that may hold a charset and language is the library's to read.
  if (params.filename?.includes("'")) throw new LeftToLibrary();
  return params;
}

/** Whether a value is given (the library's test before it reads a field). */
const given = (node: WireValue | undefined): boolean => Boolean(node);

function walk(node: WireValue[], path: number[]): MessageStructureObject {
  const out: Partial<MessageStructureObject> = {};
  let i = 0;
  if (path.length) out.part = path.join('.');
  if (Array.isArray(node[0])) {
    const children: MessageStructureObject[] = [];
    out.childNodes = children;
    let part = 0;
    while (Array.isArray(node[i])) {
      children.push(walk(node[i] as WireValue[], [...path, ++part]));
      i++;
    }
    out.type = `multipart/${textOf(node[i++]).toLowerCase()}`;
    if (i < node.length - 1) {
      if (given(node[i])) out.parameters = parameters(node[i]!);
      i++;
    }
  } else {
    out.type = `${textOf(node[0]).toLowerCase()}/${textOf(node[1]).toLowerCase()}`;
    i = 2;
    if (given(node[i])) out.parameters = parameters(node[i]!);
    i++;
    if (given(node[i])) out.id = textOf(node[i]);
    i++;
    if (given(node[i])) (out as { description?: string }).description = textOf(node[i]);
    i++;
    if (given(node[i])) out.encoding = textOf(node[i]).toLowerCase();
    i++;
    if (given(node[i])) out.size = Number(textOf(node[i]) || 0) || 0;
    i++;
    // An attached message carries an envelope and a structure of its own.
    if (out.type === 'message/rfc822') throw new LeftToLibrary();
    if (out.type.startsWith('text/')) {
      // Some servers leave out a text part's line count: the fields after it move up.
      const shifted =
        node.length === 11 && Array.isArray(node[i + 1]) && !Array.isArray(node[i + 2]);
      if (!shifted) {
        if (given(node[i]))
          (out as { lineCount?: number }).lineCount = Number(textOf(node[i]) || 0) || 0;
        i++;
      }
    }
    if (i < node.length - 1) {
      if (given(node[i])) (out as { md5?: string }).md5 = textOf(node[i]).toLowerCase();
      i++;
    }
  }
  if (i < node.length - 1) {
    const disposition = node[i];
    if (Array.isArray(disposition) && disposition.length) {
      out.disposition = textOf(disposition[0]).toLowerCase();
      if (Array.isArray(disposition[1])) out.dispositionParameters = parameters(disposition[1]);
    }
    i++;
  }
  if (i < node.length - 1) {
    const language = node[i];
    if (given(language))
      (out as { language?: string[] }).language = (
        Array.isArray(language) ? language : [language]
      ).map((value) => textOf(value).toLowerCase());
    i++;
  }
  if (i < node.length - 1) {
    if (given(node[i])) (out as { location?: string }).location = textOf(node[i]);
  }
  return out as MessageStructureObject;
}

/** The structure as the library reads it; null when only the library can read it. */
export function readPlainStructure(entry: WireValue[]): MessageStructureObject | null {
  try {
    return walk(entry, []);
  } catch (error) {
    if (error instanceof LeftToLibrary) return null;
    throw error;
  }
}
