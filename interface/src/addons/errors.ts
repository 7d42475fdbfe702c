// The add-on host's named errors, with the French texts add-ons and the
// settings show.

export class AddonPermissionDeniedError extends Error {
  override name = 'AddonPermissionDeniedError';
  constructor(id: string, permission: string) {
    super(`L'addon "${id}" n'a pas la permission "${permission}".`);
  }
}

export class MailPermissionDeniedError extends AddonPermissionDeniedError {
  override name = 'MailPermissionDeniedError';
}

export class MailTransportCapabilityError extends Error {
  override name = 'MailTransportCapabilityError';
  constructor(method: string) {
    super(`Le transport mail branché ne fournit pas la capacité "${method}".`);
  }
}

export class AddonDeactivatedError extends Error {
  override name = 'AddonDeactivatedError';
  constructor(id: string) {
    super(`L'addon "${id}" a été désactivé.`);
  }
}

export class NetFetchDomainDeniedError extends Error {
  override name = 'NetFetchDomainDeniedError';
  constructor(id: string, host: string) {
    super(`L'addon "${id}" n'est pas autorisé à contacter le domaine "${host}".`);
  }
}

export class AccountProvisioningUnavailableError extends Error {
  override name = 'AccountProvisioningUnavailableError';
  constructor(id: string) {
    super(
      `Aucun magasin d'identifiants n'est branché sur cette plateforme : l'addon "${id}" ne peut pas provisionner de compte.`,
    );
  }
}

export class IncompleteProvisionableAccountError extends Error {
  override name = 'IncompleteProvisionableAccountError';
  constructor(accountId: string, reason: string) {
    super(`Compte "${accountId}" non provisionnable : ${reason}.`);
  }
}

export class UndeclaredAssistantToolError extends Error {
  override name = 'UndeclaredAssistantToolError';
  constructor(id: string, name: string) {
    super(`L'addon "${id}" n'a pas déclaré l'outil "${name}" dans son manifeste (assistantTools).`);
  }
}

export class UnknownAssistantToolError extends Error {
  override name = 'UnknownAssistantToolError';
  constructor(toolId: string) {
    super(`Aucun outil d'assistant enregistré sous « ${toolId} ».`);
  }
}

export class AddonPackageError extends Error {
  override name = 'AddonPackageError';
}

export const AI_CONSENT_MISSING =
  "Consentement global manquant pour l'assistant IA Hestramo (AppSettings.aiAssistant.enabled).";
