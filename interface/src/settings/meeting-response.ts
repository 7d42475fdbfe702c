// Exchange meeting responses on a Microsoft mailbox read through Graph: asking
// for the calendar grant signs in again with Microsoft for the same address
// (the current token's other grants kept); withdrawing it gets a token without
// it. Either way the account takes the new token and the old one is deleted.

import type { Account, ImapAccount } from '../accounts/records.ts';

export interface MeetingResponsePorts {
  signIn(params: Record<string, unknown>): Promise<{ tokenSecretRef: string; email?: string }>;
  /** A copy of the token without the calendar grant, stored as a new secret. */
  drop(tokenSecretRef: string): Promise<{ tokenSecretRef: string }>;
  /** Saves the account with its new token and opens it again. */
  replace(account: Account): Promise<unknown>;
  deleteSecret(ref: string): Promise<unknown>;
}

export type MeetingResponseState =
  'pending' | 'failed' | 'wrongAccount' | 'withdrawing' | 'withdrawFailed';

type GraphAccount = ImapAccount & {
  auth: { kind: 'oauth2'; username: string; tokenSecretRef: string };
};

/** Only a Microsoft mailbox read through Graph with a token can carry the grant. */
export function canAnswerMeetings(account: Account): account is GraphAccount {
  return (
    account.type === 'imap' &&
    account.provider === 'outlook' &&
    account.protocol === 'exchange' &&
    account.auth.kind === 'oauth2'
  );
}

/** Null when done, else the state to show. */
export async function requestMeetingResponse(
  account: GraphAccount,
  returnPage: { title: string; message: string },
  ports: MeetingResponsePorts,
): Promise<MeetingResponseState | null> {
  const old = account.auth.tokenSecretRef;
  let fresh = '';
  try {
    const signed = await ports.signIn({
      provider: 'microsoft',
      purpose: account.sharedMailbox ? 'exchange-shared' : 'exchange',
      meetingResponse: true,
      keepScopesOf: old,
      loginHint: account.auth.username,
      returnPage,
    });
    fresh = signed.tokenSecretRef;
    if ((signed.email ?? '').trim().toLowerCase() !== account.auth.username.trim().toLowerCase()) {
      await ports.deleteSecret(fresh).catch(() => undefined);
      return 'wrongAccount';
    }
    await ports.replace({
      ...account,
      auth: { ...account.auth, tokenSecretRef: fresh },
      meetingResponse: true,
    });
  } catch {
    if (fresh) await ports.deleteSecret(fresh).catch(() => undefined);
    return 'failed';
  }
  await ports.deleteSecret(old).catch(() => undefined);
  return null;
}

export async function withdrawMeetingResponse(
  account: GraphAccount,
  ports: MeetingResponsePorts,
): Promise<MeetingResponseState | null> {
  const old = account.auth.tokenSecretRef;
  let fresh = '';
  try {
    fresh = (await ports.drop(old)).tokenSecretRef;
    const { meetingResponse: _withdrawn, ...rest } = account;
    await ports.replace({ ...rest, auth: { ...account.auth, tokenSecretRef: fresh } });
  } catch {
    if (fresh) await ports.deleteSecret(fresh).catch(() => undefined);
    return 'withdrawFailed';
  }
  await ports.deleteSecret(old).catch(() => undefined);
  return null;
}
