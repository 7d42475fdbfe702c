// An open mail account's connection as the agent tells it (the `account-status`
// event and `accountStatuses`): online or not, whether the server turned the
// account away, and when the agent tries again on its own.

/**
 * Why the server turned the account away. Nothing is tried again on its own
 * after one of these: a refused password would be refused again (and the
 * server may lock the account), a certificate or a sign-in the server does
 * not offer stays as it is until the user acts.
 */
export const ACCOUNT_REFUSALS = [
  'auth-failed',
  'tls-certificate-untrusted',
  'token-not-offered',
] as const;
export type AccountRefusal = (typeof ACCOUNT_REFUSALS)[number];

export interface AccountStatus {
  /** Connected now (or a cache-first connection under way). */
  online: boolean;
  /**
   * The server refused the account's credentials or its connection. An
   * account still online keeps the connection it had, but no new one logs in
   * until new credentials are given.
   */
  refused?: AccountRefusal;
  /** While the server cannot be reached: when the agent tries again on its own (ISO time). */
  nextRetryAt?: string;
}

export function isAccountRefusal(value: unknown): value is AccountRefusal {
  return typeof value === 'string' && (ACCOUNT_REFUSALS as readonly string[]).includes(value);
}

/** Reads a status off the wire; null when it is not one. Unknown members are left out. */
export function readAccountStatus(value: unknown): AccountStatus | null {
  if (typeof value !== 'object' || value === null) return null;
  const { online, refused, nextRetryAt } = value as Record<string, unknown>;
  if (typeof online !== 'boolean') return null;
  const retry =
    typeof nextRetryAt === 'string' && !Number.isNaN(Date.parse(nextRetryAt)) ? nextRetryAt : null;
  return {
    online,
    ...(isAccountRefusal(refused) ? { refused } : {}),
    ...(retry && !online ? { nextRetryAt: retry } : {}),
  };
}
