import type { FlagRequest, HeaderSignal, Priority } from './message-headers.ts';
import { flagsFromKeywords, type MessageFlags } from './keywords.ts';
import type { Voting } from './voting.ts';

/*
 * The records a mailbox connection answers with: folders, UID snapshots,
 * envelopes, flag changes, quota and capabilities. The IMAP connection set
 * their shape; the Exchange and local mailbox connections answer the same.
 */

export interface MailboxInfo {
  path: string;
  name: string;
  delimiter: string;
  flags: string[];
  specialUse: string | null;
  subscribed: boolean;
}

export interface UidSnapshot {
  uidValidity: number;
  uidNext: number;
  highestModseq?: string;
  uids: number[];
  /** UID → every keyword (all messages, or those changed since the known state). */
  flags: Record<number, string[]>;
  /** UID → keywords without reminders, \\Answered and $Forwarded, from connections that cannot read those. */
  partialFlags?: Record<number, string[]>;
  /** UIDs whose reminder keywords were read along with their partial flags. */
  reminderRead?: number[];
  /** UID → the server's received time (ISO). */
  receivedAt?: Record<number, string>;
  voting?: Record<number, Voting>;
  votingReply?: Record<number, string>;
}

export interface Envelope {
  uid: number;
  messageId: string | null;
  inReplyTo: string | null;
  references: string[];
  subject: string;
  from: string;
  to: string[];
  cc: string[];
  bcc: string[];
  date: string;
  receivedAt: string;
  flags: string[];
  size: number;
  hasAttachments: boolean;
  attachments: { id: string; filename: string; mimeType: string; size: number }[];
  dispositionNotificationTo: string | null;
  priority: Priority | null;
  headerSignals: HeaderSignal[];
  expiry: string | null;
  flagRequest: FlagRequest | null;
  preview: string | null;
  /** Voting buttons and the chosen answer, from connections that carry them. */
  voting?: Voting | null;
  votingReply?: string | null;
}

export interface FlagChanges extends Partial<
  Pick<MessageFlags, 'seen' | 'flagged' | 'answered' | 'forwarded'>
> {
  inboxFocus?: unknown;
  flagComplete?: unknown;
  flagDue?: unknown;
  flagStart?: unknown;
  tags?: Record<string, boolean>;
}

export interface Quota {
  storage?: { usedBytes: number; limitBytes: number };
  messages?: { used: number; limit: number };
}

export type ImapCapabilities = {
  idle: boolean;
  uidMove: boolean;
  specialUse: boolean;
  acl: boolean;
};

/** For the message lists: a keyword list to flags. */
export function envelopeFlags(envelope: Pick<Envelope, 'flags'>): MessageFlags {
  return flagsFromKeywords(envelope.flags);
}
