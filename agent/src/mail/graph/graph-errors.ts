// The failures of the Microsoft Graph transport. Texts carry the Graph code
// and message only: never a token, an address of an upload session or a body.

export class GraphApiError extends Error {
  override name = 'GraphApiError';
  readonly status: number;
  readonly code: string | undefined;
  constructor(status: number, message?: string, code?: string) {
    super(message || `Microsoft Graph a répondu avec le statut ${status}.`);
    this.status = status;
    this.code = code;
  }
  /** A token refused even after its renewal: the mailbox must be connected again. */
  get authenticationFailed(): boolean {
    return this.status === 401;
  }
}

export class GraphAccountConfigError extends Error {
  override name = 'GraphAccountConfigError';
  constructor(accountId: string, reason: string) {
    super(`Compte Exchange "${accountId}" : ${reason}`);
  }
}

export class GraphMessageTooLargeError extends Error {
  override name = 'GraphMessageTooLargeError';
  constructor(reason: string) {
    super(`Message trop volumineux pour Microsoft Graph : ${reason}`);
  }
}

export class GraphUploadUrlRefusedError extends Error {
  override name = 'GraphUploadUrlRefusedError';
  constructor() {
    super(
      "Microsoft Graph a rendu une adresse de téléversement hors des hôtes Microsoft attendus : la pièce jointe n'y est pas envoyée.",
    );
  }
}

export class GraphEnvelopeMismatchError extends Error {
  override name = 'GraphEnvelopeMismatchError';
  constructor() {
    super(
      "Microsoft Graph distribue d'après les en-têtes du message, sans enveloppe : un message dont les destinataires diffèrent de ses en-têtes (redirection) ne peut pas partir par ce compte.",
    );
  }
}

export class GraphCalendarMappingError extends Error {
  override name = 'GraphCalendarMappingError';
}

/** A next or delta link that leaves the Graph endpoint: refused before any token goes out. */
export class GraphForeignLinkError extends Error {
  override name = 'GraphForeignLinkError';
  constructor(prefix: string) {
    super(`${prefix} Page suivante hors de Microsoft Graph : refusée.`);
  }
}
