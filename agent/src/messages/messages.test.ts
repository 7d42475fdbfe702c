import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import {
  MessageTransport,
  cleanOfflineCache,
  copyMessage,
  getAttachment,
  messageChanges,
  openMessage,
  prefetchBodies,
} from './message-transport.ts';
import { ageLimit, searchFolderUnreadCounts, searchMessages } from './search.ts';
import { openSyncedAccount } from '../testing.ts';
import { agentErrorValue } from '../rpc/error-kind.ts';
import { HAS_BODY } from '../stores/offline.ts';

let ca: TestCA;
let home: { path: string; remove: () => void };
let dovecot: RunningDovecot;
let latin1: Buffer;
let signed: Buffer;

function put(name: string, source: Buffer, flags = ''): void {
  const dir = join(home.path, 'martin', 'Maildir');
  for (const sub of ['cur', 'new', 'tmp']) mkdirSync(join(dir, sub), { recursive: true });
  writeFileSync(join(dir, 'cur', `${name}.M1P1.test:2,${flags}`), source);
}

before(async () => {
  ca = makeTestCA();
  const server = ca.issue('imap', ['IP:127.0.0.1']);
  home = tempDir('voldrane-messages-home-');
  for (let i = 0; i < 5; i++) {
    put(
      `170000000${i}`,
      Buffer.from(
        `From: a@example.org\r\nTo: b@example.org\r\nSubject: ${i === 4 ? 'Ecole' : 'Ordinaire'} ${i}\r\nDate: Thu, 0${i + 1} Jan 2026 10:00:00 +0000\r\nMessage-ID: <m${i}@example.org>\r\n\r\nx\r\n`,
      ),
      i < 3 ? 'S' : '',
    );
  }
  latin1 = Buffer.concat([
    Buffer.from(
      'From: =?ISO-8859-1?Q?H=E9l=E8ne?= <h@example.org>\r\nTo: b@example.org\r\nSubject: =?ISO-8859-1?Q?R=E9sultats?=\r\nDate: Mon, 02 Feb 2026 10:00:00 +0000\r\nMessage-ID: <latin@example.org>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=ISO-8859-1\r\nContent-Transfer-Encoding: 8bit\r\n\r\n',
    ),
    Buffer.from('Résultats normaux, à revoir dans un an.\r\n', 'latin1'),
  ]);
  put('1700000010', latin1, 'S');
  put(
    '1700000012',
    Buffer.from(
      'From: labo@example.org\r\nTo: b@example.org\r\nSender: secretariat@example.org\r\nSubject: Analyses\r\nDate: Wed, 04 Feb 2026 10:00:00 +0000\r\nMessage-ID: <pj@example.org>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary="b1"\r\n\r\n--b1\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nVoir la pièce jointe.\r\n--b1\r\nContent-Type: application/octet-stream; name="bilan.bin"\r\nContent-Disposition: attachment; filename="bilan.bin"\r\nContent-Transfer-Encoding: base64\r\n\r\nAAECA/8=\r\n--b1--\r\n',
    ),
    'S',
  );
  // An S/MIME signature over 8-bit content, by a certificate of the test CA.
  const work = tempDir();
  const content = join(work.path, 'content.txt');
  writeFileSync(
    content,
    Buffer.concat([
      Buffer.from(
        'Content-Type: text/plain; charset=ISO-8859-1\r\nContent-Transfer-Encoding: 8bit\r\n\r\n',
      ),
      Buffer.from('Compte rendu sign\xe9.\r\n', 'latin1'),
    ]),
  );
  const signer = ca.issue('signataire', ['email:s@example.org']);
  const mime = execFileSync('openssl', [
    'cms',
    '-sign',
    '-signer',
    signer.certFile,
    '-inkey',
    signer.keyFile,
    '-in',
    content,
    '-binary',
    '-crlfeol',
  ]);
  work.remove();
  signed = Buffer.concat([
    Buffer.from(
      'From: s@example.org\r\nTo: b@example.org\r\nSubject: Signe\r\nDate: Tue, 03 Feb 2026 10:00:00 +0000\r\nMessage-ID: <signed@example.org>\r\n',
    ),
    mime,
  ]);
  // The server hands lines out with CRLF: the fixture is stored that way.
  signed = Buffer.from(signed.toString('latin1').replace(/\r?\n/g, '\r\n'), 'latin1');
  put('1700000011', signed, 'S');
  dovecot = await startDovecot({
    certFile: server.certFile,
    keyFile: server.keyFile,
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
});

after(async () => {
  await dovecot?.stop();
  home?.remove();
  ca?.remove();
});

/** What the line server sends for the failure: its kind and the agent's own text. */
const crossesAs = (kind: string, message: string) => (error: unknown) => {
  assert.deepEqual(agentErrorValue(error), { kind, message });
  return true;
};

async function openAccount() {
  const manager = await openSyncedAccount({
    accountId: 'lecture',
    fromAddress: 'martin@example.org',
    username: 'martin',
    password: 'pw',
    imapsPort: dovecot.imapsPort,
    anchor: ca.cert,
  });
  return { manager, transport: new MessageTransport(manager.session('lecture')) };
}

test('listing: newest first, pages after a cursor, by Message-ID; unread counts', async () => {
  const { manager, transport } = await openAccount();
  try {
    const all = transport.listMessages('INBOX');
    assert.deepEqual(
      all.map((m) => m.subject),
      [
        'Analyses',
        'Signe',
        'Résultats',
        'Ecole 4',
        'Ordinaire 3',
        'Ordinaire 2',
        'Ordinaire 1',
        'Ordinaire 0',
      ],
    );
    const first = all[2]!;
    assert.equal(first.from, 'Hélène <h@example.org>');
    assert.equal(first.id, `lecture:INBOX:${first.uid}`);
    assert.equal(first.priority, 'normal');
    assert.equal('forwarded' in first, false);
    const page = transport.listMessages('INBOX', { limit: 2, cursor: all[3]!.id as string });
    assert.deepEqual(
      page.map((m) => m.subject),
      ['Ordinaire 3', 'Ordinaire 2'],
    );
    assert.deepEqual(
      transport.listMessages('INBOX', { limit: 5, cursor: all.at(-1)!.id as string }),
      [],
    );
    assert.deepEqual(transport.listMessages('INBOX', { cursor: 'ailleurs' }), []);
    assert.deepEqual(
      transport.listMessages('INBOX', { messageId: '<m2@example.org>' }).map((m) => m.subject),
      ['Ordinaire 2'],
    );
    assert.deepEqual(transport.folderUnreadCounts(), { INBOX: 2 });
  } finally {
    await manager.closeAll();
  }
});

test('opening a message: body fields from the server, attachments by position, offline limits', async () => {
  const { manager, transport } = await openAccount();
  try {
    const list = transport.listMessages('INBOX');
    const id = list.find((m) => m.subject === 'Analyses')!.id as string;
    const lines: string[] = [];
    const opened = await openMessage(transport, id, (l) => lines.push(l));
    assert.equal(opened.text, 'Voir la pièce jointe.');
    assert.deepEqual(opened.attachments, [
      { id: '1', filename: 'bilan.bin', mimeType: 'application/octet-stream', size: 5 },
    ]);
    assert.equal(opened.sender, 'secretariat@example.org');
    assert.match(lines[0]!, /^\[ouverture\] \d+ ms — corps : SERVEUR \d+ ms/);
    const attachment = await getAttachment(transport, id, '1');
    assert.deepEqual([...Buffer.from(attachment.dataBase64, 'base64')], [0, 1, 2, 3, 255]);
    await assert.rejects(
      getAttachment(transport, id, '2'),
      crossesAs('attachment-not-found', `Pièce jointe introuvable : "2" sur le message "${id}".`),
    );

    await manager.setWorkOffline(true);
    const never = list.find((m) => m.subject === 'Ordinaire 1')!.id as string;
    const offline = await openMessage(transport, never);
    assert.deepEqual([offline.text, offline.html, offline.subject], [null, null, 'Ordinaire 1']);
    await assert.rejects(
      getAttachment(transport, never, '1'),
      crossesAs(
        'attachment-not-found',
        `Pièce jointe introuvable : "1" sur le message "${never}".`,
      ),
    );
    // The body the attachment was read from has left the cache, and the server is out of reach.
    assert.ok(cleanOfflineCache(transport.session, 30).messages > 0);
    await assert.rejects(
      getAttachment(transport, id, '1'),
      crossesAs(
        'body-unavailable-offline',
        `Corps indisponible hors-ligne pour le message "${id}" — impossible de rapatrier la pièce jointe.`,
      ),
    );
  } finally {
    await manager.closeAll();
  }
});

test('the raw source comes back byte for byte, 8-bit and signed, then from the cache offline', async () => {
  const { manager, transport } = await openAccount();
  try {
    const list = transport.listMessages('INBOX');
    const byId = (subject: string) => list.find((m) => m.subject === subject)!.id as string;
    const [a, b] = await Promise.all([
      transport.getRawMessage(byId('Résultats')),
      transport.getRawMessage(byId('Résultats')),
    ]);
    assert.deepEqual(a, b);
    assert.ok(Buffer.from(a.dataBase64, 'base64').equals(latin1));
    const raw = Buffer.from((await transport.getRawMessage(byId('Signe'))).dataBase64, 'base64');
    assert.ok(raw.equals(signed));
    const work = tempDir();
    try {
      writeFileSync(join(work.path, 'm.eml'), raw);
      const out = execFileSync(
        'openssl',
        [
          'cms',
          '-verify',
          '-in',
          join(work.path, 'm.eml'),
          '-CAfile',
          ca.certFile,
          '-purpose',
          'any',
        ],
        { stdio: ['ignore', 'pipe', 'pipe'] },
      );
      assert.ok(out.includes(Buffer.from('Compte rendu sign\xe9.', 'latin1')));
    } finally {
      work.remove();
    }
    // Offline: the cached bytes still; a never-fetched body is unavailable.
    await manager.setWorkOffline(true);
    assert.ok(
      Buffer.from((await transport.getRawMessage(byId('Signe'))).dataBase64, 'base64').equals(
        signed,
      ),
    );
    await assert.rejects(
      transport.getRawMessage(byId('Ordinaire 0')),
      crossesAs(
        'source-unavailable-offline',
        `Source indisponible hors-ligne pour le message "${byId('Ordinaire 0')}".`,
      ),
    );
    await assert.rejects(transport.getRawMessage('absent'), { name: 'MessageNotInCacheError' });
  } finally {
    await manager.closeAll();
  }
});

test('search: words without accents or case, senders, alternatives, saved-search counts', async () => {
  const { manager } = await openAccount();
  const session = manager.session('lecture');
  try {
    const subjects = async (criteria: unknown, limit?: number) =>
      (await searchMessages(session, criteria, limit)).map((m) => m.subject);
    assert.deepEqual(await subjects({ text: 'école' }), ['Ecole 4']);
    assert.deepEqual(await subjects({ text: 'hélène' }), ['Résultats']);
    assert.deepEqual(await subjects({ from: 'H@EXAMPLE', subject: 'résultats' }), ['Résultats']);
    // Subjects and senders fold accents and case as words do, both ways.
    for (const [criteria, found] of [
      [{ subject: 'resultats' }, ['Résultats']],
      [{ subject: 'RÉSULTATS' }, ['Résultats']],
      [{ subject: 'ecole 5' }, []],
      [{ subject: 'école 4' }, ['Ecole 4']],
      [{ excludeSubject: ['resultats', 'ANALYSES'], subject: 's' }, ['Signe']],
    ] as const) {
      assert.deepEqual(await subjects(criteria), found, JSON.stringify(criteria));
    }
    assert.deepEqual(await subjects({ unseenOnly: true, excludeText: 'ecole' }), ['Ordinaire 3']);
    assert.deepEqual(
      await subjects({ anyOf: [[{ subject: 'Ordinaire 0' }, { subject: 'Signe' }]] }),
      ['Signe', 'Ordinaire 0'],
    );
    assert.deepEqual(await subjects({ subject: 'Ordinaire' }, 2), ['Ordinaire 3', 'Ordinaire 2']);
    assert.deepEqual(await subjects({ folderId: 'lecture:Inconnu' }), []);
    assert.deepEqual(
      await searchFolderUnreadCounts(session, [
        { id: 'ordinaires', criteria: { subject: 'Ordinaire' } },
        { id: 'vide', criteria: {} },
        { id: 'lus', criteria: { subject: 'Signe' } },
      ]),
      { ordinaires: 1 },
    );
  } finally {
    await manager.closeAll();
  }
});

test('ages: one month before 31 March is the last day of February', () => {
  const now = new Date(2026, 2, 31, 12, 0);
  assert.equal(new Date(ageLimit('1m', now)!).getDate(), 28);
  assert.equal(new Date(ageLimit('1m', now)!).getMonth(), 1);
  assert.equal(ageLimit('2w', now), now.getTime() - 14 * 86_400_000);
  assert.equal(ageLimit('soon', now), null);
});

test('prefetch, copy and cleaning: bodies ahead, copies elsewhere only, old bodies dropped', async () => {
  const { manager, transport } = await openAccount();
  const session = manager.session('lecture');
  try {
    const ids = transport.listMessages('INBOX').map((m) => m.id as string);
    assert.equal(await prefetchBodies(transport, ids), 5);
    assert.equal(await prefetchBodies(transport, ids), 0);
    await assert.rejects(copyMessage(session, ids[0]!, 'INBOX'), {
      message: 'Copie refusée : le message est déjà dans ce dossier.',
    });
    await messageChanges.setFlags(session, ids[1]!, { flagged: true });
    assert.deepEqual(cleanOfflineCache(session, 45), { messages: 0, freedBytes: 0 });
    const cleaned = cleanOfflineCache(session, 30);
    assert.equal(cleaned.messages, 4);
    assert.ok(cleaned.freedBytes > 0);
    const kept = session.cache.db.all<{ id: string }>(`SELECT id FROM messages WHERE ${HAS_BODY}`);
    assert.deepEqual(
      kept.map((r) => r.id),
      [ids[1]],
    );
  } finally {
    await manager.closeAll();
  }
});
