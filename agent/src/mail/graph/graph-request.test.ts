import assert from 'node:assert/strict';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { after, before, test } from 'node:test';
import { startGraphServer, type RunningGraphServer } from '@voldrane/testkit';
import { runBatch } from './graph-batch.ts';
import { GraphApiError } from './graph-errors.ts';
import { GraphRequester, RequestGate, retryWait } from './graph-request.ts';

let server: RunningGraphServer;
let valid = new Set(['jeton-1']);
before(async () => {
  server = await startGraphServer({ checkToken: async (t) => valid.has(t) });
  setDefaultCACertificates([...getCACertificates('default'), server.ca.cert]);
});
after(() => server?.close());

/** A requester whose token provider and waits the test watches. */
function requester(tokens: string[] = ['jeton-1']) {
  const asked: string[] = [];
  const waits: number[] = [];
  let expired = 0;
  let at = 0;
  const graph = new GraphRequester({
    baseUrl: server.baseUrl,
    token: async () => {
      const token = tokens[Math.min(at, tokens.length - 1)]!;
      asked.push(token);
      return token;
    },
    expireToken: () => {
      expired++;
      at++;
    },
    gate: new RequestGate(4),
    sleep: async (ms) => {
      waits.push(ms);
    },
  });
  return { graph, asked, waits, expired: () => expired };
}

test('a token refused once is renewed silently and the request goes through', async () => {
  valid = new Set(['jeton-2']);
  const { graph, asked, expired } = requester(['jeton-1', 'jeton-2']);
  const folders = await graph.json<{ value: unknown[] }>('/me/mailFolders?$top=250');
  assert.ok(folders.value.length >= 6);
  assert.deepEqual(asked, ['jeton-1', 'jeton-2']);
  assert.equal(expired(), 1);
  // A second refusal is not retried: the mailbox must be connected again.
  const stale = requester(['jeton-1', 'jeton-3']);
  await assert.rejects(stale.graph.json('/me/mailFolders'), (e: unknown) => {
    assert.ok(e instanceof GraphApiError);
    assert.equal(e.status, 401);
    assert.equal(e.code, 'InvalidAuthenticationToken');
    assert.equal(e.authenticationFailed, true);
    assert.doesNotMatch(e.message, /jeton-/);
    return true;
  });
  valid = new Set(['jeton-1']);
});

test('throttling: Retry-After in seconds or as a date is waited, above a minute it is not', async () => {
  const { graph, waits } = requester();
  server.fail({ path: /^\/me\/mailFolders$/, status: 429, headers: { 'retry-after': '2' } });
  server.fail({
    path: /^\/me\/mailFolders$/,
    status: 429,
    headers: { 'retry-after': new Date(Date.now() + 5_000).toUTCString() },
  });
  await graph.json('/me/mailFolders');
  assert.equal(waits[0], 2000);
  assert.ok(waits[1]! > 3000 && waits[1]! <= 5000, `attente ${waits[1]}`);

  waits.length = 0;
  server.fail({ path: /^\/me\/mailFolders$/, status: 429, headers: { 'retry-after': '120' } });
  await assert.rejects(graph.json('/me/mailFolders'), { name: 'GraphApiError', status: 429 });
  assert.deepEqual(waits, [], 'two minutes are not waited for');

  // 503 is retried for reads, never for a POST; without Retry-After the wait doubles.
  server.fail({ method: 'GET', path: /^\/me\/mailFolders$/, status: 503, times: 2 });
  await graph.json('/me/mailFolders');
  assert.deepEqual(waits, [1000, 2000]);
  server.fail({ method: 'POST', path: /^\/me\/mailFolders$/, status: 503 });
  await assert.rejects(
    graph.json('/me/mailFolders', { method: 'POST', json: { displayName: 'X' } }),
    { status: 503, message: 'Refus 503' },
  );
  assert.deepEqual(waits, [1000, 2000]);
  assert.equal(
    retryWait(new Date(Date.now() - 10_000).toUTCString(), 0),
    0,
    'a past date waits nothing',
  );
});

test('a next link off the Graph endpoint is refused before any token goes out', async () => {
  const { graph, asked } = requester();
  for (const link of [
    'https://ailleurs.example/v1.0/me/mailFolders',
    `${server.baseUrl.replace('/v1.0', '/beta')}/me/mailFolders`,
    server.baseUrl.replace('https://', 'https://u:p@') + '/me',
  ])
    await assert.rejects(graph.json(link, {}, '[GraphInboxFocusOverridesClient]'), {
      name: 'GraphForeignLinkError',
      message: '[GraphInboxFocusOverridesClient] Page suivante hors de Microsoft Graph : refusée.',
    });
  assert.deepEqual(asked, []);
  await graph.json(`${server.baseUrl}/me/mailFolders?$skip=0`);
});

test('batches: answers by entry, 404 and 412 to their handlers, 424 and throttled entries again', async () => {
  const { graph, waits } = requester();
  const ids = [1, 2, 3, 4].map(
    (n) => server.addMessage('f-inbox', `Subject: ${n}\r\nMessage-ID: <${n}@b>\r\n\r\nx\r\n`).id,
  );
  server.fail({
    method: 'PATCH',
    path: new RegExp(`/messages/${ids[1]}$`),
    status: 429,
    headers: { 'retry-after': '3' },
  });
  const notFound: string[] = [];
  const conflicts: string[] = [];
  const requests = [
    ...ids.map((id) => ({
      itemId: id,
      method: 'PATCH',
      url: `/me/messages/${id}`,
      body: { isRead: true },
    })),
    { itemId: 'absent', method: 'GET', url: '/me/messages/absent' },
    {
      itemId: ids[3]!,
      method: 'PATCH',
      url: `/me/messages/${ids[3]}`,
      body: { isRead: false },
      headers: { 'if-match': 'W/"0"' },
    },
  ];
  const answers = await runBatch(graph, requests, {
    onNotFound: (r) => void notFound.push(r.itemId),
    onConflict: (r) => void conflicts.push(r.itemId),
  });
  assert.deepEqual([...answers.keys()].sort(), [0, 1, 2, 3]);
  assert.deepEqual(notFound, ['absent']);
  assert.deepEqual(conflicts, [ids[3]]);
  assert.deepEqual(waits, [3000]);
  for (const id of ids) assert.equal(server.messages.get(id)!.isRead, true);
  const sent = server.requests.filter((r) => r.path === '/$batch');
  const first = JSON.parse(sent.at(-2)!.body.toString()) as {
    requests: { id: string; dependsOn?: string[] }[];
  };
  assert.deepEqual(
    first.requests[1]!.dependsOn,
    [first.requests[0]!.id],
    'each entry waits for the one before',
  );

  server.fail({ path: /^\/\$batch$/, status: 200, body: { responses: [] } });
  await assert.rejects(runBatch(graph, requests.slice(0, 1)), {
    message: `[GraphExchangeMailboxClient] Lot $batch sans réponse pour le message "${ids[0]}".`,
  });
  server.fail({
    path: /^\/me\/messages\/absent$/,
    status: 400,
    body: { error: { code: 'ErrorInvalidIdMalformed', message: 'Identifiant illisible.' } },
  });
  await assert.rejects(runBatch(graph, [requests[4]!]), {
    name: 'GraphApiError',
    status: 400,
    code: 'ErrorInvalidIdMalformed',
    message: 'Identifiant illisible.',
  });
});
