/** PRAVELON ingestion: the only place of the agent that speaks MIME and mail protocols. */

export * from './imap-account.ts';
export * from './mime.ts';
export * from './sync-folder.ts';
export * from './window.ts';
export * from './env-accounts.ts';
export * from './env-file.ts';
export * from './discovery.ts';
export * from './eml.ts';
