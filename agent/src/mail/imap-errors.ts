/* What an IMAP server refuses or no longer holds, as the session reports it. */

export class ImapCommandRefusedError extends Error {
  override name = 'ImapCommandRefusedError';
  constructor(command: 'STORE' | 'COPY' | 'MOVE') {
    super(`Le serveur a refusé la commande ${command}.`);
  }
}

export class UidNotFoundError extends Error {
  override name = 'UidNotFoundError';
  code = 'UidNotFound';
  constructor(uid: number, path: string) {
    super(`[NodeImapMailboxClient] Message UID ${uid} introuvable dans "${path}".`);
  }
}

export class ImapFlagRefusedError extends Error {
  override name = 'ImapFlagRefusedError';
}

export class ImapFolderRefusedError extends Error {
  override name = 'ImapFolderRefusedError';
}
