// Fetching a large mailbox into an encrypted store, then the review, run by
// hand (BENCH_MESSAGES, default 100000):
//   node pravelon-agent/service/fetch.bench.ts
// Prints messages per second and peak RSS beside a plain imapflow fetch that
// stores nothing, then the review's build time, RSS and the event loop's
// delay while it is built.
import { ImapFlow } from 'imapflow';
import { Folders } from '@voldrane/pravelon-store';
import { makeTestCA, startDovecot, tempDir, writeMaildir } from '@voldrane/testkit';
import { syncFolder } from '@voldrane/pravelon-ingestion';
import { trustAuthority } from '@voldrane/pravelon-ingestion/test-mailbox';
import { AgentService } from './agent-service.ts';
import { openTestStore } from './test-store.ts';

const count = Number(process.env.BENCH_MESSAGES ?? 100_000);
const senders = 400;
const day = 86_400_000;

function message(i: number): string {
  const date = new Date(Date.now() - 20 * day + Math.floor((i * 20 * day) / count));
  return [
    `From: Laboratoire ${i % senders} <labo${i % senders}@bio.test>`,
    'To: dr.martin@cabinet.test',
    `Subject: Résultats ${i}`,
    `Date: ${date.toUTCString()}`,
    `Message-ID: <bench-${i}@bio.test>`,
    'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8',
    '',
    `Bonjour,\nGlycémie à jeun : 1,${i % 90} g/l.\nCréatinine : ${60 + (i % 40)} µmol/l.\nConclusion : ${i % 7 === 0 ? 'à recontrôler dans un mois' : 'normale'}.\nCordialement`,
    '',
  ].join('\r\n');
}

const samples: number[] = [];

function sampler() {
  samples.length = 0;
  let peak = process.memoryUsage().rss;
  const timer = setInterval(() => {
    const rss = process.memoryUsage().rss;
    samples.push(rss);
    peak = Math.max(peak, rss);
  }, 100);
  return () => {
    clearInterval(timer);
    return Math.max(peak, process.memoryUsage().rss);
  };
}

/** RSS at each quarter of the run: flat ingestion shows the same figure throughout. */
const quarters = () =>
  [0.25, 0.5, 0.75, 1]
    .map((q) => mib(samples[Math.min(samples.length - 1, Math.floor(q * samples.length) - 1)] ?? 0))
    .join(' / ');

const mib = (bytes: number) => `${(bytes / 1048576).toFixed(0)} Mio`;

const home = tempDir('pravelon-bench-home-');
writeMaildir(home.path, 'dr.martin', '', count, (i) => ({ source: message(i) }));
const ca = makeTestCA();
const cert = ca.issue('imap', ['IP:127.0.0.1']);
trustAuthority(ca.cert);
const dovecot = await startDovecot({
  certFile: cert.certFile,
  keyFile: cert.keyFile,
  users: [{ user: 'dr.martin', password: 'bench' }],
  homeRoot: home.path,
});
const account = { host: '127.0.0.1', port: dovecot.imapsPort, user: 'dr.martin', pass: 'bench' };
const since = new Date(Date.now() - 30 * day);

try {
  // Reference: the same messages through imapflow, stored nowhere.
  {
    const peak = sampler();
    const started = performance.now();
    const client = new ImapFlow({
      host: account.host,
      port: account.port,
      secure: true,
      auth: { user: account.user, pass: account.pass },
      logger: false,
    });
    client.on('error', () => {});
    await client.connect();
    await client.mailboxOpen('INBOX', { readOnly: true });
    let n = 0;
    for await (const m of client.fetch('1:*', { uid: true, source: true, flags: true }))
      if (m.source) n++;
    await client.logout();
    const s = (performance.now() - started) / 1000;
    console.log(
      `imapflow seul    : ${n} messages, ${(n / s).toFixed(0)} msg/s, RSS max ${mib(peak())}`,
    );
  }
  const t = openTestStore();
  try {
    const folder = new Folders(t.store).folders(t.accountId).find((f) => f.role === 'inbox')!;
    const peak = sampler();
    const rssBefore = process.memoryUsage().rss;
    const started = performance.now();
    const report = await syncFolder(account, t.store, { folder, since, limit: count });
    const s = (performance.now() - started) / 1000;
    console.log(
      `relève chiffrée  : ${report.stored} messages, ${(report.stored / s).toFixed(0)} msg/s, RSS ${mib(rssBefore)} → max ${mib(peak())} (par quart : ${quarters()})`,
    );
    const service = new AgentService(t.store, { journal: () => {} });
    // What a /health request would wait: the lateness of a 10 ms tick.
    let lag = 0;
    let expected = performance.now() + 10;
    const tick = setInterval(() => {
      lag = Math.max(lag, performance.now() - expected);
      expected = performance.now() + 10;
    }, 10);
    const reviewPeak = sampler();
    const reviewStarted = performance.now();
    // The review is built synchronously: a /health request waits for it all.
    const items = service.review(t.accountId, { by: 'sender' });
    const reviewMs = performance.now() - reviewStarted;
    await new Promise((r) => setTimeout(r, 30));
    clearInterval(tick);
    console.log(
      `revue            : ${items.length} entrées en ${reviewMs.toFixed(0)} ms, RSS max ${mib(reviewPeak())}, boucle bloquée jusqu'à ${lag.toFixed(0)} ms`,
    );
    const digestsStarted = performance.now();
    const digests = service.digests(t.accountId, { by: 'sender' });
    console.log(
      `digests          : ${digests.length} en ${(performance.now() - digestsStarted).toFixed(0)} ms`,
    );
  } finally {
    t.close();
  }
} finally {
  await dovecot.stop();
  ca.remove();
  home.remove();
}
