import {
  expiryFromHeaders,
  flagRequestFromHeaders,
  headerSignals,
  priorityFromHeaders,
} from '../mail/message-headers.ts';
import {
  parseHeaderBlock,
  readHeaderBlock,
  type HeaderBlock,
  type ParsedMessage,
} from '../mail/mime.ts';
import { addressList } from '../mail/addresses.ts';
import { isBlankPreview, previewFromHtml, previewFromText } from '../mail/preview.ts';

/** The cached columns the fields below are derived into. */
export interface DerivableRow {
  id: string;
  pending: number;
  preview: string | null;
  priority: string | null;
  cc_json: string | null;
  header_signals: string | null;
  expiry: string | null;
  flag_request_json: string | null;
  has_attachments: number;
  attachments_json: string;
}

export const DERIVABLE_COLUMNS =
  'id, pending, preview, priority, cc_json, header_signals, expiry, flag_request_json, ' +
  'has_attachments, attachments_json';

export interface DerivedColumns {
  preview: string | null;
  priority: string;
  cc_json: string;
  header_signals: string;
  expiry: string | null;
  flag_request_json: string | null;
  attachments_json: string;
  has_attachments: number;
}

/*
 * "normal" stands for a priority that was read and found normal, and an empty
 * preview for a body that was read and shows no text: without these marks a
 * message would be read again at every listing.
 */
export const KNOWN_NORMAL_PRIORITY = 'normal';

function previewMissing(preview: string | null): boolean {
  return preview === null || (preview !== '' && isBlankPreview(preview));
}

/**
 * Whether a message with a body still lacks fields its body can give: its
 * priority, Cc or signals, its attachment list, or a preview that shows anything.
 */
export function needsDerivedFields(row: DerivableRow): boolean {
  return (
    row.priority === null ||
    row.cc_json === null ||
    row.header_signals === null ||
    previewMissing(row.preview) ||
    (row.has_attachments === 1 && row.pending === 0 && row.attachments_json === '[]')
  );
}

/** Local copies of sent messages keep their text, not a MIME source. */
function isTextCopy(row: BodyOwner): boolean {
  return row.pending === 1 && row.id.startsWith('pending-sent_');
}

/** What the row says of its body: a local copy of a sent message is text, any other a MIME source. */
export type BodyOwner = Pick<DerivableRow, 'id' | 'pending'>;

/**
 * A body read once: its header block and what its parts say. The fields
 * derived from it, the header analyses and the opened message all take this
 * reading; none goes back to the bytes.
 */
export interface ReadBody {
  block: HeaderBlock;
  parsed: ParsedMessage;
}

/** A body read once, or what kept it from being read. */
export type BodyReading = { read: ReadBody } | { read: null; unreadable: unknown };

/**
 * Reads a body once, as its row holds it (a local copy's text has no header
 * and no part); a body the reader cannot take gives a reading that says so.
 */
export function readBody(body: Uint8Array | string, owner: BodyOwner): BodyReading {
  if (isTextCopy(owner)) {
    const text = typeof body === 'string' ? body : Buffer.from(body).toString('utf8');
    const block = { fields: [], headers: new Map(), body: Buffer.alloc(0) };
    return { read: { block, parsed: { text, html: null, attachments: [] } } };
  }
  try {
    const block = readHeaderBlock(body);
    return { read: { block, parsed: parseHeaderBlock(block) } };
  } catch (unreadable) {
    return { read: null, unreadable };
  }
}

/**
 * The fields a body gives: the preview (text part, else visible HTML); the
 * priority, Cc, signals, expiry and follow-up request when not known yet
 * (a pending message has no header to give them); the attachment list when
 * it is missing.
 */
export function deriveFields(row: DerivableRow, read: ReadBody): DerivedColumns {
  const message = read.parsed;
  const preview = previewFromText(message.text) ?? previewFromHtml(message.html);
  const headers = row.pending === 1 ? new Map<string, string>() : read.block.headers;
  const derived: DerivedColumns = {
    preview: preview ?? (previewMissing(row.preview) ? '' : row.preview),
    priority: row.priority ?? priorityFromHeaders(headers) ?? KNOWN_NORMAL_PRIORITY,
    cc_json: row.cc_json ?? JSON.stringify(addressList(headers.get('cc'))),
    header_signals: row.header_signals ?? JSON.stringify(headerSignals(headers)),
    expiry: row.expiry ?? expiryFromHeaders(headers),
    flag_request_json:
      row.flag_request_json ??
      (() => {
        const request = flagRequestFromHeaders(headers);
        return request ? JSON.stringify(request) : null;
      })(),
    attachments_json: row.attachments_json,
    has_attachments: row.has_attachments,
  };
  if (row.has_attachments === 1 && row.pending === 0 && row.attachments_json === '[]') {
    derived.attachments_json = JSON.stringify(
      message.attachments.map((a, i) => ({
        id: String(i + 1),
        filename: a.filename,
        mimeType: a.mimeType,
        size: a.size,
      })),
    );
    // The body is the judge: announced attachments it does not hold are not there.
    if (!message.attachments.length) derived.has_attachments = 0;
  }
  return derived;
}
