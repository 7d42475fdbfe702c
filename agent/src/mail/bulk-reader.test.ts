import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  writeMaildir,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import { ImapConnection } from './imap-transport.ts';
import type { ImapDependencies } from './imap-client.ts';
import type { TlsPolicy } from './tls-policy.ts';

// The bulk reader against a real server: what it answers must be what the
// IMAP library's path answers for the same messages, over both TLS forms.

let ca: TestCA;
let dovecot: RunningDovecot;
let home: { path: string; remove(): void };
const secrets = new MemorySecretStore();
const auth = { username: 'dr.martin', passwordSecretRef: secrets.set('secret-imap') };
const trusted: TlsPolicy = { mode: 'implicit-tls', trustAnchors: 'igc-sante' };

/** Plain, 8-bit, encoded, multipart with attachments, an attached message, HTML only, empty; a few with an unreadable date. */
function message(i: number): { source: string; flags: string } {
  const head =
    `From: ${i % 2 ? '=?utf-8?q?Dr_=C3=89mile?=' : '"Dr \\"Martin\\""'} <dr${i}@cabinet.fr>\r\n` +
    `To: a@hopital.fr, =?iso-8859-1?q?Andr=E9?= <b@hopital.fr>\r\nCc: undisclosed-recipients:;\r\n` +
    `Subject: ${i % 3 ? `Résultat ${i}` : `=?utf-8?b?${Buffer.from(`Bilan été ${i}`).toString('base64')}?=`}\r\n` +
    `Date: ${i % 17 === 5 ? 'pas une date' : `Mon, 2 Mar 2026 09:${String(i % 60).padStart(2, '0')}:00 +0100`}\r\n` +
    `Message-ID: <m${i}@cabinet.fr>\r\n` +
    `References: <a${i}@x.fr>\r\nX-Priority: ${1 + (i % 5)}\r\nMIME-Version: 1.0\r\n`;
  const text = `Compte rendu ${i} : patient vu, examen sans anomalie. `.repeat(1 + (i % 30));
  const kinds = [
    `Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n${text}\r\n`,
    `Content-Type: multipart/mixed; boundary="s"\r\n\r\n--s\r\nContent-Type: multipart/alternative; boundary="t"\r\n\r\n` +
      `--t\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n${text}\r\n--t\r\nContent-Type: text/html\r\n\r\n<p>${text}</p>\r\n--t--\r\n` +
      `--s\r\nContent-Type: application/pdf; name*=utf-8''r%C3%A9sultat.pdf\r\nContent-Disposition: attachment\r\n` +
      `Content-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n--s\r\nContent-Type: message/rfc822\r\n\r\n` +
      `Subject: inner\r\nFrom: x@y.z\r\n\r\ninner body\r\n--s--\r\n`,
    `Content-Type: text/html; charset=iso-8859-1\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n<style>p{}</style><p>=E9t=E9 ${text}</p>\r\n`,
    `Content-Type: text/plain\r\n\r\n`,
  ];
  return { source: head + kinds[i % kinds.length], flags: i % 2 ? 'S' : 'F' };
}

before(async () => {
  ca = makeTestCA();
  const cert = ca.issue('imap', ['IP:127.0.0.1']);
  home = tempDir('voldrane-bulk-');
  writeMaildir(home.path, 'dr.martin', '', 120, message);
  // Folder names on disk are in modified UTF-7.
  writeMaildir(home.path, 'dr.martin', '&AMk-l&AOk-ments envoy&AOk-s', 3, message);
  dovecot = await startDovecot({
    certFile: cert.certFile,
    keyFile: cert.keyFile,
    homeRoot: home.path,
  });
});

after(async () => {
  await dovecot?.stop();
  home?.remove();
  ca?.remove();
});

/**
 * \\Recent belongs to the first session that sees a message, whichever it is:
 * left out of the comparison.
 */
function withoutRecent<T>(value: T): T {
  return JSON.parse(JSON.stringify(value), (_key, v: unknown) =>
    Array.isArray(v) ? v.filter((x) => x !== '\\Recent') : v,
  ) as T;
}

const open = (deps: Partial<ImapDependencies>, port: number, tls = trusted) =>
  ImapConnection.open(
    { accountId: 'a1', endpoints: { imapHost: '127.0.0.1', imapPort: port }, tls, auth },
    { secrets, anchors: { igcSante: [ca.cert] }, ...deps },
  );

/** Previews read alone, as a plain record to compare. */
async function previewsRead(connection: ImapConnection, uids: number[]) {
  const { uidValidity, previews } = await connection.fetchPreviews('INBOX', uids);
  // A text showing nothing reads as null, as a message without text is absent: the same for a row.
  return {
    uidValidity,
    previews: Object.fromEntries([...previews].filter(([, preview]) => preview !== null)),
  };
}

test('the bulk reader answers what the library answers: snapshot, newest, envelopes with previews, previews alone', async () => {
  const library = await open({ bulkReads: false }, dovecot.imapsPort);
  const bulk = await open({}, dovecot.imapsPort);
  const starttls = await open({}, dovecot.imapPort, { ...trusted, mode: 'starttls' });
  try {
    const uids = Array.from({ length: 120 }, (_, i) => i + 1);
    // A few envelopes are no reason to open a connection.
    await bulk.fetchEnvelopes('INBOX', [1, 2]);
    assert.equal(bulk.bulkReadCount, 0);
    const expected = withoutRecent({
      snapshot: await library.fetchUidSnapshot('INBOX'),
      newest: await library.fetchNewestEnvelopes('INBOX', 50),
      envelopes: await library.fetchEnvelopes('INBOX', [...uids, 500]),
      sent: await library.fetchEnvelopes('Éléments envoyés', [1, 2, 3]),
      previews: await previewsRead(library, uids.slice(0, 60)),
    });
    assert.equal(expected.envelopes.length, 120);
    // An unreadable Date header dates the message from its arrival.
    const undated = expected.envelopes.filter((e) => e.uid % 17 === 6);
    assert.equal(undated.length, 7);
    for (const e of undated) assert.equal(e.date, e.receivedAt, `uid ${e.uid}`);
    assert.ok(expected.envelopes.every((e) => e.preview !== undefined));
    // The newest come without previews; read alone, they are those the envelopes carry.
    assert.ok(expected.newest.envelopes.every((e) => e.preview === null));
    assert.deepEqual(
      expected.previews.previews,
      Object.fromEntries(
        expected.envelopes
          .slice(0, 60)
          .filter((e) => e.preview !== null)
          .map((e) => [e.uid, e.preview]),
      ),
    );
    for (const connection of [bulk, starttls]) {
      const read = withoutRecent({
        snapshot: await connection.fetchUidSnapshot('INBOX'),
        newest: await connection.fetchNewestEnvelopes('INBOX', 50),
        envelopes: await connection.fetchEnvelopes('INBOX', [...uids, 500]),
        sent: await connection.fetchEnvelopes('Éléments envoyés', [1, 2, 3]),
        previews: await previewsRead(connection, uids.slice(0, 60)),
      });
      assert.deepEqual(read, expected);
      assert.equal(connection.bulkReadCount, 5, 'every read went through the bulk reader');
    }
    // Requests in flight together each get their own messages.
    const halves = await Promise.all([
      bulk.fetchEnvelopes('INBOX', uids.slice(0, 60)),
      bulk.fetchEnvelopes('INBOX', uids.slice(60)),
    ]);
    assert.deepEqual(withoutRecent(halves.flat()), expected.envelopes);

    // Reads of another folder, and walks of every UID, asked for while
    // envelopes are on their way: each answers from its own folder, complete,
    // and none has to be read again through the library.
    const sentSnapshot = await library.fetchUidSnapshot('Éléments envoyés');
    for (let round = 0; round < 3; round++) {
      const mixed = await Promise.all([
        bulk.fetchEnvelopes('INBOX', uids.slice(0, 60)),
        bulk.fetchEnvelopes('Éléments envoyés', [1, 2, 3]),
        bulk.fetchUidSnapshot('INBOX'),
        bulk.fetchEnvelopes('INBOX', uids.slice(60)),
        bulk.fetchUidSnapshot('Éléments envoyés'),
        bulk.fetchNewestEnvelopes('INBOX', 50),
        bulk.fetchEnvelopes('INBOX', uids.slice(50, 70)),
      ]);
      assert.deepEqual(
        withoutRecent(mixed),
        withoutRecent([
          expected.envelopes.slice(0, 60),
          expected.sent,
          expected.snapshot,
          expected.envelopes.slice(60),
          sentSnapshot,
          expected.newest,
          expected.envelopes.slice(50, 70),
        ]),
      );
    }
    assert.equal(bulk.bulkReadCount, 28);

    // A message that arrives after the folder was selected is read too.
    const uid = await library.appendMessage('INBOX', Buffer.from(message(7).source), {});
    assert.ok(uid);
    const [late] = await bulk.fetchEnvelopes('INBOX', [uid]);
    assert.deepEqual(
      withoutRecent(late),
      withoutRecent((await library.fetchEnvelopes('INBOX', [uid]))[0]),
    );
    assert.ok((await bulk.fetchUidSnapshot('INBOX')).uids.includes(uid));
    assert.equal(bulk.bulkReadCount, 30);
    assert.equal(library.bulkReadCount, 0);

    // Since a known state: every UID, and the flags of what changed (the late message).
    const since = {
      uidValidity: expected.snapshot.uidValidity,
      highestModseq: expected.snapshot.highestModseq,
    };
    const changed = withoutRecent(await library.fetchUidSnapshot('INBOX', since));
    assert.deepEqual(Object.keys(changed.flags), [String(uid)]);
    assert.ok(changed.uids.includes(uid) && changed.uids.length > 120);
    assert.deepEqual(withoutRecent(await bulk.fetchUidSnapshot('INBOX', since)), changed);
    assert.equal(bulk.bulkReadCount, 31);
  } finally {
    await Promise.all([library.close(), bulk.close(), starttls.close()]);
  }
});

test('a bulk reader that cannot log in leaves the reads to the library', async () => {
  const connection = await open({}, dovecot.imapsPort);
  try {
    // The library's connection logged in already; the bulk one now fails.
    secrets.replace(auth.passwordSecretRef, 'faux');
    const snapshot = await connection.fetchUidSnapshot('INBOX');
    assert.ok(snapshot.uids.length >= 120);
    assert.ok(snapshot.uids.every((uid) => Array.isArray(snapshot.flags[uid])));
    assert.equal(connection.bulkReadCount, 0);
  } finally {
    secrets.replace(auth.passwordSecretRef, 'secret-imap');
    await connection.close();
  }
});
