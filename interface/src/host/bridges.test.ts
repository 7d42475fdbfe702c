import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  AgentCallError,
  agentErrorKind,
  agentErrorText,
  isNotOffered,
  createAgentCaller,
  UNANSWERED_AGENT_METHODS,
} from './agent-caller.ts';
import { createAgentClient } from './agent-client.ts';
import { createAgentEvents, createAgentListeners } from './agent-events.ts';
import { findShellBridge, type ShellBridge } from './shell-bridge.ts';
import {
  AGENT_ERROR_KINDS,
  agentErrorTextKey,
  type AgentErrorKind,
} from '@voldrane/contract/agent-error-kinds';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';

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

test('a failed call is decided by its kind, whatever the words of the message', async () => {
  const rejections: Record<string, unknown> = {
    absente: {
      kind: 'unknown-method',
      message: 'Méthode d\'agent inconnue : "absente".',
      details: { method: 'absente' },
    },
    // The same refusal reworded by a newer agent: nothing changes for the page.
    reformulee: { kind: 'unknown-method', message: "Cet agent n'offre pas « reformulee »." },
    // A sentence that used to be read as the refusal is only a text now.
    ressemblante: { kind: 'internal', message: 'Méthode d\'agent inconnue : "x".' },
    future: { kind: 'kind-of-a-newer-agent', message: 'nouveau' },
    arretee: "délai dépassé en attendant l'agent local",
    objet: { reason: 'x' },
  };
  const shell = fakeShell((method) => {
    if (method in rejections) throw rejections[method];
    return { method };
  });
  const call = createAgentCaller(shell.bridge);
  assert.deepEqual(await call('listFolders', { accountId: 'a' }), { method: 'listFolders' });
  assert.deepEqual(shell.calls[0]?.args, { method: 'listFolders', params: { accountId: 'a' } });
  const failure = (method: string) =>
    call(method).then(
      () => assert.fail(method),
      (error: unknown) => error,
    );
  const cases: [string, string | null, boolean][] = [
    ['absente', 'unknown-method', true],
    ['reformulee', 'unknown-method', true],
    ['ressemblante', 'internal', false],
    ['future', 'internal', false],
    // The shell's own refusals come as text, with no kind of their own.
    ['arretee', 'internal', false],
  ];
  for (const [method, kind, notOffered] of cases) {
    const error = await failure(method);
    assert.ok(error instanceof AgentCallError, method);
    assert.equal(agentErrorKind(error), kind, method);
    assert.equal(isNotOffered(error), notOffered, method);
  }
  const absent = (await failure('absente')) as AgentCallError;
  assert.equal(absent.message, 'Méthode d\'agent inconnue : "absente".');
  assert.deepEqual(absent.details, { method: 'absente' });
  // What is not an agent error goes on as it is.
  assert.deepEqual(await failure('objet'), { reason: 'x' });
  assert.equal(isNotOffered(new Error('Méthode d\'agent inconnue : "x".')), false);
});

test("a failed call's text is the catalogue's, in the page's language", () => {
  const catalogue: Record<string, string> = {
    'imap.error.authFailed': 'User name or password refused by the server.',
    'agent.error.internal': 'The local mail service failed.',
  };
  const t = (key: string) => catalogue[key] ?? key;
  const refused = new AgentCallError(
    'auth-failed',
    'Ouverture du compte "a" impossible : identifiant ou mot de passe refusé par le serveur.',
  );
  assert.equal(agentErrorText(refused, t), 'User name or password refused by the server.');
  // A failure with no kind of its own keeps the agent's words after the general text.
  assert.equal(
    agentErrorText(new AgentCallError('internal', 'boom'), t),
    'The local mail service failed. boom',
  );
  assert.equal(
    agentErrorText(new AgentCallError('internal', ''), t),
    'The local mail service failed.',
  );
  assert.equal(agentErrorText(new Error('du côté de la page'), t), 'du côté de la page');
});

test('a write refused for a full disk reads "disk full" in the page’s language, with what to do, never the engine’s words', () => {
  const refused = new AgentCallError('disk-full', 'database or disk is full');
  const cases: [Record<string, string>, RegExp][] = [
    [fr, /^Disque plein : libérez de l’espace sur le disque \(videz la corbeille/],
    [en, /^Disk full: free up space on the disk \(empty the trash/],
  ];
  for (const [catalogue, wording] of cases) {
    const shown = agentErrorText(refused, (key) => catalogue[key] ?? key);
    assert.match(shown, wording);
    assert.doesNotMatch(shown, /database|SQLITE|ENOSPC/);
  }
});

test('every agent error kind has its text in the catalogue', () => {
  for (const kind of Object.keys(AGENT_ERROR_KINDS) as AgentErrorKind[]) {
    const key = agentErrorTextKey(kind);
    assert.ok(key in fr && key in en, `${kind}: ${key}`);
  }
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
  shell.agentEvent('account-status', {
    accountId: 'a',
    online: false,
    nextRetryAt: '2026-01-05T09:00:05.000Z',
  });
  shell.agentEvent('account-status', { accountId: 'a', online: false, refused: 'auth-failed' });
  shell.agentEvent('account-status', { accountId: 'a', online: false, refused: 'une phrase' });
  shell.agentEvent('sync-domains-changed', { domains: [{ domain: 'contacts' }, { domain: 3 }] });
  shell.agentEvent('sync-domains-changed', { domains: [{ domain: 7 }] });
  shell.agentEvent('first-sync', { status: { state: 'done' } });
  shell.agentEvent('first-sync', { accountId: 'a', status: { state: 'done' } });
  shell.agentEvent('pending-actions', { accountId: 7 });
  shell.agentEvent('pending-actions', { accountId: 'a' });
  shell.agentEvent('accounts-changed', null);
  assert.deepEqual(got, [
    ['status', { accountId: 'a', online: true }],
    ['status', { accountId: 'a', online: false, nextRetryAt: '2026-01-05T09:00:05.000Z' }],
    ['status', { accountId: 'a', online: false, refused: 'auth-failed' }],
    ['status', { accountId: 'a', online: false }],
    ['domains', ['contacts']],
    ['first-sync', { accountId: 'a', status: { state: 'done' } }],
    ['pending', 'a'],
    ['accounts'],
  ]);
  for (const remove of removals) remove();
  assert.equal(shell.listenerCount('voldrane-agent://event'), 0);
});
