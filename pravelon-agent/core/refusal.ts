/**
 * The stable codes every refusal of the API carries, and the error that
 * carries one from where it is thrown. The reason stays the French text, for
 * the journal and the logs; the interface explains the code, never the reason.
 */

export const ERROR_CODES = [
  'delai',
  'agent-arrete',
  'session-expiree',
  'acces-revoque',
  'acces-refuse',
  'version',
  'compte-inconnu',
  'introuvable',
  'saisie-incomplete',
  'trop-volumineux',
  'garde-fou',
  'assistance-indisponible',
  'base-occupee',
  'disque',
  'reference-manquante',
  'deja-en-cours',
  'deja-decide',
  'identite-non-verifiee',
  'source-modifiee',
  'document-invalide',
  'politique-sortie',
  'segur-non-configure',
  'voie-indisponible',
  'adresse-illisible',
  'mailiz-psc',
  'mot-de-passe-requis',
  'non-supporte',
  'connexion-boite',
  'inconnu',
] as const;

export type ErrorCode = (typeof ERROR_CODES)[number];

export function isErrorCode(value: unknown): value is ErrorCode {
  return typeof value === 'string' && (ERROR_CODES as readonly string[]).includes(value);
}

/** A refusal of ours: its code decides, its message says it in French. */
export class PravelonError extends Error {
  readonly code: ErrorCode;
  constructor(code: ErrorCode, message: string, options?: ErrorOptions) {
    super(message, options);
    this.name = 'PravelonError';
    this.code = code;
  }
}

/**
 * The codes the store's engine and the file system give their failures
 * (`SQLITE_*`, `E*`), for the few a user can act on.
 */
const SYSTEM_CODES: Readonly<Record<string, ErrorCode>> = {
  SQLITE_BUSY: 'base-occupee',
  SQLITE_LOCKED: 'base-occupee',
  SQLITE_FULL: 'disque',
  SQLITE_READONLY: 'disque',
  ENOSPC: 'disque',
  // The user's quota on the disk spent: no more room either.
  EDQUOT: 'disque',
  EACCES: 'disque',
  SQLITE_CONSTRAINT_FOREIGNKEY: 'reference-manquante',
};

/**
 * The code of any failure: the one it declares, else the one its system code
 * stands for, else `inconnu`. Never read from its text.
 */
export function errorCodeOf(error: unknown): ErrorCode {
  const code =
    typeof error === 'object' && error !== null ? (error as { code?: unknown }).code : undefined;
  if (isErrorCode(code)) return code;
  if (typeof code !== 'string') return 'inconnu';
  const base = code.startsWith('SQLITE_') ? code.replace(/^(SQLITE_[A-Z]+)_.*$/, '$1') : code;
  return SYSTEM_CODES[code] ?? SYSTEM_CODES[base] ?? 'inconnu';
}
