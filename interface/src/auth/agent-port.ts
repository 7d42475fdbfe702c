// The sign-in's ports over the agent: the identity client (a refused token
// exchange comes back as its OAuth error code) and the session store.

import type { AgentClient } from '../host/agent-client.ts';
import {
  TokenExchangeError,
  type IdentityClient,
  type SessionStore,
} from './sign-in-controller.ts';

// The agent's text for a token exchange the identity service refused with an OAuth error.
const REFUSED_EXCHANGE =
  /L'échange de jeton avec Zortak a échoué \(statut \d{3}, erreur « ([a-z][a-z0-9_]{0,63}) »\)/;

/** Rethrows a refused exchange as its error code only; other failures as they are. */
function recognise(error: unknown): never {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  const code = REFUSED_EXCHANGE.exec(message)?.[1];
  throw code ? new TokenExchangeError(code) : error;
}

export function identityClient(agent: AgentClient): IdentityClient {
  return {
    beginLogin: (config) => agent.zortakBeginLogin({ config }),
    awaitCallback: (params) => agent.zortakAwaitCallback(params),
    completeLogin: (config, request, callback) =>
      agent.zortakCompleteLogin({ config, request, callback }).catch(recognise),
    refreshSession: (config, session) =>
      agent.zortakRefreshSession({ config, session }).catch(recognise),
  };
}

export function sessionStore(agent: AgentClient): SessionStore {
  return {
    load: () => agent.loadZortakSession({}),
    save: (session) => agent.saveZortakSession({ session }),
    clear: () => agent.clearZortakSession({}),
  };
}
