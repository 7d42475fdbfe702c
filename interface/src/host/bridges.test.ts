import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  AgentCallError,
  agentErrorCode,
  createAgentCaller,
  createAgentEvents,
} from './agent-caller.ts';
import { addAccountParams, AgentMailTransport, parsePop3Status } from './agent-mail-transport.ts';
import { createAgentAdapters, WRITE_ONLY_SECRET_TEXT } from './agent-adapters.ts';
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
  ];
  for (const [text, code] of cases) assert.equal(agentErrorCode(text), code, text);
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

test('a folder subscription stopped before the answer never listens and still unsubscribes', async () => {
  let answer!: (value: unknown) => void;
  const methods: [string, any][] = [];
  const shell = fakeShell((method, params) => {
    methods.push([method, params]);
    if (method === 'subscribe') return new Promise((resolve) => (answer = resolve));
    return null;
  });
  const transport = new AgentMailTransport(
    createAgentCaller(shell.bridge),
    createAgentEvents(shell.bridge),
  );
  const seen: unknown[] = [];
  const stop = transport.subscribe('a', 'INBOX', (change) => seen.push(change));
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

  const stop2 = transport.subscribe('a', 'INBOX', (change) => seen.push(change));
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
  const transport = new AgentMailTransport(
    createAgentCaller(shell.bridge),
    createAgentEvents(shell.bridge),
  );
  const got: unknown[] = [];
  const removals = [
    transport.onAccountStatus((v) => got.push(['status', v])),
    transport.onPairingRequest((v) => got.push(['pairing', v])),
    transport.onSyncDomainsChanged((v) => got.push(['domains', v])),
    transport.onPop3Relay((v) => got.push(['pop3', v])),
    transport.onAccountsChanged(() => got.push(['accounts'])),
  ];
  await tick();
  assert.equal(
    shell.listenerCount('voldrane-agent://event'),
    5,
    'one subscription per registration',
  );
  shell.agentEvent('account-status', { accountId: 'a', online: true });
  shell.agentEvent('pairing-request', { count: 2 });
  shell.agentEvent('pairing-request', { count: -1 });
  shell.agentEvent('pairing-request', { count: 1.5 });
  shell.agentEvent('sync-domains-changed', { domains: [{ domain: 'contacts' }, { domain: 3 }] });
  shell.agentEvent('sync-domains-changed', { domains: [{ domain: 7 }] });
  shell.agentEvent('pop3-relay', { accountId: 'a', status: 'garbage' });
  shell.agentEvent('pop3-relay', {
    accountId: 'a',
    status: { failure: { reason: 'odd', at: 't' } },
  });
  shell.agentEvent('accounts-changed', null);
  assert.deepEqual(got, [
    ['status', { accountId: 'a', online: true }],
    ['pairing', 2],
    ['pairing', 0],
    ['pairing', 0],
    ['domains', ['contacts']],
    ['pop3', { accountId: 'a', status: { failure: { reason: 'failed', at: 't' } } }],
    ['accounts'],
  ]);
  for (const remove of removals) remove();
  assert.equal(shell.listenerCount('voldrane-agent://event'), 0);
  assert.equal(parsePop3Status({ lastSuccessAt: 5 }), null);
});

test('connection parameters by kind of account', () => {
  const base = {
    id: 'account_1',
    email: 'dr@exemple.fr',
    endpoints: { imapHost: 'imap', imapPort: 993, smtpHost: 'smtp', smtpPort: 465 },
    tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
  };
  const cases: [object, object][] = [
    [
      { ...base, type: 'mssante', auth: { kind: 'pro-sante-connect', tokenSecretRef: 't' } },
      {
        tokenSecretRef: 't',
        username: 'dr@exemple.fr',
        tls: { ...base.tls, trustAnchors: 'igc-sante' },
      },
    ],
    [
      { ...base, type: 'imap', auth: { kind: 'oauth2', username: 'me@x.fr', tokenSecretRef: 't' } },
      { username: 'me@x.fr', tokenSecretRef: 't' },
    ],
    [
      {
        ...base,
        type: 'imap',
        protocol: 'pop3',
        pop3DeleteAfterFetch: true,
        auth: { kind: 'password', passwordSecretRef: 'p' },
      },
      {
        passwordSecretRef: 'p',
        username: 'dr@exemple.fr',
        protocol: 'pop3',
        pop3DeleteAfterFetch: true,
      },
    ],
    [
      {
        ...base,
        type: 'imap',
        protocol: 'ews',
        ewsUrl: 'https://e/EWS',
        sharedMailbox: true,
        auth: { kind: 'password', username: 'dom\\u', passwordSecretRef: 'p' },
      },
      {
        username: 'dom\\u',
        passwordSecretRef: 'p',
        protocol: 'ews',
        ewsUrl: 'https://e/EWS',
        ewsSharedMailbox: 'dr@exemple.fr',
      },
    ],
  ];
  for (const [account, expected] of cases) {
    const params = addAccountParams(account as Record<string, unknown>);
    assert.equal(params.accountId, 'account_1');
    assert.equal(params.fromAddress, 'dr@exemple.fr');
    for (const [key, value] of Object.entries(expected)) assert.deepEqual(params[key], value, key);
  }
});

test('adapters: write-only secrets, OAuth providers, file bytes as base64', async () => {
  const seen: [string, any][] = [];
  const call = async (method: string, params: any) => {
    seen.push([method, params]);
    if (method === 'setSecret') return { ref: 'ref-1' };
    if (method === 'oauthProviders') return ['google', 3];
    return null;
  };
  const adapters = createAgentAdapters(call);
  assert.equal(await adapters.secretStore.setSecret('pw'), 'ref-1');
  await assert.rejects(adapters.secretStore.getSecret(), { message: WRITE_ONLY_SECRET_TEXT });
  assert.deepEqual(await adapters.oauth.providers(), ['google']);
  await adapters.oauth.signIn('microsoft', ['google']);
  assert.deepEqual(seen.at(-1), [
    'oauthSignIn',
    { provider: 'microsoft', client: { clientId: 'voldrane-desktop' } },
  ]);
  await assert.rejects(adapters.oauth.signIn('yahoo', ['google']), {
    message: 'Aucune application OAuth inscrite pour "yahoo".',
  });
  await adapters.drafts.save({
    id: 'd',
    attachments: [{ filename: 'é.txt', mimeType: 'text/plain', data: new Uint8Array([104, 105]) }],
  });
  assert.deepEqual(seen.at(-1)?.[1].draft.attachments, [
    { filename: 'é.txt', mimeType: 'text/plain', dataBase64: 'aGk=' },
  ]);
});
