import assert from 'node:assert/strict';
import { test } from 'node:test';
import { AgentCallError } from '../host/agent-caller.ts';
import type { AgentClient } from '../host/agent-client.ts';
import { identityClient } from './agent-port.ts';
import { TokenExchangeError } from './sign-in-controller.ts';

/** An agent whose session renewal fails with the given error. */
const refusing = (error: unknown) =>
  ({ zortakRefreshSession: () => Promise.reject(error) }) as unknown as AgentClient;

test("a refused exchange reaches the sign-in as its OAuth code, read from the error's details", async () => {
  const renew = (error: unknown) =>
    identityClient(refusing(error)).refreshSession({} as never, {} as never);
  const refused = new AgentCallError(
    'token-exchange-refused',
    "L'échange de jeton avec Zortak a échoué (statut 400, erreur « invalid_grant »).",
    { status: 400, error: 'invalid_grant' },
  );
  await assert.rejects(renew(refused), (e: unknown) => {
    assert.ok(e instanceof TokenExchangeError);
    assert.equal(e.code, 'invalid_grant');
    return true;
  });
  // The agent's words are not read: the same sentence under another kind stays as it is.
  const sentence = new AgentCallError('internal', refused.message);
  await assert.rejects(renew(sentence), (e: unknown) => e === sentence);
  // A refusal without a code (a server error) is not an expired session.
  const bare = new AgentCallError('token-exchange-refused', 'statut 500', { status: 500 });
  await assert.rejects(renew(bare), (e: unknown) => e === bare);
});
