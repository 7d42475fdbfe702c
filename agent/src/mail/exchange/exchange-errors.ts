/* What the Exchange mailbox refuses, cannot find or was asked to stop. */

export class ExchangeCapabilityError extends Error {
  override name = 'ExchangeCapabilityError';
}
export class ExchangeMessageNotFoundError extends Error {
  override name = 'ExchangeMessageNotFoundError';
  constructor(uid: number, path: string) {
    super(
      `Message ${uid} introuvable dans le dossier "${path}" : il a été déplacé ou supprimé depuis la dernière synchronisation.`,
    );
  }
}
export class ExchangeFolderTransferRefusedError extends Error {
  override name = 'ExchangeFolderTransferRefusedError';
}
export class ExchangeFolderTransferStoppedError extends Error {
  override name = 'ExchangeFolderTransferStoppedError';
}
