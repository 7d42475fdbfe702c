// The first synchronisation of a large inbox from a real Dovecot over IMAPS,
// beside what the wire allows: one raw UID FETCH of what a row needs, and one
// of the whole messages, by a minimal client. Run by hand:
//   node agent/src/cache/first-sync.bench.ts [messages]
import { connect } from 'node:tls';
import { makeTestCA, startDovecot, tempDir, writeMaildir } from '@voldrane/testkit';
import { folderRecord, readNamespaces } from '../folders/folder-tree.ts';
import { ImapConnection } from '../mail/imap-transport.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import { diskStores } from '../testing.ts';
import { syncFolderEnvelopes } from './envelope-sync.ts';
import { OfflineCache } from './offline-cache.ts';

const COUNT = Number(process.argv[2] ?? 10_000);
const ca = makeTestCA();
const server = ca.issue('imap', ['IP:127.0.0.1']);
const home = tempDir('voldrane-first-sync-');
const message = (i: number) => ({
  source:
    `From: "Dr ${i % 300}" <dr${i % 300}@cabinet.example>\r\nTo: accueil@clinique.example\r\n` +
    `Subject: Compte rendu ${i}\r\nDate: ${new Date(1_700_000_000_000 + i * 60_000).toUTCString()}\r\n` +
    `Message-ID: <cr${i}@cabinet.example>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n` +
    `Patient reçu pour bilan ${i}. Électrocardiogramme sans anomalie.\r\n`.repeat(20),
  flags: i % 3 ? 'S' : '',
});
writeMaildir(home.path, 'bench', '', COUNT, message);
const dovecot = await startDovecot({
  certFile: server.certFile,
  keyFile: server.keyFile,
  homeRoot: home.path,
  users: [{ user: 'bench', password: 'pw' }],
});

/** Logs in, selects the inbox and times one command until its tagged answer. */
function rawFetch(items: string): Promise<{ ms: number; bytes: number }> {
  return new Promise((resolve, reject) => {
    const socket = connect({ host: '127.0.0.1', port: dovecot.imapsPort, ca: [ca.cert] });
    let buffer = '';
    let bytes = 0;
    let step = 0;
    let started = 0;
    const send = (line: string) => socket.write(`${line}\r\n`);
    socket.on('data', (chunk: Buffer) => {
      if (step === 3) {
        bytes += chunk.length;
        // The tagged answer ends the fetch; only the tail can hold it.
        buffer = (buffer + chunk.toString('latin1')).slice(-200);
        if (/\r\nc OK [^\r\n]*\r\n$/.test(buffer)) {
          resolve({ ms: performance.now() - started, bytes });
          socket.end();
        }
        return;
      }
      buffer += chunk.toString('latin1');
      if (step === 0 && buffer.includes('* OK')) {
        step = 1;
        buffer = '';
        send('a LOGIN bench pw');
      } else if (step === 1 && buffer.includes('a OK')) {
        step = 2;
        buffer = '';
        send('b SELECT INBOX');
      } else if (step === 2 && buffer.includes('b OK')) {
        step = 3;
        buffer = '';
        started = performance.now();
        send(`c UID FETCH 1:* ${items}`);
      }
    });
    socket.on('error', reject);
  });
}

const secrets = new MemorySecretStore();
const password = secrets.set('pw');
const connection = await ImapConnection.open(
  {
    accountId: 'bench',
    endpoints: { imapHost: '127.0.0.1', imapPort: dovecot.imapsPort },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    auth: { username: 'bench', passwordSecretRef: password },
  },
  { secrets, anchors: { igcSante: [ca.cert] } },
);
const disk = diskStores('bench', 'voldrane-first-sync-cache-');
const cache = new OfflineCache(disk.stores.offline);
const inbox = folderRecord(
  'bench',
  { path: 'INBOX', delimiter: '/', flags: [] },
  readNamespaces({ personal: [{ prefix: '', delimiter: '/' }] }),
);
try {
  // Dovecot builds its indexes on the first visit: not part of any measure.
  await rawFetch('(FLAGS)');
  const headers = await rawFetch('(ENVELOPE BODYSTRUCTURE FLAGS INTERNALDATE RFC822.SIZE)');
  const whole = await rawFetch('(BODY.PEEK[])');
  let firstRows = 0;
  const started = performance.now();
  const result = await syncFolderEnvelopes(connection, cache, inbox, () => {
    if (!firstRows) firstRows = performance.now() - started;
  });
  const sync = performance.now() - started;
  const line = (name: string, ms: number, extra = '') =>
    console.log(`${name.padEnd(36)} ${Math.round(ms).toString().padStart(7)} ms ${extra}`);
  console.log(`${COUNT} messages`);
  line('raw fetch of what a row needs', headers.ms, `(${(headers.bytes / 1e6).toFixed(1)} MB)`);
  line('raw fetch of whole messages', whole.ms, `(${(whole.bytes / 1e6).toFixed(1)} MB)`);
  line('first synchronisation', sync, `(${result.added} added)`);
  line('first rows stored', firstRows);
  line('ratio to the raw whole fetch', 0, `${(sync / whole.ms).toFixed(1)}×`);
} finally {
  await connection.close();
  disk.stores.close();
  disk.remove();
  await dovecot.stop();
  home.remove();
  ca.remove();
}
