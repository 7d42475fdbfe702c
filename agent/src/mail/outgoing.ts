import {
  formatMailDate,
  flagRequestHeaders,
  isValidFlagRequest,
  type FlagRequest,
} from './message-headers.ts';
import { sensitivityHeader, type Sensitivity } from './header-analysis.ts';

/** A message the user sends, as the mail side hands it to a sender. */
export interface OutgoingMessage {
  accountId?: string;
  from: string;
  fromName?: string;
  replyTo?: string;
  to: string[];
  cc?: string[];
  bcc?: string[];
  subject: string;
  body: string;
  html?: string;
  attachments?: { filename: string; mimeType: string; contentBase64: string }[];
  messageId: string;
  inReplyTo?: string;
  references?: string[];
  priority?: 'high' | 'low';
  sensitivity?: Sensitivity;
  expiry?: string;
  flagRequest?: FlagRequest;
  votingOptions?: string[];
  /** The answer this message gives to a vote of the message it replies to. */
  votingResponse?: string;
  requestReadReceipt?: boolean;
  requestDeliveryReceipt?: boolean;
  /** Codes of the clinical documents the message carries. */
  clinicalDocumentCodes?: string[];
  /** A message sent as it is (its source), with its envelope. */
  raw?: Uint8Array | string;
}

const CDA_CODE = /^[A-Za-z0-9][A-Za-z0-9_.-]{0,63}$/;

/** The headers the agent adds to a composed message. */
export function extraHeaders(message: OutgoingMessage): Record<string, string> {
  const headers: Record<string, string> = {};
  if (message.requestReadReceipt) headers['Disposition-Notification-To'] = message.from;
  const sensitivity = sensitivityHeader(message.sensitivity);
  if (sensitivity) headers.Sensitivity = sensitivity;
  if (message.expiry && !Number.isNaN(Date.parse(message.expiry))) {
    headers.Expires = formatMailDate(message.expiry);
  }
  if (message.flagRequest && isValidFlagRequest(message.flagRequest)) {
    Object.assign(headers, flagRequestHeaders(message.flagRequest));
  }
  const codes = (message.clinicalDocumentCodes ?? []).filter(
    (c) => typeof c === 'string' && CDA_CODE.test(c),
  );
  if (codes.length) headers['X-MSS-CODECDA'] = codes.join(', ');
  return headers;
}

const crlf = (text: string) => text.replace(/\r?\n|\r/g, '\r\n');

/** The nodemailer message for a composed outgoing message. */
export function composedMail(message: OutgoingMessage) {
  return {
    messageId: message.messageId,
    inReplyTo: message.inReplyTo,
    references: message.references?.length ? message.references : undefined,
    priority: message.priority,
    headers: extraHeaders(message),
    dsn: message.requestDeliveryReceipt
      ? {
          ret: 'HDRS',
          notify: ['SUCCESS', 'FAILURE', 'DELAY'] as ('SUCCESS' | 'FAILURE' | 'DELAY')[],
        }
      : undefined,
    from: message.fromName ? { name: message.fromName, address: message.from } : message.from,
    replyTo: message.replyTo,
    to: message.to,
    cc: message.cc?.length ? message.cc : undefined,
    bcc: message.bcc?.length ? message.bcc : undefined,
    subject: message.subject,
    // Line ends as the wire has them, so that the copy kept in Sent is the message sent.
    text: crlf(message.body),
    html: message.html === undefined ? undefined : crlf(message.html),
    attachDataUrls: true,
    attachments: (message.attachments ?? []).map((a) => ({
      filename: a.filename,
      contentType: a.mimeType,
      content: a.contentBase64,
      encoding: 'base64',
    })),
  };
}
