// Waiting on the real agent: a wait fails as soon as the agent has ended,
// with its last log lines, instead of at its limit with a bare "délai
// dépassé"; what the agent wrote before it ended is still found.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startKeyedAgent } from './agent-process.ts';
import { makeTestCA } from './tls.ts';

const ENDINGS = [
  {
    name: 'an agent whose input ended',
    end: (agent: { endInput(): void }) => agent.endInput(),
    why: /^l'agent s'est arrêté \(code 0\) en attendant/,
  },
  {
    name: 'an agent killed',
    end: (agent: { crash(): Promise<void> }) => agent.crash(),
    why: /^l'agent s'est arrêté \(signal SIGKILL\) en attendant/,
  },
] as const;

for (const { name, end, why } of ENDINGS) {
  test(`a wait on ${name} fails at once with its last lines`, async () => {
    const ca = makeTestCA();
    const { agent, call, data } = startKeyedAgent(ca);
    try {
      // Up and serving: its start is in its log.
      await call('oauthProviders');
      await end(agent);
      for (const wait of [
        agent.reply('never asked'),
        agent.event('never-sent'),
        agent.logLine(/never logged/),
      ]) {
        await assert.rejects(wait, (error: Error) => {
          assert.match(error.message, why);
          assert.match(
            error.message,
            /dernières lignes de l'agent :\n[^]*démarrage : clé maîtresse/,
          );
          return true;
        });
      }
    } finally {
      agent.kill();
      data.remove();
      ca.remove();
    }
  });
}

test('a reply written just before the agent ends is still found', async () => {
  const ca = makeTestCA();
  const { agent, call, data } = startKeyedAgent(ca);
  try {
    await call('oauthProviders');
    agent.request('last', 'oauthProviders', {});
    agent.endInput();
    assert.deepEqual((await agent.reply('last')).id, 'last');
    assert.equal((await agent.exited()).code, 0);
  } finally {
    agent.kill();
    data.remove();
    ca.remove();
  }
});
