import { randomUUID } from 'node:crypto';
import type { OutgoingMessage } from '../mail/outgoing.ts';
import { isValidFlagRequest } from '../mail/message-headers.ts';
import { cleanVotingText, isValidVoting, outgoingOptions } from '../mail/voting.ts';
import type { SendPayload } from '../deferred/deferred-actions.ts';
import { isValidMessageId } from '@voldrane/contract/search-criteria';
import { requireObject } from '../methods/params.ts';

export class InvalidSenderAddressError extends Error {
  override name = 'InvalidSenderAddressError';
  constructor() {
    super("Adresse d'expédition invalide.");
  }
}

export class InvalidReplyToAddressError extends Error {
  override name = 'InvalidReplyToAddressError';
  constructor() {
    super('Adresse de réponse invalide.');
  }
}

export class InvalidRawSendError extends Error {
  override name = 'InvalidRawSendError';
  constructor() {
    super('Envoi brut : destinataire, Message-ID et source MIME attendus.');
  }
}

const ADDRESS = /^[^\s@]+@[^\s@]+$/;
const CONTROL = /[\u0000-\u001f\u007f]/g;

/** "<msg_<uuid>@<sender's domain>>", the domain "voldrane.invalid" when the address has none. */
export function outgoingMessageId(from: string): string {
  const at = from.lastIndexOf('@');
  const domain = at >= 0 && at < from.length - 1 ? from.slice(at + 1) : 'voldrane.invalid';
  return `<msg_${randomUUID()}@${domain}>`;
}

const texts = (v: unknown): string[] =>
  Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string' && x.trim() !== '') : [];

/** A recipient entry that is not one address, or a recipient field that is not a list. */
export class InvalidRecipientError extends Error {
  override name = 'InvalidRecipientError';
}

/**
 * One recipient entry: one address, bare or after a display name in angle
 * brackets. The entry is written into a header as it stands, so a line break
 * or a second address in it would reach recipients the user never saw.
 */
function isOneAddress(entry: string): boolean {
  if (/[\r\n\0]/.test(entry)) return false;
  const named = /^(.*)<([^<>]*)>\s*$/s.exec(entry);
  if (!named) return ADDRESS.test(entry.trim());
  // The display name, quoted parts set aside, must hold no separator nor address.
  const name = named[1]!.replace(/"(?:[^"\\]|\\.)*"/g, '');
  return !/[,;<>@"]/.test(name) && ADDRESS.test(named[2]!.trim());
}

/** A recipient field: left out, or a list of entries each holding one address. */
function recipients(value: unknown, field: 'to' | 'cc' | 'bcc'): string[] {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value))
    throw new InvalidRecipientError(`sendMessage : ${field} (liste d'adresses) attendu.`);
  const entries: string[] = [];
  for (const entry of value) {
    if (typeof entry === 'string' && entry.trim() === '') continue;
    if (typeof entry !== 'string' || !isOneAddress(entry))
      throw new InvalidRecipientError(
        `Destinataire invalide (${field}) : une seule adresse par entrée, sans retour à la ligne.`,
      );
    entries.push(entry);
  }
  return entries;
}

/** The outgoing message of `sendMessage`, from the interface's record. */
export function outgoingMessage(
  accountId: string,
  accountAddress: string,
  input: unknown,
): SendPayload['message'] {
  const m = requireObject(input, 'message', 'sendMessage');
  const from = typeof m.from === 'string' && m.from.trim() ? m.from.trim() : accountAddress;
  if (typeof m.from === 'string' && m.from.trim() && !ADDRESS.test(from))
    throw new InvalidSenderAddressError();
  if (m.replyTo !== undefined && m.replyTo !== null && m.replyTo !== '') {
    if (typeof m.replyTo !== 'string' || !ADDRESS.test(m.replyTo.trim()))
      throw new InvalidReplyToAddressError();
  }
  const text = typeof m.body === 'string' ? m.body : typeof m.text === 'string' ? m.text : null;
  const html = typeof m.html === 'string' ? m.html : undefined;
  const message: SendPayload['message'] = {
    accountId,
    from,
    to: recipients(m.to, 'to'),
    cc: recipients(m.cc, 'cc'),
    bcc: recipients(m.bcc, 'bcc'),
    subject: typeof m.subject === 'string' ? m.subject : '',
    body: text ?? html ?? '',
    messageId: outgoingMessageId(from),
  };
  if (typeof m.fromName === 'string') message.fromName = m.fromName.replace(CONTROL, '');
  if (typeof m.replyTo === 'string' && m.replyTo.trim()) message.replyTo = m.replyTo.trim();
  if (html !== undefined) message.html = html;
  if (Array.isArray(m.attachments)) {
    message.attachments = m.attachments
      .filter((a): a is Record<string, unknown> => typeof a === 'object' && a !== null)
      .map((a) => ({
        filename: typeof a.filename === 'string' ? a.filename : 'piece-jointe',
        mimeType: typeof a.mimeType === 'string' ? a.mimeType : 'application/octet-stream',
        // The interface sends the bytes as dataBase64; they travel on as base64.
        contentBase64:
          typeof a.dataBase64 === 'string'
            ? a.dataBase64
            : typeof a.contentBase64 === 'string'
              ? a.contentBase64
              : '',
      }));
  }
  if (isValidMessageId(m.inReplyTo)) message.inReplyTo = m.inReplyTo;
  const references = texts(m.references).filter(isValidMessageId);
  if (references.length) message.references = references;
  if (m.priority === 'high' || m.priority === 'low') message.priority = m.priority;
  if (
    m.sensitivity === 'personal' ||
    m.sensitivity === 'private' ||
    m.sensitivity === 'confidential'
  )
    message.sensitivity = m.sensitivity;
  if (typeof m.expiry === 'string' && !Number.isNaN(Date.parse(m.expiry)))
    message.expiry = m.expiry;
  if (isValidFlagRequest(m.flagRequest)) message.flagRequest = m.flagRequest;
  if (Array.isArray(m.votingOptions)) {
    const options = outgoingOptions(texts(m.votingOptions));
    if (isValidVoting({ options })) message.votingOptions = options;
  }
  const votingResponse = cleanVotingText(m.votingResponse);
  if (votingResponse) message.votingResponse = votingResponse;
  if (m.requestReadReceipt === true) message.requestReadReceipt = true;
  if (m.requestDeliveryReceipt === true) message.requestDeliveryReceipt = true;
  return message;
}

const RAW_RECIPIENT = /^[^\s@]+@[^\s@]+$/;

/** The raw message of `sendRaw`: 1 to 50 recipients, a Message-ID and a source. */
export function rawOutgoingMessage(
  accountId: string,
  accountAddress: string,
  input: unknown,
): SendPayload['message'] {
  const m = (typeof input === 'object' && input !== null ? input : {}) as Record<string, unknown>;
  const to = typeof m.to === 'string' ? [m.to] : Array.isArray(m.to) ? m.to : [];
  if (
    to.length < 1 ||
    to.length > 50 ||
    !to.every((t) => typeof t === 'string' && RAW_RECIPIENT.test(t)) ||
    typeof m.messageId !== 'string' ||
    typeof m.raw !== 'string' ||
    m.raw === ''
  )
    throw new InvalidRawSendError();
  return {
    accountId,
    from: accountAddress,
    to: to as string[],
    subject: '',
    body: '',
    messageId: m.messageId,
    raw: Buffer.from(m.raw, 'utf8').toString('base64'),
  };
}

export type { OutgoingMessage };
