import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startEwsServer, type RunningEwsServer } from '@voldrane/testkit';
import { ExchangeFolderTransferStoppedError } from '../exchange/exchange-errors.ts';
import { ExchangeMailbox } from '../exchange/exchange-mailbox.ts';
import { EwsItemClient } from './ews-item-client.ts';
import { createEwsSender } from './ews-sender.ts';
import { EwsSoapClient, RequestGate } from './ews-soap.ts';

const user = { login: 'jdupont', password: 'mot de passe', ntHash: '' };

let server: RunningEwsServer;
let old: RunningEwsServer;
before(async () => {
  server = await startEwsServer({ user, auth: 'basic', archive: true });
  old = await startEwsServer({ user, auth: 'basic', archive: true, version: 'Exchange2010_SP2' });
});
after(async () => {
  await server.close();
  await old.close();
});

function client(on: RunningEwsServer, serverVersion?: string): EwsItemClient {
  const soap = new EwsSoapClient({
    endpoint: new URL(on.url),
    username: user.login,
    password: () => user.password,
    tls: { ca: on.ca.cert },
    gate: new RequestGate(),
    ...(serverVersion ? { serverVersion } : {}),
  });
  return new EwsItemClient({ soap });
}

const mime = (subject: string) => `From: a@example.org\r\nSubject: ${subject}\r\n\r\nx\r\n`;

test('a Basic server keeps Basic; the delta follows changes and an expired state restarts complete', async () => {
  const ews = client(server);
  const first = await ews.fetchDeltaSnapshot('f-junk', null);
  assert.deepEqual(first.itemIds, []);
  assert.equal(first.complete, true);
  const item = server.addItem('f-junk', mime('Pub'));
  const second = await ews.fetchDeltaSnapshot('f-junk', first.deltaLink);
  assert.deepEqual(second.itemIds, [item.id]);
  assert.equal(second.complete, false);
  assert.equal(second.states[item.id]?.read, false);
  server.expireSyncStates();
  const restarted = await ews.fetchDeltaSnapshot('f-junk', second.deltaLink);
  assert.equal(restarted.complete, true);
  assert.deepEqual(restarted.itemIds, [item.id]);
  assert.ok(server.headers.at(-1)!.authorization?.toString().startsWith('Basic '));
  ews.close();
});

test('a due date keeps a fitting start, starts on the due date otherwise, and retries a conflict', async () => {
  const ews = client(server);
  const late = server.addItem('f-inbox', mime('Tard'), {
    flag: { status: 'Flagged', start: '2026-06-10T00:00:00Z', due: '2026-06-20T00:00:00Z' },
  });
  const early = server.addItem('f-inbox', mime('Tôt'), {
    flag: { status: 'Flagged', start: '2026-05-01T00:00:00Z', due: '2026-06-20T00:00:00Z' },
  });
  server.conflictOnce(early.id);
  await ews.setFlags([late.id, early.id], { due: '2026-06-01' });
  assert.deepEqual(server.items.get(late.id)!.flag, {
    status: 'Flagged',
    start: '2026-06-01T00:00:00Z',
    due: '2026-06-01T00:00:00Z',
  });
  assert.deepEqual(server.items.get(early.id)!.flag, {
    status: 'Flagged',
    start: '2026-05-01T00:00:00Z',
    due: '2026-06-01T00:00:00Z',
  });
  ews.close();
});

test('a folder goes to the archive in batches with progress, and a stop leaves the rest in place', async () => {
  const projets = 'f-projets';
  server.folders.set(projets, { id: projets, name: 'Projets', parentId: 'root' });
  for (let i = 0; i < 3; i++) server.addItem(projets, mime(`Projet ${i}`));
  const progress: { done: number; total: number; bytesDone?: number }[] = [];
  const box = new ExchangeMailbox('acc', client(server), {
    onFolderTransfer: (p) => progress.push(p),
  });
  await box.listMailboxes();
  await box.renameMailbox('Projets', '#Archive/Projets');
  assert.deepEqual(
    progress.map((p) => [p.done, p.total]),
    [
      [0, 3],
      [3, 3],
    ],
  );
  assert.ok(progress[1]!.bytesDone! > 0);
  assert.equal(server.folders.has(projets), false);
  const moved = [...server.folders.values()].find((f) => f.name === 'Projets')!;
  assert.equal(moved.parentId, 'a-root');
  assert.equal([...server.items.values()].filter((i) => i.folderId === moved.id).length, 3);

  server.folders.set('f-suivi', { id: 'f-suivi', name: 'Suivi', parentId: 'root' });
  server.addItem('f-suivi', mime('Suivi'));
  const stopping = new ExchangeMailbox('acc', client(server), { stopRequested: () => true });
  await stopping.listMailboxes();
  await assert.rejects(
    stopping.renameMailbox('Suivi', '#Archive/Suivi'),
    ExchangeFolderTransferStoppedError,
  );
  assert.equal([...server.items.values()].filter((i) => i.folderId === 'f-suivi').length, 1);
  box.close();
  stopping.close();
});

test('Exchange 2010 offers neither archiving nor transfers, and its archive has no twins', async () => {
  const ews = client(old, 'Exchange2010');
  assert.equal(ews.archiveMessages, undefined);
  assert.equal(ews.transferMessages, undefined);
  const folders = await ews.listFolders();
  assert.ok(folders.some((f) => f.mailbox === 'archive' && f.parentId === null));
  assert.ok(!folders.some((f) => f.archiveTwinOf));
  assert.notEqual(client(old, 'Exchange2010_SP1').transferMessages, undefined);
  ews.close();
});

test('sending creates a draft, sets its recipients and sends it; a redirection is refused before any draft', async () => {
  const sender = createEwsSender(() => client(server));
  const before = server.operations.length;
  await assert.rejects(
    sender.send({
      from: 'jdupont@example.org',
      to: ['b@example.org'],
      bcc: ['cache@example.org'],
      subject: '',
      body: '',
      messageId: '<m1@example.org>',
      raw: 'From: jdupont@example.org\r\nTo: b@example.org\r\nSubject: x\r\n\r\nx\r\n',
    }),
    { name: 'EwsEnvelopeMismatchError' },
  );
  assert.equal(server.operations.length, before);
  await sender.send({
    from: 'jdupont@example.org',
    to: ['Dr B <b@example.org>'],
    bcc: ['cache@example.org'],
    subject: 'Envoi',
    body: 'Bonjour',
    messageId: '<m2@example.org>',
  });
  assert.deepEqual(server.operations.slice(before), ['CreateItem', 'UpdateItem', 'SendItem']);
  assert.deepEqual(server.sent.at(-1)!.to, ['b@example.org']);
});

test('tags become categories with change keys, and the master list gains the new ones once', async () => {
  const ews = client(server);
  server.categoryList =
    '<?xml version="1.0"?><categories default="x"><category name="Work" color="1"/></categories>';
  const item = server.addItem('f-inbox', mime('Étiquettes'), { categories: ['Ancienne'] });
  await ews.updateCategories!([item.id], {
    add: ['Urgent', 'work'],
    remove: ['ancienne'],
    colors: { Urgent: 'preset0', work: 'preset1' },
  });
  assert.deepEqual(server.items.get(item.id)!.categories, ['Urgent', 'work']);
  const names = [...server.categoryList!.matchAll(/<category name="([^"]*)" color="(\d+)"/g)].map(
    (m) => `${m[1]}:${m[2]}`,
  );
  assert.deepEqual(names, ['Work:1', 'Urgent:0']);
  assert.match(server.categoryList!, /guid="\{[0-9A-F-]{36}\}" renameOnFirstUse="0"/);
  await ews.updateCategories!([item.id], { add: [], remove: ['Urgent', 'work'], colors: {} });
  assert.deepEqual(server.items.get(item.id)!.categories, []);
  ews.close();
});
