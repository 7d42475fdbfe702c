import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { pythonZip } from '@voldrane/xdm/test-archives';
import { folderRecord, readNamespaces } from '../folders/folder-tree.ts';
import { ImapConnection } from '../mail/imap-transport.ts';
import type { ImapConfig } from '../mail/imap-client.ts';
import { MessageTransport, openMessage } from '../messages/message-transport.ts';
import { MemoryOfflineStore } from '../stores/offline.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import {
  ENVELOPE_BATCH,
  ENVELOPE_REQUEST,
  SPACED_CHECKPOINTS_FROM,
  syncFolderEnvelopes,
  type SyncConnection,
} from './envelope-sync.ts';
import { OfflineCache } from './offline-cache.ts';
import { openSyncedAccount, testEnvelope, testFolder } from '../testing.ts';

let ca: TestCA;
let home: { path: string; remove: () => void };
let dovecot: RunningDovecot;
const secrets = new MemorySecretStore();
const password = secrets.set('pw');

before(async () => {
  ca = makeTestCA();
  const server = ca.issue('imap', ['IP:127.0.0.1']);
  home = tempDir('voldrane-cache-home-');
  dovecot = await startDovecot({
    certFile: server.certFile,
    keyFile: server.keyFile,
    homeRoot: home.path,
    users: ['ordre', 'corps', 'coupure', 'apercu'].map((user) => ({ user, password: 'pw' })),
  });
});

after(async () => {
  await dovecot?.stop();
  home?.remove();
  ca?.remove();
});

const config = (user: string): ImapConfig => ({
  accountId: user,
  endpoints: { imapHost: '127.0.0.1', imapPort: dovecot.imapsPort },
  tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
  auth: { username: user, passwordSecretRef: password },
});
const deps = () => ({ secrets, anchors: { igcSante: [ca.cert] } });

const source = (headers: string, body: string) =>
  Buffer.from(`${headers}\r\n\r\n${body}`.replace(/\r?\n/g, '\r\n'));

test('new mail comes newest first by received time, the first 50 at once; later syncs merge flags and removals', async () => {
  const connection = await ImapConnection.open(config('ordre'), deps());
  try {
    const base = Date.parse('2026-03-01T12:00:00Z');
    // Appended newest first: the UIDs climb while the received times go back.
    for (let i = 0; i < 120; i++) {
      await connection.appendMessage(
        'INBOX',
        source(`From: a@x.fr\nSubject: n${i}\nMessage-ID: <n${i}@x.fr>`, 'texte'),
        { date: new Date(base - i * 3_600_000).toISOString(), seen: i % 2 === 0 },
      );
    }
    const batches: number[][] = [];
    const spy: SyncConnection = {
      fetchUidSnapshot: (path, known) => connection.fetchUidSnapshot(path, known),
      fetchEnvelopes: (path, uids) => {
        batches.push(uids);
        return connection.fetchEnvelopes(path, uids);
      },
    };
    const cache = new OfflineCache(new MemoryOfflineStore());
    const inbox = folderRecord(
      'ordre',
      { path: 'INBOX', delimiter: '/', flags: [] },
      readNamespaces({ personal: [{ prefix: '', delimiter: '/' }] }),
    );
    const stored: number[] = [];
    const first = await syncFolderEnvelopes(spy, cache, inbox, (n) => stored.push(n));
    // The first 50 at once; after them fewer, larger requests, each answer written whole.
    assert.deepEqual(stored, [50, 70]);
    assert.deepEqual(
      batches.map((b) => b.length),
      [50, 70],
    );
    assert.deepEqual(
      batches[0],
      Array.from({ length: 50 }, (_, i) => i + 1),
    );
    assert.deepEqual(
      [first.added, first.neverSyncedBefore, first.addedMessages[0], first.updated],
      [120, true, 'ordre:INBOX:1', 0],
    );

    await connection.setFlags('INBOX', [3], { flagged: true, tags: { $Label1: true } });
    await connection.setFlags('INBOX', [4], { seen: true });
    await connection.deleteMessages(
      'INBOX',
      Array.from({ length: 11 }, (_, i) => i + 10),
    );
    batches.length = 0;
    const second = await syncFolderEnvelopes(spy, cache, inbox, undefined, {
      // A flag change of the user waits for UID 4: the server's older state must not win.
      flagsWaiting: () => new Set([4]),
    });
    assert.deepEqual(
      [second.added, second.removed, second.updated, second.neverSyncedBefore],
      [0, 11, 1, false],
    );
    assert.deepEqual(
      second.removedMessages.sort(),
      Array.from({ length: 11 }, (_, i) => `ordre:INBOX:${i + 10}`).sort(),
    );
    const row = (uid: number) =>
      cache.db.get<{ flags_json: string; labels_json: string }>(
        'SELECT flags_json, labels_json FROM messages WHERE uid = ?',
        uid,
      )!;
    assert.equal(JSON.parse(row(3).flags_json).flagged, true);
    assert.deepEqual(JSON.parse(row(3).labels_json), ['$label1']);
    assert.equal(JSON.parse(row(4).flags_json).seen, false);
    assert.equal(cache.messageCount(inbox.id), 109);

    // Rows whose envelope never came get it again in place, unless a waiting move names them.
    cache.db.run(
      `UPDATE messages SET subject = '', from_json = '[]', date = '1970-01-01T00:00:00.000Z' WHERE uid IN (5, 6)`,
    );
    batches.length = 0;
    const third = await syncFolderEnvelopes(spy, cache, inbox, undefined, {
      leaving: () => new Set([6]),
    });
    assert.deepEqual(batches, [[5]]);
    assert.deepEqual([third.added, third.updated, third.addedMessages], [0, 1, []]);
    const header = (uid: number) =>
      cache.db.get<{ subject: string; from_json: string }>(
        'SELECT subject, from_json FROM messages WHERE uid = ?',
        uid,
      );
    assert.deepEqual(header(5), { subject: 'n4', from_json: '["a@x.fr"]' });
    assert.deepEqual(header(6), { subject: '', from_json: '[]' });
    assert.equal(cache.messageCount(inbox.id), 109);
  } finally {
    await connection.close();
  }
});

const CSS = `.a{color:#123456;margin:0 auto;padding:4px 8px}\n`.repeat(60);
const REPORT = readFileSync(
  new URL('../../../pravelon-agent/xdm/fixtures/compte-rendu.xml', import.meta.url),
  'utf8',
);

function withAttachment(
  subject: string,
  filename: string,
  bytes: Uint8Array,
  date: string,
): Buffer {
  return source(
    `From: labo@x.fr\nTo: corps@x.fr\nSubject: ${subject}\nDate: ${date}\nMessage-ID: <${filename}@x.fr>\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary="b"`,
    `--b\nContent-Type: text/plain; charset=utf-8\n\nCi-joint.\n--b\nContent-Type: application/zip; name="${filename}"\nContent-Disposition: attachment; filename="${filename}"\nContent-Transfer-Encoding: base64\n\n${Buffer.from(bytes).toString('base64').replace(/.{76}/g, '$&\n')}\n--b--\n`,
  );
}

test('the newest batch comes first, the next requests are asked for while one is stored; a failed request keeps what came before it', async () => {
  const connection = await ImapConnection.open(config('coupure'), deps());
  try {
    for (let i = 0; i < 180; i++)
      await connection.appendMessage(
        'INBOX',
        source(`From: a@x.fr\nSubject: c${i}\nMessage-ID: <c${i}@x.fr>`, 'texte'),
        { date: new Date(Date.parse('2026-03-01T12:00:00Z') + i * 60_000).toISOString() },
      );
    let asked = 0;
    const askedWhenStored: number[] = [];
    const sizes: number[] = [];
    const cutAtSecond: SyncConnection = {
      fetchUidSnapshot: (path, known) => connection.fetchUidSnapshot(path, known),
      fetchEnvelopes: (path, uids) => {
        asked += 1;
        sizes.push(uids.length);
        return asked === 2
          ? Promise.reject(new Error('connexion coupée'))
          : connection.fetchEnvelopes(path, uids);
      },
    };
    const cache = new OfflineCache(new MemoryOfflineStore());
    const inbox = folderRecord(
      'coupure',
      { path: 'INBOX', delimiter: '/', flags: [] },
      readNamespaces({ personal: [{ prefix: '', delimiter: '/' }] }),
    );
    await assert.rejects(
      syncFolderEnvelopes(cutAtSecond, cache, inbox, () => askedWhenStored.push(asked)),
      /connexion coupée/,
    );
    // One batch first, then the rest in a larger request, asked for before the first was written.
    assert.deepEqual(sizes, [ENVELOPE_BATCH, 130]);
    assert.deepEqual(askedWhenStored, [2]);
    const stored = cache.syncRowsPage(inbox.id, null, 1_000);
    assert.equal(stored.length, ENVELOPE_BATCH);
    // Newest first: what is missing is the oldest mail, fetched again next time.
    assert.equal(Math.min(...stored.map((row) => row.uid!)), 131);

    const again = await syncFolderEnvelopes(connection, cache, inbox);
    assert.equal(again.added, 130);
    assert.equal(cache.syncRowsPage(inbox.id, null, 1_000).length, 180);
  } finally {
    await connection.close();
  }
});

test('a folder never seen lists its newest mail without previews before the UID walk, then their previews from the part the structure names', async () => {
  const connection = await ImapConnection.open(config('apercu'), deps());
  try {
    const style = `<style>${'.a{color:#123456;margin:0 auto}\n'.repeat(40)}</style>`;
    const shapes: [string, string, string][] = [
      ['texte', 'Content-Type: text/plain; charset=utf-8', 'Bilan normal.'],
      [
        'bandeau',
        'Content-Type: text/plain; charset=utf-8',
        `${'<https://x.fr/suivi>\n'.repeat(60)}Résultat après le bandeau.`,
      ],
      [
        'html',
        'Content-Type: text/html; charset=utf-8',
        `<html><head>${style}</head><body><p>Nouvelles du service</p></body></html>`,
      ],
      [
        'jointe',
        'Content-Type: multipart/mixed; boundary="m"',
        '--m\nContent-Type: multipart/alternative; boundary="a"\n\n--a\nContent-Type: text/plain; charset=utf-8\n\nCompte rendu joint.\n--a\nContent-Type: text/html\n\n<p>Compte rendu joint.</p>\n--a--\n--m\nContent-Type: application/pdf; name="cr.pdf"\nContent-Disposition: attachment; filename="cr.pdf"\n\n%PDF\n--m--\n',
      ],
    ];
    for (let i = 0; i < 70; i++) {
      const [name, type, body] = shapes[i % shapes.length]!;
      await connection.appendMessage(
        'INBOX',
        source(`From: a@x.fr\nSubject: ${name} ${i}\nMIME-Version: 1.0\n${type}`, body),
        { date: new Date(Date.parse('2026-03-01T12:00:00Z') + i * 60_000).toISOString() },
      );
    }
    const cache = new OfflineCache(new MemoryOfflineStore());
    const inbox = folderRecord(
      'apercu',
      { path: 'INBOX', delimiter: '/', flags: [] },
      readNamespaces({ personal: [{ prefix: '', delimiter: '/' }] }),
    );
    // What the cache lists as each request leaves, and when the rows were said to change.
    const seen: string[] = [];
    const listed = () =>
      cache.db.all<{ uid: number; preview: string | null }>(
        'SELECT uid, preview FROM messages ORDER BY uid',
      );
    const rowsAt = (step: string) => {
      const rows = listed();
      seen.push(`${step}: ${rows.length} rows, ${rows.filter((r) => r.preview).length} previews`);
    };
    let previewsAsked: number[] = [];
    const watched: SyncConnection = {
      fetchNewestEnvelopes: (path, count) => {
        rowsAt('newest');
        return connection.fetchNewestEnvelopes(path, count);
      },
      fetchPreviews: (path, uids) => {
        rowsAt('previews');
        previewsAsked = uids;
        return connection.fetchPreviews(path, uids);
      },
      fetchUidSnapshot: (path, known) => {
        rowsAt('walk');
        return connection.fetchUidSnapshot(path, known);
      },
      fetchEnvelopes: (path, uids) => connection.fetchEnvelopes(path, uids),
    };
    const result = await syncFolderEnvelopes(watched, cache, inbox, undefined, {
      rowsChanged: () => rowsAt('changed'),
    });
    // The newest rows are listed (and said to be) before any preview is read.
    assert.deepEqual(seen.slice(0, 3), [
      'newest: 0 rows, 0 previews',
      `changed: ${ENVELOPE_BATCH} rows, 0 previews`,
      `previews: ${ENVELOPE_BATCH} rows, 0 previews`,
    ]);
    assert.deepEqual(
      previewsAsked.sort((a, b) => a - b),
      Array.from({ length: ENVELOPE_BATCH }, (_, i) => i + 21),
    );
    // Their previews are stored and said to be, without waiting for the rest.
    assert.ok(
      seen.slice(3).some((line) => /^changed: (\d+) rows, \1 previews$/.test(line)),
      seen.join('\n'),
    );
    assert.equal(result.added, 70);
    assert.equal(new Set(result.addedMessages).size, 70);
    const previews = new Map(
      cache.db
        .all<{ subject: string; preview: string | null }>('SELECT subject, preview FROM messages')
        .map((row) => [row.subject.split(' ')[0], row.preview]),
    );
    assert.deepEqual(Object.fromEntries(previews), {
      texte: 'Bilan normal.',
      bandeau: 'Résultat après le bandeau.',
      html: 'Nouvelles du service',
      jointe: 'Compte rendu joint.',
    });
  } finally {
    await connection.close();
  }
});

test('bodies give the list what envelopes could not; archives give their clinical documents; votes are tallied', async () => {
  const setup = await ImapConnection.open(config('corps'), deps());
  try {
    await setup.appendMessage(
      'INBOX',
      source(
        'From: service@x.fr\nTo: corps@x.fr\nCc: =?UTF-8?Q?H=C3=A9l=C3=A8ne?= <h@x.fr>, j@x.fr\nSubject: Lettre\nDate: Mon, 02 Mar 2026 10:00:00 +0000\nX-Priority: 1\nList-Id: <lettre.x.fr>\nMIME-Version: 1.0\nContent-Type: text/html; charset=utf-8',
        `<html><head><style>${CSS}</style></head><body><p>Nouvelles du service</p></body></html>`,
      ),
    );
    const zip = pythonZip([
      { name: 'IHE_XDM/SUBSET01/METADATA.XML', data: '<SubmitObjectsRequest/>' },
      { name: 'IHE_XDM/SUBSET01/DOC0001.XML', data: REPORT },
    ]);
    await setup.appendMessage(
      'INBOX',
      withAttachment('Résultats', 'cr.zip', zip, 'Tue, 03 Mar 2026 10:00:00 +0000'),
    );
    await setup.appendMessage(
      'INBOX',
      withAttachment(
        'Illisible',
        'autre.zip',
        Buffer.from('pas une archive'),
        'Wed, 04 Mar 2026 10:00:00 +0000',
      ),
    );
    await setup.appendMessage(
      'INBOX',
      source('From: a@x.fr\nSubject: Disparu\nDate: Thu, 05 Mar 2026 10:00:00 +0000', 'bref'),
    );
    await setup.appendMessage(
      'Sent',
      source(
        'From: Dr Corps <corps@x.fr>\nTo: a@x.fr, B <b@x.fr>\nCc: c@x.fr, corps@x.fr\nSubject: Garde du 14\nDate: Mon, 02 Mar 2026 08:00:00 +0000\nMessage-ID: <vote@x.fr>',
        'Qui prend la garde ?',
      ),
      { seen: true },
    );
  } finally {
    await setup.close();
  }

  const manager = await openSyncedAccount({
    accountId: 'corps',
    fromAddress: 'corps@x.fr',
    username: 'corps',
    password: 'pw',
    imapsPort: dovecot.imapsPort,
    anchor: ca.cert,
  });
  const session = manager.session('corps');
  const transport = new MessageTransport(session);
  try {
    const list = () => new Map(transport.listMessages('INBOX').map((m) => [m.subject, m]));
    let byName = list();

    // Archives were read during the synchronisation.
    const documents = byName.get('Résultats')!.healthDocuments as Record<string, unknown>[];
    assert.equal(documents.length, 1);
    assert.equal(documents[0]!.title, 'Compte rendu & résultats é—');
    assert.deepEqual(documents[0]!.type, { code: '11502-2', label: "CR d'examens biologiques" });
    assert.equal(
      (documents[0]!.patientIdentity as { ins: { matricule: string } }).ins.matricule,
      '294037512000591',
    );
    assert.equal('healthDocuments' in byName.get('Illisible')!, false);
    const examined = session.cache.db.get<{ health_documents_json: string }>(
      'SELECT health_documents_json FROM messages WHERE id = ?',
      byName.get('Illisible')!.id,
    );
    assert.equal(examined!.health_documents_json, '[]');

    // The envelope's first bytes held only a style sheet: no preview until the body comes.
    const letter = byName.get('Lettre')!;
    assert.deepEqual(
      [letter.snippet, letter.priority, letter.cc, letter.headerSignals],
      ['', 'high', ['Hélène <h@x.fr>', 'j@x.fr'], ['list']],
    );
    await openMessage(transport, letter.id as string);
    assert.equal(list().get('Lettre')!.snippet, 'Nouvelles du service');

    // A cache written before these fields existed is completed from its bodies when listed.
    session.cache.db.run(
      'UPDATE messages SET priority = NULL, cc_json = NULL, header_signals = NULL, preview = NULL WHERE id = ?',
      letter.id,
    );
    byName = list();
    assert.deepEqual(
      [
        byName.get('Lettre')!.snippet,
        byName.get('Lettre')!.priority,
        byName.get('Lettre')!.cc,
        byName.get('Lettre')!.headerSignals,
      ],
      ['Nouvelles du service', 'high', ['Hélène <h@x.fr>', 'j@x.fr'], ['list']],
    );

    // A body asked for after the message left the server: the message leaves the cache.
    const gone = byName.get('Disparu')!;
    const other = await ImapConnection.open(config('corps'), deps());
    try {
      await other.deleteMessages('INBOX', [gone.uid as number]);
    } finally {
      await other.close();
    }
    await assert.rejects(openMessage(transport, gone.id as string), {
      code: 'UidNotFound',
      stage: 'corps',
    });
    assert.equal(list().has('Disparu'), false);

    // Votes: the answers cached for a message sent with voting buttons.
    const sent = transport.listMessages('Sent')[0]!;
    session.cache.db.run(
      'UPDATE messages SET voting_json = ? WHERE id = ?',
      JSON.stringify({ options: ['Moi', 'Pas moi'] }),
      sent.id,
    );
    const reply = (id: string, from: string, answer: string, date: string) =>
      session.cache.db.run(
        `INSERT INTO messages (id, folder_id, uid, in_reply_to, subject, from_json, to_json, date, flags_json, size, pending, voting_reply)
         VALUES (?, 'corps:INBOX', NULL, '<vote@x.fr>', 'Garde', ?, '[]', ?, '{}', 0, 0, ?)`,
        id,
        JSON.stringify([from]),
        date,
        answer,
      );
    reply('r1', 'A <a@x.fr>', 'pas moi', '2026-03-02T09:00:00Z');
    reply('r2', 'a@X.fr', 'Moi', '2026-03-02T11:00:00Z');
    reply('r3', 'b@x.fr', 'Peut-être', '2026-03-02T10:00:00Z');
    const opened = await openMessage(transport, sent.id as string, () => {}, 'corps@x.fr');
    assert.deepEqual(opened.voting, { options: ['Moi', 'Pas moi'] });
    assert.deepEqual(opened.votingTally, {
      counts: [
        { option: 'Moi', count: 1 },
        { option: 'Pas moi', count: 0 },
      ],
      responders: [{ from: 'a@X.fr', option: 'Moi', date: '2026-03-02T11:00:00Z' }],
      awaiting: ['b@x.fr', 'c@x.fr'],
      awaitingCount: 2,
    });
    // A message received, not sent from here, has no tally.
    assert.equal(
      (await openMessage(transport, letter.id as string, () => {}, 'corps@x.fr')).votingTally,
      null,
    );
  } finally {
    await manager.closeAll();
  }
});

test('a large first store spaces the log checkpoints out and puts them back, even when cut', async () => {
  const count = SPACED_CHECKPOINTS_FROM + 100;
  const uids = Array.from({ length: count }, (_, i) => i + 1);
  const spacing: number[] = [];
  const cache = new OfflineCache(new MemoryOfflineStore());
  const checkpointPages = () =>
    cache.db.db.pragma('wal_autocheckpoint', { simple: true }) as number;
  const before = checkpointPages();
  const inbox = testFolder('grand', 'INBOX');
  let cut = true;
  const server: SyncConnection = {
    fetchUidSnapshot: async () => ({ uidValidity: 1, uidNext: count + 1, uids, flags: {} }),
    fetchEnvelopes: async (_path, wanted) => {
      spacing.push(checkpointPages());
      if (cut && spacing.length === 5) throw new Error('connexion coupée');
      return wanted.map((uid) => testEnvelope(uid));
    },
  };
  await assert.rejects(syncFolderEnvelopes(server, cache, inbox), /connexion coupée/);
  assert.equal(checkpointPages(), before);
  assert.ok(spacing.every((pages) => pages > before));
  // What is left is fewer messages: stored with the usual spacing.
  cut = false;
  spacing.length = 0;
  const result = await syncFolderEnvelopes(server, cache, inbox);
  assert.equal(checkpointPages(), before);
  assert.ok(spacing.every((pages) => pages === before));
  assert.equal(cache.syncRowsPage(inbox.id, null, count + 1).length, count);
  assert.equal(result.neverSyncedBefore, true);
});

test('a first store lets go of the flags and received times of every message once their order is known', async () => {
  setFlagsFromString('--expose-gc');
  const collect = runInNewContext('gc') as () => void;
  setFlagsFromString('--no-expose-gc');
  const count = ENVELOPE_BATCH + 2 * ENVELOPE_REQUEST;
  const uids = Array.from({ length: count }, (_, i) => i + 1);
  let held: WeakRef<object>[] = [];
  let alive: string[] | undefined;
  const server: SyncConnection = {
    fetchUidSnapshot: async () => {
      const snapshot = {
        uidValidity: 1,
        uidNext: count + 1,
        uids,
        flags: Object.fromEntries(uids.map((uid) => [uid, uid % 2 ? ['\\Seen'] : []])),
        receivedAt: Object.fromEntries(
          uids.map((uid) => [uid, new Date(Date.UTC(2020, 0, 1) + uid * 60_000).toISOString()]),
        ),
      };
      held = [new WeakRef(snapshot.flags), new WeakRef(snapshot.receivedAt)];
      return snapshot;
    },
    fetchEnvelopes: async (_path, wanted) => {
      // The oldest message comes in the last request, asked while earlier ones are stored.
      if (wanted.includes(1)) {
        // In a later turn of the loop: the runtime keeps a weak reference's
        // target for the rest of the turn it was made in.
        await new Promise((resolve) => setImmediate(resolve));
        collect();
        alive = ['flags', 'received times'].filter((_, i) => held[i]!.deref() !== undefined);
      }
      return wanted.map((uid) => testEnvelope(uid));
    },
  };
  const cache = new OfflineCache(new MemoryOfflineStore());
  const inbox = testFolder('tenu', 'INBOX');
  const result = await syncFolderEnvelopes(server, cache, inbox);
  assert.deepEqual(alive, [], `still held during the last request: ${alive}`);
  assert.equal(result.added, count);
  assert.deepEqual(
    [result.addedMessages[0], result.addedMessages.at(-1)],
    [cache.idOf(inbox.id, 1), cache.idOf(inbox.id, count)],
  );
});
