// Drafts made from a message already in a mailbox: a reply (to the sender,
// to all, to the list), a forward inline or as attachments, and a message
// opened again to edit as new or as the draft it is. Each reads the message
// through the agent and returns the draft with the quote it carries.

import { base64ToBytes } from '@voldrane/contract/base64';
import { replyFromAlias } from '../mail/addresses.ts';
import { latin1FromBytes } from '@voldrane/contract/base64';
import { bytesFromLatin1 } from '@voldrane/contract/mime/bytes';
import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import { escapeHtml } from '../mail/html.ts';
import { quoteForForward, quoteForReply } from '../mail/quote.ts';
import { htmlToPlain } from '../mail/text.ts';
import type { MailLocale } from '../mail/texts.ts';
import { identityEntry, ownAddresses, type ComposeAccount } from './accounts.ts';
import type { ComposeAgent } from './compose-model.ts';
import {
  emptyDraft,
  forwardSubject,
  replyRecipients,
  replySubject,
  replyThreading,
  uniqueFilename,
  type AnsweredMessage,
  type ComposeDraft,
  type DraftAttachment,
} from './draft.ts';

type MessageReader = Pick<ComposeAgent, 'getMessage' | 'getAttachment' | 'getRawMessage'>;

export type ReplyMode = 'reply' | 'reply-all' | 'reply-list';

/** A draft ready to open, with the quote its signature goes above. */
export interface MessageDraft {
  draft: ComposeDraft;
  quote?: string;
}

interface AgentMessage extends AnsweredMessage {
  id: string;
  folder: string;
  date: string | null;
  text: string | null;
  html: string | null;
  attachments: { id: string; filename: string; mimeType: string; size: number }[];
  bcc?: string[];
}

async function readMessage(
  agent: MessageReader,
  accountId: string,
  messageId: string,
): Promise<AgentMessage> {
  const m = (await agent.getMessage({ accountId, messageId })) as Record<string, unknown>;
  const list = (v: unknown): string[] =>
    Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : [];
  const text = (v: unknown): string | null => (typeof v === 'string' ? v : null);
  return {
    id: messageId,
    folder: text(m.folder) ?? '',
    from: text(m.from) ?? '',
    to: list(m.to),
    cc: list(m.cc),
    bcc: list(m.bcc),
    replyTo: list(m.replyTo),
    listPost: text(m.listPost),
    subject: text(m.subject) ?? '',
    messageId: text(m.messageId),
    inReplyTo: text(m.inReplyTo),
    references: list(m.references),
    date: text(m.date),
    text: text(m.text),
    html: text(m.html),
    attachments: Array.isArray(m.attachments)
      ? (m.attachments as AgentMessage['attachments']).filter((a) => typeof a?.id === 'string')
      : [],
  };
}

async function attachmentsOf(
  agent: MessageReader,
  accountId: string,
  m: AgentMessage,
): Promise<DraftAttachment[]> {
  const out: DraftAttachment[] = [];
  for (const a of m.attachments) {
    const { dataBase64 } = await agent.getAttachment({
      accountId,
      messageId: m.id,
      attachmentId: a.id,
    });
    out.push({
      filename: uniqueFilename(
        out.map((x) => x.filename),
        a.filename || 'piece-jointe',
      ),
      mimeType: a.mimeType || 'application/octet-stream',
      data: base64ToBytes(dataBase64),
    });
  }
  return out;
}

/** A reply with the sender's (or the list's, or everyone's) address and the quote; `text` above it. */
export async function replyDraft(
  agent: MessageReader,
  account: ComposeAccount,
  messageId: string,
  mode: ReplyMode,
  locale: MailLocale,
  selectedText?: string | null,
  text?: string,
): Promise<MessageDraft> {
  const accountId = account.id;
  const m = await readMessage(agent, accountId, messageId);
  const { to, cc } = replyRecipients(m, ownAddresses(account), mode);
  const draft = emptyDraft(accountId);
  draft.mode = mode === 'reply' || mode === 'reply-list' ? 'reply' : 'reply-all';
  draft.to = to.join(', ');
  draft.cc = cc.join(', ');
  draft.subject = replySubject(m.subject);
  const alias = replyFromAlias(identityEntry(account), m.to, m.cc);
  if (alias) draft.fromAddress = alias.address;
  const quote = quoteForReply(
    { from: m.from, date: m.date, subject: m.subject, to: m.to, text: m.text, html: m.html },
    locale,
    selectedText,
  );
  const own = text ?? '';
  draft.bodyHtml = (own ? `<p>${escapeHtml(own).replace(/\n/g, '<br>')}</p>` : '') + quote.html;
  draft.bodyText = own + quote.text;
  const threading = replyThreading(m);
  draft.inReplyTo = threading.inReplyTo;
  draft.references = threading.references;
  return { draft, quote: quote.html };
}

/** A forward: the message quoted, its attachments carried. */
export async function forwardDraft(
  agent: MessageReader,
  accountId: string,
  messageId: string,
  locale: MailLocale,
): Promise<MessageDraft> {
  const m = await readMessage(agent, accountId, messageId);
  const draft = emptyDraft(accountId);
  draft.mode = 'forward';
  draft.subject = forwardSubject(m.subject);
  const quote = quoteForForward(
    { from: m.from, date: m.date, subject: m.subject, to: m.to, text: m.text, html: m.html },
    locale,
  );
  draft.bodyHtml = quote.html;
  draft.bodyText = quote.text;
  draft.attachments = await attachmentsOf(agent, accountId, m);
  if (m.messageId) draft.forwardOf = m.messageId;
  return { draft, quote: quote.html };
}

/** A forward carrying each message whole as a `.eml` attachment (its Bcc taken out). */
export async function forwardAsAttachmentDraft(
  agent: MessageReader,
  accountId: string,
  messageIds: readonly string[],
): Promise<MessageDraft> {
  const draft = emptyDraft(accountId);
  draft.mode = 'forward';
  for (const id of messageIds) {
    const m = await readMessage(agent, accountId, id);
    if (messageIds.length === 1) {
      draft.subject = forwardSubject(m.subject);
      if (m.messageId) draft.forwardOf = m.messageId;
    }
    const { dataBase64 } = await agent.getRawMessage({ accountId, messageId: id });
    const raw = withoutBcc(base64ToBytes(dataBase64));
    const name = `${(m.subject || 'message').replace(/[\\/:*?"<>|\u0000-\u001f]+/g, '_').slice(0, 120)}.eml`;
    draft.attachments.push({
      filename: uniqueFilename(
        draft.attachments.map((a) => a.filename),
        name,
      ),
      mimeType: 'message/rfc822',
      data: raw,
    });
  }
  return { draft };
}

/** Edit as new (recipients, subject, body, attachments) or edit draft (also the threading). */
export async function editedDraft(
  agent: MessageReader,
  accountId: string,
  messageId: string,
  asDraft: boolean,
): Promise<MessageDraft> {
  const m = await readMessage(agent, accountId, messageId);
  const draft = emptyDraft(accountId);
  draft.to = m.to.join(', ');
  draft.cc = m.cc.join(', ');
  draft.bcc = (m.bcc ?? []).join(', ');
  draft.subject = m.subject;
  draft.isHtml = m.html !== null;
  draft.bodyHtml = m.html
    ? sanitizeEditableHtml(m.html)
    : escapeHtml(m.text ?? '').replace(/\r\n?|\n/g, '<br>');
  draft.bodyText = m.text ?? (m.html ? htmlToPlain(m.html) : '');
  draft.attachments = await attachmentsOf(agent, accountId, m);
  if (asDraft) {
    if (m.inReplyTo) draft.inReplyTo = m.inReplyTo;
    draft.references = [...m.references];
    if (m.inReplyTo) draft.mode = 'reply';
  }
  return { draft };
}

/** The raw source without its Bcc header lines (and their continuations). */
export function withoutBcc(raw: Uint8Array): Uint8Array {
  // Header bytes are ASCII (or 8-bit kept as is); Latin-1 maps each byte to one character.
  const text = latin1FromBytes(raw);
  const blank = /\r?\n(\r?\n)/.exec(text);
  const end = blank ? blank.index + blank[0].length - blank[1]!.length : text.length;
  const kept: string[] = [];
  let skipping = false;
  for (const line of text.slice(0, end).split(/(?<=\n)/)) {
    if (skipping && /^[ \t]/.test(line)) continue;
    skipping = /^bcc\s*:/i.test(line);
    if (!skipping) kept.push(line);
  }
  return bytesFromLatin1(kept.join('') + text.slice(end));
}
