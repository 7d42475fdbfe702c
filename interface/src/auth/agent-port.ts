// The sign-in's ports over the agent: the identity client (a refused token
// exchange comes back as its OAuth error code) and the session store.

import { AgentCallError } from '../host/agent-caller.ts';
import type { AgentClient } from '../host/agent-client.ts';
import {
  TokenExchangeError,
  type IdentityClient,
  type SessionStore,
} from './sign-in-controller.ts';

/** Rethrows a refused exchange as its OAuth error code only; other failures as they are. */
function recognise(error: unknown): never {
  if (error instanceof AgentCallError && error.kind === 'token-exchange-refused') {
    const code = error.details.error;
    if (typeof code === 'string' && code) throw new TokenExchangeError(code);
  }
  throw error;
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
