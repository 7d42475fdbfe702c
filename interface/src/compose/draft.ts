// The message being written, and the pure rules that build it: subjects of
// replies and forwards, who a reply goes to, the threading headers, file
// names of attachments and the size the message will have once encoded.

import { formatAddress, scanAddressList } from '../mail/addresses.ts';
import { isValidMessageId } from '@voldrane/contract/search-criteria';

export type ComposeMode = 'new' | 'reply' | 'reply-all' | 'forward';

export interface DraftAttachment {
  filename: string;
  mimeType: string;
  data: Uint8Array;
}

export type FlagRequestAction =
  | 'followUp'
  | 'call'
  | 'doNotForward'
  | 'forYourInformation'
  | 'forward'
  | 'noResponseNecessary'
  | 'read'
  | 'reply'
  | 'replyToAll'
  | 'review'
  | 'other';

export interface ComposeDraft {
  accountId: string;
  mode: ComposeMode;
  to: string;
  cc: string;
  bcc: string;
  subject: string;
  bodyHtml: string;
  bodyText: string;
  isHtml: boolean;
  attachments: DraftAttachment[];
  references: string[];
  inReplyTo: string;
  forwardOf: string;
  fromAddress: string;
  signature: string;
  priority: '' | 'high' | 'low';
  sensitivity: '' | 'personal' | 'private' | 'confidential';
  expiry: string;
  replyBy: string;
  flagRequestAction: FlagRequestAction | '';
  votingOptions: string[];
  votingResponse: string;
  requestReadReceipt: boolean;
  requestDeliveryReceipt: boolean;
  sendIndividually: boolean;
  /** Per address (lower case), the values its copy's placeholders take. */
  mergeNames: Record<string, Record<string, string>>;
}

export function emptyDraft(accountId: string): ComposeDraft {
  return {
    accountId,
    mode: 'new',
    to: '',
    cc: '',
    bcc: '',
    subject: '',
    bodyHtml: '',
    bodyText: '',
    isHtml: true,
    attachments: [],
    references: [],
    inReplyTo: '',
    forwardOf: '',
    fromAddress: '',
    signature: '',
    priority: '',
    sensitivity: '',
    expiry: '',
    replyBy: '',
    flagRequestAction: '',
    votingOptions: [],
    votingResponse: '',
    requestReadReceipt: false,
    requestDeliveryReceipt: false,
    sendIndividually: false,
    mergeNames: {},
  };
}

/** "Re: " in front, unless the subject already starts with "re:" (any case, blanks allowed). */
export function replySubject(subject: string): string {
  return /^\s*re\s*:/i.test(subject) ? subject : `Re: ${subject}`;
}

/** "Fwd: " in front, unless it already starts with "fwd:" or "fw:". */
export function forwardSubject(subject: string): string {
  return /^\s*fwd?\s*:/i.test(subject) ? subject : `Fwd: ${subject}`;
}

/** The addresses of a list of texts ("Name <a@b>", "a@b, c@d"). */
export function addressesOf(values: readonly string[] | string | null | undefined): string[] {
  const list = typeof values === 'string' ? [values] : (values ?? []);
  return list.flatMap((v) => scanAddressList(v)).map((a) => a.address);
}

/** The mailboxes (with their names) of a list of texts, as one header-like text each. */
function mailboxTexts(values: readonly string[] | string | null | undefined): string[] {
  const list = typeof values === 'string' ? [values] : (values ?? []);
  return list.flatMap((v) => scanAddressList(v)).map((a) => formatAddress(a.name, a.address));
}

const bare = (text: string): string => (addressesOf(text)[0] ?? text).trim().toLowerCase();
const DELIVERABLE = /^[^@\s]+@[^@\s]+$/;

/** The fields of an answered message that replies read (as the agent's getMessage gives them). */
export interface AnsweredMessage {
  from: string;
  to: readonly string[];
  cc: readonly string[];
  replyTo?: readonly string[];
  listPost?: string | null;
  subject: string;
  messageId: string | null;
  inReplyTo: string | null;
  references: readonly string[];
}

/**
 * Who a reply goes to. `own` holds the account's addresses and aliases;
 * replying to one's own message addresses that message's recipients.
 */
export function replyRecipients(
  message: AnsweredMessage,
  own: readonly string[],
  mode: 'reply' | 'reply-all' | 'reply-list',
): { to: string[]; cc: string[] } {
  const mine = new Set(own.map((a) => a.trim().toLowerCase()));
  // An address written without a domain ("foo", a bounce's empty "<>") is shown as written but
  // reaches no one: a reply never goes there.
  const notMine = (list: string[]) =>
    list.filter((a) => !mine.has(bare(a)) && DELIVERABLE.test(bare(a)));
  if (mode === 'reply-list') {
    const list = message.listPost ? addressesOf(message.listPost) : [];
    return { to: list.slice(0, 1), cc: [] };
  }
  const first = message.replyTo?.length ? message.replyTo : [message.from];
  let to = notMine(mailboxTexts(first));
  let toFromTo = false;
  if (to.length === 0) {
    to = notMine(mailboxTexts(message.to));
    toFromTo = true;
  }
  if (mode === 'reply') return { to, cc: [] };
  const taken = new Set(to.map(bare));
  const cc: string[] = [];
  for (const a of notMine(mailboxTexts([...(toFromTo ? [] : message.to), ...message.cc]))) {
    const key = bare(a);
    if (taken.has(key)) continue;
    taken.add(key);
    cc.push(a);
  }
  return { to, cc };
}

/** In-Reply-To and References of a reply; nothing when the answered message has no valid id. */
export function replyThreading(message: AnsweredMessage): {
  inReplyTo: string;
  references: string[];
} {
  const id = message.messageId;
  if (!isValidMessageId(id)) return { inReplyTo: '', references: [] };
  const earlier = message.references.length
    ? message.references
    : message.inReplyTo
      ? [message.inReplyTo]
      : [];
  const references: string[] = [];
  for (const r of earlier)
    if (isValidMessageId(r) && r !== id && !references.includes(r)) references.push(r);
  references.push(id);
  return { inReplyTo: id, references };
}

/** The name a picked file takes: " (2)", " (3)" … before the extension when the name is taken. */
export function uniqueFilename(taken: readonly string[], name: string): string {
  const used = new Set(taken.map((n) => n.toLowerCase()));
  if (!used.has(name.toLowerCase())) return name;
  const dot = name.lastIndexOf('.');
  const [stem, ext] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
  for (let n = 2; ; n++) {
    const candidate = `${stem} (${n})${ext}`;
    if (!used.has(candidate.toLowerCase())) return candidate;
  }
}

/** The server's size limit is asked only from this estimate on. */
export const SIZE_CHECK_FROM = 1_048_576;

/** The encoded length of some bytes in Base64 lines of 76 characters. */
export function base64Length(bytes: number): number {
  const encoded = 4 * Math.ceil(bytes / 3);
  return encoded + 2 * Math.floor(encoded / 76);
}

/** At least how many bytes the message takes once encoded. */
export function estimateSize(draft: ComposeDraft): number {
  const body = draft.isHtml ? draft.bodyHtml : draft.bodyText;
  return (
    draft.subject.length +
    body.length +
    draft.attachments.reduce((sum, a) => sum + base64Length(a.data.length), 0)
  );
}

/** The recipients of one field, split at commas and semicolons, blanks trimmed. */
export function fieldAddresses(text: string): string[] {
  return mailboxTexts(text);
}

/** Adds addresses to a field's text, leaving out those already among `present`. */
export function addToField(
  text: string,
  add: readonly string[],
  present: readonly string[],
): string {
  const seen = new Set(present.map(bare));
  const extra: string[] = [];
  for (const a of add) {
    const key = bare(a);
    if (!key || seen.has(key)) continue;
    seen.add(key);
    extra.push(a);
  }
  if (extra.length === 0) return text;
  return [text.trim().replace(/[,;]\s*$/, ''), ...extra].filter((p) => p).join(', ');
}

/** A field's text without the given addresses. */
export function removeFromField(text: string, remove: readonly string[]): string {
  const drop = new Set(remove.map(bare));
  return fieldAddresses(text)
    .filter((a) => !drop.has(bare(a)))
    .join(', ');
}
