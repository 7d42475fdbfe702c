import type { MethodModule } from '../catalogue/context.ts';
import { requireText } from './params.ts';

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

interface PasswordAccount {
  email?: unknown;
  protocol?: unknown;
  type?: unknown;
  endpoints?: { imapHost?: unknown };
  auth?: { kind?: unknown; username?: unknown; passwordSecretRef?: unknown };
}

/**
 * The same application password serves iCloud's calendars and contacts: the
 * credentials are stored once more, as the CalDAV/CardDAV secret.
 */
export const icloudMethods: MethodModule = ({ stores }, define) => {
  define('icloudDavCredentials', (params) => {
    const accountId = requireText(params, 'accountId', 'icloudDavCredentials');
    const record = stores.accounts.listAccountRecords().find((r) => r.account.id === accountId);
    const account = record?.account as PasswordAccount | undefined;
    const isImap =
      account !== undefined &&
      (account.protocol === undefined || account.protocol === 'imap') &&
      (account.type === undefined || account.type === 'imap');
    if (
      !account ||
      !isImap ||
      account.auth?.kind !== 'password' ||
      typeof account.auth.passwordSecretRef !== 'string' ||
      !isICloudMailHost(account.endpoints?.imapHost)
    ) {
      throw new NotAnICloudMailboxError();
    }
    const password = stores.secrets.get(account.auth.passwordSecretRef);
    const named = typeof account.auth.username === 'string' ? account.auth.username.trim() : '';
    const username = named || String(account.email ?? '');
    const credentialsSecretRef = stores.secrets.set(JSON.stringify({ username, password }));
    return { credentialsSecretRef, servers: { ...ICLOUD_SERVERS } };
  });
};
