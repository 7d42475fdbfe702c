// From the written draft to what the agent's sendMessage takes: the
// sending record, one copy per recipient when sending individually, and the
// {{…}} placeholders each copy fills with its recipient's names.

import { bytesToBase64 } from '@voldrane/contract/base64';
import { scanAddressList } from '../mail/addresses.ts';
import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import { escapeHtml } from '../mail/html.ts';
import { fieldAddresses, type ComposeDraft, type DraftAttachment } from './draft.ts';

export interface WireAttachment {
  filename: string;
  mimeType: string;
  dataBase64: string;
}

export interface SendingRecord {
  from: string;
  fromName?: string;
  replyTo?: string;
  to?: string[];
  cc?: string[];
  bcc?: string[];
  subject: string;
  text?: string;
  html?: string;
  attachments?: WireAttachment[];
  inReplyTo?: string;
  references?: string[];
  forwardOf?: string;
  priority?: 'high' | 'low';
  sensitivity?: 'personal' | 'private' | 'confidential';
  expiry?: string;
  flagRequest?: { action: string | null; replyBy: string | null };
  votingResponse?: string;
  votingOptions?: string[];
  requestReadReceipt?: true;
  requestDeliveryReceipt?: true;
}

/** The sending address: the identity address matching `fromAddress`, else the account's. */
export interface Sender {
  address: string;
  name: string;
  replyTo?: string;
  /** Exchange or EWS: voting options travel. */
  exchange: boolean;
}

/** Base64 by slices, handing the page back between them so a large file keeps it responsive. */
export async function bytesToBase64Yielding(
  bytes: Uint8Array,
  yieldNow: () => Promise<void> = () => new Promise((r) => setTimeout(r, 0)),
): Promise<string> {
  // A multiple of 3, so the slices' encodings join without padding between them.
  const SLICE = 3 * 256 * 1024;
  if (bytes.length <= SLICE) return bytesToBase64(bytes);
  const parts: string[] = [];
  for (let at = 0; at < bytes.length; at += SLICE) {
    parts.push(bytesToBase64(bytes.subarray(at, at + SLICE)));
    await yieldNow();
  }
  return parts.join('');
}

// An attachment's bytes do not change once picked: the draft's saves and the send encode
// them once, and an encoding under way is shared rather than started again.
const encoded = new WeakMap<Uint8Array, Promise<string>>();

/** The attachment's Base64, encoded once; started as soon as a file is picked. */
export function encodeAttachment(data: Uint8Array): Promise<string> {
  let dataBase64 = encoded.get(data);
  if (dataBase64 === undefined) {
    dataBase64 = bytesToBase64Yielding(data);
    encoded.set(data, dataBase64);
    // A failed encoding is tried again by the next caller.
    dataBase64.catch(() => encoded.delete(data));
  }
  return dataBase64;
}

export async function wireAttachments(list: readonly DraftAttachment[]): Promise<WireAttachment[]> {
  const out: WireAttachment[] = [];
  for (const a of list)
    out.push({
      filename: a.filename,
      mimeType: a.mimeType,
      dataBase64: await encodeAttachment(a.data),
    });
  return out;
}

/** The record of one copy (its attachments encoded once for all copies by the caller). */
export function sendingRecord(
  draft: ComposeDraft,
  sender: Sender,
  attachments: WireAttachment[],
): SendingRecord {
  const record: SendingRecord = { from: sender.address, subject: draft.subject };
  if (sender.name) record.fromName = sender.name;
  if (sender.replyTo) record.replyTo = sender.replyTo;
  for (const field of ['to', 'cc', 'bcc'] as const) {
    const list = fieldAddresses(draft[field]);
    if (list.length) record[field] = list;
  }
  if (draft.bodyText.trim()) record.text = draft.bodyText;
  if (draft.isHtml && draft.bodyHtml.trim()) record.html = sanitizeEditableHtml(draft.bodyHtml);
  if (attachments.length) record.attachments = attachments;
  if (draft.inReplyTo) record.inReplyTo = draft.inReplyTo;
  if (draft.references.length) record.references = [...draft.references];
  if (draft.mode === 'forward' && draft.forwardOf) record.forwardOf = draft.forwardOf;
  if (draft.priority) record.priority = draft.priority;
  if (draft.sensitivity) record.sensitivity = draft.sensitivity;
  if (draft.expiry) record.expiry = draft.expiry;
  if (draft.flagRequestAction || draft.replyBy)
    record.flagRequest = {
      action: draft.flagRequestAction || null,
      replyBy: draft.replyBy || null,
    };
  if (draft.votingResponse) record.votingResponse = draft.votingResponse;
  if (sender.exchange && draft.votingOptions.length)
    record.votingOptions = [...draft.votingOptions];
  if (draft.requestReadReceipt) record.requestReadReceipt = true;
  if (draft.requestDeliveryReceipt) record.requestDeliveryReceipt = true;
  return record;
}

// ------------------------------------------------------------ placeholders

export interface NameValues {
  name: string;
  firstName: string;
  lastName: string;
  email: string;
}

const TITLES = /^(dr|docteur|pr|professeur|prof|m|mr|mme|mrs|ms|mlle|me|maître)\.?$/i;

/** The names a recipient's text gives: "Dr Jean Dupont", "Dupont, Jean", or only the address. */
export function nameValues(recipient: string): NameValues {
  const parsed = scanAddressList(recipient)[0];
  const email = parsed?.address ?? recipient.trim();
  const name = (parsed?.name ?? '').trim();
  if (!name) return { name: '', firstName: '', lastName: '', email };
  const comma = name.indexOf(',');
  if (comma > 0)
    return {
      name,
      lastName: name.slice(0, comma).trim(),
      firstName: name.slice(comma + 1).trim(),
      email,
    };
  const words = name.split(/\s+/).filter((w) => !TITLES.test(w));
  if (words.length <= 1) return { name, firstName: words[0] ?? '', lastName: '', email };
  return { name, firstName: words[0]!, lastName: words.slice(1).join(' '), email };
}

const PLACEHOLDER = /\{\{\s*([\p{L}\p{N}_.-]+)\s*\}\}/gu;
const ALIASES: Record<string, keyof NameValues> = {
  name: 'name',
  nom_complet: 'name',
  firstname: 'firstName',
  prenom: 'firstName',
  prénom: 'firstName',
  lastname: 'lastName',
  nom: 'lastName',
  email: 'email',
  adresse: 'email',
};

/** Fills {{firstName}}, {{prénom}} …; an unknown name stays as written. HTML values are escaped. */
export function fillPlaceholders(
  text: string,
  values: Partial<NameValues> & Record<string, string>,
  html: boolean,
): string {
  return text.replace(PLACEHOLDER, (whole, raw: string) => {
    const key = ALIASES[raw.toLowerCase()] ?? raw;
    const value = values[key];
    if (typeof value !== 'string') return whole;
    return html ? escapeHtml(value) : value;
  });
}

/**
 * The drafts actually sent: the draft itself, or with `sendIndividually`
 * one per To and Cc address, each with that address alone in To and its
 * names in the placeholders. The Bcc goes with the first copy only, so its
 * addresses receive the message once.
 */
export function individualCopies(draft: ComposeDraft): ComposeDraft[] {
  if (!draft.sendIndividually) return [draft];
  const recipients = [...fieldAddresses(draft.to), ...fieldAddresses(draft.cc)];
  const seen = new Set<string>();
  const unique = recipients.filter((r) => {
    const key = (scanAddressList(r)[0]?.address ?? r).toLowerCase();
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
  return unique.map((recipient, index) => {
    const values = nameValues(recipient);
    const merged = { ...values, ...(draft.mergeNames[values.email.toLowerCase()] ?? {}) };
    return {
      ...draft,
      to: recipient,
      cc: '',
      bcc: index === 0 ? draft.bcc : '',
      sendIndividually: false,
      subject: fillPlaceholders(draft.subject, merged, false),
      bodyText: fillPlaceholders(draft.bodyText, merged, false),
      bodyHtml: fillPlaceholders(draft.bodyHtml, merged, true),
    };
  });
}
