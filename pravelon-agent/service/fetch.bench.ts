// Fetching a large mailbox into an encrypted store, then the review, run by
// hand (BENCH_MESSAGES, default 100000):
//   node pravelon-agent/service/fetch.bench.ts
// Prints each figure beside its reference: the fetch's rate beside a plain
// imapflow fetch that stores nothing, memory at the start, peak and end, the
// first review's time, and how long a health call to the agent's API waits
// while the mail is stored and while the review is built, with the review's
// longest stretch between two pauses (wall and processor time). With
// BENCH_FIGURES=file the figures are also appended there, for
// scripts/mail-speed.bench.ts.
import { once } from 'node:events';
import { Worker } from 'node:worker_threads';
import { ImapFlow } from 'imapflow';
import { Folders } from '@voldrane/pravelon-store';
import { makeTestCA, recordFigure, startDovecot, tempDir, writeMaildir } from '@voldrane/testkit';
import { syncFolder } from '@voldrane/pravelon-ingestion';
import { trustAuthority } from '@voldrane/pravelon-ingestion/test-mailbox';
import { createAgentServer } from '../app/api/server.ts';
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
/** The agent thread's heap in use at each sample (the health caller's thread is apart). */
const heapSamples: number[] = [];

function sampler() {
  samples.length = 0;
  heapSamples.length = 0;
  let peak = process.memoryUsage().rss;
  const timer = setInterval(() => {
    const { rss, heapUsed } = process.memoryUsage();
    samples.push(rss);
    heapSamples.push(heapUsed);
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

/**
 * The lowest heap in use in each quarter of the run: what the agent's thread
 * still holds after its collections, apart from the garbage between them and
 * from what the process keeps around the heap (the store's page cache, the
 * health caller's thread, the heap's room to grow).
 */
const heldQuarters = () =>
  [0, 0.25, 0.5, 0.75]
    .map((q) => {
      const quarter = heapSamples.slice(
        Math.floor(q * heapSamples.length),
        Math.floor((q + 0.25) * heapSamples.length),
      );
      return mib(quarter.length ? Math.min(...quarter) : 0);
    })
    .join(' / ');

/**
 * Calls the API's health route one after the other from a thread of its own,
 * so that a call is made even while the agent's one thread is held, and
 * keeps how long each call waited.
 */
function healthWaits(url: string) {
  const worker = new Worker(
    `
    const { parentPort, workerData } = require('node:worker_threads');
    let times = [];
    let failed = 0;
    let running = true;
    // A call still waiting when a phase ends is counted in that phase, once answered.
    let inFlight = Promise.resolve();
    parentPort.on('message', (m) => {
      if (m === 'stop') running = false;
      else inFlight.then(() => { parentPort.postMessage({ times, failed }); times = []; failed = 0; });
    });
    (async () => {
      while (running) {
        const started = performance.now();
        let done;
        inFlight = new Promise((resolve) => (done = resolve));
        try {
          const res = await fetch(workerData.url + '/api/health', { headers: { authorization: 'Bearer bench' } });
          await res.arrayBuffer();
          if (!res.ok) failed++;
        } catch {
          // A connection dropped while the agent's thread was held: the wait counts, and the failure.
          failed++;
        }
        times.push(performance.now() - started);
        done();
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
      parentPort.close();
    })();
    `,
    { eval: true, workerData: { url } },
  );
  return {
    /** The calls answered since the last take. */
    async take() {
      const [[taken]] = (await Promise.all([
        once(worker, 'message'),
        worker.postMessage('take'),
      ])) as [[{ times: number[]; failed: number }], void];
      const sorted = taken.times.sort((a, b) => a - b);
      return {
        n: sorted.length,
        failed: taken.failed,
        max: sorted.at(-1) ?? 0,
        median: sorted[Math.floor(sorted.length / 2)] ?? 0,
      };
    },
    async stop() {
      worker.postMessage('stop');
      await once(worker, 'exit');
    },
  };
}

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

let plainRate = 0;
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
    plainRate = n / s;
    recordFigure({ key: `pravelon.plainRate.${count}`, value: plainRate, unit: 'msg/s' });
    console.log(
      `imapflow seul    : ${n} messages, ${plainRate.toFixed(0)} msg/s, RSS max ${mib(peak())} (référence)`,
    );
  }
  const t = openTestStore();
  // The longest stretch the review holds the thread between two of its pauses,
  // and the thread's own processor time in it: on a loaded machine the
  // difference is time the thread waited for a processor.
  let stretchStart = 0;
  let stretchCpu = 0;
  let longestStretch = 0;
  let longestStretchCpu = 0;
  let mostCpu = 0;
  const threadCpu = () => {
    const used = process.threadCpuUsage();
    return (used.user + used.system) / 1000;
  };
  const endStretch = () => {
    const wall = performance.now() - stretchStart;
    const cpu = threadCpu() - stretchCpu;
    if (wall > longestStretch) [longestStretch, longestStretchCpu] = [wall, cpu];
    mostCpu = Math.max(mostCpu, cpu);
  };
  const service = new AgentService(t.store, {
    journal: () => {},
    reviewPause: async () => {
      endStretch();
      await new Promise((resolve) => setImmediate(resolve));
      stretchStart = performance.now();
      stretchCpu = threadCpu();
    },
  });
  const api = await createAgentServer({ service, token: 'bench', journal: () => {} });
  try {
    const folder = new Folders(t.store).folders(t.accountId).find((f) => f.role === 'inbox')!;
    const waits = healthWaits(api.url);
    const peak = sampler();
    const rssBefore = process.memoryUsage().rss;
    const started = performance.now();
    const report = await syncFolder(account, t.store, {
      folder,
      since,
      limit: count,
    });
    const s = (performance.now() - started) / 1000;
    const rate = report.stored / s;
    const intakeWait = await waits.take();
    const rssPeak = peak();
    const rssEnd = process.memoryUsage().rss;
    recordFigure({ key: `pravelon.intakeRate.${count}`, value: rate, unit: 'msg/s' });
    recordFigure({
      key: `pravelon.intakeGrowth.${count}`,
      value: (rssPeak - rssBefore) / 1048576,
      unit: 'MiB',
      note: `RSS ${[rssBefore, rssPeak, rssEnd].map((b) => (b / 1048576).toFixed(0)).join(' → ')} MiB; the agent thread's heap held, by quarter: ${heldQuarters()}`,
    });
    recordFigure({ key: `pravelon.intakeWait.${count}`, value: intakeWait.max, unit: 'ms' });
    console.log(
      `relève chiffrée  : ${report.stored} messages, ${rate.toFixed(0)} msg/s = 1/${(plainRate / rate).toFixed(1)} d'imapflow seul (but : au moins 1/5)`,
    );
    console.log(
      `mémoire          : RSS ${mib(rssBefore)} au début → max ${mib(rssPeak)} → ${mib(rssEnd)} à la fin (par quart : ${quarters()}) ; tas tenu par le fil de l'agent, par quart : ${heldQuarters()} (but : plate)`,
    );
    console.log(
      `appel /api/health pendant la relève : attente max ${intakeWait.max.toFixed(0)} ms, médiane ${intakeWait.median.toFixed(0)} ms sur ${intakeWait.n} appels, ${intakeWait.failed} en échec (but : ≤ 100 ms)`,
    );
    const reviewPeak = sampler();
    const reviewStarted = performance.now();
    stretchStart = reviewStarted;
    stretchCpu = threadCpu();
    const items = await service.reviewSoon(t.accountId, { by: 'sender' });
    const reviewMs = performance.now() - reviewStarted;
    endStretch();
    const reviewWait = await waits.take();
    recordFigure({ key: `pravelon.review.${count}`, value: reviewMs, unit: 'ms' });
    recordFigure({
      key: `pravelon.reviewWait.${count}`,
      value: reviewWait.max,
      unit: 'ms',
      note: `longest step ${longestStretch.toFixed(0)} ms, ${longestStretchCpu.toFixed(0)} ms of it the thread's own processor time`,
    });
    console.log(
      `première revue   : ${items.length} entrées en ${reviewMs.toFixed(0)} ms (but : ≤ 5000 ms), RSS max ${mib(reviewPeak())} → ${mib(process.memoryUsage().rss)} à la fin`,
    );
    console.log(
      `appel /api/health pendant la revue : attente max ${reviewWait.max.toFixed(0)} ms, médiane ${reviewWait.median.toFixed(0)} ms sur ${reviewWait.n} appels, ${reviewWait.failed} en échec (but : ≤ 100 ms) ; plus longue tranche de la revue sans rendre la main : ${longestStretch.toFixed(0)} ms (dont ${longestStretchCpu.toFixed(0)} ms de processeur du fil) ; la plus gourmande : ${mostCpu.toFixed(0)} ms de processeur`,
    );
    await waits.stop();
    // Reference: the same review built at once by an agent that kept nothing up.
    const afreshStarted = performance.now();
    const afresh = new AgentService(t.store, { journal: () => {} }).review(t.accountId, {
      by: 'sender',
    });
    const afreshMs = performance.now() - afreshStarted;
    recordFigure({ key: `pravelon.reviewAtOnce.${count}`, value: afreshMs, unit: 'ms' });
    console.log(
      `revue d'un coup  : ${afresh.length} entrées en ${afreshMs.toFixed(0)} ms, sans rien de tenu à jour (référence ; la boucle est bloquée tout ce temps)`,
    );
  } finally {
    await api.close();
    t.close();
  }
} finally {
  await dovecot.stop();
  ca.remove();
  home.remove();
}
