// Records a scripted agent answers in the built page's tests: one practice's
// IMAP account as the agent keeps it, its record, and its folders.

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
