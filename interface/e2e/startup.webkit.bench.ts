// Start-up of the real workstation window (WebKitGTK under Xvfb, driven by
// WebDriver) over the real local agent and a Dovecot inbox: a first launch
// in a fresh home (to the account set-up screen), then relaunches with the
// synchronised inbox (to its rows). The page sets its own marks when the
// mail screen and the first rows are drawn (performance entries, read
// through WebDriver); the shell's start-up marks come from its log.
//
// After the last relaunch, with the inbox open and the workstation at rest,
// it sums the resident memory of the shell, its web and network processes
// and the agent (read from /proc).
//
// Run inside tools/testkit/session-run (session D-Bus and keyring):
//   node interface/e2e/startup.webkit.bench.ts [relaunches] [messages]
// With BENCH_FIGURES=file its figures are also appended there, for
// scripts/mail-speed.bench.ts.

import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  builtProgram,
  makeTestCA,
  medianAndP95,
  recordFigure,
  REPO_NODE,
  shellHomeEnv,
  startDovecot,
  startWebKitSession,
  startXvfb,
  tempDir,
  writeMaildir,
  type BrowserSession,
  type VirtualDisplay,
} from '@voldrane/testkit';
import {
  ACCOUNT_OPENED_MARK,
  ACCOUNTS_READ_MARK,
  FIRST_ROWS_MARK,
  FOLDERS_READ_MARK,
  LISTING_ASKED_MARK,
  LISTING_READ_MARK,
  MAIL_SCREEN_MARK,
} from '../src/host/paint-marks.ts';
import {
  lateFrames,
  measurePlainScroll,
  measureScroll,
} from '../src/message-list/bench-measure.ts';

const root = fileURLToPath(new URL('../..', import.meta.url));
const binary = builtProgram('shell/voldrane-desktop');
const origin = 'voldrane-app://localhost';
const relaunches = Number(process.argv[2] ?? '3');
const count = Number(process.argv[3] ?? '10000');
const user = { user: 'morvan', password: 'secret-morvan' };

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

const agentCall = (session: BrowserSession, method: string, params: unknown) =>
  session.run(
    `return window.__VOLDRANE__.invoke('agent_call', { method: args[0], params: args[1] });`,
    method,
    params,
  );

/** The page's mark `name` as wall-clock milliseconds, and as page time; null until set. */
async function markAt(
  session: BrowserSession,
  name: string,
): Promise<{ wall: number; page: number } | null> {
  return session.run(
    `const e = performance.getEntriesByName(args[0], 'mark')[0];
     return e ? { wall: performance.timeOrigin + e.startTime, page: e.startTime } : null;`,
    name,
  );
}

async function waitForMark(session: BrowserSession, name: string, ms = 120_000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const at = await markAt(session, name).catch(() => null);
    if (at) return at;
    await sleep(50);
  }
  throw new Error(`no mark ${name} within ${ms} ms\n${session.output().slice(-3000)}`);
}

/** The shell's last start line: its "construction" and "greffons" marks. */
function shellMarks(home: string): { construction: number; greffons: number; agent: number } {
  const log = readFileSync(join(home, 'data', 'eu.voldrane.desktop', 'logs', 'agent.log'), 'utf8');
  const all = [
    ...log.matchAll(
      /construction à (\d+) ms, greffons à (\d+) ms, agent lancé à (\d+) ms du lancement/g,
    ),
  ];
  const last = all.at(-1);
  if (!last) return { construction: NaN, greffons: NaN, agent: NaN };
  const [construction, greffons, agent] = last.slice(1).map(Number) as [number, number, number];
  return { construction, greffons, agent };
}

/** Every process with its parent, command name and processor time, from /proc. */
function processes(): { pid: number; ppid: number; name: string; cpu: number }[] {
  const out = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'latin1');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      out.push({
        pid: Number(entry),
        ppid: Number(fields[1]),
        name,
        cpu: Number(fields[11]) + Number(fields[12]),
      });
    } catch {
      // ended meanwhile
    }
  }
  return out;
}

/** The shell living in `path` and every process under it (web, network, agent). */
function workstation(path: string) {
  const all = processes();
  const shell = all.find((p) => {
    try {
      return (
        readFileSync(`/proc/${p.pid}/cmdline`, 'latin1').startsWith(binary) &&
        readFileSync(`/proc/${p.pid}/environ`, 'latin1').includes(`\0HOME=${path}\0`)
      );
    } catch {
      return false;
    }
  });
  if (!shell) return [];
  const found = [shell];
  for (let i = 0; i < found.length; i += 1)
    for (const p of all) if (p.ppid === found[i]!.pid) found.push(p);
  return found;
}

/** A kernel memory figure of a process (Rss, Pss…) in MiB; 0 once it ended. */
function memoryOf(pid: number, field: string): number {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'latin1');
    return Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0) / 1024;
  } catch {
    return 0;
  }
}

/**
 * The workstation's memory once it rests: no process of it uses the
 * processor for eight seconds (at most two minutes), then RSS summed, each
 * process's share, and the proportional sum (shared pages counted once).
 */
async function memoryAtRest(path: string) {
  const started = Date.now();
  const cpu = () => workstation(path).reduce((sum, p) => sum + p.cpu, 0);
  for (let quietSince = Date.now(), last = cpu(); Date.now() - quietSince < 8_000;) {
    await sleep(500);
    const now = cpu();
    if (now - last > 5) quietSince = Date.now();
    last = now;
    if (Date.now() - started > 120_000) break;
  }
  const parts = workstation(path)
    .map((p) => ({
      name: p.name,
      rss: memoryOf(p.pid, 'Rss'),
      pss: memoryOf(p.pid, 'Pss'),
    }))
    .filter((p) => p.rss > 0);
  return {
    waited: Date.now() - started,
    rss: parts.reduce((sum, p) => sum + p.rss, 0),
    pss: parts.reduce((sum, p) => sum + p.pss, 0),
    parts,
  };
}

const mail = tempDir('voldrane-startup-bench-mail-');
const home = tempDir('voldrane-startup-bench-home-');
const ca = makeTestCA();
const cert = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
const start = new Date(2026, 0, 1).getTime();
writeMaildir(mail.path, user.user, '', count, (i) => ({
  flags: i % 3 ? 'S' : '',
  source:
    `From: "Dr Anne Roy" <anne.roy${i % 40}@chu-exemple.fr>\r\nTo: cabinet@morvan.example\r\n` +
    `Subject: Compte rendu de consultation n° ${i + 1}\r\n` +
    `Date: ${new Date(start + i * 47 * 60_000).toUTCString()}\r\n` +
    `Message-ID: <cr-${i}@chu-exemple.fr>\r\n\r\n` +
    `Bonjour, veuillez trouver les éléments du dossier ${i + 1}.\r\n`,
}));
const dovecot = await startDovecot({
  certFile: cert.certFile,
  keyFile: cert.keyFile,
  users: [user],
  homeRoot: mail.path,
});
let display: VirtualDisplay | undefined;
if (!process.env.DISPLAY) display = await startXvfb();
const envIn = (path: string) => ({
  ...shellHomeEnv(path, display),
  VOLDRANE_NODE_BIN: REPO_NODE,
  VOLDRANE_AGENT_ENTRY: join(root, 'agent/src/main.ts'),
  NODE_EXTRA_CA_CERTS: ca.certFile,
});

/** Launches the window in `path` (the benchmark's home by default) and waits for `mark`. */
async function launch(mark: string, path = home.path) {
  const launched = Date.now();
  const session = await startWebKitSession({ binary, args: ['--automation'], env: envIn(path) });
  const driverReady = Date.now() - launched;
  // The shell loads its start page itself, as at every launch: navigating
  // here would throw that load away and time a second one.
  const at = await waitForMark(session, mark);
  const steps = await session.run<string>(
    `return args[0].map((name) => {
       const e = performance.getEntriesByName(name, 'mark')[0];
       return name.replace('voldrane:', '') + ' ' + (e ? Math.round(e.startTime) + ' ms' : '—');
     }).join(', ');`,
    [
      ACCOUNTS_READ_MARK,
      ACCOUNT_OPENED_MARK,
      FOLDERS_READ_MARK,
      LISTING_ASKED_MARK,
      LISTING_READ_MARK,
    ],
  );
  return { session, launched, driverReady, at, steps };
}

const line = (label: string, r: Awaited<ReturnType<typeof launch>>, path = home.path) => {
  const marks = shellMarks(path);
  return (
    `${label}: launch → painted ${(r.at.wall - r.launched).toFixed(0)} ms ` +
    `(driver and window up ${r.driverReady} ms; page start → painted ${r.at.page.toFixed(0)} ms; ` +
    `page start → ${r.steps}); ` +
    `construction ${marks.construction} ms, greffons ${marks.greffons} ms, agent ${marks.agent} ms`
  );
};

try {
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`${count.toLocaleString('en')} messages, load ${load}`);
  // A fresh home: the account set-up screen.
  const first = await launch(MAIL_SCREEN_MARK);
  console.log(line('first launch, fresh home (account set-up shown)', first));
  recordFigure({ key: `window.fresh.${count}`, value: first.at.wall - first.launched, unit: 'ms' });
  const { ref } = (await agentCall(first.session, 'setSecret', { value: user.password })) as {
    ref: string;
  };
  await agentCall(first.session, 'saveAccountRecord', {
    record: {
      account: {
        id: 'account_morvan',
        type: 'imap',
        displayName: 'Cabinet Morvan',
        email: 'cabinet@morvan.example',
        endpoints: {
          imapHost: '127.0.0.1',
          imapPort: dovecot.imapsPort,
          smtpHost: '127.0.0.1',
          smtpPort: 1,
        },
        tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
        auth: { kind: 'password', username: user.user, passwordSecretRef: ref },
      },
      identity: { fromName: 'Dr Morvan' },
      includeInUnifiedInbox: true,
      specialFolderOverrides: {},
      order: 0,
    },
  });
  await first.session.navigate(`${origin}/`);
  // The whole inbox in the cache before the relaunches.
  const until = Date.now() + 600_000;
  for (;;) {
    const statuses = (await agentCall(first.session, 'firstSyncStatuses', {})) as Record<
      string,
      { state: string }
    >;
    if (statuses.account_morvan?.state === 'done') break;
    if (Date.now() > until) throw new Error(`first sync not done: ${JSON.stringify(statuses)}`);
    await sleep(500);
  }
  await waitForMark(first.session, FIRST_ROWS_MARK);
  await first.session.stop();
  for (let run = 1; run <= relaunches; run += 1) {
    const again = await launch(FIRST_ROWS_MARK);
    const rows = await again.session.run<number>(
      `return document.querySelectorAll('li[data-component="message-row"]').length;`,
    );
    console.log(line(`relaunch ${run} (${rows} rows drawn)`, again));
    recordFigure({
      key: `window.relaunch.${count}.${run}`,
      value: again.at.wall - again.launched,
      unit: 'ms',
    });
    if (run === relaunches) {
      const rest = await memoryAtRest(home.path);
      console.log(
        `at rest with the inbox open (quiet after ${(rest.waited / 1000).toFixed(0)} s): ` +
          `RSS summed ${rest.rss.toFixed(0)} MiB, PSS summed ${rest.pss.toFixed(0)} MiB (` +
          rest.parts.map((p) => `${p.name} ${p.rss.toFixed(0)}`).join(', ') +
          ')',
      );
      recordFigure({
        key: `window.rest.${count}`,
        value: (rest.rss * 2 ** 20) / 1e6,
        unit: 'MB',
        note: rest.parts.map((p) => `${p.name} ${((p.rss * 2 ** 20) / 1e6).toFixed(0)}`).join(', '),
      });
      recordFigure({
        key: `window.rest.pss.${count}`,
        value: (rest.pss * 2 ** 20) / 1e6,
        unit: 'MB',
      });
      // A first page of 500 asked from the page itself: through the shell
      // to the agent and back, parsed, against the agent's own time (the
      // first-sync benchmark's listMessages figure).
      const listed = await again.session.run<{ times: number[]; bytes: number }>(
        `const times = [];
         let bytes = 0;
         for (let i = 0; i < 15; i += 1) {
           const started = performance.now();
           const rows = await window.__VOLDRANE__.invoke('agent_call', {
             method: 'listMessages',
             params: { accountId: 'account_morvan', folder: 'INBOX', options: { limit: 500 } },
           });
           times.push(performance.now() - started);
           bytes = JSON.stringify(rows).length;
         }
         return { times, bytes };`,
      );
      const page500 = medianAndP95(listed.times);
      console.log(
        `listMessages 500 rows asked by the page: median ${page500.median.toFixed(1)} ms, ` +
          `p95 ${page500.p95.toFixed(1)} ms, ${(listed.bytes / 1000).toFixed(0)} kB of JSON`,
      );
      recordFigure({
        key: `window.list500.${count}`,
        value: page500.median,
        unit: 'ms',
        note: `p95 ${page500.p95.toFixed(1)} ms, ${(listed.bytes / 1000).toFixed(0)} kB`,
      });
      // Scrolling the inbox in the window, its whole folder loaded.
      const scrolled = await measureScroll({
        evaluate: (fn, arg) => again.session.run(`return (${fn.toString()})(args[0]);`, arg),
      });
      const { late, of } = lateFrames(scrolled);
      console.log(`scrolling the inbox of ${count.toLocaleString('en')}: ${scrolled.text}`);
      recordFigure({
        key: `window.scroll.late.${count}`,
        value: late,
        unit: 'frames',
        note: `of ${of}`,
      });
      // The same scrolling over plain lines of text in the same window: the
      // engine's and the display's own share, at this moment of the machine.
      const plain = await measurePlainScroll({
        evaluate: (fn, arg) => again.session.run(`return (${fn.toString()})(args[0]);`, arg),
      });
      console.log(`scrolling plain text in the same window: ${plain.text}`);
      recordFigure({
        key: `window.scroll.late.plain.${count}`,
        value: plain.late,
        unit: 'frames',
        note: `of ${plain.of}`,
      });
    }
    await again.session.stop();
  }
  // Another fresh home on the same display and session: what a fresh home
  // costs, apart from the display's and the session's own first use.
  const other = tempDir('voldrane-startup-bench-home-');
  try {
    const fresh = await launch(MAIL_SCREEN_MARK, other.path);
    console.log(line('second fresh home, same display', fresh, other.path));
    await fresh.session.stop();
  } finally {
    other.remove();
  }
} finally {
  await display?.stop();
  await dovecot.stop();
  home.remove();
  mail.remove();
  ca.remove();
}
