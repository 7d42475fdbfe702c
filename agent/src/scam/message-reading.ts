import { readMailboxes } from '@voldrane/contract/address-list';
import { replaceTags } from '@voldrane/contract/markup-spans';
import { decodeEncodedWords, headerFields, parseMessage, splitHeaderBlock } from '../mail/mime.ts';

/** What the scam engine reads of a received message. */
export interface ScamMessage {
  subject: string;
  fromName: string;
  fromAddress: string;
  replyTo: string;
  /** The Date header as written, or empty. */
  date: string;
  /** Authentication-Results, Received-SPF and ARC-Authentication-Results lines, unfolded. */
  authLines: string[];
  spamFlag: string;
  spamStatus: string;
  spamLevel: string;
  spamScore: string;
  /** The text part (else the HTML's text), a line break, then the HTML. */
  body: string;
  attachmentNames: string[];
}

const AUTH_HEADERS = new Set([
  'authentication-results',
  'received-spf',
  'arc-authentication-results',
]);

/** The first mailbox of an address header, read by the one address scanner; a name alone has no address. */
function firstMailbox(value: string): { name: string; address: string } {
  return readMailboxes(value)[0] ?? { name: '', address: '' };
}

/** Reads a raw message's header block and MIME body. */
export function readScamMessage(raw: Uint8Array): ScamMessage {
  const { header } = splitHeaderBlock(raw);
  const message: ScamMessage = {
    subject: '',
    fromName: '',
    fromAddress: '',
    replyTo: '',
    date: '',
    authLines: [],
    spamFlag: '',
    spamStatus: '',
    spamLevel: '',
    spamScore: '',
    body: '',
    attachmentNames: [],
  };
  const seen = new Set<string>();
  for (const [rawName, rawValue] of headerFields(header)) {
    const name = rawName.toLowerCase();
    const value = rawValue.replace(/\r?\n[ \t]+/g, ' ').trim();
    if (AUTH_HEADERS.has(name)) {
      message.authLines.push(`${name}: ${value}`);
      continue;
    }
    if (seen.has(name)) continue;
    seen.add(name);
    if (name === 'subject') message.subject = decodeEncodedWords(value);
    else if (name === 'from') {
      // Names are decoded once the entries are known: an encoded name may hold a comma.
      const { name: display, address } = firstMailbox(value);
      message.fromName = display;
      message.fromAddress = address;
    } else if (name === 'reply-to') message.replyTo = firstMailbox(value).address;
    else if (name === 'date') message.date = value;
    else if (name === 'x-spam-flag') message.spamFlag = value;
    else if (name === 'x-spam-status') message.spamStatus = value;
    else if (name === 'x-spam-level') message.spamLevel = value;
    else if (name === 'x-spam-score') message.spamScore = value;
  }
  const parsed = parseMessage(raw);
  const html = parsed.html ?? '';
  const text = parsed.text ?? replaceTags(html, ' ');
  message.body = `${text}\n${html}`;
  message.attachmentNames = parsed.attachments.map((a) => a.filename).filter(Boolean);
  return message;
}
