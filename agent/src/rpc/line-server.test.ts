import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PassThrough } from 'node:stream';
import { AgentRpcLineServer } from './line-server.ts';
import { AccountOpenError } from '../sessions/errors.ts';
import { ZortakTokenExchangeError } from '../identity/zortak-client.ts';
import {
  AttachmentBodyUnavailableError,
  AttachmentNotFoundError,
  LocalFolderNotFoundError,
  SourceUnavailableError,
} from '../messages/message-transport.ts';
import {
  OAuthProviderUnavailableError,
  OAuthProviderUnreachableError,
} from '../oauth/token-endpoint.ts';
import { InvalidTokenRecordError } from '../oauth/token-record.ts';
import { LoopLagMonitor } from './loop-lag.ts';
import { failureReasons, loopVerdict, probeLine } from './probes.ts';

function server() {
  const input = new PassThrough();
  const output = new PassThrough();
  const logs: string[] = [];
  const replies: Record<string, unknown>[] = [];
  output.on('data', (d: Buffer) =>
    d
      .toString()
      .trim()
      .split('\n')
      .forEach((l) => replies.push(JSON.parse(l))),
  );
  const s = new AgentRpcLineServer(input, output, { log: (l) => logs.push(l) });
  return { s, input, logs, replies };
}

const wait = (ms: number) => new Promise((r) => setTimeout(r, ms));

test('a slow method does not hold up the next line; failures carry their message', async () => {
  const { s, input, replies, logs } = server();
  s.method('lent', async () => {
    await wait(250);
    return 'fin';
  });
  s.method('vite', () => 42);
  s.method('rien', () => undefined);
  s.method('rejet', () => Promise.reject('texte seul'));
  input.write('{"id":1,"method":"lent"}\n{"id":2,"method":"vite"}\n{"id":3,"method":"rien"}\n');
  input.write('{"id":4,"method":"rejet"}\n');
  // Each call's probe line follows its reply.
  await until(() => replies.length === 4 && logs.length === 2);
  assert.deepEqual(replies, [
    { id: 2, result: 42 },
    { id: 3 },
    { id: 4, error: { kind: 'internal', message: 'texte seul' } },
    { id: 1, result: 'fin' },
  ]);
  assert.equal(logs.length, 2);
  assert.match(logs[0]!, /^\[sonde\] rejet ÉCHEC \d+ ms \(erreur\) — boucle (libre|BLOQUÉE)/);
  assert.match(
    logs[1]!,
    /^\[sonde\] lent LENT \d{3,} ms, réponse 0 Ko — boucle (libre \(\d+ ms\) : l'appel attendait|BLOQUÉE)/,
  );
  s.close();
});

test('events are written as whole lines', () => {
  const { s, replies } = server();
  s.notify('pending-actions', { accountId: 'a' });
  assert.deepEqual(replies, [{ event: 'pending-actions', payload: { accountId: 'a' } }]);
  s.close();
});

test('lines for a slow reader wait in the server, in order and whole, and are all out when flushed() resolves', async () => {
  const input = new PassThrough();
  // A reader that takes nothing yet, with a small buffer, as a busy window would be.
  const output = new PassThrough({ highWaterMark: 4_096 });
  const s = new AgentRpcLineServer(input, output, { log: () => {} });
  const text = 'Électrocardiogramme sans anomalie. '.repeat(3_000);
  const line = Buffer.byteLength(JSON.stringify({ event: 'rows', payload: { n: 0, text } })) + 1;
  for (let n = 0; n < 20; n++) s.notify('rows', { n, text });
  // The output holds the line that filled it, not the twenty.
  assert.ok(output.writableLength <= line + 1, `${output.writableLength} bytes held`);

  let received = '';
  output.on('data', (chunk: Buffer) => (received += chunk.toString()));
  await s.flushed();
  const lines = received.split('\n');
  assert.equal(lines.pop(), '');
  assert.deepEqual(
    lines.map((l) => JSON.parse(l) as { payload: { n: number; text: string } }),
    Array.from({ length: 20 }, (_, n) => ({ event: 'rows', payload: { n, text } })),
  );
  s.close();
});

test('probe lines: 199 ms is silent, 200 ms is slow, failures name their kind', () => {
  const ok = (ms: number, replyLength = 0) =>
    probeLine('listMessages', {}, ms, { ok: true, result: null, replyLength });
  assert.equal(ok(199), null);
  assert.equal(ok(200, 1536), '[sonde] listMessages LENT 200 ms, réponse 2 Ko');
  const search = probeLine(
    'searchMessages',
    { criteria: { text: 'x', from: 'y', to: undefined } },
    5,
    {
      ok: false,
      error: new TypeError('boom'),
    },
  );
  assert.equal(search, '[sonde] searchMessages ÉCHEC 5 ms (TypeError), critères from+text');
  assert.equal(
    probeLine('searchMessages', {}, 300, { ok: true, result: [], replyLength: 2 }),
    '[sonde] searchMessages LENT 300 ms, réponse 0 Ko, critères aucun',
  );
  const sync = probeLine('calendarCalDavSync', {}, 250, {
    ok: true,
    replyLength: 10,
    result: {
      createdLocally: 1,
      updatedLocally: 2,
      deletedLocally: 0,
      pushedToServer: 3,
      failed: 'x',
      failures: ['put HTTP 412', 'put HTTP 412', 'lecture Timeout', 'Patient Dupont'],
      refetched: { modified: 1 },
    },
  });
  assert.equal(
    sync,
    '[sonde] calendarCalDavSync LENT 250 ms, réponse 0 Ko, créés 1, mis à jour 2, supprimés 0, poussés 3, échecs ? ' +
      '(put HTTP 412 ×2, lecture Timeout) ; redemandées : modifiées ici 1, en double 0, sans empreinte 0',
  );
});

test('failure reasons keep kinds and codes, never the message', () => {
  const make = (
    fields: Record<string, unknown>,
    message = 'message privé de dr.martin@example.org',
  ) => Object.assign(new Error(message), fields);
  const cases: [Error, string][] = [
    [make({ code: 'ECONNRESET' }), ' : ECONNRESET'],
    [make({ code: 'pas un code !' }), ''],
    [make({ code: 12, cause: { code: 'ETIMEDOUT' } }), ' : cause ETIMEDOUT'],
    [
      make({ stage: 'corps', responseStatus: 'NO', serverResponseCode: 'OVERQUOTA' }),
      ' : étape corps, IMAP NO OVERQUOTA',
    ],
    [make({ status: 404, method: 'GET' }), ' : HTTP GET 404'],
    [make({ status: 700 }), ''],
    // The agent's own sentence says nothing to the probe, however it begins.
    [make({}, 'Corps indisponible hors-ligne pour le message 12'), ''],
    [new AttachmentBodyUnavailableError('12'), ' : sorte body-unavailable-offline'],
    [new SourceUnavailableError('12'), ' : sorte source-unavailable-offline'],
    [new LocalFolderNotFoundError('f-1'), ' : sorte local-folder-not-found'],
    [new AttachmentNotFoundError('Pièce jointe introuvable'), ' : sorte attachment-not-found'],
    [
      new OAuthProviderUnreachableError('ENOTFOUND'),
      ' : sorte oauth-provider-unreachable, ENOTFOUND',
    ],
    [new OAuthProviderUnavailableError(503), ' : sorte oauth-provider-unavailable'],
    [new InvalidTokenRecordError(), ' : sorte oauth-record-invalid'],
    [new AccountOpenError('cabinet', 'timeout', new Error('x')), ' : sorte timeout'],
  ];
  for (const [error, expected] of cases) assert.equal(failureReasons(error), expected);
});

test('the probe line of a kinded failure names its kind and leaves out its message', () => {
  const error = new AttachmentNotFoundError(
    'Pièce jointe introuvable : "2" sur le message "dr.martin@example.org".',
  );
  assert.equal(
    probeLine('getAttachment', { attachmentId: '2' }, 12, { ok: false, error }),
    '[sonde] getAttachment ÉCHEC 12 ms (AttachmentNotFoundError : sorte attachment-not-found)',
  );
});

test('the loop verdict tells blocking work from waiting', () => {
  const monitor = new LoopLagMonitor();
  monitor.record({ time: 1_000, lag: 20 });
  monitor.record({ time: 1_400, lag: 350 });
  monitor.record({ time: 3_000, lag: 900 });
  assert.equal(monitor.worstLag(900, 1_200), 350);
  assert.equal(monitor.worstLag(500, 900), 20);
  assert.equal(monitor.worstLag(1_500, 1_800), 0);
  assert.match(
    loopVerdict(350),
    /boucle BLOQUÉE 350 ms pendant l'appel : du travail synchrone occupait le fil$/,
  );
  assert.match(loopVerdict(99.6), /boucle BLOQUÉE 100 ms/);
  assert.match(loopVerdict(20), /boucle libre \(20 ms\)/);
  for (let i = 0; i < 3_100; i++) monitor.record({ time: i, lag: 0 });
  assert.equal(monitor.size, 3_000);
});

test('a line over the bound gets an error under its id, and the next line is served', async () => {
  const input = new PassThrough();
  const output = new PassThrough();
  const replies: Record<string, unknown>[] = [];
  const logs: string[] = [];
  output.on('data', (d: Buffer) =>
    d
      .toString()
      .trim()
      .split('\n')
      .forEach((l) => replies.push(JSON.parse(l))),
  );
  const s = new AgentRpcLineServer(input, output, {
    log: (l) => logs.push(l),
    maxLineBytes: 1_000,
  });
  s.method('sendMessage', () => ({ messageId: '<x@y>' }));
  const big = JSON.stringify({
    id: 'envoi-1',
    method: 'sendMessage',
    params: { message: { attachments: [{ dataBase64: 'QUJD'.repeat(2_000) }] } },
  });
  // The overlong line arrives in small pieces, the next request right behind it.
  for (let at = 0; at < big.length; at += 700) input.write(big.slice(at, at + 700));
  input.write(`\n{"id":2,"method":"sendMessage","params":{"message":{"subject":"é"}}}\n`);
  await until(() => replies.length === 2 && logs.length === 1);
  assert.deepEqual(replies, [
    {
      id: 'envoi-1',
      error: {
        kind: 'request-too-long',
        message:
          "Requête trop volumineuse : une ligne de plus de 1000 octets n'est pas lue (pièces jointes trop lourdes).",
        details: { limitBytes: 1_000 },
      },
    },
    { id: 2, result: { messageId: '<x@y>' } },
  ]);
  assert.deepEqual(logs, [
    '[sonde] sendMessage ÉCHEC 0 ms (RequestLineTooLongError : sorte request-too-long)',
  ]);
  s.close();
});

test('an error crosses with the kind it declares and its details; any other throw is internal', async () => {
  const { s, input, replies } = server();
  const refused = new AccountOpenError('cabinet', 'auth-failed', new Error('Command failed'));
  const cases: [string, () => unknown, Record<string, unknown>][] = [
    [
      'ouvrir',
      () => Promise.reject(refused),
      {
        kind: 'auth-failed',
        message: refused.message,
        details: { accountId: 'cabinet' },
      },
    ],
    [
      'echange',
      () => {
        throw new ZortakTokenExchangeError(400, 'invalid_grant');
      },
      {
        kind: 'token-exchange-refused',
        message: "L'échange de jeton avec Zortak a échoué (statut 400, erreur « invalid_grant »).",
        details: { status: 400, error: 'invalid_grant' },
      },
    ],
    [
      'plante',
      () => {
        throw new TypeError("Cannot read properties of undefined (reading 'x')");
      },
      { kind: 'internal', message: "Cannot read properties of undefined (reading 'x')" },
    ],
    // A kind the contract does not list, and details that are not plain, do not cross.
    [
      'inventee',
      () => {
        throw Object.assign(new Error('refus'), {
          errorKind: 'auth-failed-partout',
          errorDetails: { accountId: 'a' },
        });
      },
      { kind: 'internal', message: 'refus' },
    ],
    // A write refused for want of room, however the layer that met it said so.
    [
      'ecriture',
      () => {
        throw Object.assign(new Error('ENOSPC: no space left on device, write'), {
          code: 'ENOSPC',
        });
      },
      { kind: 'disk-full', message: 'ENOSPC: no space left on device, write' },
    ],
    [
      'magasin',
      () => {
        throw Object.assign(new Error('database or disk is full'), { code: 'SQLITE_FULL' });
      },
      { kind: 'disk-full', message: 'database or disk is full' },
    ],
    [
      'quota',
      () => {
        throw new Error('journal non écrit', {
          cause: Object.assign(new Error('EDQUOT: disk quota exceeded'), { code: 'EDQUOT' }),
        });
      },
      { kind: 'disk-full', message: 'journal non écrit' },
    ],
    [
      'detaillee',
      () => {
        throw Object.assign(new Error('adresse'), {
          errorKind: 'feed-address-refused',
          errorDetails: { field: 'url', nested: { a: 1 }, text: 'x'.repeat(10_000), 'bad key': 1 },
        });
      },
      { kind: 'feed-address-refused', message: 'adresse', details: { field: 'url' } },
    ],
  ];
  for (const [name, handler] of cases) s.method(name, handler);
  cases.forEach(([name], id) => input.write(`${JSON.stringify({ id, method: name })}\n`));
  input.write('{"id":"x","method":"absente"}\n');
  await until(() => replies.length === cases.length + 1);
  const byId = new Map(replies.map((r) => [r.id, r]));
  cases.forEach(([name, , error], id) => assert.deepEqual(byId.get(id), { id, error }, name));
  assert.deepEqual(byId.get('x'), {
    id: 'x',
    error: {
      kind: 'unknown-method',
      message: 'Méthode d\'agent inconnue : "absente".',
      details: { method: 'absente' },
    },
  });
  s.close();
});

test('an idle server keeps no ticker; a call runs it until the call and its probe line are done', async () => {
  const monitor = new LoopLagMonitor();
  const input = new PassThrough();
  const output = new PassThrough();
  const logs: string[] = [];
  const replies: unknown[] = [];
  output.on('data', (d: Buffer) => replies.push(d.toString()));
  const s = new AgentRpcLineServer(input, output, { log: (l) => logs.push(l), monitor });
  assert.equal(monitor.running, false, 'nothing ticks before the first call');
  let finish = (): void => undefined;
  s.method('attente', () => new Promise<string>((resolve) => (finish = () => resolve('ok'))));
  s.method('echec', () => Promise.reject(new Error('refusé')));
  input.write('{"id":1,"method":"attente"}\n');
  await until(() => monitor.running);
  finish();
  await until(() => replies.length === 1);
  assert.equal(monitor.running, false, 'a quick call that succeeded writes no probe and stops it');
  // A failure writes a probe line a moment later, with the loop's verdict: the ticker runs until then.
  input.write('{"id":2,"method":"echec"}\n');
  await until(() => replies.length === 2);
  assert.equal(monitor.running, true);
  await until(() => logs.length === 1);
  // Which verdict depends on what else the machine runs; that one is given is the point.
  assert.match(logs[0]!, /echec ÉCHEC .* — boucle (libre|BLOQUÉE)/);
  assert.equal(monitor.running, false);
  s.close();
});

async function until(condition: () => boolean): Promise<void> {
  const deadline = Date.now() + 60_000;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`condition not met: ${condition}`);
    await new Promise((r) => setImmediate(r));
  }
}
