/** Stored messages back into the engine's form: the one place that does it. */

import { hash } from 'node:crypto';
import {
  normalizeMessage,
  type Attachment,
  type NormalizedMessage,
  type RawMessage,
} from '@voldrane/pravelon-core';
import type { MessageContent, StoredAttachment } from '@voldrane/pravelon-store';

/**
 * The store keeps the whole normalised text: the body, then each read
 * attachment under a "[<filename>]" line. The body is cut at the first such
 * header of an attachment with text, so that a digest, a summary and a
 * clinical report all read the same text.
 */
export function toRawMessage(
  message: MessageContent,
  attachments: readonly StoredAttachment[] = [],
): RawMessage {
  const text = message.bodyText;
  let cut = text.length;
  for (const a of attachments) {
    if (a.text === undefined || a.text.trim() === '') continue;
    const header = `[${a.filename}]`;
    const at =
      text.startsWith(`${header}\n`) || text === header ? 0 : text.indexOf(`\n\n${header}`);
    if (at >= 0 && at < cut) cut = at;
  }
  const rebuilt: Attachment[] = attachments.map((a) => ({
    filename: a.filename,
    contentType: a.contentType,
    ...(a.text !== undefined ? { text: a.text } : {}),
    ...(a.text !== undefined && a.textSource ? { textSource: a.textSource } : {}),
  }));
  return {
    id: message.messageId || message.id,
    channel: message.channel,
    accountId: message.accountId,
    from: message.from,
    to: message.to,
    date: message.date,
    threadId: message.threadId,
    ...(message.subject !== undefined ? { subject: message.subject } : {}),
    bodyText: text.slice(0, cut),
    attachments: rebuilt,
  };
}

export interface RebuiltMessage {
  readonly storeKey: string;
  readonly normalized: NormalizedMessage;
}

export function rebuildMessages(
  messages: readonly MessageContent[],
  attachmentsOf: ReadonlyMap<string, readonly StoredAttachment[]>,
): RebuiltMessage[] {
  return messages.map((stored) => ({
    storeKey: stored.id,
    normalized: normalizeMessage(toRawMessage(stored, attachmentsOf.get(stored.id) ?? [])),
  }));
}

/** A message rebuilt earlier, with a digest of what it was rebuilt from. */
export interface KeptMessage extends RebuiltMessage {
  readonly source: string;
}

/**
 * The whole raw form as one text, two different forms never alike: every
 * field but the body in JSON, its length ahead of it, then the body as it is
 * (escaping the longest text for JSON costs more than the digest).
 */
function sourceOf(raw: RawMessage): string {
  const head = JSON.stringify([
    raw.id,
    raw.channel,
    raw.accountId,
    raw.from,
    raw.to,
    raw.cc,
    raw.date,
    raw.threadId,
    raw.subject,
    raw.attachments,
  ]);
  return `${head.length}:${head}${raw.bodyText}`;
}

/**
 * As `rebuildMessages`, keeping the normalised message of every message whose
 * raw form is unchanged since it was kept in `kept` (by store key), and
 * keeping there what changed: normalising is the costly part, and a digest
 * built on the very same messages is the same. The map is updated in place:
 * an account's entries are never copied from map to map.
 */
export function rebuildMessagesKeeping(
  messages: readonly MessageContent[],
  attachmentsOf: ReadonlyMap<string, readonly StoredAttachment[]>,
  kept: Map<string, KeptMessage>,
): RebuiltMessage[] {
  return messages.map((stored) => {
    const raw = toRawMessage(stored, attachmentsOf.get(stored.id) ?? []);
    // A digest, not the text itself: a large mailbox would be held twice in memory.
    const source = hash('sha256', sourceOf(raw), 'base64');
    const before = kept.get(stored.id);
    // The kept entry is the rebuilt message itself: one object a message, not two.
    if (before && before.source === source) return before;
    const rebuilt: KeptMessage = { storeKey: stored.id, source, normalized: normalizeMessage(raw) };
    kept.set(stored.id, rebuilt);
    return rebuilt;
  });
}
