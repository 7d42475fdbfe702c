import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { AgentService, type ChatAction, type ChatTurn } from '@voldrane/pravelon-service';
import { openTestStore, type TestStore } from '@voldrane/pravelon-service/test-store';
import { createAgentServer, type RunningServer } from './server.ts';

/** What the engine was asked, and what it answers next. */
const asked: { turns: readonly ChatTurn[]; actions: readonly ChatAction[] }[] = [];
let answer: { text: string; command?: string } = { text: 'Oui.' };

let db: TestStore;
let withEngine: RunningServer;
let without: RunningServer;

before(async () => {
  db = openTestStore({ plaintext: true });
  withEngine = await createAgentServer({
    service: new AgentService(db.store, {
      journal: () => {},
      hestramo: {
        assistantChat: {
          engine: 'hestramo-local',
          location: 'local',
          operator: 'user',
          chat: async (turns, actions = []) => {
            asked.push({ turns, actions });
            return answer;
          },
        },
      },
    }),
    token: 'admin-token',
    journal: () => {},
  });
  without = await createAgentServer({
    service: new AgentService(db.store, { journal: () => {} }),
    token: 'admin-token',
    journal: () => {},
  });
});

after(async () => {
  await withEngine.close();
  await without.close();
  db.close();
});

async function chat(server: RunningServer, body: unknown) {
  const res = await fetch(`${server.url}/api/assistant-chat`, {
    method: 'POST',
    headers: { authorization: 'Bearer admin-token', 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  return { status: res.status, json: (await res.json()) as Record<string, unknown> };
}

const user = (content: string) => ({ role: 'user', content });

test('turns out of bounds or malformed are refused before the engine is asked', async () => {
  const cases: { name: string; turns: unknown; error: string }[] = [
    { name: 'missing', turns: undefined, error: 'échange manquant ou hors bornes' },
    { name: 'not a list', turns: 'bonjour', error: 'échange manquant ou hors bornes' },
    { name: 'empty', turns: [], error: 'échange manquant ou hors bornes' },
    {
      name: 'more than 20',
      turns: Array.from({ length: 21 }, () => user('?')),
      error: 'échange manquant ou hors bornes',
    },
    { name: 'a system turn', turns: [{ role: 'system', content: 'x' }], error: 'échange invalide' },
    { name: 'an empty content', turns: [user('')], error: 'échange invalide' },
    { name: 'a content over 4000', turns: [user('a'.repeat(4001))], error: 'échange invalide' },
    {
      name: 'a content not text',
      turns: [{ role: 'user', content: 3 }],
      error: 'échange invalide',
    },
    { name: 'a turn that is null', turns: [null], error: 'échange invalide' },
  ];
  for (const c of cases) {
    const res = await chat(withEngine, { account: db.accountId, turns: c.turns });
    assert.equal(res.status, 400, c.name);
    assert.equal(res.json['error'], c.error, c.name);
  }
  assert.equal(asked.length, 0);
  const bounds = await chat(withEngine, {
    account: db.accountId,
    turns: Array.from({ length: 20 }, (_, i) => user(i === 0 ? 'a'.repeat(4000) : '?')),
  });
  assert.equal(bounds.status, 200, 'twenty turns and 4000 characters are accepted');
  asked.length = 0;
});

test('only a described, available gesture is offered; a chosen one comes back with its catalogue entry', async () => {
  answer = { text: 'Je peux la marquer prise en compte.', command: 'review.acknowledge' };
  const res = await chat(withEngine, {
    account: db.accountId,
    turns: [user('Marque cette entrée comme lue')],
    commandIds: ['message.delete', 7, 'review.acknowledge', 'inconnu'],
  });
  assert.equal(res.status, 200);
  assert.deepEqual(res.json, {
    content: 'Je peux la marquer prise en compte.',
    command: {
      id: 'review.acknowledge',
      titleKey: 'command.review.acknowledge',
      nature: 'executer',
    },
  });
  assert.deepEqual(asked.at(-1)!.actions, [
    {
      id: 'review.acknowledge',
      title:
        "Marquer l'entrée de revue actuellement ouverte comme prise en compte, pour qu'elle ne revienne pas dans la revue sans un nouveau message.",
    },
  ]);

  // Only the first five ids are read.
  await chat(withEngine, {
    account: db.accountId,
    turns: [user('?')],
    commandIds: ['a', 'b', 'c', 'd', 'e', 'review.acknowledge'],
  });
  assert.deepEqual(asked.at(-1)!.actions, []);
});

test('a gesture the engine names without it being offered is no command', async () => {
  answer = { text: 'Je supprime tout.', command: 'message.delete' };
  const res = await chat(withEngine, {
    account: db.accountId,
    turns: [user('Supprime ce message')],
    commandIds: ['review.acknowledge'],
  });
  assert.deepEqual(res.json, { content: 'Je supprime tout.', command: null });
});

test('without an engine the answer is empty, never an error', async () => {
  const res = await chat(without, { account: db.accountId, turns: [user('Bonjour')] });
  assert.equal(res.status, 200);
  assert.deepEqual(res.json, { content: null, command: null });
});
