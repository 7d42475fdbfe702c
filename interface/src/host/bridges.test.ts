import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  AgentCallError,
  agentErrorCode,
  isNotOffered,
  createAgentCaller,
  UNANSWERED_AGENT_METHODS,
} from './agent-caller.ts';
import { createAgentClient } from './agent-client.ts';
import { createAgentEvents, createAgentListeners } from './agent-events.ts';
import { findShellBridge, type ShellBridge } from './shell-bridge.ts';

/** A bridge object as the shell injects it, with a scripted agent behind agent_call. */
function fakeShell(agent: (method: string, params: any) => unknown) {
  const listeners = new Map<string, Set<(m: { payload: unknown }) => void>>();
  const calls: { command: string; args: any; options: any }[] = [];
  const raw = {
    invoke: async (command: string, args: any, options: any) => {
      calls.push({ command, args, options });
      if (command !== 'agent_call') return null;
      return agent(args.method, args.params);
    },
    event: {
      listen: async (name: string, handler: (m: { payload: unknown }) => void) => {
        if (!listeners.has(name)) listeners.set(name, new Set());
        listeners.get(name)!.add(handler);
        return () => listeners.get(name)!.delete(handler);
      },
    },
  };
  const bridge = findShellBridge({ __VOLDRANE__: raw }) as ShellBridge;
  const emit = (name: string, payload: unknown) => {
    for (const handler of listeners.get(name) ?? []) handler({ payload });
  };
  const agentEvent = (event: string, payload: unknown) =>
    emit('voldrane-agent://event', { event, payload });
  return {
    bridge,
    calls,
    emit,
    agentEvent,
    listenerCount: (n: string) => listeners.get(n)?.size ?? 0,
  };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

test('no bridge object, no bridge', () => {
  assert.equal(findShellBridge({}), null);
  assert.equal(findShellBridge({ __VOLDRANE__: { invoke: () => 0 } }), null);
});

test('agent error codes come from the exact start of the text', () => {
  const cases: [string, string | null][] = [
    ['agent local arrêté', 'AgentStopped'],
    ['agent local arrêté : code 1', 'AgentStopped'],
    ['Agent local arrêté', null],
    ['agent local indisponible (spawn ENOENT)', 'AgentUnavailable'],
    ["écriture vers l'agent local impossible : EPIPE", 'AgentWriteFailed'],
    ["délai dépassé en attendant l'agent local (300 s)", 'AgentTimeout'],
    ['Le compte est non provisionnable.', 'IncompleteProvisionableAccount'],
    ['compte non provisionnable', 'IncompleteProvisionableAccount'],
    ['comptes non provisionnables', null],
    ['agent local arrêté, compte non provisionnable', 'AgentStopped'],
    ['autre erreur', null],
    ['Méthode d\'agent inconnue : "inventoryStatus".', 'UnknownMethod'],
    ["Erreur : Méthode d'agent inconnue", null],
  ];
  for (const [text, code] of cases) assert.equal(agentErrorCode(text), code, text);
  // Told once here, for every page: the agent does not offer the method.
  assert.equal(
    isNotOffered(new AgentCallError('Méthode d\'agent inconnue : "inventoryStatus".')),
    true,
  );
  assert.equal(isNotOffered(new Error('Méthode d\'agent inconnue : "x".')), true);
  assert.equal(isNotOffered(new AgentCallError('agent local arrêté')), false);
});

test('the agent caller answers results and turns text rejections into coded errors', async () => {
  const shell = fakeShell((method) => {
    if (method === 'boom') throw "délai dépassé en attendant l'agent local";
    if (method === 'object') throw { reason: 'x' };
    return { method };
  });
  const call = createAgentCaller(shell.bridge);
  assert.deepEqual(await call('listFolders', { accountId: 'a' }), { method: 'listFolders' });
  assert.deepEqual(shell.calls[0]?.args, { method: 'listFolders', params: { accountId: 'a' } });
  await assert.rejects(call('boom'), (error: AgentCallError) => {
    assert.equal(error.code, 'AgentTimeout');
    assert.equal(error.message, "délai dépassé en attendant l'agent local");
    return true;
  });
  await assert.rejects(call('object'), (error) => {
    assert.deepEqual(error, { reason: 'x' });
    return true;
  });
});

test('methods the agent does not answer yet never reach it', async () => {
  const shell = fakeShell((method) => ({ method }));
  const call = createAgentCaller(shell.bridge);
  for (const method of UNANSWERED_AGENT_METHODS)
    await assert.rejects(call(method, {}), AgentCallError);
  assert.deepEqual(shell.calls, []);
});

test('a folder subscription stopped before the answer never listens and still unsubscribes', async () => {
  let answer!: (value: unknown) => void;
  const methods: [string, any][] = [];
  const shell = fakeShell((method, params) => {
    methods.push([method, params]);
    if (method === 'subscribe') return new Promise((resolve) => (answer = resolve));
    return null;
  });
  const listeners = createAgentListeners(
    createAgentClient(createAgentCaller(shell.bridge)),
    createAgentEvents(shell.bridge),
  );
  const seen: unknown[] = [];
  const stop = listeners.watchFolder('a', 'INBOX', (change) => seen.push(change));
  await tick();
  stop();
  stop();
  answer({ subscriptionId: 's1' });
  await tick();
  shell.agentEvent('mail-change', { subscriptionId: 's1', event: { kind: 'new' } });
  assert.equal(seen.length, 0);
  assert.deepEqual(
    methods.filter(([m]) => m === 'unsubscribe'),
    [['unsubscribe', { subscriptionId: 's1' }]],
  );

  const stop2 = listeners.watchFolder('a', 'INBOX', (change) => seen.push(change));
  await tick();
  answer({ subscriptionId: 's2' });
  await tick();
  shell.agentEvent('mail-change', { subscriptionId: 's2', event: { kind: 'new' } });
  shell.agentEvent('mail-change', { subscriptionId: 's1', event: { kind: 'other' } });
  assert.deepEqual(seen, [{ kind: 'new' }]);
  stop2();
});

test('agent events reach their listeners in the shape the features read', async () => {
  const shell = fakeShell(() => null);
  const listeners = createAgentListeners(
    createAgentClient(createAgentCaller(shell.bridge)),
    createAgentEvents(shell.bridge),
  );
  const got: unknown[] = [];
  const removals = [
    listeners.onAccountStatus((v) => got.push(['status', v])),
    listeners.onSyncDomainsChanged((v) => got.push(['domains', v])),
    listeners.onFirstSync((v) => got.push(['first-sync', v])),
    listeners.onPendingActionsChange((v) => got.push(['pending', v])),
    listeners.onAccountsChanged(() => got.push(['accounts'])),
  ];
  await tick();
  assert.equal(
    shell.listenerCount('voldrane-agent://event'),
    5,
    'one subscription per registration',
  );
  shell.agentEvent('account-status', { accountId: 'a', online: true });
  shell.agentEvent('sync-domains-changed', { domains: [{ domain: 'contacts' }, { domain: 3 }] });
  shell.agentEvent('sync-domains-changed', { domains: [{ domain: 7 }] });
  shell.agentEvent('first-sync', { status: { state: 'done' } });
  shell.agentEvent('first-sync', { accountId: 'a', status: { state: 'done' } });
  shell.agentEvent('pending-actions', { accountId: 7 });
  shell.agentEvent('pending-actions', { accountId: 'a' });
  shell.agentEvent('accounts-changed', null);
  assert.deepEqual(got, [
    ['status', { accountId: 'a', online: true }],
    ['domains', ['contacts']],
    ['first-sync', { accountId: 'a', status: { state: 'done' } }],
    ['pending', 'a'],
    ['accounts'],
  ]);
  for (const remove of removals) remove();
  assert.equal(shell.listenerCount('voldrane-agent://event'), 0);
});
