import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startEwsServer, type RunningEwsServer } from '@voldrane/testkit';
import { EwsApiError } from './ews-errors.ts';
import { EwsSoapClient, RequestGate, checkedMessages, ntlmScheme } from './ews-soap.ts';

// MS-NLMP's example password "Password" and its published NT hash.
const user = {
  login: 'CORP\\User',
  password: 'Password',
  ntHash: 'a4f49c406510bdcab6824ee7c30fd852',
};
const GET_INBOX =
  '<m:GetFolder><m:FolderShape><t:BaseShape>IdOnly</t:BaseShape></m:FolderShape><m:FolderIds><t:DistinguishedFolderId Id="inbox"/></m:FolderIds></m:GetFolder>';

let rsa: RunningEwsServer;
let ecdsa: RunningEwsServer;
before(async () => {
  rsa = await startEwsServer({ user });
  ecdsa = await startEwsServer({ user, digest: 'sha384' });
});
after(async () => {
  await rsa.close();
  await ecdsa.close();
});

function client(
  server: RunningEwsServer,
  extra: { sleep?: (ms: number) => Promise<void>; gate?: RequestGate } = {},
) {
  return new EwsSoapClient({
    endpoint: new URL(server.url),
    username: user.login,
    password: () => user.password,
    tls: { ca: server.ca.cert },
    gate: extra.gate ?? new RequestGate(),
    sleep: extra.sleep ?? (async () => undefined),
  });
}

test('a 401 offering Negotiate and NTLM switches to NTLM, bound to each certificate the server holds', async () => {
  for (const server of [rsa, ecdsa]) {
    const ews = client(server);
    const before = server.ntlm.length;
    const text = await ews.call('GetFolder', GET_INBOX);
    assert.equal(ews.authScheme, 'NTLM');
    assert.equal(checkedMessages(text).length, 1);
    await ews.call('GetFolder', GET_INBOX);
    const checks = server.ntlm.slice(before);
    assert.equal(checks.length, 2, 'one handshake per request');
    for (const check of checks)
      assert.deepEqual(check, {
        user: 'User',
        domain: 'CORP',
        ntProofOk: true,
        micOk: true,
        bindingOk: true,
        targetName: 'HTTP/127.0.0.1',
      });
    const headers = server.headers.at(-1)!;
    assert.equal(headers['user-agent'], 'Voldrane-EWS/1');
    assert.equal(headers['content-type'], 'text/xml; charset=utf-8');
    assert.equal(
      headers.soapaction,
      '"http://schemas.microsoft.com/exchange/services/2006/messages/GetFolder"',
    );
    ews.close();
  }
  assert.equal(ntlmScheme('Negotiate, NTLM'), 'NTLM');
  assert.equal(ntlmScheme(['Negotiate']), 'Negotiate');
  assert.equal(ntlmScheme('Basic realm="x"'), null);
});

test('concurrent first requests wait for the first answer before choosing the scheme', async () => {
  const ews = client(rsa);
  const before = rsa.headers.length;
  await Promise.all([1, 2, 3, 4, 5, 6].map(() => ews.call('GetFolder', GET_INBOX)));
  assert.equal(rsa.headers.length - before, 6);
  ews.close();
});

test('busy answers are retried after the back-off the server names, else 1 s doubling', async () => {
  const waits: number[] = [];
  const ews = client(rsa, { sleep: async (ms) => void waits.push(ms) });
  rsa.busy('GetFolder', 2, 500);
  await ews.call('GetFolder', GET_INBOX);
  assert.deepEqual(waits, [500, 500]);
  waits.length = 0;
  rsa.unavailable('GetFolder', 2);
  await ews.call('GetFolder', GET_INBOX);
  assert.deepEqual(waits, [1_000, 2_000], 'a 503 on a read counts as busy');
  waits.length = 0;
  rsa.busy('GetFolder', 4);
  const text = await ews.call('GetFolder', GET_INBOX);
  assert.deepEqual(waits, [1_000, 2_000, 4_000]);
  assert.match(text, /ErrorServerBusy/, 'after three retries the busy answer is returned as it is');
  ews.close();
});

test('a back-off above 60 s is not waited for and a 503 on a write is not retried', async () => {
  const waits: number[] = [];
  const ews = client(rsa, { sleep: async (ms) => void waits.push(ms) });
  rsa.busy('GetFolder', 1, 120_000);
  await assert.rejects(
    ews.call('GetFolder', GET_INBOX),
    (e: EwsApiError) => e.code === 'ErrorServerBusy' && e.status === 200,
  );
  rsa.unavailable('CreateItem', 1);
  await assert.rejects(
    ews.call('CreateItem', '<m:CreateItem/>'),
    (e: EwsApiError) =>
      e.status === 503 && e.message === 'Exchange Web Services a répondu avec le statut 503.',
  );
  assert.deepEqual(waits, []);
  ews.close();
});

test('the gate lets four requests run at once and queues the rest in order', async () => {
  const gate = new RequestGate();
  let peak = 0;
  const order: number[] = [];
  const release: (() => void)[] = [];
  const works = [0, 1, 2, 3, 4, 5].map((i) =>
    gate.run(async () => {
      peak = Math.max(peak, gate.running);
      await new Promise<void>((r) => release.push(r));
      order.push(i);
    }),
  );
  await new Promise((r) => setImmediate(r));
  assert.equal(release.length, 4);
  while (release.length) {
    release.shift()!();
    await new Promise((r) => setImmediate(r));
  }
  await Promise.all(works);
  assert.equal(peak, 4);
  assert.deepEqual(order, [0, 1, 2, 3, 4, 5]);
});

test('a refused response message fails with its text unless its code is tolerated', () => {
  const answer = (cls: string, code: string, text = '') =>
    `<Envelope><Body><m:GetItemResponseMessage ResponseClass="${cls}">${text ? `<m:MessageText>${text}</m:MessageText>` : ''}<m:ResponseCode>${code}</m:ResponseCode></m:GetItemResponseMessage></Body></Envelope>`;
  assert.deepEqual(checkedMessages(answer('Error', 'ErrorItemNotFound'), ['ErrorItemNotFound']), [
    null,
  ]);
  assert.throws(
    () => checkedMessages(answer('Error', 'ErrorAccessDenied', 'Accès refusé')),
    /Accès refusé/,
  );
  assert.throws(() => checkedMessages(answer('Error', '')), /refusé l'opération \(sans code\)/);
  assert.throws(() => checkedMessages('<Envelope/>'), /sans aucun "ResponseMessage"/);
});
