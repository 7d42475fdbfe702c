import type { MessageAddressObject, MessageEnvelopeObject } from 'imapflow';
import type { WireValue } from './wire-values.ts';

/*
 * The ENVELOPE of a FETCH answer read as the IMAP library reads it, for the
 * envelopes whose text holds no encoded word: the library runs its decoder
 * of encoded words (several passes over every name and subject), builds each
 * address list twice and formats every date to learn it is valid, where most
 * envelopes of a first synchronisation need none of it. An envelope whose
 * text it would decode, or of a shape it would not expect, reads null here
 * and is left to the library.
 */

/** Answered when the library's reading is needed. */
const LIBRARY = Symbol('library');

/**
 * The library's text of a value: a string's or atom's text, a literal's
 * bytes as UTF-8; `false` for NIL. A list makes the envelope the library's.
 */
function textOf(node: WireValue | undefined): string | false | typeof LIBRARY {
  if (!node) return false;
  if (Array.isArray(node)) return LIBRARY;
  return typeof node.value === 'string' ? node.value : node.value.toString();
}

/** Whether the value is given (the library's test on a field before it reads it). */
function given(node: WireValue | undefined): boolean {
  return Boolean(node && !Array.isArray(node) && node.value);
}

/**
 * Text the library would pass to its decoder of encoded words, when the
 * decoder would leave it as it is: no encoded word, and no NUL (the decoder
 * marks the words it joins with NULs).
 */
function undecoded(text: string | false): string | typeof LIBRARY {
  const t = text || '';
  return t.includes('=?') || t.includes('\0') ? LIBRARY : t;
}

/** A display name without the quotes some servers leave around it. */
function unquoted(name: string): string {
  return name.length > 2 && name[0] === '"' && name[name.length - 1] === '"'
    ? name.slice(1, -1)
    : name;
}

function addresses(list: WireValue[]): MessageAddressObject[] | typeof LIBRARY {
  const out: MessageAddressObject[] = [];
  for (const entry of list) {
    // A NIL entry is skipped, as the library skips it.
    if (entry === null) continue;
    if (!Array.isArray(entry)) return LIBRARY;
    const rawName = textOf(entry[0]);
    const rawMailbox = textOf(entry[2]);
    const rawHost = textOf(entry[3]);
    if (rawName === LIBRARY || rawMailbox === LIBRARY || rawHost === LIBRARY) return LIBRARY;
    const decoded = undecoded(rawName);
    if (decoded === LIBRARY) return LIBRARY;
    const name = unquoted(decoded);
    const mailbox = rawMailbox || '';
    const host = rawHost || '';
    if (host) {
      out.push({ name, address: `${mailbox}@${host}` });
      continue;
    }
    // No host: a group's name (in the mailbox) or its end, without an address.
    let groupName = name;
    if (!groupName && mailbox) {
      const text = undecoded(mailbox);
      if (text === LIBRARY) return LIBRARY;
      groupName = unquoted(text);
    }
    if (groupName) out.push({ name: groupName, address: '' });
  }
  return out;
}

/** The envelope as the library reads it; null when only the library can read it. */
export function readPlainEnvelope(entry: WireValue[]): MessageEnvelopeObject | null {
  const envelope: MessageEnvelopeObject = {};
  if (given(entry[0])) {
    const text = textOf(entry[0]) as string;
    const date = new Date(text);
    // An unreadable date is kept as its text, as the library keeps it.
    envelope.date = Number.isNaN(date.getTime()) ? (text as unknown as Date) : date;
  }
  if (given(entry[1])) {
    const subject = undecoded(textOf(entry[1]) as string);
    if (subject === LIBRARY) return null;
    envelope.subject = subject;
  }
  const fields = ['from', 'sender', 'replyTo', 'to', 'cc', 'bcc'] as const;
  for (let i = 0; i < fields.length; i++) {
    const list = entry[i + 2];
    if (!Array.isArray(list) || !list.length) continue;
    const read = addresses(list);
    if (read === LIBRARY) return null;
    envelope[fields[i]!] = read;
  }
  if (given(entry[8])) envelope.inReplyTo = (textOf(entry[8]) as string).trim();
  if (given(entry[9])) envelope.messageId = (textOf(entry[9]) as string).trim();
  return envelope;
}
