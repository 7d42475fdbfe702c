import { decodeNamedEntities } from '@voldrane/contract/html-entities';
import { tagKeyword } from '@voldrane/contract/tag-keywords';
import type { MessageFlags } from '../mail/keywords.ts';
import { cleanSignals, isValidFlagRequest } from '../mail/message-headers.ts';

/** A row of the list columns of the `messages` table. */
export interface MessageRow {
  id: string;
  folder_id: string;
  uid: number | null;
  message_id: string | null;
  in_reply_to: string | null;
  references_json: string;
  subject: string;
  from_json: string;
  to_json: string;
  cc_json: string | null;
  date: string;
  flags_json: string;
  size: number;
  has_attachments: number;
  labels_json: string;
  preview: string | null;
  priority: string | null;
  header_signals: string | null;
  health_documents_json: string | null;
  expiry: string | null;
  flag_request_json: string | null;
}

export const SUMMARY_COLUMNS =
  'id, folder_id, uid, message_id, in_reply_to, references_json, subject, from_json, to_json, ' +
  'cc_json, date, flags_json, size, has_attachments, labels_json, preview, priority, ' +
  'header_signals, health_documents_json, expiry, flag_request_json';

function json<T>(text: string | null, fallback: T): T {
  if (text === null) return fallback;
  try {
    return JSON.parse(text) as T;
  } catch {
    return fallback;
  }
}

function list(value: unknown): string[] {
  if (Array.isArray(value)) return value.filter((v): v is string => typeof v === 'string');
  return typeof value === 'string' && value ? [value] : [];
}

const ISO = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$/;

/*
 * How many To and Cc addresses a listed message carries: a list line shows a
 * few, and a Cc of a hundred thousand would weigh on every listing of its
 * folder. The opened message carries them all.
 */
export const LISTED_ADDRESSES = 50;

/**
 * The list item of a cached message, with the fields that are only sent when
 * they say something, and at most `addressLimit` To and Cc addresses each.
 */
export function messageSummary(
  row: MessageRow,
  folderPath: string,
  addressLimit = LISTED_ADDRESSES,
): Record<string, unknown> {
  const flags = json<Partial<MessageFlags>>(row.flags_json, {});
  const summary: Record<string, unknown> = { id: row.id, folder: folderPath };
  if (row.uid !== null) summary.uid = row.uid;
  summary.from = list(json<unknown>(row.from_json, [])).join(', ');
  summary.to = list(json<unknown>(row.to_json, [])).slice(0, addressLimit);
  summary.cc = list(json<unknown>(row.cc_json, [])).slice(0, addressLimit);
  summary.subject = row.subject;
  summary.date = row.date;
  summary.hasAttachments = row.has_attachments === 1;
  summary.size = row.size;
  summary.seen = flags.seen === true;
  summary.flagged = flags.flagged === true;
  summary.answered = flags.answered === true;
  if (flags.forwarded) summary.forwarded = true;
  if (flags.inboxFocus) summary.inboxFocus = flags.inboxFocus;
  if (flags.flagComplete && !flags.flagged) {
    summary.flagComplete = true;
    if (flags.flagCompleteDate) summary.flagCompleteDate = flags.flagCompleteDate;
  }
  if (flags.flagged) {
    if (flags.flagDue) {
      summary.flagDue = flags.flagDue;
      if (flags.flagStart) summary.flagStart = flags.flagStart;
    }
    if (flags.flagReminder) {
      summary.flagReminder = flags.flagReminder;
      if (flags.flagReminderTime) summary.flagReminderTime = flags.flagReminderTime;
    }
  }
  summary.messageId = row.message_id;
  summary.inReplyTo = row.in_reply_to;
  summary.references = json<string[]>(row.references_json, []);
  summary.priority = row.priority === 'high' || row.priority === 'low' ? row.priority : 'normal';
  summary.tags = json<string[]>(row.labels_json, []).filter((k) => tagKeyword(k) !== null);
  summary.headerSignals = cleanSignals(json<unknown>(row.header_signals, []));
  if (row.expiry && ISO.test(row.expiry)) summary.expiry = row.expiry;
  const request = json<Record<string, unknown> | null>(row.flag_request_json, null);
  if (request && typeof request === 'object') {
    const candidate = { action: request.action ?? null, replyBy: request.replyBy ?? null };
    if (isValidFlagRequest(candidate)) summary.flagRequest = candidate;
  }
  summary.snippet = row.preview ? decodeNamedEntities(row.preview) : '';
  const documents = json<unknown[]>(row.health_documents_json, []);
  if (Array.isArray(documents) && documents.length) summary.healthDocuments = documents;
  return summary;
}
