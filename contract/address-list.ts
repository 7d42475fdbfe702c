// The entries of an address-list header value (From, To, Cc, Reply-To, …),
// read in one pass over the value whatever its length: a Cc of a hundred
// thousand addresses costs a hundred thousand steps, never a look-ahead to the
// end of the value from each comma.

import { decodeEncodedWords } from './mime/encoded-words.ts';

/**
 * Splits a header value into its entries: comments in parentheses (nested,
 * with escapes) become a blank; quoted strings are kept with their escapes;
 * "," and ";" outside angle brackets and quotes end an entry; ":" outside
 * them starts a group, whose name is dropped. Entries are trimmed; empty ones
 * are left out. Encoded words are left as they are, for the caller to decode
 * once the entries are known.
 */
export function addressEntries(value: string): string[] {
  const entries: string[] = [];
  // The entry under way is `done` followed by value[from, i).
  let done = '';
  let from = 0;
  let angle = 0;
  const close = (at: number) => {
    const entry = (done + value.slice(from, at)).trim();
    if (entry) entries.push(entry);
    done = '';
  };
  let i = 0;
  while (i < value.length) {
    const c = value[i];
    if (c === '"') {
      i++;
      while (i < value.length && value[i] !== '"') i += value[i] === '\\' ? 2 : 1;
      i++;
      continue;
    }
    if (c === '(') {
      done += value.slice(from, i) + ' ';
      let depth = 1;
      i++;
      while (i < value.length && depth > 0) {
        const d = value[i];
        if (d === '\\') i++;
        else if (d === '(') depth++;
        else if (d === ')') depth--;
        i++;
      }
      from = Math.min(i, value.length);
      continue;
    }
    if (c === '<') angle++;
    else if (c === '>' && angle > 0) angle--;
    else if (angle === 0 && (c === ',' || c === ';')) {
      close(i);
      from = i + 1;
    } else if (angle === 0 && c === ':') {
      done = '';
      from = i + 1;
    }
    i++;
  }
  close(value.length);
  return entries;
}

export interface MailboxAddress {
  name: string;
  address: string;
}

/** Scans a header value: comments dropped, quoted strings kept, groups opened by ":" flattened. */
export function scanAddressList(value: string): MailboxAddress[] {
  const out: MailboxAddress[] = [];
  for (const entry of addressEntries(value)) {
    const m = /^(.*?)<([^<>]*)>\s*$/s.exec(entry);
    if (m) {
      const address = m[2]!.trim();
      if (!address) continue;
      out.push({ name: decodeEncodedWords(unquoteName(m[1]!.trim())).trim(), address });
    } else if (/^[^\s"<>,;]+$/.test(entry)) {
      out.push({ name: '', address: entry });
    }
  }
  return out;
}

function unquoteName(name: string): string {
  let out = '';
  let quoted = false;
  for (let i = 0; i < name.length; i++) {
    const c = name[i]!;
    if (c === '"') {
      quoted = !quoted;
      continue;
    }
    if (c === '\\' && quoted && i + 1 < name.length) {
      out += name[++i];
      continue;
    }
    out += c;
  }
  return out.replace(/\s+/g, ' ');
}
