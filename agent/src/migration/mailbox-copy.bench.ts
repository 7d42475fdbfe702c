// Copies a generated mailbox between two Dovecot users, then does the same
// with mbsync between two other fresh users, and prints both side by side:
// first pass, then a second pass with nothing to copy. Run by hand:
//   node agent/src/migration/mailbox-copy.bench.ts [messages]
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeTestCA, startDovecot, tempDir, writeMaildir } from '@voldrane/testkit';
import { ImapConnection } from '../mail/imap-transport.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import { copyMailbox } from './mailbox-copy.ts';
import type { CopyJournal } from './copy-journal.ts';

const COUNT = Number(process.argv[2] ?? 10_000);
const FOLDERS: [string, number][] = [
  ['', 0.6],
  ['Projets', 0.25],
  ['Projets.2026', 0.1],
  ['Archives', 0.05],
];

function message(folder: string, index: number): Buffer {
  const headers = [
    `Message-ID: <${folder || 'inbox'}-${index}@bench.example>`,
    `From: Dr ${index % 50} <dr${index % 50}@bench.example>`,
    'To: cabinet@bench.example',
    `Subject: Compte rendu ${index}`,
    `Date: ${new Date(Date.UTC(2026, 0, 1) + index * 60_000).toUTCString()}`,
    'MIME-Version: 1.0',
  ];
  if (index % 7 === 0) {
    return Buffer.concat([
      Buffer.from(
        [
          ...headers,
          'Content-Type: text/plain; charset=iso-8859-1',
          'Content-Transfer-Encoding: 8bit',
          '',
          '',
        ].join('\r\n'),
      ),
      Buffer.from('Échographie abdominale : aspect normal, à revoir dans six mois.\r\n', 'latin1'),
    ]);
  }
  if (index % 10 === 0) {
    const attachment = Buffer.alloc(60_000, index % 251)
      .toString('base64')
      .replace(/.{76}/g, '$&\r\n');
    return Buffer.from(
      [
        ...headers,
        'Content-Type: multipart/mixed; boundary="b"',
        '',
        '--b',
        'Content-Type: text/plain; charset=utf-8',
        '',
        'Ci-joint le compte rendu.',
        '--b',
        'Content-Type: application/pdf; name="cr.pdf"',
        'Content-Transfer-Encoding: base64',
        '',
        attachment,
        '--b--',
        '',
      ].join('\r\n'),
    );
  }
  return Buffer.from(
    [
      ...headers,
      'Content-Type: text/plain; charset=utf-8',
      '',
      `Patient vu ce jour, examen ${index}.`,
      '',
    ].join('\r\n'),
  );
}

const ca = makeTestCA();
const cert = ca.issue('imap', ['IP:127.0.0.1', 'DNS:localhost']);
const home = tempDir('voldrane-copy-bench-');
let written = 0;
for (const [folder, share] of FOLDERS) {
  const count = Math.round(COUNT * share);
  writeMaildir(home.path, 'source', folder, count, (i) => ({
    source: message(folder, written + i),
    flags: i % 3 ? 'S' : '',
  }));
  written += count;
}
const dovecot = await startDovecot({
  ...cert,
  homeRoot: home.path,
  users: ['source', 'cible', 'mbsync'].map((user) => ({ user, password: 'pw' })),
});
const secrets = new MemorySecretStore();
const password = secrets.set('pw');
const open = (user: string) =>
  ImapConnection.open(
    {
      accountId: user,
      endpoints: { imapHost: '127.0.0.1', imapPort: dovecot.imapsPort },
      tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
      auth: { username: user, passwordSecretRef: password },
    },
    { secrets, anchors: { igcSante: [ca.cert] } },
  );

const row = (name: string, seconds: number, messages: number, peakMiB: number) =>
  console.log(
    `${name.padEnd(28)} ${seconds.toFixed(1).padStart(7)} s ${(messages / seconds).toFixed(0).padStart(7)} msg/s ${peakMiB.toFixed(0).padStart(6)} MiB`,
  );

try {
  console.log(`${written} messages in ${FOLDERS.length} folders`);
  const source = await open('source');
  const target = await open('cible');
  let journal: CopyJournal | undefined;
  let peak = 0;
  const sampler = setInterval(() => (peak = Math.max(peak, process.memoryUsage().rss)), 50);
  for (const label of ['copyMailbox, first pass', 'copyMailbox, second pass']) {
    peak = process.memoryUsage().rss;
    const start = performance.now();
    const report = await copyMailbox(source, target, [], journal);
    journal = report.journal;
    row(label, (performance.now() - start) / 1000, written, peak / 2 ** 20);
    if (report.failed) console.log(`  ${report.failed} failures`);
  }
  clearInterval(sampler);
  await source.close();
  await target.close();

  const config = join(home.path, 'mbsyncrc');
  const account = (name: string, user: string) => `IMAPAccount ${name}
Host localhost
Port ${dovecot.imapsPort}
User ${user}
Pass pw
SSLType IMAPS
CertificateFile ${ca.certFile}

IMAPStore ${name}-store
Account ${name}
`;
  writeFileSync(
    config,
    `${account('from', 'source')}
${account('to', 'mbsync')}
Channel copy
Far :from-store:
Near :to-store:
Patterns *
Create Near
Sync Pull
SyncState ${home.path}/mbsync-state/
`,
    { mode: 0o600 },
  );
  spawnSync('mkdir', ['-p', `${home.path}/mbsync-state`]);
  for (const label of ['mbsync, first pass', 'mbsync, second pass']) {
    const start = performance.now();
    const run = spawnSync('/usr/bin/time', ['-f', '%M', 'mbsync', '-c', config, '-a', '-q'], {
      encoding: 'utf8',
    });
    const seconds = (performance.now() - start) / 1000;
    const peakKiB = Number(run.stderr.trim().split('\n').pop());
    if (run.status !== 0) console.log(run.stderr);
    row(label, seconds, written, peakKiB / 1024);
  }
} finally {
  await dovecot.stop();
  home.remove();
  ca.remove();
}
