// The agent parameters that connect an account, read from its stored record:
// the credentials by reference only, the endpoints and the TLS policy.

type Json = Record<string, unknown>;

const asRecord = (value: unknown): Json =>
  typeof value === 'object' && value !== null ? (value as Json) : {};

/** The agent parameters that connect one account (addAccount). */
export function addAccountParams(account: Json): Json {
  const auth = asRecord(account.auth);
  const email = String(account.email ?? '');
  const username = typeof auth.username === 'string' && auth.username ? auth.username : email;
  let references: Json;
  if (auth.kind === 'pro-sante-connect') references = { tokenSecretRef: auth.tokenSecretRef };
  else if (auth.kind === 'oauth2') references = { username, tokenSecretRef: auth.tokenSecretRef };
  else
    references = {
      ...(typeof auth.username === 'string' ? { username: auth.username } : {}),
      passwordSecretRef: auth.passwordSecretRef,
    };
  const tls = { ...asRecord(account.tls) };
  if (account.type === 'mssante') tls.trustAnchors = 'igc-sante';
  const params: Json = {
    accountId: account.id,
    fromAddress: email,
    ...references,
    username,
    endpoints: account.endpoints,
    tls,
  };
  if (account.type === 'imap') {
    if (account.protocol === 'exchange') {
      params.protocol = 'exchange';
      if (account.sharedMailbox) params.graphSharedMailbox = email;
    } else if (account.protocol === 'ews') {
      params.protocol = 'ews';
      params.ewsUrl = account.ewsUrl;
      if (account.sharedMailbox) params.ewsSharedMailbox = email;
    } else if (account.protocol === 'pop3') {
      params.protocol = 'pop3';
      if (account.pop3DeleteAfterFetch) params.pop3DeleteAfterFetch = true;
    }
  }
  return params;
}
