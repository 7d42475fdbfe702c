/** The MIME conversion every mail connector shares: a parsed message to the engine's raw form. */

import { readMailboxes } from '@voldrane/contract/address-list';
import { htmlToText } from '@voldrane/contract/html-text';
import { decodeEncodedWords } from '@voldrane/contract/mime/encoded-words';
import { headerBlockBounds, readHeaderBlock } from '@voldrane/contract/mime/header-block';
import { parseMailDate } from '@voldrane/contract/mime/mail-date';
import { parseHeaderBlock } from '@voldrane/contract/mime/message';
import type { Attachment, Participant, RawMessage } from '@voldrane/pravelon-core';

/** What this package reads of a message. */
export interface ParsedMail {
  readonly messageId?: string;
  readonly inReplyTo?: string;
  readonly references?: string | readonly string[];
  readonly from?: AddressGroup;
  readonly to?: AddressGroup | readonly AddressGroup[];
  readonly cc?: AddressGroup | readonly AddressGroup[];
  readonly date?: Date;
  readonly subject?: string;
  readonly text?: string;
  readonly attachments?: readonly ParsedAttachment[];
}

interface AddressGroup {
  readonly value: readonly {
    readonly address?: string;
    readonly name?: string;
    readonly group?: readonly { readonly address?: string; readonly name?: string }[];
  }[];
}

export interface ParsedAttachment {
  readonly filename?: string;
  readonly contentType: string;
  readonly content: Buffer;
}

export interface ExtractedText {
  readonly text: string;
  readonly source: 'native' | 'ocr';
}

/** Reads one attachment's text locally; nothing when it cannot be read. */
export type AttachmentExtractor = (
  bytes: Uint8Array,
  meta: { readonly filename: string; readonly contentType: string },
) => Promise<ExtractedText | undefined> | ExtractedText | undefined;

export interface ThreadHeaders {
  readonly messageId?: string;
  readonly inReplyTo?: string;
  readonly references: readonly string[];
}

export const NO_SUBJECT = '(sans objet)';
export const UNNAMED_ATTACHMENT = 'sans-nom';
/** An invitation's calendar part rarely has a name; this one says what it is. */
export const UNNAMED_INVITATION = 'invitation.ics';

/*
 * A header block past this size is no mail a sender wrote: the message is
 * refused before its fields are read and stored.
 */
export const MAX_HEADER_BYTES = 1024 * 1024;

/** A message that cannot be read; `kind` says why. */
export class UnreadableMailError extends Error {
  override name = 'UnreadableMailError';
  readonly kind: 'header-too-large';
  constructor(kind: 'header-too-large') {
    super(`en-tête de plus de ${MAX_HEADER_BYTES} octets : message illisible`);
    this.kind = kind;
  }
}

/** A message identifier between angle brackets, as threads compare them. */
function messageIdOf(value: string): string | undefined {
  const id = decodeEncodedWords(value).trim();
  if (!id) return undefined;
  return `${id.startsWith('<') ? '' : '<'}${id}${id.endsWith('>') ? '' : '>'}`;
}

/**
 * A message read from its bytes: the first occurrence of a single header
 * counts, every To and Cc line adds its addresses (groups flattened); a
 * message with only HTML gets its text from it. A header block too large
 * to be mail throws an `UnreadableMailError`.
 */
export async function parseMail(source: Buffer | string): Promise<ParsedMail> {
  if (headerBlockBounds(source).headerEnd > MAX_HEADER_BYTES)
    throw new UnreadableMailError('header-too-large');
  const block = readHeaderBlock(source);
  const first = (name: string) => block.fields.find(([n]) => n === name)?.[1];
  const all = (name: string) => block.fields.filter(([n]) => n === name).map(([, v]) => v);
  // A mailbox that gives only a name keeps it, with no address.
  const list = (name: string): AddressGroup | undefined => {
    const value = all(name).flatMap((v) => readMailboxes(v));
    return value.length > 0
      ? {
          value: value.map((a) => ({
            ...(a.address ? { address: a.address } : {}),
            ...(a.name ? { name: a.name } : {}),
          })),
        }
      : undefined;
  };
  const body = parseHeaderBlock(block);
  const messageId = messageIdOf(first('message-id') ?? '');
  const inReplyTo = messageIdOf(first('in-reply-to') ?? '');
  const references = all('references')
    .flatMap((v) => decodeEncodedWords(v).split(/\s+/))
    .map(messageIdOf)
    .filter((r): r is string => r !== undefined);
  const subject = first('subject');
  const date = parseMailDate(first('date'));
  const text = body.text ?? (body.html !== null ? htmlToText(body.html) : undefined);
  const from = list('from');
  const to = list('to');
  const cc = list('cc');
  return {
    ...(messageId ? { messageId } : {}),
    ...(inReplyTo ? { inReplyTo } : {}),
    ...(references.length > 0 ? { references } : {}),
    ...(from ? { from } : {}),
    ...(to ? { to } : {}),
    ...(cc ? { cc } : {}),
    ...(date !== null ? { date: new Date(date) } : {}),
    ...(subject !== undefined ? { subject: decodeEncodedWords(subject) } : {}),
    ...(text !== undefined ? { text } : {}),
    attachments: body.attachments.map((a) => ({
      ...(a.filename !== null ? { filename: a.filename } : {}),
      contentType: a.mimeType,
      content: Buffer.from(a.contentBase64, 'base64'),
    })),
  };
}

/** Every mailbox of the groups, groups flattened; some may lack an address. */
function mailboxesOf(
  groups: AddressGroup | readonly AddressGroup[] | undefined,
): { readonly address?: string; readonly name?: string }[] {
  if (!groups) return [];
  const all = Array.isArray(groups)
    ? (groups as readonly AddressGroup[])
    : [groups as AddressGroup];
  return all.flatMap((group) => (group.value ?? []).flatMap((entry) => entry.group ?? [entry]));
}

function addresses(groups: AddressGroup | readonly AddressGroup[] | undefined): Participant[] {
  return mailboxesOf(groups).flatMap((one) =>
    one.address
      ? [{ address: one.address, kind: 'email' as const, ...(one.name ? { name: one.name } : {}) }]
      : [],
  );
}

export function threadHeaders(parsed: ParsedMail): ThreadHeaders {
  const refs = parsed.references;
  const references = (typeof refs === 'string' ? [refs] : [...(refs ?? [])])
    .flatMap((r) => r.split(/\s+/))
    .map((r) => r.trim())
    .filter((r) => r !== '');
  const inReplyTo = parsed.inReplyTo?.trim();
  return {
    ...(parsed.messageId ? { messageId: parsed.messageId } : {}),
    ...(inReplyTo ? { inReplyTo } : {}),
    references,
  };
}

/**
 * The raw message of a parsed mail. Threads come only from In-Reply-To and
 * References (resolved by the store), never from Thread-Index. An extraction
 * that fails or reads nothing leaves the attachment without text.
 */
export async function toRawMessage(
  parsed: ParsedMail,
  fallbackId: string,
  options: { readonly extractAttachment?: AttachmentExtractor; readonly now?: () => Date } = {},
): Promise<RawMessage> {
  // A sender who gave only a name keeps it beside the stand-in address.
  const nameOnly = mailboxesOf(parsed.from).find((a) => !a.address && a.name)?.name;
  const from = addresses(parsed.from)[0] ?? {
    address: `inconnu-${fallbackId}@invalide`,
    kind: 'email' as const,
    ...(nameOnly ? { name: nameOnly } : {}),
  };
  const date =
    parsed.date && !Number.isNaN(parsed.date.getTime()) && parsed.date.getTime() > 0
      ? parsed.date
      : (options.now ?? (() => new Date()))();
  const attachments: Attachment[] = [];
  for (const part of parsed.attachments ?? []) {
    const contentType = part.contentType || 'application/octet-stream';
    const filename =
      part.filename ||
      (contentType.toLowerCase() === 'text/calendar' ? UNNAMED_INVITATION : UNNAMED_ATTACHMENT);
    let read: ExtractedText | undefined;
    if (options.extractAttachment) {
      try {
        read = await options.extractAttachment(part.content, { filename, contentType });
      } catch {
        read = undefined;
      }
    }
    attachments.push({
      filename,
      contentType,
      ...(read && read.text.trim() !== '' ? { text: read.text, textSource: read.source } : {}),
    });
  }
  const cc = addresses(parsed.cc);
  return {
    id: parsed.messageId || fallbackId,
    channel: 'mail',
    from,
    to: [...addresses(parsed.to), ...cc],
    ...(cc.length > 0 ? { cc } : {}),
    date: date.toISOString(),
    subject: parsed.subject || NO_SUBJECT,
    bodyText: parsed.text ?? '',
    attachments,
  };
}
