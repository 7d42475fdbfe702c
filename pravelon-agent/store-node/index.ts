/** The PRAVELON store: pravelon.db, its key, its schema, the mail repository and the records. */

export * from './driver.ts';
export * from './keyring.ts';
export * from './paths.ts';
export * from './schema.ts';
export * from './store.ts';
export * from './repository.ts';
export * from './records/outbox.ts';
export * from './records/settings.ts';
export * from './records/kinds.ts';
export * from './records/reviews.ts';
export * from './records/validations.ts';
export * from './records/entity-links.ts';
