// Accounts that came from another device without their secret: the user types
// the password here; it is stored, the mailbox is tested with it, and only a
// working password that still matches an unchanged record is kept.

import { testMessageKey, type TestResult } from '../accounts/connection-test.ts';
import { AWAITING_CREDENTIALS, type Account } from '../accounts/records.ts';
import type { StoredAccountRecord } from '../accounts/registry.ts';

export interface UnlockPorts {
  setSecret(value: string): Promise<string>;
  deleteSecret(ref: string): Promise<unknown>;
  /** IMAP or POP3, then SMTP, in one call: {imap, smtp} results. */
  testConnection(params: Record<string, unknown>): Promise<unknown>;
  testEws(params: {
    ewsUrl: string;
    username: string;
    passwordSecretRef: string;
    ewsSharedMailbox?: string;
  }): Promise<{ ok: boolean; errorKind?: string }>;
  /** The stored record as the agent has it now; null when it is gone. */
  readRecord(accountId: string): Promise<StoredAccountRecord | null>;
  saveRecord(record: StoredAccountRecord): Promise<unknown>;
  /** Opens the account with its new secret. */
  open(account: Account): Promise<unknown>;
}

/** Shown when the record changed (on another device) while its password was tested. */
export const CHANGED_DURING_TEST = 'settings.inventory.unlock.changed';
export const UNLOCKED = 'settings.inventory.unlock.done';

/** Whether an account waits for its secret, and whether a password can be typed for it. */
export function awaitingKind(account: Account): 'password' | 'sign-in' | null {
  const auth = account.auth as {
    kind?: string;
    passwordSecretRef?: string;
    tokenSecretRef?: string;
  };
  if (auth.kind === 'password' && auth.passwordSecretRef === AWAITING_CREDENTIALS)
    return 'password';
  if (auth.tokenSecretRef === AWAITING_CREDENTIALS) return 'sign-in';
  return null;
}

const result = (value: unknown): TestResult => {
  const v = value as { ok?: unknown; errorKind?: unknown } | null;
  return v?.ok === true
    ? { ok: true }
    : { ok: false, errorKind: typeof v?.errorKind === 'string' ? v.errorKind : 'unknown' };
};

async function testWith(account: Account, ref: string, ports: UnlockPorts): Promise<TestResult> {
  const auth = account.auth as { username?: string };
  const username = auth.username?.trim() || account.email;
  if (account.type === 'imap' && account.protocol === 'ews')
    return result(
      await ports.testEws({
        ewsUrl: account.ewsUrl ?? '',
        username,
        passwordSecretRef: ref,
        ...(account.sharedMailbox ? { ewsSharedMailbox: account.email } : {}),
      }),
    );
  const answer = (await ports.testConnection({
    username,
    passwordSecretRef: ref,
    endpoints: account.endpoints,
    tls: account.tls,
    ...(account.type === 'imap' && account.protocol === 'pop3' ? { protocol: 'pop3' } : {}),
  })) as { imap?: unknown; smtp?: unknown } | null;
  const incoming = result(answer?.imap);
  return incoming.ok ? result(answer?.smtp) : incoming;
}

/**
 * Stores the typed password, tests the account with it and, when it works and
 * the record is still the one tested, saves the record with the new secret and
 * opens the account. Returns the message key to show under the account.
 */
export async function unlockAccount(
  accountId: string,
  password: string,
  ports: UnlockPorts,
): Promise<string> {
  if (!password) return 'imap.error.authFailed';
  // Tested as the agent has it, not as the page last drew it.
  const record = await ports.readRecord(accountId);
  if (!record || awaitingKind(record.account) !== 'password') return CHANGED_DURING_TEST;
  const ref = await ports.setSecret(password);
  let kept = false;
  try {
    const tested = await testWith(record.account, ref, ports).catch((): TestResult => ({
      ok: false,
      errorKind: 'unknown',
    }));
    if (!tested.ok) return testMessageKey(tested);
    const now = await ports.readRecord(accountId);
    if (!now || JSON.stringify(now.account) !== JSON.stringify(record.account))
      return CHANGED_DURING_TEST;
    const account = {
      ...now.account,
      auth: { ...now.account.auth, passwordSecretRef: ref },
    } as Account;
    await ports.saveRecord({ ...now, account });
    kept = true;
    await ports.open(account).catch(() => undefined);
    return UNLOCKED;
  } catch {
    return 'settings.inventory.failed';
  } finally {
    if (!kept) await ports.deleteSecret(ref).catch(() => undefined);
  }
}
