import { createHash } from 'node:crypto';

const ICLOUD_MAIL_HOST = 'imap.mail.me.com';
export const ICLOUD_SERVERS = {
  contacts: 'https://contacts.icloud.com',
  calendar: 'https://caldav.icloud.com',
};

export class NotAnICloudMailboxError extends Error {
  override name = 'NotAnICloudMailboxError';
  constructor() {
    super("Cette boîte n'est pas une boîte iCloud à mot de passe d'application.");
  }
}

export function isICloudMailHost(host: unknown): boolean {
  if (typeof host !== 'string') return false;
  const name = host.trim().toLowerCase().replace(/\.$/, '');
  return name === ICLOUD_MAIL_HOST || name.endsWith(`.${ICLOUD_MAIL_HOST}`);
}

/**
 * The reference of an account's CalDAV/CardDAV secret: the same at every
 * call, so that each call rewrites the one copy (the password may have
 * changed) instead of adding another. Shaped as the other references.
 */
export function icloudDavSecretRef(accountId: string): string {
  const h = createHash('sha256').update(`icloud-dav\n${accountId}`).digest('hex');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-5${h.slice(13, 16)}-a${h.slice(17, 20)}-${h.slice(20, 32)}`;
}
