import assert from 'node:assert/strict';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { after, before, test } from 'node:test';
import { FOREIGN_UPLOAD_HOST, startGraphServer, type RunningGraphServer } from '@voldrane/testkit';
import { ExchangeMailbox } from '../exchange/exchange-mailbox.ts';
import { GraphItemClient } from './graph-item-client.ts';
import { GraphRequester, RequestGate } from './graph-request.ts';
import { createGraphSender } from './graph-sender.ts';
import { UPLOAD_CHUNK_BYTES } from './graph-uploads.ts';

let server: RunningGraphServer;
let foreign: RunningGraphServer;
before(async () => {
  // Two entries a page: every listing and delta is followed over its next links.
  server = await startGraphServer({ checkToken: async (t) => t === 'jeton', pageSize: 2 });
  foreign = await startGraphServer({
    checkToken: async (t) => t === 'jeton',
    uploadHost: FOREIGN_UPLOAD_HOST,
    ca: server.ca,
  });
  setDefaultCACertificates([...getCACertificates('default'), server.ca.cert]);
});
after(async () => {
  await foreign?.close();
  await server?.close();
});

const client = (on = server) =>
  new GraphItemClient(
    new GraphRequester({
      baseUrl: on.baseUrl,
      token: async () => 'jeton',
      expireToken: () => {},
      gate: new RequestGate(4),
      sleep: async () => {},
      uploadHosts: ['localhost'],
    }),
  );

const mail = (n: number, extra = '') =>
  `From: Dr ${n} <dr${n}@example.org>\r\nTo: moi@example.org\r\nSubject: Compte rendu ${n}\r\nMessage-ID: <cr${n}@example.org>\r\n${extra}\r\nCorps ${n}\r\n`;

test('the adapter over Graph: folders level by level, delta pages, restart on 410, bytes kept', async () => {
  const projets = { id: 'f-projets', displayName: 'Projets', parentFolderId: 'f-inbox' };
  server.folders.set(projets.id, projets);
  server.folders.set('f-ab', { id: 'f-ab', displayName: 'A/B', parentFolderId: 'f-projets' });
  const ids = [1, 2, 3, 4, 5].map((n) => server.addMessage('f-inbox', mail(n)).id);
  const latin = server.addMessage(
    'f-inbox',
    Buffer.from(
      'Subject: Bilan\r\nContent-Type: text/plain; charset=iso-8859-1\r\n\r\nR\xe9sultats\r\n',
      'latin1',
    ),
  );
  const box = new ExchangeMailbox('g', client());
  const paths = (await box.listMailboxes()).map((m) => m.path).sort();
  assert.ok(paths.includes('INBOX/Projets/A∕B'), paths.join(' '));
  assert.ok(paths.includes('Sent Items') || paths.some((p) => p === 'sentitems'));

  const first = await box.fetchUidSnapshot('INBOX');
  assert.equal(first.uids.length, 6);
  const deltas = server.requests.filter((r) => r.path.includes('/messages/delta'));
  assert.ok(deltas.length >= 3, 'pages followed to the delta link');

  server.touch(ids[0]!, { isRead: true });
  server.messages.delete(ids[1]!);
  const again = await box.fetchUidSnapshot('INBOX');
  assert.equal(
    again.uids.length,
    6,
    'a removal seen only by a delta of changes: the adapter keeps the rest',
  );
  const envelopes = await box.fetchEnvelopes('INBOX', first.uids);
  assert.ok(envelopes.some((e) => e.subject === 'Compte rendu 1' && e.flags.includes('\\Seen')));

  server.expireDeltaLinks();
  const restarted = await box.fetchUidSnapshot('INBOX');
  assert.equal(restarted.uids.length, 5, 'the rejected link restarts from the beginning, complete');
  const latinUid = (await box.fetchEnvelopes('INBOX', restarted.uids)).find(
    (e) => e.subject === 'Bilan',
  )!.uid;
  assert.deepEqual(await box.fetchBody('INBOX', latinUid), latin.mime, 'the 8-bit source as bytes');
  // A sync state the server asks to rebuild is restarted the same way.
  server.fail({
    path: /\/mailFolders\/f-inbox\/messages\/delta$/,
    status: 400,
    body: { error: { code: 'resyncRequired', message: 'Resynchronisation.' } },
  });
  assert.equal((await box.fetchUidSnapshot('INBOX')).uids.length, 5);
  await box.close();
});

test('receipts, vanished messages, due dates over ETag conflicts and categories', async () => {
  const c = client();
  const receipt = server.addMessage(
    'f-inbox',
    mail(10, 'Disposition-Notification-To: dr10@example.org\r\n'),
  );
  const other = server.addMessage(
    'f-inbox',
    mail(11, 'Disposition-Notification-To: dr11@example.org\r\n'),
  );
  await c.deleteMessages([receipt.id]);
  await c.setFlags([other.id], { seen: true });
  assert.deepEqual(
    server.receiptsSent,
    [],
    'neither deleting nor reading sends the pending receipt',
  );
  assert.equal(server.messages.get(other.id)!.isRead, true);

  // Moving one that vanished: ignored while the destination exists, raised when it does not.
  await c.moveMessages(['disparu'], 'f-deleteditems');
  await assert.rejects(c.moveMessages(['disparu'], 'f-absent'), { status: 404 });
  const three = [20, 21, 22].map((n) => server.addMessage('f-inbox', mail(n)).id);
  await c.moveMessages([...three, 'disparu'], 'f-junkemail');
  assert.equal([...server.messages.values()].filter((m) => m.folderId === 'f-junkemail').length, 3);

  const flagged = server.addMessage('f-inbox', mail(30), {
    flag: {
      flagStatus: 'flagged',
      startDateTime: { dateTime: '2026-03-01T00:00:00', timeZone: 'UTC' },
    },
  });
  server.fail({ method: 'PATCH', path: new RegExp(`/messages/${flagged.id}$`), status: 412 });
  await c.setFlags([flagged.id], { due: '2026-03-10', reminder: '2026-03-09T08:30:00Z' });
  const m = server.messages.get(flagged.id)!;
  assert.deepEqual(m.flag, {
    flagStatus: 'flagged',
    startDateTime: { dateTime: '2026-03-01T00:00:00', timeZone: 'UTC' },
    dueDateTime: { dateTime: '2026-03-10T00:00:00', timeZone: 'UTC' },
  });
  const reminder = [...m.props.values()].map((p) => `${p.id}=${p.value}`).sort();
  assert.deepEqual(reminder, [
    'Boolean {00062008-0000-0000-C000-000000000046} Id 0x8503=true',
    'SystemTime {00062008-0000-0000-C000-000000000046} Id 0x8502=2026-03-09T08:30:00Z',
    'SystemTime {00062008-0000-0000-C000-000000000046} Id 0x8560=2026-03-09T08:30:00Z',
  ]);
  await assert.rejects(c.setFlags([flagged.id], { start: '2026-03-01' }), {
    message: 'Début du suivi : un jour AAAA-MM-JJ, avec une échéance et pas après elle.',
  });
  server.fail({
    method: 'PATCH',
    path: new RegExp(`/messages/${flagged.id}$`),
    status: 412,
    times: 3,
  });
  await assert.rejects(c.setFlags([flagged.id], { due: '2026-03-11' }), {
    status: 412,
    code: 'ErrorIrresolvableConflict',
    message: 'Suivi de 1 message(s) changé par un autre client à chaque essai.',
  });

  server.masterCategories.push({ id: 'c0', displayName: 'Urgent', color: 'preset0' });
  await c.updateCategories([flagged.id], {
    add: ['Urgent', 'Cardiologie'],
    remove: [],
    colors: { Urgent: 'preset0', Cardiologie: 'preset4' },
  });
  assert.deepEqual(server.messages.get(flagged.id)!.categories, ['Urgent', 'Cardiologie']);
  assert.deepEqual(
    server.masterCategories.map((x) => `${x.displayName}:${x.color}`),
    ['Urgent:preset0', 'Cardiologie:preset4'],
  );
  const etag = server.messages.get(flagged.id)!.etag;
  await c.updateCategories([flagged.id], { add: ['urgent'], remove: [], colors: {} });
  assert.equal(server.messages.get(flagged.id)!.etag, etag, 'unchanged categories are not written');
  await c.setInboxFocus([flagged.id, three[0]!], 'other');
  assert.equal(server.messages.get(flagged.id)!.inferenceClassification, 'other');
});

/** A message of about 5 MiB: text, and a 4 MiB attachment. */
function bigMessage(): { raw: Buffer; attachment: Buffer } {
  const attachment = Buffer.alloc(4 * 1024 * 1024 + 123);
  for (let i = 0; i < attachment.length; i++) attachment[i] = (i * 31 + 7) & 0xff;
  const b64 = attachment.toString('base64').replace(/.{76}/g, '$&\r\n');
  const raw = Buffer.from(
    'From: moi@example.org\r\nTo: dr1@example.org\r\nSubject: Imagerie\r\nMessage-ID: <img@example.org>\r\nMIME-Version: 1.0\r\n' +
      'Content-Type: multipart/mixed; boundary="b1"\r\n\r\n--b1\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nCi-joint le scanner.\r\n' +
      `--b1\r\nContent-Type: application/dicom; name="scanner.dcm"\r\nContent-Disposition: attachment; filename="scanner.dcm"\r\nContent-Transfer-Encoding: base64\r\n\r\n${b64}\r\n--b1--\r\n`,
  );
  return { raw, attachment };
}

test('a 5 MiB draft goes as a shortened source and an upload session in 3,932,160-byte chunks', async () => {
  const { raw, attachment } = bigMessage();
  const id = await client().createDraftFromMime('f-drafts', raw);
  const draft = server.messages.get(id)!;
  assert.ok(draft.mime.length < 10_000);
  assert.match(draft.mime.toString(), /Ci-joint le scanner/);
  assert.doesNotMatch(draft.mime.toString(), /scanner\.dcm/);
  assert.equal(draft.attachments.length, 1);
  assert.equal(draft.attachments[0]!.name, 'scanner.dcm');
  assert.ok(draft.attachments[0]!.bytes.equals(attachment));
  const upload = server.uploads.at(-1)!;
  assert.deepEqual(upload.ranges, [
    `0-${UPLOAD_CHUNK_BYTES - 1}/${attachment.length}`,
    `${UPLOAD_CHUNK_BYTES}-${attachment.length - 1}/${attachment.length}`,
  ]);
  assert.equal(upload.authorization, false, 'the bearer token never goes to the upload address');
});

test('sending: small through sendMail, large through draft and upload, refused upload host, envelope check', async () => {
  const sender = createGraphSender(() => client());
  const small = {
    from: 'moi@example.org',
    to: ['dr1@example.org'],
    subject: 'Court',
    body: 'Bonjour',
    messageId: '<court@example.org>',
  };
  await sender.send(small);
  assert.match(server.sent.at(-1)!.mime.toString(), /Subject: Court/);
  assert.equal(await sender.maxMessageSize(), 36_700_160);

  const { raw, attachment } = bigMessage();
  await sender.send({ ...small, raw, subject: 'Imagerie' });
  const sent = server.sent.at(-1)!;
  assert.deepEqual(sent.recipients, ['dr1@example.org']);
  assert.ok(sent.attachments[0]!.bytes.equals(attachment));

  await assert.rejects(sender.send({ ...small, raw, to: ['autre@example.org'] }), {
    name: 'GraphEnvelopeMismatchError',
  });

  const before = foreign.messages.size;
  await assert.rejects(createGraphSender(() => client(foreign)).send({ ...small, raw }), {
    name: 'GraphUploadUrlRefusedError',
  });
  assert.equal(foreign.messages.size, before, 'the draft is deleted again');
  assert.equal(foreign.sent.length, 0);
});

test('meeting answers: answered, denied, not handled', async () => {
  const c = client();
  const invite = server.addMessage('f-inbox', mail(40), { eventId: 'ev-1' });
  const forbidden = server.addMessage('f-inbox', mail(41), { eventId: 'interdit-1' });
  const plain = server.addMessage('f-inbox', mail(42));
  assert.equal(await c.respondToMeeting(invite.id, 'tentative'), 'answered');
  assert.deepEqual(server.meetingAnswers, [{ eventId: 'ev-1', verb: 'tentativelyAccept' }]);
  assert.equal(await c.respondToMeeting(forbidden.id, 'accept'), 'denied');
  assert.equal(await c.respondToMeeting(plain.id, 'decline'), 'not-handled');
  assert.equal(await c.respondToMeeting('absent', 'decline'), 'not-handled');
});

test('a batched copy that fails part way reports the copies made; a complete delta brings the reminders of flagged messages', async () => {
  const c = client();
  const ids = Array.from({ length: 25 }, (_, n) => server.addMessage('f-inbox', mail(100 + n)).id);
  server.fail({ method: 'POST', path: new RegExp(`/messages/${ids[22]}/copy$`), status: 400 });
  const error = await c.copyMessages(ids, 'f-archive').then(
    () => null,
    (e: unknown) => e,
  );
  assert.equal((error as Error).name, 'ExchangeTransferInterruptedError');
  const done = (error as { done: { transferred: string[] } }).done.transferred;
  assert.deepEqual(
    [...done].sort(),
    [...ids.slice(0, 22)].sort(),
    'all but the refused one and those after it',
  );

  const folder = { id: 'f-suivi', displayName: 'Suivi', parentFolderId: 'f-root' };
  server.folders.set(folder.id, folder);
  const flagged = server.addMessage('f-suivi', mail(200), {
    flag: {
      flagStatus: 'flagged',
      dueDateTime: { dateTime: '2026-05-02T00:00:00', timeZone: 'UTC' },
    },
  });
  const COMMON = '{00062008-0000-0000-C000-000000000046}';
  for (const [id, value] of [
    [`Boolean ${COMMON} Id 0x8503`, 'true'],
    [`SystemTime ${COMMON} Id 0x8502`, '2026-05-01T07:00:00Z'],
    [`SystemTime ${COMMON} Id 0x8560`, '2026-05-01T09:15:00Z'],
  ] as const)
    flagged.props.set(id.toLowerCase(), { id, value });
  const snapshot = await c.fetchDeltaSnapshot('f-suivi', null);
  assert.deepEqual(snapshot.states[flagged.id]!.flag, {
    status: 'flagged',
    due: '2026-05-02',
    reminder: '2026-05-01T09:15Z',
    originalReminder: '2026-05-01T07:00Z',
  });
  assert.equal(snapshot.states[flagged.id]!.reminderRead, true);
});
