// Read receipts (RFC 8098): a multipart/report the agent sends as it stands.

import { scanAddressList } from './addresses.ts';
import { base64Lines, boundaryFor, encodeHeaderWords, multipartBody } from './mime-writing.ts';

export class ReadReceiptError extends Error {
  override name = 'ReadReceiptError';
}

export interface ReceiptEnvelope {
  /** The sending address (the account's). */
  from: string;
  /** The Disposition-Notification-To value(s). */
  to: readonly string[];
  subject: string;
  date: Date;
  messageId: string;
  /** Letters and digits that make the boundary unique. */
  boundaryToken: string;
}

export interface ReceiptReport {
  humanText: string;
  finalRecipient: string;
  disposition: 'displayed' | 'deleted' | 'dispatched' | 'processed';
  reportingUa?: string | null;
  originalRecipient?: string | null;
  originalMessageId?: string | null;
}

function cleanField(value: string | null | undefined): string {
  return (value ?? '')
    .replace(/\r\n|\r|\n/g, ' ')
    .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g, '')
    .trim();
}

const PRINTABLE = /^[\x20-\x7e]+$/;

function required(value: string, what: string): string {
  const v = cleanField(value);
  if (!PRINTABLE.test(v)) {
    throw new ReadReceiptError(
      `Accusé de lecture impossible : ${what} n’est pas représentable en ASCII (adresse internationalisée, RFC 6533 non pris en charge).`,
    );
  }
  return v;
}

function optional(value: string | null | undefined): string | null {
  const v = cleanField(value);
  return v && PRINTABLE.test(v) ? v : null;
}

/** The usable Disposition-Notification-To addresses: lower case, ASCII, each once. */
function receiptRecipients(values: readonly string[]): string[] {
  const to: string[] = [];
  for (const value of values) {
    for (const a of scanAddressList(value)) {
      const address = a.address.trim().toLowerCase();
      if (PRINTABLE.test(address) && address.includes('@') && !to.includes(address))
        to.push(address);
    }
  }
  return to;
}

function foldAddresses(list: readonly string[]): string {
  return list.join(',\r\n ');
}

function rfc1123(date: Date): string {
  const d = Number.isNaN(date.getTime()) ? new Date(0) : date;
  return d.toUTCString().replace('GMT', '+0000');
}

export function readReceiptMessage(envelope: ReceiptEnvelope, report: ReceiptReport): string {
  const from = required(envelope.from, 'l’adresse d’envoi');
  const finalRecipient = required(report.finalRecipient, 'l’adresse du compte');
  const messageId = required(envelope.messageId, 'l’identifiant de l’accusé');
  const to: string[] = [];
  for (const value of envelope.to) {
    for (const a of scanAddressList(value)) {
      const address = a.address.trim().toLowerCase();
      if (PRINTABLE.test(address) && address.includes('@') && !to.includes(address))
        to.push(address);
    }
  }
  if (!to.length) {
    throw new ReadReceiptError(
      'Accusé de lecture impossible : le message ne demande l’accusé à aucune adresse exploitable.',
    );
  }
  const notification: string[] = [];
  const ua = optional(report.reportingUa);
  if (ua) notification.push(`Reporting-UA: ${ua}`);
  const original = optional(report.originalRecipient);
  if (original) notification.push(`Original-Recipient: rfc822;${original}`);
  notification.push(`Final-Recipient: rfc822;${finalRecipient}`);
  const originalId = optional(report.originalMessageId);
  if (originalId) notification.push(`Original-Message-ID: ${originalId}`);
  notification.push(`Disposition: manual-action/MDN-sent-manually; ${report.disposition}`);
  const human =
    'Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n' +
    base64Lines(report.humanText);
  const machine =
    'Content-Type: message/disposition-notification\r\nContent-Transfer-Encoding: 7bit\r\n\r\n' +
    notification.join('\r\n') +
    '\r\n';
  const headers = [
    `From: ${from}`,
    `To: ${foldAddresses(to)}`,
    `Subject: ${encodeHeaderWords(envelope.subject)}`,
    `Date: ${rfc1123(envelope.date)}`,
    `Message-ID: ${messageId}`,
    'MIME-Version: 1.0',
  ];
  return (
    headers.join('\r\n') +
    '\r\n' +
    multipartBody(
      'multipart/report; report-type=disposition-notification',
      boundaryFor(envelope.boundaryToken),
      [human, machine],
    )
  );
}

export interface ReadReceiptRequest {
  accountAddress: string;
  dispositionNotificationTo: string;
  subject: string;
  humanText: string;
  originalMessageId?: string | null;
  originalRecipient?: string | null;
  reportingUa?: string | null;
  /** A random token: it names the boundary and the receipt's Message-ID. */
  token: string;
  now: Date;
}

/** The receipt ready for the agent's `sendRaw`. */
export function buildReadReceipt(request: ReadReceiptRequest): {
  to: string[];
  messageId: string;
  raw: string;
} {
  const account = cleanField(request.accountAddress);
  const domain = account.includes('@')
    ? account.slice(account.lastIndexOf('@') + 1)
    : 'voldrane.invalid';
  const messageId = `<mdn_${request.token.replace(/[^A-Za-z0-9-]/g, '')}@${domain}>`;
  const raw = readReceiptMessage(
    {
      from: account,
      to: [request.dispositionNotificationTo],
      subject: request.subject,
      date: request.now,
      messageId,
      boundaryToken: request.token,
    },
    {
      humanText: request.humanText,
      finalRecipient: account,
      disposition: 'displayed',
      reportingUa: request.reportingUa,
      originalRecipient: request.originalRecipient,
      originalMessageId: request.originalMessageId,
    },
  );
  return { to: receiptRecipients([request.dispositionNotificationTo]), messageId, raw };
}
