/** The PRAVELON store: pravelon.db, its key, its schema, the mail records and the others. */

export * from './driver.ts';
export * from './keyring.ts';
export * from './paths.ts';
export * from './schema.ts';
export * from './store.ts';
export {
  BATCH_SIZE,
  NO_FLAGS,
  jsonList,
  previewOf,
  readLimit,
  type ArchiveStatus,
  type ListOptions,
  type MessageFlags,
  type MessageSummary,
  type StoredAttachment,
  type StoredMessage,
} from './mail-rows.ts';
export * from './records/accounts.ts';
export * from './records/folders.ts';
export * from './records/messages.ts';
export * from './records/threads.ts';
export * from './records/mail-search.ts';
export * from './records/summaries.ts';
export * from './records/ai-journal.ts';
export * from './records/erasure.ts';
export * from './records/outbox.ts';
export * from './records/settings.ts';
export * from './records/kinds.ts';
export * from './records/reviews.ts';
export * from './records/validations.ts';
export * from './records/entity-links.ts';
