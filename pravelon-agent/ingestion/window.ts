/** Reading a window of a mailbox without storing it, measuring one, and re-reading one message's attachments. */

import type { ImapFlow } from 'imapflow';
import type { RawMessage } from '@voldrane/pravelon-core';
import { withImap, type ImapAccount } from './imap-account.ts';
import {
  UNNAMED_ATTACHMENT,
  parseMail,
  toRawMessage,
  type AttachmentExtractor,
  type ExtractedText,
} from './mime.ts';
import { checkLimit } from './sync-folder.ts';

async function uidsSince(client: ImapFlow, since: Date): Promise<number[]> {
  const found = await client.search({ since }, { uid: true });
  return (Array.isArray(found) ? found : []).sort((a, b) => a - b);
}

/** The most recent `limit` messages of the window, sorted by date. */
export async function readImapWindow(
  account: ImapAccount,
  options: {
    readonly mailbox?: string;
    readonly since: Date;
    readonly limit: number;
    readonly extractAttachment?: AttachmentExtractor;
  },
): Promise<RawMessage[]> {
  checkLimit(options.limit);
  return withImap(account, async (client) => {
    await client.mailboxOpen(options.mailbox ?? 'INBOX', { readOnly: true });
    const uids = (await uidsSince(client, options.since)).slice(-options.limit);
    if (uids.length === 0) return [];
    const out: RawMessage[] = [];
    for await (const m of client.fetch(
      uids.join(','),
      { uid: true, source: true },
      { uid: true },
    )) {
      if (!m.source) continue;
      out.push(
        await toRawMessage(await parseMail(m.source), `imap-${m.uid}`, {
          ...(options.extractAttachment ? { extractAttachment: options.extractAttachment } : {}),
        }),
      );
    }
    return out.sort((a, b) => Date.parse(a.date) - Date.parse(b.date));
  });
}

export interface MailboxMeasure {
  readonly mailbox: string;
  readonly total: number;
  readonly windowCount: number;
  readonly withAttachments: number;
  readonly attachmentsByType: Record<string, number>;
  readonly senders: number;
  readonly bytesTotal: number;
  readonly since: string;
}

interface Structure {
  readonly type?: string;
  readonly disposition?: string;
  readonly childNodes?: readonly Structure[];
}

function attachmentTypes(node: Structure | undefined, out: string[]): void {
  if (!node) return;
  if (node.disposition === 'attachment' && node.type) out.push(node.type.toLowerCase());
  for (const child of node.childNodes ?? []) attachmentTypes(child, out);
}

/** Content-free statistics, from envelopes, sizes and body structures only. */
export async function measureMailbox(
  account: ImapAccount,
  options: { readonly mailbox?: string; readonly since: Date },
): Promise<MailboxMeasure> {
  const mailbox = options.mailbox ?? 'INBOX';
  return withImap(account, async (client) => {
    const opened = await client.mailboxOpen(mailbox, { readOnly: true });
    const uids = await uidsSince(client, options.since);
    const senders = new Set<string>();
    const byType: Record<string, number> = {};
    let withAttachments = 0;
    let bytesTotal = 0;
    if (uids.length > 0) {
      for await (const m of client.fetch(
        uids.join(','),
        { uid: true, envelope: true, size: true, bodyStructure: true },
        { uid: true },
      )) {
        const from = m.envelope?.from?.[0]?.address;
        if (from) senders.add(from.toLowerCase());
        bytesTotal += m.size ?? 0;
        const types: string[] = [];
        attachmentTypes(m.bodyStructure as Structure | undefined, types);
        if (types.length > 0) withAttachments++;
        for (const t of types) byType[t] = (byType[t] ?? 0) + 1;
      }
    }
    return {
      mailbox,
      total: opened.exists,
      windowCount: uids.length,
      withAttachments,
      attachmentsByType: byType,
      senders: senders.size,
      bytesTotal,
      since: options.since.toISOString(),
    };
  });
}

/**
 * Reads the named attachments of a source in hand. A name carried by two
 * attachments is ambiguous and stays unread; a failed extraction is left out.
 */
export async function rereadAttachments(
  source: Buffer | string,
  wanted: readonly string[],
  extract: AttachmentExtractor,
): Promise<Map<string, ExtractedText>> {
  const parsed = await parseMail(source);
  const parts = parsed.attachments ?? [];
  const out = new Map<string, ExtractedText>();
  for (const name of new Set(wanted)) {
    const matching = parts.filter((p) => (p.filename || UNNAMED_ATTACHMENT) === name);
    if (matching.length !== 1) continue;
    const part = matching[0]!;
    try {
      const read = await extract(part.content, {
        filename: name,
        contentType: part.contentType || 'application/octet-stream',
      });
      if (read && read.text.trim() !== '') out.set(name, read);
    } catch {
      // The attachment stays unread.
    }
  }
  return out;
}

/** One message by UID; a message no longer there gives an empty map, never an error. */
export async function rereadImapAttachments(
  account: ImapAccount,
  mailbox: string,
  uid: number,
  wanted: readonly string[],
  extract: AttachmentExtractor,
): Promise<Map<string, ExtractedText>> {
  const source = await withImap(account, async (client) => {
    await client.mailboxOpen(mailbox, { readOnly: true });
    const m = await client.fetchOne(String(uid), { uid: true, source: true }, { uid: true });
    return m ? m.source : undefined;
  });
  if (!source) return new Map();
  return rereadAttachments(source, wanted, extract);
}
