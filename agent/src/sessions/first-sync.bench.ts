// First synchronisation of a generated mailbox from a local Dovecot, next to
// mbsync pulling the same mailbox. Run by hand:
//   node agent/src/sessions/first-sync.bench.ts [messages-in-inbox]
import { execFile } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeTestCA, startDovecot, tempDir, writeMaildir } from '@voldrane/testkit';
import { AccountOpenings } from '../catalogue/accounts-opening.ts';
import { agentEvents } from '../catalogue/events.ts';
import { createSqlCipherStoresFactory } from '../stores/account-files.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import { MailSessionManager } from './manager.ts';

const INBOX = Number(process.argv[2] ?? 10_000);
const FOLDERS: [string, number][] = [
  ['Correspondance', Math.round(INBOX / 10)],
  ['Correspondance.Cardio', Math.round(INBOX / 20)],
  ['Archives', Math.round(INBOX / 5)],
];

function writeReports(home: string, folder: string, count: number): void {
  const filler = 'Observation clinique sans particularité, suivi à trois mois. '.repeat(20);
  writeMaildir(home, 'martin', folder, count, (i) => {
    const date = new Date(Date.UTC(2025, 0, 1) + i * 600_000).toUTCString().replace('GMT', '+0000');
    return {
      flags: i % 2 ? 'S' : '',
      source: `From: Dr Lemoine <lemoine@example.org>\r\nTo: martin@example.org\r\nSubject: Compte rendu ${folder} ${i}\r\nDate: ${date}\r\nMessage-ID: <${randomBytes(8).toString('hex')}@example.org>\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n${filler}\r\n`,
    };
  });
}

function bytesUnder(path: string): number {
  let total = 0;
  for (const e of readdirSync(path, { withFileTypes: true })) {
    const child = join(path, e.name);
    total += e.isDirectory() ? bytesUnder(child) : statSync(child).size;
  }
  return total;
}

const total = INBOX + FOLDERS.reduce((n, [, c]) => n + c, 0);
const ca = makeTestCA();
const { certFile, keyFile } = ca.issue('imap', ['IP:127.0.0.1', 'DNS:localhost']);
const home = tempDir('voldrane-bench-home-');
const work = tempDir('voldrane-bench-');
writeReports(home.path, '', INBOX);
for (const [folder, count] of FOLDERS) writeReports(home.path, folder, count);
const dovecot = await startDovecot({
  certFile,
  keyFile,
  homeRoot: home.path,
  users: [{ user: 'martin', password: 'bench' }],
});

try {
  // The agent's first synchronisation, into encrypted stores on disk.
  const dataDir = join(work.path, 'agent');
  const secrets = new MemorySecretStore();
  let done!: () => void;
  const finished = new Promise<void>((resolve) => (done = resolve));
  const manager = new MailSessionManager({
    stores: createSqlCipherStoresFactory(dataDir, randomBytes(32).toString('hex'), () => {}),
    events: agentEvents((event, payload) => {
      const status = (payload as { status?: { state?: string } }).status;
      if (event === 'first-sync' && (status?.state === 'done' || status?.state === 'stopped'))
        done();
    }),
    openings: new AccountOpenings(),
    log: () => {},
    imap: { secrets, anchors: { igcSante: [ca.cert] } },
  });
  const rssBefore = process.memoryUsage().rss;
  let peak = rssBefore;
  const sampler = setInterval(() => (peak = Math.max(peak, process.memoryUsage().rss)), 20);
  const started = performance.now();
  await manager.addAccount({
    accountId: 'bench',
    fromAddress: 'martin@example.org',
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: 1,
    },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    username: 'martin',
    passwordSecretRef: secrets.set('bench'),
  });
  await finished;
  const agentSeconds = (performance.now() - started) / 1000;
  clearInterval(sampler);
  const status = manager.firstSyncStatuses().bench;
  await manager.closeAll();
  const agentBytes = bytesUnder(dataDir);

  // mbsync pulling the same mailbox into a Maildir.
  const mbsyncDir = join(work.path, 'mbsync');
  mkdirSync(mbsyncDir);
  writeFileSync(join(work.path, 'ca.pem'), ca.cert);
  const config = join(work.path, 'mbsyncrc');
  writeFileSync(
    config,
    `IMAPAccount bench
Host localhost
Port ${dovecot.imapsPort}
User martin
Pass bench
SSLType IMAPS
SystemCertificates no
CertificateFile ${join(work.path, 'ca.pem')}
AuthMechs PLAIN

IMAPStore remote
Account bench

MaildirStore local
Path ${mbsyncDir}/
Inbox ${mbsyncDir}/INBOX
SubFolders Verbatim

Channel all
Far :remote:
Near :local:
Patterns *
Create Near
Sync Pull
SyncState *
`,
  );
  const mbsyncStarted = performance.now();
  await new Promise<void>((resolve, reject) =>
    execFile('mbsync', ['-c', config, '-a', '-q'], (error, _out, stderr) =>
      error ? reject(new Error(`mbsync: ${error.message}\n${stderr}`)) : resolve(),
    ),
  );
  const mbsyncSeconds = (performance.now() - mbsyncStarted) / 1000;
  const mbsyncBytes = bytesUnder(mbsyncDir);

  const mib = (n: number) => (n / 1_048_576).toFixed(1);
  console.log(
    `messages: ${total} (${status?.messagesReceived ?? '?'} cached, state ${status?.state})`,
  );
  console.log(
    `agent first sync: ${agentSeconds.toFixed(2)} s, ${Math.round(total / agentSeconds)} msg/s, peak RSS ${mib(peak)} MiB (+${mib(peak - rssBefore)}), ${mib(agentBytes)} MiB on disk`,
  );
  console.log(
    `mbsync:           ${mbsyncSeconds.toFixed(2)} s, ${Math.round(total / mbsyncSeconds)} msg/s, ${mib(mbsyncBytes)} MiB on disk (whole messages)`,
  );
  console.log(`ratio agent/mbsync time: ${(agentSeconds / mbsyncSeconds).toFixed(2)}`);
} finally {
  await dovecot.stop();
  home.remove();
  work.remove();
  ca.remove();
}
