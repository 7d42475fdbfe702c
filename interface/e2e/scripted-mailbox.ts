// Records a scripted agent answers in the built page's tests: one practice's
// IMAP account as the agent keeps it, its record, its folders, and what every
// start of the page asks besides the mail.

/** The account `account_1` of "Cabinet Morvan"; `overrides` replace its fields. */
export function scriptedAccount(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    id: 'account_1',
    type: 'imap',
    displayName: 'Cabinet Morvan',
    email: 'cabinet@morvan.example',
    endpoints: { imapHost: 'imap.example', imapPort: 993, smtpHost: 'smtp.example', smtpPort: 465 },
    tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
    auth: { kind: 'password', passwordSecretRef: 'secret-1' },
    ...overrides,
  };
}

/** The agent's record of `account` (listAccountRecords), shown in the unified inbox. */
export function accountRecord(account: Record<string, unknown>, order = 0) {
  return { account, identity: {}, includeInUnifiedInbox: true, order };
}

/** A folder of `account_1` as the agent lists it: subscribed, personal, writable. */
export function scriptedFolder(
  path: string,
  extra: Record<string, unknown> = {},
  delimiter = '.',
): Record<string, unknown> {
  const at = path.lastIndexOf(delimiter);
  return {
    id: `f-${path}`,
    accountId: 'account_1',
    path,
    name: at >= 0 ? path.slice(at + 1) : path,
    delimiter,
    parentPath: at > 0 ? path.slice(0, at) : null,
    specialUse: null,
    subscribed: true,
    namespace: 'personal',
    rights: { canInsert: true, canDeleteMailbox: true },
    ...extra,
  };
}

/** The installation's identity-service issuer as the agent answers it when there is none. */
export function refusedIssuer(motif: string) {
  return { etat: 'refuse', motif, emetteur: null, fichier: null };
}

/**
 * Settings a scripted agent keeps as the page saves them, and its answers to
 * what every start of the page asks besides the mail: the settings, the
 * installation's issuer (refused) and the event subscription.
 */
export function scriptedStart(initial: Record<string, any>): {
  settings(): Record<string, any>;
  /** The answer to `method`, or undefined where it is not one of these. */
  answer(method: string, params: any): unknown;
} {
  let settings = initial;
  return {
    settings: () => settings,
    answer: (method, params) => {
      switch (method) {
        case 'getSettings':
          return settings;
        case 'saveSettings':
          settings = { ...settings, ...(params.settings ?? {}) };
          return settings;
        case 'zortakInstallationIssuer':
          return refusedIssuer('test');
        case 'subscribe':
          return { subscriptionId: 'sub-1' };
        default:
          return undefined;
      }
    },
  };
}
