// The first synchronisation of a large inbox from a real Dovecot over IMAPS,
// beside what the wire allows: one raw UID FETCH of what a row needs, and one
// of the whole messages, by a minimal client; and beside mbsync copying the
// folder into a Maildir without fsync. Run by hand:
//   node agent/src/cache/first-sync.bench.ts [messages]
// With BENCH_FIGURES=file its figures are also appended there, for
// scripts/mail-speed.bench.ts, which prints them beside the window's.
// BENCH_AGENT_ONLY=1 measures the agent process alone (no raw fetches, no
// mbsync, no synchronisation in this process); BENCH_FIRST_ROWS_ONLY=1 stops
// the agent's measures once its first rows are listed.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Session } from 'node:inspector/promises';
import { connect } from 'node:tls';
import {
  makeTestCA,
  medianAndP95,
  recordFigure,
  residentMiB,
  startDovecot,
  tempDir,
  writeMaildir,
  keyedAgentEnv,
  startAgent,
} from '@voldrane/testkit';
import { folderRecord, readNamespaces } from '../folders/folder-tree.ts';
import { ImapConnection } from '../mail/imap-transport.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import { diskStores } from '../testing.ts';
import { BULK_ROW_ITEMS } from '../mail/imap-envelopes.ts';
import { ENVELOPE_BATCH, syncFolderEnvelopes } from './envelope-sync.ts';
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

/** Logs in, selects the inbox and times one fetch of every message until its tagged answer. */
const rawFetch = (items: string) => rawCommand(`UID FETCH 1:* ${items}`);

/** Logs in, selects the inbox and times one command until its tagged answer. */
function rawCommand(command: string): Promise<{ ms: number; bytes: number }> {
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
        // The tagged answer ends the command; only the tail can hold it.
        buffer = (buffer + chunk.toString('latin1')).slice(-200);
        if (/(^|\r\n)c OK [^\r\n]*\r\n$/.test(buffer)) {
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
        send(`c ${command}`);
      }
    });
    socket.on('error', reject);
  });
}

/** What a row shows, as a plain client asks the server for it. */
const ENVELOPE_ITEMS = '(UID FLAGS ENVELOPE INTERNALDATE RFC822.SIZE)';

/**
 * What the server alone takes to give the newest rows, on a fresh connection
 * as the agent's reader opens one: login, the read-only selection and the
 * fetch of the newest batch by position with the items given, each timed.
 */
function rawFirstRows(
  items: string,
): Promise<{ login: number; examine: number; fetch: number; total: number }> {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const socket = connect({ host: '127.0.0.1', port: dovecot.imapsPort, ca: [ca.cert] });
    const said: number[] = [];
    const commands = [
      'a LOGIN bench pw',
      'b EXAMINE INBOX (CONDSTORE)',
      `c FETCH ${Math.max(1, COUNT - ENVELOPE_BATCH + 1)}:* ${items}`,
    ];
    let buffer = '';
    let greeted = false;
    socket.on('data', (chunk: Buffer) => {
      buffer = (buffer + chunk.toString('latin1')).slice(-4_000);
      if (!greeted) {
        if (!/^\* OK[^\r\n]*\r\n/.test(buffer)) return;
        greeted = true;
      } else {
        const tag = commands[said.length]![0];
        if (!new RegExp(`(^|\r\n)${tag} OK[^\r\n]*\r\n$`).test(buffer)) return;
        said.push(performance.now());
      }
      buffer = '';
      if (said.length < commands.length) socket.write(`${commands[said.length]}\r\n`);
      else {
        socket.end();
        const [login, examine, fetch] = said as [number, number, number];
        resolve({
          login: login - started,
          examine: examine - login,
          fetch: fetch - examine,
          total: fetch - started,
        });
      }
    });
    socket.on('error', reject);
  });
}

/**
 * The middle of three settled runs of `rawFirstRows`: the first runs warm
 * the server's caches for these messages, as they do for the agent, which
 * asks right after (the second still paid a one-off cost of hundreds of ms).
 */
async function settledFirstRows(items: string) {
  await rawFirstRows(items);
  await rawFirstRows(items);
  const runs = [await rawFirstRows(items), await rawFirstRows(items), await rawFirstRows(items)];
  return runs.sort((a, b) => a.total - b.total)[1]!;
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

/** mbsync copying the inbox into a fresh Maildir, without fsync; answers its time and peak memory. */
async function mbsync(): Promise<{ ms: number; peakMiB: number }> {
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
    const child = spawn('mbsync', ['-q', '-c', join(dir.path, 'mbsyncrc'), 'inbox'], {
      stdio: 'inherit',
    });
    let peakMiB = 0;
    const sampler = setInterval(() => {
      try {
        peakMiB = Math.max(peakMiB, residentMiB(child.pid!).rss);
      } catch {
        // not started yet, or gone
      }
    }, 20);
    const code = await new Promise<number | null>((resolve, reject) => {
      child.on('error', reject);
      child.on('exit', resolve);
    });
    clearInterval(sampler);
    if (code !== 0) throw new Error(`mbsync ended with ${code}`);
    return { ms: performance.now() - started, peakMiB };
  } finally {
    dir.remove();
  }
}

/**
 * Median and 95th percentile of a measure run a number of times; recorded as
 * the figures `<key>.median` and `<key>.p95` when a key is given.
 */
/** The time of one call, kept under `key`. */
async function first(work: () => Promise<unknown>, key: string): Promise<string> {
  const started = performance.now();
  await work();
  const ms = performance.now() - started;
  recordFigure({ key: `${key}.${COUNT}`, value: ms, unit: 'ms' });
  return `${ms.toFixed(1)} ms`;
}

async function medianOf(runs: number, work: () => Promise<unknown>, key?: string): Promise<string> {
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const started = performance.now();
    await work();
    times.push(performance.now() - started);
  }
  const { median, p95 } = medianAndP95(times);
  if (key) {
    recordFigure({ key: `${key}.median.${COUNT}`, value: median, unit: 'ms' });
    recordFigure({ key: `${key}.p95.${COUNT}`, value: p95, unit: 'ms' });
  }
  return `median ${median.toFixed(1)} ms, p95 ${p95.toFixed(1)} ms`;
}

/**
 * `listMessages` 500 asked again and again while the account's resync runs,
 * each resync given work: a flag set (then cleared) on the server on every
 * message, which the resync writes into the cache. Rounds go on until enough
 * calls were timed; recorded as `list500.sync.median`, `.p95` and `.max`.
 */
async function listDuringResync(
  call: (method: string, params: unknown) => Promise<unknown>,
): Promise<string> {
  const times: number[] = [];
  for (let round = 0; round < 10 && times.length < 60; round++) {
    await rawCommand(`STORE 1:* ${round % 2 ? '-' : '+'}FLAGS.SILENT (\\Flagged)`);
    let syncing = true;
    const resync = call('checkMail', { accountId: 'bench' }).finally(() => {
      syncing = false;
    });
    while (syncing) {
      const asked = performance.now();
      await call('listMessages', { accountId: 'bench', folder: 'INBOX', options: { limit: 500 } });
      if (syncing) times.push(performance.now() - asked);
    }
    await resync;
  }
  const { median, p95 } = medianAndP95(times);
  const max = Math.max(...times);
  recordFigure({ key: `list500.sync.median.${COUNT}`, value: median, unit: 'ms' });
  recordFigure({ key: `list500.sync.p95.${COUNT}`, value: p95, unit: 'ms' });
  recordFigure({ key: `list500.sync.max.${COUNT}`, value: max, unit: 'ms' });
  return `median ${median.toFixed(1)} ms, p95 ${p95.toFixed(1)} ms, max ${max.toFixed(1)} ms (${times.length} calls)`;
}

/**
 * The agent itself, as the workstation starts it: its first synchronisation of
 * the same inbox, then list and search answers through its own channel, then
 * its memory once idle.
 */
async function agentMeasures(): Promise<string[]> {
  const data = tempDir('voldrane-first-sync-agent-');
  // BENCH_HEAP_DIR=folder: a heap snapshot of the agent at rest, written there.
  const heapDir = process.env.BENCH_HEAP_DIR;
  // BENCH_AGENT_PROFILE=folder: a processor profile of the whole agent, written there as it ends.
  const profileDir = process.env.BENCH_AGENT_PROFILE;
  // BENCH_AGENT_TRACE=file: the agent's own timing of each call and of its
  // blocked loop, written there, to set against the times seen from here.
  const traceFile = process.env.BENCH_AGENT_TRACE;
  const agentEnv = {
    ...keyedAgentEnv(data.path, ca),
    ...(traceFile ? { VOLDRANE_AGENT_TRACE: '1' } : {}),
    ...(heapDir
      ? { NODE_OPTIONS: `--heapsnapshot-signal=SIGUSR2 --diagnostic-dir=${heapDir}` }
      : {}),
    ...(profileDir ? { NODE_OPTIONS: `--cpu-prof --cpu-prof-dir=${profileDir}` } : {}),
  };
  let agent = startAgent(agentEnv);
  const storesKey = randomBytes(32).toString('hex');
  let id = 0;
  // Replies are caught as their line arrives (the test helper polls, which
  // would add its period to every figure).
  const call = (method: string, params: unknown): Promise<unknown> =>
    new Promise((resolve, reject) => {
      const n = ++id;
      // Only the lines after the request: after a large synchronisation the
      // agent has written thousands of events, and scanning them all at
      // every chunk would be timed as the agent's answer.
      let from = agent.messages().length;
      const heard = () => {
        const lines = agent.messages();
        let reply: Record<string, unknown> | undefined;
        for (; from < lines.length && !reply; from += 1)
          if (lines[from]!.id === n) reply = lines[from];
        if (!reply) return;
        agent.child.stdout.off('data', heard);
        if (reply.error) reject(new Error(`${method} : ${JSON.stringify(reply.error)}`));
        else resolve(reply.result);
      };
      agent.child.stdout.on('data', heard);
      agent.request(n, method, params);
    });
  try {
    agent.write(`${storesKey}\n`);
    const { ref } = (await call('setSecret', { value: 'pw' })) as { ref: string };
    // The reference for the first rows: the server's own envelope fetch of
    // them (what a row shows), on a fresh connection, just before the account
    // is added; beside it, the same fetch with the items the agent asks.
    const raw = await settledFirstRows(ENVELOPE_ITEMS);
    const asked = await settledFirstRows(BULK_ROW_ITEMS);
    const rawLine =
      `server alone, the newest ${ENVELOPE_BATCH} envelopes on a fresh connection: ${Math.round(raw.total)} ms ` +
      `(login ${Math.round(raw.login)}, EXAMINE ${Math.round(raw.examine)}, FETCH ${Math.round(raw.fetch)}); ` +
      `with the items the agent asks: ${Math.round(asked.total)} ms (FETCH ${Math.round(asked.fetch)})`;
    recordFigure({ key: `rawFirstRows.${COUNT}`, value: raw.total, unit: 'ms' });
    recordFigure({ key: `rawFirstRows.login.${COUNT}`, value: raw.login, unit: 'ms' });
    recordFigure({ key: `rawFirstRows.examine.${COUNT}`, value: raw.examine, unit: 'ms' });
    recordFigure({ key: `rawFirstRows.fetch.${COUNT}`, value: raw.fetch, unit: 'ms' });
    recordFigure({ key: `rawFirstRows.agentItems.${COUNT}`, value: asked.total, unit: 'ms' });
    const started = performance.now();
    // The peak of the synchronisation alone, and of everything until the
    // agent rests: the search texts are read after the last envelope.
    let peak = 0;
    let overallPeak = 0;
    let syncing = true;
    const sampler = setInterval(() => {
      try {
        const rss = residentMiB(agent.child.pid!).rss;
        if (syncing) peak = Math.max(peak, rss);
        overallPeak = Math.max(overallPeak, rss);
      } catch {
        // gone
      }
    }, 50);
    const account = (passwordSecretRef: string) => ({
      accountId: 'bench',
      fromAddress: 'accueil@clinique.example',
      endpoints: {
        imapHost: '127.0.0.1',
        imapPort: dovecot.imapsPort,
        smtpHost: '127.0.0.1',
        smtpPort: 1,
      },
      tls: { mode: 'implicit-tls' },
      username: 'bench',
      passwordSecretRef,
    });
    await call('addAccount', account(ref));
    const addedMs = performance.now() - started;
    // The first rows a user sees: the list's first page full after addAccount.
    let firstRowsMs = NaN;
    // What each listing answered until then: when, after how long, how many rows.
    const polls: string[] = [];
    for (;;) {
      const asked = performance.now();
      const rows = (await call('listMessages', {
        accountId: 'bench',
        folder: 'INBOX',
        options: { limit: 50 },
      }).catch(() => [])) as unknown[];
      const now = performance.now();
      if (polls.length < 400 && (polls.length === 0 || now - asked > 50 || rows.length))
        polls.push(`${Math.round(asked - started)}+${Math.round(now - asked)}ms:${rows.length}`);
      if (rows.length >= Math.min(50, COUNT)) {
        firstRowsMs = performance.now() - started;
        break;
      }
      if (performance.now() - started > 600_000) break;
      // Often enough that the poll adds little to the figure; an empty listing costs the agent little.
      await new Promise((r) => setTimeout(r, 5));
    }
    if (process.env.BENCH_FIRST_ROWS_ONLY) {
      clearInterval(sampler);
      return [
        `agent process, addAccount answered after ${Math.round(addedMs)} ms`,
        `agent process, first 50 rows listed ${Math.round(firstRowsMs)} ms after addAccount`,
        rawLine,
        `listings until then (asked at + answered in: rows): ${polls.slice(0, 12).join(' ')}${polls.length > 12 ? ` … ${polls.slice(-3).join(' ')}` : ''}`,
      ];
    }
    for (;;) {
      const status = ((await call('firstSyncStatuses', {})) as Record<string, { state: string }>)
        .bench;
      if (status?.state === 'done') break;
      if (status?.state === 'stopped') throw new Error('première synchronisation arrêtée');
      await new Promise((r) => setTimeout(r, 100));
    }
    const syncMs = performance.now() - started;
    syncing = false;
    const list = (limit: number) =>
      call('listMessages', { accountId: 'bench', folder: 'INBOX', options: { limit } });
    const search = (criteria: unknown) =>
      call('searchMessages', { accountId: 'bench', criteria, limit: 50 });
    recordFigure({ key: `agent.firstSync.${COUNT}`, value: syncMs, unit: 'ms' });
    recordFigure({ key: `agent.firstRows.${COUNT}`, value: firstRowsMs, unit: 'ms' });
    recordFigure({ key: `agent.peak.${COUNT}`, value: peak, unit: 'MiB' });
    const lines = [
      `agent process, first synchronisation ${Math.round(syncMs)} ms, peak ${Math.round(peak)} MiB`,
      `agent process, addAccount answered after ${Math.round(addedMs)} ms`,
      `agent process, first 50 rows listed ${Math.round(firstRowsMs)} ms after addAccount`,
      rawLine,
      `listings until then (asked at + answered in: rows): ${polls.slice(0, 12).join(' ')}${polls.length > 12 ? ` … ${polls.slice(-3).join(' ')}` : ''}`,
      `agent listMessages 50 rows: ${await medianOf(30, () => list(50), 'list50')}`,
      `agent listMessages 500 rows: ${await medianOf(20, () => list(500), 'list500')}`,
      `agent first search (builds its index): ${await first(() => search({ subject: 'introuvable' }), 'searchFirst')}`,
      `agent search by subject: ${await medianOf(20, () => search({ subject: `Compte rendu ${COUNT - 7}` }), 'searchSubject')}`,
      `agent search by sender: ${await medianOf(20, () => search({ from: 'dr42@' }), 'searchSender')}`,
      `agent search by word: ${await medianOf(20, () => search({ text: 'introuvable' }), 'searchWord')}`,
      `agent listMessages 500 rows while a resync runs: ${await listDuringResync(call)}`,
    ];
    // At rest: the work that follows a first synchronisation (the search
    // index's vectors) done, no processor time used for eight seconds.
    const restStarted = performance.now();
    const cpu = () => {
      const fields = readFileSync(`/proc/${agent.child.pid}/stat`, 'latin1')
        .split(') ')[1]!
        .split(' ');
      return Number(fields[11]) + Number(fields[12]);
    };
    for (
      let quietSince = performance.now(), last = cpu();
      performance.now() - quietSince < 8_000;
    ) {
      await new Promise((r) => setTimeout(r, 500));
      const now = cpu();
      if (now - last > 2) quietSince = performance.now();
      last = now;
      if (performance.now() - restStarted > 300_000) break;
    }
    clearInterval(sampler);
    recordFigure({ key: `agent.peakUntilRest.${COUNT}`, value: overallPeak, unit: 'MiB' });
    lines.push(
      `agent peak from addAccount until at rest (lists and searches included): ${Math.round(overallPeak)} MiB`,
    );
    const rest = residentMiB(agent.child.pid!);
    lines.push(
      `agent at rest (quiet after ${Math.round((performance.now() - restStarted) / 1000)} s): RSS ${rest.rss.toFixed(0)} MiB (anonymous ${rest.anonymous.toFixed(0)} MiB)`,
    );
    await new Promise((r) => setTimeout(r, 30_000));
    const later = residentMiB(agent.child.pid!);
    recordFigure({ key: `agent.rest.${COUNT}`, value: later.rss, unit: 'MiB' });
    lines.push(
      `agent at rest 30 s later: RSS ${later.rss.toFixed(0)} MiB (anonymous ${later.anonymous.toFixed(0)} MiB)`,
    );
    // Relaunches over the same cache: the first word search of the new
    // session, asked as soon as the inbox is listed, then (another relaunch)
    // once the start's work is done (the goal: as quick as the next searches).
    for (const when of ['at once', 'once the start rests'] as const) {
      agent.endInput();
      await agent.exited();
      agent = startAgent(agentEnv);
      const relaunched = performance.now();
      agent.write(`${storesKey}\n`);
      const again = (await call('setSecret', { value: 'pw' })) as { ref: string };
      await call('addAccount', account(again.ref));
      const listed = async () =>
        (
          (await call('listMessages', {
            accountId: 'bench',
            folder: 'INBOX',
            options: { limit: 50 },
          }).catch(() => [])) as unknown[]
        ).length >= Math.min(50, COUNT);
      while (!(await listed())) await new Promise((r) => setTimeout(r, 5));
      const listedMs = performance.now() - relaunched;
      if (when !== 'at once')
        for (
          let quietSince = performance.now(), last = cpu();
          performance.now() - quietSince < 3_000 && performance.now() - relaunched < 120_000;
        ) {
          await new Promise((r) => setTimeout(r, 250));
          const now = cpu();
          if (now - last > 1) quietSince = performance.now();
          last = now;
        }
      const waited = performance.now() - relaunched;
      const asked = performance.now();
      await search({ text: 'introuvable' });
      const firstSearch = performance.now() - asked;
      const key = when === 'at once' ? 'firstAfterRelaunch' : 'firstAfterRelaunchRest';
      recordFigure({ key: `search.${key}.${COUNT}`, value: firstSearch, unit: 'ms' });
      lines.push(
        `agent relaunched, inbox listed after ${Math.round(listedMs)} ms; first word search asked ${when} (${Math.round(waited)} ms after the relaunch): ${firstSearch.toFixed(1)} ms`,
      );
    }
    lines.push(
      `agent relaunched, word searches next: ${await medianOf(20, () => search({ text: 'introuvable' }), 'searchNext')}`,
    );
    // BENCH_SMAPS=file: the agent's mappings at rest, for where its memory goes.
    if (process.env.BENCH_SMAPS)
      writeFileSync(process.env.BENCH_SMAPS, readFileSync(`/proc/${agent.child.pid}/smaps`));
    if (heapDir) {
      agent.child.kill('SIGUSR2');
      await new Promise((r) => setTimeout(r, 15_000));
      const after = residentMiB(agent.child.pid!);
      lines.push(
        `agent after its heap snapshot (a full collection): RSS ${after.rss.toFixed(0)} MiB`,
      );
    }
    return lines;
  } finally {
    if (profileDir) {
      // The profile is written as the agent ends of itself.
      agent.endInput();
      await Promise.race([agent.exited(), new Promise((r) => setTimeout(r, 60_000))]);
    }
    if (traceFile) writeFileSync(traceFile, agent.stderr());
    agent.kill();
    data.remove();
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
  if (process.env.BENCH_AGENT_ONLY) {
    console.log(`${COUNT} messages, the agent process alone`);
    for (const text of await agentMeasures()) console.log(text);
  } else {
    const headers = await rawFetch('(ENVELOPE BODYSTRUCTURE FLAGS INTERNALDATE RFC822.SIZE)');
    const whole = await rawFetch('(BODY.PEEK[])');
    const { ms: mbsyncMs, peakMiB: mbsyncPeak } = await mbsync();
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
    // Processor time too: on a shared machine the wall clock also counts the others' work.
    const cpuBefore = process.cpuUsage();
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
      fetchPreviews: (path: string, uids: number[]) =>
        step('newest previews', connection.fetchPreviews(path, uids)),
      fetchUidSnapshot: (path: string, known?: { uidValidity?: number; highestModseq?: string }) =>
        step('UID walk', connection.fetchUidSnapshot(path, known)),
      fetchEnvelopes: (path: string, uids: number[]) => connection.fetchEnvelopes(path, uids),
      fetchBody: (path: string, uid: number) => connection.fetchBody(path, uid),
    };
    const result = await syncFolderEnvelopes(timed, cache, inbox, () => {
      if (!firstRows) firstRows = performance.now() - started;
    });
    const sync = performance.now() - started;
    const cpuUsed = process.cpuUsage(cpuBefore);
    const syncCpu = (cpuUsed.user + cpuUsed.system) / 1000;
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
      cache.db.get<{ n: number }>('SELECT sum(pgsize) AS n FROM dbstat WHERE name = ?', name)?.n ??
      0;
    const listIndexBytes = pagesOf('messages_list');
    const tableBytes = pagesOf('messages');
    // Every index of the messages table, largest first: what each costs the sync.
    const indexSizes = cache.db
      .all<{ name: string; n: number }>(
        `SELECT d.name, sum(d.pgsize) AS n FROM dbstat AS d
           JOIN sqlite_master AS m ON m.name = d.name AND m.type = 'index' AND m.tbl_name = 'messages'
         GROUP BY d.name ORDER BY n DESC`,
      )
      .map((r) => `${r.name} ${(r.n / 1e6).toFixed(1)} MB`)
      .join(', ');
    // The reference for the agent's searches: the store's own scan of the same
    // table, newest first, without folding (what a plain LIKE query costs).
    const likeScan = async (column: string, text: string, key: string) =>
      medianOf(
        20,
        async () =>
          cache.db.all(
            `SELECT id FROM messages WHERE ${column} LIKE ? ORDER BY date DESC, id DESC LIMIT 50`,
            `%${text}%`,
          ),
        key,
      );
    const likeSubject = await likeScan('subject', `Compte rendu ${COUNT - 7}`, 'likeSubject');
    const likeSender = await likeScan('from_json', 'dr42@', 'likeSender');
    const likeWord = await likeScan('preview', 'introuvable', 'likeWord');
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
    line('mbsync, FSync no', mbsyncMs, `(peak ${Math.round(mbsyncPeak)} MiB)`);
    line(
      'first synchronisation',
      sync,
      `(${result.added} added, ${withPreview} with a preview, ${(sent / 1e6).toFixed(1)} MB sent by the server; processor ${Math.round(syncCpu)} ms)`,
    );
    line('first rows stored', firstRows, `(${steps.join(', ')})`);
    line(
      'cache on disk',
      0,
      `${(cacheBytes / 1e6).toFixed(1)} MB: messages ${(tableBytes / 1e6).toFixed(1)} MB, list index ${(listIndexBytes / 1e6).toFixed(1)} MB (the Maildir of the same mail: ${(maildirBytes / 1e6).toFixed(1)} MB)`,
    );
    line('indexes of the messages table', 0, indexSizes);
    line('LIKE scan by subject (reference)', 0, likeSubject);
    line('LIKE scan by sender (reference)', 0, likeSender);
    line('LIKE scan of the previews (reference)', 0, likeWord);
    line('peak memory of this process', 0, `${Math.round(peakRss / 2 ** 20)} MiB`);
    line('ratio to mbsync', 0, `${(sync / mbsyncMs).toFixed(1)}×`);
    line('ratio to the raw whole fetch', 0, `${(sync / whole.ms).toFixed(1)}×`);
    const figures: [string, number, string][] = [
      ['rawHeaders', headers.ms, 'ms'],
      ['rawHeaders.bytes', headers.bytes / 1e6, 'MB'],
      ['rawWhole', whole.ms, 'ms'],
      ['rawWhole.bytes', whole.bytes / 1e6, 'MB'],
      ['mbsync', mbsyncMs, 'ms'],
      ['mbsync.peak', mbsyncPeak, 'MiB'],
      ['firstSync', sync, 'ms'],
      ['firstSync.cpu', syncCpu, 'ms'],
      ['firstRows', firstRows, 'ms'],
      ['sent', sent / 1e6, 'MB'],
      ['cache', cacheBytes / 1e6, 'MB'],
      ['cache.listIndex', listIndexBytes / 1e6, 'MB'],
      ['cache.messages', tableBytes / 1e6, 'MB'],
      ['maildir', maildirBytes / 1e6, 'MB'],
    ];
    for (const [key, value, unit] of figures) recordFigure({ key: `${key}.${COUNT}`, value, unit });
    for (const text of await agentMeasures()) console.log(text);
  }
} finally {
  await connection.close().catch(() => undefined);
  disk.stores.close();
  disk.remove();
  await dovecot.stop();
  home.remove();
  ca.remove();
}
