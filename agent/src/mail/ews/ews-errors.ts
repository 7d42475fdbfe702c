export class EwsApiError extends Error {
  override name = 'EwsApiError';
  readonly status: number;
  readonly code: string | undefined;
  constructor(status: number, message: string, code?: string) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

export class EwsAccountConfigError extends Error {
  override name = 'EwsAccountConfigError';
  constructor(accountId: string, reason: string) {
    super(`Compte Exchange sur site "${accountId}" : ${reason}`);
  }
}

export class InvalidEwsEndpointError extends EwsAccountConfigError {
  override name = 'InvalidEwsEndpointError';
  constructor(accountId: string, reason: string) {
    super(accountId, `${reason}.`);
  }
}

export class EwsEnvelopeMismatchError extends Error {
  override name = 'EwsEnvelopeMismatchError';
  constructor() {
    super(
      'Exchange Web Services remet aux destinataires du message, sans enveloppe : un message dont les destinataires diffèrent de ses en-têtes (redirection) ne peut pas partir par ce compte.',
    );
  }
}
