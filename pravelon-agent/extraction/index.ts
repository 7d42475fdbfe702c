/** PRAVELON attachment extraction: text read on the workstation only, never guessed. */

export * from './attachment-kind.ts';
export * from './extractor.ts';
export * from './invitation.ts';
export * from './ocr.ts';
export * from './pdf.ts';
