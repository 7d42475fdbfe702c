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

/** Where `c` first occurs in `text` from `from`, outside quoted strings; -1 when it does not. */
function unquotedIndex(text: string, c: string, from = 0): number {
  for (let i = from; i < text.length; i++) {
    const d = text[i];
    if (d === '"') {
      i++;
      while (i < text.length && text[i] !== '"') i += text[i] === '\\' ? 2 : 1;
    } else if (d === c) return i;
  }
  return -1;
}

const isBlank = (c: number) => c === 0x20 || c === 0x09 || c === 0x0d || c === 0x0a;

/** The words of an entry: split at blanks outside quoted strings. */
function words(entry: string): string[] {
  const out: string[] = [];
  let at = 0;
  for (;;) {
    while (at < entry.length && isBlank(entry.charCodeAt(at))) at++;
    if (at >= entry.length) return out;
    let end = at;
    while (end < entry.length && !isBlank(entry.charCodeAt(end))) {
      if (entry[end] === '"') {
        end++;
        while (end < entry.length && entry[end] !== '"') end += entry[end] === '\\' ? 2 : 1;
      }
      end++;
    }
    out.push(entry.slice(at, end));
    at = end;
  }
}

const nameOf = (text: string) => decodeEncodedWords(unquoteName(text.trim())).trim();

/**
 * One entry of an address list as a mailbox. An address in angle brackets is
 * the address, whatever the name before it looks like (a name written as an
 * address never stands for it). Without brackets, the first word holding "@"
 * is the address and the words before it the name ("Big Bug bb@bug.com");
 * later words are dropped, as mature readers drop them ("tim@x concierge@x").
 * An entry with no address at all is a name alone, its address empty.
 */
function mailboxOf(entry: string): MailboxAddress | null {
  const open = unquotedIndex(entry, '<');
  if (open >= 0) {
    const close = entry.indexOf('>', open + 1);
    const address = entry.slice(open + 1, close < 0 ? entry.length : close).trim();
    return { name: nameOf(entry.slice(0, open)), address };
  }
  const list = words(entry);
  const at = list.findIndex((w) => unquotedIndex(w, '@') > 0);
  if (at >= 0) return { name: nameOf(list.slice(0, at).join(' ')), address: list[at]! };
  // One word without quotes is taken for an address written without its domain.
  if (list.length === 1 && /^[^"<>,;]+$/.test(list[0]!)) return { name: '', address: list[0]! };
  const name = nameOf(entry);
  return name ? { name, address: '' } : null;
}

/**
 * Every entry of a header value as a mailbox, those that give only a name
 * included (their address empty): comments dropped, quoted strings kept,
 * groups opened by ":" flattened.
 */
export function readMailboxes(value: string): MailboxAddress[] {
  const out: MailboxAddress[] = [];
  for (const entry of addressEntries(value)) {
    const mailbox = mailboxOf(entry);
    if (mailbox) out.push(mailbox);
  }
  return out;
}

/** The addresses of a header value (see `readMailboxes`); an entry without address is left out. */
export function scanAddressList(value: string): MailboxAddress[] {
  return readMailboxes(value).filter((m) => m.address !== '');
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
