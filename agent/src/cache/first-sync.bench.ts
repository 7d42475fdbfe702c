// The first synchronisation of a large inbox from a real Dovecot over IMAPS,
// beside what the wire allows: one raw UID FETCH of what a row needs, and one
// of the whole messages, by a minimal client; and beside mbsync copying the
// folder into a Maildir without fsync. Run by hand:
//   node agent/src/cache/first-sync.bench.ts [messages]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Session } from 'node:inspector/promises';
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
const server = ca.issue('imap', ['IP:127.0.0.1', 'DNS:localhost']);
const home = tempDir('voldrane-first-sync-');
const text = (i: number) =>
  `Patient reçu pour bilan ${i}. Électrocardiogramme sans anomalie.\r\n`.repeat(20);
/** Plain text mostly; some with an HTML alternative, some with a letter attached, a few HTML only. */
const body = (i: number) => {
  const plain = 'Content-Type: text/plain; charset=utf-8\r\n';
  const html = `Content-Type: text/html; charset=utf-8\r\n\r\n<html><head><style>p{margin:0}</style></head><body><p>${text(i)}</p></body></html>\r\n`;
  const alternative = `Content-Type: multipart/alternative; boundary="alt${i}"\r\n\r\n--alt${i}\r\n${plain}\r\n${text(i)}--alt${i}\r\n${html}--alt${i}--\r\n`;
  if (i % 7 === 0)
    return (
      `Content-Type: multipart/mixed; boundary="mix${i}"\r\n\r\n--mix${i}\r\n${alternative}` +
      `--mix${i}\r\nContent-Type: application/pdf; name="cr${i}.pdf"\r\nContent-Disposition: attachment; filename="cr${i}.pdf"\r\n` +
      `Content-Transfer-Encoding: base64\r\n\r\n${Buffer.alloc(3_000, i % 251).toString('base64')}\r\n--mix${i}--\r\n`
    );
  if (i % 5 === 0) return alternative;
  if (i % 11 === 0) return html;
  return `${plain}\r\n${text(i)}`;
};
const message = (i: number) => ({
  source:
    `From: "Dr ${i % 300}" <dr${i % 300}@cabinet.example>\r\nTo: accueil@clinique.example\r\n` +
    `Subject: Compte rendu ${i}\r\nDate: ${new Date(1_700_000_000_000 + i * 60_000).toUTCString()}\r\n` +
    `Message-ID: <cr${i}@cabinet.example>\r\nMIME-Version: 1.0\r\n${body(i)}`,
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

/** What Dovecot says it sent, summed over the sessions that logged out since `from`. */
function bytesSent(from: number): number {
  const log = readFileSync(join(dovecot.server.dir, 'dovecot.log'), 'latin1').slice(from);
  let sum = 0;
  for (const m of log.matchAll(/imap\(bench\).* in=\d+ out=(\d+)/g)) sum += Number(m[1]);
  return sum;
}
/** Bytes of the files under a folder. */
function bytesUnder(dir: string): number {
  let sum = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true, recursive: true }))
    if (entry.isFile()) sum += statSync(join(entry.parentPath, entry.name)).size;
  return sum;
}
const fileBytes = (path: string) => (existsSync(path) ? statSync(path).size : 0);

const logLength = () => readFileSync(join(dovecot.server.dir, 'dovecot.log'), 'latin1').length;

/** mbsync copying the inbox into a fresh Maildir, without fsync; answers its time. */
function mbsync(): number {
  const dir = tempDir('voldrane-mbsync-');
  writeFileSync(join(dir.path, 'ca.pem'), ca.cert);
  mkdirSync(join(dir.path, 'mail'));
  writeFileSync(
    join(dir.path, 'mbsyncrc'),
    `FSync no
IMAPAccount bench
Host localhost
Port ${dovecot.imapsPort}
User bench
Pass pw
SSLType IMAPS
CertificateFile ${join(dir.path, 'ca.pem')}

IMAPStore far
Account bench

MaildirStore near
Path ${dir.path}/mail/
Inbox ${dir.path}/mail/INBOX

Channel inbox
Far :far:INBOX
Near :near:INBOX
Create Near
Sync Pull
SyncState *
`,
  );
  const started = performance.now();
  try {
    execFileSync('mbsync', ['-q', '-c', join(dir.path, 'mbsyncrc'), 'inbox'], { stdio: 'inherit' });
    return performance.now() - started;
  } finally {
    dir.remove();
  }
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
  const mbsyncMs = mbsync();
  const logFrom = logLength();
  let firstRows = 0;
  let peakRss = process.memoryUsage().rss;
  const sampler = setInterval(() => {
    peakRss = Math.max(peakRss, process.memoryUsage().rss);
  }, 20);
  // BENCH_PROFILE=file.cpuprofile: a CPU profile of the synchronisation alone.
  const profiler = process.env.BENCH_PROFILE ? new Session() : null;
  if (profiler) {
    profiler.connect();
    await profiler.post('Profiler.enable');
    await profiler.post('Profiler.start');
  }
  const started = performance.now();
  const steps: string[] = [];
  const step = async <T>(name: string, work: Promise<T>): Promise<T> => {
    const from = performance.now() - started;
    const answer = await work;
    steps.push(`${name} ${Math.round(from)}→${Math.round(performance.now() - started)} ms`);
    return answer;
  };
  const timed = {
    fetchNewestEnvelopes: (path: string, count: number) =>
      step('newest envelopes', connection.fetchNewestEnvelopes(path, count)),
    fetchUidSnapshot: (path: string, known?: { uidValidity?: number; highestModseq?: string }) =>
      step('UID walk', connection.fetchUidSnapshot(path, known)),
    fetchEnvelopes: (path: string, uids: number[]) => connection.fetchEnvelopes(path, uids),
    fetchBody: (path: string, uid: number) => connection.fetchBody(path, uid),
  };
  const result = await syncFolderEnvelopes(timed, cache, inbox, () => {
    if (!firstRows) firstRows = performance.now() - started;
  });
  const sync = performance.now() - started;
  if (profiler) {
    const { profile } = await profiler.post('Profiler.stop');
    writeFileSync(process.env.BENCH_PROFILE!, JSON.stringify(profile));
  }
  clearInterval(sampler);
  const withPreview = cache.db.get<{ n: number }>(
    'SELECT count(*) AS n FROM messages WHERE preview IS NOT NULL',
  )!.n;
  cache.db.db.pragma('wal_checkpoint(TRUNCATE)');
  const cacheBytes = fileBytes(disk.offlineFile) + fileBytes(`${disk.offlineFile}-wal`);
  const pagesOf = (name: string) =>
    cache.db.get<{ n: number }>('SELECT sum(pgsize) AS n FROM dbstat WHERE name = ?', name)?.n ?? 0;
  const listIndexBytes = pagesOf('messages_list');
  const tableBytes = pagesOf('messages');
  const maildirBytes = bytesUnder(join(home.path, 'bench', 'Maildir'));
  await connection.close();
  // Dovecot writes its counters as the sessions end.
  await new Promise((r) => setTimeout(r, 500));
  const sent = bytesSent(logFrom);
  const line = (name: string, ms: number, extra = '') =>
    console.log(`${name.padEnd(36)} ${Math.round(ms).toString().padStart(7)} ms ${extra}`);
  console.log(`${COUNT} messages`);
  line('raw fetch of what a row needs', headers.ms, `(${(headers.bytes / 1e6).toFixed(1)} MB)`);
  line('raw fetch of whole messages', whole.ms, `(${(whole.bytes / 1e6).toFixed(1)} MB)`);
  line('mbsync, FSync no', mbsyncMs);
  line(
    'first synchronisation',
    sync,
    `(${result.added} added, ${withPreview} with a preview, ${(sent / 1e6).toFixed(1)} MB sent by the server)`,
  );
  line('first rows stored', firstRows, `(${steps.join(', ')})`);
  line(
    'cache on disk',
    0,
    `${(cacheBytes / 1e6).toFixed(1)} MB: messages ${(tableBytes / 1e6).toFixed(1)} MB, list index ${(listIndexBytes / 1e6).toFixed(1)} MB (the Maildir of the same mail: ${(maildirBytes / 1e6).toFixed(1)} MB)`,
  );
  line('peak memory of this process', 0, `${Math.round(peakRss / 2 ** 20)} MiB`);
  line('ratio to mbsync', 0, `${(sync / mbsyncMs).toFixed(1)}×`);
  line('ratio to the raw whole fetch', 0, `${(sync / whole.ms).toFixed(1)}×`);
} finally {
  await connection.close().catch(() => undefined);
  disk.stores.close();
  disk.remove();
  await dovecot.stop();
  home.remove();
  ca.remove();
}
