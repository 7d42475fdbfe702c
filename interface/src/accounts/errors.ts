// The account module's failures, each with the French text the forms show.

export class DuplicateAccountError extends Error {
  override name = 'DuplicateAccountError';
  constructor(id: string) {
    super(`Un compte avec l'identifiant "${id}" existe déjà.`);
  }
}

export class UnknownAccountError extends Error {
  override name = 'UnknownAccountError';
  constructor(id: string) {
    super(`Compte inconnu : "${id}".`);
  }
}

export class InvalidAccountOrderError extends Error {
  override name = 'InvalidAccountOrderError';
  constructor() {
    super(
      'Le nouvel ordre doit contenir exactement les comptes déjà enregistrés, sans doublon ni omission.',
    );
  }
}

export class NoSendAccountError extends Error {
  override name = 'NoSendAccountError';
  constructor() {
    super("Aucun compte d'envoi disponible : ajoutez au moins un compte.");
  }
}

export class AccountTypeChangeError extends Error {
  override name = 'AccountTypeChangeError';
  constructor(id: string) {
    super(`Le compte "${id}" ne peut pas changer de type.`);
  }
}

export class SecretNotFoundError extends Error {
  override name = 'SecretNotFoundError';
  constructor(ref: string) {
    super(`Secret introuvable : "${ref}".`);
  }
}

/** MSSanté transport policy. */
export class TlsPolicyViolationError extends Error {
  override name = 'TlsPolicyViolationError';
}

/** Ordinary mailbox transport policy. */
export class ImapTlsPolicyViolationError extends Error {
  override name = 'ImapTlsPolicyViolationError';
}

export class InvalidMssanteAccountError extends Error {
  override name = 'InvalidMssanteAccountError';
}

export class InvalidImapAccountError extends Error {
  override name = 'InvalidImapAccountError';
}

export type EwsUrlProblem = 'missing' | 'not-https' | 'credentials';

export const EWS_PROBLEM_TEXT: Record<EwsUrlProblem, string> = {
  missing: "point d'entrée EWS absent ou illisible (attendu : https://…/EWS/Exchange.asmx)",
  'not-https': "point d'entrée EWS sans TLS — identifiants et courriels partiraient en clair",
  credentials: "le point d'entrée EWS ne doit pas contenir d'identifiant",
};

export class InvalidEwsEndpointError extends Error {
  override name = 'InvalidEwsEndpointError';
  readonly problem: EwsUrlProblem;
  constructor(problem: EwsUrlProblem) {
    super(EWS_PROBLEM_TEXT[problem]);
    this.problem = problem;
  }
}

export class MeetingResponseWrongAccountError extends Error {
  override name = 'MeetingResponseWrongAccountError';
  constructor() {
    super('Connexion avec un autre compte Microsoft que celui de la boîte.');
  }
}

/** The connection tester used without an agent: every test fails with this. */
export class ImapConnectionTesterNotImplementedError extends Error {
  override name = 'ImapConnectionTesterNotImplementedError';
  constructor() {
    super("Test de connexion indisponible sans l'agent local.");
  }
}
