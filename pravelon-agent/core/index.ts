/** The PRAVELON digest engine: pure functions, no input or output of their own. */

export * from './types.ts';
export * from './language/index.ts';
export { escapeRegExp } from './regex.ts';
export * from './normalize.ts';
export * from './values.ts';
export * from './steps.ts';
export * from './grouping.ts';
export * from './digest.ts';
export * from './guard.ts';
export * from './review.ts';
export * from './markdown.ts';
export * from './classify.ts';
export * from './entities.ts';
export * from './summary.ts';
export * from './assist.ts';
export * from './egress.ts';
export * from './corpus.ts';
export * from './refusal.ts';
