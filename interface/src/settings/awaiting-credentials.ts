// A password the user types for an account: one that came from another device
// without its secret, or one whose password the server refused. It is stored,
// the mailbox is tested with it, and only a working password that still
// matches an unchanged record is kept; the mailbox then opens with it.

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
export const PASSWORD_REPLACED = 'settings.accounts.password.done';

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

/** Whether the account signs in with a password (not a token). */
export function signsInWithPassword(account: Account): boolean {
  return (account.auth as { kind?: string }).kind === 'password';
}

/**
 * The password of an account that came without it: see `keepTypedPassword`.
 * Returns the message key to show under the account.
 */
export function unlockAccount(
  accountId: string,
  password: string,
  ports: UnlockPorts,
): Promise<string> {
  return keepTypedPassword(
    accountId,
    password,
    ports,
    (account) => awaitingKind(account) === 'password',
    UNLOCKED,
  );
}

/**
 * A new password for an account whose password the server refused: see
 * `keepTypedPassword`; the secret of the refused one is deleted once the
 * account has opened with the new.
 */
export function replacePassword(
  accountId: string,
  password: string,
  ports: UnlockPorts,
): Promise<string> {
  return keepTypedPassword(accountId, password, ports, signsInWithPassword, PASSWORD_REPLACED);
}

/**
 * Stores the typed password, tests the account with it and, when it works and
 * the record is still the one tested (and still `wanted`), saves the record
 * with the new secret, opens the account and deletes the secret it replaced.
 * Returns the message key to show under the account: `done`, or why not.
 */
async function keepTypedPassword(
  accountId: string,
  password: string,
  ports: UnlockPorts,
  wanted: (account: Account) => boolean,
  done: string,
): Promise<string> {
  if (!password) return 'imap.error.authFailed';
  // Tested as the agent has it, not as the page last drew it.
  const record = await ports.readRecord(accountId);
  if (!record || !wanted(record.account)) return CHANGED_DURING_TEST;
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
    // The password it replaces is of no more use (the account just opened with the new one).
    const previous = (now.account.auth as { passwordSecretRef?: string }).passwordSecretRef;
    if (previous && previous !== AWAITING_CREDENTIALS && previous !== ref)
      await ports.deleteSecret(previous).catch(() => undefined);
    return done;
  } catch {
    return 'settings.inventory.failed';
  } finally {
    if (!kept) await ports.deleteSecret(ref).catch(() => undefined);
  }
}
