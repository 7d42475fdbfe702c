// What the Exchange mailbox adapter asks of an Exchange item client (Exchange
// Web Services or Microsoft Graph): folders by id, items by id, flags and
// categories as item properties.
import type { Voting } from '../voting.ts';

export interface ItemFolder {
  id: string;
  name: string;
  parentId: string | null;
  /** The lower-case well-known name ("inbox", "sentitems", ...). */
  wellKnown?: string;
  mailbox?: 'archive';
  /** For an archive folder: the well-known mailbox folder it mirrors. */
  archiveTwinOf?: string;
}

export interface ItemFlag {
  status: 'notFlagged' | 'flagged' | 'complete';
  start?: string;
  due?: string;
  completed?: string;
  /** When the reminder rings (UTC minute). */
  reminder?: string;
  /** The first reminder time when it was snoozed later. */
  originalReminder?: string;
}

/** The light state of an item, read along with a delta. */
export interface ItemState {
  read: boolean;
  draft: boolean;
  flag: ItemFlag;
  categories: string[];
  lastVerb?: 'reply' | 'forward';
  reminderRead?: boolean;
}

export interface DeltaSnapshot {
  itemIds: string[];
  removedItemIds: string[];
  complete: boolean;
  receivedAt: Record<string, string>;
  states: Record<string, ItemState>;
  deltaLink: string;
}

export interface ItemMessage extends ItemState {
  id: string;
  subject: string;
  from: string;
  to: string[];
  cc: string[];
  bcc: string[];
  sentAt: string | null;
  receivedAt: string | null;
  size: number | null;
  hasAttachments: boolean;
  preview: string | null;
  importance: 'high' | 'normal' | 'low' | null;
  /** The internet headers as header lines. */
  headers: string | null;
  messageId: string | null;
  inReplyTo: string | null;
  references: string[];
  inferenceClassification?: 'focused' | 'other';
  voting?: Voting | null;
  votingReply?: string | null;
}

export interface ItemFlagChange {
  seen?: boolean;
  flagged?: boolean;
  complete?: boolean;
  /** "YYYY-MM-DD" */
  due?: string;
  start?: string;
  /** A UTC time, or null to clear the reminder. */
  reminder?: string | null;
  /** A later ring of the current reminder. */
  snooze?: string;
  lastVerb?: 'reply' | 'forward';
  votingReply?: string;
}

export type MeetingResponse = 'accept' | 'tentative' | 'decline';
export type MeetingAnswer = 'answered' | 'denied' | 'not-handled';

export interface TransferProgress {
  transferred: string[];
  gone: string[];
}

export interface ExchangeItemClient {
  listFolders(): Promise<ItemFolder[]>;
  createFolder(name: string, parentId: string | null): Promise<string>;
  moveFolder(id: string, parentId: string): Promise<void>;
  renameFolder(id: string, name: string): Promise<void>;
  deleteFolder(id: string): Promise<void>;
  fetchDeltaSnapshot(folderId: string, deltaLink: string | null): Promise<DeltaSnapshot>;
  fetchMessages(itemIds: string[]): Promise<ItemMessage[]>;
  fetchMimeBody(itemId: string): Promise<Buffer>;
  moveMessages(itemIds: string[], folderId: string): Promise<void>;
  copyMessages(itemIds: string[], folderId: string): Promise<void>;
  deleteMessages(itemIds: string[]): Promise<void>;
  setFlags(itemIds: string[], change: ItemFlagChange): Promise<void>;
  updateCategories?(
    itemIds: string[],
    change: { add: string[]; remove: string[]; colors: Record<string, string> },
  ): Promise<void>;
  setInboxFocus?(itemIds: string[], focus: 'focused' | 'other'): Promise<void>;
  createDraftFromMime?(folderId: string, raw: Buffer): Promise<string>;
  createMessageFromMime?(
    folderId: string,
    raw: Buffer,
    options: { seen: boolean; receivedAt?: string },
  ): Promise<string>;
  archiveMessages?(itemIds: string[], sourceFolderId: string): Promise<void>;
  /** Copies items into a folder of the other mailbox; answers what went and what was gone. */
  transferMessages?(
    itemIds: string[],
    folderId: string,
    progress?: (done: TransferProgress) => void,
    sizes?: Map<string, number>,
  ): Promise<TransferProgress>;
  messageSizes?(itemIds: string[]): Promise<Map<string, number>>;
  unblockSenders?(itemIds: string[]): Promise<void>;
  respondToMeeting?(itemId: string, response: MeetingResponse): Promise<MeetingAnswer>;
  close?(): void;
}

/** A transfer between the mailbox and its archive that stopped part way. */
export class ExchangeTransferInterruptedError extends Error {
  override name = 'ExchangeTransferInterruptedError';
  readonly done: TransferProgress;
  override readonly cause: unknown;
  constructor(done: TransferProgress, cause: unknown) {
    super(
      `Transfert interrompu : ${done.transferred.length} message(s) passé(s), ${done.gone.length} disparu(s). ${cause instanceof Error ? cause.message : String(cause)}`,
    );
    this.done = done;
    this.cause = cause;
  }
}
