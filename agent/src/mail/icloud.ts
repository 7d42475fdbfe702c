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
