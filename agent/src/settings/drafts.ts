import type { Draft } from '../stores/drafts.ts';

export class InvalidDraftError extends Error {
  override name = 'InvalidDraftError';
  constructor() {
    super('Brouillon invalide.');
  }
}

/** A draft as the interface sends it; its fields are kept exactly as given. */
export function checkDraft(input: unknown): Draft {
  const draft = (typeof input === 'object' && input !== null ? input : {}) as Record<
    string,
    unknown
  >;
  const { id, updatedAt, fields } = draft;
  if (typeof id !== 'string' || id === '') throw new InvalidDraftError();
  if (typeof updatedAt !== 'string' || Number.isNaN(Date.parse(updatedAt)))
    throw new InvalidDraftError();
  if (typeof fields !== 'object' || fields === null || Array.isArray(fields))
    throw new InvalidDraftError();
  return { id, updatedAt, fields: fields as Record<string, unknown> };
}
