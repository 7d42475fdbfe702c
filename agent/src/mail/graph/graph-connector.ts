// Opens "exchange" accounts: the account's Graph requester (OAuth only, on
// the account's gate), its item client, the Exchange mailbox adapter over it,
// and its sender.
import type { TokenCache } from '../../oauth/token-cache.ts';
import type { MailAuth } from '../credentials.ts';
import { ExchangeMailbox, type ExchangeMailboxOptions } from '../exchange/exchange-mailbox.ts';
import type { Sender } from '../smtp-transport.ts';
import { GraphAccountConfigError } from './graph-errors.ts';
import { GraphItemClient } from './graph-item-client.ts';
import { graphGate, GraphRequester } from './graph-request.ts';
import { createGraphSender } from './graph-sender.ts';

export interface GraphAccount {
  accountId: string;
  auth: MailAuth;
  protocol?: string;
  graphSharedMailbox?: string;
}

export interface GraphDependencies {
  tokens: Pick<TokenCache, 'get' | 'expire'>;
  /** The Graph endpoint; the production one by default. */
  baseUrl?: string;
  /** The hosts upload sessions may point at; Outlook's by default. */
  uploadHosts?: readonly string[];
  sleep?: (ms: number) => Promise<void>;
}

const SHARED_ADDRESS = /^[^\s<>@]+@[^\s<>@]+\.[^\s<>@]+$/;

/** The account's token reference and shared mailbox, once its settings pass every rule. */
export function graphAccountSettings(account: GraphAccount): {
  tokenSecretRef: string;
  sharedMailbox?: string;
} {
  const fail = (reason: string) => {
    throw new GraphAccountConfigError(account.accountId, reason);
  };
  const ref = account.auth.tokenSecretRef;
  const shared = account.graphSharedMailbox?.trim();
  if (shared) {
    if (account.protocol !== 'exchange' || !ref)
      fail(
        'une boîte partagée par Microsoft Graph exige un compte Exchange Online connecté par OAuth.',
      );
    if (!SHARED_ADDRESS.test(shared)) fail('adresse de la boîte partagée illisible.');
    const user = account.auth.username?.trim();
    if (!user || user.toLowerCase() === shared.toLowerCase())
      fail(
        "une boîte partagée s'ouvre avec le compte PERSONNEL de l'utilisateur, pas avec l'adresse de la boîte.",
      );
  }
  if (!ref)
    fail(
      'Microsoft Graph exige une connexion OAuth — un mot de passe ne peut pas y être présenté.',
    );
  return { tokenSecretRef: ref!, ...(shared ? { sharedMailbox: shared } : {}) };
}

/** The account's requester, on the gate its adapter, sender and extras share. */
export function graphRequester(account: GraphAccount, deps: GraphDependencies): GraphRequester {
  const settings = graphAccountSettings(account);
  return new GraphRequester({
    ...(deps.baseUrl ? { baseUrl: deps.baseUrl } : {}),
    ...(settings.sharedMailbox ? { sharedMailbox: settings.sharedMailbox } : {}),
    ...(deps.uploadHosts ? { uploadHosts: deps.uploadHosts } : {}),
    ...(deps.sleep ? { sleep: deps.sleep } : {}),
    token: () => deps.tokens.get(settings.tokenSecretRef, 'graph'),
    expireToken: () => deps.tokens.expire(settings.tokenSecretRef),
    gate: graphGate(account.accountId),
  });
}

export function graphItemClient(account: GraphAccount, deps: GraphDependencies): GraphItemClient {
  return new GraphItemClient(graphRequester(account, deps));
}

export async function openGraphMailbox(
  account: GraphAccount,
  deps: GraphDependencies,
  options: ExchangeMailboxOptions,
): Promise<ExchangeMailbox> {
  const box = new ExchangeMailbox(account.accountId, graphItemClient(account, deps), options);
  try {
    await box.listMailboxes();
  } catch (error) {
    await box.close();
    throw error;
  }
  return box;
}

export function graphSender(account: GraphAccount, deps: GraphDependencies): Sender {
  return createGraphSender(() => graphItemClient(account, deps));
}
