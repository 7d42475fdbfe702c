/** The MIME conversion every mail connector shares: a parsed message to the engine's raw form. */

import type { Attachment, Participant, RawMessage } from '@voldrane/pravelon-core';
import { simpleParser } from 'mailparser';

/** What this package reads of a message parsed by mailparser. */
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

export async function parseMail(source: Buffer | string): Promise<ParsedMail> {
  // No text-to-HTML rendering and no link detection: only the text is read.
  return (await simpleParser(source, {
    skipHtmlToText: false,
    skipTextToHtml: true,
    skipTextLinks: true,
  })) as unknown as ParsedMail;
}

function addresses(groups: AddressGroup | readonly AddressGroup[] | undefined): Participant[] {
  if (!groups) return [];
  const list = Array.isArray(groups)
    ? (groups as readonly AddressGroup[])
    : [groups as AddressGroup];
  const out: Participant[] = [];
  for (const group of list) {
    for (const entry of group.value ?? []) {
      for (const one of entry.group ?? [entry]) {
        if (!one.address) continue;
        out.push({ address: one.address, kind: 'email', ...(one.name ? { name: one.name } : {}) });
      }
    }
  }
  return out;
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
  const from = addresses(parsed.from)[0] ?? {
    address: `inconnu-${fallbackId}@invalide`,
    kind: 'email' as const,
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
